// Layout: lines in whole characters of the 9 x 15 font, wrapping, alignment, line advance and the table bounds.
#include <gtest/gtest.h>

#include <string>

#include "htmlview_test_util.h"

namespace {

const std::string kBody = "<html><body>";

TEST(PageLayout, ThirtyNineCharactersPerLineAndLongWordsCutAfterThirtyEight)
{
  ToolkitPage p;
  p.margins(13, 34); // (400 - 34 - 13) / 9 = 39
  ASSERT_EQ(p.load(kBody + std::string(39, 'a') + "<br>" + std::string(60, 'b')), HTK_SUCCESS);
  ASSERT_EQ(p.count(), 3);
  EXPECT_EQ(p.text(0), std::string(39, 'a'));
  EXPECT_EQ(p.el(1).limits.len, 38);
  EXPECT_EQ(p.el(2).limits.len, 22);
  EXPECT_EQ(p.el(2).origin.px, 13);
  EXPECT_EQ(p.el(1).dimension.pw, 38 * 9);
  EXPECT_EQ(p.el(2).origin.py - p.el(1).origin.py, 18); // after a wrap the line is the wrapped text's height
}

TEST(PageLayout, WordThatDoesNotFitBehindTextLeavesAnEmptyElement)
{
  ToolkitPage p;
  p.margins(13, 34);
  ASSERT_EQ(p.load(kBody + "<b>" + std::string(10, 'x') + "</b>" + std::string(30, 'y') + " z"), HTK_SUCCESS);
  ASSERT_EQ(p.count(), 3);
  EXPECT_EQ(p.el(1).limits.len, 0);
  EXPECT_EQ(p.el(1).origin.px, 13 + 90);
  EXPECT_EQ(p.text(2), std::string(30, 'y') + " z");
  EXPECT_EQ(p.el(2).origin.px, 13);
  EXPECT_GT(p.el(2).origin.py, p.el(1).origin.py);
}

TEST(PageLayout, WrapsAtTheLastSpaceAndSkipsTheSpaces)
{
  ToolkitPage p;
  p.margins(13, 34);
  ASSERT_EQ(p.load(kBody + std::string(30, 'a') + " " + std::string(5, 'b') + "   " + std::string(20, 'c')),
            HTK_SUCCESS);
  ASSERT_EQ(p.count(), 2);
  // The last space among the first 38 characters ends the piece; the spaces after it are skipped.
  EXPECT_EQ(p.text(0), std::string(30, 'a') + " " + std::string(5, 'b') + "  ");
  EXPECT_EQ(p.text(1), std::string(20, 'c'));
}

TEST(PageLayout, AlignmentMovesFinishedLines)
{
  const struct {
    const char *align;
    SINT px;
  } cases[] = {{"center", 13 + 131}, {"right", 13 + 263}, {"left", 13}, {"justify", 13}};
  for (const auto &c : cases) {
    ToolkitPage p;
    p.margins(13, 34); // room 353; ten characters are 90 pixels
    ASSERT_EQ(p.load(kBody + "<p align=" + c.align + ">0123456789</p>"), HTK_SUCCESS) << c.align;
    ASSERT_EQ(p.count(), 1) << c.align;
    EXPECT_EQ(p.el(0).origin.px, c.px) << c.align;
  }
  // A justified line (no markup sets it; the list is filled directly) moves like a right-aligned one.
  ToolkitPage p;
  p.margins(13, 34);
  HT_CONTEXT *ctx = &p.page->htcontext;
  ctx->current_info.current_format = HT_ALIGN_JUSTIFY | 3;
  addText(ctx, "0123456789", 10);
  ASSERT_EQ(p.load("<b>file missing, list kept</b>"), HTK_SUCCESS);
  // The load's own file exists; the missing one keeps what the list holds.
  ht_resetHTContext(ctx);
  ctx->current_info.current_format = HT_ALIGN_JUSTIFY | 3;
  addText(ctx, "0123456789", 10);
  const PIXELDIM dim{400, 369};
  ASSERT_EQ(htk_loadPage(&dim, (htScratch() + "/missing.pbp").c_str(), p.page.get()), HTK_SUCCESS);
  ASSERT_EQ(p.count(), 1);
  EXPECT_EQ(p.el(0).origin.px, 13 + 263);
}

TEST(PageLayout, TwoLineBreaksAfterTextAdvanceEighteenEach)
{
  ToolkitPage p;
  ASSERT_EQ(p.load(kBody + "x<br><br>y"), HTK_SUCCESS);
  ASSERT_EQ(p.count(), 2);
  EXPECT_EQ(p.el(0).origin.py, 5 + 15);
  EXPECT_EQ(p.el(1).origin.py, 5 + 15 + 18 + 18);
  EXPECT_EQ(p.details().max_height, (5 + 18 + 18 + 18) + 15 + 3 + 5);
}

TEST(PageLayout, TableBoundsAndTheirAnswers)
{
  {
    ToolkitPage p;
    std::string html = kBody;
    for (int i = 0; i < 601; ++i) html += i == 599 ? "<a href=z>L</a> " : "<a href=t>L</a> "; // short targets: the attribute pool holds them all
    EXPECT_EQ(p.load(html), HTK_TOO_MANY_HLINKS);
    EXPECT_EQ(p.page->displayinfo.num_hyper_links, 600);
    const HYPER_LINK &last = p.page->displayinfo.hyper_links[599];
    EXPECT_EQ(std::string((const char *)last.link, (size_t)last.len), "z");
  }
  {
    ToolkitPage p;
    std::string html = kBody;
    for (int i = 0; i < 101; ++i) html += "<!--c" + std::to_string(i) + "-->";
    EXPECT_EQ(p.load(html), HTK_TOO_MANY_COMMENTS);
    EXPECT_EQ(p.page->displayinfo.num_comments, 100);
  }
  {
    // A full attribute pool leaves the link without a target: the layout stops.
    ToolkitPage p;
    std::string html = kBody;
    for (int i = 0; i < 11; ++i) html += "<!--" + std::string(256, 'c') + "-->";
    html += "<!--" + std::string(171, 'c') + "--><a href=far.pbp>far</a>";
    EXPECT_EQ(p.load(html), HTK_ERR_NULL);
  }
  {
    ToolkitPage p;
    std::string html = kBody;
    for (int i = 0; i < 101; ++i) html += "<img>";
    ASSERT_EQ(p.load(html), HTK_SUCCESS);
    EXPECT_EQ(p.count(), 100); // records stop at 100
    EXPECT_EQ(p.el(0).dimension.pw, 32);
    EXPECT_EQ(p.page->displayinfo.num_image_elements, 0);
  }
}

TEST(PageLayout, NarrowWindowTakesOneCharacterPerLineAndCutsThePage)
{
  ToolkitPage p;
  p.margins(0, 0);
  // The third text passes the text pool: it keeps its length without text.
  const std::string html = kBody + std::string(5000, 'x') + "<b>" + std::string(5000, 'y') + "</b>" +
                           std::string(5000, 'z');
  ASSERT_EQ(p.load(html, 9, 100), HTK_SUCCESS);
  EXPECT_EQ(p.count(), HTK_MAX_DISPLAY_ELEMENTS - 1);
  EXPECT_EQ(p.el(0).limits.len, 1);
  EXPECT_EQ(p.el(10001).limits.text, nullptr);
}

TEST(PageLayout, PreformattedLinesStayWholeUnlessWrappingIsStrict)
{
  const std::string html = kBody + "<pre>" + std::string(60, 'p') + "\n</pre>";
  {
    ToolkitPage p;
    ASSERT_EQ(p.load(html), HTK_SUCCESS);
    ASSERT_EQ(p.count(), 1);
    EXPECT_EQ(p.el(0).limits.len, 60);
    EXPECT_EQ(p.details().max_width, 20 + 540 + 5);
    EXPECT_EQ(p.el(0).origin.py, 5 + 15); // the line has the text's height
  }
  {
    ToolkitPage p(STRICT_WRAP);
    ASSERT_EQ(p.load(html), HTK_SUCCESS);
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(p.details().max_width, 400);
  }
}

TEST(PageLayout, ArgumentsAndSetters)
{
  ToolkitPage p;
  const PIXELDIM bad{-1, 10};
  EXPECT_EQ(htk_loadPage(&bad, "/x.pbp", p.page.get()), HTK_ERR_RANGE);
  EXPECT_EQ(htk_loadPage(nullptr, "/x.pbp", p.page.get()), HTK_ERR_NULL);
  const PIXELDIM dim{400, 369};
  EXPECT_EQ(htk_loadPage(&dim, nullptr, p.page.get()), HTK_ERR_NULL);
  EXPECT_EQ(htk_initToolKit(2), HTK_ERR_RANGE);
  EXPECT_EQ(htk_setFgColor(nullptr, 1), HTK_ERR_NULL);
  EXPECT_EQ(htk_setLMargin(nullptr, 1), HTK_ERR_NULL);
  HTK_FONT f{};
  EXPECT_EQ(htk_getFont(&f, 6, 0), HTK_ERR_RANGE);
  EXPECT_EQ(htk_getFont(&f, 5, 3), HTK_SUCCESS);
  EXPECT_EQ(f.font, 2);
  SINT w, h;
  EXPECT_EQ(htk_getFontWidth(HT_BOLD | HT_ITALIC | 9, &w, &h), HTK_SUCCESS);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(9, 15));
  ASSERT_EQ(p.load("<title>Harbour</title>x"), HTK_SUCCESS);
  char *title = htk_getTitle(p.page.get());
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Harbour");
  ht_free(title);
  // Emptying the record again keeps nothing of the page and sets the defaults.
  p.details().left_margin = 99;
  ASSERT_EQ(htk_initHtml_Page_Info(p.page.get()), HTK_SUCCESS);
  EXPECT_EQ(p.page->htcontext.tag_list.last_tag, 0);
  EXPECT_EQ(p.details().left_margin, 20);
  EXPECT_EQ(p.page->current_info.cur_pos.up_index, -1);
}

} // namespace
