// The orientation label of the north-up indicator: its text by 'SCOR' and the compass heading, its place in the
// full chart view and in the weather view's chart pane, its colour by palette, and a golden picture of all four
// labels in the box they belong in.
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "overlay_fixture.h"
#include "test_paths.h"

namespace {

class NorthUpLabel : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    COLOR_vSetStandardPalette();
    std_11x14_font_def_ptr = &corvan_11x14_font_def;
    putU32("SNUP", 1);
  }
  // 'SCOR' and whether a valid compass heading exists.
  static void orientation(U32 u32Orientation, bool bCompass) {
    putU32("SCOR", u32Orientation);
    if (bCompass) {
      putFloat("IHDC", 90.0f);
    } else {
      H_DATABASE_vDeleteEntry(FCID("IHDC"));
    }
  }
  // The label's lower-left corner as the view places it.
  POINT anchor(LAYER_ID eView) const {
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&NupBox)), h = static_cast<S32>(G_ICON_u32GetHeight(&NupBox));
    const bool bPane = eView == RADAR_PLUS_CHART_VIEW_PRIORITY || eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY;
    return {bPane ? m_nvi.nWindowWidth - w - 4 : 796 - w,
            m_bitmap.bitmap.s32ClipBottom + 25 + (eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY ? 26 : 0) + h / 2 - 6};
  }
  static U32 u32Or(const char *k, U32 u32Default) {
    U32 v = u32Default;
    return H_DATABASE_bFetchU32(NAV_fcid(k), &v, nullptr, nullptr) ? v : u32Default;
  }
  // A blank frame drawn by the overlay against one with just the text at its place.
  void expectLabel(LAYER_ID eView, const char *pcText, U32 u32Entry) {
    view(eView, SPLIT_LEFT_WINDOW);
    m_nvi.nWindowWidth = eView == CHART_VIEW_PRIORITY ? 800 : 400;
    std::fill(m_bitmap.vWords.begin(), m_bitmap.vWords.end(), 0u);
    draw();
    // The boat and the north-up box and arrow under the label, from their own drawers.
    TestBitmap expected(800, 480);
    NAV_VIEW_INFO nvi = m_nvi;
    nvi.pBitmap = expected.p();
    gr_InitGC(&nvi.GrContext, 800, 480, reinterpret_cast<VSCREENPTR>(expected.bitmap.pBuffer));
    T_NAV_vRenderBoat(&nvi);
    if (u32Or("SNUP", 0) != 0) T_NAV_vRenderNupArrow(&nvi);
    if (pcText != nullptr) {
      POINT pt = anchor(eView);
      G_STRING_vPut(expected.p(), gCOLOR_pcolColorTable[u32Entry], &pt, &corvan_11x14_font_def, pcText);
    }
    EXPECT_EQ(m_bitmap.vWords, expected.vWords) << eView << " " << (pcText ? pcText : "none");
  }
};

TEST_F(NorthUpLabel, TextPlaceAndColour) {
  ASSERT_NE(gCOLOR_pcolColorTable[32], gCOLOR_pcolColorTable[40]);
  for (LAYER_ID eView : {CHART_VIEW_PRIORITY, CHART_PLUS_SATWEATHER_VIEW_PRIORITY, RADAR_PLUS_CHART_VIEW_PRIORITY}) {
    orientation(0, false);
    expectLabel(eView, "N-up", 32);
    orientation(1, true);
    expectLabel(eView, "H-up", 32);
    orientation(1, false);
    expectLabel(eView, "COG", 32);
    orientation(2, true);
    expectLabel(eView, "C-up", 32);
    orientation(3, true);
    expectLabel(eView, nullptr, 32);
    putU32("SPAL", 2);
    orientation(0, true);
    expectLabel(eView, "N-up", 40);
    putU32("SPAL", 1);
    expectLabel(eView, "N-up", 32);
    putU32("SPAL", 0);
  }
  // Switched off: neither the box nor the label.
  calls();
  putU32("SNUP", 0);
  expectLabel(CHART_VIEW_PRIORITY, nullptr, 32);
  EXPECT_EQ(at(calls(), "T_NAV_vRenderNupArrow"), -1);
}

// The four labels in views 28 and 106, each in the box at the place the box is drawn: the pixels around each box
// stacked into one picture.
TEST_F(NorthUpLabel, GoldenPicture) {
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&NupBox)), h = static_cast<S32>(G_ICON_u32GetHeight(&NupBox));
  constexpr S32 kCropW = 96, kCropH = 40;
  std::vector<COLOR> vPicture;
  for (LAYER_ID eView : {CHART_VIEW_PRIORITY, CHART_PLUS_SATWEATHER_VIEW_PRIORITY}) {
    for (int nState = 0; nState < 4; ++nState) {
      orientation(nState == 3 ? 2 : (nState == 0 ? 0 : 1), nState == 1);
      view(eView, SPLIT_LEFT_WINDOW);
      m_nvi.nWindowWidth = eView == CHART_VIEW_PRIORITY ? 800 : 400;
      std::fill(m_bitmap.vWords.begin(), m_bitmap.vWords.end(), 0u);
      // The box where the north-up drawing puts it.
      const bool bPane = eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY;
      const POINT box{bPane ? m_nvi.nWindowWidth - w - 10 : 790 - w,
                      m_bitmap.bitmap.s32ClipBottom + (bPane ? 51 : 25)};
      G_ICON_vPut(m_bitmap.p(), &NupBox, &box);
      draw();
      for (S32 y = box.y + h + (kCropH - h) / 2 - 1; y >= box.y + h + (kCropH - h) / 2 - kCropH; --y) {
        for (S32 x = box.x - (kCropW - w) / 2; x < box.x - (kCropW - w) / 2 + kCropW; ++x) {
          vPicture.push_back(m_bitmap.at(x, y));
        }
      }
    }
  }
  vExpectGoldenPixels(vPicture.data(), kCropW, static_cast<U32>(vPicture.size()) / kCropW, kCropW,
                      "north_up_labels");
  if (system("command -v pngcheck >/dev/null") == 0) {
    EXPECT_EQ(system(("pngcheck -q " + CORVAN_TEST_DATA + "/north_up_labels.png").c_str()), 0);
  }
}

}  // namespace
