// Platform set-up installs the chart drawing library's palette and its three built-in fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chartlib/present/plt_symbols.h"
#include "chartlib/raster/gp_gl.h"
#include "draw/color.h"
#include "platform/platform.h"
#include "platform_fixture.h"

namespace {

using PlatformSetupTest = DeviceTest;

TEST_F(PlatformSetupTest, InstallsTheChartPaletteAndTheBuiltInFonts)
{
  H_PLATFORM_vSetup();
  EXPECT_EQ(gl_pucPalette, gCOLOR_pcolColorTable + 148);
  const char *const names[3] = {"Daravazos06x09", "Daravazos06x11", "Daravazos09x15"};
  const SINT heights[3] = {9, 11, 15};
  for (SINT slot = 0; slot < 3; slot++) {
    ASSERT_NE(FontsRack[slot], nullptr) << slot;
    EXPECT_STREQ(reinterpret_cast<const char *>(FontsRack[slot]->FontDescr), names[slot]);
    EXPECT_EQ(gr_GetFontHeight(slot), heights[slot]);
    EXPECT_NE(FontsRack[slot]->TablePtr, nullptr);
  }
  // A context drawing with the installed palette and font 0.
  std::vector<SINT> words(20 * 12);
  GR_CONTEXT gc{};
  gr_InitGC(&gc, 40, 12, words.data());
  gr_SetColor(&gc, 3);
  EXPECT_EQ(gc.colour, gCOLOR_pcolColorTable[148 + 3]);
  gr_SetFontType(&gc, 0);
  gr_SetAbsPenPos(&gc, 0, 2);
  EXPECT_EQ(gr_PrintString(&gc, reinterpret_cast<const UCHAR *>("1")), CL_SUCCESS);
  EXPECT_EQ(gc.cp.px, 6);
}

TEST_F(PlatformSetupTest, InstallsTheChartSymbolTables)
{
  for (GR_BITMAPINFO &b : BitmapInfo) b = GR_BITMAPINFO{};
  for (GR_PATTERNINFO &p : PatternInfo) p = GR_PATTERNINFO{};
  H_PLATFORM_vSetup();
  struct Table {
    SINT id;
    const UCHAR *data;
    size_t size;  // bytes of the whole table: count x bytes per icon
    SINT w, h, bytes;
  };
  const Table icons[] = {
      {53, Icon_Table_Navaids, sizeof Icon_Table_Navaids, 32, 28, 448},
      {55, Icon_Table_Point, sizeof Icon_Table_Point, 29, 33, 528},
      {56, Icon_Table_SmallWRO, sizeof Icon_Table_SmallWRO, 14, 12, 96},
      {57, Icon_Table_Lights, sizeof Icon_Table_Lights, 18, 18, 216},
      {58, Icon_Table_WRO, sizeof Icon_Table_WRO, 28, 21, 336},
      {59, Icon_Table_TrackRoute, sizeof Icon_Table_TrackRoute, 30, 29, 464},
      {60, Icon_Table_SMNavaids, sizeof Icon_Table_SMNavaids, 24, 15, 180},
      {64, Icon_Table_Small_Lights, sizeof Icon_Table_Small_Lights, 21, 33, 396},
      {65, Icon_Table_Panoromic, sizeof Icon_Table_Panoromic, 23, 23, 276},
      {66, Icon_Table_PSGII, sizeof Icon_Table_PSGII, 20, 20, 240},
  };
  const size_t counts[] = {179, 54, 12, 14, 13, 26, 156, 25, 16, 29};
  for (size_t i = 0; i < 10; i++) {
    const Table &t = icons[i];
    const GR_BITMAPINFO &b = BitmapInfo[t.id];
    EXPECT_EQ(b.data, t.data) << t.id;
    EXPECT_EQ((std::vector<SINT>{b.width, b.height, b.bytesperbitmap}), (std::vector<SINT>{t.w, t.h, t.bytes})) << t.id;
    EXPECT_EQ(t.size, counts[i] * (size_t)t.bytes) << t.id;
  }
  const Table patterns[] = {
      {0, PL_Pattern_Table8x8, sizeof PL_Pattern_Table8x8 / 16, 8, 8, 8},
      {1, PL_Pattern_Table16x16, sizeof PL_Pattern_Table16x16 / 12, 16, 16, 32},
      {3, PL_Pattern_Table64x64, sizeof PL_Pattern_Table64x64 / 3, 64, 64, 512},
      {4, PL_Pattern_Table104x104, sizeof PL_Pattern_Table104x104 / 3, 104, 104, 1352},
      {5, PL_Pattern_Table105x105, sizeof PL_Pattern_Table105x105 / 34, 105, 105, 1470},
  };
  for (const Table &t : patterns) {
    const GR_PATTERNINFO &p = PatternInfo[t.id];
    EXPECT_EQ(p.data, t.data) << t.id;
    EXPECT_EQ((std::vector<SINT>{p.width, p.height, p.bytesperpattern, (SINT)t.size}),
              (std::vector<SINT>{t.w, t.h, t.bytes, t.bytes}))
        << t.id;
  }
  EXPECT_EQ(PatternInfo[2].data, nullptr);
}

} // namespace
