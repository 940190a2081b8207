#include "navmgr/edit/nav_wpt_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "accessory/gateway.h"
#include "accessory/gateway_nav_bulk.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "view/view.h"
#include "nav/nav_task.h"
#include "nav/u_nav.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/waypoints/nav_waypoint_counter.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_icon_category.h"
#include "navmgr/edit/nav_share_property.h"
#include "navmgr/edit/nav_wpt_settings.h"

char s_strOriginWpLat[32];
char s_strOriginWpLon[32];

namespace {

const ARRAY_OF_STRING_PTRS kName = SAME22("Name"), kIconCategory = SAME22("Icon Category"), kIcon = SAME22("Icon"),
                           kShared = SAME22("Shared"), kVisible = SAME22("Visible"), kLatitude = SAME22("Latitude"),
                           kLongitude = SAME22("Longitude"), kSave = SAME22("Save");
const ARRAY_OF_STRING_PTRS Create_New_Waypoint = SAME22("Create New Waypoint");
const ARRAY_OF_STRING_PTRS Edit_Waypoint = SAME22("Edit Waypoint");
const ARRAY_OF_STRING_PTRS Save_As_Waypoint = SAME22("Save as Waypoint");
const ARRAY_OF_STRING_PTRS Edit_Canceled_By_Nav = SAME22("The selected data is in use and cannot be edited");
const ARRAY_OF_STRING_PTRS Invalid_Longitude = SAME22("Invalid Longitude");
const ARRAY_OF_STRING_PTRS Must_specify_new_name = SAME22("You must specify a new name");
const char kNameMask[] = "CCCCCCCCCCC";
constexpr U16 kNew = 0xFFFF;
constexpr U8 kMobIcon = 30;

enum Row { ROW_NAME, ROW_CATEGORY, ROW_ICON, ROW_SHARED, ROW_VISIBLE, ROW_LAT, ROW_LON, ROW_SAVE, ROW_END };

// The masks follow 'SIPF'; a value outside 5-7 keeps the masks of the last opening.
const char *s_pcLatMask = "S 79 59 999 ";
const char *s_pcLonMask = "W 199 59 999 ";
NAV_FORMAT_ENUM s_eFormat = F_DD_MM_MMM;

struct Editor {
  WAYPOINT work;
  char acName[12];
  char acCategory[2], acIcon[2], acShared[2], acVisible[2];
  char acLat[32], acLon[32];
  char acFooter[64];
  const char *apFooter[2];
  EDIT_FIELD fields[ROW_END + 1];
  POPUP_EDIT_WINDOW win;
};
Editor s_Editors[3];

struct SaveAs {
  WAYPOINT work;
  char acName[12];
  EDIT_FIELD fields[3];
  POPUP_EDIT_WINDOW win;
};
SaveAs s_SaveAs;
char s_acDefaultName[12];

BOOLEAN bad(void) {
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  return FALSE;
}

S32 windowHeight(S32 nRows) {
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  return nRows * (h + 15);
}

void chooseMasks(void) {
  U32 u32Format = 0;
  H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
  switch (u32Format) {
    case F_DD_DDDDD: s_pcLatMask = "S 79 99999 ", s_pcLonMask = "W 199 99999 "; break;
    case F_DD_MM_MMM: s_pcLatMask = "S 79 59 999 ", s_pcLonMask = "W 199 59 999 "; break;
    case F_DD_MM_SS: s_pcLatMask = "S 79 59 99 ", s_pcLonMask = "W 199 59 99 "; break;
    default: return;
  }
  s_eFormat = static_cast<NAV_FORMAT_ENUM>(u32Format);
}

void buildFields(Editor &e) {
  EDIT_FIELD *f = e.fields;
  f[ROW_NAME] = {&kName, -1, EDIT_TYPE_CHAR, 11, e.acName, kNameMask, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_CATEGORY] = {&kIconCategory, -1, EDIT_TYPE_STRING_LIST, 1, e.acCategory, "L", 0, FALSE,
                     T_NAV_GROUP_vEditIconCategoryChange, s_StringListIconCategory, ICONCATEGORY_COUNT, FALSE};
  f[ROW_ICON] = {&kIcon, -1, EDIT_TYPE_ICON_ARRAY, 1, e.acIcon, "A", 0, FALSE, nullptr, ICONCATEGORY_DEFAULT_ARRAY, 72, FALSE};
  f[ROW_SHARED] = {&kShared, -1, EDIT_TYPE_ICON_VAR, 1, e.acShared, "V", 0, FALSE, nullptr, s_IconListShareLock, 2, FALSE};
  f[ROW_VISIBLE] = {&kVisible, -1, EDIT_TYPE_ICON_VAR, 1, e.acVisible, "V", 0, FALSE, nullptr, s_IconListShowHide, 2, FALSE};
  f[ROW_LAT] = {&kLatitude, -1, EDIT_TYPE_CHAR, 0, e.acLat, s_pcLatMask, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_LON] = {&kLongitude, -1, EDIT_TYPE_CHAR, 0, e.acLon, s_pcLonMask, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_SAVE] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_END] = EDIT_FIELD{};
}

// Texts in language 0 with the blank after the hemisphere letter.
void formatPosition(Editor &e, POINT pt) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, e.acLat, s_eFormat, 0, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, e.acLon, s_eFormat, 0, IPS_SPACE);
  e.fields[ROW_LAT].string_len = static_cast<U16>(std::strlen(e.acLat));
  e.fields[ROW_LON].string_len = static_cast<U16>(std::strlen(e.acLon));
  log_me("waypoint editor: position %s / %s", e.acLat, e.acLon);
}

void iconSetup(Editor &e, U32 u32Icon) {
  e.acCategory[0] = ICONCATEGORY_DEFAULT;
  e.fields[ROW_ICON].pDisplayList = ICONCATEGORY_DEFAULT_ARRAY;
  e.fields[ROW_ICON].nDisplayList = 72;
  e.acIcon[0] = static_cast<char>(NAV_ICONCAT_u8IndexOf(ICONCATEGORY_DEFAULT_ARRAY, 72, u32Icon));
}

void setFooter(Editor &e, U32 u32DateTime) {
  std::snprintf(e.acFooter, sizeof e.acFooter, "%s", T_NAV_GROUP_sGetCreateTimeText(u32DateTime));
  e.apFooter[0] = e.acFooter;
  e.apFooter[1] = nullptr;
}

void openWindow(Editor &e, const ARRAY_OF_STRING_PTRS *pTitle, U16 u16Index, POPUP_DESTROY_FUNCTION *pDestroy) {
  NAV_EDITWIN_vOpenEditor(&e.win, {pTitle, windowHeight(10) - 9, e.fields, e.apFooter, T_NAV_GROUP_bEditWindowHandleKeys,
                                   pDestroy, T_NAV_GROUP_vUpdateEditDataWaypoint, T_NAV_GROUP_vSaveWaypoint, &e.work,
                                   u16Index, FALSE});
}

// The name field's text, cut to 11 characters, trailing blanks removed while more than one character remains.
void copyTrimmedName(char (&acOut)[12], const char *pcField) {
  std::memset(acOut, 0, sizeof acOut);
  if (pcField != nullptr) std::strncpy(acOut, pcField, 11);
  for (size_t n = std::strlen(acOut); n > 1 && acOut[n - 1] == ' '; --n) acOut[n - 1] = '\0';
}

BOOLEAN isNavigatedRoutePoint(U16 link) {
  const ROUTE *pRoute = T_NAV_pGetCurrentRoute();
  return pRoute != nullptr && T_NAV_bWaypointUsedInRoute(link, pRoute);
}

// An own waypoint that exists behind the link, else nullptr.
WAYPOINT *ownWaypoint(U16 link) {
  if (!NAV_GROUP_bIsWaypointLink(link) || !T_NAV_TWR_bIsLocalWaypoint(link)) return nullptr;
  return NAV_GROUP_pWaypoint(link);
}

// Fills the edit window for a stored waypoint; FALSE (with a bad click) when it may not or cannot be edited.
BOOLEAN fillEdit(Editor &e, U16 link, BOOLEAN bOutside) {
  if (isNavigatedRoutePoint(link)) {
    T_NAV_vSetNavUINote(&Edit_Canceled_By_Nav, nullptr, FALSE);
    return bad();
  }
  NAV_LOCK lock;
  const WAYPOINT *p = ownWaypoint(link);
  if (p == nullptr) {
    log_me("waypoint editor: link %04x names no stored waypoint; nothing opens", link);
    return bad();
  }
  chooseMasks();
  buildFields(e);
  e.work = WAYPOINT{};
  e.work.pt = p->pt;
  e.work.u8Status = p->u8Status;
  NAV_GROUP_vCopyName(e.acName, sizeof e.acName, p->sName, sizeof p->sName);
  iconSetup(e, p->u8Icon);
  if (p->u8Icon == kMobIcon) {
    e.fields[ROW_ICON].pDisplayList = ICONCATEGORY_MOB_ARRAY;
    e.fields[ROW_ICON].nDisplayList = 1;
    e.acIcon[0] = 0;
  }
  BOOLEAN bDisabled = TRUE;
  U8 u8Shared = 1;
  T_NAV_GROUP_vOperateShareProperty(&bDisabled, &u8Shared);
  e.fields[ROW_SHARED].bDisabled = bOutside ? TRUE : bDisabled;
  e.acShared[0] = p->bWpNotShared ? 0 : 1;
  e.acVisible[0] = p->bHide ? 0 : 1;
  formatPosition(e, p->pt);
  std::memcpy(s_strOriginWpLat, e.acLat, sizeof s_strOriginWpLat);
  std::memcpy(s_strOriginWpLon, e.acLon, sizeof s_strOriginWpLon);
  const BOOLEAN bMob = p->u8Status == WP_STATUS_MOB;
  for (Row r : {ROW_CATEGORY, ROW_ICON, ROW_VISIBLE, ROW_LAT, ROW_LON}) e.fields[r].bDisabled = bMob;
  setFooter(e, p->u32DateTime);
  return TRUE;
}

U16 highlightedLink(void) {
  const NAV_GROUP_STATE &s = NAV_GROUP_rState();
  return s.s_u16HighlightIndex < NAV_GROUP_PAGE_MAX && s.s_u16HighlightIndex < s.s_u16ShowItemsCount
             ? s.s_u16ShowItemIDs[s.s_u16HighlightIndex]
             : 0xFFFF;
}

void reenter(U16 highlight) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const U16 dir = s.s_u16CurrentGroupID;
  if (NAV_GROUP_bIsGroupLink(dir)) {
    T_NAV_GROUP_bEnterGroup(dir, highlight);
  } else if (NAV_GROUP_bIsRouteLink(dir)) {
    T_NAV_GROUP_bEnterRoute(dir, highlight);
  }
  s.s_InputState = STATE_ITEM_LIST;
}

U8 statusOf(const WAYPOINT &w) { return w.u8Status == WP_STATUS_MOB ? WP_STATUS_MOB : WP_STATUS_NORMAL; }

BOOLEAN parseCoordinate(DATA_TYPE eType, const char *pc, double dLimit, double *pd) {
  return U_NAV_bParsePosition(eType, const_cast<char *>(pc), pd, s_eFormat, 0) && *pd >= -dLimit && *pd <= dLimit;
}

}  // namespace

POPUP_EDIT_WINDOW &NAV_WPT_rWindow(NAV_WPT_WINDOW eWindow) { return s_Editors[eWindow].win; }
POPUP_EDIT_WINDOW &NAV_WPT_rSaveAsWindow(void) { return s_SaveAs.win; }

void T_NAV_GROUP_vNewWaypoint(U32) {
  Editor &e = s_Editors[NAV_WPT_NEW];
  std::memset(e.acName, 0, sizeof e.acName);
  e.work = WAYPOINT{};
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLat, nullptr) || !bLat ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLon, nullptr) || !bLon) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    bad();
    return;
  }
  if (!T_NAV_vRoomForWptOrGroup(FALSE)) {
    T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
    bad();
    return;
  }
  chooseMasks();
  buildFields(e);
  formatPosition(e, POINT{s32Lon, s32Lat});
  std::strncpy(e.acName, T_NAV_GROUP_pGetDefaultWaypointName(), 11);
  U32 u32Now = 0;
  H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr);
  e.work.u32DateTime = u32Now;
  setFooter(e, u32Now);
  iconSetup(e, H_DATABASE_u32ValidOr(FCID("SWDI"), 0) & 0xFF);
  BOOLEAN bDisabled = TRUE;
  U8 u8Shared = 1;
  T_NAV_GROUP_vOperateShareProperty(&bDisabled, &u8Shared);
  e.acShared[0] = static_cast<char>(u8Shared);
  e.fields[ROW_SHARED].bDisabled = bDisabled;
  e.acVisible[0] = 1;
  NAV_EDITWIN_rRollback().s_bNewWaypointCreated = TRUE;
  openWindow(e, &Create_New_Waypoint, kNew, nullptr);
}

void T_NAV_GROUP_vEditWaypoint(U32) {
  Editor &e = s_Editors[NAV_WPT_EDIT];
  if (!fillEdit(e, highlightedLink(), FALSE)) return;
  openWindow(e, &Edit_Waypoint, highlightedLink(), nullptr);
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U16 nIndex) {
  Editor &e = s_Editors[NAV_WPT_OUTSIDE];
  if (!fillEdit(e, nIndex, TRUE)) return FALSE;
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  s.s_u16CurrentGroupID = 0xFFFF;
  openWindow(e, &Edit_Waypoint, nIndex, NAV_EDITWIN_vExitDialogDestroy);
  NAV_WPTSET_vRegisterDialog();
  s.s_InputState = STATE_ITEM_LIST;
  s.s_GroupMgrMode = MODE_WAYPOINTSETTINGS;
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW *pWindow) {
  auto *work = static_cast<WAYPOINT *>(pWindow->pData);
  EDIT_FIELD *f = pWindow->pEditFields;
  char acName[12];
  copyTrimmedName(acName, f[ROW_NAME].value_string);
  std::memcpy(work->sName, acName, sizeof work->sName);
  const U8 u8Index = static_cast<U8>(f[ROW_ICON].value_string[0]);
  if (u8Index < f[ROW_ICON].nDisplayList) {
    work->u8Icon = static_cast<U8>(static_cast<const U16 *>(f[ROW_ICON].pDisplayList)[u8Index]);
  }
  work->bWpNotShared = f[ROW_SHARED].value_string[0] == 0 ? 1 : 0;
  work->bHide = f[ROW_VISIBLE].value_string[0] == 0 ? 1 : 0;
  if (std::strcmp(acName, " ") == 0) return FALSE;
  const BOOLEAN bUnchanged = pWindow->u32Index != kNew && std::strcmp(f[ROW_LAT].value_string, s_strOriginWpLat) == 0 &&
                             std::strcmp(f[ROW_LON].value_string, s_strOriginWpLon) == 0;
  if (bUnchanged) return TRUE;
  POSITION pos{};
  if (!parseCoordinate(D_POSITION_LAT, f[ROW_LAT].value_string, NV_LAT_LIMIT, &pos.lat)) {
    log_me("waypoint editor: latitude \"%s\" refused", f[ROW_LAT].value_string);
    return FALSE;
  }
  if (!parseCoordinate(D_POSITION_LON, f[ROW_LON].value_string, 180.0, &pos.lon)) {
    log_me("waypoint editor: longitude \"%s\" refused", f[ROW_LON].value_string);
    T_NAV_vSetNavUIError(&Invalid_Longitude);
    return FALSE;
  }
  POINT pt{};
  const ERRORCODE e = nv_DegrToMeter(&pos, &pt);
  if (e != CL_SUCCESS) {
    log_me("waypoint editor: position %.6f %.6f refused by the chart grid (0x%X)", pos.lat, pos.lon,
           static_cast<unsigned>(e));
    return FALSE;
  }
  work->pt = pt;
  return TRUE;
}

void T_NAV_GROUP_vSaveWaypoint(void *pData, U16 nIndex) {
  auto *work = static_cast<WAYPOINT *>(pData);
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const U16 dir = s.s_u16CurrentGroupID;
  s_strOriginWpLat[0] = s_strOriginWpLon[0] = '\0';
  U16 saved = nIndex;
  if (nIndex == kNew) {
    NAV_EDITWIN_rRollback().s_bNewWaypointCreated = FALSE;
    WAYPOINT rec = *work;
    rec.u8Status = statusOf(*work);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    saved = T_NAV_nAddWaypoint(&rec, FALSE);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    if (saved == 0xFFFF) return;
    if (!T_NAV_GROUP_DATA_bAddLink(dir, saved)) log_me("waypoint editor: %04x not linked into %04x", saved, dir);
  } else {
    const WAYPOINT *stored = ownWaypoint(nIndex);
    if (stored == nullptr) {
      log_me("waypoint editor: waypoint %04x is gone; nothing stored", nIndex);
      return;
    }
    work->u16Depth = stored->u16Depth;
    work->u32DateTime = stored->u32DateTime;
    if (stored->bWpNotShared == work->bWpNotShared) {
      WAYPOINT rec = *stored;
      rec.bHide = work->bHide;
      rec.bWpNotShared = work->bWpNotShared;
      rec.u8Icon = work->u8Icon;
      rec.pt = work->pt;
      std::memcpy(rec.sName, work->sName, sizeof rec.sName);
      if (!rec.bWpNotShared && !T_GATEWAY_bLocalSupportGroupNavData()) U_RAVENDOR_u16SendWayPointEdit(nIndex, &rec);
      T_NAV_vSaveWaypoint(nIndex, &rec, FALSE, FALSE);
    } else {
      // The store keeps shared and locked waypoints apart: the changed one is stored anew on its side.
      WAYPOINT rec = *work;
      rec.u8Status = statusOf(*work);
      saved = T_NAV_nAddWaypoint(&rec, FALSE);
      if (saved != 0xFFFF) {
        if (T_NAV_GROUP_DATA_bAddLink(dir, saved)) T_NAV_GROUP_DATA_bRemoveLink(dir, nIndex);
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
      }
    }
  }
  if (NAV_bNoteRecordSave(NAV_FILE_WAYPOINT, saved)) log_me("waypoint %04x saved", saved);
  reenter(saved);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vSaveAsWaypoint(U32) {
  SaveAs &e = s_SaveAs;
  const U16 link = highlightedLink();
  std::memset(e.acName, 0, sizeof e.acName);
  e.work = WAYPOINT{};
  {
    NAV_LOCK lock;
    const WAYPOINT *p = ownWaypoint(link);
    if (p == nullptr) {
      log_me("save as: link %04x names no stored waypoint; nothing opens", link);
      bad();
      return;
    }
    NAV_GROUP_vCopyName(e.acName, sizeof e.acName, p->sName, sizeof p->sName);
  }
  e.fields[0] = {&kName, 0, EDIT_TYPE_CHAR, 11, e.acName, kNameMask, 0, FALSE, nullptr, nullptr, 0, FALSE};
  e.fields[1] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  e.fields[2] = EDIT_FIELD{};
  NAV_EDITWIN_vOpenEditor(&e.win, {&Save_As_Waypoint, windowHeight(3), e.fields, nullptr, T_NAV_GROUP_bEditWindowHandleKeys,
                                   nullptr, T_NAV_GROUP_vUpdateSaveAsDataWaypoint, T_NAV_GROUP_vWaypointSaveAs, &e.work,
                                   link, FALSE});
}

BOOLEAN T_NAV_GROUP_vUpdateSaveAsDataWaypoint(POPUP_EDIT_WINDOW *pWindow) {
  auto *work = static_cast<WAYPOINT *>(pWindow->pData);
  char acName[12];
  copyTrimmedName(acName, pWindow->pEditFields[0].value_string);
  std::memcpy(work->sName, acName, sizeof work->sName);
  if (std::strcmp(acName, " ") == 0) return FALSE;
  const WAYPOINT *stored = ownWaypoint(pWindow->u32Index);
  if (stored != nullptr && std::strncmp(stored->sName, acName, sizeof stored->sName) == 0) {
    T_NAV_vSetNavUIError(&Must_specify_new_name);
    return FALSE;
  }
  return TRUE;
}

void T_NAV_GROUP_vWaypointSaveAs(void *pData, U16 nIndex) {
  const auto *work = static_cast<const WAYPOINT *>(pData);
  const WAYPOINT *stored = ownWaypoint(nIndex);
  if (stored == nullptr) {
    log_me("save as: waypoint %04x is gone; nothing stored", nIndex);
    return;
  }
  WAYPOINT rec = *stored;
  std::memcpy(rec.sName, work->sName, sizeof rec.sName);
  const U16 copy = T_NAV_nAddWaypoint(&rec, FALSE);
  if (copy == 0xFFFF) return;
  T_NAV_GROUP_DATA_bAddLink(NAV_GROUP_rState().s_u16CurrentGroupID, copy);
  NAV_bNoteRecordSave(NAV_FILE_WAYPOINT, copy);
  reenter(copy);
}

const char *T_NAV_GROUP_pGetDefaultWaypointName(void) {
  const S32 n = std::min<S32>(std::max<S32>(T_NAV_s32GetMaxWayPointCounter(), 0), 99998);
  NAV_EDITWIN_rRollback().s_s32OldWaypointCount2Name = n;
  std::snprintf(s_acDefaultName, sizeof s_acDefaultName, "WP%03d", static_cast<int>(n + 1));
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), n + 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  return s_acDefaultName;
}

U16 T_NAV_GROUP_u16FindWaypoint(const WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return 0xFFFF;
  for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; ++n) {
    const WAYPOINT *p = T_NAV_pGetWaypoint(n);
    if (p == nullptr || (p->u8Status != WP_STATUS_NORMAL && p->u8Status != WP_STATUS_MOB)) continue;
    if (p->u8Status == pWaypoint->u8Status && p->bWpNotShared == pWaypoint->bWpNotShared &&
        p->u8Icon == pWaypoint->u8Icon && p->u16Depth == pWaypoint->u16Depth &&
        p->u32DateTime == pWaypoint->u32DateTime && p->pt.x == pWaypoint->pt.x && p->pt.y == pWaypoint->pt.y &&
        std::memcmp(p->sName, pWaypoint->sName, sizeof p->sName) == 0) {
      return static_cast<U16>(n);
    }
  }
  return 0xFFFF;
}
