// Stand-in of the link's participation choices and synchronisation runs: logged and recorded, nothing done.
#include "accessory/gateway_nav_startup_standin.h"

#include <mutex>

#include "kernel/log.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;

void record(const std::string &sCall) {
  log_me("link stand-in: %s not done", sCall.c_str());
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_calls.size() < 64) s_calls.push_back(sCall);
}
}  // namespace

void GATEWAY_NAV_STARTUP_vSyncMenu(BOOLEAN bUnitChanged, BOOLEAN bNetworkChanged) {
  record("sync menu unit " + std::to_string(bUnitChanged ? 1 : 0) + " network " +
         std::to_string(bNetworkChanged ? 1 : 0));
}
void GATEWAY_NAV_STARTUP_vSetupMenu(void) { record("setup menu"); }
void GATEWAY_NAV_STARTUP_vSyncRuntimeSettings(void) { record("runtime settings"); }
void GATEWAY_NAV_STARTUP_vSyncCommand(U16 u16Command) { record("sync command " + std::to_string(u16Command)); }
void GATEWAY_NAV_STARTUP_vRemoteSyncComplete(void) { record("remote sync complete"); }

std::vector<std::string> GATEWAY_NAV_STARTUP_STANDIN_TakeCalls(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> calls;
  calls.swap(s_calls);
  return calls;
}
