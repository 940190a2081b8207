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
