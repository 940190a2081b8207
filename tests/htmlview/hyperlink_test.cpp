// Hyperlink focus, the link under a point, comments by text and the text search with its highlight details.
#include <gtest/gtest.h>

#include <string>

#include "htmlview_test_util.h"

namespace {

const std::string kLinks = "<html><body><a href=\"1.pbp\">one</a><br><a href=\"2.pbp\">two</a><br>"
                           "<a href=\"sub/3.pbp\">three</a></body></html>";

std::string target(const HYPER_LINK_INFO &info) { return (const char *)info.hyper_link; }

TEST(HyperLinks, StepsThroughTheLinksAndKeepsTheFocusAtEitherEnd)
{
  ToolkitPage p;
  p.margins(13, 34);
  ASSERT_EQ(p.load(kLinks), HTK_SUCCESS);
  HTML_PAGE_INFO *page = p.page.get();
  ASSERT_EQ(page->displayinfo.num_hyper_links, 3);
  HYPER_LINK_INFO info{};
  EXPECT_EQ(htk_activateHyperLink(page, HTML_UP, &info), HTK_NO_HLINK_UP); // no focus yet
  EXPECT_EQ(page->current_info.active_hlink_index, -1);
  EXPECT_EQ(htk_activateHyperLink(page, HTML_DOWN, &info), HTK_SUCCESS);
  EXPECT_EQ(target(info), "1.pbp");
  const DISPLAY_ELEMENT &first = p.el(0);
  EXPECT_EQ(info.pos.px, first.origin.px - 3);
  EXPECT_EQ(info.pos.py, first.origin.py - first.dimension.ph);
  EXPECT_EQ(htk_activateHyperLink(page, HTML_END, &info), HTK_SUCCESS);
  EXPECT_EQ(target(info), "sub/3.pbp");
  EXPECT_EQ(htk_activateHyperLink(page, HTML_DOWN, &info), HTK_NO_HLINK_DOWN);
  EXPECT_EQ(page->current_info.active_hlink_index, 2);
  EXPECT_EQ(target(info), "sub/3.pbp");
  EXPECT_EQ(htk_activateHyperLink(page, HTML_UP, &info), HTK_SUCCESS);
  EXPECT_EQ(target(info), "2.pbp");
  EXPECT_EQ(htk_activateHyperLink(page, HTML_START, &info), HTK_SUCCESS);
  EXPECT_EQ(htk_activateHyperLink(page, HTML_UP, &info), HTK_NO_HLINK_UP);
  EXPECT_EQ(page->current_info.active_hlink_index, 0);
  EXPECT_EQ(htk_activateHyperLink(page, 4, &info), HTK_ERR_RANGE);
  EXPECT_EQ(htk_activateHyperLink(nullptr, HTML_START, &info), HTK_ERR_NULL);
  EXPECT_EQ(htk_deactivateHyperLink(page), HTK_SUCCESS);
  EXPECT_EQ(page->current_info.active_hlink_index, -1);
}

TEST(HyperLinks, PageWithoutLinksAnswersSuccessWithNoFocus)
{
  ToolkitPage p;
  ASSERT_EQ(p.load("<html><body>no links here</body></html>"), HTK_SUCCESS);
  HYPER_LINK_INFO info{};
  info.hyper_link[0] = 'x';
  p.page->current_info.active_hlink_index = 5;
  EXPECT_EQ(htk_activateHyperLink(p.page.get(), HTML_DOWN, &info), HTK_SUCCESS);
  EXPECT_EQ(p.page->current_info.active_hlink_index, -1);
  EXPECT_EQ(info.hyper_link[0], 'x');
}

TEST(HyperLinks, LinkAtAPointInWindowCoordinates)
{
  ToolkitPage p;
  p.margins(13, 34);
  ASSERT_EQ(p.load(kLinks), HTK_SUCCESS);
  const DISPLAY_ELEMENT &two = p.el(1);
  ASSERT_EQ(p.text(1), "two");
  const SINT winH = p.details().winDim.ph;
  UCHAR out[HTK_LINK_TARGET] = {};
  // Window y counts up from the bottom: the element's bottom row and its right edge are inside.
  const PIXELPOS inside{two.origin.px + two.dimension.pw, winH - two.origin.py};
  EXPECT_EQ(htk_getHyperLinkAtPos(p.page.get(), &inside, out), HTK_SUCCESS);
  EXPECT_STREQ((const char *)out, "2.pbp");
  const PIXELPOS right{two.origin.px + two.dimension.pw + 1, winH - two.origin.py};
  EXPECT_EQ(htk_getHyperLinkAtPos(p.page.get(), &right, out), HTK_NO_HLINK_AT_POS);
  const PIXELPOS below{5, 5};
  EXPECT_EQ(htk_getHyperLinkAtPos(p.page.get(), &below, out), HTK_NO_HLINK_AT_POS);
  const PIXELPOS negative{-1, 5};
  EXPECT_EQ(htk_getHyperLinkAtPos(p.page.get(), &negative, out), HTK_ERR_RANGE);
}

TEST(Comments, TrimmedCaseBlindPrefixMatch)
{
  ToolkitPage p;
  ASSERT_EQ(p.load("<html><body>top<br><!--  Harbour entrance --><p>harbour text</p>"
                   "<!--Anchorage--><p>anchorage text</p><!--harbour west--><p>west</p></body></html>"),
            HTK_SUCCESS);
  HTML_PAGE_INFO *page = p.page.get();
  ASSERT_EQ(page->displayinfo.num_comments, 3);
  PIXELPOS at{7, 7};
  for (const char *text : {"harbour", "HARBOUR ENTRANCE", "Harbour Entrance"}) {
    EXPECT_EQ(htk_getCommentPos(page, HTML_START, text, &at), HTK_SUCCESS) << text;
    EXPECT_EQ(page->current_info.active_comment_index, 0);
  }
  const DISPLAY_ELEMENT &e = page->displayinfo.display_elements[page->displayinfo.comments[0].display_element_index];
  EXPECT_EQ(at.px, e.origin.px);
  EXPECT_EQ(at.py, e.origin.py - e.dimension.ph);
  for (const char *text : {"entrance", "harbour entrance and more"}) {
    EXPECT_EQ(htk_getCommentPos(page, HTML_START, text, &at), HTK_COMMENT_NOT_FOUND) << text;
    EXPECT_EQ(at.px, 0);
    EXPECT_EQ(at.py, 0);
  }
  ASSERT_EQ(htk_getCommentPos(page, HTML_START, "harbour", &at), HTK_SUCCESS);
  EXPECT_EQ(htk_getCommentPos(page, HTML_DOWN, "harbour", &at), HTK_SUCCESS);
  EXPECT_EQ(page->current_info.active_comment_index, 2);
  EXPECT_EQ(htk_getCommentPos(page, HTML_DOWN, "harbour", &at), HTK_NO_NEXT_COMMENT);
  EXPECT_EQ(htk_getCommentPos(page, HTML_UP, "harbour", &at), HTK_SUCCESS);
  EXPECT_EQ(page->current_info.active_comment_index, 0);
  EXPECT_EQ(htk_getCommentPos(page, HTML_UP, "harbour", &at), HTK_NO_PREV_COMMENT);
  EXPECT_EQ(htk_getCommentPos(page, HTML_END, "harbour", &at), HTK_ERR_RANGE);
}

TEST(Search, MismatchedCharacterIsNotComparedAgain)
{
  ToolkitPage p;
  ASSERT_EQ(p.load("<html><body>aab</body></html>"), HTK_SUCCESS);
  PIXELPOS at{};
  EXPECT_EQ(htk_searchString(p.page.get(), HTML_START, "ab", &at), HTK_SEARCH_NOT_FOUND);
  EXPECT_EQ(htk_searchString(p.page.get(), HTML_START, "aab", &at), HTK_SUCCESS);
  EXPECT_EQ(htk_searchString(p.page.get(), HTML_START, "AAB", &at), HTK_SEARCH_NOT_FOUND);
}

TEST(Search, HitAcrossTwoElementsGivesTwoDetailsAndSearchesOnInBothDirections)
{
  ToolkitPage p;
  ASSERT_EQ(p.load("<html><body>one xyzab<b>cd two</b> xyz again</body></html>"), HTK_SUCCESS);
  HTML_PAGE_INFO *page = p.page.get();
  ASSERT_EQ(p.text(0), "one xyzab");
  PIXELPOS at{};
  ASSERT_EQ(htk_searchString(page, HTML_START, "zabcd", &at), HTK_SUCCESS);
  const CURRENT_WORKING_INFO &cw = page->current_info;
  ASSERT_EQ(cw.num_fill, 2);
  EXPECT_EQ(cw.hdetail[0].index, 0);
  EXPECT_EQ(cw.hdetail[0].start_pos, 6);
  EXPECT_EQ(cw.hdetail[0].num_chars, 3);
  EXPECT_EQ(cw.hdetail[1].index, 1);
  EXPECT_EQ(cw.hdetail[1].start_pos, 0);
  EXPECT_EQ(cw.hdetail[1].num_chars, 2);
  EXPECT_EQ(at.px, p.el(0).origin.px);
  EXPECT_EQ(at.py, p.el(0).origin.py - 15);

  ASSERT_EQ(htk_searchString(page, HTML_START, "xyz", &at), HTK_SUCCESS);
  EXPECT_EQ(cw.hdetail[0].index, 0);
  ASSERT_EQ(htk_searchString(page, HTML_DOWN, "xyz", &at), HTK_SUCCESS);
  EXPECT_EQ(cw.num_fill, 1);
  EXPECT_EQ(cw.hdetail[0].index, 2);
  EXPECT_EQ(htk_searchString(page, HTML_DOWN, "xyz", &at), HTK_SEARCH_NOT_FOUND);
  EXPECT_EQ(cw.num_fill, 0);
  ASSERT_EQ(htk_searchString(page, HTML_UP, "xyz", &at), HTK_SUCCESS);
  EXPECT_EQ(cw.hdetail[0].index, 0);
  EXPECT_EQ(cw.hdetail[0].start_pos, 4);
  EXPECT_EQ(htk_searchString(page, HTML_UP, "xyz", &at), HTK_SEARCH_NOT_FOUND);
}

TEST(Search, HitOverMoreElementsThanTheTableHoldsGivesUp)
{
  std::string html = "<html><body>";
  std::string word;
  for (int i = 0; i < HTK_MAX_HIGHLIGHTS + 1; ++i) {
    html += i % 2 ? "<b>q</b>" : "<i>q</i>";
    word += "q";
  }
  ToolkitPage p;
  ASSERT_EQ(p.load(html), HTK_SUCCESS);
  ASSERT_EQ(p.count(), HTK_MAX_HIGHLIGHTS + 1);
  PIXELPOS at{};
  EXPECT_EQ(htk_searchString(p.page.get(), HTML_START, word.substr(1).c_str(), &at), HTK_SUCCESS);
  EXPECT_EQ(p.page->current_info.num_fill, HTK_MAX_HIGHLIGHTS);
  EXPECT_EQ(htk_searchString(p.page.get(), HTML_START, word.c_str(), &at), HTK_SEARCH_NOT_FOUND);
  EXPECT_EQ(p.page->current_info.num_fill, 0);
}

} // namespace
