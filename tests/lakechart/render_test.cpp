#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lake_sample.h"
#include "lake_png.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/lake_instance.h"
#include "lakechart/draw/lake_post.h"
#include "lakechart/draw/lake_render.h"
#include "lakechart/tiles/lake_tiles.h"
#include "test_paths.h"

namespace {

constexpr S32 kLakeX = 500000, kLakeY = 4982950;  // the sample lake's centre

class LakeRenderTest : public LakeFixture {
 protected:
  void SetUp() override {
    LakeFixture::SetUp();
    ClSetLayerType(0);
    SetOverlayInProgressQT(FALSE);
  }
  void TearDown() override {
    if (h_ != nullptr) ClDestroyInstance(h_);
    h_ = nullptr;
    LakeFixture::TearDown();
  }
  void Open(const std::string &root = CORVAN_TEST_DATA + "/sample/") {
    h_ = ClCreateInstance(root.c_str());
    ASSERT_NE(h_, nullptr);
  }
  CL_INSTANCE *Inst() { return static_cast<CL_INSTANCE *>(h_); }
  // Latitude and longitude of a world point of the sample's zone.
  static void LatLon(double e, double n, double *pLat, double *pLon) { UTMtoLL(WGS84_ELLIPSOID, n, e, 15, 1, pLat, pLon); }
  ClRenderChartParams Params(double e, double n, double scale, S32 w = 800, S32 h = 480) {
    ClRenderChartParams p = {};
    p.clBitmap.iWidth = w;
    p.clBitmap.iHeight = h;
    LatLon(e, n, &p.dblLatitude, &p.dblLongitude);
    p.dblScale = scale;
    p.bIsNorthUp = TRUE;
    p.iWantDepthColors = 4;
    p.iWantContourLines = 1;
    return p;
  }
  S32 Render(ClRenderChartParams *p, ClAbortCallback pfn = nullptr) {
    pixels_.assign(static_cast<size_t>(p->clBitmap.iWidth) * p->clBitmap.iHeight, 0xEE);
    bitmap_ = {p->clBitmap.iWidth, p->clBitmap.iHeight, pixels_.data()};
    return ClRenderChart(h_, p, &bitmap_, pfn);
  }
  ClInstance h_ = nullptr;
  std::vector<U8> pixels_;
  ClBitmap bitmap_ = {};
};

TEST_F(LakeRenderTest, GoldenPicturesOfTheSampleLake) {
  Open();
  struct Case {
    const char *name;
    double scale;
    S32 heading;
    S32 highlight, range;
    U32 layer;
    BOOLEAN overlay;
  } const cases[] = {
      {"render_1m", 1, -1, 0, 0, 0, FALSE},         {"render_4m", 4, -1, 0, 0, 0, FALSE},
      {"render_8m", 8, -1, 0, 0, 0, FALSE},         {"render_1m_heading30", 1, 30, 0, 0, 0, FALSE},
      {"render_1m_highlight10", 1, -1, 10, 2, 0, FALSE}, {"render_1m_overlay2", 1, -1, 0, 0, 2, TRUE},
      {"render_2m", 2, -1, 0, 0, 0, FALSE},         {"render_2m_heading30", 2, 30, 0, 0, 0, FALSE},
      {"render_24m", 24, -1, 0, 0, 0, FALSE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClSetLayerType(c.layer);
    SetOverlayInProgressQT(c.overlay);
    ClRenderChartParams p = Params(kLakeX, kLakeY, c.scale);
    if (c.heading >= 0) {
      p.bIsNorthUp = FALSE;
      p.iHeadingRotation = c.heading;
    }
    p.iHighlightDepth = c.highlight;
    p.iHighlightDepthRange = c.range;
    ASSERT_EQ(Render(&p), clError_Success);
    ClPalette *pPal = nullptr;
    ClGetChartPalette(h_, &pPal);
    EXPECT_EQ(PaletteCount(pPal) > 0 && pPal->rgb[0][0] == 64 && pPal->rgb[0][1] == 64 && pPal->rgb[0][2] == 64, true);
    LAKE_PNG_vExpectGolden(bitmap_, *pPal, c.name);
    // The same render again gives the same picture.
    const std::vector<U8> first = LAKE_PNG_vRgb(bitmap_, *pPal);
    ClRenderChartParams again = Params(kLakeX, kLakeY, c.scale);
    again.bIsNorthUp = p.bIsNorthUp;
    again.iHeadingRotation = c.heading >= 0 ? c.heading : 0;
    again.iHighlightDepth = c.highlight;
    again.iHighlightDepthRange = c.range;
    ASSERT_EQ(Render(&again), clError_Success);
    EXPECT_EQ(LAKE_PNG_vRgb(bitmap_, *pPal), first);
  }
}

TEST_F(LakeRenderTest, RotationFollowsTheGridConvergence) {
  Open();
  struct Case {
    double lat, lon;
    BOOLEAN northUp;
    S32 heading, rotation;
  } const cases[] = {{45, -91, TRUE, 0, 359}, {45, -95, TRUE, 0, 1}, {45, -93, FALSE, 360, 360}, {45, -93, FALSE, 0, 0},
                     {45, -91, FALSE, 30, 29}};
  for (const Case &c : cases) {
    ClRenderChartParams p = Params(kLakeX, kLakeY, 4, 64, 48);
    p.dblLatitude = c.lat, p.dblLongitude = c.lon, p.bIsNorthUp = c.northUp, p.iHeadingRotation = c.heading;
    ASSERT_EQ(Render(&p), clError_Success);
    EXPECT_EQ(Inst()->nLastRotation, c.rotation) << c.lon << " " << c.heading;
    EXPECT_EQ(Inst()->lastParams.iHeadingRotation, c.rotation);
  }
}

TEST_F(LakeRenderTest, TheImageSpansTheDiagonalAndNeedsItsHeap) {
  Open();
  struct Case {
    S32 w, h, side;
  } const cases[] = {{720, 480, 865}, {800, 480, 932}};
  for (const Case &c : cases) {
    BmDestroy(&Inst()->image);
    // Hold all but just too little of the heap.
    const U32 u32Need = static_cast<U32>(RENDER_HEAP_RESERVE) + static_cast<U32>(c.side * c.side);
    void *pBlock = cl_malloc(ClFreeMemorySize() - u32Need + 8 - 64);
    while (ClFreeMemorySize() >= u32Need) ASSERT_NE(cl_malloc(8), nullptr);
    ClRenderChartParams p = Params(kLakeX, kLakeY, 4, c.w, c.h);
    std::vector<U8> before(static_cast<size_t>(c.w) * c.h, 0xEE);
    EXPECT_EQ(Render(&p), clError_ChartMemAlloc) << c.w;
    EXPECT_EQ(pixels_, before) << "nothing drawn";
    EXPECT_EQ(Inst()->bImageValid, 0);
    cl_free(pBlock);
    ASSERT_EQ(Render(&p), clError_Success);
    EXPECT_EQ(Inst()->image.iWidth, c.side);
    EXPECT_EQ(Inst()->image.iHeight, c.side);
  }
}

TEST_F(LakeRenderTest, TheCorrectedScaleIsWrittenBackEachCall) {
  Open();
  ClRenderChartParams p = Params(kLakeX, kLakeY, 4, 64, 48);
  ASSERT_EQ(Render(&p), clError_Success);
  const double once = p.dblScale;
  EXPECT_NE(once, 4.0);
  EXPECT_NEAR(once, 4.0, 0.01);
  ASSERT_EQ(Render(&p), clError_Success);
  EXPECT_DOUBLE_EQ(p.dblScale, once * once / 4.0) << "the correction applies again";
  EXPECT_DOUBLE_EQ(Inst()->dLastScale[0], p.dblScale);
  EXPECT_DOUBLE_EQ(Inst()->dLastScale[1], p.dblScale);
}

TEST_F(LakeRenderTest, ContourValueAndLabelsByScale) {
  Open();
  struct Case {
    double scale;
    S32 contour, labels;
  } const cases[] = {{15, 5, 0}, {25, 0, 0}, {4.9, 1, 1}, {8, 1, 0}};
  for (const Case &c : cases) {
    ClRenderChartParams p = Params(kLakeX, kLakeY, c.scale, 64, 48);
    ASSERT_EQ(Render(&p), clError_Success);
    EXPECT_EQ(ShowContourLines, c.contour) << c.scale;
    EXPECT_EQ(DisplayContourText, c.labels) << c.scale;
  }
}

TEST_F(LakeRenderTest, AbortAndDataErrorsLeaveTheCallersPixelsAndRestoreThePalette) {
  // A copy of the sample whose first tile of level 6 no longer decodes.
  const std::string root = (root_ / "damaged").string() + "/";
  std::filesystem::copy(CORVAN_TEST_DATA + "/sample", root, std::filesystem::copy_options::recursive);
  {
    std::fstream f(root + "Torvalin/mn6A.bin", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(8);
    const std::string zeros(40, '\0');
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  Open();
  ClRenderChartParams p = Params(kLakeX, kLakeY, 1);
  ASSERT_EQ(Render(&p), clError_Success);
  ClPalette before;
  PaletteCopy(&before, &Inst()->image.palette);
  static int s_nCalls;
  s_nCalls = 0;
  const ClAbortCallback stop = [](ClInstance, void *) -> BOOLEAN { return ++s_nCalls >= 1; };
  p = Params(kLakeX, kLakeY, 4);
  EXPECT_EQ(Render(&p, stop), clError_ChartRenderAbort);
  EXPECT_EQ(s_nCalls, 1) << "asked after the first tile";
  EXPECT_EQ(pixels_, std::vector<U8>(pixels_.size(), 0xEE));
  EXPECT_EQ(std::memcmp(&before, &Inst()->image.palette, sizeof before), 0);
  EXPECT_EQ(Inst()->bImageValid, 0);
  S32 x = 1, y = 1;
  EXPECT_EQ(ClCalcPixelCoord(h_, &p, 800, 480, p.dblLatitude, p.dblLongitude, &x, &y), 0);
  ClDestroyInstance(h_);
  Open(root);
  p = Params(kLakeX - 500, kLakeY - 450, 1);  // over the south-west cell, the file's first
  EXPECT_EQ(Render(&p), clError_ChartDbAccess);
  EXPECT_EQ(pixels_, std::vector<U8>(pixels_.size(), 0xEE));
  EXPECT_TRUE(Logged("does not decode")) << "the bad tile is logged";
}

TEST_F(LakeRenderTest, CoarserLevelsFillWhatAFineLevelLeavesButNotBelowSix) {
  Open();
  struct Case {
    S32 e, n;
    double scale;
    S32 lastLevel;
  } const cases[] = {
      {kLakeX + 150, kLakeY, 0.25, 7},  // level 8 covers part: level 7 covers the rest
      {kLakeX + 950, kLakeY, 0.25, 6},  // 7 leaves a part too: 6, then no coarser
      {kLakeX, kLakeY, 2, 5},           // the level chosen, nothing coarser
  };
  for (const Case &c : cases) {
    ClRenderChartParams p = Params(c.e, c.n, c.scale);
    ASSERT_EQ(Render(&p), clError_Success);
    EXPECT_EQ(LevUsed, c.lastLevel) << c.e << " at " << c.scale;
  }
}

TEST_F(LakeRenderTest, PixelCoordinatesOfTheLastRender) {
  Open();
  ClRenderChartParams p = Params(kLakeX, kLakeY, 1);
  S32 x = 7, y = 7;
  EXPECT_EQ(ClCalcPixelCoord(h_, &p, 800, 480, p.dblLatitude, p.dblLongitude, &x, &y), 0) << "no render yet";
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_EQ(Render(&p), clError_Success);
  struct Case {
    S32 de, dn;  // metres from the centre
    S32 x, y;
  } const cases[] = {{0, 0, 400, 240}, {100, 0, 500, 240}, {0, -100, 400, 140}, {200000, 0, 65536, 240},
                     {0, 200000, 400, 65536}};
  for (const Case &c : cases) {
    double lat, lon;
    LatLon(kLakeX + c.de, kLakeY + c.dn, &lat, &lon);
    ASSERT_EQ(ClCalcPixelCoord(h_, &Inst()->lastParams, 800, 480, lat, lon, &x, &y), 1);
    EXPECT_NEAR(x, c.x, 1) << c.de << "," << c.dn;
    EXPECT_NEAR(y, c.y, 1) << c.de << "," << c.dn;
  }
  // A render below 1/256 m per pixel leaves no scale to divide by.
  p = Params(kLakeX, kLakeY, 0.003, 64, 48);
  ASSERT_EQ(Render(&p), clError_Success);
  EXPECT_EQ(ClCalcPixelCoord(h_, &p, 64, 48, p.dblLatitude, p.dblLongitude, &x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(LakeRenderTest, AnUnterminatedRecordRunEndsTheSearch) {
  const LAKEGEN_SCENARIO s = LAKE_SAMPLE_scenario("unterminated\n");
  ASSERT_TRUE(LAKEGEN_bWrite(s, (root_ / "cut" / "Torvalin").string() + "/"));
  Open();
  ClRenderChartParams p = Params(kLakeX + 300, kLakeY + 300, 1);
  ASSERT_EQ(Render(&p), clError_Success);
  const std::vector<U8> whole = pixels_;
  ClDestroyInstance(h_);
  Open((root_ / "cut").string() + "/");
  p = Params(kLakeX + 300, kLakeY + 300, 1);
  ASSERT_EQ(Render(&p), clError_Success);
  EXPECT_EQ(pixels_, whole) << "the last run's cells are still found; absent ones end at the end of the file";
}

TEST_F(LakeRenderTest, AllocationFailuresEndInTheRendersFailureResults) {
  Open();
  // A labelled render (depth labels, symbols and a chart text): every allocation up to the last fails once.
  bool bPending = false;
  for (U32 k = 1; !bPending && k <= 2000; ++k) {
    ClRenderChartParams p = Params(kLakeX, kLakeY, 2, 400, 240);
    BmDestroy(&Inst()->image);
    cl_heap_vFailAllocation(k);
    const S32 n = Render(&p);
    bPending = cl_heap_bFailurePending() != 0;
    cl_heap_vFailAllocation(0);
    const bool bBeforeCopy = n == clError_ChartMemAlloc || n == clError_ChartDbAccess;
    const bool bAfterCopy = n == clError_TextMemAlloc || n == clError_FontFileIo || n == clError_FontFileMissing ||
                            n == clError_MemAlloc || n == clError_FileIo;
    EXPECT_TRUE(n == clError_Success || bBeforeCopy || bAfterCopy) << k << ": " << n;
    if (bBeforeCopy) {
      EXPECT_EQ(pixels_, std::vector<U8>(pixels_.size(), 0xEE)) << k;
    }
    if (bPending) {
      EXPECT_EQ(n, clError_Success) << "no allocation failed";
    }
    ASSERT_EQ(Render(&p), clError_Success) << "and the next render draws, " << k;
  }
  EXPECT_TRUE(bPending) << "the sweep reached the render's last allocation";
  ClDestroyInstance(h_);
  h_ = nullptr;
  TRQToQVClose();
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << "nothing lost";
}

TEST_F(LakeRenderTest, TheNameListCoversTheTurnedSquare) {
  Open();
  const struct {
    S32 w, h, side, names;
  } cases[] = {{720, 480, 865, 299}, {800, 480, 932, 347}};
  for (const auto &c : cases) {
    ClRenderChartParams p = Params(kLakeX, kLakeY, 24, c.w, c.h);
    ASSERT_EQ(Render(&p), clError_Success);
    EXPECT_EQ(Inst()->image.iWidth, c.side);
    EXPECT_EQ(MaxNamesOnScreen, c.names);
  }
}

// Pixels of that colour (red in the low byte) in the last render.
size_t PixelsOf(const ClBitmap &bitmap, ClInstance h, U32 colour) {
  ClPalette *pPal = nullptr;
  ClGetChartPalette(h, &pPal);
  const std::vector<U8> rgb = LAKE_PNG_vRgb(bitmap, *pPal);
  size_t n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    n += rgb[i] == (colour & 0xFF) && rgb[i + 1] == (colour >> 8 & 0xFF) && rgb[i + 2] == (colour >> 16 & 0xFF);
  }
  return n;
}

TEST_F(LakeRenderTest, AnUnlistedFontSizeStopsLaterTextsButNotSymbols) {
  Open();
  ClRenderChartParams p = Params(kLakeX, kLakeY, 2);
  ASSERT_EQ(Render(&p), clError_Success);
  const size_t symbols = PixelsOf(bitmap_, h_, 0x0000C0);
  EXPECT_GT(symbols, 0u);
  const S32 saved = ChartTextSize;
  ChartTextSize = 15;
  EXPECT_EQ(Render(&p), clError_FontFileMissing);
  ChartTextSize = saved;
  EXPECT_GE(PixelsOf(bitmap_, h_, 0x0000C0), symbols) << "the symbols, no more under the chart text";
}

TEST_F(LakeRenderTest, DebugLinesOnlyWithTheOffsetMinusOneWhereTheTuningAllowsThem) {
  Open();
  constexpr U32 kDebugColour = 164;
  const S32 saved = AllowDbug;
  struct Case {
    S32 allow, offset;
    bool bLines;
  } const cases[] = {{1, -1, true}, {0, -1, false}, {1, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.allow) + " " + std::to_string(c.offset));
    AllowDbug = c.allow;
    ClRenderChartParams p = Params(kLakeX, kLakeY, 24);
    p.iLakeLevelOffset = c.offset;
    ASSERT_EQ(Render(&p), clError_Success);
    EXPECT_EQ(PixelsOf(bitmap_, h_, kDebugColour) > 100, c.bLines);
  }
  AllowDbug = saved;
  Dbug = 0;
}

S32 g_nCalls = 0, g_nAbortAt = 0;
BOOLEAN CountAndAbort(ClInstance, void *) { return ++g_nCalls == g_nAbortAt ? TRUE : FALSE; }

TEST_F(LakeRenderTest, AnAbortInTheNamesPassDrawsNoNames) {
  Open();
  ClRenderChartParams p = Params(kLakeX, kLakeY, 24);
  g_nCalls = 0;
  g_nAbortAt = -1;
  ASSERT_EQ(Render(&p, CountAndAbort), clError_Success);
  EXPECT_GT(PixelsOf(bitmap_, h_, LakeTextColor), 0u) << "the lake name is drawn";
  // The last call comes after the last name.
  g_nAbortAt = g_nCalls;
  g_nCalls = 0;
  EXPECT_EQ(Render(&p, CountAndAbort), clError_ChartRenderAbort);
  EXPECT_EQ(PixelsOf(bitmap_, h_, LakeTextColor), 0u);
}

}  // namespace
