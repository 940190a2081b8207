// Stand-in for the navigation services the readouts call, until the navigation task is written: test
// waypoints go into the store.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "nav/nav_standin.h"
#include "nav/nav_task_internal.h"

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"

namespace {

std::mutex s_mutex;

}  // namespace

void NAV_STANDIN_vSetWaypoint(U32 nIndex, const char *sName, U8 u8Icon) {
  if (!NAV_bIsWaypointLink(nIndex)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT *pSlot = T_NAV_pGetWaypoint(nIndex);
  snprintf(pSlot->sName, sizeof pSlot->sName, "%s", sName);
  pSlot->u8Icon = u8Icon;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void NAV_STANDIN_vSetWaypointPoint(U32 nIndex, POINT tPoint) {
  if (!NAV_bIsWaypointLink(nIndex)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_pGetWaypoint(nIndex)->pt = tPoint;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void NAV_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
  NAV_vSetMOBWaypoint(NAV_NO_WAYPOINT);
  L_MUTEX_LockWait(RES_NAV_DATA);
  memset(NAV_pWaypointTable()[0], 0, sizeof NAV_pWaypointTable()[0]);
  L_MUTEX_Unlock(RES_NAV_DATA);
}
