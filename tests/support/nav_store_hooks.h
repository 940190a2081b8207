// Test set-up of the navigation store: waypoints put straight into the own bank (name and icon, position), and the
// own bank, the current route and the man-overboard link emptied.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "navdata/records/nav_records.h"

inline void TEST_NAV_vSetWaypoint(U32 nIndex, const char *sName, U8 u8Icon) {
  if (!NAV_bIsWaypointLink(nIndex)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT *pSlot = T_NAV_pGetWaypoint(nIndex);
  // Cut to the record's room, the rest zero-filled as the store keeps names.
  std::memset(pSlot->sName, 0, sizeof pSlot->sName);
  std::memcpy(pSlot->sName, sName, std::min(std::strlen(sName), sizeof pSlot->sName - 1));
  pSlot->u8Icon = u8Icon;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

inline void TEST_NAV_vSetWaypointPoint(U32 nIndex, POINT tPoint) {
  if (!NAV_bIsWaypointLink(nIndex)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_pGetWaypoint(nIndex)->pt = tPoint;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

inline void TEST_NAV_vResetStore(void) {
  std::memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
  NAV_vSetMOBWaypoint(NAV_LINK_NONE);
  L_MUTEX_LockWait(RES_NAV_DATA);
  std::memset(NAV_pWaypointTable()[0], 0, sizeof NAV_pWaypointTable()[0]);
  L_MUTEX_Unlock(RES_NAV_DATA);
}
