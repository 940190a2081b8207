// Stand-in of the link's synchronisation runs: logged and recorded; a run ends as failed at once.
#include "accessory/gateway_nav_sync_standin.h"

#include <atomic>
#include <mutex>

#include "accessory/gateway_nav_participation.h"
#include "kernel/log.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;
GW_SYNC_UNIQUE s_tUnique{};
std::atomic<BOOLEAN> s_bLocal{FALSE}, s_bRemote{FALSE}, s_bHold{FALSE};

void record(const std::string &sCall) {
  log_me("link stand-in: %s not done", sCall.c_str());
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_calls.size() < 64) s_calls.push_back(sCall);
}
}  // namespace

void T_GATEWAY_NAV_vSendStartSync(BOOLEAN bLocallyInitiated, BOOLEAN bFullParticipation,
                                  GATEWAY_PARTICIPATION_MODE eParticipationMode) {
  record("sync " + std::to_string(bLocallyInitiated ? 1 : 0) + " " + std::to_string(bFullParticipation ? 1 : 0) +
         " " + std::to_string(eParticipationMode));
  if (!s_bHold) T_GATEWAY_NAV_vChoiceRunEnded(TRUE);
}
void T_GATEWAY_NAV_vAbortLocalSync(void) { record("abort"); }
void T_GATEWAY_NAV_vRemoteSyncComplete(void) { record("remote sync complete"); }
void T_GATEWAY_NAV_vStartHashCompare(void) {
  record("hash compare");
  T_GATEWAY_NAV_vStartupSetupMenu();
}
void T_GATEWAY_NAV_vResetEverythingRemoteStandin(void) { record("reset remote"); }
void T_GATEWAY_NAV_vCancelSyncViewStandin(void) { record("cancel sync view"); }
void T_GATEWAY_NAV_vSyncCommandStandin(U16 u16Command) { record("sync command " + std::to_string(u16Command)); }
BOOLEAN T_GATEWAY_NAV_bLocalSyncInProgress(void) { return s_bLocal; }
BOOLEAN T_GATEWAY_NAV_bRemoteSyncInProgress(void) { return s_bRemote; }
BOOLEAN T_GATEWAY_NAV_bSyncInitiatedLocal(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bGetSyncResults(RAVENDOR_SYNC_RESULTS *) { return FALSE; }
void T_GATEWAY_NAV_vFreeSyncResults(void) {}
GW_SYNC_UNIQUE T_GATEWAY_NAV_tUniqueCounts(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_tUnique;
}

void GW_SYNC_STANDIN_vSetUnique(const GW_SYNC_UNIQUE &tUnique) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_tUnique = tUnique;
}
std::vector<std::string> GW_SYNC_STANDIN_TakeCalls(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> calls;
  calls.swap(s_calls);
  return calls;
}
void GW_SYNC_STANDIN_vSetRunning(BOOLEAN bLocal, BOOLEAN bRemote) {
  s_bLocal = bLocal;
  s_bRemote = bRemote;
}
void GW_SYNC_STANDIN_vHoldRuns(BOOLEAN bHold) { s_bHold = bHold; }
