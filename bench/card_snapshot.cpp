// Screen snapshots on a card whose slot lies on tmpfs: a busy frame written as PNG and thumbnail end to end,
// beside python3's zlib (level 1, 4 KB window, memory level 5) compressing the same 1,152,480 bytes; the number
// search and a rebuild of the thumbnail list with 5,000 files in "SNAPSHOT".
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_card.h"
#include "bench_data_dir.h"
#include "card/mmc.h"
#include "card/mmc_snapshot.h"
#include "card/mmc_thumbnails.h"
#include "kernel/memory.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"
#include "settings/database.h"
#include "view/buffers.h"

namespace {

BENCH_DATA_DIR s_dataDir;
const bool s_bDevRoot = setenv("CORVAN_DEVROOT", (s_dataDir.sPath + "/devroot").c_str(), 1) == 0;

bool insertCard() {
  static bool s_bDone = false;
  if (s_bDone) return T_MMC_bIsCardWriteable(0) != FALSE;
  s_bDone = true;
  return BENCH_bInsertCard();
}

void setSfid(S32 s32) { H_DATABASE_bUpdateEverythingS32(FCID("SFID"), s32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT); }

// Gradients above, noise below: a frame that compresses about as a chart with sonar does.
struct Frame {
  std::vector<U32> vWords = std::vector<U32>(832 * 480 / 2 + 2);
  BITMAP bitmap{};
  Frame() {
    G_BUFFERS_pCreateBitmap(832, 480, &bitmap, vWords.data());
    bitmap.pixels_wide = bitmap.pixels_wide_full_screen = 800;
    auto *p = reinterpret_cast<COLOR *>(vWords.data());
    U32 u32Seed = 1;
    for (U32 r = 0; r < 480; ++r) {
      for (U32 c = 0; c < 832; ++c) {
        u32Seed = u32Seed * 1103515245u + 12345u;
        p[r * 832 + c] = r < 240 ? static_cast<COLOR>((r / 8) << 11 | (c / 13) << 5 | ((r + c) & 31))
                                 : static_cast<COLOR>(u32Seed >> 16);
      }
    }
  }
  // The PNG's image data before compression.
  std::vector<U8> rows() const {
    std::vector<U8> v;
    const auto *p = reinterpret_cast<const COLOR *>(vWords.data());
    for (U32 r = 0; r < 480; ++r) {
      v.push_back(0);
      for (U32 c = 0; c < 800; ++c) {
        const COLOR q = p[r * 832 + c];
        v.insert(v.end(), {static_cast<U8>((q >> 11) << 3), static_cast<U8>(((q >> 5) & 63) << 2), static_cast<U8>((q & 31) << 3)});
      }
    }
    return v;
  }
};

std::string folder(const char *pc) { return HOST_CARD_sSlotDir(0) + "/" + pc; }

void BM_SnapshotBusyFrame(benchmark::State &state) {
  if (!s_bDevRoot || !insertCard()) {
    state.SkipWithError("no card in slot 0");
    return;
  }
  Frame frame;
  MSG_GET_SCREEN_DUMP msg{};
  msg.pBitmap = &frame.bitmap;
  U64 u64Bytes = 0;
  for (auto _ : state) {
    setSfid(0);
    if (T_MMC_eScreenCapture16bpp(&msg) != SUCCESS) {
      state.SkipWithError("snapshot failed");
      return;
    }
    state.PauseTiming();
    u64Bytes = std::filesystem::file_size(folder("SNAPSHOT/S00001.PNG"));
    std::filesystem::remove_all(folder("SNAPSHOT"));
    state.ResumeTiming();
  }
  state.counters["png_bytes"] = static_cast<double>(u64Bytes);
  // The same bytes through python3's zlib with the same parameters, timed inside python.
  const std::string sRaw = s_dataDir.sPath + "/rows.raw";
  const std::vector<U8> rows = frame.rows();
  std::ofstream(sRaw, std::ios::binary).write(reinterpret_cast<const char *>(rows.data()), static_cast<std::streamsize>(rows.size()));
  const std::string sCommand =
      "/usr/bin/python3 -c \"import sys,time,zlib\nd=open(sys.argv[1],'rb').read()\nbest=1e9\nfor i in range(20):\n"
      " t=time.perf_counter(); c=zlib.compressobj(1,8,12,5); z=c.compress(d)+c.flush(); best=min(best,time.perf_counter()-t)\n"
      "print(best*1000, len(z))\" " + sRaw;
  FILE *p = popen(sCommand.c_str(), "r");
  double dMs = 0, dBytes = 0;
  if (p != nullptr) {
    if (std::fscanf(p, "%lf %lf", &dMs, &dBytes) != 2) dMs = dBytes = 0;
    pclose(p);
  }
  state.counters["python_zlib_ms"] = dMs;
  state.counters["python_zlib_bytes"] = dBytes;
}
BENCHMARK(BM_SnapshotBusyFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void fillSnapshotFolder() {
  static bool s_bFilled = false;
  if (s_bFilled) return;
  s_bFilled = true;
  std::filesystem::create_directories(folder("SNAPSHOT"));
  std::vector<char> header(48032, 0);
  for (int n = 1; n <= 5000; ++n) {
    char acName[16];
    std::snprintf(acName, sizeof acName, "S%05d.DAT", n);
    header[1] = 1;
    header[11] = static_cast<char>(n);
    header[10] = static_cast<char>(n >> 8);
    std::ofstream(folder("SNAPSHOT/") + acName, std::ios::binary).write(header.data(), 32);
  }
}

// The number search finds 5,001 after 5,000 taken numbers; a 3-byte autopilot picture carries it.
void BM_NumberSearch5000(benchmark::State &state) {
  if (!s_bDevRoot || !insertCard()) {
    state.SkipWithError("no card in slot 0");
    return;
  }
  fillSnapshotFolder();
  std::filesystem::create_directories(folder("VANTREL"));
  for (int n = 1; n <= 5000; ++n) {
    char acName[16];
    std::snprintf(acName, sizeof acName, "S%05d.PNG", n);
    std::ofstream(folder("VANTREL/") + acName) << "x";
  }
  for (auto _ : state) {
    setSfid(0);
    MSG_VANTREL_SCREENSHOT msg{};
    msg.u32Length = 3;
    msg.pData = static_cast<U8 *>(H_MEMORY_pvMalloc(3));
    std::memcpy(msg.pData, "abc", 3);
    if (T_MMC_eVantrelScreenshot(&msg) != SUCCESS) {
      state.SkipWithError("screenshot failed");
      return;
    }
    state.PauseTiming();
    std::filesystem::remove(folder("VANTREL/S05001.PNG"));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NumberSearch5000)->Unit(benchmark::kMillisecond);

void BM_ListRebuild5000(benchmark::State &state) {
  if (!s_bDevRoot || !insertCard()) {
    state.SkipWithError("no card in slot 0");
    return;
  }
  fillSnapshotFolder();
  for (auto _ : state) T_MMC_vBuildThumbNailList();
  state.counters["entries"] = T_MMC_u32ThumbNailsInList();
}
BENCHMARK(BM_ListRebuild5000)->Unit(benchmark::kMillisecond);

}  // namespace
