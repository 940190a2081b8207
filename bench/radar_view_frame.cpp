// One frame of the full-screen radar view (800 × 480) from a full 1,024 × 1,024 picture: background copy,
// picture, marks and readout boxes, as the view task draws it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "draw/color.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"
#include "view/buffers.h"

namespace {

void BM_RadarViewFrame(benchmark::State &state) {
  H_DATABASE_vInit();
  COLOR_vSetStandardPalette();
  U_FONTS_vSelectFontSet(static_cast<LANGUAGE>(0));
  T_RADAR_vResetForTest();
  H_DATABASE_bUpdateEverythingU32(FCID("CRXT"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  auto pic = T_RADAR_pu8PictureForTest();
  std::mt19937 rng(1);
  // Half the elements are echoes, as on a busy screen.
  for (int a = 0; a < 1024; ++a) {
    for (int b = 0; b < 1024; ++b) pic[a][b] = static_cast<U8>(rng() % 2 == 0 ? 0 : rng() % 16);
  }
  std::vector<U32> words(800 * 480 / 2 + 1);
  BITMAP bmp{};
  G_BUFFERS_pCreateBitmap(800, 480, &bmp, words.data());
  WINDOW_SPECIFICATION w{};
  w.currentLayer = RADAR_VIEW_PRIORITY;
  w.drawWindow = {0, 479, 799, 0};
  for (auto _ : state) {
    T_RADAR_vDrawView(&bmp, &w);
    benchmark::DoNotOptimize(words.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RadarViewFrame)->Unit(benchmark::kMillisecond);

}  // namespace
