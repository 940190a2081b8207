// The group manager's window: golden pictures of its states, the panel's geometry and what the window's chart is
// given (centre, zoom, items).
#include <cstdio>

#include "draw/color.h"
#include "draw/string.h"
#include "golden.h"
#include "manager_fixture.h"

namespace {

class ManagerDrawTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    H_DATABASE_bUpdateEverythingU32(FCID("SIUF"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    // Time and date formats and a zone, for the panel's creation rows.
    for (FOURCHARID id : {FCID("SITF"), FCID("SIDF"), FCID("SLTZ"), FCID("SDST")}) {
      H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
  }
  // The whole screen after one redraw, compared with the golden picture.
  void expectGolden(const char *pcName) {
    TestBitmap bmp(800, 480, 0);
    WINDOW_SPECIFICATION spec{};
    T_NAV_GROUP_vRender(bmp.p(), &spec);
    vExpectGolden(bmp.p(), pcName);
  }
  // The scale the window's chart is drawn at.
  static S32 incn() {
    S32 n = -1;
    H_DATABASE_bFetchS32(FCID("INCN"), &n, nullptr, nullptr);
    return n;
  }
  CHART_POPUP_FRAME chartCall() {
    TestBitmap bmp(800, 480, 0);
    WINDOW_SPECIFICATION spec{};
    T_NAV_GROUP_vRender(bmp.p(), &spec);
    CHART_POPUP_FRAME call{};
    EXPECT_TRUE(T_CHART_bTakeLastPopupFrame(&call));
    return call;
  }
  U16 bigGroup() {
    const U16 g = addGroup(root, "Lake");
    for (int i = 0; i < 25; ++i) {
      char ac[8];
      std::snprintf(ac, sizeof ac, "WP%03d", i + 1);
      wps.push_back(addWaypoint(g, ac, 1000 * i, 5000000 + 500 * i, static_cast<U8>(i % 3)));
    }
    return g;
  }
  void enter(U16 g, U16 child) {
    s().s_u16CurrentGroupPathDepth = 2;
    T_NAV_GROUP_bEnterGroup(g, child);
    s().s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vComputeChartScale();
  }
  std::vector<U16> wps;
};

TEST_F(ManagerDrawTest, GoldenEmptyGroupOnTheOptionsBar) {
  open();
  ASSERT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
  expectGolden("manager_empty_group");
}

TEST_F(ManagerDrawTest, GoldenPageWithHighlightedWaypointAndPanel) {
  const U16 g = bigGroup();
  open();
  enter(g, wps[12]);
  ASSERT_EQ(s().s_u16FirstShowItemIndexInList, 10);
  expectGolden("manager_waypoint_page");
  EXPECT_EQ(s().s_PtItemListRightClickMenu.y, 68 + 7 * 31);  // the third row from the top of ten
}

TEST_F(ManagerDrawTest, GoldenLongPathAndSortBarOnDistance) {
  U16 g = root;
  for (const char *pc : {"Northern Bay", "Eastern Arm", "Deep Channel", "Rocky Point"}) g = addGroup(g, pc);
  addWaypoint(g, "WP001");
  open();
  T_NAV_GROUP_vGenerateGroupPath(g);
  s().s_u16CurrentGroupPathDepth = 5;
  T_NAV_GROUP_bEnterGroup(g, 0xFFFF);
  s().s_InputState = STATE_SORTBY_MENU;
  s().s_s16SortByMenuSelection = 4;
  s().s_SortByOrder = SORTBY_DISTANCE;
  S32 nWidth = 0;
  for (const std::string &n : path()) nWidth += static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, n.c_str())) + 20;
  ASSERT_GT(nWidth, 303);
  expectGolden("manager_long_path_sort_bar");
}

TEST_F(ManagerDrawTest, GoldenMultiSelectPage) {
  const U16 g = bigGroup();
  open();
  enter(g, wps[0]);
  s().s_GroupMgrMode = MODE_MULTI_SELECT;
  for (U16 i : {1, 3}) {
    s().s_u16HighlightIndex = i;
    T_NAV_GROUP_vSelectItem(0);
  }
  s().s_u16HighlightIndex = 3;
  expectGolden("manager_multi_select");
  // The highlighted row is also selected: its name is light on the selected rows' dark fill, not dark on it.
  TestBitmap bmp(800, 480, 0);
  WINDOW_SPECIFICATION spec{};
  T_NAV_GROUP_vRender(bmp.p(), &spec);
  const POINT row = s().s_PtItemListRightClickMenu;  // right of the name, on the row's base
  int light = 0, dark = 0;
  for (PIXEL x = 231; x < row.x - 6; ++x) {
    for (PIXEL y = row.y + 4; y < row.y + 17; ++y) {
      light += bmp.at(x, y) == gCOLOR_pcolColorTable[35];
      dark += bmp.at(x, y) == gCOLOR_pcolColorTable[32];
    }
  }
  EXPECT_GT(light, 20);
  EXPECT_EQ(dark, 0);
}

TEST_F(ManagerDrawTest, GoldenPanelForms) {
  const U16 hidden = addGroup(root, "Hidden", true, true);
  const U16 a = addWaypoint(hidden, "A"), b = addWaypoint(hidden, "B", 500, 5000500);
  const U16 route = addRoute(root, "RT001", {a, b});
  const U16 track = addTrack(root, 1, "Track 1", POINT{0, 5000000}, POINT{0, 5000000}, POINT{800, 5000300});
  const U16 path = addWendrix(root, 2, "Wendrix", POINT{0, 5000000}, POINT{400, 5000400});
  open();
  struct Case {
    U16 u16Link;
    const char *pcGolden;
  } const kCases[] = {{hidden, "manager_panel_group"}, {route, "manager_panel_route"},
                      {track, "manager_panel_track"}, {path, "manager_panel_wendrix"}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcGolden);
    s().s_u16CurrentGroupPathDepth = 1;
    T_NAV_GROUP_bEnterGroup(root, c.u16Link);
    s().s_InputState = STATE_ITEM_LIST;
    ASSERT_EQ(highlightedLink(), c.u16Link);
    T_NAV_GROUP_vComputeChartScale();
    expectGolden(c.pcGolden);
  }
}

TEST_F(ManagerDrawTest, GoldenHintAndCentredNote) {
  bigGroup();
  open();
  s().s_InputState = STATE_SORTBY_MENU;
  s().s_u16HighlightIndex = 0xFFFF;
  T_NAV_GROUP_vSetNavUIRawNoteWithTimeout("Waypoint WP001 added to Group GP002", 2);
  expectGolden("manager_hint_and_note");
}

TEST_F(ManagerDrawTest, PanelShowsOnlyItsFrameWhenTooLowAndNothingForAnEmptyRow) {
  addWaypoint(root, "A");
  open();
  s().s_InputState = STATE_ITEM_LIST;
  s().s_u16HighlightIndex = 0;
  const POINT anchor{0, 0};
  TestBitmap low(400, 300, 0x18E3);
  T_NAV_GROUP_vDrawItemInfo(low.p(), &anchor, 315, 6 * 22 + 39);  // 4 short of the rows' room
  EXPECT_FALSE(low.points(gCOLOR_pcolColorTable[130]).empty());
  EXPECT_TRUE(low.points(gCOLOR_pcolColorTable[32]).empty());
  s().s_u16HighlightIndex = 5;  // an empty row
  TestBitmap none(400, 300, 0x18E3);
  T_NAV_GROUP_vDrawItemInfo(none.p(), &anchor, 315, 204);
  EXPECT_TRUE(none.points(gCOLOR_pcolColorTable[130]).empty());
}

TEST_F(ManagerDrawTest, ChartCentreZoomAndItems) {
  const U16 g = bigGroup();
  const U16 track = addTrack(g, 1, "TRK", POINT{111, 5000222}, POINT{0, 0}, POINT{1, 1});
  const U16 wide = addGroup(root, "Wide");
  addWaypoint(wide, "W", 0, 5000000);
  addWaypoint(wide, "E", 1000, 5000100);
  const U16 single = addGroup(root, "Single");
  addWaypoint(single, "ONLY", 77, 5000077);
  open();
  enter(g, wps[4]);
  CHART_POPUP_FRAME call = chartCall();
  EXPECT_EQ(call.ptCentre.x, 4000);
  EXPECT_EQ(call.ptCentre.y, 5002000);
  EXPECT_EQ(incn(), 16);
  EXPECT_EQ(call.items, std::vector<U16>{wps[4]});
  EXPECT_EQ(call.layer, NAV_GROUP_MAIN_LAYER);
  EXPECT_EQ(call.window.s32ClipLeft, 484);
  EXPECT_EQ(call.window.s32ClipRight, 793);
  EXPECT_EQ(call.window.s32ClipBottom, 245);
  EXPECT_EQ(call.window.s32ClipTop, 443);
  enter(g, track);
  call = chartCall();
  EXPECT_EQ(call.ptCentre.x, 111);
  EXPECT_EQ(call.ptCentre.y, 5000222);
  EXPECT_EQ(incn(), 15);
  s().s_u16CurrentGroupPathDepth = 1;
  T_NAV_GROUP_bEnterGroup(root, wide);
  T_NAV_GROUP_vComputeChartScale();
  call = chartCall();
  EXPECT_EQ(incn(), 14);
  EXPECT_EQ(call.ptCentre.x, 500);
  EXPECT_EQ(call.ptCentre.y, 5000050);
  EXPECT_EQ(call.items.size(), 2u);
  T_NAV_GROUP_bEnterGroup(root, single);
  T_NAV_GROUP_vComputeChartScale();
  chartCall();
  EXPECT_EQ(incn(), 8);
}

// A group's members fill its body slots twelve at a time: the chart gets the members of every body.
TEST_F(ManagerDrawTest, ChartOfAGroupOfMoreThanTwelveMembersHoldsThemAll) {
  const U16 many = addGroup(root, "Many");
  std::vector<U16> members = addWaypoints(many, "M", 20, 1000, 500);
  open();
  T_NAV_GROUP_bEnterGroup(root, many);
  s().s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_vComputeChartScale();
  CHART_POPUP_FRAME call = chartCall();
  std::vector<U16> items = call.items;
  std::sort(items.begin(), items.end());
  std::sort(members.begin(), members.end());
  EXPECT_EQ(items, members);
  // The centre of all twenty, not of the first twelve (5,500, 5,002,750).
  EXPECT_EQ(call.ptCentre.x, 9500);
  EXPECT_EQ(call.ptCentre.y, 5004750);
}

TEST_F(ManagerDrawTest, IconNumbersPastTheTableDrawNoIcon) {
  const U16 w = addWaypoint(root, "BAD", 0, 5000000, 200);
  open();
  T_NAV_GROUP_bEnterGroup(root, w);
  s().s_InputState = STATE_ITEM_LIST;
  TestBitmap bmp(800, 480, 0);
  WINDOW_SPECIFICATION spec{};
  T_NAV_GROUP_vRender(bmp.p(), &spec);  // would read past the 72-entry tables
  // The top row's icon place (x 197 to 230 over the row box, base 68 + 9 * 31) keeps the window's background.
  for (PIXEL y = 347; y < 347 + 28; ++y) {
    for (PIXEL x = 197; x < 225; ++x) ASSERT_EQ(bmp.at(x, y), gCOLOR_pcolColorTable[65]) << x << ", " << y;
  }
}

}  // namespace
