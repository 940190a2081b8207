#include "accessory/gateway_nav_participation.h"

#include "accessory/gateway_nav_sync.h"
#include "accessory/u_ravendor.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/nav_task.h"
#include "nav/whole/nav_whole.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"

namespace {

constexpr FOURCHARID kSGSQ = FCID("SGSQ"), kSGNC = FCID("SGNC"), kITWP = FCID("ITWP"), kIGWP = FCID("IGWP");

GATEWAY_MENU_MODE s_eMenuMode = GATEWAY_FULLY_PARTICIPATE;
BOOLEAN s_bNetworkChanged = FALSE, s_bUnitChanged = FALSE;

U32 validU32(FOURCHARID key, U32 u32Missing) {
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(key, &u32, &bValid, nullptr) && bValid ? u32 : u32Missing;
}

GW_NAV_PLACES currentPlaces() {
  GW_NAV_PLACES t{};
  S16 s16Locked = 0;
  T_NAV_vGetWaypointStatus(&t.as16OwnShared[0], &s16Locked, &t.as16OwnFree[0]);
  T_NAV_vGetRouteStatus(&t.as16OwnShared[1], &s16Locked, &t.as16OwnFree[1]);
  t.as16LinkHeld[0] = T_GATEWAY_NAV_s16GetRavendorWaypointsUsed();
  t.as16LinkHeld[1] = T_GATEWAY_NAV_s16GetRavendorRoutesUsed();
  t.as16LinkEmpty[0] = T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints();
  t.as16LinkEmpty[1] = T_GATEWAY_NAV_s16GetRavendorEmptyRoutes();
  return t;
}

void closeView() { T_GATEWAY_NAV_vRemoveNavDataView(); }

void showSyncMenu() {
  T_GATEWAY_NAV_vSetupSyncMenu(T_GATEWAY_NAV_eCalcSyncMenuMode());
  T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_MENU);
}

// A choice that ends in a run: the mode it asks for is kept (not written) until the run ends.
void startChoiceRun(NAVLINK_CONNECTION_MODE eMode, BOOLEAN bFull, GATEWAY_PARTICIPATION_MODE eRun) {
  T_GATEWAY_NAV_vSetLocalConnection(eMode);
  if (!bFull) T_GATEWAY_NAV_vSetupMenuItems(FALSE);
  T_GATEWAY_NAV_vSendStartSync(TRUE, bFull, eRun);
}

}  // namespace

GATEWAY_MENU_MODE GW_NAV_eSetupMenuMode(const GW_NAV_PLACES &t) {
  bool bTooMuchLink = false, bTooMuchUnit = false;
  for (int k = 0; k < 2; ++k) {
    // A kind with no free slot is too much link data even when the box holds none of it.
    if (t.as16OwnFree[k] == 0 || t.as16LinkHeld[k] > t.as16OwnFree[k]) {
      bTooMuchLink = true;
    } else if (t.as16LinkEmpty[k] < t.as16OwnShared[k]) {
      bTooMuchUnit = true;
    }
  }
  const bool bLinkHasData = t.as16LinkHeld[0] > 0 || t.as16LinkHeld[1] > 0;
  const bool bUnitHasData = t.as16OwnShared[0] > 0 || t.as16OwnShared[1] > 0;
  if (bTooMuchLink && !bTooMuchUnit && bUnitHasData) return GATEWAY_SEND_ONCE;
  if (bTooMuchUnit && !bTooMuchLink && bLinkHasData) return GATEWAY_RECV_ONCE;
  return GATEWAY_FULLY_PARTICIPATE;
}

GATEWAY_MENU_MODE GW_NAV_eSyncMenuMode(const S16 as16UnitUnique[2], const S16 as16LinkUnique[2],
                                       const S16 as16OwnFree[2], const S16 as16LinkEmpty[2]) {
  bool bTooMuchUnit = false, bTooMuchLink = false;
  for (int k = 0; k < 2; ++k) {
    const S16 U = as16UnitUnique[k], L = as16LinkUnique[k], F = as16OwnFree[k], E = as16LinkEmpty[k];
    if (F != 0 && L <= F && E != 0 && U <= E) continue;
    if (U > E) {
      bTooMuchUnit = true;
    } else if (L > F) {
      bTooMuchLink = true;
    }
  }
  if (bTooMuchUnit && !bTooMuchLink) return GATEWAY_RAVENDOR_KEEP;
  if (bTooMuchLink && !bTooMuchUnit) return GATEWAY_UNIT_KEEP;
  return GATEWAY_FULLY_PARTICIPATE;
}

GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSetupMenuMode(void) { return GW_NAV_eSetupMenuMode(currentPlaces()); }

GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSyncMenuMode(void) {
  const GW_NAV_PLACES t = currentPlaces();
  const GW_SYNC_UNIQUE u = T_GATEWAY_NAV_tUniqueCounts();
  const S16 as16Unit[2] = {u.s16UnitWypts, u.s16UnitRtes}, as16Link[2] = {u.s16RavendorWypts, u.s16RavendorRtes};
  return GW_NAV_eSyncMenuMode(as16Unit, as16Link, t.as16OwnFree, t.as16LinkEmpty);
}

void T_GATEWAY_NAV_vStartupRavendorConnection(void) {
  s_eMenuMode = T_GATEWAY_NAV_eCalcSetupMenuMode();
  if (T_GATEWAY_NAV_bIsParticipating()) {
    T_GATEWAY_NAV_vTestSyncMenuStart();
  } else if (T_GATEWAY_NAV_eLocalConnection() == NAVLINK_CONNECT_UNKNOWN) {
    T_GATEWAY_NAV_vStartSetupMenuConfig();
  }
}

void T_GATEWAY_NAV_vTestSyncMenuStart(void) {
  const U32 u32LastSequence = validU32(kSGSQ, 0);
  s_bUnitChanged = validU32(kSGNC, 0) != 0 ? TRUE : FALSE;
  s_bNetworkChanged = u32LastSequence != T_GATEWAY_NAV_u32RavendorSequence() ? TRUE : FALSE;
  if (!s_bNetworkChanged && !s_bUnitChanged) {
    T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
    log_me("link: nav data shared with the linked unit, sequence %u",
           static_cast<unsigned>(T_GATEWAY_NAV_u32RavendorSequence()));
    return;
  }
  log_me("link: sync menu (unit changed %d, network changed %d)", s_bUnitChanged ? 1 : 0, s_bNetworkChanged ? 1 : 0);
  showSyncMenu();
}

void T_GATEWAY_NAV_vStartSetupMenuConfig(void) { T_GATEWAY_NAV_vSendStartSync(TRUE, FALSE, GATEWAY_HASH_COMPARE); }

void T_GATEWAY_NAV_vStartupSetupMenu(void) {
  s_eMenuMode = T_GATEWAY_NAV_eCalcSetupMenuMode();
  T_GATEWAY_NAV_vStartSetupMenu(s_eMenuMode);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vSyncRuntimeSettings(void) {
  if (!T_GATEWAY_NAV_bGetRemoteOnLine()) return;
  const U16 u16Mob = T_NAV_u16GetMOBWaypoint();
  if (u16Mob != 0xFFFF) {
    U_RAVENDOR_u16SendMOBStart(u16Mob);
    return;
  }
  T_NAV_vSendRemainingCurrentRoute();
  const U32 u32Target = validU32(kITWP, 0xFFFF);
  if (u32Target != 0xFFFF) {
    U_RAVENDOR_u16SendTargetWaypoint(u32Target);
    return;
  }
  const U32 u32Grid = validU32(kIGWP, 0xFFFF);
  if (u32Grid != 0xFFFF) U_RAVENDOR_u16SendGridWaypoint(u32Grid);
}

void T_GATEWAY_NAV_vSelFullParticipation(void) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  const U32 u32LastSequence = validU32(kSGSQ, 0);
  s_bUnitChanged = validU32(kSGNC, 0) != 0 ? TRUE : FALSE;
  s_bNetworkChanged = u32LastSequence != T_GATEWAY_NAV_u32RavendorSequence() ? TRUE : FALSE;
  if (!s_bNetworkChanged && !s_bUnitChanged) {
    T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
    closeView();
    return;
  }
  showSyncMenu();
}

void T_GATEWAY_NAV_vSelSendParticipation(void) { startChoiceRun(NAVLINK_CONNECT_SEND, FALSE, GATEWAY_SEND); }
void T_GATEWAY_NAV_vSelReceiveParticipation(void) { startChoiceRun(NAVLINK_CONNECT_RECEIVE, FALSE, GATEWAY_RECEIVE); }
void T_GATEWAY_NAV_vSelKeepMergedData(void) { startChoiceRun(NAVLINK_CONNECT_FULL, TRUE, GATEWAY_BOTH); }
void T_GATEWAY_NAV_vSelKeepUnitData(void) { startChoiceRun(NAVLINK_CONNECT_FULL, TRUE, GATEWAY_SEND); }
void T_GATEWAY_NAV_vSelKeepRavendorData(void) { startChoiceRun(NAVLINK_CONNECT_FULL, TRUE, GATEWAY_RECEIVE); }

void T_GATEWAY_NAV_vSelIgnoreParticipation(void) {
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_NONE);
  closeView();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vStopParticipating(void) { T_GATEWAY_NAV_vSelIgnoreParticipation(); }

void T_GATEWAY_NAV_vStartParticipating(void) {
  if (T_GATEWAY_NAV_bRemoteSyncInProgress() || !T_GATEWAY_NAV_bGatewayFound()) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  T_GATEWAY_NAV_vStartSetupMenuConfig();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

BOOLEAN T_GATEWAY_NAV_bNetworkChanged(void) { return s_bNetworkChanged; }
BOOLEAN T_GATEWAY_NAV_bUnitChanged(void) { return s_bUnitChanged; }
GATEWAY_MENU_MODE T_GATEWAY_NAV_eSetupMenuModeKept(void) { return s_eMenuMode; }

void GW_NAV_PARTICIPATION_vResetForTest(void) {
  s_eMenuMode = GATEWAY_FULLY_PARTICIPATE;
  s_bNetworkChanged = FALSE;
  s_bUnitChanged = FALSE;
}
