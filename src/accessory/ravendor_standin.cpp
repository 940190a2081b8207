// Stand-in of the unit link toward the navigation store: no link box is ever found, so nothing is sent; every
// report is recorded in the store's stand-in journal.
#include "accessory/ravendor_standin.h"

#include <atomic>
#include <mutex>

#include "kernel/memory.h"

#include "navdata/neighbours/navdata_calls_standin.h"

namespace {
constexpr S16 kEmptyWaypoints = 2950;
constexpr S16 kEmptyRoutes = 50;
constexpr S16 kLocalRoutes = 50;
std::atomic<S16> s_nEmptyWaypoints{kEmptyWaypoints};
std::atomic<S16> s_nEmptyRoutes{kEmptyRoutes};
std::atomic<S16> s_nLocalRoutes{kLocalRoutes};
std::atomic<void (*)(void)> s_pfnRouteAddProbe{nullptr};
std::mutex s_mtxBulk;
std::string s_sLastBulkAdd;

std::string sMarks(const U8 *pu8List, U32 nEntries) {
  std::string s;
  for (U32 n = 0; pu8List != nullptr && n < nEntries; ++n) {
    if (pu8List[n] != 0) s += " " + std::to_string(n);
  }
  return s;
}
}  // namespace

void T_GATEWAY_NAV_vStartBulkAdd(U16 u16Waypoints, U8 *pu8Waypoints, U16 u16Routes, U8 *pu8Routes) {
  std::string s = "waypoints " + std::to_string(u16Waypoints) + sMarks(pu8Waypoints, NAV_WAYPOINT_SLOTS) +
                  " routes " + std::to_string(u16Routes) + sMarks(pu8Routes, NAV_ROUTES);
  H_MEMORY_vFree(pu8Waypoints);
  H_MEMORY_vFree(pu8Routes);
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkAdd(%u,%u)", u16Waypoints, u16Routes);
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  s_sLastBulkAdd = s;
}

std::string RAVENDOR_STANDIN_sLastBulkAdd(void) {
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  return s_sLastBulkAdd;
}

void U_RAVENDOR_vIncOfflineOperation(void) { NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_vIncOfflineOperation"); }

void U_RAVENDOR_vDecOfflineOperation(void) { NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_vDecOfflineOperation"); }

U16 U_RAVENDOR_u16SendStorageRequest(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendStorageRequest");
  return 0;
}

U16 U_RAVENDOR_u16SendDeleteSharedNavData(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendDeleteSharedNavData");
  return 0;
}

void T_GATEWAY_NAV_vStartBulkDeleteAll(void) { NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkDeleteAll"); }
void T_GATEWAY_NAV_vDeleteSharedNavData(void) { NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vDeleteSharedNavData"); }

BOOLEAN T_GATEWAY_NAV_bGatewayFound(void) { return FALSE; }

U16 U_RAVENDOR_u16SendRemoteMenuBlock(BOOLEAN bBlock) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendRemoteMenuBlock(%u)", static_cast<unsigned>(bBlock));
  return 0;
}

U16 U_RAVENDOR_u16SendStorageUpdate(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendStorageUpdate");
  return 0;
}

U16 U_RAVENDOR_u16SendWayPointAdd(const WAYPOINT *pWaypoint) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendWayPointAdd %.12s", pWaypoint->sName);
  return 0;
}

U16 U_RAVENDOR_u16SendWayPointEdit(U32 nIndex, const WAYPOINT *pWaypoint) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendWayPointEdit %u %.12s", nIndex, pWaypoint->sName);
  return 0;
}

U16 U_RAVENDOR_u16SendWayPointDel(const WAYPOINT *pWaypoint) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendWayPointDel %.12s", pWaypoint->sName);
  return 0;
}

U16 U_RAVENDOR_u16SendRouteAdd(const ROUTE *pRoute) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendRouteAdd %.20s", pRoute->sName);
  if (void (*pfnProbe)(void) = s_pfnRouteAddProbe.load()) pfnProbe();
  return 0;
}

U16 U_RAVENDOR_u16SendRouteDelete(const ROUTE *pRoute) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendRouteDelete %.20s", pRoute->sName);
  return 0;
}

U16 U_RAVENDOR_u16SendRouteSave(U32 nIndex, const ROUTE *pRoute) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendRouteSave %u %.20s", nIndex, pRoute->sName);
  return 0;
}

S16 T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints(void) { return s_nEmptyWaypoints; }
S16 T_GATEWAY_NAV_s16GetRavendorEmptyRoutes(void) { return s_nEmptyRoutes; }
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void) { return s_nLocalRoutes; }

void RAVENDOR_STANDIN_vSetPlaces(S16 nEmptyWaypoints, S16 nEmptyRoutes, S16 nAvailableLocalRoutes) {
  s_nEmptyWaypoints = nEmptyWaypoints < 0 ? kEmptyWaypoints : nEmptyWaypoints;
  s_nEmptyRoutes = nEmptyRoutes < 0 ? kEmptyRoutes : nEmptyRoutes;
  s_nLocalRoutes = nAvailableLocalRoutes < 0 ? kLocalRoutes : nAvailableLocalRoutes;
}

void RAVENDOR_STANDIN_vSetRouteAddProbe(void (*pfnProbe)(void)) { s_pfnRouteAddProbe = pfnProbe; }

U16 U_RAVENDOR_u16SendSkipWaypoint(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendSkipWaypoint");
  return 0;
}

U16 U_RAVENDOR_u16SendStopNavigation(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendStopNavigation");
  return 0;
}

BOOLEAN U_RAVENDOR_bEnableSingleSend(BOOLEAN bEnable) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_bEnableSingleSend(%d)", bEnable ? 1 : 0);
  return TRUE;
}

namespace {
// "N [i=v ...]": the list length and its non-zero entries.
std::string sChanges(U16 u16Count, const U8 *pu8List) {
  std::string s = std::to_string(u16Count);
  for (U32 n = 0; pu8List != nullptr && n < u16Count; ++n) {
    if (pu8List[n] != 0) s += " " + std::to_string(n) + "=" + std::to_string(pu8List[n]);
  }
  return s;
}

std::string s_sLastBulkShare;

void vKeepBulkShare(const std::string &s) {
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  s_sLastBulkShare = s;
}
}  // namespace

void T_GATEWAY_NAV_vStartBulkShare(U16 u16Routes, U8 *pu8Routes, U16 u16Waypoints, U8 *pu8Waypoints) {
  vKeepBulkShare("share routes " + sChanges(u16Routes, pu8Routes) + " waypoints " + sChanges(u16Waypoints, pu8Waypoints));
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkShare(%u,%u)", u16Routes, u16Waypoints);
  H_MEMORY_vFree(pu8Routes);
  H_MEMORY_vFree(pu8Waypoints);
}

void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16Waypoints, U8 *pu8Waypoints) {
  vKeepBulkShare("waypoint share waypoints " + sChanges(u16Waypoints, pu8Waypoints));
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkWayptShare(%u)", u16Waypoints);
  H_MEMORY_vFree(pu8Waypoints);
}

void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16Routes, U8 *pu8Routes) {
  vKeepBulkShare("route share routes " + sChanges(u16Routes, pu8Routes));
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkRouteShare(%u)", u16Routes);
  H_MEMORY_vFree(pu8Routes);
}

std::string RAVENDOR_STANDIN_sLastBulkShare(void) {
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  std::string s;
  s.swap(s_sLastBulkShare);
  return s;
}
