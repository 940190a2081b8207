// Sharing, locking, showing and hiding: one item, the multi-select selection and the whole tree. Shared state is
// never flipped in place: an item is replaced by an equal record of the other state and its links moved to it.
#pragma once
#include "navmgr/manager/nav_group.h"

enum CHANGE_ITEM_MODE : U32 {
  CHANGE_ITEM_TO_SHARE = 0,
  CHANGE_ITEM_TO_LOCK = 1,
  CHANGE_ITEM_TO_HIDE = 2,
  CHANGE_ITEM_TO_SHOW = 3,
};

// Converts one item linked in one parent to the state bDestNotShared; 1 done or nothing to do, -1 no room.
S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 uId, U16 uParentGpIndex, BOOLEAN bDestNotShared);
// Applies the mode to every direct member of one group; 1, or -1 at the first conversion without room.
S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 indexGroup, CHANGE_ITEM_MODE eMode);
void T_NAV_GROUP_vHideOneItem(U16 slotIndex);
void T_NAV_GROUP_vShowOneItem(U16 slotIndex);
// Reports the multi-select share or lock to the unit link in one transfer; TRUE.
BOOLEAN T_NAV_GROUP_bStopBulkMode(void);
