// The HTML task: home page over the two slots, load requests, the navigation buttons, the focus ring, scrolling,
// the fall-back to the index above, palettes and the recovery from a failed read.
#include <gtest/gtest.h>

#include "html_fixture.h"

namespace {

using Loads = std::vector<std::string>;

TEST_F(HtmlTest, HomePageOfTheFirstSlotHoldingABook) {
  write(book(0) + "index.pbp", links({"1.pbp"}));
  write(book(1) + "index.pbp", links({"2.pbp"}));
  EXPECT_EQ(runSystem(true, true), Loads{url(0, "daravazo/charts/pb/index.pbp")});
  EXPECT_TRUE(fetchBool("IPPB"));
  EXPECT_EQ(shown(), url(0, "daravazo/charts/pb/index.pbp"));
  EXPECT_TRUE(br().bActiveBitmapValid);
  // The book's root page: every button disabled.
  EXPECT_FALSE(br().bPrevEnable || br().bHomeEnable || br().bNextEnable);
  // Slot 0 without a card (its key's change notice): slot 1's book.
  H_DATABASE_bUpdateValueBoolean(key("CSD0"), FALSE, P_NORMAL);
  EXPECT_EQ(pump(), Loads{url(1, "daravazo/charts/pb/index.pbp")});
}

TEST_F(HtmlTest, NoBookNothingDrawn) {
  write(slot(0) + "other/index.pbp", links({"1.pbp"}));
  H_DATABASE_bUpdateValueBoolean(key("IPPB"), TRUE, P_NORMAL);
  EXPECT_EQ(runSystem(true, false), Loads{});
  EXPECT_FALSE(fetchBool("IPPB"));
  EXPECT_FALSE(br().bActiveBitmapValid);
}

TEST_F(HtmlTest, LoadRequestsAreLowerCasedAndCutAfterTheSuffix) {
  const std::string sRoot = slot(0);
  char *pc = T_HTML_psMakeURL("file", "", HTML_DEVICE_MMC0, "Daravazo/Charts/PB/Index.HTML#top");
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(std::string(pc), "file://" + sRoot + "Daravazo/Charts/PB/Index.HTML#top");
  T_HTML_vLoadURL(0, pc, HTML_DEVICE_MMC0, "Harbour", FALSE);
  H_MEMORY_vFree(pc);
  auto *pMsg = static_cast<MSG_HTML_LOAD_URL *>(L_MBOX_Receive(M_HTML));
  ASSERT_NE(pMsg, nullptr);
  // The card's folder on the host keeps its letters; the book's own part is lower-cased.
  EXPECT_EQ(std::string(pMsg->pURL), "file://" + sRoot + "daravazo/charts/pb/index.pbp");
  EXPECT_STREQ(pMsg->pSearchComment, "Harbour");
  EXPECT_EQ(pMsg->eDevice, HTML_DEVICE_MMC0);
  EXPECT_FALSE(pMsg->bRelative);
  H_MEMORY_vFree(pMsg->pURL);
  H_MEMORY_vFree(pMsg->pSearchComment);
  H_MEMORY_vDumpMail(pMsg);
  T_HTML_vRefreshAllBrowsers();
  pMsg = static_cast<MSG_HTML_LOAD_URL *>(L_MBOX_Receive(M_HTML));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->pURL, nullptr);
  EXPECT_EQ(pMsg->pSearchComment, nullptr);
  EXPECT_EQ(pMsg->eDevice, HTML_DEVICE_UNDEF);
  H_MEMORY_vDumpMail(pMsg);
  // Beyond its 512 bytes a URL is refused; the page number reads 16 characters at most.
  EXPECT_EQ(T_HTML_psMakeURL("file", "", HTML_DEVICE_MMC0, std::string(600, 'a').c_str()), nullptr);
  const struct {
    const char *url;
    S32 n;
  } numbers[] = {{"file:///a/b/12.pbp", 12},  {"file:///a/b/index.pbp", 0}, {"file:///a/b/7x.pbp", 0},
                 {"file:///a.b/7", 0},        {"nothing", 0},               {"file:///a/1234567890123456.pbp", 0}};
  for (const auto &c : numbers) {
    EXPECT_EQ(T_HTML_s32PageNumber(c.url), c.n) << c.url;
  }
}

TEST_F(HtmlTest, ButtonsFollowTheNeighbouringPagesAndTheRingSkipsDisabledOnes) {
  write(book(0) + "index.pbp", links({"ch/7.pbp"}));
  write(book(0) + "ch/7.pbp", links({"a.pbp", "b.pbp"}));
  write(book(0) + "ch/8.pbp", links({"c.pbp"}));
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  ASSERT_EQ(open("daravazo/charts/pb/ch/7.pbp").size(), 1u);
  EXPECT_FALSE(br().bPrevEnable);
  EXPECT_TRUE(br().bHomeEnable);
  EXPECT_TRUE(br().bNextEnable);
  clicks();
  cursor(CURSOR_EAST);
  pump();
  EXPECT_EQ(clicks(), "G");
  cursor(CURSOR_EAST);
  pump();
  EXPECT_EQ(br().eLinkState, LINK_STATE_HYPERLINK);
  EXPECT_STREQ(reinterpret_cast<const char *>(br().LinkInfo.hyper_link), "b.pbp");
  cursor(CURSOR_EAST);  // past the last link: Previous is disabled
  pump();
  EXPECT_EQ(br().eLinkState, LINK_STATE_HOME);
  EXPECT_EQ(br().PageInfo.current_info.active_hlink_index, -1);
  cursor(CURSOR_WEST);  // back: Previous skipped, the last visible link
  pump();
  EXPECT_EQ(br().eLinkState, LINK_STATE_HYPERLINK);
  EXPECT_STREQ(reinterpret_cast<const char *>(br().LinkInfo.hyper_link), "b.pbp");
  // GOTO on Next loads the page after this one; Home there is "./index.pbp".
  cursor(CURSOR_EAST);
  cursor(CURSOR_EAST);
  pump();
  ASSERT_EQ(br().eLinkState, LINK_STATE_NEXT);
  keyChange(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(pump(), Loads{"./8.pbp"});
  EXPECT_EQ(shown(), url(0, "daravazo/charts/pb/ch/8.pbp"));
  EXPECT_TRUE(br().bPrevEnable);
  EXPECT_FALSE(br().bNextEnable);
  EXPECT_EQ(br().eLinkState, LINK_STATE_INACTIVE);  // Next is disabled now
  cursor(CURSOR_WEST);  // from no focus: Next is disabled, Home
  keyChange(KEY_BIT_GOTO, KEY_DOWN);
  TEST_vRunAsTask<HTMLTASK>([] {
    for (int i = 0; i < 2; ++i) T_HTML_vHandleMessage(L_MBOX_Receive(M_HTML));
  });
  EXPECT_EQ(br().eLinkState, LINK_STATE_HOME);
  EXPECT_EQ(posted(), Loads{"./index.pbp"});
}

TEST_F(HtmlTest, RootPageWithoutVisibleLinksEndsWithNoFocusAndHomeOfASubIndexGoesUp) {
  write(book(0) + "index.pbp", "<html><body>no links</body></html>");
  write(book(0) + "sub/index.pbp", links({"x.pbp"}));
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  cursor(CURSOR_EAST);
  pump();
  EXPECT_EQ(br().eLinkState, LINK_STATE_INACTIVE);
  cursor(CURSOR_WEST);
  pump();
  EXPECT_EQ(br().eLinkState, LINK_STATE_INACTIVE);
  ASSERT_EQ(open("daravazo/charts/pb/sub/index.pbp").size(), 1u);
  EXPECT_TRUE(br().bHomeEnable);
  cursor(CURSOR_WEST);  // Next and Previous disabled: Home
  pump();
  ASSERT_EQ(br().eLinkState, LINK_STATE_HOME);
  keyChange(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(pump(), Loads{"../index.pbp"});
  EXPECT_EQ(shown(), url(0, "daravazo/charts/pb/index.pbp"));
}

TEST_F(HtmlTest, PagingDownStopsAtTheEndWithARefusedClick) {
  write(book(0) + "index.pbp", links({"1.pbp"}));
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  ASSERT_EQ(br().PageInfo.displayinfo.page_details.winDim.ph, 369);
  br().PageInfo.displayinfo.page_details.max_height = 1000;
  clicks();
  std::vector<std::pair<S32, std::string>> steps;
  for (int i = 0; i < 3; ++i) {
    keyChange(KEY_BIT_ZOOM_OUT, KEY_DOWN);
    pump();
    steps.emplace_back(br().StartPos.py, clicks());
  }
  EXPECT_EQ(steps, (std::vector<std::pair<S32, std::string>>{{350, "G"}, {631, "G"}, {631, "GB"}}));
  EXPECT_EQ(br().eScrollState, SCROLL_STATE_DOWN);
  keyChange(KEY_BIT_ZOOM_OUT, KEY_UP);
  cursor(CURSOR_NORTH);
  pump();
  EXPECT_EQ(br().StartPos.py, 612);
  EXPECT_EQ(br().eScrollState, SCROLL_STATE_UP);
  keyChange(KEY_BIT_ZOOM_IN, KEY_DOWN);
  keyChange(KEY_BIT_ZOOM_IN, KEY_DOWN);
  pump();
  EXPECT_EQ(br().StartPos.py, 0);  // 612 - 350, then clamped
  clicks();
  keyChange(KEY_BIT_ZOOM_IN, KEY_DOWN);
  pump();
  EXPECT_EQ(clicks(), "GB");
  // Outside view 29's right window the keys scroll nothing.
  putS32("CVAS", SPLIT_LEFT_WINDOW);
  keyChange(KEY_BIT_ZOOM_OUT, KEY_DOWN);
  pump();
  EXPECT_EQ(br().StartPos.py, 0);
  EXPECT_EQ(clicks(), "G");
}

TEST_F(HtmlTest, MissingPageFallsBackToTheIndexAboveOnce) {
  write(book(0) + "index.pbp", links({"gone.pbp", "sub/gone.pbp"}));
  write(book(0) + "sub/a.pbp", links({"gone.pbp"}));
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  // From the root page: the folder above has no index either; one fall-back, then the task idles.
  cursor(CURSOR_EAST);
  keyChange(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(pump(), (Loads{"gone.pbp", "../index.pbp"}));
  EXPECT_EQ(L_MBOX_u32Count(M_HTML), 0u);
  EXPECT_EQ(shown(), url(0, "daravazo/charts/pb/index.pbp"));
  // From a page in a sub-folder: the index one folder above that page.
  ASSERT_EQ(open("daravazo/charts/pb/sub/a.pbp").size(), 1u);
  cursor(CURSOR_EAST);
  keyChange(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(pump(), (Loads{"gone.pbp", "../index.pbp"}));
  EXPECT_EQ(shown(), url(0, "daravazo/charts/pb/index.pbp"));
}

TEST_F(HtmlTest, SearchCommentOpensThePageAtItsEntry) {
  std::string page = "<html><body>";
  for (int i = 0; i < 60; ++i) page += "line " + std::to_string(i) + "<br>";
  page += "<!-- Harbour entrance -->harbour<br>";
  for (int i = 0; i < 60; ++i) page += "more " + std::to_string(i) + "<br>";
  write(book(0) + "ports/a.pbp", page + "</body></html>");
  write(book(0) + "index.pbp", links({"ports/a.pbp"}));
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  ASSERT_EQ(open("daravazo/charts/pb/ports/a.pbp", "harbour").size(), 1u);
  EXPECT_EQ(br().StartPos.py, 60 * 18);
  ASSERT_EQ(open("daravazo/charts/pb/ports/a.pbp", "lighthouse").size(), 1u);
  EXPECT_EQ(br().StartPos.py, 0);
}

TEST_F(HtmlTest, PaletteSetsTheLinkColoursAndRefreshes) {
  const struct {
    U32 palette;
    COLOR c177, c178;
  } cases[] = {{1, 0x001F, 0xFA40}, {2, 0xDEC0, 0xFA40}, {3, 0xDEC0, 0xFA40}, {4, 0x1234, 0x5678}};
  for (const auto &c : cases) {
    gCOLOR_pcolColorTable[177] = 0x1234;
    gCOLOR_pcolColorTable[178] = 0x5678;
    newData("SPAL", c.palette);
    TEST_vRunAsTask<HTMLTASK>([] { T_HTML_vHandleMessage(L_MBOX_Receive(M_HTML)); });
    EXPECT_EQ(static_cast<COLOR>(gCOLOR_pcolColorTable[177]), c.c177) << c.palette;
    EXPECT_EQ(static_cast<COLOR>(gCOLOR_pcolColorTable[178]), c.c178) << c.palette;
    EXPECT_EQ(posted(), Loads{"(refresh)"});
  }
}

TEST_F(HtmlTest, FailedReadKeepsTheShownPage) {
  write(book(0) + "index.pbp", links({"pulled.pbp"}));
  std::filesystem::create_directories(book(0) + "pulled.pbp");  // a read of it fails as a pulled card's does
  ASSERT_EQ(runSystem(true, false).size(), 1u);
  cursor(CURSOR_EAST);
  pump();
  const COLOR *pShown = reinterpret_cast<const COLOR *>(br().HtmlActiveBitmap.pBuffer);
  keyChange(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(pump(), Loads{"pulled.pbp"});  // no fall-back either
  EXPECT_EQ(shown(), url(0, "daravazo/charts/pb/index.pbp"));
  EXPECT_TRUE(br().bActiveBitmapValid);
  EXPECT_EQ(reinterpret_cast<const COLOR *>(br().HtmlActiveBitmap.pBuffer), pShown);
}

class HtmlTaskDeathTest : public HtmlTest {};

TEST_F(HtmlTaskDeathTest, SecondOwnerOfTheMailboxKeyResetsTheUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  H_DATABASE_bUpdateEverythingU32(key("THTM"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(T_HTML_vSetUp(), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the HTML Task Mailbox"), std::string::npos);
}

}  // namespace
