// The chart symbol tables: what start-up installs, hot spots inside their icons, no picture repeated within a
// table, and golden sheets of every icon and pattern table.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chartlib/present/plt_present.h"
#include "chartlib/present/plt_symbols.h"
#include "draw/color.h"
#include "raster_fixture.h"

namespace {

struct IconCase {
  const char *name;
  BMAPTYPE id;
  const UCHAR *data;
  const SINT (*pivots)[2];
  SINT w, h, bytes, count;
};

const IconCase kIcons[] = {
    {"navaids", 53, Icon_Table_Navaids, Pivot_Table_Navaids, 32, 28, 448, 179},
    {"point", 55, Icon_Table_Point, Pivot_Table_Point_PLTK, 29, 33, 528, 54},
    {"smallwro", 56, Icon_Table_SmallWRO, Pivot_Table_SmallWRO, 14, 12, 96, 12},
    {"lights", 57, Icon_Table_Lights, Pivot_Table_Lights, 18, 18, 216, 14},
    {"wro", 58, Icon_Table_WRO, Pivot_Table_WRO, 28, 21, 336, 13},
    {"trackroute", 59, Icon_Table_TrackRoute, Pivot_Table_TrackRoute, 30, 29, 464, 26},
    {"smnavaids", 60, Icon_Table_SMNavaids, Pivot_Table_SMNavaids, 24, 15, 180, 156},
    {"small_lights", 64, Icon_Table_Small_Lights, Pivot_Table_Small_Lights, 21, 33, 396, 25},
    {"panoramic", 65, Icon_Table_Panoromic, Pivot_Table_Panoromic, 23, 23, 276, 16},
    {"psgii", 66, Icon_Table_PSGII, Pivot_Table_PSGII, 20, 20, 240, 29},
};

struct PatternCase {
  PTTRNTYPE type;
  const UCHAR *data;
  SINT size, bytes, count;
};

const PatternCase kPatterns[] = {
    {0, PL_Pattern_Table8x8, 8, 8, 16},          {1, PL_Pattern_Table16x16, 16, 32, 12},
    {3, PL_Pattern_Table64x64, 64, 512, 3},      {4, PL_Pattern_Table104x104, 104, 1352, 3},
    {5, PL_Pattern_Table105x105, 105, 1470, 34},
};

TEST(ChartSymbols, InstalledTablesAndTheirIcons)
{
  std::memset(PatternInfo + 2, 0, sizeof PatternInfo[2]);
  ASSERT_EQ(plt_InstallPatternsAndBitmaps(), CL_SUCCESS);
  SINT icons = 0;
  for (const IconCase &t : kIcons) {
    SCOPED_TRACE(t.name);
    const GR_BITMAPINFO &b = BitmapInfo[t.id];
    EXPECT_EQ(b.data, t.data);
    EXPECT_EQ(b.width, t.w);
    EXPECT_EQ(b.height, t.h);
    EXPECT_EQ(b.bytesperbitmap, t.bytes);
    EXPECT_EQ(b.bytesperrow, ((t.w + 1) / 2 + 3) / 4 * 4);
    std::set<std::string> pictures;
    for (SINT i = 0; i < t.count; i++) {
      EXPECT_TRUE(t.pivots[i][0] >= 0 && t.pivots[i][0] < t.w && t.pivots[i][1] >= 0 && t.pivots[i][1] < t.h)
          << "hot spot of icon " << i;
      pictures.insert(std::string(reinterpret_cast<const char *>(t.data) + (size_t)i * t.bytes, (size_t)t.bytes));
    }
    EXPECT_EQ((SINT)pictures.size(), t.count) << "an icon repeated";
    icons += t.count;
  }
  EXPECT_EQ(icons, 524);
  // The two point hot-spot tables differ in exactly icons 3, 35, 38, 39 and 40.
  std::set<SINT> differ;
  for (SINT i = 0; i < 54; i++) {
    if (Pivot_Table_Point_PLTK[i][0] != Pivot_Table_Point_ObjInfo[i][0] ||
        Pivot_Table_Point_PLTK[i][1] != Pivot_Table_Point_ObjInfo[i][1])
      differ.insert(i);
  }
  EXPECT_EQ(differ, (std::set<SINT>{3, 35, 38, 39, 40}));
  SINT patterns = 0;
  for (const PatternCase &p : kPatterns) {
    const GR_PATTERNINFO &info = PatternInfo[p.type];
    EXPECT_EQ(info.data, p.data);
    EXPECT_EQ(info.width, p.size);
    EXPECT_EQ(info.height, p.size);
    EXPECT_EQ(info.bytesperpattern, p.bytes);
    std::set<std::string> tiles;
    for (SINT i = 0; i < p.count; i++)
      tiles.insert(std::string(reinterpret_cast<const char *>(p.data) + (size_t)i * p.bytes, (size_t)p.bytes));
    EXPECT_EQ((SINT)tiles.size(), p.count) << "a pattern repeated in type " << int(p.type);
    patterns += p.count;
  }
  EXPECT_EQ(patterns, 68);
  EXPECT_EQ(PatternInfo[2].data, nullptr);  // type 2 is not installed
}

// Every icon of a table in cells of 16 a row, each with its hot spot marked beside it, in the chart palette.
TEST(ChartSymbols, GoldenIconSheets)
{
  ASSERT_EQ(plt_InstallPatternsAndBitmaps(), CL_SUCCESS);
  for (const IconCase &t : kIcons) {
    SCOPED_TRACE(t.name);
    const SINT cw = t.w + 4, ch = t.h + 4, rows = (t.count + 15) / 16;
    RasterImage img(16 * cw, rows * ch, 0x8410);
    gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
    GR_CONTEXT *gc = &img.gc;
    for (SINT i = 0; i < t.count; i++) {
      const SINT x = (i % 16) * cw + 2, y = (rows - 1 - i / 16) * ch + 2;  // logical bottom-left of the cell
      gr_SetAbsPenPos(gc, x, y);
      ASSERT_EQ(gr_PrintBitmapWithType(gc, t.id, (BMAPTABLENDX)i), CL_SUCCESS) << i;
      // The hot spot: ticks on the cell's bottom and left margins.
      gr_SetColor(gc, 9);
      gr_SetPixel(gc, x + t.pivots[i][0], y - 1);
      gr_SetPixel(gc, x - 1, y + t.pivots[i][1]);
    }
    expectRasterGolden(img, (std::string("icons_") + t.name).c_str());
  }
}

TEST(ChartSymbols, GoldenPatternSheets)
{
  ASSERT_EQ(plt_InstallPatternsAndBitmaps(), CL_SUCCESS);
  for (const PatternCase &p : kPatterns) {
    const SINT cell = p.size + 4, per = p.size > 16 ? 8 : 16, rows = (p.count + per - 1) / per;
    RasterImage img(per * cell, rows * cell, 0xFFFF);
    gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
    GR_CONTEXT *gc = &img.gc;
    gr_SetPatternType(gc, p.type);
    gr_SetColor(gc, 0);
    for (SINT i = 0; i < p.count; i++) {
      gr_SetPatternIndex(gc, (PTTRNTABLENDX)i);
      const SINT x = (i % per) * cell + 2, r = (i / per) * cell + 2;
      for (SINT k = 0; k < p.size; k++) gf_HorLineWithPattern(gc, x, r + k, p.size);
    }
    expectRasterGolden(img, ("patterns" + std::to_string(p.size)).c_str());
  }
}

}  // namespace
