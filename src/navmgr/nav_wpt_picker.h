// The waypoint picker of the older navigation dialogs: the stored waypoints by name, time or distance; the
// chosen waypoint's link goes to the caller's callback.
#pragma once
#include "navmgr/nav_edit_internal.h"

// Opens the picker; FALSE, and nothing opened, when there is no waypoint.
BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(NAV_SELECT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const ARRAY_OF_STRING_PTRS *pTitle, BOOLEAN bDisplayNetworkedWaypoints);
// Draws the picker in both modes of its state (view task, under RES_NAV_EDIT).
void T_NAV_vSelectWaypointRender(BITMAP *pBitmap);
// Choose the highlighted entry / close without choosing (also the confirmation box's yes and no).
void T_NAV_vSWSelect(void);
void T_NAV_vSWCancel(void);

// The sort choices of the older pickers: texts and their orders.
extern const ARRAY_OF_STRING_PTRS *const aSortByChoices[7];
extern const U32 aSortByValues[7];

// The sort row of a picker: "Sort By" at xLabel, the choice box at xBox.
struct NAV_SORT_ROW {
  PIXEL xLabel, xBox;
  U32 nLang;
  const ARRAY_OF_STRING_PTRS *const *pChoices;
  const U32 *pValues;
  U32 u32Choices;
  U32 u32Current;
};
void NAV_PICKER_vDrawSortRow(BITMAP *pBitmap, const NAV_SORT_ROW &row, PIXEL y, BOOLEAN bHighlighted);
// The details box under a picker: its frame; a position in degrees (WGS 84) shown in the datum 'SDTM' on its
// second line; and the whole box for an item made at u32DateTime at pPt (Mercator metres).
void NAV_PICKER_vDrawDetailsFrame(BITMAP *pBitmap);
void NAV_PICKER_vDrawPosition(BITMAP *pBitmap, double dLatDeg, double dLonDeg, NAV_FORMAT_ENUM eFormat, U32 nLang);
void NAV_PICKER_vDrawDetails(BITMAP *pBitmap, U32 nLang, NAV_FORMAT_ENUM eFormat, U32 u32DateTime, const POINT *pPt);
// The list state of state 5 opened on its sort row, with the caller's choice, question and title.
void NAV_PICKER_vOpenListState(NAV_SELECT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                               const ARRAY_OF_STRING_PTRS *pTitle);
// 'SIPF', degrees and decimal minutes when missing.
NAV_FORMAT_ENUM NAV_PICKER_ePositionFormat(void);
// A picker's list frame from (x, 109), 296 high; the highlight of a row on the line y with its arrow.
void NAV_PICKER_vDrawFrame(BITMAP *pBitmap, PIXEL x, U32 u32Width);
void NAV_PICKER_vDrawHighlight(BITMAP *pBitmap, PIXEL x, PIXEL y, U32 u32Width, PIXEL xArrow);
// Right or left in a picker: on the sort row the order steps (pfnStepOrder); on an entry right chooses
// (pfnChoose, after the caller's question when there is one, pfnNo its "No") and left is refused.
void NAV_PICKER_vSideKey(BOOLEAN bRight, BOOLEAN bOnSortRow, const ARRAY_OF_STRING_PTRS *pQuestion, U32 nLang,
                         void (*pfnStepOrder)(BOOLEAN bNext), void (*pfnChoose)(void), void (*pfnNo)(void));
// The list window rule of nine rows, position -1 the sort row: one row up or down; FALSE at either end.
BOOLEAN NAV_PICKER_bStep(S32 *pnPosition, S32 *pnTop, S32 nLast, BOOLEAN bDown);
