// The group manager's search: dialogs, the collection of every occurrence, the comparisons, Jump To and leaving.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

#include "golden.h"
#include "manager_fixture.h"
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/manager/nav_group_search.h"

namespace {

class SearchTest : public ManagerTest {
 protected:
  // Home: GP001 (XP001, route RT001 through XP001, track TR001, path PA001), XP001 also in Home, the waypoints
  // xabc and {brace} in Home.
  void SetUp() override {
    ManagerTest::SetUp();
    gp = addGroup(root, "GP001");
    xp = addWaypoint(gp, "XP001", 0, 5000000, 5);
    rt = addRoute(gp, "RT001", {xp});
    tr = addTrack(gp, 0, "TR001", POINT{0, 0}, POINT{0, 0}, POINT{10, 10});
    pa = addWendrix(gp, 0, "PA001", POINT{0, 0}, POINT{10, 10});
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, xp));
    abc = addWaypoint(root, "xabc", 0, 5000000, 30);
    brace = addWaypoint(root, "{brace}", 0, 5000000, 5);
    open();
  }

  // The dialog of a kind opened, its rows given the texts and confirmed on "Enter".
  static void search(void (*pfnOpen)(U32), std::vector<std::string> values = {}) {
    pfnOpen(0);
    POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < values.size(); ++i) std::snprintf(w->pEditFields[i].value_string, 12, "%s", values[i].c_str());
    T_NAV_GROUP_vEditWindowSaveAndExit();
    EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  }
  static void searchByte(void (*pfnOpen)(U32), U8 u8Value) {
    pfnOpen(0);
    POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
    ASSERT_NE(w, nullptr);
    w->pEditFields[0].value_string[0] = static_cast<char>(u8Value);
    T_NAV_GROUP_vEditWindowSaveAndExit();
  }
  static std::vector<std::pair<U16, U16>> results() {
    std::vector<std::pair<U16, U16>> v;
    for (U32 i = 0; i < s().s_u16ListCount; ++i) v.emplace_back(s().s_u16ListIDs[i], s().s_u16CurrentParentID[i]);
    return v;
  }

  U16 gp = 0xFFFF, xp = 0xFFFF, rt = 0xFFFF, tr = 0xFFFF, pa = 0xFFFF, abc = 0xFFFF, brace = 0xFFFF;
};

TEST_F(SearchTest, NameSearchesListEveryOccurrenceIgnoringCaseByTheLowFiveBits) {
  const std::vector<std::pair<U16, U16>> all = {{gp, root}, {xp, gp}, {rt, gp}, {xp, rt}, {tr, gp}, {pa, gp},
                                                {xp, root}, {abc, root}, {brace, root}};
  struct Case {
    const char *pcText;
    std::vector<std::pair<U16, U16>> expected;
  } const kCases[] = {
      {"", all},
      {"   ", all},  // blanks are cut off the typed text
      {"AB", {{abc, root}}},
      {"[", {{brace, root}}},  // '[' and '{' differ only in bit 0x20
      {"xp0", {{xp, gp}, {xp, rt}, {xp, root}}},
      {"p001 ", {{gp, root}, {xp, gp}, {xp, rt}, {xp, root}}},
      {"zz", {}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcText);
    search(T_NAV_GROUP_vSearchByName, {c.pcText});
    EXPECT_EQ(results(), c.expected);
    EXPECT_EQ(s().s_u16SearchResultListCount, c.expected.size());
    EXPECT_EQ(s().s_GroupMgrMode, MODE_SEARCH);
    EXPECT_STREQ(s().s_strInstructionText, "Search Results");
    EXPECT_STREQ(s().s_strLowSelectionBarText, "Done");
    EXPECT_EQ(s().s_u16ShowItemsCount, std::min<size_t>(c.expected.size(), s().s_u16MaxShowItems));
    T_NAV_GROUP_vExitSearch(0);
  }
}

TEST_F(SearchTest, CaseFoldNeedsNoLocaleAndTheSourceEndNeverMatchesABlank) {
  struct Case {
    const char *pcSource, *pcPattern;
    int nAt;  // -1: not found
  } const kCases[] = {{"xabc", "AB", 1}, {"x{y", "[", 1}, {"a@b", "`", 1}, {"a|b", "\\", 1}, {"^", "~", 0},
                      {"abc", "", 3},    {"ab", "b ", -1}, {"abab", "BA", 1}, {"", "a", -1}, {"\xe4x", "\xc4", 0}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcSource);
    const char *pAt = stristr(c.pcSource, c.pcPattern);
    EXPECT_EQ(pAt == nullptr ? -1 : static_cast<int>(pAt - c.pcSource), c.nAt);
  }
}

TEST_F(SearchTest, JumpToTheRouteOccurrenceOpensTheRouteWithTheWaypointHighlighted) {
  search(T_NAV_GROUP_vSearchByName, {"XP001"});
  ASSERT_EQ(results(), (std::vector<std::pair<U16, U16>>{{xp, gp}, {xp, rt}, {xp, root}}));
  s().s_u16HighlightIndex = 1;
  s().s_u16HighLightSearchResultListIndex = 1;
  T_NAV_GROUP_vSearchJumpTo(0);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16CurrentGroupID, rt);
  EXPECT_EQ(highlightedLink(), xp);
  EXPECT_EQ(s().s_u16SearchResultListCount, 0);
  EXPECT_EQ(s().s_u16HighLightSearchResultListIndex, 0);
}

TEST_F(SearchTest, JumpToAResultWhoseRecordIsGoneStillEndsSearchMode) {
  search(T_NAV_GROUP_vSearchByName, {"xabc"});
  T_NAV_bDeleteWaypoint(abc, TRUE);
  T_NAV_GROUP_vSearchJumpTo(0);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16SearchResultListCount, 0);
}

TEST_F(SearchTest, LeavingSearchShowsTheRootAtDepthOne) {
  T_NAV_GROUP_bEnterGroup(gp, 0xFFFF);
  s().s_u16CurrentGroupPathDepth = 2;
  search(T_NAV_GROUP_vSearchByName, {""});
  T_NAV_GROUP_vExitSearch(0);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
  EXPECT_EQ(s().s_u16CurrentGroupPathDepth, 1);
  EXPECT_EQ(s().s_u16SearchResultListCount, 0);
  EXPECT_EQ(NAV_GROUP_eSearchKind(), SEARCHBY_NAME);
  EXPECT_EQ(list(), (std::vector<U16>{gp, xp, abc, brace}));
}

TEST_F(SearchTest, MonthDayYearDatesOnlySoundAndAreSearchedAsTyped) {
  H_DATABASE_bUpdateValueU32(FCID("SIDF"), 0, P_NORMAL);
  struct Case {
    const char *pcDate;
    U32 nRefusals;
  } const kCases[] = {{"02/29/16", 0}, {"02/29/15", 1}, {"13/01/15", 2}, {"04/31/15", 1}, {"12/31/99", 0}, {"00/10/15", 2}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcDate);
    EXPECT_EQ(NAV_GROUP_u32CheckSearchDate(c.pcDate), c.nRefusals);
    clicks();
    search(T_NAV_GROUP_vSearchByDate, {c.pcDate});
    EXPECT_EQ(clicks(), c.nRefusals == 0 ? "good" : "good+bad");
    EXPECT_STREQ(NAV_GROUP_rSearchCriteria().sDateTime, c.pcDate);
    EXPECT_EQ(s().s_GroupMgrMode, MODE_SEARCH);  // the refusal never stops the search
    T_NAV_GROUP_vExitSearch(0);
  }
}

TEST_F(SearchTest, LeapRuleAgreesWithPythonForTheCentury) {
  FILE *p = popen("python3 -c 'import calendar; print(\" \".join(str(y) for y in range(2000, 2100) if calendar.isleap(y)))'", "r");
  ASSERT_NE(p, nullptr);
  std::set<int> leap;
  int y = 0;
  while (std::fscanf(p, "%d", &y) == 1) leap.insert(y);
  ASSERT_EQ(pclose(p), 0);
  ASSERT_EQ(leap.size(), 25u);
  for (int yy = 0; yy < 100; ++yy) {
    char ac[16];
    std::snprintf(ac, sizeof ac, "02/29/%02d", yy);
    EXPECT_EQ(NAV_GROUP_u32CheckSearchDate(ac) == 0, leap.count(2000 + yy) == 1) << ac;
  }
  clicks();
}

TEST_F(SearchTest, DateDialogIsPrefilledWithTodayAndFindsWhatWasCreatedToday) {
  H_DATABASE_bUpdateValueU32(FCID("SIDF"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SLTZ"), 0, P_NORMAL);
  std::tm t{};
  t.tm_year = 115, t.tm_mon = 4, t.tm_mday = 27, t.tm_hour = 13;
  const U32 u32Now = static_cast<U32>(timegm(&t));
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), u32Now, P_NORMAL);
  const U16 today = addWaypoint(root, "TODAY", 0, 5000000, 5, u32Now - 3600);
  T_NAV_GROUP_vSearchByDate(0);
  POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->pEditFields[0].value_string, "05/27/15");
  EXPECT_EQ(w->pEditFields[0].string_len, 8);
  EXPECT_STREQ((*w->pEditFields[0].name)[0], "mm/dd/yy");
  EXPECT_EQ(w->parent.nHeight, 3 * (static_cast<S32>(NAV_GROUP_u32FontHeight()) + 15));
  T_NAV_GROUP_vEditWindowSaveAndExit();
  EXPECT_EQ(results(), (std::vector<std::pair<U16, U16>>{{today, root}}));
}

TEST_F(SearchTest, DistanceBoundsAndTheUsersUnit) {
  // The boat sits on the fixture's waypoints.
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateValueU32(FCID("SUDS"), 3, P_NORMAL);
  // Along a parallel the distance grows in step with x: scale so that FAR lies 10 NM east.
  float f = 0.0f;
  T_NAV_GROUP_vCalDistance(POINT{100000, 5000000}, &f);
  const S32 x10 = static_cast<S32>(std::lround(100000.0 * 10.0 / f));
  const U16 far = addWaypoint(gp, "FAR", x10, 5000000);
  T_NAV_GROUP_vCalDistance(POINT{x10, 5000000}, &f);
  EXPECT_NEAR(f, 10.0, 1e-3);
  H_DATABASE_bUpdateValueU32(FCID("SUDS"), 4, P_NORMAL);
  T_NAV_GROUP_vCalDistance(POINT{x10, 5000000}, &f);
  EXPECT_NEAR(f, 18.52, 1e-3);
  H_DATABASE_bUpdateValueU32(FCID("SUDS"), 2, P_NORMAL);
  T_NAV_GROUP_vCalDistance(POINT{x10, 5000000}, &f);
  EXPECT_NEAR(f, 10.0 * 1.852 / 1.609, 1e-3);
  H_DATABASE_bUpdateValueU32(FCID("SUDS"), 4, P_NORMAL);
  T_NAV_GROUP_vSearchByDistance(0);
  POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ((*w->pEditFields[0].name)[0], "Dist. Min (km)");
  EXPECT_STREQ((*w->pEditFields[1].name)[0], "Dist. Max (km)");
  EXPECT_STREQ(w->pEditFields[0].value_string, "0       ");
  EXPECT_EQ(w->pEditFields[0].left_part_percent, 55);
  EXPECT_EQ(w->parent.nHeight, 4 * (static_cast<S32>(NAV_GROUP_u32FontHeight()) + 15));
  T_NAV_GROUP_vEditWindowCancelAndExit();
  H_DATABASE_bUpdateValueU32(FCID("SUDS"), 3, P_NORMAL);
  const std::vector<std::pair<U16, U16>> kNear = {{xp, gp}, {xp, rt}, {xp, root}, {abc, root}, {brace, root}};
  // The recorded path PA001 counts with its closest point, about 2,700 NM south.
  const std::vector<std::pair<U16, U16>> kAll = {{xp, gp},   {xp, rt},    {pa, gp},   {far, gp},
                                                 {xp, root}, {abc, root}, {brace, root}};
  struct Case {
    const char *pcMin, *pcMax;
    std::vector<std::pair<U16, U16>> expected;
  } const kCases[] = {
      {"0       ", "0       ", kAll},
      {"00000005", "2       ", {{pa, gp}, {far, gp}}},  // max below min: only the lower bound
      {"5       ", "9 9     ", {}},           // a blank ends the number: 5 to 9
      {"9       ", "00000011", {{far, gp}}},
      {"00000000", "3       ", kNear},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.pcMin) + "|" + c.pcMax);
    search(T_NAV_GROUP_vSearchByDistance, {c.pcMin, c.pcMax});
    EXPECT_EQ(results(), c.expected);
    T_NAV_GROUP_vExitSearch(0);
  }
}

TEST_F(SearchTest, IconCategoryAllListsEveryKindAndACategoryOnlyWaypoints) {
  H_DATABASE_bUpdateValueU32(FCID("SWDI"), 5, P_NORMAL);
  searchByte(T_NAV_GROUP_vSearchByIconCategory, 0);
  EXPECT_EQ(results().size(), 9u);
  const U8 u8Category = T_NAV_GROUP_vFindIconInCategory(30);
  ASSERT_NE(u8Category, 0);
  searchByte(T_NAV_GROUP_vSearchByIconCategory, u8Category);
  for (const auto &r : results()) EXPECT_TRUE(NAV_GROUP_bIsWaypointLink(r.first)) << std::hex << r.first;
  const std::vector<std::pair<U16, U16>> got = results();
  EXPECT_EQ(std::count(got.begin(), got.end(), std::make_pair(abc, root)), 1);
  searchByte(T_NAV_GROUP_vSearchByIcon, 5);
  EXPECT_EQ(results(), (std::vector<std::pair<U16, U16>>{{xp, gp}, {xp, rt}, {xp, root}, {brace, root}}));
}

TEST_F(SearchTest, MoreThanTheListHoldsGivesTheFirstInWalkOrder) {
  // Two groups each linking the same 35 routes of 50 points: 2 + 2 x 35 x 51 = 3,572 occurrences after the
  // fixture's nine.
  const std::vector<U16> points = addWaypoints(0xFFFF, "P", NAV_ROUTE_POINTS);
  std::vector<U16> routes;
  for (int r = 0; r < 35; ++r) {
    char ac[8];
    std::snprintf(ac, sizeof ac, "R%02d", r);
    routes.push_back(addRoute(0xFFFF, ac, points));
  }
  std::vector<U16> want = {gp, xp, rt, xp, tr, pa, xp, abc, brace};
  for (const char *pcGroup : {"GA", "GB"}) {
    const U16 g = addGroup(root, pcGroup);
    want.push_back(g);
    for (U16 r : routes) {
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g, r));
      want.push_back(r);
      want.insert(want.end(), points.begin(), points.end());
    }
  }
  ASSERT_GT(want.size(), NAV_GROUP_LIST_MAX);
  search(T_NAV_GROUP_vSearchByName, {""});
  want.resize(NAV_GROUP_LIST_MAX);
  EXPECT_EQ(list(), want);
  EXPECT_EQ(s().s_u16SearchResultListCount, NAV_GROUP_LIST_MAX);
  EXPECT_EQ(s().s_u16ShowItemsCount, s().s_u16MaxShowItems);
}

TEST_F(SearchTest, ATreeThatHoldsItselfIsWalkedOnceInEveryKind) {
  const U16 inner = addGroup(gp, "INNER");
  addWaypoint(inner, "DEEP");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(inner, gp));  // GP001 inside its own child
  search(T_NAV_GROUP_vSearchByName, {"INNER"});
  EXPECT_EQ(results(), (std::vector<std::pair<U16, U16>>{{inner, gp}}));
  T_NAV_GROUP_vExitSearch(0);
  search(T_NAV_GROUP_vSearchByDistance, {"0       ", "0       "});
  EXPECT_EQ(results().size(), 7u);  // XP001 twice, PA001 and DEEP in GP001's branch, and the root's three
  T_NAV_GROUP_vExitSearch(0);
  searchByte(T_NAV_GROUP_vSearchByIcon, 5);
  EXPECT_EQ(results().size(), 5u);
}

TEST_F(SearchTest, ARecordedPathCountsWithItsClosestPointAndATrackNotAtAll) {
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateValueU32(FCID("SUDS"), 3, P_NORMAL);
  // The path PA001 runs through (0, 0) and (10, 10): it lies at the boat. Far from everything else, a second path.
  const U16 near = addWendrix(root, 1, "NEAR", POINT{0, 0}, POINT{5, 5});
  search(T_NAV_GROUP_vSearchByDistance, {"0       ", "1       "});
  EXPECT_EQ(results(), (std::vector<std::pair<U16, U16>>{{pa, gp}, {near, root}}));
}

}  // namespace

namespace {

// Golden pictures of the dialogs and of a result list (the whole screen after one redraw).
class SearchDrawTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    for (FOURCHARID id : {FCID("SITF"), FCID("SIDF"), FCID("SLTZ"), FCID("SDST")}) {
      H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    std::tm t{};
    t.tm_year = 115, t.tm_mon = 4, t.tm_mday = 27, t.tm_hour = 13;
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), static_cast<U32>(timegm(&t)), P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("SUDS"), 3, P_NORMAL);
  }
  void expectGolden(const char *pcName) {
    TestBitmap bmp(800, 480, 0);
    WINDOW_SPECIFICATION spec{};
    T_NAV_GROUP_vRender(bmp.p(), &spec);
    vExpectGolden(bmp.p(), pcName);
  }
};

TEST_F(SearchDrawTest, GoldenDateAndDistanceDialogs) {
  ASSERT_EQ(NAV_GROUP_u32FontHeight(), 22u);
  T_NAV_GROUP_vSearchByDate(0);
  ASSERT_NE(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(NAV_EDITWIN_pOpen()->parent.nHeight, 111);
  expectGolden("search_by_date");
  T_NAV_GROUP_vEditWindowCancelAndExit();
  T_NAV_GROUP_vSearchByDistance(0);
  ASSERT_NE(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(NAV_EDITWIN_pOpen()->parent.nHeight, 148);
  expectGolden("search_by_distance");
}

TEST_F(SearchDrawTest, GoldenResultListWithThePathOfTheHighlightedResult) {
  search(T_NAV_GROUP_vSearchByName, {"XP001"});
  s().s_u16HighlightIndex = 1;
  s().s_u16HighLightSearchResultListIndex = 1;
  T_NAV_GROUP_vGetRootPath();
  expectGolden("search_results");
}

}  // namespace
