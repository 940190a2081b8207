// The pilot-book view through the view layer: the frame, scroll thumb and buttons of a drawn page (golden
// pictures), the plain window before a page and after a split change, and an odd window width.
#include <gtest/gtest.h>

#include "golden.h"
#include "html_fixture.h"

namespace {

// The right window of view 29 at the browser's split, drawn by the layer into a screen.
struct Screen {
  TestBitmap screen{SCREEN_PIXELS_WIDE, SCREEN_PIXELS_HIGH, 0x1234};
  WINDOW_SPECIFICATION spec{};
  explicit Screen(S32 s32Percent) {
    spec.currentLayer = CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY;
    spec.activeWindow = spec.drawWindowType = SPLIT_RIGHT_WINDOW;
    spec.drawWindow = {T_VIEW_s32SplitViewClipLeft(SCREEN_PIXELS_WIDE, s32Percent, SPLIT_RIGHT_WINDOW),
                       SCREEN_PIXELS_HIGH - 1, SCREEN_PIXELS_WIDE - 1, 0};
    T_HTML_vDrawHtmlView(screen.p(), &spec);
  }
  S32 left() const { return spec.drawWindow.s32ClipLeft; }
  // Whether every pixel of the window holds the colour.
  bool filled(COLOR c) const {
    for (PIXEL y = 0; y < SCREEN_PIXELS_HIGH; ++y) {
      for (PIXEL x = left(); x < SCREEN_PIXELS_WIDE; ++x) {
        if (screen.at(x, y) != c) return false;
      }
    }
    return true;
  }
};

class HtmlViewTest : public HtmlTest {};

TEST_F(HtmlViewTest, ThumbShareAndLengthTitleAndButtons) {
  write(book(0) + "index.pbp", links({"ch/1.pbp", "ch/2.pbp"}));
  write(book(0) + "ch/4.pbp", "<html><body>Page four<br><a href=\"x.pbp\">a link</a></body></html>");
  write(book(0) + "ch/5.pbp", links({"x.pbp"}));
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  EXPECT_TRUE(Screen(50).filled(0x1234) == false);
  ASSERT_EQ(open("daravazo/charts/pb/ch/4.pbp").size(), 1u);
  const struct {
    S32 pages;
    S32 py;
    LINK_STATE focus;
    SCROLL_STATE scroll;
    const char *golden;
  } cases[] = {
      {30, 0, LINK_STATE_HYPERLINK, SCROLL_STATE_NONE, "view_share3_top"},
      {10, 1000, LINK_STATE_NEXT, SCROLL_STATE_DOWN, "view_share10_scrolled"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.golden);
    PAGE_DETAILS &d = br().PageInfo.displayinfo.page_details;
    d.max_height = c.pages * d.winDim.ph;
    br().StartPos.py = c.py;
    br().eLinkState = c.focus;
    br().eScrollState = c.scroll;
    if (c.focus == LINK_STATE_HYPERLINK) {
      ASSERT_EQ(htk_activateHyperLink(&br().PageInfo, HTML_START, &br().LinkInfo), HTK_SUCCESS);
    }
    TEST_vRunAsTask<HTMLTASK>([] { T_HTML_vDrawPage(0); });
    Screen s(50);
    vExpectGolden(s.screen.p(), c.golden);
  }
}

TEST_F(HtmlViewTest, PlainWindowBeforeThePageAndAfterASplitChange) {
  write(book(0) + "index.pbp", links({"1.pbp"}));
  const COLOR plain = gCOLOR_pcolColorTable[163];
  TEST_vRunAsTask<HTMLTASK>([] {
    T_HTML_vInitBrowser(0, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, FCID("SZCH"), RES_HTML,
                        HtmlBitmapBuffer0, HtmlBitmapBuffer1);
  });
  EXPECT_TRUE(Screen(50).filled(plain));
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  EXPECT_FALSE(Screen(50).filled(plain));
  // A split whose right window is an odd number of pixels wide: the page is drawn one pixel in, even wide, and
  // the layer copies from that pixel on.
  S32 s32Percent = 0;
  for (S32 p = 30; p < 70 && s32Percent == 0; ++p) {
    if (T_VIEW_s32SplitViewRightWidth(SCREEN_PIXELS_WIDE, p) & 1) s32Percent = p;
  }
  ASSERT_NE(s32Percent, 0);
  putS32("SZCH", s32Percent);  // its change notice reaches the task
  TEST_vRunAsTask<HTMLTASK>([] { T_HTML_vHandleMessage(L_MBOX_Receive(M_HTML)); });
  EXPECT_TRUE(Screen(s32Percent).filled(plain));
  const S32 w = T_VIEW_s32SplitViewRightWidth(SCREEN_PIXELS_WIDE, s32Percent);
  EXPECT_EQ(br().s32LeftBitmapMargin, 1);
  EXPECT_EQ(br().s32ScreenBitmapWidth, w);
  EXPECT_EQ(br().s32DrawBitmapWidth, w + 1);
  EXPECT_EQ(pump(), std::vector<std::string>{"(refresh)"});
  Screen s(s32Percent);
  const BITMAP &shown = br().HtmlActiveBitmap;
  for (PIXEL y : {5, 19, 240, 434, 470}) {
    for (PIXEL x : {0, 1, 20, w - 22, w - 1}) {
      const COLOR want = G_BITMAP_pcolPixels(&shown)[G_BITMAP_szIndex(&shown, x + 1, y)];
      EXPECT_EQ(s.screen.at(s.left() + x, y), want) << x << ", " << y;
    }
  }
}

}  // namespace
