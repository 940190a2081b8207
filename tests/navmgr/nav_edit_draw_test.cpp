// The older dialogs' title box and scroll tabs: geometry, font choice and golden pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/color.h"
#include "draw/string.h"
#include "draw_test_util.h"
#include "navmgr/nav_edit_draw.h"

namespace {

constexpr COLOR kBackground = 0x18E3;

COLOR entry(U32 i) { return gCOLOR_pcolColorTable[i]; }

// A title of exactly u32Width pixels in the font, built from its printable characters (widths add up).
std::string titleOfWidth(const FONT_DEF *pFont, U32 u32Width) {
  std::vector<int> from(u32Width + 1, -1);
  std::vector<char> glyph(u32Width + 1, 0);
  from[0] = 0;
  for (U32 w = 1; w <= u32Width; w++) {
    for (char c = 'A'; c <= 'z' && from[w] < 0; c++) {
      const char s[2] = {c, 0};
      const U32 cw = G_STRING_u32GetWidth(pFont, s);
      if (cw > 0 && cw <= w && from[w - cw] >= 0) {
        from[w] = static_cast<int>(w - cw), glyph[w] = c;
      }
    }
  }
  std::string title;
  if (from[u32Width] < 0) return title;
  for (U32 w = u32Width; w > 0; w = static_cast<U32>(from[w])) title.insert(title.begin(), glyph[w]);
  return title;
}

TEST(NavEditDraw, TitleBoxWidthPlaceAndFont) {
  const FONT_DEF *pLarge = std_16x17_font_def_ptr, *pSmall = std_11x14_font_def_ptr;
  struct Case {
    S32 nBitmap;
    U32 u32LargeWidth;  // the title's width in the large font
    PIXEL xBox, nBox;
    bool bSmallFont;
  } const kCases[] = {
      {800, 344, 288, 384, false},  // box from 288 to 671
      {800, 100, 288, 384, false},
      {800, 400, 260, 439, false},
      {800, 761, 80, 800, false},   // w + 38 >= Wb: the box as wide as the bitmap
      {800, 762, -1, -1, true},     // small font from 762 on; the box follows the small width
      {300, 280, 38, 384, true},    // narrower than 384: the box stays 384 wide
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nBitmap << " wide, title " << c.u32LargeWidth);
    const std::string title = titleOfWidth(pLarge, c.u32LargeWidth);
    ASSERT_FALSE(title.empty());
    TestBitmap bmp(static_cast<U32>(c.nBitmap), 480, kBackground);
    T_NAV_vDrawTitleBoxString(bmp.p(), title.c_str());

    const S32 nText = static_cast<S32>(G_STRING_u32GetWidth(c.bSmallFont ? pSmall : pLarge, title.c_str()));
    PIXEL xBox = c.xBox, nBox = c.nBox;
    if (xBox < 0) {
      nBox = nText + 38 < c.nBitmap ? std::max<S32>(384, nText <= 344 ? 384 : nText + 39) : c.nBitmap;
      xBox = 160 + (c.nBitmap - 160 - nBox) / 2;
    }
    const Extent box = extentOf(bmp, entry(128));
    EXPECT_EQ(box.left, std::max<PIXEL>(xBox, 0));
    EXPECT_EQ(box.right, std::min<PIXEL>(xBox + nBox - 1, c.nBitmap - 1));
    EXPECT_EQ(box.bottom, 410);
    EXPECT_EQ(box.top, 459);

    // The text is the font's own drawing at the anchor the font choice gives.
    TestBitmap ref(static_cast<U32>(c.nBitmap), 480, kBackground);
    POINT anchor{160 + (c.nBitmap - 160 - nText) / 2, c.bSmallFont ? 428 : 426};
    G_STRING_vPut(ref.p(), entry(131), &anchor, c.bSmallFont ? pSmall : pLarge, title.c_str());
    for (auto [x, y] : ref.points(entry(131))) {
      ASSERT_EQ(bmp.at(x, y), entry(131)) << "text pixel (" << x << ", " << y << ")";
    }
    if (c.nBitmap == 800 && c.u32LargeWidth == 344) {
      EXPECT_EQ(anchor.x - static_cast<PIXEL>(nText), 480 - nText / 2);  // centred on x 480
    }
  }
}

TEST(NavEditDraw, ScrollTabArrowsAndNothingWithoutThem) {
  const POINT at{200, 60};
  TestBitmap none(300, 100, kBackground), both(300, 100, kBackground);
  const std::vector<U32> before = none.vWords;
  T_NAV_vDrawScrollTab(none.p(), at, FALSE, FALSE);
  EXPECT_EQ(none.vWords, before);

  T_NAV_vDrawScrollTab(both.p(), at, TRUE, TRUE);
  const Extent up = extentIn(both, entry(130), 0, at.x - 35, 0, 1 << 20), down = extentIn(both, entry(130), at.x - 34, 1 << 20, 0, 1 << 20);
  EXPECT_EQ(up.left, at.x - 65);
  EXPECT_EQ(up.right, at.x - 36);
  EXPECT_EQ(up.bottom, at.y - 9);
  EXPECT_EQ(up.top, at.y - 2);
  EXPECT_EQ(down.left, at.x - 33);
  EXPECT_EQ(down.right, at.x - 4);
  EXPECT_EQ(down.bottom, at.y - 9);
  EXPECT_EQ(down.top, at.y - 2);
  // The up arrow's base is at the bottom, the down arrow's at the top.
  EXPECT_EQ(both.at(at.x - 65, at.y - 9), entry(130));
  EXPECT_EQ(both.at(at.x - 33, at.y - 2), entry(130));
  const Extent tab = extentOf(both, entry(128));
  EXPECT_EQ(tab.left, at.x - 70);
  EXPECT_EQ(tab.right, at.x + 1);
  EXPECT_EQ(tab.bottom, at.y - 14);
}

TEST(NavEditDraw, MoreTabBodyWithoutArrows) {
  TestBitmap bmp(100, 40, kBackground);
  T_NAV_vDrawMoreDownTab(bmp.p(), POINT{20, 10}, FALSE, FALSE);
  EXPECT_TRUE(bmp.points(entry(130)).empty());
  EXPECT_EQ(bmp.at(20 + 59, 10 + 14), entry(128));
  const Extent body = extentOf(bmp, entry(131));
  EXPECT_EQ(body.left, 20);
  EXPECT_EQ(body.right, 78);
  EXPECT_EQ(body.top, 28);
  EXPECT_FALSE(bmp.points(entry(129)).empty());
}

TEST(NavEditDraw, GoldenTitleBoxes) {
  TestBitmap shortTitle(800, 480, kBackground), longTitle(800, 480, kBackground);
  T_NAV_vDrawTitleBoxString(shortTitle.p(), "Select Waypoint To Move Cursor To");
  vExpectGolden(shortTitle.p(), "title_box");
  const std::string sLong = titleOfWidth(std_16x17_font_def_ptr, 780);
  T_NAV_vDrawTitleBoxString(longTitle.p(), sLong.c_str());
  vExpectGolden(longTitle.p(), "title_box_small_font");
}

TEST(NavEditDraw, GoldenTabsInEveryFlagCombination) {
  // Columns: no arrow, up, down, both; scroll tabs in the upper row, more tabs in the lower.
  TestBitmap bmp(360, 70, kBackground);
  for (int i = 0; i < 4; i++) {
    const BOOLEAN bUp = (i & 1) ? TRUE : FALSE, bDown = (i & 2) ? TRUE : FALSE;
    T_NAV_vDrawScrollTab(bmp.p(), POINT{80 + 88 * i, 55}, bUp, bDown);
    T_NAV_vDrawMoreDownTab(bmp.p(), POINT{10 + 88 * i, 8}, bUp, bDown);
  }
  vExpectGolden(bmp.p(), "tabs");
}

}  // namespace
