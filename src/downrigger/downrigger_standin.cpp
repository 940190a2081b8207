#include "downrigger/downrigger_standin.h"

#include <atomic>

#include "kernel/log.h"

namespace {
std::atomic<U32> s_u32SyncCalls{0};
}  // namespace

void T_DOWNRIGGER_vSyncConfig2Ravendor(void) {
  ++s_u32SyncCalls;
  log_me("downrigger stand-in: no configuration to send to the linked unit");
}

U32 DOWNRIGGER_STANDIN_u32SyncCalls(void) { return s_u32SyncCalls; }
