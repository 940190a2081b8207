// The current route: start, append, arrival, skips, and the changes made by the autopilot link, the linked
// unit and the store. Leg lists change under RES_NAV_DATA (recursive).
#include "nav/route/nav_route.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "accessory/gateway_nav_bulk.h"
#include "autopilot/vantrel_request.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/menus/nav_menus.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "corvan/point.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nmea/ais/ais_nmea.h"
#include "view/view.h"
#include "nav/route/nav_route_internal.h"
#include "nav/travel/nav_travel.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "ui/menu/menu.h"

const ARRAY_OF_STRING_PTRS Cancel_Navigation = SAME22("Cancel Navigation");
const ARRAY_OF_STRING_PTRS Reset_XTE = SAME22("Reset XTE");
const ARRAY_OF_STRING_PTRS Skip_Next_Waypoint = SAME22("Skip Next Waypoint");
const ARRAY_OF_STRING_PTRS Save_Current_Route = SAME22("Save Current Route");
const ARRAY_OF_STRING_PTRS Navigation_Started = SAME22("Navigation started toward waypoint {XXX}");
const ARRAY_OF_STRING_PTRS Waypoint_Added = SAME22("Waypoint {XXX} added to the current route");
const ARRAY_OF_STRING_PTRS Waypoint_Already_In_Route = SAME22("Waypoint {XXX} already in the current route");
const ARRAY_OF_STRING_PTRS Max_Waypoints_in_Route = SAME22("No more waypoints can be added to the route");
const ARRAY_OF_STRING_PTRS START_Text = SAME22("START");
const ARRAY_OF_STRING_PTRS BEGIN_Text = SAME22("BEGIN");

namespace {

constexpr U32 kMaxLegs = NAV_ROUTE_POINTS;  // the origin and 49 destinations
constexpr U8 kFlagIcon = 23;
constexpr U32 kPlayback = 11;

NAV_CURRENT_ROUTE_STATE s_route = {nullptr, {}, -1, FALSE, FALSE, FALSE, FALSE, -1, 0, NAV_LINK_NONE, FALSE};

ROUTE &current() { return NAV_state().tCurrentRoute; }
NAV_DRAWN_ROUTE &drawn() { return *NAV_pDrawnRoute(); }

void appendPoint(U32 u32Link) {
  const WAYPOINT *p = navroute::usedWaypoint(u32Link);
  NAV_DRAWN_ROUTE &d = drawn();
  if (p != nullptr && d.nCount < NAV_DRAWN_ROUTE_POINTS) d.aPoints[d.nCount++] = p->pt;
}

// After a leg change that is not a plain arrival: the leg starts where the boat is now.
void recalculate() {
  U32 u32Nip = 0;
  POINT ptBoat{};
  if (!navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip == 0 || !navroute::boatPosition(&ptBoat)) return;
  NAV_DRAWN_ROUTE &d = drawn();
  d.ptRecalcOrigin = ptBoat;
  d.bRecalc = TRUE;
  const WAYPOINT *p = u32Nip < kMaxLegs ? navroute::usedWaypoint(current().anWaypoint[u32Nip]) : nullptr;
  if (p != nullptr) navroute::putHeading(FCID("ITRK"), navroute::course(ptBoat, p->pt));
}

void writeRecalcPoint() {
  NAV_DRAWN_ROUTE &d = drawn();
  if (d.nTarget < NAV_DRAWN_ROUTE_POINTS) d.aPoints[d.nTarget++] = d.ptRecalcOrigin;
}

void removeLeg(U32 u32Leg) {
  ROUTE &r = current();
  for (U32 i = u32Leg; i + 1 < r.nCount; ++i) r.anWaypoint[i] = r.anWaypoint[i + 1];
  r.nCount = r.nCount - 1;
}

// 'IDWP' names the leg 'INIP' now holds; then the leg restarts at the boat.
void legChanged(U32 u32Nip) {
  navroute::putU32(FCID("IDWP"), current().anWaypoint[u32Nip], D_WAYPOINT);
  recalculate();
  writeRecalcPoint();
}

// The current leg 'INIP' when it is a destination of the current route; a leg past the route is logged.
bool currentLeg(const char *pcWhat, U32 *pu32Nip) {
  if (!navroute::fetchU32(FCID("INIP"), pu32Nip) || *pu32Nip == 0) return false;
  if (*pu32Nip < current().nCount) return true;
  log_me("%s: leg %u is not in the current route of %u legs", pcWhat, *pu32Nip, static_cast<U32>(current().nCount));
  return false;
}

bool fixOrError(POINT *ppt) {
  if (navroute::boatPosition(ppt)) return true;
  T_NAV_vSetNavUIError(&GPS_Fix_Required);
  return false;
}

// Polyline and leg list from an origin link and new destinations.
void setLegs(U16 u16Origin, const U16 *pu16Dest, U32 nDest, U32 u32Leg) {
  ROUTE &r = current();
  NAV_DRAWN_ROUTE &d = drawn();
  d.nCount = 0;
  r.anWaypoint[0] = u16Origin;
  appendPoint(u16Origin);
  d.nCount = 1;  // point 0 is the origin's place even when it cannot be read
  for (U32 i = 0; i < nDest; ++i) {
    r.anWaypoint[i + 1] = pu16Dest[i];
    appendPoint(pu16Dest[i]);
  }
  r.nCount = nDest + 1;
  d.nTarget = u32Leg;
  navroute::putU32(FCID("INIP"), u32Leg, D_UNKNOWN);
}

}  // namespace

NAV_CURRENT_ROUTE_STATE &NAV_routeState(void) { return s_route; }

void navroute::recalculateLeg(void) { recalculate(); }
void navroute::appendDrawnPoint(U32 u32Link) { appendPoint(u32Link); }

void navroute::removeTrackItemsWhileOff(void) {
  // Read again before each window: the menu task may switch recording on meanwhile.
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    if (NAV_state().bTrackEnable) break;
    U_MENU_bUnregisterHotMenuItem(&Clear_Current_Track, v.eView, v.eSplit);
    U_MENU_bUnregisterHotMenuItem(&Save_Current_Track, v.eView, v.eSplit);
  }
}

void NAV_ROUTE_vResetForTest(void) {
  s_route = NAV_CURRENT_ROUTE_STATE{nullptr, {}, -1, FALSE, FALSE, FALSE, FALSE, -1, 0, NAV_LINK_NONE, FALSE};
}

U16 navroute::addStartWaypoint(const POINT &pt) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_TEMPORARY;
  w.u16Depth = T_NAV_u16GetDepth();
  w.pt = pt;
  snprintf(w.sName, sizeof w.sName, "%.11s", START_Text[nCurrentLanguage()]);
  return T_NAV_nAddWaypoint(&w, TRUE);
}

BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, const POINT *ptOrigin) {
  NAV_TASK_STATE &s = NAV_state();
  ROUTE &r = current();
  navroute::putBool(FCID("IAZR"), navroute::isTrue(FCID("SARS")) ? FALSE : TRUE);
  U32 u32Now = 0;
  BOOLEAN bValid = FALSE;
  r.u32DateTime = H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) && bValid ? u32Now : 0;

  U16 u16Start = T_NAV_nFindWaypointAtPosition(ptOrigin->x, ptOrigin->y, TRUE);
  if (u16Start == NAV_LINK_NONE) u16Start = navroute::addStartWaypoint(*ptOrigin);
  if (s_route.s16RouteStartWPIndex == -1) {
    WAYPOINT &w = s_route.tRouteStartWaypoint;
    w = WAYPOINT{};
    w.u8Status = WP_STATUS_TEMPORARY;
    w.u8Icon = kFlagIcon;
    w.u16Depth = T_NAV_u16GetDepth();
    w.pt = *ptOrigin;
    snprintf(w.sName, sizeof w.sName, "%.11s", BEGIN_Text[nCurrentLanguage()]);
    s_route.s16RouteStartWPIndex = static_cast<S16>(u16Start);
  }
  const U16 u16Dest = u16Start == NAV_LINK_NONE ? NAV_LINK_NONE : T_NAV_TWR_u16MakeLocal(static_cast<U16>(nIndex));
  if (u16Start == NAV_LINK_NONE || u16Dest == NAV_LINK_NONE) {
    T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
    return FALSE;
  }
  if (const WAYPOINT *p = navroute::usedWaypoint(u16Dest)) T_NAV_vSetNavUINote(&Navigation_Started, p->sName, TRUE);

  setLegs(u16Start, &u16Dest, 1, 1);
  navroute::putBool(FCID("IARO"), FALSE);
  navroute::putBool(FCID("IARA"), TRUE);
  navroute::putU32(FCID("IOWP"), u16Start, D_WAYPOINT);
  if (const WAYPOINT *p = navroute::usedWaypoint(u16Start)) s.ptOWT = p->pt;
  s.u32NavStartTime = s.u32TimeOWT = r.u32DateTime;
  s.fDistTraveled = -1.0f;
  navroute::putU32(FCID("IDWP"), u16Dest, D_WAYPOINT);
  if (const WAYPOINT *p = navroute::usedWaypoint(u16Dest)) {
    navroute::putHeading(FCID("ITRK"), navroute::course(*ptOrigin, p->pt));
  }
  navroute::removeTrackItemsWhileOff();
  if (!navroute::isTrue(FCID("IPNE"))) {
    U_MENU_bRegisterHotActionMenu(&Cancel_Navigation, &CancelNav_icon, MENU_CANCEL_NAV, T_NAV_vCancelNavigation,
                                  TRUE, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
  }
  U_MENU_bRegisterHotActionMenu(&Reset_XTE, &ResetXTE_icon, MENU_RESET_XTE, T_NAV_vResetXTE, FALSE, M_BASIC,
                                USED_BY_ALL, SPLIT_FULL_WINDOW);
  return TRUE;
}

BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 nIndex) {
  POINT pt{};
  if (!fixOrError(&pt)) return FALSE;
  return T_NAV_bStartRouteWithWayptOrigin(nIndex, &pt);
}

namespace {
BOOLEAN appendLocked(U32 nIndex) {
  ROUTE &r = current();
  if (nIndex == NAV_LINK_NONE || navroute::usedWaypoint(nIndex) == nullptr) return FALSE;
  if (r.nCount == 0) {
    POINT pt{};
    if (!fixOrError(&pt)) return FALSE;
    return T_NAV_bStartRouteWithWayptOrigin(nIndex, &pt);
  }
  if (r.nCount == 2) {
    for (const VIEW_AND_SPLIT &v : s_aNavViews) {
      U_MENU_bRegisterHotActionMenu(&Skip_Next_Waypoint, &Skip_icon, MENU_SKIP_NEXT_WPT, T_NAV_vSkipNextWaypoint,
                                    TRUE, M_BASIC, v.eView, v.eSplit);
      U_MENU_bRegisterHotActionMenu(&Save_Current_Route, &Save_icon, MENU_SAVE_CROUTE, T_NAV_vSaveCurrentRoute, TRUE,
                                    M_BASIC, v.eView, v.eSplit);
    }
  }
  if (nIndex == r.anWaypoint[r.nCount - 1]) {
    T_NAV_vSetNavUINote(&Waypoint_Already_In_Route, navroute::usedWaypoint(nIndex)->sName, TRUE);
    return TRUE;
  }
  if (r.nCount > kMaxLegs - 1) {
    T_NAV_vSetNavUIError(&Max_Waypoints_in_Route);
    return FALSE;
  }
  const U16 u16Dest = T_NAV_TWR_u16MakeLocal(static_cast<U16>(nIndex));
  if (u16Dest == NAV_LINK_NONE) {
    T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
    return FALSE;
  }
  r.anWaypoint[r.nCount] = u16Dest;
  r.nCount = r.nCount + 1;
  appendPoint(u16Dest);
  if (const WAYPOINT *p = navroute::usedWaypoint(u16Dest)) T_NAV_vSetNavUINote(&Waypoint_Added, p->sName, TRUE);
  NAV_state().bRouteHasChanged = TRUE;
  return TRUE;
}
}  // namespace

BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex) {
  U32 u32State = 0;
  if (navroute::fetchU32(FCID("CCST"), &u32State) && u32State == kPlayback) return FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const BOOLEAN bResult = appendLocked(nIndex);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bResult;
}

void T_NAV_vOnArrival(void (*pfnComplete)(void)) {
  NAV_TASK_STATE &s = NAV_state();
  ROUTE &r = current();
  L_MUTEX_LockWait(RES_NAV_DATA);
  U32 u32Nip = 0;
  if (navroute::fetchU32(FCID("INIP"), &u32Nip) && u32Nip != 0 && r.nCount > 0 && u32Nip < static_cast<U32>(r.nCount) - 1) {
    NAV_DRAWN_ROUTE &d = drawn();
    if (d.nTarget < NAV_DRAWN_ROUTE_POINTS) ++d.nTarget;
    ++u32Nip;
    navroute::putU32(FCID("INIP"), u32Nip, D_UNKNOWN);
    navroute::putU32(FCID("IOWP"), r.anWaypoint[u32Nip - 1], D_WAYPOINT);
    navroute::fetchS32(FCID("ILON"), &s.ptOWT.x);
    navroute::fetchS32(FCID("ILAT"), &s.ptOWT.y);
    navroute::fetchU32(FCID("IDTM"), &s.u32TimeOWT);
    navroute::putU32(FCID("IDWP"), r.anWaypoint[u32Nip], D_WAYPOINT);
    const WAYPOINT *pFrom = navroute::usedWaypoint(r.anWaypoint[u32Nip - 1]);
    const WAYPOINT *pTo = navroute::usedWaypoint(r.anWaypoint[u32Nip]);
    if (pFrom != nullptr && pTo != nullptr) navroute::putHeading(FCID("ITRK"), navroute::course(pFrom->pt, pTo->pt));
    if (pfnComplete != nullptr) pfnComplete();
    navroute::putBool(FCID("IARO"), FALSE);
  } else if (navroute::isTrue(FCID("IPNO"))) {
    const WAYPOINT *pFrom = u32Nip >= 1 && u32Nip < r.nCount ? navroute::usedWaypoint(r.anWaypoint[u32Nip - 1]) : nullptr;
    const WAYPOINT *pTo = u32Nip < r.nCount ? navroute::usedWaypoint(r.anWaypoint[u32Nip]) : nullptr;
    if (pFrom != nullptr && pTo != nullptr) navroute::putHeading(FCID("ITRK"), navroute::course(pFrom->pt, pTo->pt));
  } else {
    T_NAV_vStopNavigating(TRUE, pfnComplete);
  }
  s_route.bStartedRouteInMiddle = FALSE;
  drawn().bRecalc = FALSE;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vSkipNextWaypoint(void) {
  U32 u32Nip = 0;
  if (!navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip == 0) {
    navroute::badClick();
    return;
  }
  if (navroute::isTrue(FCID("IPNE"))) {
    U_VANTREL_vSkipNextRoutePt();
  } else {
    T_NAV_vSkipCurrentRouteWaypoint();
    U_RAVENDOR_u16SendSkipWaypoint();
  }
  navroute::goodClick();
}

void T_NAV_vSkipCurrentRouteWaypoint(void) {
  U32 u32Nip = 0;
  if (!navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip == 0) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &r = current();
  const bool bLeg = currentLeg("skip", &u32Nip);
  if (bLeg && u32Nip == static_cast<U32>(r.nCount) - 1) {
    T_NAV_vStopNavigating(TRUE, nullptr);
    drawn().bRecalc = FALSE;
  } else if (bLeg) {
    const U16 u16Skipped = r.anWaypoint[u32Nip];
    if (T_NAV_bDeleteTemporaryWaypoint(u16Skipped) && T_NAV_nCursorWaypoint() == u16Skipped) {
      T_NAV_vUpdateCursorWaypoint(NAV_LINK_NONE);
    }
    removeLeg(u32Nip);
    legChanged(u32Nip);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vUnifiedNextRouteWaypoint(U16 u16RteNdx) {
  U32 u32Nip = 0;
  if (!navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip == 0) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &r = current();
  const bool bLeg = currentLeg("next point", &u32Nip);
  if (bLeg && u32Nip == static_cast<U32>(r.nCount) - 1) {
    ROUTE *pStored = T_NAV_pGetRoute(u16RteNdx);
    if (pStored == nullptr || pStored->nCount == 0) {
      log_me("next point: stored route %u no longer exists, navigation ends", u16RteNdx);
      NAV_state().pEndNavigationComplete = nullptr;
      T_NAV_vEndNavigationNow();
    } else {
      POINT ptStart{};
      navroute::fetchS32(FCID("ILON"), &ptStart.x);
      navroute::fetchS32(FCID("ILAT"), &ptStart.y);
      if (s_route.bCurrentRouteIsInReverse) {
        T_NAV_vTravelRoute(pStored, u16RteNdx, 2, FALSE, &ptStart);
      } else {
        T_NAV_vTravelRoute(pStored, u16RteNdx, static_cast<U16>(pStored->nCount - 1), TRUE, &ptStart);
      }
    }
  } else if (bLeg) {
    removeLeg(u32Nip);
    legChanged(u32Nip);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

BOOLEAN T_NAV_bReverseCurrentRoute(void) {
  U32 u32Nip = 0;
  if (!navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip == 0) return FALSE;
  if (u32Nip == 1) {
    T_NAV_vStopNavigating(TRUE, nullptr);
    drawn().bRecalc = FALSE;
    return FALSE;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &r = current();
  if (!currentLeg("reverse", &u32Nip)) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return FALSE;
  }
  const U32 n = r.nCount;
  U16 au16New[NAV_ROUTE_POINTS];
  au16New[0] = r.anWaypoint[0];
  for (U32 i = 1; i < n; ++i) au16New[i] = r.anWaypoint[n - i];
  const U32 p = n - u32Nip;

  // Leg 0 goes to the boat: this unit's own temporary origin is moved; any other waypoint keeps its place and
  // the origin becomes the waypoint at the boat or a new "START" there.
  POINT ptBoat{};
  if (navroute::boatPosition(&ptBoat)) {
    const U16 u16Origin = au16New[0];
    const WAYPOINT *pOrigin = navroute::usedWaypoint(u16Origin);
    if (pOrigin != nullptr && T_NAV_TWR_bIsLocalWaypoint(u16Origin) && pOrigin->u8Status == WP_STATUS_TEMPORARY) {
      WAYPOINT w = *pOrigin;
      w.pt = ptBoat;
      T_NAV_vSaveWaypoint(u16Origin, &w, TRUE, FALSE);
    } else {
      U16 u16New = T_NAV_nFindWaypointAtPosition(ptBoat.x, ptBoat.y, TRUE);
      if (u16New == NAV_LINK_NONE) u16New = navroute::addStartWaypoint(ptBoat);
      if (u16New == NAV_LINK_NONE) {
        T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
        L_MUTEX_Unlock(RES_NAV_DATA);
        return FALSE;
      }
      au16New[0] = u16New;
    }
  }
  std::memcpy(r.anWaypoint, au16New, n * sizeof au16New[0]);
  s_route.bCurrentRouteIsInReverse = s_route.bCurrentRouteIsInReverse ? FALSE : TRUE;
  navroute::putU32(FCID("INIP"), p + 1, D_UNKNOWN);
  legChanged(p + 1);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return TRUE;
}

BOOLEAN T_NAV_bReLoadCurrentRoute(U16 *pNewIndexArray, U16 NewIndex, U32 nNewCnt) {
  U32 u32Nip = 0;
  if (!navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip == 0) return FALSE;
  if (pNewIndexArray == nullptr || nNewCnt == 0 || nNewCnt > kMaxLegs - 1 || NewIndex > nNewCnt) {
    log_me("route reload refused: %u destinations, target %u", nNewCnt, NewIndex);
    return FALSE;
  }
  const U32 u32Leg = NewIndex != 0 ? NewIndex : (u32Nip < nNewCnt ? u32Nip : nNewCnt);
  L_MUTEX_LockWait(RES_NAV_DATA);
  setLegs(pNewIndexArray[0], pNewIndexArray + 1, nNewCnt, u32Leg);
  navroute::putU32(FCID("IDWP"), current().anWaypoint[u32Leg], D_WAYPOINT);
  recalculate();
  H_MEMORY_vFree(pNewIndexArray);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return TRUE;
}

BOOLEAN T_NAV_bUpdateCurrentRoute(const ROUTE *pUpdatedRoute, U16 NewIndex, BOOLEAN bReversed) {
  U32 u32Nip = 0;
  if (!navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip == 0 || pUpdatedRoute == nullptr) return FALSE;
  const U32 m = pUpdatedRoute->nCount;
  U32 u32Leg = 0;
  if (m == 0 || m > kMaxLegs - 1) {
    u32Leg = 0;
  } else if (bReversed) {
    u32Leg = NewIndex < m ? m - NewIndex : 0;  // the element that received position NewIndex
  } else {
    u32Leg = NewIndex != 0 ? (NewIndex <= m ? NewIndex : 0) : (u32Nip < m ? u32Nip : m);
  }
  if (u32Leg == 0) {
    log_me("route update refused: %u destinations, target %u%s", m, NewIndex, bReversed ? " reversed" : "");
    return FALSE;
  }
  U16 au16Dest[NAV_ROUTE_POINTS];
  for (U32 e = 1; e <= m; ++e) {
    au16Dest[e - 1] = bReversed ? pUpdatedRoute->anWaypoint[m - e] : pUpdatedRoute->anWaypoint[e - 1];
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  setLegs(current().anWaypoint[0], au16Dest, m, u32Leg);
  s_route.bCurrentRouteIsInReverse = bReversed;
  navroute::putU32(FCID("IDWP"), current().anWaypoint[u32Leg], D_WAYPOINT);
  recalculate();
  NAV_state().bRouteHasChanged = TRUE;
  L_MUTEX_Unlock(RES_NAV_DATA);
  return TRUE;
}

void T_NAV_vUpdateCurrentRoute(const ROUTE *pRoute) {
  if (pRoute == nullptr) return;
  // The whole take-over under the lock: the skips and reloads of other tasks change the same legs.
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &r = current();
  if (r.nCount > 0 && pRoute->nCount == r.nCount - 1) {
    r.u32DateTime = pRoute->u32DateTime;
    for (U32 i = 1; i < r.nCount; ++i) {
      T_NAV_bClearTemporaryWaypoint(r.anWaypoint[i]);
      r.anWaypoint[i] = pRoute->anWaypoint[i - 1];
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

BOOLEAN T_NAV_bUpdateCurrentGoToWayPt(const WAYPOINT *pWaypt, U16 WayptIndex) {
  U32 u32Nip = 0;
  if (pWaypt == nullptr || !navroute::fetchU32(FCID("INIP"), &u32Nip) || u32Nip != 1) return FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &r = current();
  r.anWaypoint[1] = WayptIndex;
  drawn().aPoints[1] = pWaypt->pt;
  if (const WAYPOINT *pOrigin = navroute::usedWaypoint(r.anWaypoint[0])) {
    navroute::putHeading(FCID("ITRK"), navroute::course(pOrigin->pt, pWaypt->pt));
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return TRUE;
}

void T_NAV_vUpdateCurrentRouteArray(U32 uCheckWptIndex) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &r = current();
  for (U32 i = 1; i < r.nCount; ++i) {
    if (r.anWaypoint[i] == uCheckWptIndex) {
      removeLeg(i);
      break;
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}
