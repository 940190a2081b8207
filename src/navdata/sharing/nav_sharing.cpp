// Partition indexes and shared tests; the indexes themselves are kept by the waypoint bank and route table.
#include "navdata/sharing/nav_sharing.h"

#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"

S16 T_NAV_s16GetMaxShareWaypointIndex(void) { return static_cast<S16>(NAV_pOwnBankState()->nMaxShareWaypointIndex); }
S16 T_NAV_s16GetMinLockWaypointIndex(void) { return static_cast<S16>(NAV_pOwnBankState()->nMinLockWaypointIndex); }
S16 T_NAV_s16GetMaxShareRouteIndex(void) { return NAV_pRouteState()->nMaxShareRouteIndex; }
S16 T_NAV_s16GetMinLockRouteIndex(void) { return NAV_pRouteState()->nMinLockRouteIndex; }

BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable) {
  NAV_pOwnBankState()->bDisableShareLockSeperator = bDisable;
  return TRUE;
}

BOOLEAN T_NAV_TWR_bIsWaypointShared(U32 nIndex) {
  if (!NAV_bIsWaypointLink(nIndex)) return FALSE;
  return T_NAV_pGetWaypoint(nIndex)->bWpNotShared == 0 ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsNotSharedLink(U16 indexLinkToAdd) { return T_NAV_bIsNotSharedLinkEX(nullptr, indexLinkToAdd); }

BOOLEAN T_NAV_bIsNotSharedLinkEX(NAV_DATA_SPACE *pData, U16 u16Link) {
  const bool bWaypoint = (u16Link & 0xC000) == 0;
  const bool bGroup = (u16Link & 0xC000) == 0xC000;
  if ((bWaypoint || bGroup) && (u16Link & 0x0FFF) <= 2999) {
    if (pData == nullptr) return T_NAV_pGetWaypoint(bGroup ? (u16Link & 0x0FFF) : u16Link)->bWpNotShared;
    const U32 nIndex = bGroup ? (u16Link & 0x3FFF) : u16Link;
    if (pData->pWaypoint == nullptr || nIndex >= pData->nWaypointCount) return FALSE;
    return pData->pWaypoint[nIndex].bWpNotShared;
  }
  if (NAV_bIsRouteLink(u16Link)) {
    const U32 nIndex = u16Link & 0x07FF;
    if (pData == nullptr) return NAV_pRouteTable()[nIndex].bRtNotShared;
    if (pData->pRoute == nullptr || nIndex >= pData->nRouteCount) return FALSE;
    return pData->pRoute[nIndex].bRtNotShared;
  }
  return FALSE;
}

