// Drawing: a laid-out page in a 400 x 369 context, compared with a golden picture, and the focus box measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "htmlview_test_util.h"

namespace {

const UINT16 *testPalette()
{
  static UINT16 palette[256];
  static const UINT16 base[16] = {0x0000, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF, 0x8410,
                                  0xFC00, 0x841F, 0x2104, 0xA145, 0x5ACB, 0xD69A, 0x39E7, 0xFFFF};
  for (int i = 0; i < 256; i++) palette[i] = i < 16 ? base[i] : (UINT16)(i * 0x0101);
  return palette;
}

constexpr SINT W = 400, H = 369;
constexpr ULONG FG = 0, BG = 15, LINK = 3, HI_FG = 15, HI_BG = 1;

struct Canvas {
  std::vector<SINT> words = std::vector<SINT>((size_t)(W / 2) * H, 0x5555);
  GR_CONTEXT gc{};
  Canvas()
  {
    gr_SetColorPalette(testPalette());
    gr_InitGC(&gc, W, H, words.data());
  }
  UINT16 at(SINT x, SINT y) const { return gf_GetPixel(&gc, x, H - 1 - y); } // y upward
};

// Index of the display element whose text is t.
int find(const ToolkitPage &p, const std::string &t)
{
  for (int i = 0; i < p.count(); ++i) {
    if (p.text(i) == t) return i;
  }
  return -1;
}

TEST(PageDraw, LinksStylesFocusAndSearchHighlight)
{
  ToolkitPage p;
  htk_setFgColor(p.page.get(), FG);
  htk_setBgColor(p.page.get(), BG);
  htk_setHyperLinkColor(p.page.get(), LINK);
  htk_setHighlightFgColor(p.page.get(), HI_FG);
  htk_setHighlightBgColor(p.page.get(), HI_BG);
  ASSERT_EQ(p.load("<html><body>Plain text and <a href=a.pbp>a hyperlink</a><br>"
                   "<u>underlined</u> and <strike>struck through</strike><br>"
                   "<a href=b.pbp>the focused link</a><br>"
                   "a search across two<b>elements</b> here<br>"
                   "<img width=40 height=30> picture<br>"
                   "<center>centred</center></body></html>"),
            HTK_SUCCESS);
  const int focused = find(p, "the focused link");
  const int two = find(p, "a search across two");
  const int elements = find(p, "elements");
  ASSERT_GE(focused, 0);
  ASSERT_GE(two, 0);
  ASSERT_GE(elements, 0);
  p.page->current_info.active_hlink_index = 1;
  p.page->current_info.hdetail[0] = {two, 16, 3};
  p.page->current_info.hdetail[1] = {elements, 0, 4};
  p.page->current_info.num_fill = 2;

  Canvas c;
  const PIXELPOS origin{0, 0};
  ASSERT_EQ(htk_drawPage(p.page.get(), &c.gc, &origin, nullptr, 1), HTK_SUCCESS);
  vExpectGoldenPixels(reinterpret_cast<const COLOR *>(c.words.data()), W, H, W, "page_draw");

  // The focus box: from (x - 1, y - 4), pw + 2 wide and ph + 5 high, in the highlight background.
  const DISPLAY_ELEMENT &e = p.el(focused);
  const SINT x = e.origin.px, y = H - e.origin.py;
  const UINT16 hiBg = testPalette()[HI_BG], bg = testPalette()[BG];
  EXPECT_EQ(c.at(x - 1, y - 4), hiBg);
  EXPECT_EQ(c.at(x + e.dimension.pw, y + e.dimension.ph), hiBg);
  EXPECT_EQ(c.at(x - 2, y - 4), bg);
  EXPECT_EQ(c.at(x - 1, y - 5), bg);
  EXPECT_EQ(c.at(x + e.dimension.pw + 2, y), bg);
  // The search hit's box starts at its first character and is one character high.
  const DISPLAY_ELEMENT &s = p.el(two);
  EXPECT_EQ(c.at(s.origin.px + 16 * 9, H - s.origin.py), hiBg);
  EXPECT_EQ(c.at(s.origin.px + 16 * 9 - 1, H - s.origin.py - 1), bg);
}

TEST(PageDraw, WindowAndArguments)
{
  ToolkitPage p;
  htk_setBgColor(p.page.get(), BG);
  ASSERT_EQ(p.load("<html><body>top<br>" + std::string(60, '_') + "</body></html>"), HTK_SUCCESS);
  Canvas c;
  const PIXELPOS below{0, 1000};
  ASSERT_EQ(htk_drawPage(p.page.get(), &c.gc, &below, nullptr, 0), HTK_SUCCESS);
  for (SINT y = 0; y < H; y += 7) {
    for (SINT x = 0; x < W; x += 5) ASSERT_EQ(c.at(x, y), testPalette()[BG]); // filled, nothing drawn
  }
  EXPECT_EQ(p.details().display_origin.py, 1000);
  const PIXELPOS negative{-1, 0};
  EXPECT_EQ(htk_drawPage(p.page.get(), &c.gc, &negative, nullptr, 0), HTK_ERR_RANGE);
  EXPECT_EQ(htk_drawPage(p.page.get(), nullptr, &below, nullptr, 0), HTK_ERR_NULL);
  EXPECT_EQ(htk_drawTextOnGc(p.page.get(), p.count(), &c.gc, 0), HTK_ERR_RANGE);
  // An element of more than 499 characters is drawn cut, never past the copy.
  p.page->displayinfo.display_elements[0].limits.len = 2000;
  const PIXELPOS top{0, 0};
  EXPECT_EQ(htk_drawPage(p.page.get(), &c.gc, &top, nullptr, 0), HTK_SUCCESS);
}

} // namespace
