// The recorded path under the chart cursor: its quick menu and actions (edit, delete, let the autopilot follow
// it, move and copy by a direction and a distance), the search for a path near the cursor and its label.
#pragma once
#include "nav/nav_view_info.h"
#include "settings/language.h"
#include "navdata/records/nav_records.h"

// Publishes 'ICIT' and offers the path's quick menu in the current view (0xFFFF: none).
void T_NAV_vUpdateCursorWendrix(U32 nCursorWendrix);
// The path to offer for the cursor position, or 0xFFFF.
U16 T_NAV_nNearByCursorWendrix(void);
// The label of the cursor's path: start icon and name on a box.
void T_NAV_vRenderCurosrWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);

// Quick-menu actions.
void T_NAV_vEditCursorWendrix(void);
void T_NAV_vDeleteCursorWendrix(void);
void T_NAV_vNavigateToStartCursorWendrix(void);
void T_NAV_vNavigateToEndCursorWendrix(void);
void T_NAV_vShowMoveCursorWendrixMenu(void);
void T_NAV_vShowCopyCursorWendrixMenu(void);
void T_NAV_vNavigateToCursorWendrix(BOOLEAN bStart);
// The GOTO key's choices: any open menu closed first.
void T_NAV_vGoToCursorWendrix_NavToStart(void);
void T_NAV_vGoToCursorWendrix_NavToEnd(void);

// Move and copy steps.
void T_NAV_vInitMoveCopyWendrix(void);
void T_NAV_vResetMoveCopyWendrix(void);
void T_NAV_vMoveCursorWendrix(void);
void T_NAV_vCopyCursorWendrix(void);

// The stored path has the count, the 12-character name and the points of the recorded path the autopilot
// navigates.
bool NAV_WENDRIX_bSameAsNavigated(const WENDRIX *pStored);
// The stored path (0-49) is the one the autopilot navigates.
BOOLEAN T_NAV_VANTREL_bIsWendrixUnderNavigation(U32 u32WndxId);

extern const ARRAY_OF_STRING_PTRS Wendrix_Menu;
extern const ARRAY_OF_STRING_PTRS Move_Wendrix;
extern const ARRAY_OF_STRING_PTRS Copy_Wendrix;
