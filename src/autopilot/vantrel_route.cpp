#include "autopilot/vantrel_route.h"

#include <cstring>

#include "autopilot/unicode.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_task.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_wendrix.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "nav/travel/nav_travel.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/language.h"

namespace {

constexpr U32 kRouteTemporary = 0x40000, kRouteUnified = 0x20000, kContinues = 0x4000, kToStart = 1;

void answer(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, U32 u32Result) {
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, eId, &DT_UNSIGNED32, &u32Result,
                         pMsgInfo->pMsgHeader->u64Token);
}

bool isNamedPoint(const char (&acName)[12]) { return std::strncmp(acName, "Point", sizeof acName) == 0; }

// The route's own part of the body: name (20 characters), point count and date. FALSE for a body without
// waypoints or with more than a route holds, which would overrun the route's links.
bool routeHeader(const tag_GMSG_VNTL_U_ROUTE &body, ROUTE *pRoute) {
  *pRoute = ROUTE{};
  const U32 u32Count = body.u32Count & 0x3FFFFFFF;
  const S32 nBodies = body.daWaypts.nCount;
  if (body.daWaypts.pvElements == nullptr || nBodies <= 0 || u32Count > NAV_ROUTE_POINTS ||
      nBodies > static_cast<S32>(NAV_ROUTE_POINTS)) {
    log_me("autopilot: a route of %u waypoints (%d sent) from the motor is refused; a route holds 1 to %u", u32Count,
           nBodies, static_cast<unsigned>(NAV_ROUTE_POINTS));
    return false;
  }
  UCHAR16 auName[21] = {};
  std::memcpy(auName, body.uName, sizeof body.uName);
  char acName[21] = {};
  U_UNICODE_vToQV(acName, auName, 21, nCurrentLanguage());
  std::memcpy(pRoute->sName, acName, sizeof pRoute->sName);
  pRoute->nCount = static_cast<U16>(nBodies);
  pRoute->u32DateTime = body.u32DateTime;
  return true;
}

const tag_GMSG_VNTL_U_WAYPOINT &bodyAt(const tag_GMSG_VNTL_U_ROUTE &body, U32 i) {
  return static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(body.daWaypts.pvElements)[i];
}

bool convert(const tag_GMSG_VNTL_U_WAYPOINT &wire, WAYPOINT *pWaypt, U32 i) {
  if (T_VANTREL_bGmsgToWaypoint(&wire, pWaypt)) return true;
  log_me("autopilot: waypoint %u of the motor's route message at (%d, %d) has no chart position; refused", i, wire.s32coordY,
         wire.s32coordX);
  return false;
}

U16 store(WAYPOINT *pWaypt, U8 u8Status) {
  pWaypt->u8Status = u8Status;
  const U16 u16Link = T_NAV_u16SaveWaypointFromVantrel(pWaypt);
  if (u16Link == NAV_LINK_NONE) log_me("autopilot: the waypoint store refused a waypoint of the motor's route");
  return u16Link;
}

// The own waypoint equal to this one, else the one at exactly its position, else none.
U16 equalOrSamePlace(const WAYPOINT &w) {
  const U16 u16Equal = T_NAV_TWR_u16FindWaypoint(&w);
  return u16Equal != NAV_LINK_NONE ? u16Equal : T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE);
}

void takeOrigin(const tag_GMSG_VNTL_U_ROUTE &body) {
  VANTREL_STATE &s = T_VANTREL_rState();
  POINT pt{};
  s.tNavOriginPt = T_VANTREL_bConvertLL2MM(&pt, body.s32OriginPtY, body.s32OriginPtX) ? pt : POINT{};
  s.u32TotalDist = body.u32TotalLengthFt;
}

// The follow proper: 1 when the navigation task travels the route, 2 when nothing of it changed.
U32 follow(const tag_GMSG_VNTL_U_ROUTE &body) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if ((body.u32commFlags & kContinues) != 0 && s.bRouteActive) return VN_STATUS_SUCCESS;
  ROUTE route;
  if (!routeHeader(body, &route)) return VN_STATUS_FAIL;
  s.bRouteIsTemporary = (body.u32commFlags & kRouteTemporary) != 0 ? TRUE : FALSE;
  s.bUnifiedRoute = (body.u32commFlags & kRouteUnified) != 0 ? TRUE : FALSE;
  bool bStored = false;
  for (U32 i = 0; i < route.nCount; ++i) {
    WAYPOINT w;
    if (!convert(bodyAt(body, i), &w, i)) return VN_STATUS_FAIL;
    U16 u16Link = NAV_LINK_NONE;
    U8 u8Status = WP_STATUS_TEMPORARY;
    if (s.bUnifiedRoute && isNamedPoint(w.sName)) {
      u16Link = T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE);
      WAYPOINT found{};
      if (u16Link != NAV_LINK_NONE) T_NAV_vCopyWaypoint(u16Link, &found);
      if (u16Link == NAV_LINK_NONE || isNamedPoint(found.sName)) {
        u16Link = NAV_LINK_NONE;
        std::memset(w.sName, 0, sizeof w.sName);
        u8Status = s.bRouteIsTemporary ? WP_STATUS_TEMPORARY : WP_STATUS_NORMAL;
      }
    } else {
      u16Link = T_NAV_TWR_u16FindWaypoint(&w);
      if (u16Link == NAV_LINK_NONE) {
        if (s.bUnifiedRoute && !s.bRouteIsTemporary) {
          u8Status = WP_STATUS_NORMAL;
        } else {
          s.bRouteIsTemporary = TRUE;
        }
      }
    }
    if (u16Link == NAV_LINK_NONE) {
      u16Link = store(&w, u8Status);
      if (u16Link == NAV_LINK_NONE) return VN_STATUS_FAIL;
      bStored = true;
    }
    route.anWaypoint[i] = u16Link;
  }
  takeOrigin(body);
  U16 u16Index = NAV_LINK_NONE;
  if (!bStored) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    u16Index = T_NAV_u16FindRouteByPts(&route);
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  if (u16Index == NAV_LINK_NONE) u16Index = T_NAV_u16SaveRouteFromVantrel(&route);
  s.u16ActiveRouteNdx = u16Index;
  const BOOLEAN bToStart = (body.u32commFlags & kToStart) != 0 ? TRUE : FALSE;
  T_NAV_vTravelRoute(&route, u16Index, static_cast<U16>(body.u32TargetPt), bToStart, &s.tNavOriginPt);
  if (s.bNavigationActive) {
    T_NAV_vUpdateVantrelAlarms(FALSE, FALSE);
    s.bNavigationActive = FALSE;
  }
  T_VANTREL_vStatusChange(bToStart ? VANTREL_STATUS_ROUTE_TO_START : VANTREL_STATUS_ROUTE_TO_END, 0);
  if (s.bUnifiedRoute && s.bRouteIsTemporary) T_NAV_vSetRouteHasChanged();
  return VN_STATUS_SUCCESS;
}

// A waypoint of the update that is not held here: stored with the update's status, an empty name for "Point".
U16 storeNew(WAYPOINT w) {
  if (isNamedPoint(w.sName)) std::memset(w.sName, 0, sizeof w.sName);
  return store(&w, w.u8Status);
}

// Merges the motor's links into the old list; one insertion, removal or set of moves per message. No link of
// the result is left unset: a waypoint unknown here is stored first. FALSE when a store failed.
bool merge(U16 *pau16Old, U32 u32OldCount, const U16 *pau16New, WAYPOINT *paNew, U32 u32NewCount) {
  if (u32NewCount == u32OldCount) {
    for (U32 i = 0; i < u32NewCount; ++i) {
      if (pau16New[i] == pau16Old[i]) continue;
      if (pau16New[i] != NAV_LINK_NONE) {
        pau16Old[i] = pau16New[i];
        continue;
      }
      WAYPOINT &w = paNew[i];
      WAYPOINT old{};
      T_NAV_vCopyWaypoint(pau16Old[i], &old);
      if (isNamedPoint(w.sName)) std::memcpy(w.sName, old.sName, sizeof w.sName);
      T_NAV_bDeleteTemporaryWaypoint(pau16Old[i]);
      const U16 u16Link = store(&w, w.u8Status);
      if (u16Link == NAV_LINK_NONE) return false;
      pau16Old[i] = u16Link;
    }
    return true;
  }
  U32 p = 0;
  const U32 u32Common = u32NewCount < u32OldCount ? u32NewCount : u32OldCount;
  while (p < u32Common && pau16New[p] == pau16Old[p]) ++p;
  // A removal takes away the first waypoint where the lists part, when it was made for the motor only: the
  // user's own waypoints stay.
  if (u32NewCount < u32OldCount) T_NAV_bDeleteTemporaryWaypoint(pau16Old[p]);
  for (U32 i = p; i < u32NewCount; ++i) {
    U16 u16Link = pau16New[i];
    if (u16Link == NAV_LINK_NONE && (u16Link = storeNew(paNew[i])) == NAV_LINK_NONE) return false;
    pau16Old[i] = u16Link;
  }
  return true;
}

U32 update(const tag_GMSG_VNTL_U_ROUTE &body) {
  VANTREL_STATE &s = T_VANTREL_rState();
  // The old list; the current route's first entry is the navigation origin, which is not compared.
  const bool bCurrent = s.u16ActiveRouteNdx == NAV_LINK_NONE;
  ROUTE old{};
  L_MUTEX_LockWait(RES_NAV_DATA);
  const ROUTE *pOld = bCurrent ? T_NAV_pGetCurrentRoute() : T_NAV_pGetRoute(s.u16ActiveRouteNdx);
  if (pOld != nullptr) old = *pOld;
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (pOld == nullptr || (bCurrent && old.nCount == 0)) {
    log_me("autopilot: the motor changed route %u, which is not held here", s.u16ActiveRouteNdx);
    return VN_STATUS_FAIL;
  }
  const U32 u32Skip = bCurrent ? 1 : 0;
  const U32 u32OldCount = old.nCount - u32Skip;
  ROUTE route;
  if (!routeHeader(body, &route)) return VN_STATUS_FAIL;
  if ((body.u32commFlags & kRouteTemporary) != 0) s.bRouteIsTemporary = TRUE;
  auto *paNew = static_cast<WAYPOINT *>(H_MEMORY_pvMallocNoWait(route.nCount * sizeof(WAYPOINT)));
  if (paNew == nullptr) {
    log_me("autopilot: no memory for the motor's route change");
    return VN_STATUS_FAIL;
  }
  U32 u32Result = VN_STATUS_FAIL;
  U16 au16New[NAV_ROUTE_POINTS];
  U16 au16List[NAV_ROUTE_POINTS + 1] = {};
  std::memcpy(au16List, old.anWaypoint, sizeof old.anWaypoint);
  bool bConverted = true;
  for (U32 i = 0; i < route.nCount && bConverted; ++i) {
    WAYPOINT &w = paNew[i];
    bConverted = convert(bodyAt(body, i), &w, i);
    if (w.u8Status != WP_STATUS_TEMPORARY) w.u8Status = s.bRouteIsTemporary ? WP_STATUS_TEMPORARY : WP_STATUS_NORMAL;
    au16New[i] = equalOrSamePlace(w);
  }
  if (bConverted) {
    s.u32TotalDist = body.u32TotalLengthFt;
    if (merge(au16List + u32Skip, u32OldCount, au16New, paNew, route.nCount)) u32Result = VN_STATUS_SUCCESS;
  }
  H_MEMORY_vFree(paNew);
  if (u32Result != VN_STATUS_SUCCESS) return u32Result;
  const U16 u16Target = static_cast<U16>(body.u32TargetPt);
  if (!bCurrent) {
    old.nCount = route.nCount;
    std::memcpy(old.anWaypoint, au16List, sizeof old.anWaypoint);
    T_NAV_bSaveRoute(s.u16ActiveRouteNdx, &old, TRUE);
    const BOOLEAN bReversed = (body.u32commFlags & kToStart) != 0 ? TRUE : FALSE;
    return T_NAV_bUpdateCurrentRoute(&old, u16Target, bReversed) ? VN_STATUS_SUCCESS : VN_STATUS_FAIL;
  }
  auto *pau16Reload = static_cast<U16 *>(H_MEMORY_pvMallocNoWait((route.nCount + 1) * sizeof(U16)));
  if (pau16Reload == nullptr) {
    log_me("autopilot: no memory to reload the current route; the motor's change refused");
    return VN_STATUS_FAIL;
  }
  std::memcpy(pau16Reload, au16List, (route.nCount + 1) * sizeof(U16));
  if (T_NAV_bReLoadCurrentRoute(pau16Reload, u16Target, route.nCount)) return VN_STATUS_SUCCESS;
  H_MEMORY_vFree(pau16Reload);
  return VN_STATUS_FAIL;
}

}  // namespace

BOOLEAN T_VANTREL_bGmsgFollowRoute(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_ROUTE *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  answer(Mailbox, pMsgInfo, GMSG_ID_VANTREL_FOLLOW_ROUTE_ACK, follow(*pBody));
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgUpdateRoute(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_ROUTE *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  if (!T_VANTREL_rState().bRouteActive) {
    answer(Mailbox, pMsgInfo, GMSG_ID_VANTREL_FOLLOW_ROUTE_ACK, follow(*pBody));
    return TRUE;
  }
  answer(Mailbox, pMsgInfo, GMSG_ID_VANTREL_UPDATE_ROUTE_ACK, update(*pBody));
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgRouteAdd(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  WAYPOINT w;
  U16 u16Link = NAV_LINK_NONE;
  if (convert(*pBody, &w, 0)) {
    u16Link = T_NAV_TWR_u16FindWaypoint(&w);
    if (u16Link == NAV_LINK_NONE) u16Link = store(&w, WP_STATUS_TEMPORARY);
  }
  if (u16Link == NAV_LINK_NONE) {
    answer(Mailbox, pMsgInfo, GMSG_ID_VANTREL_ROUTE_ADD_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  if (!s.bRouteActive && s.bStrelloqActive) {
    T_VANTREL_vStatusChange(VANTREL_STATUS_STRELLOQ_RESUME, s.u16LastSavedWaypt);
    T_NAV_bWaypointToCurrentRoute(s.u16LastSavedWaypt);
  }
  T_NAV_bWaypointToCurrentRoute(u16Link);
  s.u16TempWaypt = 0xFFFF;
  if (!s.bRouteActive) T_VANTREL_vStatusChange(VANTREL_STATUS_ROUTE_TO_END, u16Link);
  answer(Mailbox, pMsgInfo, GMSG_ID_VANTREL_ROUTE_ADD_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}
