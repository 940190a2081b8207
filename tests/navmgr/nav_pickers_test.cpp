// The navigation-point picker and the lake-list picker over a stand-in lake list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "draw/color.h"
#include "draw_test_util.h"
#include "golden.h"
#include "navmgr/dialogs/nav_lake_picker.h"
#include "navmgr/dialogs/nav_point_picker.h"
#include "navmgr/nav_wpt_picker.h"

namespace {

using namespace navmgr_test;

const ARRAY_OF_STRING_PTRS kPointTitle = SAME22("Select Point To Cursor To");
const ARRAY_OF_STRING_PTRS kLakeTitle = SAME22("Select Lake to Move Cursor To");

// The stand-in lake list: names, high-definition flags and positions of a small chart.
struct Lake {
  std::string sName;
  bool bHiDef;
  double dLat, dLon;
  const char *pcInfo1;
};
std::vector<Lake> g_lakes;
S32 g_nCountOverride = -1;  // a chart that claims more records than it lists
const char *g_pcCode = "HD1";

S32 lakeCount() { return g_nCountOverride >= 0 ? g_nCountOverride : static_cast<S32>(g_lakes.size()); }
bool has(S32 i) { return i >= 0 && i < static_cast<S32>(g_lakes.size()); }
const NAV_LAKE_SOURCE kFakeLakes = {
    lakeCount,
    [](S32 i) -> BOOLEAN { return has(i); },
    [](S32 i) -> BOOLEAN { return has(i) && g_lakes[i].bHiDef; },
    [](S32 i) -> const char * { return has(i) ? g_lakes[i].sName.c_str() : "a"; },
    [](S32 i) -> const char * { return has(i) ? g_lakes[i].pcInfo1 : ""; },
    [](S32) -> const char * { return "Reservoir, 1200 Acres"; },
    []() -> const char * { return g_pcCode; },
    [](S32 i) { return has(i) ? g_lakes[i].dLat : 0.0; },
    [](S32 i) { return has(i) ? g_lakes[i].dLon : 0.0; },
    [](S32) -> S32 { return 17; },
};

std::vector<std::string> g_calls;
void pointChosen(ST_POINT_TYPE_INDEX *p) {
  g_calls.push_back("point " + std::to_string(p->nIndex) + (T_NAV_EDIT_eState() == NAV_EDIT_NONE ? " closed" : " open"));
}
void lakeChosen(U16 u16Lake) {
  g_calls.push_back("lake " + std::to_string(u16Lake) + (T_NAV_EDIT_eState() == NAV_EDIT_NONE ? " closed" : " open"));
}

class PickerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_calls.clear();
    g_nCountOverride = -1;
    g_pcCode = "HD1";
    g_lakes = {
        {"Bear Lake", false, 46.1, -93.2, "Crow Wing County"},
        {"alder pond", false, 46.2, -93.3, ""},
        {"1000 Islands", true, 44.3, -76.0, "St. Lawrence County"},
        {"Gull Lake", true, 46.4, -94.3, "Cass County"},
        {"", true, 45.0, -93.0, ""},
        {"BEAR LAKE", false, 46.5, -93.5, ""},
        {"Zebra Pool", false, 46.6, -93.6, ""},
        {"Crosslake", true, 46.7, -94.1, "Crow Wing County"},
    };
    NAV_LAKE_vSetSourceForTest(&kFakeLakes);
  }
  void TearDown() override {
    NAV_LAKE_vSetSourceForTest(nullptr);
    DialogTest::TearDown();
  }
  static void addWaypoints(U32 nCount) {
    for (U32 i = 0; i < nCount; i++) {
      WAYPOINT &w = NAV_pWaypointTable()[0][i];
      w = WAYPOINT{};
      w.u8Status = WP_STATUS_NORMAL;
      w.u32DateTime = 1700000000 + 3600 * i;
      w.pt = POINT{static_cast<PIXEL>(-10000000 + 2000 * i), static_cast<PIXEL>(5700000 + 1000 * i)};
      std::snprintf(w.sName, sizeof w.sName, "Spot %02u", static_cast<unsigned>(i + 1));
    }
  }
  static BOOLEAN openPoints(const ARRAY_OF_STRING_PTRS *pQuestion = nullptr) {
    return T_NAV_EDIT_bSelectTWRPointSetup(pointChosen, pQuestion, &kPointTitle, TRUE, FALSE);
  }
  static const NAV_TWR_POINT_SEL &points() { return NAV_POINT_rSel(); }
  static const NAV_WPT_SEL &lakes() { return NAV_EDIT_rShared().WptSel; }
  static std::vector<std::string> lakeNames() {
    std::vector<std::string> v;
    for (U32 i = 0; i < lakes().nCount; i++) v.push_back(g_lakes[lakes().au16SortedIndexes[i]].sName);
    return v;
  }
  static void put(const char (&acKey)[5], U32 u32Value) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
};

TEST_F(PickerTest, PointOrdersWithAndWithoutTheAutopilot) {
  addWaypoints(3);
  struct Case {
    bool bAutopilot;
    U32 u32Stored;
    NAV_WPT_SORT_ORDER eOpen;
    const char *pcRight;
  } const kCases[] = {
      {false, 6, NAV_WPT_SORT_BY_ROUTES, "bad"},
      {false, 4, NAV_WPT_SORT_BY_STRELLOQS, "good"},
      {true, 6, NAV_WPT_SORT_BY_WENDRIXS, "bad"},
      {true, 5, NAV_WPT_SORT_BY_ROUTES, "good"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bAutopilot << " " << c.u32Stored);
    put("IPNE", c.bAutopilot);
    put("SNWS", c.u32Stored);
    openPoints();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TWR_POINT);
    EXPECT_EQ(points().eSortBy, c.eOpen);
    EXPECT_EQ(points().nPosition, -1);
    clicks();
    cursor(CURSOR_EAST);
    EXPECT_EQ(clicks(), c.pcRight);
    U32 u32Sort = 99;
    H_DATABASE_bFetchU32(FCID("SNWS"), &u32Sort, nullptr, nullptr);
    EXPECT_EQ(u32Sort, std::string(c.pcRight) == "good" ? c.eOpen + 1u : c.u32Stored);
    T_NAV_EDIT_vResetState();
  }
  put("SNWS", 0);
  openPoints();
  cursor(CURSOR_WEST);
  EXPECT_EQ(clicks(), "bad");
}

TEST_F(PickerTest, EmptyPointListOpensWithTheSortRowOnly) {
  EXPECT_FALSE(openPoints());
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TWR_POINT);
  EXPECT_EQ(points().nCount, 0u);
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(points().nPosition, -1);
}

TEST_F(PickerTest, APointGoesToTheCallbackBeforeClosingAWaypointOrLakeAfter) {
  addWaypoints(2);
  ASSERT_TRUE(openPoints());
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_NE(g_calls[0].find(" open"), std::string::npos) << g_calls[0];
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);

  ASSERT_TRUE(T_NAV_EDIT_bSelectLakeListSetup(lakeChosen, nullptr, &kLakeTitle));
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1], "lake 1 closed");  // "alder pond" sorts first
}

TEST_F(PickerTest, LakeListsByLetterAndHiDef) {
  struct Case {
    NAV_LAKELIST_SORT_ORDER eOrder;
    std::vector<std::string> aNames;
  } const kCases[] = {
      {NAV_LAKELIST_SORT_BY_A_F, {"alder pond", "Bear Lake", "BEAR LAKE", "Crosslake"}},
      {NAV_LAKELIST_SORT_BY_G_L, {"Gull Lake"}},
      {NAV_LAKELIST_SORT_BY_M_R, {}},
      {NAV_LAKELIST_SORT_BY_S_Z, {"Zebra Pool"}},
      {NAV_LAKELIST_SORT_BY_HI_DEF, {"1000 Islands", "Crosslake", "Gull Lake"}},
      {NAV_LAKELIST_SORT_BY_SIZEOFLIST, {}},
  };
  U16 au16Lakes[NAV_EDIT_SORTED_LINKS];
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.eOrder);
    U32 nCount = 99;
    T_NAV_EDIT_vGetSortedLakeLists(c.eOrder, &nCount, au16Lakes);
    std::vector<std::string> aGot;
    for (U32 i = 0; i < nCount; i++) aGot.push_back(g_lakes[au16Lakes[i]].sName);
    // The two names that differ only in case compare equal: either order is right.
    if (aGot.size() == 4 && aGot[1] == "BEAR LAKE") std::swap(aGot[1], aGot[2]);
    EXPECT_EQ(aGot, c.aNames);
  }

  // Rows carry the chart's high-definition code except in the "Hi-Def" order, and only when it fits.
  char acRow[NAV_LAKE_ROW_BYTES];
  NAV_LAKE_vRowText(3, NAV_LAKELIST_SORT_BY_G_L, acRow);
  EXPECT_STREQ(acRow, "Gull Lake (HD1)");
  NAV_LAKE_vRowText(3, NAV_LAKELIST_SORT_BY_HI_DEF, acRow);
  EXPECT_STREQ(acRow, "Gull Lake");
  NAV_LAKE_vRowText(0, NAV_LAKELIST_SORT_BY_A_F, acRow);
  EXPECT_STREQ(acRow, "Bear Lake");
  g_lakes[3].sName = std::string(36, 'g');
  NAV_LAKE_vRowText(3, NAV_LAKELIST_SORT_BY_G_L, acRow);
  EXPECT_EQ(std::string(acRow), std::string(36, 'g'));
  g_lakes[3].sName = std::string(60, 'g');
  NAV_LAKE_vRowText(3, NAV_LAKELIST_SORT_BY_G_L, acRow);
  EXPECT_EQ(std::string(acRow), std::string(40, 'g'));
}

TEST_F(PickerTest, LakeNamesCompareFoldingOnlyLetters) {
  struct Case {
    const char *a, *b;
    int nWant;
  } const kCases[] = {
      {"Bear", "bEAR", 0}, {"ab", "abc", -1}, {"abc", "ab", 1}, {"Zeta", "[x", 1},
      {"\xC3\x84sch", "zed", 1}, {"_x", "Ax", -1},  // '_' (95) sorts before 'a' (97), not after 'A' (65)
  };
  for (const Case &c : kCases) {
    g_lakes = {{c.a, false, 0, 0, ""}, {c.b, false, 0, 0, ""}};
    const U16 a = 0, b = 1;
    EXPECT_EQ(T_NAV_EDIT_nCompareLakeListItemsByName(&a, &b), c.nWant) << c.a << " / " << c.b;
  }
}

TEST_F(PickerTest, LakeListIsCappedAndInvalidRecordsGiveNoPosition) {
  g_nCountOverride = 20000;  // every record past the named ones reads as "a"
  U16 *pu16 = NAV_EDIT_pu16SortedIndexes();
  U32 nCount = 0;
  T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_BY_A_F, &nCount, pu16);
  EXPECT_EQ(nCount, NAV_EDIT_SORTED_LINKS);

  POINT pt{11, 22};
  S32 nScale = 33;
  T_NAV_vCopyLakeListPoint(100, &pt, &nScale);
  EXPECT_EQ(pt.x, 11);
  EXPECT_EQ(pt.y, 22);
  EXPECT_EQ(nScale, 33);
  T_NAV_vCopyLakeListPoint(3, &pt, &nScale);
  EXPECT_EQ(nScale, 17);
  EXPECT_NE(pt.y, 22);
}

TEST_F(PickerTest, LakePickerWrapsAndStepsItsOrders) {
  const std::vector<Lake> aChart = g_lakes;
  g_lakes.clear();
  EXPECT_FALSE(T_NAV_EDIT_bSelectLakeListSetup(lakeChosen, nullptr, &kLakeTitle));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(take().nRegisterKeys, 0);
  g_lakes = aChart;
  ASSERT_TRUE(T_NAV_EDIT_bSelectLakeListSetup(lakeChosen, nullptr, &kLakeTitle));
  cursor(CURSOR_NORTH);
  EXPECT_EQ(lakes().nPosition, 3);
  EXPECT_EQ(lakes().nTop, -1);
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(lakes().nPosition, -1);
  for (int i = 0; i < 4; i++) cursor(CURSOR_EAST);
  EXPECT_EQ(lakes().eSortByLakeList, NAV_LAKELIST_SORT_BY_HI_DEF);
  EXPECT_EQ(lakeNames(), (std::vector<std::string>{"1000 Islands", "Crosslake", "Gull Lake"}));
  clicks();
  cursor(CURSOR_EAST);
  EXPECT_EQ(clicks(), "bad");
}

TEST_F(PickerTest, GoldenPictures) {
  H_DATABASE_bUpdateValueU32(FCID("SDTM"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SITF"), 4, P_NORMAL);
  addWaypoints(11);
  put("SNWS", 0);
  ASSERT_TRUE(openPoints());
  TestBitmap sortRow(800, 480, kBackground);
  T_NAV_EDIT_vRender(sortRow.p(), nullptr);
  vExpectGolden(sortRow.p(), "point_picker_sort_row");
  T_NAV_EDIT_vResetState();

  ASSERT_TRUE(T_NAV_EDIT_bSelectLakeListSetup(lakeChosen, nullptr, &kLakeTitle));
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_SOUTH);
  TestBitmap lakeList(800, 480, kBackground);
  T_NAV_EDIT_vRender(lakeList.p(), nullptr);
  vExpectGolden(lakeList.p(), "lake_picker");
}

}  // namespace
