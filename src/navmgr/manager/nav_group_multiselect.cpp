// Multi-select mode: entering it for one bulk operation, the container check of share and lock, the restores
// after a "No" and the whole-tree operations that other parts of the unit carry out.
#include "navmgr/manager/nav_group_multiselect.h"

#include <cstdio>
#include <cstring>

#include "accessory/gateway_nav_bulk.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "nav/whole/nav_whole.h"
#include "navdata/groups/nav_group_tree.h"
#include "navmgr/manager/nav_group_delete.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS kSelectItemsTo = SAME22("Select items to");
const ARRAY_OF_STRING_PTRS kDone = SAME22("Done");
const ARRAY_OF_STRING_PTRS kExportSelected = SAME22("Export Selected");
const ARRAY_OF_STRING_PTRS kPasteHere = SAME22("Paste here");
const ARRAY_OF_STRING_PTRS kSelectIcon = SAME22("Select Icon");
const ARRAY_OF_STRING_PTRS kExportToVantrel = SAME22("Export Selected to Vantrel");
const ARRAY_OF_STRING_PTRS kDelete = SAME22("Delete");
const ARRAY_OF_STRING_PTRS kExport = SAME22("Export");
const ARRAY_OF_STRING_PTRS kDuplicate = SAME22("Duplicate");
const ARRAY_OF_STRING_PTRS kMove = SAME22("Move");
const ARRAY_OF_STRING_PTRS kShare = SAME22("Share");
const ARRAY_OF_STRING_PTRS kLock = SAME22("Lock");
const ARRAY_OF_STRING_PTRS kShow = SAME22("Show");
const ARRAY_OF_STRING_PTRS kHide = SAME22("Hide");
const ARRAY_OF_STRING_PTRS kSetIcon = SAME22("Set Waypoint Icon");
const ARRAY_OF_STRING_PTRS kVantrelInstruction = SAME22("Select upto ## Wendrixs and ## waypoints to store on Vantrel.");
const ARRAY_OF_STRING_PTRS kCannotShare = SAME22("Cannot be shared");
const ARRAY_OF_STRING_PTRS kCannotLock = SAME22("Cannot be locked");

constexpr U32 kVantrelLimit = 16;

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

void enter(const ARRAY_OF_STRING_PTRS &bar, const ARRAY_OF_STRING_PTRS *pWord, NAV_GROUP_ACTION *pDone,
           GROUP_MGR_MULTI_SELECT_MODE eMode) {
  NAV_GROUP_STATE &s = st();
  s.s_u16HighlightIndex = 0;
  s.s_u16SelectedCount = 0;
  s.s_GroupMgrMode = MODE_MULTI_SELECT;
  s.s_InputState = STATE_ITEM_LIST;
  std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s", text(bar));
  if (pWord != nullptr) {
    std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s %s", text(kSelectItemsTo), text(*pWord));
  }
  s.s_FuncPtr_MultiSelectDone = pDone;
  s.s_GroupMultiSelectMode = eMode;
  if (eMode == GROUP_MULTI_SELECT_DELETE || eMode == GROUP_MULTI_SELECT_DUPLICATE || eMode == GROUP_MULTI_SELECT_MOVE) {
    T_NAV_vActivateUpdateHideStatus();
  }
}

// The directory shown counts as shared only when it is an existing group or route without the not-shared flag.
BOOLEAN containerShared(void) {
  const U16 dir = st().s_u16CurrentGroupID;
  if (const GROUP_HEADER *g = NAV_GROUP_pGroup(dir)) return g->bWpNotShared ? FALSE : TRUE;
  if (const ROUTE *r = NAV_GROUP_pRoute(dir)) return r->bRtNotShared ? FALSE : TRUE;
  return FALSE;
}
BOOLEAN atRoot(void) { return st().s_u16CurrentGroupID == T_NAV_GROUP_DATA_nGetRootGroup() ? TRUE : FALSE; }

void restore(NAV_GROUP_ACTION *pDone, GROUP_MGR_MULTI_SELECT_MODE eMode) {
  st().s_FuncPtr_MultiSelectDone = pDone;
  st().s_GroupMultiSelectMode = eMode;
}

}  // namespace

void T_NAV_GROUP_vSelectMultipleAndDelete(U32) {
  enter(kDone, &kDelete, T_NAV_GROUP_vDeleteSelectedConfirm, GROUP_MULTI_SELECT_DELETE);
}
void T_NAV_GROUP_vSelectMultipleAndExport(U32) {
  enter(kExportSelected, &kExport, T_NAV_GROUP_vExportSelectedItems, GROUP_MULTI_SELECT_EXPORT);
}
void T_NAV_GROUP_vSelectMultipleAndDuplicate(U32) {
  enter(kPasteHere, &kDuplicate, T_NAV_GROUP_vCopySelectedItems, GROUP_MULTI_SELECT_DUPLICATE);
}
void T_NAV_GROUP_vSelectMultipleAndMove(U32) {
  enter(kPasteHere, &kMove, T_NAV_GROUP_vCutSelectedItems, GROUP_MULTI_SELECT_MOVE);
}
void T_NAV_GROUP_vSelectMultipleAndShare(U32) {
  if (!containerShared() && !atRoot()) return T_NAV_vSetNavUINote(&kCannotShare, nullptr, FALSE);
  enter(kDone, &kShare, T_NAV_GROUP_vShareSelectedItems, GROUP_MULTI_SELECT_SHARE);
}
void T_NAV_GROUP_vSelectMultipleAndLock(U32) {
  if (containerShared() && !atRoot()) return T_NAV_vSetNavUINote(&kCannotLock, nullptr, FALSE);
  enter(kDone, &kLock, T_NAV_GROUP_vNoShareSelectedItems, GROUP_MULTI_SELECT_LOCK);
}
void T_NAV_GROUP_vSelectMultipleAndShow(U32) {
  enter(kDone, &kShow, T_NAV_GROUP_vShowSelectedItems, GROUP_MULTI_SELECT_SHOW);
}
void T_NAV_GROUP_vSelectMultipleAndHide(U32) {
  enter(kDone, &kHide, T_NAV_GROUP_vHideSelectedItems, GROUP_MULTI_SELECT_HIDE);
}
void T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(U32) {
  enter(kSelectIcon, &kSetIcon, T_NAV_GROUP_vSetWaypointIconForSelectedItems, GROUP_MULTI_SELECT_SETWAYPOINTICON);
}
void T_NAV_GROUP_vSelectMultipleAndExportToVantrel(U32) {
  NAV_GROUP_STATE &s = st();
  enter(kExportToVantrel, nullptr, T_NAV_GROUP_vExportSelectedItemsToVantrel, GROUP_MULTI_SELECT_EXPORT_TO_VANTREL);
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s", text(kVantrelInstruction));
  char acLimit[2][8];
  std::snprintf(acLimit[0], sizeof acLimit[0], "%2d", static_cast<int>(kVantrelLimit));
  std::snprintf(acLimit[1], sizeof acLimit[1], "%2d", static_cast<int>(kVantrelLimit));
  U32 nDone = 0;
  for (char *pc = s.s_strInstructionText; *pc != 0 && nDone < 2; ++pc) {
    if (*pc != '#') continue;
    pc[0] = acLimit[nDone][0];
    if (pc[1] != 0) pc[1] = acLimit[nDone][1];
    ++nDone;
  }
  s.s_nWaypointsSelected = 0;
  s.s_nWendrixsSelected = 0;
}

void T_NAV_GROUP_vCancelDeleteSelectedItemsEx(void) {
  restore(T_NAV_GROUP_vDeleteSelectedConfirm, GROUP_MULTI_SELECT_DELETE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void T_NAV_GROUP_vCancelExportSelectedItems(void) {
  restore(T_NAV_GROUP_vExportSelectedItems, GROUP_MULTI_SELECT_EXPORT);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void T_NAV_GROUP_vCancelWaypointIconForMultiSelect(U16) {
  restore(T_NAV_GROUP_vSetWaypointIconForSelectedItems, GROUP_MULTI_SELECT_SETWAYPOINTICON);
}
void T_NAV_GROUP_vCancelExportSelectedItemsToVantrel(void) {
  restore(T_NAV_GROUP_vExportSelectedItemsToVantrel, GROUP_MULTI_SELECT_EXPORT_TO_VANTREL);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vSelectAllAndDelete(U32) { T_NAV_vDeleteAllNavData(); }
void T_NAV_GROUP_vSelectAllAndExport(U32) { T_NAV_vExportAllNavData(); }
void T_NAV_GROUP_vSelectAllAndDeleteShared(U32) { T_GATEWAY_NAV_vDeleteSharedNavData(); }
