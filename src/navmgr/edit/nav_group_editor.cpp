#include "navmgr/edit/nav_group_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include "nav/nav_task.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navmgr/edit/nav_content_edit.h"
#include "navmgr/edit/nav_edit_backups.h"
#include "navmgr/edit/nav_route_editor.h"
#include "navmgr/edit/nav_share_property.h"

namespace {

const ARRAY_OF_STRING_PTRS kName = SAME22("Name"), kShared = SAME22("Shared"), kVisible = SAME22("Visible"),
                           kSave = SAME22("Save"), Add_Items = SAME22("Add Items");
const ARRAY_OF_STRING_PTRS Edit_group = SAME22("Edit Group");
const ARRAY_OF_STRING_PTRS Create_New_Group = SAME22("Create New Group");
const ARRAY_OF_STRING_PTRS No_Groups = SAME22("No more groups can be saved. Out of group memory.");
const ARRAY_OF_STRING_PTRS Select_items_and_save = SAME22("Select items and save");
const ARRAY_OF_STRING_PTRS Only_Group_Set_As_Default = SAME22("Only groups can be set as the default");
const ARRAY_OF_STRING_PTRS Delete_Default_Group = SAME22("The default group will be deleted and reset to Home.");
const char kNameMask[] = "CCCCCCCCCCC";
constexpr U16 kNew = 0xFFFF;
constexpr U32 kMaxClimb = 3000;

enum Row { ROW_NAME, ROW_SHARED, ROW_VISIBLE, ROW_SAVE, ROW_END };

struct Editor {
  GROUP_HEADER work;
  char acName[12];
  char acShared[2], acVisible[2];
  char acFooter[64];
  const char *apFooter[2];
  EDIT_FIELD fields[ROW_END + 1];
  POPUP_EDIT_WINDOW win;
};
Editor s_Edit, s_New;
char s_acDefaultName[12] = "GP001";

const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }
void bad(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

// Shows when the header of a group link was left unwritten (a full flash).
void noteSave(U16 u16Link) { NAV_bNoteRecordSave(NAV_FILE_WAYPOINT, static_cast<U16>(NAV_nGroupLinkSlot(u16Link))); }

void buildFields(Editor &e, BOOLEAN bNew) {
  EDIT_FIELD *f = e.fields;
  f[ROW_NAME] = {&kName, -1, EDIT_TYPE_CHAR, 11, e.acName, kNameMask, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_SHARED] = {&kShared, -1, EDIT_TYPE_ICON_VAR, 1, e.acShared, "V", 0, FALSE, nullptr, s_IconListShareLock, 2, FALSE};
  f[ROW_VISIBLE] = {&kVisible, -1, EDIT_TYPE_ICON_VAR, 1, e.acVisible, "V", 0, FALSE, nullptr, s_IconListShowHide, 2, FALSE};
  f[ROW_SAVE] = {bNew ? &Add_Items : &kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_END] = EDIT_FIELD{};
}

void setFooter(Editor &e, U32 u32DateTime) {
  std::snprintf(e.acFooter, sizeof e.acFooter, "%s", T_NAV_GROUP_sGetCreateTimeText(u32DateTime));
  e.apFooter[0] = e.acFooter;
  e.apFooter[1] = nullptr;
}

void openWindow(Editor &e, const ARRAY_OF_STRING_PTRS *pTitle, U16 u16Index) {
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  NAV_EDITWIN_vOpenEditor(&e.win, {pTitle, 6 * h + 81, e.fields, e.apFooter, T_NAV_GROUP_bEditWindowHandleKeys, nullptr,
                                   T_NAV_GROUP_bUpdateEditDataGroup, T_NAV_GROUP_vSaveGroupHeader, &e.work, u16Index,
                                   FALSE});
}

S32 groupCounter(void) {
  S32 n = 1;
  if (!H_DATABASE_bFetchS32(FCID("SGID"), &n, nullptr, nullptr)) n = 1;
  return n;
}

void writeGroupCounter(S32 n) {
  H_DATABASE_bUpdateEverythingS32(FCID("SGID"), n, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

BOOLEAN nameIsBlank(const char *pcName, size_t szName) {
  const size_t n = strnlen(pcName, szName);
  return n == 0 || pcName[n - 1] == ' ';
}

}  // namespace

POPUP_EDIT_WINDOW &NAV_GROUPED_rWindow(BOOLEAN bNew) { return bNew ? s_New.win : s_Edit.win; }

void T_NAV_GROUP_vEditGroup(U32) {
  Editor &e = s_Edit;
  const U16 link = NAV_EDITWIN_u16Highlighted();
  std::memset(e.acName, 0, sizeof e.acName);
  e.apFooter[0] = nullptr;
  buildFields(e, FALSE);
  {
    NAV_LOCK lock;
    const GROUP_HEADER *g = NAV_GROUP_pGroup(link);
    if (g == nullptr) {
      log_me("group editor: link %04x names no group; nothing opens", link);
      bad();
      return;
    }
    NAV_GROUP_vCopyName(e.acName, sizeof e.acName, g->sName, sizeof g->sName);
    BOOLEAN bDisabled = TRUE;
    T_NAV_GROUP_vOperateShareProperty(&bDisabled, nullptr);
    e.fields[ROW_SHARED].bDisabled = bDisabled;
    e.acShared[0] = g->bWpNotShared ? 0 : 1;
    e.acVisible[0] = g->bHide ? 0 : 1;
    setFooter(e, g->u32DateTime);
  }
  openWindow(e, &Edit_group, link);
}

void T_NAV_GROUP_vNewGroup(U32) {
  Editor &e = s_New;
  std::memset(e.acName, 0, sizeof e.acName);
  e.work = GROUP_HEADER{};
  const S32 n = groupCounter();
  NAV_EDITWIN_rRollback().s_s32OldGroupCount2Name = n;
  std::snprintf(s_acDefaultName, sizeof s_acDefaultName, "GP%03d", static_cast<int>(n));
  writeGroupCounter(n + 1);
  std::snprintf(e.acName, sizeof e.acName, "%s", s_acDefaultName);
  if (!NAV_GROUP_bIsGroupLink(NAV_GROUP_rState().s_u16CurrentGroupID)) return;
  if (!T_NAV_vRoomForWptOrGroup(FALSE)) {
    T_NAV_vSetNavUIError(&No_Groups);
    bad();
    return;
  }
  buildFields(e, TRUE);
  BOOLEAN bDisabled = TRUE;
  U8 u8Shared = 1;
  T_NAV_GROUP_vOperateShareProperty(&bDisabled, &u8Shared);
  e.acShared[0] = static_cast<char>(u8Shared);
  e.fields[ROW_SHARED].bDisabled = bDisabled;
  e.acVisible[0] = 1;
  U32 u32Now = 0;
  H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr);
  e.work.u32DateTime = u32Now;
  setFooter(e, u32Now);
  NAV_EDITWIN_rRollback().s_bNewGroupCreated = TRUE;
  openWindow(e, &Create_New_Group, kNew);
}

void T_NAV_GROUP_vUpdateGroupNameCounter(void) { writeGroupCounter(groupCounter() + 1); }

BOOLEAN T_NAV_GROUP_bUpdateEditDataGroup(POPUP_EDIT_WINDOW *pWindow) {
  auto *work = static_cast<GROUP_HEADER *>(pWindow->pData);
  const EDIT_FIELD *f = pWindow->pEditFields;
  NAV_EDITWIN_vUpdateName(work->sName, sizeof work->sName, f[ROW_NAME].value_string);
  work->bWpNotShared = f[ROW_SHARED].value_string[0] == 0 ? 1 : 0;
  work->bHide = f[ROW_VISIBLE].value_string[0] == 0 ? 1 : 0;
  return TRUE;
}

void T_NAV_GROUP_vSaveGroupHeader(void *pData, U16 nIndex) {
  const auto *work = static_cast<const GROUP_HEADER *>(pData);
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const U16 dir = s.s_u16CurrentGroupID;
  if (nameIsBlank(work->sName, sizeof work->sName)) {
    NAV_GROUP_vClearGroupEditUndo();
    s.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vRefreshDirectory();
    NAV_EDITWIN_rRollback().s_bNewGroupCreated = FALSE;
    return;
  }
  if (nIndex == kNew) {
    NAV_EDITWIN_rRollback().s_bNewGroupCreated = FALSE;
    GROUP_HEADER h{};
    h.u8Status = WP_STATUS_GROUP_HEADER;
    h.bHide = work->bHide;
    h.bWpNotShared = work->bWpNotShared;
    h.u8Icon = work->u8Icon;
    h.u32DateTime = work->u32DateTime;
    h.u16ParentIndex = dir;
    h.u16FirstBodyIndex = 0xFFFF;
    std::memcpy(h.sName, work->sName, sizeof h.sName);
    const U16 g = T_NAV_GROUP_DATA_nNewGroup(&h);
    if (g == 0xFFFF) return;
    T_NAV_GROUP_DATA_bAddLink(dir, g);
    noteSave(g);
    NAV_EDITWIN_vReenterShown(g);
    char acName[13];
    NAV_GROUP_vCopyName(acName, sizeof acName, h.sName, sizeof h.sName);
    std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s", text(Select_items_and_save));
    std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s %s", text(kSave), acName);
    s.s_u16CurrentEditGroupID = g;
    s.s_GroupMgrMode = MODE_EDIT_GROUP;
    NAV_GROUP_rBackups().s_u16GroupIndexBackupForDelete = g;
    log_me("group editor: new group %04x", g);
  } else {
    U16 saved = nIndex;
    const GROUP_HEADER *stored = NAV_GROUP_pGroup(nIndex);
    if (stored == nullptr) {
      log_me("group editor: group %04x is gone; nothing stored", nIndex);
    } else {
      GROUP_HEADER h = *stored;
      std::memset(h.sName, 0, sizeof h.sName);
      std::memcpy(h.sName, work->sName, sizeof h.sName);
      h.bHide = work->bHide;
      // The edited name and visibility first, so that the converted copy bears them.
      T_NAV_GROUP_DATA_bModifyGroup(nIndex, &h);
      noteSave(nIndex);
      if (h.bWpNotShared != work->bWpNotShared) {
        const BOOLEAN bDefault = (T_NAV_GROUP_DATA_nGetDefaultGroup() | 0xC000) == (nIndex | 0xC000);
        const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(nIndex, h.u16ParentIndex, work->bWpNotShared);
        if (copy != 0xFFFF) {
          if (bDefault) T_NAV_GROUP_DATA_bSetDefaultGroup(copy);
          T_NAV_GROUP_DATA_bRemoveLink(dir, nIndex);
        }
        saved = copy;
      }
    }
    NAV_EDITWIN_vReenterShown(saved);
    T_NAV_GROUP_vSwitchToBrowseMode();
    s.s_u16CurrentEditGroupID = saved;
  }
  NAV_GROUP_vClearGroupEditUndo();
  s.s_InputState = STATE_ITEM_LIST;
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vSetAsDefaultGroup(U32) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const U16 dir = s.s_u16CurrentGroupID;
  if (NAV_GROUP_bIsGroupLink(dir)) {
    T_NAV_GROUP_DATA_bSetDefaultGroup(dir);
    T_NAV_GROUP_vSwitchToBrowseMode();
  } else if (NAV_GROUP_bIsRouteLink(dir)) {
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(text(Only_Group_Set_As_Default), 2);
    L_CLOCK_Sleep(250);
    bad();
  }
}

void T_NAV_GROUP_vUpdateDefaultGroup(void) {
  NAV_LOCK lock;
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 v = T_NAV_GROUP_DATA_nGetDefaultGroup();
  std::vector<U16> climbed;
  BOOLEAN bReachedRoot = FALSE;
  for (U32 n = 0; n < kMaxClimb; ++n) {
    const GROUP_SLOT *p = T_NAV_pGetGroupSlot(v);
    if (p == nullptr || p->tHeader.u8Status != WP_STATUS_GROUP_HEADER) break;
    if (std::find(climbed.begin(), climbed.end(), v) != climbed.end()) break;  // a loop never reaches the root
    climbed.push_back(v);
    if (p->tHeader.u16ParentIndex == 0xFFFF) {
      bReachedRoot = (v | 0xC000) == (root | 0xC000);
      break;
    }
    v = p->tHeader.u16ParentIndex;
  }
  if (bReachedRoot) return;
  T_NAV_vSetNavUINoteWithTimeout(&Delete_Default_Group, nullptr, 2, FALSE);
  T_NAV_GROUP_DATA_bSetDefaultGroup(root);
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), T_NAV_GROUP_DATA_nGetDefaultGroup(), P_NORMAL);
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  s.s_u16CurrentGroupPathDepth = 1;
  T_NAV_GROUP_vGenerateGroupPath(root);
  T_NAV_GROUP_vRefreshData();
  log_me("default group reset to the root");
}
