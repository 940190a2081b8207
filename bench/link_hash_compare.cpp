// The link's hash comparison at connection set-up with full tables: 2950 link-box waypoint hashes against 2950 own
// waypoints, each hash looked up as the store does (lowest own slot with that hash), half of them matching.
#include <benchmark/benchmark.h>

#include <vector>

#include "accessory/gateway_nav_tracked.h"

namespace {

constexpr U16 kSlots = 2950;
std::vector<U16> g_own;

U16 lowestOwnSlot(U16 u16Hash) {
  for (U16 s = 0; s < g_own.size(); ++s) {
    if (g_own[s] == u16Hash) return s;
  }
  return 0xFFFF;
}

void BM_LinkHashCompareFullTables(benchmark::State &state) {
  g_own.resize(kSlots);
  std::vector<U16> link(kSlots);
  for (U16 s = 0; s < kSlots; ++s) {
    g_own[s] = static_cast<U16>(1 + 2 * s);
    link[s] = static_cast<U16>(s % 2 == 0 ? 1 + 2 * s : 2 + 2 * s);  // every other one only on the box
  }
  std::vector<U8> own(kSlots), linkBytes(kSlots);
  for (auto _ : state) {
    std::fill(own.begin(), own.end(), 1);
    std::fill(linkBytes.begin(), linkBytes.end(), 1);
    for (U16 u16At = 0; int nChunk = GW_TRACK_nChunk(u16At, kSlots); u16At = static_cast<U16>(u16At + nChunk)) {
      GW_TRACK_vCompareHashes(link.data() + u16At, nChunk, u16At, lowestOwnSlot, own.data(), kSlots, linkBytes.data(), kSlots);
    }
    benchmark::DoNotOptimize(GW_TRACK_s16Remaining(own.data(), kSlots) + GW_TRACK_s16Remaining(linkBytes.data(), kSlots));
  }
}
BENCHMARK(BM_LinkHashCompareFullTables)->Unit(benchmark::kMillisecond);

}  // namespace
