// The sonar recorder's per-ping call: 10,000 pings of each of two beams, alternately, 55,000 samples each, to a
// card whose slot lies on tmpfs. Mean and 99th percentile per call, beside dd writing the same bytes in blocks of
// one record each to the same file system.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_card.h"
#include "bench_data_dir.h"
#include "card/mmc.h"
#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_recorder.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"
#include "settings/database.h"

namespace {

constexpr U32 kPingsPerBeam = 10000;
constexpr U32 kSamples = 55000;
constexpr U32 kCalls = 2 * kPingsPerBeam;

BENCH_DATA_DIR s_dataDir;
const bool s_bDevRoot = setenv("CORVAN_DEVROOT", (s_dataDir.sPath + "/devroot").c_str(), 1) == 0;

double percentile(std::vector<double> v, double dShare) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(dShare * static_cast<double>(v.size())))];
}

void BM_RecordPing(benchmark::State &state) {
  if (!s_bDevRoot || !BENCH_bInsertCard()) {
    state.SkipWithError("no card in slot 0");
    return;
  }
  if (!T_MMC_bOpenSonarMMCFiles()) {
    state.SkipWithError("recording not opened");
    return;
  }
  std::vector<U8> raw(PING_MAX_SAMPLES);
  for (U32 n = 0; n < raw.size(); ++n) raw[n] = static_cast<U8>(n * 7);
  std::vector<double> calls;
  calls.reserve(kCalls);
  U32 u32Call = 0;
  for (auto _ : state) {
    PING_DESCRIPTOR p{};
    p.pu8RawSonarData = raw.data();
    p.Beam = static_cast<BEAM>(u32Call % 2);
    p.u32TimeStampMilliSeconds = 1000 + u32Call * 50;
    p.u32NumberOfSamples = kSamples;
    p.u8TransmitCycles = 5;
    p.u32TransmitFrequencyHertz = p.Beam == 0 ? 83000 : 200000;
    const auto t0 = std::chrono::steady_clock::now();
    T_MMC_vSaveRawDataToMMC(&p);
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    state.SetIterationTime(dt.count());
    calls.push_back(dt.count() * 1e6);
    ++u32Call;
  }
  const bool bStillOpen = MMC_pcRecordingPathForTest()[0] != '\0';
  const auto tClose = std::chrono::steady_clock::now();
  T_MMC_vCloseSonarMMCFiles(FALSE);
  const std::chrono::duration<double> closeTime = std::chrono::steady_clock::now() - tClose;
  if (!bStillOpen) {
    state.SkipWithError("the recording ended early");
    return;
  }
  const double dBytes = static_cast<double>(kCalls) * (SONAR_RECORD_HEAD_BYTES + kSamples);
  double dSum = 0;
  for (double d : calls) dSum += d;
  state.counters["mean_us"] = dSum / static_cast<double>(calls.size());
  state.counters["p99_us"] = percentile(calls, 0.99);
  state.counters["max_us"] = percentile(calls, 1.0);
  state.counters["close_ms"] = closeTime.count() * 1e3;
  state.counters["MB_per_s"] = dBytes / (dSum / 1e6) / 1e6;

  // dd of the same bytes, one record-sized block per write, to the same file system.
  const std::string sOut = s_dataDir.sPath + "/dd.out";
  const std::string sCommand = "dd if=/dev/zero of=" + sOut + " bs=" +
                               std::to_string(SONAR_RECORD_HEAD_BYTES + kSamples) + " count=" +
                               std::to_string(kCalls) + " status=none";
  const auto tDd = std::chrono::steady_clock::now();
  const int nStatus = std::system(sCommand.c_str());
  const std::chrono::duration<double> ddTime = std::chrono::steady_clock::now() - tDd;
  std::filesystem::remove(sOut);
  if (nStatus == 0) {
    state.counters["dd_mean_us"] = ddTime.count() * 1e6 / kCalls;
    state.counters["dd_MB_per_s"] = dBytes / ddTime.count() / 1e6;
  }
}
BENCHMARK(BM_RecordPing)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kCalls);

}  // namespace
