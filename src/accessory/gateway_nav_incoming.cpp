// The linked unit's changes applied here.
#include "accessory/gateway_nav_incoming.h"

#include "accessory/gateway.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_nav_bulk.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/mob/nav_mob.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "nav/travel/nav_travel.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/sharing/nav_shared_sync.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"

namespace {
void vAfterWaypointChange() {
  T_NAV_GROUP_vRefreshDirectory();
  T_NAV_vActivateUpdateHideStatus();
}

U16 u16AddLinked(const WAYPOINT *pWaypoint, BOOLEAN bFromGateway) {
  const U16 u16Slot = T_NAV_u16WaypointAdd(pWaypoint, TRUE, bFromGateway);
  if (u16Slot != NAV_LINK_NONE) T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), u16Slot);
  return u16Slot;
}

void vLogNoRoom(const ROUTE *pRoute) {
  log_me("link: route \"%.20s\" from the linked unit not stored, no free route slot", pRoute->sName);
}
}  // namespace

BOOLEAN GW_NAV_bApplyNewWaypoint(const WAYPOINT *pWaypoint) {
  BOOLEAN bChanged = FALSE;
  const U16 u16Slot = T_NAV_TWR_u16FindWaypoint(pWaypoint);
  if (u16Slot == NAV_LINK_NONE) {
    bChanged = u16AddLinked(pWaypoint, TRUE) != NAV_LINK_NONE;
  } else if (T_NAV_pGetWaypoint(u16Slot)->bWpNotShared) {
    T_NAV_vSaveWaypoint(u16Slot, pWaypoint, TRUE, TRUE);
    bChanged = TRUE;
  }
  vAfterWaypointChange();
  return bChanged;
}

BOOLEAN GW_NAV_bApplyEditWaypoint(const WAYPOINT *pBefore, const WAYPOINT *pAfter) {
  if (T_NAV_TWR_u16FindWaypoint(pAfter) != NAV_LINK_NONE) return FALSE;
  const U16 u16Slot = T_NAV_TWR_u16FindWaypoint(pBefore);
  if (u16Slot == NAV_LINK_NONE) {
    u16AddLinked(pAfter, TRUE);
  } else {
    T_NAV_vSaveWaypoint(u16Slot, pAfter, TRUE, TRUE);
  }
  vAfterWaypointChange();
  return TRUE;
}

BOOLEAN GW_NAV_bApplyDeleteWaypoint(const WAYPOINT *pWaypoint) {
  const U16 u16Slot = T_NAV_TWR_u16FindWaypoint(pWaypoint);
  if (u16Slot != NAV_LINK_NONE) {
    if (T_NAV_bWaypointUsedInSavedRoute(u16Slot)) {
      T_NAV_vLockWaypoint(u16Slot, TRUE);
    } else {
      T_NAV_vRemoveWaypoint(u16Slot, TRUE);
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), u16Slot);
    }
  }
  vAfterWaypointChange();
  return u16Slot != NAV_LINK_NONE;
}

BOOLEAN GW_NAV_bApplyMarkWaypoint(GW_NAV_MARK eMark, const WAYPOINT *pWaypoint) {
  U16 u16Slot = T_NAV_TWR_u16FindWaypoint(pWaypoint);
  BOOLEAN bAdded = FALSE;
  if (u16Slot == NAV_LINK_NONE) {
    WAYPOINT tRecord = *pWaypoint;
    if (eMark == GW_MARK_TRAVEL) tRecord.u8Status = WP_STATUS_TEMPORARY;
    // Not from the link's store: the store may lock it when the link box is full.
    u16Slot = (eMark == GW_MARK_GRID || eMark == GW_MARK_MOB) ? u16AddLinked(&tRecord, FALSE)
                                                               : T_NAV_u16WaypointAdd(&tRecord, TRUE, FALSE);
    bAdded = u16Slot != NAV_LINK_NONE;
  }
  if (u16Slot == NAV_LINK_NONE) return FALSE;
  switch (eMark) {
    case GW_MARK_TARGET:
      T_NAV_vAddWaypointTarget(u16Slot);
      break;
    case GW_MARK_GRID:
      T_NAV_vAddWaypointGrid(u16Slot);
      T_NAV_vActivateUpdateHideStatus();
      break;
    case GW_MARK_TRAVEL:
      T_NAV_bWaypointToCurrentRoute(u16Slot);
      break;
    case GW_MARK_MOB:
      T_NAV_vInitiateMOB(u16Slot);
      T_NAV_vActivateUpdateHideStatus();
      break;
  }
  return bAdded;
}

U16 GW_NAV_u16PlaceRoutePoint(WAYPOINT *pWaypoint, void *pvTravel) {
  const U16 u16Slot = T_NAV_TWR_u16FindWaypoint(pWaypoint);
  if (u16Slot != NAV_LINK_NONE) return u16Slot;
  if (pvTravel != nullptr) pWaypoint->u8Status = WP_STATUS_TEMPORARY;
  return T_NAV_u16WaypointAdd(pWaypoint, TRUE, TRUE);
}

BOOLEAN GW_NAV_bApplyNewRoute(ROUTE *pRoute) {
  BOOLEAN bChanged = FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U16 u16Found = T_NAV_TWR_u16FindRoute(pRoute);
  if (u16Found == NAV_LINK_NONE) {
    const U16 u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
    if (u16Slot == NAV_LINK_NONE) {
      vLogNoRoom(pRoute);
    } else {
      T_NAV_vRouteStore(u16Slot, pRoute, TRUE, TRUE);
      T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(NAV_LINK_ROUTE | u16Slot));
      bChanged = TRUE;
    }
    if (!T_GATEWAY_bRemoteSupportGroupNavData() && T_NAV_bCheckCurrentRoute(pRoute)) T_NAV_vUpdateCurrentRoute(pRoute);
  } else if (T_NAV_pGetRoute(u16Found)->bRtNotShared) {
    T_NAV_vRouteStore(u16Found, pRoute, TRUE, TRUE);
    bChanged = TRUE;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bChanged;
}

BOOLEAN GW_NAV_bApplyChangedRoute(const ROUTE *pOld, ROUTE *pNew) {
  BOOLEAN bChanged = FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  U16 u16Slot = T_NAV_TWR_u16FindRoute(pOld);
  if (u16Slot == NAV_LINK_NONE) u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
  if (u16Slot == NAV_LINK_NONE) {
    vLogNoRoom(pNew);
  } else {
    T_NAV_vRouteStore(u16Slot, pNew, FALSE, TRUE);
    bChanged = TRUE;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bChanged;
}

BOOLEAN GW_NAV_bApplyDeleteRoute(const ROUTE *pRoute) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U16 u16Slot = T_NAV_TWR_u16FindRoute(pRoute);
  if (u16Slot != NAV_LINK_NONE) {
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(NAV_LINK_ROUTE | u16Slot));
    T_NAV_vRouteDelete(u16Slot, TRUE);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return u16Slot != NAV_LINK_NONE;
}

void GW_NAV_vTravelRoute(ROUTE *pRoute) {
  const BOOLEAN bReverse = (pRoute->nCount & GW_NAV_REVERSE_TRAVEL) != 0;
  pRoute->nCount &= ~static_cast<U32>(GW_NAV_REVERSE_TRAVEL);
  T_NAV_vTravelMemoryRoute(pRoute, 0, bReverse);
}

void GW_NAV_vApplyNavCommand(U16 u16Value, BOOLEAN *pbFromLink) {
  U16 u16Command = NDC_NO_COMMAND;
  float fDegrees = 0;
  switch (GW_NAV_eDecodeNavCommand(u16Value, &u16Command, &fDegrees)) {
    case GW_NAVCMD_ROTATE_GRID:
      *pbFromLink = TRUE;
      H_DATABASE_bUpdateEverythingFloat(FCID("SNGA"), fDegrees, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
      return;
    case GW_NAVCMD_IGNORED:
      return;
    case GW_NAVCMD_COMMAND:
      break;
  }
  switch (u16Command) {
    case NDC_CANCEL_MOB: T_NAV_vStopMOB(); break;
    case NDC_REMOVE_GRID: T_NAV_vRemoveGridNow(); break;
    case NDC_REMOVE_TARGET: T_NAV_vRemoveTargetNow(); break;
    case NDC_CANCEL_NAVIGATION: T_NAV_vStopNavigating(FALSE, nullptr); break;
    case NDC_SKIP_WAYPOINT: T_NAV_vSkipCurrentRouteWaypoint(); break;
    case NDC_BLOCK_REMOTE_MENUS: H_DATABASE_bUpdateValueBoolean(FCID("RMNU"), TRUE, P_NORMAL); break;
    case NDC_UNBLOCK_REMOTE_MENUS: H_DATABASE_bUpdateValueBoolean(FCID("RMNU"), FALSE, P_NORMAL); break;
    default: break;
  }
}

BOOLEAN GW_NAV_bApplyDeleteCommand(U16 u16Command) {
  if (u16Command != NDDC_DELETE_ALL_SHARED) return FALSE;
  T_NAV_TWR_vDeleteSharedNavData();
  U_RAVENDOR_vDecOfflineOperation();
  U_RAVENDOR_vDecOfflineOperation();
  return TRUE;
}
