// Settings, geometry and click helpers of the current route.
#include <cmath>

#include "nav/nav_task.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/route/nav_route_internal.h"

namespace navroute {

bool fetchU32(FOURCHARID fcid, U32 *pu32) { return H_DATABASE_bFetchU32(fcid, pu32, nullptr, nullptr) == TRUE; }
bool fetchS32(FOURCHARID fcid, S32 *ps32) { return H_DATABASE_bFetchS32(fcid, ps32, nullptr, nullptr) == TRUE; }

bool isTrue(FOURCHARID fcid) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) == TRUE && b;
}

bool boatPosition(POINT *ppt) { return T_NAV_bBoatPosition(ppt) == TRUE; }

void putU32(FOURCHARID fcid, U32 u32Value, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
}

void putBool(FOURCHARID fcid, BOOLEAN bValue) {
  H_DATABASE_bUpdateEverythingBoolean(fcid, bValue, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void putHeading(FOURCHARID fcid, double dDegrees) {
  H_DATABASE_bUpdateEverythingFloat(fcid, static_cast<float>(dDegrees), P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
}

double course(const POINT &a, const POINT &b) {
  DOUBLE d = 0;
  if (CL_IsError(nv_RouteAngle(&a, &b, &d))) return 0.0;
  return nv_RoundTo360(d);
}

const WAYPOINT *usedWaypoint(U32 u32Link) {
  if (!NAV_bIsWaypointLink(u32Link)) return nullptr;
  const WAYPOINT *p = T_NAV_pGetWaypoint(u32Link);
  return p != nullptr && p->u8Status != WP_STATUS_FREE ? p : nullptr;
}

void goodClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void badClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

void restartAutoZoom(void) {
  CLKBLK *pTimer = NAV_state().pAutoZoom;
  if (pTimer != nullptr) L_TIMER_Start(pTimer, 5000, 0, SEMA_NAVI_AUTOZOOM_RESTORE);
}

}  // namespace navroute
