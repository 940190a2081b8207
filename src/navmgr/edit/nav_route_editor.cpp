#include "navmgr/edit/nav_route_editor.h"

#include <cstdio>
#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/nav_task.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/routes/nav_route_table.h"
#include "navmgr/edit/nav_content_edit.h"
#include "navmgr/edit/nav_edit_backups.h"
#include "navmgr/edit/nav_share_property.h"
#include "navmgr/edit/nav_wpt_settings.h"

namespace {

const ARRAY_OF_STRING_PTRS kName = SAME22("Name"), kShared = SAME22("Shared"), kVisible = SAME22("Visible"),
                           kSave = SAME22("Save"), Plan_Route = SAME22("Plan Route");
const ARRAY_OF_STRING_PTRS Edit_Route = SAME22("Edit Route");
const ARRAY_OF_STRING_PTRS New_Route = SAME22("New Route");
const ARRAY_OF_STRING_PTRS Save_As_Route = SAME22("Save as Route");
const ARRAY_OF_STRING_PTRS Edit_Canceled_By_Nav = SAME22("The selected data is in use and cannot be edited");
const ARRAY_OF_STRING_PTRS No_Routes = SAME22("No more routes can be saved. Out of route memory.");
const ARRAY_OF_STRING_PTRS Must_specify_new_name = SAME22("You must specify a new name");
const ARRAY_OF_STRING_PTRS Select_items_and_save = SAME22("Select items and save");
const char kNameMask[] = "CCCCCCCCCCCCCCCCCCC";
constexpr U16 kNew = 0xFFFF;

enum Row { ROW_NAME, ROW_SHARED, ROW_VISIBLE, ROW_SAVE, ROW_END };

struct Editor {
  ROUTE work;
  char acName[20];
  char acShared[2], acVisible[2];
  char acFooter[64];
  const char *apFooter[2];
  EDIT_FIELD fields[ROW_END + 1];
  POPUP_EDIT_WINDOW win;
};
Editor s_Editors[3];

struct SaveAs {
  ROUTE work;
  char acName[20];
  EDIT_FIELD fields[3];
  POPUP_EDIT_WINDOW win;
};
SaveAs s_SaveAs;
char s_acDefaultName[20] = "RT001";

const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

void bad(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

// Shows when the route of a link was left unwritten (a full flash).
void noteSave(U16 u16Link) { NAV_bNoteRecordSave(NAV_FILE_ROUTE, static_cast<U16>(NAV_GROUP_u32RouteIndex(u16Link))); }

S32 rowsHeight(S32 nRows) { return nRows * (static_cast<S32>(NAV_GROUP_u32FontHeight()) + 15); }

void buildFields(Editor &e, BOOLEAN bNew) {
  EDIT_FIELD *f = e.fields;
  f[ROW_NAME] = {&kName, -1, EDIT_TYPE_CHAR, 19, e.acName, kNameMask, 21, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_SHARED] = {&kShared, -1, EDIT_TYPE_ICON_VAR, 1, e.acShared, "V", 21, FALSE, nullptr, s_IconListShareLock, 2, FALSE};
  f[ROW_VISIBLE] = {&kVisible, -1, EDIT_TYPE_ICON_VAR, 1, e.acVisible, "V", 21, FALSE, nullptr, s_IconListShowHide, 2, FALSE};
  f[ROW_SAVE] = {bNew ? &Plan_Route : &kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 21, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_END] = EDIT_FIELD{};
}

void setFooter(Editor &e, U32 u32DateTime) {
  std::snprintf(e.acFooter, sizeof e.acFooter, "%s", T_NAV_GROUP_sGetCreateTimeText(u32DateTime));
  e.apFooter[0] = e.acFooter;
  e.apFooter[1] = nullptr;
}

void openWindow(Editor &e, const ARRAY_OF_STRING_PTRS *pTitle, U16 u16Index, POPUP_DESTROY_FUNCTION *pDestroy) {
  NAV_EDITWIN_vOpenEditor(&e.win, {pTitle, rowsHeight(6) - 9, e.fields, e.apFooter, T_NAV_GROUP_bEditWindowHandleKeys,
                                   pDestroy, T_NAV_GROUP_bUpdateEditDataRoute, T_NAV_GROUP_vSaveRouteHeader, &e.work,
                                   u16Index, FALSE});
}

// Fills an edit window from the stored route; FALSE when the route does not exist.
BOOLEAN fillFromRoute(Editor &e, U16 link, BOOLEAN bOutside) {
  buildFields(e, FALSE);
  std::memset(e.acName, 0, sizeof e.acName);
  e.apFooter[0] = nullptr;
  NAV_LOCK lock;
  const ROUTE *r = NAV_GROUP_pRoute(link);
  if (r == nullptr) {
    log_me("route editor: link %04x names no stored route; nothing opens", link);
    return FALSE;
  }
  NAV_GROUP_vCopyName(e.acName, sizeof e.acName, r->sName, sizeof r->sName);
  BOOLEAN bDisabled = TRUE;
  T_NAV_GROUP_vOperateShareProperty(&bDisabled, nullptr);
  e.fields[ROW_SHARED].bDisabled = bOutside ? TRUE : bDisabled;
  e.acShared[0] = r->bRtNotShared ? 0 : 1;
  e.acVisible[0] = r->bHide ? 0 : 1;
  e.work = *r;
  setFooter(e, r->u32DateTime);
  return TRUE;
}

BOOLEAN nameIsBlank(const char *pcName, size_t szName) {
  const size_t n = strnlen(pcName, szName);
  return n == 0 || pcName[n - 1] == ' ';
}

}  // namespace

POPUP_EDIT_WINDOW &NAV_ROUTE_rWindow(NAV_ROUTE_WINDOW eWindow) { return s_Editors[eWindow].win; }
POPUP_EDIT_WINDOW &NAV_ROUTE_rSaveAsWindow(void) { return s_SaveAs.win; }

void NAV_EDITWIN_vUpdateName(char *pcField, size_t szField, const char *pcValue) {
  std::memset(pcField, 0, szField);
  if (pcValue != nullptr) std::strncpy(pcField, pcValue, szField - 1);
  for (size_t n = std::strlen(pcField); n > 1 && pcField[n - 1] == ' '; --n) pcField[n - 1] = '\0';
}

U16 NAV_EDITWIN_u16Highlighted(void) {
  const NAV_GROUP_STATE &s = NAV_GROUP_rState();
  return s.s_u16HighlightIndex < NAV_GROUP_PAGE_MAX && s.s_u16HighlightIndex < s.s_u16ShowItemsCount
             ? s.s_u16ShowItemIDs[s.s_u16HighlightIndex]
             : 0xFFFF;
}

void NAV_EDITWIN_vReenterShown(U16 u16Highlight) {
  const U16 dir = NAV_GROUP_rState().s_u16CurrentGroupID;
  if (NAV_GROUP_bIsGroupLink(dir)) {
    T_NAV_GROUP_bEnterGroup(dir, u16Highlight);
  } else if (NAV_GROUP_bIsRouteLink(dir)) {
    T_NAV_GROUP_bEnterRoute(dir, u16Highlight);
  }
}

const char *T_NAV_GROUP_pGetDefaultRouteName(void) {
  NAV_LOCK lock;
  const U16 n = T_NAV_u16FindAvailableRoute(FALSE);
  if (n == 0xFFFF) return nullptr;
  std::snprintf(s_acDefaultName, sizeof s_acDefaultName, "RT%03d", n + 1);
  return s_acDefaultName;
}

void T_NAV_GROUP_vEditRoute(U32) {
  Editor &e = s_Editors[NAV_ROUTE_EDIT];
  const U16 link = NAV_EDITWIN_u16Highlighted();
  if (NAV_GROUP_bIsRouteLink(link) && T_NAV_bIsRouteActive(NAV_GROUP_u32RouteIndex(link))) {
    T_NAV_vSetNavUINote(&Edit_Canceled_By_Nav, nullptr, FALSE);
    bad();
    return;
  }
  if (!fillFromRoute(e, link, FALSE)) {
    bad();
    return;
  }
  openWindow(e, &Edit_Route, link, nullptr);
}

void T_NAV_GROUP_vNewRoute(U32) {
  Editor &e = s_Editors[NAV_ROUTE_NEW];
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLat, nullptr) || !bLat ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLon, nullptr) || !bLon) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    bad();
    return;
  }
  e.work = ROUTE{};
  std::memset(e.acName, 0, sizeof e.acName);
  const char *pcName = T_NAV_GROUP_pGetDefaultRouteName();
  if (pcName == nullptr) {
    T_NAV_vSetNavUIError(&No_Routes);
    bad();
    return;
  }
  std::snprintf(e.acName, sizeof e.acName, "%s", pcName);
  if (!NAV_GROUP_bIsGroupLink(NAV_GROUP_rState().s_u16CurrentGroupID)) return;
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
  NAV_EDITWIN_rRollback().s_bNewRouteCreated = TRUE;
  openWindow(e, &New_Route, kNew, nullptr);
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16Index) {
  log_me("[%d]%s: route index to edit = %d\n", __LINE__, "T_NAV_GROUP_vEditSpecifiedRoute_Setup", u16Index);
  const U16 link = static_cast<U16>(u16Index | NAV_LINK_ROUTE);
  log_me("[%d]%s: big index = %d\n", __LINE__, "T_NAV_GROUP_vEditSpecifiedRoute_Setup", link);
  Editor &e = s_Editors[NAV_ROUTE_OUTSIDE];
  if (u16Index >= NAV_ROUTES || !fillFromRoute(e, link, TRUE)) {
    bad();
    return FALSE;
  }
  openWindow(e, &Edit_Route, link, NAV_EDITWIN_vExitDialogDestroy);
  NAV_WPTSET_vRegisterDialog();
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  s.s_InputState = STATE_ITEM_LIST;
  s.s_GroupMgrMode = MODE_WAYPOINTSETTINGS;
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW *pWindow) {
  auto *work = static_cast<ROUTE *>(pWindow->pData);
  const EDIT_FIELD *f = pWindow->pEditFields;
  NAV_EDITWIN_vUpdateName(work->sName, sizeof work->sName, f[ROW_NAME].value_string);
  work->bRtNotShared = f[ROW_SHARED].value_string[0] == 0 ? 1 : 0;
  work->bHide = f[ROW_VISIBLE].value_string[0] == 0 ? 1 : 0;
  return TRUE;
}

void T_NAV_GROUP_vSaveRouteHeader(void *pData, U16 nIndex) {
  auto *work = static_cast<ROUTE *>(pData);
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  NAV_EDIT_BACKUPS &b = NAV_GROUP_rBackups();
  const U16 dir = s.s_u16CurrentGroupID;
  if (nameIsBlank(work->sName, sizeof work->sName)) {
    s.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vRefreshDirectory();
    NAV_EDITWIN_rRollback().s_bNewRouteCreated = FALSE;
    return;
  }
  if (nIndex == kNew) {
    NAV_EDITWIN_rRollback().s_bNewRouteCreated = FALSE;
    ROUTE rec = *work;
    T_NAV_vActivateUpdateHideStatus();
    const U16 index = T_NAV_nAddRoute(&rec);
    if (index == 0xFFFF) return;
    const U16 link = static_cast<U16>(index | NAV_LINK_ROUTE);
    T_NAV_GROUP_DATA_bAddLink(dir, link);
    noteSave(link);
    b.s_u16NewAddedItemParentGroupID = dir;
    b.s_u16RouteIndexBackupForDelete = link;
    T_NAV_GROUP_bEnterDirectory(dir, link);
    char acName[21];
    NAV_GROUP_vCopyName(acName, sizeof acName, work->sName, sizeof work->sName);
    std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s", text(Select_items_and_save));
    std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s %s", text(kSave), acName);
    s.s_u16CurrentEditGroupID = link;
    s.s_GroupMgrMode = MODE_EDIT_ROUTE;
    s.s_InputState = STATE_ITEM_LIST;
    log_me("route editor: new route %04x", link);
    return;
  }
  U16 saved = nIndex;
  const ROUTE *stored = NAV_GROUP_pRoute(nIndex);
  if (stored == nullptr) {
    // Deleted while the window was open: writing the working record would bring it back.
    log_me("route editor: route %04x is gone; nothing stored", nIndex);
  } else if (stored->bRtNotShared == work->bRtNotShared) {
    ROUTE rec = *stored;
    std::memcpy(rec.sName, work->sName, sizeof rec.sName);
    rec.nCount = work->nCount;
    rec.bHide = work->bHide;
    std::memcpy(rec.anWaypoint, work->anWaypoint, sizeof rec.anWaypoint);
    T_NAV_bSaveRoute(NAV_GROUP_u32RouteIndex(nIndex), &rec, FALSE);
  } else {
    const U16 copy = T_NAV_GROUP_u16CopyRouteContent(work);
    if (NAV_GROUP_bIsRouteLink(copy) && T_NAV_GROUP_DATA_bAddLink(dir, copy)) T_NAV_GROUP_DATA_bRemoveLink(dir, nIndex);
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    saved = copy;
  }
  noteSave(saved);
  // A header save is no edit of the points: nothing is left for a later discard to restore.
  b.s_u16RouteIndexBackupForEdit = 0xFFFF;
  NAV_EDITWIN_vReenterShown(saved);
  T_NAV_GROUP_vSwitchToBrowseMode();
  s.s_u16CurrentEditGroupID = saved;
  s.s_InputState = STATE_ITEM_LIST;
}

void T_NAV_GROUP_vSaveAsRoute(U32) {
  SaveAs &e = s_SaveAs;
  const U16 link = NAV_EDITWIN_u16Highlighted();
  std::memset(e.acName, 0, sizeof e.acName);
  e.work = ROUTE{};
  {
    NAV_LOCK lock;
    const ROUTE *r = NAV_GROUP_pRoute(link);
    if (r == nullptr) {
      log_me("route save as: link %04x names no stored route; nothing opens", link);
      bad();
      return;
    }
    NAV_GROUP_vCopyName(e.acName, sizeof e.acName, r->sName, sizeof r->sName);
  }
  e.fields[0] = {&kName, -1, EDIT_TYPE_CHAR, 19, e.acName, kNameMask, 21, FALSE, nullptr, nullptr, 0, FALSE};
  e.fields[1] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  e.fields[2] = EDIT_FIELD{};
  NAV_EDITWIN_vOpenEditor(&e.win, {&Save_As_Route, rowsHeight(3), e.fields, nullptr, T_NAV_GROUP_bEditWindowHandleKeys,
                                   nullptr, T_NAV_GROUP_bUpdateSaveAsDataRoute, T_NAV_GROUP_vSaveAsRouteHeader, &e.work,
                                   link, FALSE});
}

BOOLEAN T_NAV_GROUP_bUpdateSaveAsDataRoute(POPUP_EDIT_WINDOW *pWindow) {
  auto *work = static_cast<ROUTE *>(pWindow->pData);
  NAV_EDITWIN_vUpdateName(work->sName, sizeof work->sName, pWindow->pEditFields[0].value_string);
  const ROUTE *src = NAV_GROUP_pRoute(pWindow->u32Index);
  if (src != nullptr && std::strncmp(src->sName, work->sName, sizeof work->sName) == 0) {
    T_NAV_vSetNavUIError(&Must_specify_new_name);
    return FALSE;
  }
  if (src != nullptr) {
    work->nCount = src->nCount;
    work->bHide = src->bHide;
    work->bRtNotShared = src->bRtNotShared;
    work->u32DateTime = src->u32DateTime;
    std::memcpy(work->anWaypoint, src->anWaypoint, sizeof work->anWaypoint);
  }
  return TRUE;
}

void T_NAV_GROUP_vSaveAsRouteHeader(void *pData, U16 nIndex) {
  const auto *work = static_cast<const ROUTE *>(pData);
  if (NAV_GROUP_pRoute(nIndex) == nullptr) {
    log_me("route save as: route %04x is gone; nothing stored", nIndex);
    return;
  }
  ROUTE rec = *work;
  T_NAV_vActivateUpdateHideStatus();
  const U16 index = T_NAV_nAddRoute(&rec);
  const U16 link = index == 0xFFFF ? 0xFFFF : static_cast<U16>(index | NAV_LINK_ROUTE);
  T_NAV_GROUP_DATA_bAddLink(NAV_GROUP_rState().s_u16CurrentGroupID, link);
  rec = *work;
  T_NAV_bSaveRoute(NAV_GROUP_u32RouteIndex(link), &rec, FALSE);
  noteSave(link);
  NAV_GROUP_rBackups().s_u16RouteIndexBackupForEdit = 0xFFFF;  // nothing to discard: see the header save
  NAV_EDITWIN_vReenterShown(link);
}
