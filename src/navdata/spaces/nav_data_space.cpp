// A space is four plain arrays: no hash, no files and no reports to the linked unit happen in one.
#include "navdata/spaces/nav_data_space.h"

#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "navdata/groups/nav_space_groups.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"

namespace {

NAV_DATA_SPACE *s_pSelectNavData = nullptr;

void *pvClearedBlock(U32 u32Bytes) {
  void *pv = H_MEMORY_pvMallocNoWait(u32Bytes);
  if (pv != nullptr) std::memset(pv, 0, u32Bytes);
  return pv;
}

bool bIsPointStatus(U32 u8Status) {
  return u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_TEMPORARY || u8Status == WP_STATUS_MOB;
}

}  // namespace

NAV_DATA_SPACE *NAV_pAllocDataSpace(void) {
  auto *pData = static_cast<NAV_DATA_SPACE *>(pvClearedBlock(sizeof(NAV_DATA_SPACE)));
  if (pData == nullptr) {
    log_me("nav space: no memory for the space record");
    return nullptr;
  }
  pData->pWaypoint = static_cast<WAYPOINT *>(pvClearedBlock(NAV_SPACE_WAYPOINTS * sizeof(WAYPOINT)));
  pData->pRoute = static_cast<ROUTE *>(pvClearedBlock(NAV_SPACE_ROUTES * sizeof(ROUTE)));
  pData->pTrackHeader = static_cast<TRACK_HEADER *>(pvClearedBlock(NAV_SPACE_TRACKS * sizeof(TRACK_HEADER)));
  pData->pWendrixHeader =
      static_cast<WENDRIX_HEADER *>(pvClearedBlock(NAV_SPACE_WENDRIXS * sizeof(WENDRIX_HEADER)));
  if (pData->pWendrixHeader == nullptr) log_me("IntializeNavData Buffer - Memory Allocation for pWendrixHeader failed");
  if (pData->pWaypoint == nullptr || pData->pRoute == nullptr || pData->pTrackHeader == nullptr ||
      pData->pWendrixHeader == nullptr) {
    log_me("nav space: allocation failed, no space made");
    NAV_vFreeDataSpace(pData);
    return nullptr;
  }
  pData->nWaypointCount = NAV_SPACE_WAYPOINTS;
  pData->nRouteCount = NAV_SPACE_ROUTES;
  pData->nTrackCount = NAV_SPACE_TRACKS;
  pData->nWendrixCount = NAV_SPACE_WENDRIXS;
  return pData;
}

void NAV_vFreeDataSpace(NAV_DATA_SPACE *pData) {
  if (pData == nullptr) return;
  H_MEMORY_vFree(pData->pWaypoint);
  H_MEMORY_vFree(pData->pRoute);
  H_MEMORY_vFree(pData->pTrackHeader);
  H_MEMORY_vFree(pData->pWendrixHeader);
  *pData = NAV_DATA_SPACE{};
  H_MEMORY_vFree(pData);
}

void T_NAV_vInitializeNavDataBuffer(void) {
  NAV_vFreeDataSpace(s_pSelectNavData);
  s_pSelectNavData = NAV_pAllocDataSpace();
}

void T_NAV_vFreeNavDataBuffer(void) {
  NAV_vFreeDataSpace(s_pSelectNavData);
  s_pSelectNavData = nullptr;
}

NAV_DATA_SPACE *T_NAV_nGetSelectNavDataSpace(void) { return s_pSelectNavData; }

BOOLEAN T_NAV_bWaypointsExistEX(NAV_DATA_SPACE *pData) {
  if (pData == nullptr) return T_NAV_bWaypointsExist();
  if (pData->pWaypoint == nullptr) return FALSE;
  for (U32 n = 0; n < pData->nWaypointCount && n < NAV_SPACE_WAYPOINTS; ++n) {
    if (bIsPointStatus(pData->pWaypoint[n].u8Status)) return TRUE;
  }
  return FALSE;
}

U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE *pData, const WAYPOINT *pWaypoint, BOOLEAN bImport) {
  if (pData == nullptr) return T_NAV_u16WaypointAdd(pWaypoint, bImport, FALSE);
  if (pWaypoint == nullptr || !bIsPointStatus(pWaypoint->u8Status) || pData->pWaypoint == nullptr) {
    return NAV_LINK_NONE;
  }
  const U32 nEnd = pData->nWaypointCount < NAV_SPACE_WAYPOINTS ? pData->nWaypointCount : NAV_SPACE_WAYPOINTS;
  for (U32 n = 0; n < nEnd; ++n) {
    if (pData->pWaypoint[n].u8Status == WP_STATUS_FREE) {
      pData->pWaypoint[n] = *pWaypoint;
      return static_cast<U16>(n);
    }
  }
  // The space's own root (slot 0), not the store's: the store's root may lie in another slot.
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, NAV_LINK_GROUP);
  return NAV_LINK_NONE;
}

U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE *pData, const WAYPOINT *pWaypoint, BOOLEAN bImport) {
  if (pData == nullptr) return T_NAV_nAddWaypoint(pWaypoint, bImport);
  return T_NAV_u16WaypointAddEX(pData, pWaypoint, bImport);
}

BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) return T_NAV_bDeleteWaypoint(nIndex, bOverridePointOfSale);
  WAYPOINT *pWaypoint = T_NAV_pGetWaypointEX(pData, nIndex);
  if (pWaypoint == nullptr || pWaypoint->u8Status == WP_STATUS_FREE) return FALSE;
  *pWaypoint = WAYPOINT{};
  return TRUE;
}
