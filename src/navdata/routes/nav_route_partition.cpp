// The route partition pass: the counterpart of the waypoint pass, with a ring of the last twelve shared routes
// to give way when no locked route can move.
#include "navdata/routes/nav_route_partition.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_table.h"

namespace {

constexpr const char *kSource = "./Working/SOURCE/t_nav_twr";
constexpr size_t kSharedRing = 12;

bool bCounts(const ROUTE &route) {
  return (route.nCount != 0 && route.nCount <= NAV_ROUTE_POINTS) || (route.nCount == 0 && route.u32DateTime != 0);
}

bool bNamedByRoute(U16 u16Link) {
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    const ROUTE &route = NAV_pRouteTable()[i];
    const U32 nPoints = std::min<U32>(route.nCount, NAV_ROUTE_POINTS);
    if (std::find(route.anWaypoint, route.anWaypoint + nPoints, u16Link) != route.anWaypoint + nPoints) return true;
  }
  return false;
}

// Waypoints that lost their route to a copy of the other side go unless a route still names them.
void vDeleteReplacedWaypoints(void) {
  U16 *pList = NAV_pu16CheckWptDelete();
  const S32 nCount = std::min<S32>(*NAV_pnCheckWptDelCount(), NAV_CHECK_WPT_DELETE);
  for (S32 i = 0; i < nCount; ++i) {
    const U16 u16Link = pList[i];
    if (u16Link == NAV_LINK_NONE || u16Link >= NAV_WAYPOINT_SLOTS || bNamedByRoute(u16Link)) continue;
    WAYPOINT &slot = NAV_pWaypointTable()[0][u16Link];
    if (slot.u8Status == WP_STATUS_FREE) continue;
    T_NAV_NVRAM_vDeleteWaypoint(u16Link, FALSE);
    std::memset(&slot, 0, sizeof slot);
    T_NAV_vUpdateWaypointHashTableItem(u16Link);
    --NAV_pnWaypointsUsed()[0];
  }
}

}  // namespace

void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic) {
  NAV_LOCK lock;
  NAV_ROUTE_STATE &s = *NAV_pRouteState();
  s.nMaxShareRouteIndex = -1;
  s.nSeperateRouteIndex = -1;
  if (!bOnlyStatistic) {
    std::fill(NAV_pu16CheckWptDelete(), NAV_pu16CheckWptDelete() + NAV_CHECK_WPT_DELETE, NAV_LINK_NONE);
    *NAV_pnCheckWptDelCount() = 0;
  }
  std::vector<S16> aLocked;
  std::vector<S16> aShared;  // the last kSharedRing shared routes, ascending
  for (S16 i = 0; i < static_cast<S16>(NAV_ROUTES); ++i) {
    const ROUTE &route = NAV_pRouteTable()[i];
    if (!bCounts(route)) continue;
    if (route.bRtNotShared) {
      aLocked.push_back(i);
    } else {
      if (aShared.size() == kSharedRing) aShared.erase(aShared.begin());
      aShared.push_back(i);
      s.nMaxShareRouteIndex = i;
    }
  }
  s.nMinLockRouteIndex = aLocked.empty() ? static_cast<S16>(NAV_ROUTES - 1) : aLocked.front();
  if (!bOnlyStatistic) {
    size_t nNextLocked = 0;
    size_t nSharedLeft = aShared.size();
    S32 nLastLockedNew = -1;
    while (s.nMaxShareRouteIndex != -1 && s.nMaxShareRouteIndex + 2 >= s.nMinLockRouteIndex) {
      if (s.nMaxShareRouteIndex > 50 || s.nMinLockRouteIndex > 50) {
        T_NAV_GROUP_DATA_vDisplayGroupNavDataError(kSource, 11345);
        break;
      }
      if (nNextLocked < aLocked.size()) {
        const U16 u16New = T_NAV_u16MoveRoute(static_cast<U32>(aLocked[nNextLocked]));
        if (u16New != NAV_LINK_NONE) {
          nLastLockedNew = u16New;
          ++nNextLocked;
          s.nMinLockRouteIndex =
              nNextLocked < aLocked.size() ? aLocked[nNextLocked] : static_cast<S16>(NAV_ROUTES - 1);
          continue;
        }
      }
      if (nSharedLeft == 0) {
        if (aShared.size() < kSharedRing) {
          T_NAV_GROUP_DATA_vDisplayGroupNavDataError(kSource, 11374);
          break;
        }
        T_NAV_GROUP_DATA_vDisplayGroupNavDataError(kSource, 11368);
        return;
      }
      if (T_NAV_u16MoveRoute(static_cast<U32>(aShared[nSharedLeft - 1])) == NAV_LINK_NONE) {
        T_NAV_GROUP_DATA_vDisplayGroupNavDataError(kSource, 11382);
        return;
      }
      --nSharedLeft;
      if (nSharedLeft > 0) {
        s.nMaxShareRouteIndex = aShared[nSharedLeft - 1];
      } else if (aShared.size() < kSharedRing) {
        s.nMaxShareRouteIndex = -1;  // every shared route has moved
      }
      // A full ring used up keeps the bound: shared routes below the ring may still crowd the locked side, so
      // the next round gives up through the hook instead of reporting no shared route.
    }
    if (nLastLockedNew != -1) s.nMinLockRouteIndex = static_cast<S16>(nLastLockedNew);
    for (S32 i = std::max<S32>(s.nMaxShareRouteIndex, 0); i < static_cast<S32>(NAV_ROUTES); ++i) {
      T_NAV_bProcessRouteWaypoints(static_cast<U32>(i), NAV_LINK_NONE);
    }
    vDeleteReplacedWaypoints();
  }
  if (s.nMinLockRouteIndex >= s.nMaxShareRouteIndex) {
    s.nSeperateRouteIndex = static_cast<S16>((s.nMinLockRouteIndex + s.nMaxShareRouteIndex) / 2);
  }
  T_NAV_TWR_vHashRoutes();
}
