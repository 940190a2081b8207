#include <cmath>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lake_png.h"
#include "lakechart/lake_bitmap.h"
#include "lakechart/lake_colors.h"
#include "lakechart/lake_coords.h"
#include "lakechart/lake_dataset.h"
#include "lakechart/lake_instance.h"
#include "lakechart/lake_render.h"
#include "lakechart/lake_tiles.h"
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

}  // namespace
