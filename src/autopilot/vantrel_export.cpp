#include "autopilot/vantrel_export.h"

#include <cstring>

#include "autopilot/crc32_words.h"
#include "autopilot/unicode.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_task.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS Export_Start = SAME22("Exporting nav data to Vantrel. Please wait.");
const ARRAY_OF_STRING_PTRS Export_Done = SAME22("Nav data successfully exported to Vantrel.");

// Degrees × 6,000,000, truncated toward zero, longitude as X.
bool toWire(const POINT &pt, S32 *ps32X, S32 *ps32Y) {
  POSITION pos{};
  if (CL_IsError(nv_MeterToDegr(&pt, &pos))) return false;
  *ps32X = static_cast<S32>(pos.lon * 6000000.0);
  *ps32Y = static_cast<S32>(pos.lat * 6000000.0);
  return true;
}

// The body of the stored waypoint a link names; false when it is gone or has no degrees.
bool bodyOfLink(U32 u32Link, tag_GMSG_VNTL_U_WAYPOINT *pBody) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pWaypt = T_NAV_pGetWaypoint(u32Link);
  const bool bBody = pWaypt != nullptr && pWaypt->u8Status != WP_STATUS_FREE && T_VANTREL_bWaypointToGmsg(pWaypt, pBody);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bBody;
}

// The next waypoint of the list sent; false when none could be (each one passed over counts as done).
bool sendNextWaypoint(VN_MULTIPOINT_DATA &list) {
  while (list.nWayptSent < list.nWayptCount) {
    const U16 u16Link = list.paWayptList[list.nWayptSent++];
    tag_GMSG_VNTL_U_WAYPOINT body;
    if (bodyOfLink(u16Link, &body)) {
      T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_STORE_WAYPOINT, &DT_VNTL_U_WAYPOINT, &body);
      return true;
    }
    log_me("autopilot: export passes over waypoint %u (gone or without a position)", u16Link);
  }
  return false;
}

bool sendNextWendrix(VN_MULTIPOINT_DATA &list) {
  while (list.nWndxSent < list.nWndxCount) {
    const U16 u16Index = list.paWndxList[list.nWndxSent++];
    tag_GMSG_VNTL_U_WENDRIX body{};
    L_MUTEX_LockWait(RES_NAV_DATA);
    const WENDRIX *pWendrix = T_NAV_pGetWendrix(u16Index);
    const bool bBody = pWendrix != nullptr && pWendrix->tHeader.nCount != 0 &&
                       T_VANTREL_bWendrixToGmsg(&body, pWendrix, TRUE, TRUE);
    L_MUTEX_Unlock(RES_NAV_DATA);
    if (bBody) T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_STORE_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
    H_MEMORY_vFree(body.daPoints.pvElements);
    if (bBody) return true;
    log_me("autopilot: export passes over path %u (gone or without a position)", u16Index);
  }
  return false;
}

// A stored path sent to be followed (comm flags 0, 1 or 8); a path without its points' hash gets it, and its file is
// saved again.
void followWendrix(U32 u32Index, U32 u32CommFlags, bool bHash) {
  tag_GMSG_VNTL_U_WENDRIX body{};
  L_MUTEX_LockWait(RES_NAV_DATA);
  WENDRIX *pWendrix = T_NAV_pGetWendrix(u32Index);
  bool bBody = pWendrix != nullptr && pWendrix->tHeader.nCount != 0 && T_VANTREL_bWendrixToGmsg(&body, pWendrix, TRUE, TRUE);
  if (bBody && bHash && pWendrix->tHeader.u32PointsHash == 0) {
    pWendrix->tHeader.u32PointsHash = U_CRCST_u32Calc(0xFFFFFFFF, static_cast<const U32 *>(body.daPoints.pvElements),
                                                      body.daPoints.nCount);
    T_NAV_NVRAM_vSaveWendrix(pWendrix, static_cast<U16>(u32Index), TRUE);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bBody) {
    body.u32commFlags = u32CommFlags;
    T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_FOLLOW_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  } else {
    log_me("autopilot: path %u not followed: gone or without a position", u32Index);
  }
  H_MEMORY_vFree(body.daPoints.pvElements);
}

}  // namespace

namespace {

// At most nUnits characters of the name (no terminator when all are used).
void nameToUnicode(U16 *puName, size_t nUnits, const char *pcName) {
  char acName[21] = {};
  std::memcpy(acName, pcName, nUnits);
  UCHAR16 auFull[21] = {};
  U_UNICODE_vFromQV(auFull, acName, static_cast<int>(nUnits + 1), nCurrentLanguage());
  std::memcpy(puName, auFull, nUnits * sizeof(U16));
}

}  // namespace

void T_VANTREL_vNameToUnicode(U16 (&auName)[12], const char *pcName) { nameToUnicode(auName, 12, pcName); }

BOOLEAN T_VANTREL_bWaypointToGmsg(const WAYPOINT *pWaypt, tag_GMSG_VNTL_U_WAYPOINT *pGmsg) {
  *pGmsg = tag_GMSG_VNTL_U_WAYPOINT{};
  T_VANTREL_vNameToUnicode(pGmsg->uName, pWaypt->sName);
  pGmsg->u32DateTime = pWaypt->u32DateTime;
  pGmsg->u8status = pWaypt->u8Status;
  pGmsg->u8icon = pWaypt->u8Icon;
  pGmsg->u16depth = pWaypt->u16Depth;
  return toWire(pWaypt->pt, &pGmsg->s32coordX, &pGmsg->s32coordY) ? TRUE : FALSE;
}

BOOLEAN T_VANTREL_bWendrixToGmsg(tag_GMSG_VNTL_U_WENDRIX *pGmsg, const WENDRIX *pWendrix, BOOLEAN bIncludeCoords,
                                 BOOLEAN bConvertFromMM) {
  const WENDRIX_HEADER &h = pWendrix->tHeader;
  T_VANTREL_vNameToUnicode(pGmsg->uName, h.sName);
  pGmsg->u32DateTime = h.u32DateTime;
  pGmsg->u32LastUsed = h.u32DateTimeLastUsed;
  pGmsg->u32TotalLength = h.u32TotalLengthFt;
  pGmsg->u32Style = h.u32Style;
  pGmsg->u32Color = h.u32Color;
  pGmsg->u32ClosestPt = h.u32ClosestTP;
  pGmsg->u32UID_L = static_cast<U32>(h.u64UID);
  pGmsg->u32UID_H = static_cast<U32>(h.u64UID >> 32);
  pGmsg->daPoints = G_DYNAMIC_ARRAY{};
  const U32 u32Points = h.nCount < NAV_WENDRIX_POINTS ? h.nCount : NAV_WENDRIX_POINTS;
  if (!bIncludeCoords || u32Points == 0) return TRUE;
  auto *ps32 = static_cast<S32 *>(H_MEMORY_pvMallocNoWait(u32Points * 2 * sizeof(S32)));
  if (ps32 == nullptr) return FALSE;
  pGmsg->daPoints.nCount = static_cast<S32>(u32Points * 2);
  pGmsg->daPoints.pvElements = ps32;
  for (U32 i = 0; i < u32Points; ++i) {
    const POINT &pt = pWendrix->aTrackPoints[i];
    if (!bConvertFromMM) {
      ps32[2 * i] = pt.x;
      ps32[2 * i + 1] = pt.y;
    } else if (!toWire(pt, &ps32[2 * i], &ps32[2 * i + 1])) {
      return FALSE;
    }
  }
  return TRUE;
}

void T_VANTREL_vGotoWaypointIndex(U32 u32WayptIndex, U32 u32WayptFlags) {
  tag_GMSG_VNTL_U_WAYPOINT body;
  if (!bodyOfLink(u32WayptIndex, &body)) {
    log_me("autopilot: no go-to: waypoint %u is gone or has no position", u32WayptIndex);
    return;
  }
  body.u32commFlags = u32WayptFlags | 0x8000;
  T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_GOTO_WAYPOINT, &DT_VNTL_U_WAYPOINT, &body);
}

void T_VANTREL_vGotoWendrixIndex(U32 u32WendrixIndex, U32 u32WendrixFlags) {
  followWendrix(u32WendrixIndex, u32WendrixFlags != 0 ? 1 : 0, true);
}
void T_VANTREL_vGotoBackTrack(U32 u32WendrixIndex) { followWendrix(u32WendrixIndex, 8, false); }

BOOLEAN T_VANTREL_bRouteToGmsg(tag_GMSG_VNTL_U_ROUTE *pGmsg, const ROUTE *pRoute) {
  *pGmsg = tag_GMSG_VNTL_U_ROUTE{};
  const U32 u32Points = pRoute->nCount < NAV_ROUTE_POINTS ? pRoute->nCount : NAV_ROUTE_POINTS;
  if (u32Points == 0) return FALSE;
  auto *pBodies = static_cast<tag_GMSG_VNTL_U_WAYPOINT *>(
      H_MEMORY_pvMallocNoWait(u32Points * sizeof(tag_GMSG_VNTL_U_WAYPOINT)));
  if (pBodies == nullptr) return FALSE;
  pGmsg->daWaypts.pvElements = pBodies;
  pGmsg->daWaypts.nCount = static_cast<S32>(u32Points);
  nameToUnicode(pGmsg->uName, 20, pRoute->sName);
  pGmsg->u32DateTime = pRoute->u32DateTime;
  pGmsg->u32LastUsed = pRoute->u32DateTime;
  pGmsg->u32Count = u32Points;
  for (U32 i = 0; i < u32Points; ++i) {
    // A link whose waypoint is gone would send a point that is nowhere: the route is not sent.
    const WAYPOINT *pWaypt = T_NAV_pGetWaypoint(pRoute->anWaypoint[i]);
    if (pWaypt == nullptr || pWaypt->u8Status == WP_STATUS_FREE || !T_VANTREL_bWaypointToGmsg(pWaypt, &pBodies[i])) {
      log_me("autopilot: route point %u (waypoint %u) is gone or has no position", i, pRoute->anWaypoint[i]);
      return FALSE;
    }
  }
  return TRUE;
}

void T_VANTREL_vFollowRouteIndex(U32 u32RouteIndex, U32 u32PointIndex, BOOLEAN bToStart) {
  tag_GMSG_VNTL_U_ROUTE body{};
  L_MUTEX_LockWait(RES_NAV_DATA);
  const ROUTE *pRoute = T_NAV_pGetRoute(u32RouteIndex);
  const bool bBody = pRoute != nullptr && T_VANTREL_bRouteToGmsg(&body, pRoute);
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bBody) {
    body.u32commFlags = bToStart ? 1 : 0;
    body.u32TargetPt = u32PointIndex != 0 ? u32PointIndex + 1 : 0;
    T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_FOLLOW_ROUTE, &DT_VNTL_U_ROUTE, &body);
  } else {
    log_me("autopilot: route %u not followed: gone, empty or without a position", u32RouteIndex);
  }
  H_MEMORY_vFree(body.daWaypts.pvElements);
}

void T_VANTREL_vDeleteWaypointOnMotor(const WAYPOINT *pWaypt) {
  tag_GMSG_VNTL_U_WAYPOINT body;
  if (T_VANTREL_bWaypointToGmsg(pWaypt, &body)) T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_DELETE_WAYPOINT, &DT_VNTL_U_WAYPOINT, &body);
}

void T_VANTREL_vDeleteWendrixOnMotor(const WENDRIX *pWendrix) {
  tag_GMSG_VNTL_U_WENDRIX body{};
  if (T_VANTREL_bWendrixToGmsg(&body, pWendrix, TRUE, TRUE)) {
    T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_DELETE_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  }
  H_MEMORY_vFree(body.daPoints.pvElements);
}

void T_VANTREL_vTakeMultiPtData(VN_MULTIPOINT_DATA *pData) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (s.pMultiPtData != pData) U_VANTREL_vFreeMultiPtData(s.pMultiPtData);
  s.pMultiPtData = pData;
}

void T_VANTREL_vReleaseMultiPtData(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  U_VANTREL_vFreeMultiPtData(s.pMultiPtData);
  s.pMultiPtData = nullptr;
}

void T_VANTREL_vStartExport(VN_MULTIPOINT_DATA *pData) {
  VANTREL_STATE &s = T_VANTREL_rState();
  T_NAV_vSetNavUINote(&Export_Start, nullptr, FALSE);
  T_VANTREL_vTakeMultiPtData(pData);
  s.bMultiDeleteActive = FALSE;
  s.bPreloadActive = TRUE;
  T_VANTREL_bSendCommand(VN_CMD_ERASE_TWR, 0, 0);
}

void T_VANTREL_vPresetNext(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (!s.bPreloadActive || s.pMultiPtData == nullptr) return;
  if (sendNextWaypoint(*s.pMultiPtData) || sendNextWendrix(*s.pMultiPtData)) return;
  T_VANTREL_vReleaseMultiPtData();
  s.bPreloadActive = FALSE;
  T_NAV_vSetNavUINote(&Export_Done, nullptr, FALSE);
}

BOOLEAN T_VANTREL_vPresetData(MBOX, GMSG_INFO *, void *, void *) {
  T_VANTREL_vPresetNext();
  return TRUE;
}

void T_VANTREL_vMarkMultiple(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (s.pMultiPtData == nullptr) return;
  VN_MULTIPOINT_DATA &list = *s.pMultiPtData;
  while (list.nWayptSent < list.nWayptCount) {
    const U16 u16Link = list.paWayptList[list.nWayptSent++];
    L_MUTEX_LockWait(RES_NAV_DATA);
    const WAYPOINT *pWaypt = T_NAV_pGetWaypoint(u16Link);
    const bool bThere = pWaypt != nullptr && pWaypt->u8Status != WP_STATUS_FREE;
    tag_GMSG_VNTL_U_WAYPOINT body;
    const bool bBody = bThere && T_VANTREL_bWaypointToGmsg(pWaypt, &body);
    if (bThere) T_NAV_bDeleteWaypoint(u16Link, FALSE);
    L_MUTEX_Unlock(RES_NAV_DATA);
    if (bBody) {
      T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_MARKFOR_WAYPOINT, &DT_VNTL_U_WAYPOINT, &body);
      return;
    }
  }
  while (list.nWndxSent < list.nWndxCount) {
    const U16 u16Index = list.paWndxList[list.nWndxSent++];
    L_MUTEX_LockWait(RES_NAV_DATA);
    const WENDRIX_HEADER *pHeader = T_NAV_pGetWendrixHeader(u16Index);
    const bool bThere = pHeader != nullptr && pHeader->nCount != 0;
    const U64 u64UID = bThere ? pHeader->u64UID : 0;
    if (bThere) T_NAV_bDeleteWendrix(u16Index, FALSE);
    L_MUTEX_Unlock(RES_NAV_DATA);
    if (bThere) {
      T_VANTREL_vSendToMotor(GMSG_ID_VANTREL_MARKFOR_QW_UID, &DT_UNSIGNED64, &u64UID);
      return;
    }
  }
  T_VANTREL_vReleaseMultiPtData();
  if (s.bMultiDeleteActive) {
    s.bMultiDeleteActive = FALSE;
    T_VANTREL_bSendCommand(VN_CMD_DELETE_DATA, 0, 0);
  }
}

BOOLEAN T_VANTREL_bGmsgMarkMultiple(MBOX, GMSG_INFO *, void *, void *) {
  if (T_VANTREL_rState().bMultiDeleteActive) T_VANTREL_vMarkMultiple();
  return TRUE;
}
