// What an edit of a group's members or a route's points needs to be discarded: the undo list of the group's
// link changes, the route record as it was, and the group or route created for the edit.
#pragma once
#include "navdata/records/nav_records.h"

struct NAV_EDIT_BACKUPS {
  U16 s_u16GroupIndexBackupForDelete = 0xFFFF;
  ROUTE s_RouteBackupForEdit{};
  U16 s_u16RouteIndexBackupForEdit = 0xFFFF;
  U16 s_u16RouteIndexBackupForDelete = 0xFFFF;
  U16 s_u16NewAddedItemParentGroupID = 0xFFFF;
  // The link that the conversion on linking put into a group (the item or its copy).
  U16 s_u16LinkGainedByAdd = 0xFFFF;
};
NAV_EDIT_BACKUPS &NAV_GROUP_rBackups(void);

// Appends a change of the edited group while fewer than 3150 are held (removals carry bit 31).
void NAV_GROUP_vRecordGroupEditChange(U32 u32Entry);
// Empties the undo list.
void NAV_GROUP_vClearGroupEditUndo(void);
// Keeps a copy of the route behind the link as the state to go back to; nothing when it does not exist.
void NAV_GROUP_vBackupRoute(U16 u16RouteLink);
// The route index the store's route functions take: the link without its kind bits, 0xFFFF for no route link.
U32 NAV_GROUP_u32RouteIndex(U16 u16Link);

// The yes-answer of "Exit and Discard?".
void T_NAV_GROUP_vDiscardChangesConfirm(void);
