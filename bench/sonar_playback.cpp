// Sonar playback's direction-change seek on a recording of 2,000,000 small records of one beam: the player
// scans the beam's index from its start to the stamp asked for. The recording lies in memory (tmpfs where
// there is one), so the figure is the player's own cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data_dir.h"
#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_player.h"
#include "view/capture.h"

namespace {

constexpr U32 kRecords = 2000000;
constexpr U32 kSamples = 4;
constexpr U32 kPeriodMs = 100;

BENCH_DATA_DIR s_dataDir;

struct Recording {
  std::string sDir;
  Recording() {
    sDir = s_dataDir.sPath + "/R00001";
    std::filesystem::create_directories(sDir);
    FILE *pSon = std::fopen((sDir + "/B000.SON").c_str(), "wb");
    FILE *pIdx = std::fopen((sDir + "/B000.IDX").c_str(), "wb");
    std::vector<U8> raw(PING_MAX_SAMPLES, 50);
    std::vector<U8> record(SONAR_RECORD_BUFFER_BYTES);
    PING_DESCRIPTOR p{};
    p.pu8RawSonarData = raw.data();
    p.u32NumberOfSamples = kSamples;
    p.u8TransmitCycles = 5;
    U32 u32Offset = 0;
    for (U32 n = 0; n < kRecords; ++n) {
      SONAR_RECORD_ITEMS items{n, n * kPeriodMs, 0, 0, 0};
      const U32 u32Size = SONAR_FORMAT_u32PackRecord(&p, &items, record.data());
      std::fwrite(record.data(), 1, u32Size, pSon);
      U8 au8Entry[SONAR_INDEX_ENTRY_BYTES];
      SONAR_FORMAT_vPackIndex(n * kPeriodMs, u32Offset, au8Entry);
      std::fwrite(au8Entry, 1, sizeof au8Entry, pIdx);
      u32Offset += u32Size;
    }
    std::fclose(pSon);
    std::fclose(pIdx);
  }
};

// A seek to the recording's last record, then the read that performs it.
void BM_SeekOnDirectionChange(benchmark::State &state) {
  static Recording s_recording;
  if (!T_MMC_bOpenPlaybackFile(TRUE, (s_recording.sDir + ".DAT").c_str())) {
    state.SkipWithError("recording not opened");
    return;
  }
  std::vector<U8> raw(PING_MAX_SAMPLES), tvg(PING_MAX_SAMPLES);
  for (auto _ : state) {
    U32 au32Stamps[4] = {(kRecords - 2) * kPeriodMs, 0, 0, 0};
    T_MMC_vSeekPingsInPlaybackFile(au32Stamps);
    PING_DESCRIPTOR p{};
    p.pu8RawSonarData = raw.data();
    p.pu8TvgdData = tvg.data();
    S32 s32Delay = 0;
    BOOLEAN bNeedSeek = TRUE;
    benchmark::DoNotOptimize(T_MMC_u32ReadPingFromMMC(&p, &s32Delay, PLAYBACK_MODE_FORWARD, &bNeedSeek));
  }
  T_MMC_bOpenPlaybackFile(FALSE, nullptr);
  state.counters["entries"] = kRecords;
}
BENCHMARK(BM_SeekOnDirectionChange)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
