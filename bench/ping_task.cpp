// One down-looking ping through the whole ping task path: the command check, the 165,191-byte receive transfer
// from the simulator's device model, the demultiplexing of both channels, the director and the hand-off to
// processing, whose part here is only to put the descriptors back. Served to a network client, every ping also
// gets its network copy. Each decision pings both down beams; allocs/decision counts the allocator's calls: the
// two messages to processing and, with a client, the two copies; nothing else may allocate per ping. A live unit
// pings every 50 ms or more.
#include <benchmark/benchmark.h>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "platform/coproc.h"
#include "platform/host/sonar_model.h"
#include "settings/database.h"
#include "sonar/ping_exchange.h"
#include "sonar/ping_server.h"
#include "sonar/ping_source.h"
#include "sonar/ping_state.h"
#include "sonar/ping_task.h"
#include "ui/startup/startup.h"

namespace {

constexpr U32 kClient = 0x0500000A;  // 10.0.0.5

void vSetUp(U32 u32LocalMask, U32 u32ClientMask) {
  static const bool s_bDatabase = (H_DATABASE_vInit(), true);
  (void)s_bDatabase;
  HOST_SONAR_vReset();
  HOST_SONAR_vSetPacing(false);
  H_COPROC_vInitialize();
  T_N_PING_vResetForTest();
  T_N_PING_vCreatePoolForTest();
  for (const char *pcKey : {"CSFL", "CSF2", "CVEW"}) {
    const U32 u32Value = pcKey[3] == 'L' ? 83 : pcKey[3] == '2' ? 200 : 1;
    H_DATABASE_bUpdateEverythingU32(FCID(reinterpret_cast<const char(&)[5]>(*pcKey)), u32Value, P_NORMAL,
                                    D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  U_PING_vSetSystemState(STATE_NORMAL_RUN);
  T_STARTUP_vResetForTest(STATE_NORMAL_RUN, TRUE);
  T_N_PING_vSetStateForTest(TRUE, FALSE, 1, FALSE, 11);
  U_PING_vSetBeamSelected(0);  // both down beams
  T_N_PING_vSetMasks(u32LocalMask, u32ClientMask, 0);
}

// Processing's part: every message released, its descriptor back in the pool.
U32 u32Drain() {
  U32 u32Pings = 0;
  while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) {
    if (static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd == CMD_ID_SONAR_PROCESS_PING) {
      T_N_PING_vReturnDescriptor(static_cast<PING_MESSAGE *>(pvMsg)->pReturnDescriptor, "descriptor lost");
      ++u32Pings;
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
  return u32Pings;
}

// A client of the 2-D source that wants every sample and listens to fMetres.
void vAddClient(float fMetres) {
  GMSG_DOUBLE_vSetAddress(0x0302A8C0);
  T_N_PING_vCreateNetworkDestinations();
  GMSG_HEADER header{};
  GMSG_vMakeSocketAddress(&header.SrcAddress, kClient, SONAR_SERVER_PORT);
  GMSG_INFO info{};
  info.pMsgHeader = &header;
  info.bReceived = TRUE;
  sonarRequestDataType request = {1, PING_MAX_SAMPLES, 0};
  header.u32MsgId = GMSG_ID_SONAR_REQUEST_DATA;
  info.pStructMsg = &request;
  T_N_PING_bHandleNewDataRequest(M_PING, &info, nullptr, nullptr);
  sonarPingDepthType depth = {fMetres, fMetres};
  header.u32MsgId = GMSG_ID_SONAR_PING_DEPTH_DATA;
  info.pStructMsg = &depth;
  T_N_PING_bHandleReceivePingDepth(M_PING, &info, nullptr, nullptr);
}

void vRun(benchmark::State &state) {
  // The local search climbs to the transducer's range first; after that the command stays as it is.
  for (int i = 0; i < 50; ++i) {
    T_N_PING_vPingDecisionForTest();
    u32Drain();
  }
  GMSG_DOUBLE_SEGMENTED aCopies[4];
  U64 u64Pings = 0;
  const U64 u64Allocations = H_MEMORY_u64AllocationCount();
  for (auto _ : state) {
    T_N_PING_vPingDecisionForTest();
    u64Pings += u32Drain();
    while (GMSG_DOUBLE_u32TakeSegmented(aCopies, 4) != 0) {
    }
  }
  const double dPingDecisions = static_cast<double>(state.iterations());
  state.counters["pings/decision"] = static_cast<double>(u64Pings) / dPingDecisions;
  state.counters["allocs/decision"] =
      static_cast<double>(H_MEMORY_u64AllocationCount() - u64Allocations) / dPingDecisions;
  state.counters["decisions/s"] = benchmark::Counter(dPingDecisions, benchmark::Counter::kIsRate);
}

// This unit's own pings at its 200 m range.
void BM_DownLookingPing(benchmark::State &state) {
  vSetUp(1, 0);
  vRun(state);
}
BENCHMARK(BM_DownLookingPing)->Unit(benchmark::kMicrosecond);

// Pings made for a network client that listens to state.range(0) metres, each copied for it.
void BM_DownLookingPingServed(benchmark::State &state) {
  vSetUp(0, 1);
  vAddClient(static_cast<float>(state.range(0)));
  vRun(state);
}
BENCHMARK(BM_DownLookingPingServed)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
