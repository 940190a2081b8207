// Exports of the multi-select selection: to the memory card (the card task reads the selection later), to the
// autopilot, and one icon given to every selected waypoint.
#pragma once
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/manager/nav_group.h"

void T_NAV_GROUP_vDoExportSelectedItems(void);
void T_NAV_GROUP_vDoExportSelectedItemsToVantrel(void);
void T_NAV_GROUP_vSaveWaypointIconForMultiSelect(void *pData, U16 nIndex);

// Tests: the icon window of the multi-select icon operation.
POPUP_EDIT_WINDOW &NAV_GROUP_rMultiSelectIconWindow(void);
