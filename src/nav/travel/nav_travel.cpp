// Route travel: the current route built from a stored route (forward, in reverse, from a chosen waypoint, and
// the return legs of a trip begun at a chosen waypoint), its reversal, and the build the autopilot asks for.
#include "nav/travel/nav_travel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "accessory/u_ravendor.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "nav/route/nav_route.h"
#include "nav/route/nav_route_internal.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "ui/menu/menu.h"

const ARRAY_OF_STRING_PTRS Traveling_Route = SAME22("Navigation begun along route {XXX}");
const ARRAY_OF_STRING_PTRS Traveling_Route_In_Reverse = SAME22("Navigation begun along route {XXX} in reverse");

namespace {

constexpr U32 kNoRoute = 0xFFFFFFFF;

// A reversal is being built: from T_NAV_vReverseRoute to the end of the rebuild it causes.
BOOLEAN s_bReverse = FALSE;

ROUTE &current() { return NAV_state().tCurrentRoute; }

std::string routeName(const ROUTE &r) { return std::string(r.sName, strnlen(r.sName, sizeof r.sName)); }

void putRouteIndex(U32 u32Index) {
  H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), static_cast<S32>(u32Index), P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
}

// Every start ends what was navigated first, without a completion, so the middle-start state lives on.
void endBeforeTravel(bool bDropReverseItem) {
  NAV_state().pEndNavigationComplete = nullptr;
  T_NAV_vEndNavigationNow();
  navroute::restartAutoZoom();
  if (bDropReverseItem) T_NAV_vUnregister_Current_Traveling_Route_Menu();
}

// The current route takes the record's name and flags and no legs yet.
void takeRecord(const ROUTE &r, BOOLEAN bReverse) {
  ROUTE &cur = current();
  cur = r;
  cur.nCount = 0;
  NAV_routeState().u16UnifiedRouteSave = NAV_LINK_NONE;
  NAV_routeState().bCurrentRouteIsInReverse = bReverse;
  NAV_pDrawnRoute()->nCount = 0;
  NAV_pDrawnRoute()->nTarget = 1;
}

bool addLeg(U16 u16Link, S32 nPosition) {
  log_me("[%d]%s: add WP %d to route\n", __LINE__, "T_NAV_vTravelMemoryRoute", nPosition);
  return T_NAV_bWaypointToCurrentRoute(u16Link) == TRUE;
}

// Step 5: the stored positions in travel order, the return legs through "BEGIN" included. True when every
// addition succeeded.
bool addLegs(const ROUTE &r, BOOLEAN bReverse) {
  const NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  const S32 n = static_cast<S32>(r.nCount);
  const S32 m = st.s32MiddleWPIndex;
  const U16 u16Begin = static_cast<U16>(st.s16RouteStartWPIndex);
  if (bReverse) {
    if (m == -1 || !s_bReverse || st.bInitialTravelBackwards) {
      for (S32 i = n - 1; i >= 0; --i) {
        if (!addLeg(r.anWaypoint[i], i)) return false;
      }
      return true;
    }
    for (S32 i = n - 1; i >= m; --i) {
      if (!addLeg(r.anWaypoint[i], i)) return false;
    }
    return T_NAV_bWaypointToCurrentRoute(u16Begin) == TRUE;
  }
  if (m < 0 || !s_bReverse || !st.bInitialTravelBackwards) {
    for (S32 i = 0; i < n; ++i) {
      if (!addLeg(r.anWaypoint[i], i)) return false;
    }
    return true;
  }
  // A chosen position past the route's end stops at its last position, as the reverse return leg does.
  for (S32 i = 0; i <= m && i < n; ++i) {
    if (!addLeg(r.anWaypoint[i], i)) return false;
  }
  return T_NAV_bWaypointToCurrentRoute(u16Begin) == TRUE;
}

void noteTravel(const std::string &sName, BOOLEAN bReverse) {
  T_NAV_vSetNavUINote(bReverse ? &Traveling_Route_In_Reverse : &Traveling_Route, sName.c_str(), FALSE);
}

// Step 7: the trip starts at a later leg than 1.
void headForStart(const ROUTE &r, U32 u32StartAt, BOOLEAN bReverse) {
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  const ROUTE &cur = current();
  if (static_cast<S32>(cur.nCount) < st.s16RouteWPCount) {
    log_me("[%d]%s: shortened route = TRUE\n", __LINE__, "T_NAV_vTravelMemoryRoute");
    st.bShortenedRoute = TRUE;
  }
  const S32 nTarget = bReverse ? static_cast<S32>(r.nCount) - static_cast<S32>(u32StartAt)
                               : static_cast<S32>(u32StartAt) + 1;
  if (nTarget < 1 || nTarget >= static_cast<S32>(cur.nCount)) {
    log_me("travel: start leg %d is not in the current route of %u legs", nTarget, static_cast<U32>(cur.nCount));
    return;
  }
  const U16 u16Target = cur.anWaypoint[nTarget];
  if (bReverse) {
    log_me("[%d]%s: start at %d, route WP count = %d, current route WP count = %d, point to target = %d, actual WP in "
           "route = %d\n",
           __LINE__, "T_NAV_vTravelMemoryRoute", u32StartAt, static_cast<S32>(r.nCount), static_cast<S32>(cur.nCount),
           nTarget, u16Target);
  } else {
    log_me("[%d]%s: start at %d, count = %d, point to target = %d, actual WP in route = %d\n", __LINE__,
           "T_NAV_vTravelMemoryRoute", u32StartAt, static_cast<S32>(r.nCount), nTarget, u16Target);
  }
  NAV_pDrawnRoute()->nTarget = static_cast<U32>(nTarget);
  navroute::putU32(FCID("INIP"), static_cast<U32>(nTarget), D_UNKNOWN);
  navroute::putU32(FCID("IDWP"), u16Target, D_WAYPOINT);
  navroute::recalculateLeg();
}

// The slot's stored route index; unchanged from the fetch (kNoRoute when the key is missing).
U32 slotRoute(U32 u32Slot, FOURCHARID *pfcid) {
  *pfcid = NAV_TRAVEL_fcidSlotKey(u32Slot);
  U32 u32Route = kNoRoute;
  navroute::fetchU32(*pfcid, &u32Route);
  return u32Route;
}

void logSlot(const char *pcFunction, FOURCHARID fcid, U32 u32Route, const char *pcPartial, BOOLEAN bReverse) {
  log_me("[%d]%s: (%c%c%c%c) travel route %d%s %s\n", __LINE__, pcFunction, static_cast<char>(fcid & 0xFF),
         static_cast<char>((fcid >> 8) & 0xFF), static_cast<char>((fcid >> 16) & 0xFF),
         static_cast<char>((fcid >> 24) & 0xFF), static_cast<S32>(u32Route), pcPartial,
         bReverse ? "reverse" : "forward");
}

void travelFromStart(const char *pcFunction, FOURCHARID fcid, U32 u32Route, BOOLEAN bReverse) {
  logSlot(pcFunction, fcid, u32Route, "", bReverse);
  T_NAV_vTravelSavedRoute(u32Route, 0, bReverse);
  U_RAVENDOR_u16SendTravelRoute(u32Route, bReverse);
}

void travelLastSaved(BOOLEAN bReverse) {
  U32 u32Route = kNoRoute;
  navroute::fetchU32(FCID("CLRT"), &u32Route);
  travelFromStart(bReverse ? "T_NAV_vTravelReverse" : "T_NAV_vTravelForward", FCID("CLRT"), u32Route, bReverse);
}

void travelSlot(U32 u32Slot, BOOLEAN bReverse) {
  FOURCHARID fcid = 0;
  const U32 u32Route = slotRoute(u32Slot, &fcid);
  travelFromStart(bReverse ? "T_NAV_vTravelReverseRoute" : "T_NAV_vTravelForwardRoute", fcid, u32Route, bReverse);
}

// "BEGIN" stored again for a reversal; the one a former reversal stored goes unless a leg still uses it.
void storeBeginWaypoint(void) {
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  const S16 s16Old = st.s16RouteStartWPIndex;
  const U16 u16New = T_NAV_nAddWaypoint(&st.tRouteStartWaypoint, TRUE);
  st.s16RouteStartWPIndex = static_cast<S16>(u16New);
  if (s16Old < 0 || static_cast<U16>(s16Old) == u16New) return;
  const ROUTE &cur = current();
  for (U32 i = 0; i < cur.nCount; ++i) {
    if (cur.anWaypoint[i] == static_cast<U16>(s16Old)) return;
  }
  T_NAV_bDeleteTemporaryWaypoint(static_cast<U32>(s16Old));
}

}  // namespace

FOURCHARID NAV_TRAVEL_fcidSlotKey(U32 u32Slot) {
  char ac[16] = {};
  snprintf(ac, sizeof ac, "%s%d", "IRT", static_cast<int>(u32Slot));
  return NAV_fcid(ac);
}

BOOLEAN NAV_TRAVEL_bReversing(void) { return s_bReverse; }
void NAV_TRAVEL_vResetForTest(void) { s_bReverse = FALSE; }

BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse) {
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  if (pRoute == nullptr || pRoute->nCount > NAV_ROUTE_POINTS) {
    // A record from the gateway link is not trusted for its count: its links end at 50.
    log_me("travel: route record refused (%u links)", pRoute == nullptr ? 0u : static_cast<U32>(pRoute->nCount));
    s_bReverse = FALSE;
    return TRUE;
  }
  log_me("[%d]%s: start from waypoint %d in list, s_s32MiddleWPIndex = %d, s_bReverse = %d, bReverse = %d, initial "
         "travel backwards = %d\n",
         __LINE__, __func__, u32StartAt, st.s32MiddleWPIndex, s_bReverse, bReverse, st.bInitialTravelBackwards);
  endBeforeTravel(true);
  if (st.bShortenedRoute && !st.bInitialTravelBackwards) {
    log_me("[%d]%s: shortened route, increment start\n", __LINE__, __func__);
    ++u32StartAt;
    st.bShortenedRoute = FALSE;
  }
  BOOLEAN bInvalid = FALSE;
  if (pRoute->nCount == 0) {
    bInvalid = TRUE;
  } else {
    const ROUTE tRoute = *pRoute;  // the store's record may change while waypoints are added
    L_MUTEX_LockWait(RES_NAV_DATA);
    takeRecord(tRoute, bReverse);
    st.pCurrentRoute = pRoute;
    const bool bAllAdded = addLegs(tRoute, bReverse);
    L_MUTEX_Unlock(RES_NAV_DATA);
    bInvalid = bAllAdded ? FALSE : TRUE;
    // A partial route keeps the error of the waypoint that failed on screen.
    if (bAllAdded) noteTravel(routeName(tRoute), bReverse);
    if (u32StartAt != 0) headForStart(tRoute, u32StartAt, bReverse);
  }
  s_bReverse = FALSE;
  NAV_state().bRouteHasChanged = FALSE;
  return bInvalid;
}

void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse) {
  endBeforeTravel(true);
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE *pRoute = T_NAV_pGetRoute(nIndex);
  if (pRoute == nullptr) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    log_me("travel: no stored route %u", nIndex);
    navroute::badClick();
    return;
  }
  if (navroute::isTrue(FCID("IPNE"))) {
    const bool bHasPoints = pRoute->nCount > 0;
    if (bHasPoints) U_VANTREL_vFollowRouteFromPt(nIndex, u32StartAt, bReverse);
    L_MUTEX_Unlock(RES_NAV_DATA);
    if (bHasPoints) {
      putRouteIndex(nIndex);
      navroute::goodClick();
    } else {
      navroute::badClick();
    }
    return;
  }
  const BOOLEAN bInvalid = T_NAV_vTravelMemoryRoute(pRoute, u32StartAt, bReverse);
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bInvalid) {
    navroute::badClick();
  } else {
    putRouteIndex(nIndex);
    navroute::goodClick();
  }
}

void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse) {
  T_NAV_vTravelSavedRoute(nIndex, u32StartAt, bReverse);
  U_RAVENDOR_u16SendTravelRoute(nIndex, bReverse);
}

void T_NAV_vTravelForward(void) { travelLastSaved(FALSE); }
void T_NAV_vTravelReverse(void) { travelLastSaved(TRUE); }

#define NAV_TRAVEL_SLOT(N)                                                                \
  void T_NAV_vTravelForwardRoute##N(void) { travelSlot(N, FALSE); }                     \
  void T_NAV_vTravelReverseRoute##N(void) { travelSlot(N, TRUE); }                      \
  void T_NAV_vForwardFromPoint##N(void) { T_NAV_vTravelCursoredRouteFromPoint(N, FALSE); } \
  void T_NAV_vReverseFromPoint##N(void) { T_NAV_vTravelCursoredRouteFromPoint(N, TRUE); }
NAV_TRAVEL_SLOT(0)
NAV_TRAVEL_SLOT(1)
NAV_TRAVEL_SLOT(2)
NAV_TRAVEL_SLOT(3)
NAV_TRAVEL_SLOT(4)
#undef NAV_TRAVEL_SLOT

void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse) {
  U32 u32Cursor = NAV_LINK_NONE;
  navroute::fetchU32(FCID("ICWP"), &u32Cursor);
  FOURCHARID fcid = 0;
  const U32 u32Route = slotRoute(u32Index, &fcid);
  logSlot(__func__, fcid, u32Route, " (partial)", bReverse);
  S32 nAt = -1;
  U32 nCount = 0;
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (const ROUTE *p = T_NAV_pGetRoute(u32Route)) {
    nCount = p->nCount;
    for (U32 i = 0; i < nCount && i < NAV_ROUTE_POINTS && nAt < 0; ++i) {
      if (p->anWaypoint[i] == u32Cursor) nAt = static_cast<S32>(i);
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (nAt < 0) return;
  log_me("[%d]%s: cursored waypoint is %d of %d\n", __LINE__, __func__, nAt + 1, static_cast<S32>(nCount));
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  st.bStartedRouteInMiddle = TRUE;
  st.s32MiddleWPIndex = nAt;
  st.s16RouteWPCount = static_cast<S16>(nCount + 1);
  if (bReverse) st.bInitialTravelBackwards = TRUE;
  T_NAV_vTravelSavedRoute(u32Route, static_cast<U32>(nAt), bReverse);
  U_RAVENDOR_u16SendTravelRoute(u32Route, bReverse);
}

void T_NAV_vReverseRoute(void) {
  if (navroute::isTrue(FCID("IPNE"))) {
    U_VANTREL_vReverseRoute();
    return;
  }
  S32 s32Route = -1;
  if (!navroute::fetchS32(FCID("CCRT"), &s32Route) || s32Route < 0) return;
  U32 u32Nip = 0;
  navroute::fetchU32(FCID("INIP"), &u32Nip);
  storeBeginWaypoint();
  s_bReverse = TRUE;
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  log_me("[%d]%s: current stop = %d, start WP index = %d, WP name = %s\n", __LINE__, __func__, u32Nip,
         st.s16RouteStartWPIndex, BEGIN_Text[nCurrentLanguage()]);
  if (u32Nip < 2) {
    // No rebuild follows, so the reversal ends here.
    s_bReverse = FALSE;
    T_NAV_vEndNavigation(FALSE, nullptr);
    NAV_pDrawnRoute()->bRecalc = FALSE;
    return;
  }
  const U32 nCount = current().nCount;
  const U32 u32Route = static_cast<U32>(s32Route);
  if (st.bCurrentRouteIsInReverse) {
    log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__, __func__,
           nCount - u32Nip, nCount);
    T_NAV_vTravelSavedRoute(u32Route, nCount - u32Nip, FALSE);
    U_RAVENDOR_u16SendTravelRoute(u32Route, FALSE);
  } else {
    log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__, __func__,
           u32Nip - 2, nCount);
    T_NAV_vTravelSavedRoute(u32Route, u32Nip - 2, TRUE);
    U_RAVENDOR_u16SendTravelRoute(u32Route, TRUE);
  }
}

void T_NAV_vTravelRoute(ROUTE *pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, const POINT *ptStart) {
  // Checked before anything ends: the autopilot link's count comes from 30 bits of the motor's message.
  if (pRoute == nullptr || pRoute->nCount > NAV_ROUTE_POINTS) {
    log_me("travel: route of %u links refused, navigation unchanged",
           pRoute == nullptr ? 0u : static_cast<U32>(pRoute->nCount));
    return;
  }
  ROUTE *pStored = u16RouteNdx == NAV_LINK_NONE ? nullptr : T_NAV_pGetRoute(u16RouteNdx);
  // Without a stored route the reverse start counts from the record itself.
  const U32 nFrom = u16StartNdx > 1 ? u16StartNdx : (pStored != nullptr ? pStored->nCount : pRoute->nCount);
  if (bReverse && nFrom > pRoute->nCount) {
    log_me("travel: reverse start %u past the route's %u links refused, navigation unchanged", nFrom,
           static_cast<U32>(pRoute->nCount));
    return;
  }
  endBeforeTravel(false);
  const ROUTE tRoute = *pRoute;
  L_MUTEX_LockWait(RES_NAV_DATA);
  takeRecord(tRoute, bReverse);
  NAV_routeState().pCurrentRoute = u16RouteNdx == NAV_LINK_NONE ? nullptr : pStored;
  if (u16RouteNdx != NAV_LINK_NONE) putRouteIndex(u16RouteNdx);
  const bool bUseStart = ptStart != nullptr && ptStart->x != 0 && ptStart->y != 0;
  bool bFirst = true, bAdded = true;
  auto add = [&](U16 u16Link) {
    bAdded = bFirst && bUseStart ? T_NAV_bStartRouteWithWayptOrigin(u16Link, ptStart) == TRUE
                                 : T_NAV_bWaypointToCurrentRoute(u16Link) == TRUE;
    bFirst = false;
    return bAdded;
  };
  if (bReverse) {
    for (S32 i = static_cast<S32>(nFrom) - 1; i >= 0 && add(tRoute.anWaypoint[i]); --i) {
    }
  } else {
    for (U32 i = u16StartNdx == 0 ? 0 : u16StartNdx - 1u; i < tRoute.nCount && add(tRoute.anWaypoint[i]); ++i) {
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bAdded && current().nCount > 0) noteTravel(routeName(tRoute), bReverse);
  NAV_state().bRouteHasChanged = FALSE;
}
