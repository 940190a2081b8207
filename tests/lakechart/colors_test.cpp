#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/dataset/lake_files.h"

namespace {

// A colour-table entry (blue low) of an RGB triple.
constexpr U32 Rgb(U32 r, U32 g, U32 b) { return b | g << 8 | r << 16; }
constexpr U32 kWhite = Rgb(255, 255, 255), kGreen = Rgb(8, 243, 0), kPlain = Rgb(180, 180, 255);
constexpr U32 kBlack = 0, kMagenta = Rgb(255, 0, 255);

// Depth symbols 1..: (first, second) depths in feet.
const S16 kSymbols[][2] = {{20, 0}, {10, 30}, {0, 4}, {8, 12}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {12, 0}};

class LakeColorsTest : public LakeFixture {
 protected:
  void SetUp() override {
    LakeFixture::SetUp();
    minsym = 1;
    maxsym = static_cast<S16>(std::size(kSymbols));
    for (size_t k = 0; k < std::size(kSymbols); ++k) std::memcpy(SymDep[k], kSymbols[k], sizeof kSymbols[k]);
    ShowContourLines = 1, ShowDepthColors = 1, HighlightDepth = 0, HighlightDepthRange = 0;
    ShowHazardAreas = 0, HazardDepth = 5, DepthOffset = 0, DepthFactor = 4;
    g_eLayerType = 0, g_bRenderingOverlay = FALSE;
  }
  void TearDown() override {
    minsym = 0, maxsym = -1;
    g_eLayerType = 0, g_bRenderingOverlay = FALSE;
    LakeFixture::TearDown();
  }
  // The converted entry of a depth symbol, or of an entry given as (blue, green, red, flag).
  static U32 Convert(const U8 (&entry)[4]) {
    U8 e[4];
    std::memcpy(e, entry, 4);
    ConvertQuorvalentColors(1, e);
    return e[0] | e[1] << 8 | e[2] << 16;
  }
  static U32 Symbol(S32 sym) {
    const S32 code = sym + 32768;
    const U8 e[4] = {255, static_cast<U8>(code >> 8), static_cast<U8>(code & 0xFF), 0};
    return Convert(e);
  }
};

TEST_F(LakeColorsTest, DepthShadesBySchemeAndDepth) {
  struct Case {
    S32 scheme, depth;
    U32 colour;
  } const cases[] = {{4, 0, kWhite},           {4, 1, kWhite},           {4, 2, Rgb(251, 251, 255)},
                     {4, 126, Rgb(3, 3, 255)}, {4, 200, Rgb(1, 1, 255)}, {1, 32, Rgb(1, 1, 255)},
                     {7, 7, kWhite},           {2, 10, Rgb(195, 195, 255)}};
  for (const Case &c : cases) {
    DepthFactor = c.scheme;
    EXPECT_EQ(ColorOfDepth(c.depth), c.colour) << c.scheme << " " << c.depth;
  }
}

TEST_F(LakeColorsTest, EntriesByKindAndRenderOptions) {
  // Symbols: 1 contour 20, 2 area 10-30, 3 area 0-4, 4 area 8-12, 5..10 contours 4, 5, 6, 7, 8, 12.
  struct Case {
    const char *what;
    S32 highlight, range, depthColours, offset, hazard, contourValue;
    S32 sym;
    U32 colour;
  } const cases[] = {
      {"highlighted contour", 20, 0, 1, 0, 0, 1, 1, kGreen},
      {"area around the highlight", 20, 0, 1, 0, 0, 1, 2, kGreen},
      {"contour, depth colours off", 20, 0, 0, 0, 0, 1, 1, kGreen},
      {"area, depth colours off", 20, 0, 0, 0, 0, 1, 2, kPlain},
      {"area above the water", 0, 0, 1, -5, 0, 1, 3, DepthOffsetColor},
      {"area shallower than safety", 0, 0, 1, -5, 1, 1, 4, HazardDepthColor},
      {"area without safety shading", 0, 0, 1, -5, 0, 1, 4, Rgb(247, 247, 255)},
      {"contour 4 of every fourth", 0, 0, 1, 0, 0, 5, 5, kBlack},
      {"contour 5 hidden", 0, 0, 1, 0, 0, 5, 6, Rgb(247, 247, 255)},
      {"contour 6 hidden", 0, 0, 1, 0, 0, 5, 7, Rgb(243, 243, 255)},
      {"contour 7 hidden", 0, 0, 1, 0, 0, 5, 8, Rgb(243, 243, 255)},
      {"contour 8 of every fourth", 0, 0, 1, 0, 0, 5, 9, kBlack},
      {"contour 12 of every fourth", 0, 0, 1, 0, 0, 5, 10, kBlack},
      {"contour lines off", 0, 0, 1, 0, 0, 0, 9, Rgb(239, 239, 255)},
      {"contour lines off, safety", 0, 0, 1, 0, 1, 0, 5, HazardDepthColor},
  };
  for (const Case &c : cases) {
    HighlightDepth = c.highlight, HighlightDepthRange = c.range, ShowDepthColors = c.depthColours;
    DepthOffset = c.offset, ShowHazardAreas = c.hazard, ShowContourLines = c.contourValue;
    EXPECT_EQ(Symbol(c.sym), c.colour) << c.what;
  }
}

TEST_F(LakeColorsTest, FillsOrdinaryColoursOverlaysAndLayerTypes) {
  const U8 standard[4] = {0xF0, 0xF0, 0x00, 0}, detrivo[4] = {0xFB, 0x80, 0x00, 0}, land[4] = {170, 214, 222, 0};
  const U8 orange[4] = {82, 124, 255, 0}, white[4] = {255, 255, 255, 0}, flagged[4] = {10, 20, 30, 1};
  const U8 outside[4] = {255, 0x80, 200, 0};  // symbol 200: not in the table
  struct Case {
    U32 layer;
    BOOLEAN overlay;
    const U8 (*entry)[4];
    U32 colour;
  } const cases[] = {
      {0, FALSE, &standard, StandardResColor & 0xFFFFFF}, {0, FALSE, &detrivo, DetrivoColor & 0xFFFFFF},
      {0, FALSE, &land, Rgb(222, 214, 170)},              {0, FALSE, &flagged, Rgb(30, 20, 10)},
      {0, TRUE, &flagged, kMagenta},                      {2, TRUE, &standard, kMagenta},
      {1, TRUE, &standard, StandardResColor & 0xFFFFFF},  {1, TRUE, &land, kMagenta},
      {1, TRUE, &orange, Rgb(255, 124, 82)},              {2, TRUE, &white, kMagenta},
      {0, TRUE, &white, kWhite},                          {0, FALSE, &outside, Rgb(200, 0x80, 255)},
  };
  for (const Case &c : cases) {
    g_eLayerType = c.layer, g_bRenderingOverlay = c.overlay;
    EXPECT_EQ(Convert(*c.entry), c.colour) << c.layer << " " << int(c.overlay) << " " << int((*c.entry)[0]);
  }
  // Layer type 2 in an overlay: shades go, the highlight stays.
  g_eLayerType = 2, g_bRenderingOverlay = TRUE;
  EXPECT_EQ(Symbol(4), kMagenta);
  HighlightDepth = 20;
  EXPECT_EQ(Symbol(2), kGreen);
  // Layer type 3 leaves the whole table as stored.
  g_eLayerType = 3, g_bRenderingOverlay = FALSE;
  U8 table[16] = {0xF0, 0xF0, 0, 0, 255, 0x80, 1, 0, 1, 2, 3, 1, 255, 255, 255, 0};
  const std::vector<U8> before(table, table + 16);
  ConvertQuorvalentColors(4, table);
  EXPECT_EQ(std::vector<U8>(table, table + 16), before);
}

class LakeTileHelpersTest : public LakeColorsTest {
 protected:
  void SetUp() override {
    LakeColorsTest::SetUp();
    tile_ = static_cast<ImageTile *>(cl_malloc(ImageTileBytes(16, 16)));
    std::memset(tile_, 0, ImageTileBytes(16, 16));
    tile_->width = tile_->height = 16;
    tile_->pPixels = ImageTileImage(tile_) + BMP_PIXEL_OFFSET;
  }
  void TearDown() override {
    cl_free(tile_);
    LakeColorsTest::TearDown();
  }
  ImageTile *tile_ = nullptr;
};

TEST_F(LakeTileHelpersTest, LeastUsedEntriesAndTheColourCount) {
  for (int k = 0; k < 256; ++k) tile_->pPixels[k] = static_cast<U8>(k % 10);
  EXPECT_EQ(GetLeastUsedPaletteEntry(tile_), 12);
  EXPECT_EQ(tile_->leastUsed[0], 10);
  EXPECT_EQ(tile_->leastUsed[1], 11);
  // Entry 255 in use: the two least used entries, lowest index among equals.
  for (int k = 0; k < 256; ++k) tile_->pPixels[k] = static_cast<U8>(k == 0 ? 3 : k);
  EXPECT_EQ(GetLeastUsedPaletteEntry(tile_), 256);
  EXPECT_EQ(tile_->leastUsed[0], 0);
  EXPECT_EQ(tile_->leastUsed[1], 1);
  // The first entry of the tile's table holding a colour.
  std::memcpy(tile_->palette + 4 * 7, "\x10\x20\x30\x00", 4);
  EXPECT_EQ(GetPaletteIndexForColor(0x302010, tile_), 7);
  EXPECT_EQ(GetPaletteIndexForColor(0x302011, tile_), -1);
}

TEST_F(LakeTileHelpersTest, WidePointsAreClippedSquares) {
  for (S32 w = -1; w <= 7; ++w) {
    std::memset(tile_->pPixels, 0, 256);
    SetWidePoint(tile_->pPixels, 8, 8, 5, w, tile_);
    const S32 side = 2 * std::min(std::max(w, 1), 5) + 1;
    S32 n = 0;
    for (S32 y = 0; y < 16; ++y) {
      for (S32 x = 0; x < 16; ++x) {
        const bool bIn = std::abs(x - 8) <= side / 2 && std::abs(y - 8) <= side / 2;
        EXPECT_EQ(IsPixelValue(x, y, 5, tile_), bIn ? TRUE : FALSE) << w << ": " << x << "," << y;
        n += bIn;
      }
    }
    EXPECT_EQ(n, side * side);
  }
  std::memset(tile_->pPixels, 0, 256);
  SetWidePoint(tile_->pPixels, 0, 15, 9, 5, tile_);
  EXPECT_TRUE(IsPixelValue(5, 10, 9, tile_));
  EXPECT_FALSE(IsPixelValue(-1, 15, 9, tile_));
  EXPECT_FALSE(IsPixelValue(6, 15, 9, tile_));
}

TEST_F(LakeTileHelpersTest, RingTablesGoOnceRoundFromTheLeftMiddle) {
  const std::vector<S32> x2 = {-2, -2, -2, -1, 0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2};
  const std::vector<S32> y2 = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
  EXPECT_EQ(std::vector<S32>(xoff2, xoff2 + 16), x2);
  EXPECT_EQ(std::vector<S32>(yoff2, yoff2 + 16), y2);
  const S32 *const xs[] = {xoff3, xoff4, xoff5}, *const ys[] = {yoff3, yoff4, yoff5};
  for (S32 k = 3; k <= 5; ++k) {
    std::set<std::pair<S32, S32>> seen;
    for (S32 i = 0; i < 8 * k; ++i) {
      const S32 x = xs[k - 3][i], y = ys[k - 3][i];
      EXPECT_EQ(std::max(std::abs(x), std::abs(y)), k);
      const S32 nx = xs[k - 3][(i + 1) % (8 * k)], ny = ys[k - 3][(i + 1) % (8 * k)];
      EXPECT_EQ(std::abs(nx - x) + std::abs(ny - y), 1) << "neighbours, " << k << " " << i;
      seen.emplace(x, y);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(8 * k));
    EXPECT_EQ(xs[k - 3][0], -k);
    EXPECT_EQ(ys[k - 3][0], 0);
    EXPECT_EQ(ys[k - 3][1], 1) << "up the west side first";
  }
}

TEST_F(LakeTileHelpersTest, ElevationTexts) {
  const auto entry = [&](int k, U8 b, U8 g, U8 r) {
    tile_->palette[4 * k] = b, tile_->palette[4 * k + 1] = g, tile_->palette[4 * k + 2] = r;
  };
  entry(0, 170, 214, 222);        // land
  entry(1, 0xFB, 0x80, 0);        // high-definition water fill
  entry(2, 255, 0x80, 1);         // contour 20
  entry(3, 255, 0x80, 2);         // area 10-30
  entry(4, 255, 0x80, 5);         // contour 4
  entry(5, 255, 0x80, 200);       // symbol outside the table
  struct Case {
    U8 index;
    S32 offset, result;
    const char *text;
  } const cases[] = {{0, 0, 1, "-999"},           {1, 0, 0, ""},        {2, 0, 2, "20 feet "},
                     {3, 0, 1, "10 to 30 feet "}, {3, -15, 1, "0 to 15 feet "}, {4, -5, 2, "0 feet "},
                     {5, 0, 0, ""}};
  for (const Case &c : cases) {
    tile_->pPixels[3 * 16 + 2] = c.index;
    DepthOffset = c.offset;
    U32 colour = 0;
    char ac[40] = "junk";
    EXPECT_EQ(GetTileElevAtPoint(2, 3, tile_, &colour, ac, sizeof ac), c.result) << int(c.index);
    EXPECT_STREQ(ac, c.text);
    EXPECT_EQ(colour & 0xFF, tile_->palette[4 * c.index]);
  }
  U32 colour = 0;
  char ac[8];
  EXPECT_EQ(GetTileElevAtPoint(16, 0, tile_, &colour, ac, sizeof ac), 0) << "outside the tile";
}

}  // namespace
