// Edit backups and the discard of a group or route edit.
#include "navmgr/edit/nav_edit_backups.h"

#include "kernel/log.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/routes/nav_route_table.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"
#include "settings/language.h"

namespace {

NAV_EDIT_BACKUPS s_Backups;
const ARRAY_OF_STRING_PTRS Delete_Default_Group = SAME22("The default group will be deleted and reset to Home.");

BOOLEAN isGroupLink(U16 v) { return (v & 0xC000) == 0xC000 && (v & 0xFFF) < NAV_WAYPOINT_SLOTS; }
BOOLEAN isRouteLink(U16 v) { return (v & 0xC800) == 0x8800 && (v & 0x7FF) < NAV_ROUTES; }

void reenter(U16 dir, U16 highlight) {
  if (isGroupLink(dir)) {
    T_NAV_GROUP_bEnterGroup(dir, highlight);
  } else if (isRouteLink(dir)) {
    T_NAV_GROUP_bEnterRoute(dir, highlight);
  }
}

U16 highlighted(void) {
  const NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const U16 h = s.s_u16HighlightIndex;
  return h < NAV_GROUP_PAGE_MAX && h < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[h] : 0xFFFF;
}

void discardRouteEdit(void) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  NAV_EDIT_BACKUPS &b = s_Backups;
  if (b.s_u16RouteIndexBackupForEdit != 0xFFFF) {
    ROUTE copy = b.s_RouteBackupForEdit;
    T_NAV_bSaveRoute(NAV_GROUP_u32RouteIndex(b.s_u16RouteIndexBackupForEdit), &copy, FALSE);
  }
  if (b.s_u16RouteIndexBackupForDelete != 0xFFFF) {
    if (b.s_u16NewAddedItemParentGroupID != 0xFFFF) {
      T_NAV_GROUP_DATA_bRemoveLink(b.s_u16NewAddedItemParentGroupID, b.s_u16RouteIndexBackupForDelete);
    }
    T_NAV_bDeleteRoute(NAV_GROUP_u32RouteIndex(b.s_u16RouteIndexBackupForDelete), FALSE);
  }
  s.s_InputState = STATE_ITEM_LIST;
  if (b.s_u16RouteIndexBackupForDelete != 0xFFFF && b.s_u16RouteIndexBackupForDelete == s.s_u16CurrentGroupID) {
    if (s.s_u16CurrentGroupPathDepth > 0) --s.s_u16CurrentGroupPathDepth;
    reenter(b.s_u16NewAddedItemParentGroupID, 0xFFFF);
  } else {
    reenter(s.s_u16CurrentGroupID, highlighted());
  }
  b.s_u16RouteIndexBackupForEdit = b.s_u16RouteIndexBackupForDelete = b.s_u16NewAddedItemParentGroupID = 0xFFFF;
  T_NAV_GROUP_vSwitchToBrowseMode();
}

void discardGroupEdit(void) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  NAV_EDIT_BACKUPS &b = s_Backups;
  const U16 edited = s.s_u16CurrentEditGroupID;
  while (s.s_u32GroupEditUndoListCount > 0) {
    const U32 u32Entry = s.s_GroupEditUndoList[--s.s_u32GroupEditUndoListCount];
    const U16 link = static_cast<U16>(u32Entry & 0xFFFF);
    if (u32Entry & 0x80000000u) {
      T_NAV_GROUP_DATA_bAddLink(edited, link);
    } else {
      T_NAV_GROUP_DATA_bRemoveLink(edited, link);
    }
  }
  const U16 created = b.s_u16GroupIndexBackupForDelete;
  if (created != 0xFFFF) {
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(created);
    // The created group may have gone meanwhile: then it has no parent to leave.
    const U16 parent = pSlot != nullptr && pSlot->tHeader.u8Status == WP_STATUS_GROUP_HEADER
                           ? pSlot->tHeader.u16ParentIndex
                           : 0xFFFF;
    if (created == T_NAV_GROUP_DATA_nGetDefaultGroup()) {
      T_NAV_vSetNavUINoteWithTimeout(&Delete_Default_Group, nullptr, 2, FALSE);
      T_NAV_GROUP_DATA_bSetDefaultGroup(T_NAV_GROUP_DATA_nGetRootGroup());
      H_DATABASE_bUpdateValueU32(FCID("SNDG"), T_NAV_GROUP_DATA_nGetDefaultGroup(), P_NORMAL);
    }
    if (parent != 0xFFFF) T_NAV_GROUP_DATA_bRemoveLink(parent, created);
    T_NAV_GROUP_vSwitchToBrowseMode();
    s.s_InputState = STATE_ITEM_LIST;
    if (created == s.s_u16CurrentGroupID) {
      if (s.s_u16CurrentGroupPathDepth > 0) --s.s_u16CurrentGroupPathDepth;
      reenter(parent, 0xFFFF);
    } else {
      reenter(s.s_u16CurrentGroupID, 0xFFFF);
    }
    T_NAV_vActivateUpdateHideStatus();
    b.s_u16GroupIndexBackupForDelete = 0xFFFF;
  }
  reenter(s.s_u16CurrentGroupID, highlighted());
  T_NAV_GROUP_vSwitchToBrowseMode();
}

}  // namespace

NAV_EDIT_BACKUPS &NAV_GROUP_rBackups(void) { return s_Backups; }

void NAV_GROUP_vRecordGroupEditChange(U32 u32Entry) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  if (s.s_u32GroupEditUndoListCount < NAV_GROUP_LIST_MAX) s.s_GroupEditUndoList[s.s_u32GroupEditUndoListCount++] = u32Entry;
}

void NAV_GROUP_vClearGroupEditUndo(void) { NAV_GROUP_rState().s_u32GroupEditUndoListCount = 0; }

U32 NAV_GROUP_u32RouteIndex(U16 u16Link) { return isRouteLink(u16Link) ? (u16Link & 0x37FFu) : 0xFFFFu; }

void NAV_GROUP_vBackupRoute(U16 u16RouteLink) {
  NAV_LOCK lock;
  if (const ROUTE *r = NAV_GROUP_pRoute(u16RouteLink)) {
    s_Backups.s_RouteBackupForEdit = *r;
    s_Backups.s_u16RouteIndexBackupForEdit = u16RouteLink;
  }
}

void NAV_GROUP_vEndEditBackups(BOOLEAN) {
  NAV_EDIT_BACKUPS &b = s_Backups;
  b.s_u16GroupIndexBackupForDelete = b.s_u16RouteIndexBackupForEdit = b.s_u16RouteIndexBackupForDelete =
      b.s_u16NewAddedItemParentGroupID = 0xFFFF;
}

void T_NAV_GROUP_vDiscardChangesConfirm(void) {
  NAV_LOCK lock;
  switch (NAV_GROUP_rState().s_GroupMgrMode) {
    case MODE_EDIT_ROUTE:
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
      discardRouteEdit();
      log_me("group manager: route edit discarded");
      break;
    case MODE_EDIT_GROUP:
      discardGroupEdit();
      log_me("group manager: group edit discarded");
      break;
    default: break;
  }
}
