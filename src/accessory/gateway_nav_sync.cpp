// Synchronisation runs: not written yet; every entry logs and does nothing (no run reports success).
#include "accessory/gateway_nav_sync.h"

#include "kernel/log.h"

void GW_SYNC_vSetPort(const GW_SYNC_PORT *) {}
void GW_SYNC_vSetScreens(const GW_SYNC_SCREENS *) {}
void T_GATEWAY_NAV_vSendStartSync(BOOLEAN, BOOLEAN, GATEWAY_PARTICIPATION_MODE eMode) {
  log_me("link sync: run of mode %d not started (not written)", static_cast<int>(eMode));
}
void T_GATEWAY_NAV_vAbortLocalSync(void) { log_me("link sync: abort not done"); }
void T_GATEWAY_NAV_vRemoteSyncChange(BOOLEAN) { log_me("link sync: remote sync change not done"); }
void T_GATEWAY_NAV_vRemoteSyncComplete(void) { log_me("link sync: remote sync completion not done"); }
BOOLEAN T_GATEWAY_NAV_bLocalSyncInProgress(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bRemoteSyncInProgress(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bSyncInitiatedLocal(void) { return FALSE; }
SYNCHRONIZATION_MODES T_GATEWAY_NAV_eSyncPass(void) { return SYNC_NOT_RUNNING; }
BOOLEAN T_GATEWAY_NAV_bGetSyncData(RAVENDOR_SYNC_DATA *) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bGetSyncResults(RAVENDOR_SYNC_RESULTS *) { return FALSE; }
void T_GATEWAY_NAV_vFreeSyncResults(void) {}
GW_SYNC_UNIQUE T_GATEWAY_NAV_tUniqueCounts(void) { return GW_SYNC_UNIQUE{}; }
BOOLEAN GW_SYNC_bHandleResponse(MSG_SEND_2_ACCESSORY *, U32 *) { return FALSE; }
void GW_SYNC_vTick(void) {}
void GW_SYNC_vDropRun(void) {}
void GW_SYNC_vReplyForTest(U32, const std::vector<U16> &) {}
void GW_SYNC_vRetryForTest(U32) {}
void GW_SYNC_vFailForTest(U32) {}
void GW_SYNC_vResetForTest(void) {}
std::vector<U8> GW_SYNC_WayptFlagsForTest(void) { return {}; }
std::vector<U8> GW_SYNC_RouteFlagsForTest(void) { return {}; }
