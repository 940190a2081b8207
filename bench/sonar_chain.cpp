// One 55,000-sample 200 kHz ping through the whole chain as the processing task runs it: filtering, averaging,
// both gain passes, depth offset, noise removal, the bottom search, the fish scan, accumulation and the depth
// published, then the sonar view's column step (the display read into a store column, resampling to 480 rows,
// colouring, the ring write and the fish history). acoustic% is the share of the ping's own listening time
// (55,000 samples of 26 us, 1.43 s) the chain takes; allocs/ping counts the allocator's calls in the chain (the
// message that carries the ping is the ping task's and not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "platform/coproc.h"
#include "platform/host/sonar_model.h"
#include "settings/database.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/color_table.h"
#include "sonar/history/total_update.h"
#include "sonar/history/windows.h"
#include "sonar/ping_task.h"
#include "sonar/process/process.h"
#include "util/convert.h"

namespace {

constexpr U32 kSamples = 55000;
constexpr double kAcousticSeconds = kSamples * 26e-6;

void vSetU32(const char (&acKey)[5], U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void vPump() {
  while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) T_N_PROCESS_bHandleMessage(pvMsg);
}

// Quiet water with a few fish and a hard bottom at about 300 m, as the coprocessor delivers it.
std::vector<U8> vEcho() {
  std::vector<U8> v(kSamples);
  U32 u32Random = 12345;
  for (U32 i = 0; i < kSamples; ++i) {
    u32Random = u32Random * 1103515245u + 12345u;
    v[i] = static_cast<U8>(12 + (u32Random >> 28));
  }
  for (U32 i = 0; i < 120; ++i) v[i] = 250;  // the transmit pulse
  for (U32 at : {4000u, 7100u, 9800u}) {
    for (U32 i = 0; i < 40; ++i) v[at + i] = 150;
  }
  for (U32 i = 15770; i < kSamples; ++i) {
    const U32 u32Depth = i - 15770;
    v[i] = static_cast<U8>(u32Depth < 300 ? 240 : std::max<U32>(30, 240 - (u32Depth - 300) / 40));
  }
  return v;
}

void vSetUp() {
  static const bool s_bDatabase = (H_DATABASE_vInit(), true);
  (void)s_bDatabase;
  U_CONVERT_vInitialiseConversionUtility();
  HOST_SONAR_vReset();
  HOST_SONAR_vSetPacing(false);
  H_COPROC_vInitialize();
  T_N_PING_vResetForTest();
  T_N_PING_vCreatePoolForTest();
  g_u32SpeedOfSoundInWater = 1463;
  T_N_HISTORY_vSet2DColorTable(PALETTE1);
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(HISTORY_pStandardGrayScaleTable(), POST_PROCESS_NONE, 20, 200, 0);
  SonarViewInfo = SONAR_VIEW_INFO{};
  SonarViewInfo.unitsDepth = U_METRES;
  HISTORY_vSetBeamSelect(1);
  vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
  T_N_PROCESS_vStartForTest();
  vSetU32("YST1", 1);
  vSetU32("SSSP", 5);
  vSetU32("CVEW", SONAR_VIEW_PRIORITY);
  vPump();
}

void BM_PingThroughTheChainToTheSonarView(benchmark::State &state) {
  vSetUp();
  const std::vector<U8> echo = vEcho();
  U32 u32Stamp = 1;
  U64 u64Allocations = 0;
  U64 u64Pings = 0;
  double dSeconds = 0.0;
  T_N_HISTORY_vResetColumnsForTest();
  for (auto _ : state) {
    state.PauseTiming();
    PING_DESCRIPTOR *p = nullptr;
    if (L_QUEUE_Get(Q_PING, &p) != 0 || p == nullptr) {
      state.SkipWithError("no descriptor in the pool");
      break;
    }
    const auto keep = std::make_pair(p->pu8RawSonarData, p->pu8TvgdData);
    *p = PING_DESCRIPTOR{};
    p->pu8RawSonarData = keep.first;
    p->pu8TvgdData = keep.second;
    std::memcpy(p->pu8RawSonarData, echo.data(), kSamples);
    p->Beam = 1;
    p->u32NumberOfSamples = kSamples;
    p->u8TransmitCycles = 10;
    p->u32SamplePeriodMicroSeconds = 26;
    p->u32TransmitFrequencyHertz = 200000;
    p->u8Transducer = 1;
    p->bIsLocal = TRUE;
    p->u32TimeStampMilliSeconds = u32Stamp += 1430;
    auto *pMsg = static_cast<PING_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(PING_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_SONAR_PROCESS_PING;
    pMsg->pReturnDescriptor = p;
    const U64 u64Before = H_MEMORY_u64AllocationCount();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    T_N_PROCESS_bHandleMessage(pMsg);
    vPump();
    dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    u64Allocations += H_MEMORY_u64AllocationCount() - u64Before;
    ++u64Pings;
    state.ResumeTiming();
  }
  state.counters["allocs/ping"] = static_cast<double>(u64Allocations) / static_cast<double>(u64Pings);
  state.counters["columns/ping"] =
      static_cast<double>(T_N_HISTORY_u32ColumnsAddedForTest(1)) / static_cast<double>(u64Pings);
  state.counters["acoustic%"] = 100.0 * dSeconds / (kAcousticSeconds * static_cast<double>(u64Pings));
  float fDepth = 0.0f;
  H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, nullptr, nullptr);
  state.counters["depth_m"] = fDepth;
}
BENCHMARK(BM_PingThroughTheChainToTheSonarView)->Unit(benchmark::kMillisecond);

}  // namespace
