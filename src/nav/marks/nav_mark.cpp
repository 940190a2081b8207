// Marks: the mark position by the cursor and view, the duplicate check in this unit's own bank, the record, its
// place in the default group and the notes.
#include "nav/marks/nav_mark.h"

#include <cmath>
#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/keys/nav_key_settings.h"
#include "nav/alarm/nav_alarm.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "corvan/point.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nmea/ais/ais_nmea.h"
#include "navdata/files/nav_nvram.h"
#include "nav/alarm/nav_save_note.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/lists/nav_sorted_lists.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "sonar/history/sonar_cursor.h"

const ARRAY_OF_STRING_PTRS Waypoint_Created = SAME22("Waypoint {XXX} Created");
const ARRAY_OF_STRING_PTRS Strelloq_Created = SAME22("Strelloq {XXX} Created");
const ARRAY_OF_STRING_PTRS Waypoint_Already_Exists = SAME22("Waypoint {XXX} already exists at this location");

namespace {

constexpr U16 kNoLink = 0xFFFF;
constexpr U32 kOwnSlots = 3000;

struct MarkPlace {
  POINT pt{};
  U16 u16Depth = 0;
};

// A depth in metres as the waypoint's centimetres: at most 655.35 m, rounded to nearest; nothing below 0.
U16 depthCentimetres(float fMetres) {
  if (!(fMetres > 0.0f)) return 0;
  return static_cast<U16>(std::lround(std::fmin(static_cast<double>(fMetres), 655.35) * 100.0));
}

// The active cursor's position by the view it is in; a bad click and FALSE when it cannot be marked.
bool cursorPlace(MarkPlace *pPlace) {
  if (T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, UNKNOWN_VIEW) || T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_VIEW)) {
    if (NAV_bCursorPoint(&pPlace->pt)) {
      pPlace->u16Depth = 0;
      return true;
    }
  } else if (T_N_HISTORY_bIsMyCursorView(UNKNOWN_VIEW, UNKNOWN_VIEW) && NAV_bIsTrue(FCID("ICLV"))) {
    float fDepth = 0.0f;
    if (NAV_bCursorPoint(&pPlace->pt) && H_DATABASE_bFetchFloat(FCID("ICDP"), &fDepth, nullptr, nullptr)) {
      pPlace->u16Depth = depthCentimetres(fDepth);
      return true;
    }
  }
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  return false;
}

// The mark position of the rules: the boat with a fix, else the active cursor.
bool markPlace(bool bCursorActive, MarkPlace *pPlace) {
  if (bCursorActive) return cursorPlace(pPlace);
  BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
  S32 nLat = 0, nLon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, &bLatValid, nullptr) || !bLatValid ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, &bLonValid, nullptr) || !bLonValid) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return false;
  }
  pPlace->pt = POINT{nLon, nLat};
  pPlace->u16Depth = T_NAV_u16GetDepth();
  return true;
}

// The waypoint's name as a terminated text.
void copyName(U16 u16Link, char (&acName)[sizeof(WAYPOINT::sName) + 1]) {
  std::memcpy(acName, T_NAV_pGetWaypoint(u16Link)->sName, sizeof(WAYPOINT::sName));
  acName[sizeof(WAYPOINT::sName)] = '\0';
}

// Steps 4 to 9 of a mark at a known place.
void storeMark(const char *pcName, U8 u8Icon, const MarkPlace &place, bool bCursorActive, bool bWaypointNoteOnly) {
  char acName[sizeof(WAYPOINT::sName) + 1];
  const U16 u16Existing = T_NAV_nFindWaypointAtPosition(place.pt.x, place.pt.y, FALSE);
  if (u16Existing != kNoLink) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    copyName(u16Existing, acName);
    T_NAV_vSetNavUINote(&Waypoint_Already_Exists, acName, TRUE);
    L_MUTEX_Unlock(RES_NAV_DATA);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    return;
  }
  const U16 u16Group = T_NAV_GROUP_DATA_nGetDefaultGroup();
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.bHide = 0;
  w.bWpNotShared = T_NAV_bIsNotSharedLinkEX(nullptr, u16Group) ? 1 : 0;
  w.u8Icon = u8Icon;
  w.u16Depth = place.u16Depth;
  w.u32DateTime = 0;
  w.pt = place.pt;
  if (pcName != nullptr) std::strncpy(w.sName, pcName, sizeof w.sName - 1);
  const U16 u16New = T_NAV_nAddWaypoint(&w, FALSE);
  // A full store is told before anybody is handed the slot: 0xFFFF names no waypoint.
  if (u16New == kNoLink) {
    T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  T_NAV_GROUP_vSetWaypointVisible(u16New);
  const U16 u16Link = u16New < kOwnSlots ? u16New : kNoLink;
  T_NAV_GROUP_DATA_bAddLink(u16Group, u16Link);
  T_NAV_GROUP_vSetCurrentHighlight(u16Link);
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pStored = T_NAV_pGetWaypoint(u16New);
  bool bSaved = true;
  if (pStored != nullptr && pStored->u8Status != WP_STATUS_FREE) {
    const bool bStrelloq = u8Icon == VANTREL_STRELLOQ_ICON && !bWaypointNoteOnly;
    bSaved = NAV_bNoteRecordSave(NAV_FILE_WAYPOINT, u16New, bStrelloq ? &Strelloq_Created : &Waypoint_Created);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bCursorActive) T_NAV_vUpdateCursorWaypoint(u16New);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  L_SEMA_Signal(bSaved ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

}  // namespace

void T_NAV_vHandleNamedMarkWithIcon(const char *sWaypointName, U8 u8Icon, POINT *ptMark, BOOLEAN *bMarkValid) {
  if (bMarkValid != nullptr) *bMarkValid = FALSE;
  const bool bCursorActive = NAV_bIsTrue(FCID("ICAC"));
  MarkPlace place;
  if (!markPlace(bCursorActive, &place)) return;
  if (ptMark != nullptr) *ptMark = place.pt;
  if (bMarkValid != nullptr) *bMarkValid = TRUE;
  storeMark(sWaypointName, u8Icon, place, bCursorActive, false);
}

void T_NAV_vHandleNamedMark(const char *sWaypointName) {
  T_NAV_vHandleNamedMarkWithIcon(sWaypointName, 0, nullptr, nullptr);
}

void T_NAV_vHandleMark(void) {
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
  U32 u32Icon = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SWDI"), &u32Icon, &bValid, nullptr) || !bValid) u32Icon = 0;
  T_NAV_vHandleNamedMarkWithIcon(nullptr, static_cast<U8>(u32Icon & 0xFF), nullptr, nullptr);
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

BOOLEAN T_NAV_vGetPosBeforeMark(POINT *ptMark) {
  if (ptMark == nullptr) return FALSE;
  MarkPlace place;
  if (!markPlace(NAV_bIsTrue(FCID("ICAC")), &place)) return FALSE;
  *ptMark = place.pt;
  return TRUE;
}

void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char *sWaypointName, U8 u8Icon, POINT *ptMark,
                                              BOOLEAN *bMarkValid) {
  if (bMarkValid != nullptr) *bMarkValid = FALSE;
  if (ptMark == nullptr) {
    log_me("mark at a captured position: no position given");
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  const bool bCursorActive = NAV_bIsTrue(FCID("ICAC"));
  MarkPlace place;
  if (bCursorActive) {
    if (!cursorPlace(&place)) return;
    *ptMark = place.pt;
  } else {
    place.pt = *ptMark;
    place.u16Depth = T_NAV_u16GetDepth();
  }
  if (bMarkValid != nullptr) *bMarkValid = TRUE;
  storeMark(sWaypointName, u8Icon, place, bCursorActive, true);
}
