// Multi-select mode: the entry operations (declared in nav_group_later.h), the restores after a "No" and the
// done steps of the bulk operations that the entry operations store.
#pragma once
#include "navmgr/manager/nav_group.h"

void T_NAV_GROUP_vCancelDeleteSelectedItemsEx(void);
void T_NAV_GROUP_vCancelExportSelectedItems(void);
void T_NAV_GROUP_vCancelWaypointIconForMultiSelect(U16 u16Ignored);
void T_NAV_GROUP_vCancelExportSelectedItemsToVantrel(void);

// Done steps of the bulk operations (nav_group_export, nav_group_paste).
void T_NAV_GROUP_vExportSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vCopySelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vCutSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vSetWaypointIconForSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vExportSelectedItemsToVantrel(U32 u32Ignored);
