// The pop-up chart's selected items: the boat, then each link by its kind until 0xFFFF; tracks of another unit
// and indexes of 50 or more are left out.
#include <filesystem>
#include <memory>

#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/string.h"
#include "nav/nav_waypoint_icons.h"
#include "draw_fixture.h"
#include "nav/render/nav_routes.h"
#include "nav/render/nav_selected.h"
#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/tracks/nav_tracks.h"
#include "platform/datadir.h"

namespace {

class SelectedTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / "tracks");
    putU32("CCST", 3);
    T_NAV_NVRAM_vInit();
    putU32("SNWD", 0);
    putU32("ICWP", 0xFFFF);
  }
  void TearDown() override {
    std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / "tracks");
    NavDrawTest::TearDown();
  }
  static U16 waypoint(U32 nSlot, POINT ptRel, const char *pcName) {
    return putWaypointNear(0, nSlot, ptRel, pcName);
  }
  static void storeTrack(S32 y) {
    auto t = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&t->sHeader);
    U_NAV_vAddTrackPoint(t.get(), {kCentre.x - 300, kCentre.y + y}, 0, FALSE);
    U_NAV_vAddTrackPoint(t.get(), {kCentre.x + 300, kCentre.y + y}, 0, FALSE);
    const U16 u = T_NAV_nAddTrack(t.get(), 1, "T", FALSE);
    ASSERT_NE(u, NAV_LINK_NONE);
    T_NAV_bSetTrackStyle(u, TRACK_STYLE_THIN_LINE);
    T_NAV_bSetTrackColor(u, 3);
  }
  bool lineAt(S32 y, COLOR c) const { return m_bitmap.at(250, y) == c || m_bitmap.at(250, y + 1) == c; }
  static COLOR chart(U32 n) { return gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + n]; }
};

TEST_F(SelectedTest, EachLinkKindIsDrawnUntilTheEnd) {
  const U16 u16Wp = waypoint(1, {-200, 150}, "PICKED");
  const U16 u16Late = waypoint(2, {200, 150}, "LATE");
  ROUTE &r = NAV_pRouteTable()[4];
  r = ROUTE{};
  r.nCount = 2;
  r.anWaypoint[0] = waypoint(3, {-300, -150}, "R0");
  r.anWaypoint[1] = waypoint(4, {300, -150}, "R1");
  storeTrack(50);  // track 0
  WENDRIX *pPath = T_NAV_pGetWendrix(2);
  std::strcpy(pPath->tHeader.sName, "PATH");
  pPath->tHeader.nCount = 2;
  pPath->tHeader.u32Color = 5;
  pPath->aTrackPoints[0] = {kCentre.x - 300, kCentre.y - 50};
  pPath->aTrackPoints[1] = {kCentre.x + 300, kCentre.y - 50};
  pPath->tHeader.ptLowerLeft = pPath->aTrackPoints[0];
  pPath->tHeader.ptUpperRight = pPath->aTrackPoints[1];
  const U16 u16Unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
  const U16 u16OtherUnit = static_cast<U16>(u16Unit ^ 0x0080);
  struct Case {
    U16 u16Link;
    bool bWaypoint, bRoute, bTrack, bWendrix;
  } cases[] = {
      {u16Wp, true, false, false, false},
      {static_cast<U16>(NAV_LINK_ROUTE | 4), false, true, false, false},
      {static_cast<U16>(NAV_LINK_TRACK | u16Unit | 0), false, false, true, false},
      {static_cast<U16>(NAV_LINK_WENDRIX | 2), false, false, false, true},
      {static_cast<U16>(NAV_LINK_TRACK | u16OtherUnit | 0), false, false, false, false},
      {static_cast<U16>(NAV_LINK_ROUTE | 50), false, false, false, false},
      {static_cast<U16>(NAV_LINK_TRACK | u16Unit | 50), false, false, false, false},
      {static_cast<U16>(NAV_LINK_WENDRIX | 50), false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.u16Link);
    clear();
    TEST_takeCalls();
    U16 au16List[] = {c.u16Link, NAV_LINK_NONE, u16Late};
    T_NAV_vDrawChartTwrSelected(&m_nvi, au16List);
    // The boat always; the item after the end never.
    EXPECT_NE(m_bitmap.at(400, 240), kSea);
    EXPECT_EQ(m_bitmap.at(600, 390), kSea);
    EXPECT_EQ(m_bitmap.at(200, 390) != kSea, c.bWaypoint);
    EXPECT_EQ(lineAt(90, chart(21)), c.bRoute);
    EXPECT_EQ(lineAt(290, chart(3)), c.bTrack);
    EXPECT_EQ(lineAt(190, COLOR_vGetVantrelColorDef(5)), c.bWendrix);
  }
}

TEST_F(SelectedTest, WaypointShowsItsLargeIconAndWholeName) {
  putU32("SNWD", 1);  // decluttering on: the pop-up still gives the whole name
  const U16 u = waypoint(1, {0, 100}, "WHOLE NAME");
  U16 au16List[] = {u, NAV_LINK_NONE};
  m_nvi.ptBoatMM = {kCentre.x + 5000, kCentre.y};  // the boat off the screen
  T_NAV_vDrawChartTwrSelected(&m_nvi, au16List);
  TestBitmap expected(800, 480, kSea);
  const ICON *pIcon = g_NAV_Icons_Large[5];
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
  const POINT corner{400 - w / 2 + 1, 340 - h / 2};
  G_ICON_vPut(expected.p(), pIcon, &corner);
  POINT anchor{400 + w / 2 + 1, 340 - 7};
  G_STRING_vPut(expected.p(), gCOLOR_pcolColorTable[101], &anchor, std_11x14_font_def_ptr.load(), "WHOLE NAME");
  EXPECT_EQ(m_bitmap.vWords, expected.vWords);
}

TEST_F(SelectedTest, SelectedItemsGolden) {
  ROUTE &r = NAV_pRouteTable()[2];
  r = ROUTE{};
  r.nCount = 3;
  r.anWaypoint[0] = waypoint(5, {-320, -180}, "R START");
  r.anWaypoint[1] = waypoint(6, {-120, -60}, "R MID");
  r.anWaypoint[2] = waypoint(7, {260, -170}, "R END");
  storeTrack(120);
  storeTrack(-100);
  T_NAV_bSetTrackStyle(1, TRACK_STYLE_WIDE_LINE);
  T_NAV_bSetTrackColor(1, 11);
  const U16 u16Unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
  U16 au16List[] = {waypoint(1, {-250, 60}, "HARBOUR"), waypoint(2, {150, 190}, "A VERY LONG"),
                    static_cast<U16>(NAV_LINK_ROUTE | 2), static_cast<U16>(NAV_LINK_TRACK | u16Unit | 0),
                    static_cast<U16>(NAV_LINK_TRACK | u16Unit | 1), NAV_LINK_NONE};
  putFloat("ISOG", 5.0f);
  putU32("SCCP", 1);
  m_nvi.fBoatHeading = 60.0f;
  T_NAV_vDrawChartTwrSelected(&m_nvi, au16List);
  golden("popup_selected");
}

TEST_F(SelectedTest, PopupRouteIsOneWideLineInChartColour21) {
  ROUTE &r = NAV_pRouteTable()[0];
  r = ROUTE{};
  r.nCount = 3;
  r.anWaypoint[0] = waypoint(0, {-300, 0}, "A");
  r.anWaypoint[1] = waypoint(1, {0, 100}, "B");
  r.anWaypoint[2] = waypoint(2, {300, 0}, "C");
  T_NAV_vRenderRouteForPopupWindow(&r, &m_nvi, FALSE);
  EXPECT_EQ(m_bitmap.at(250, 290), chart(21));
  EXPECT_EQ(m_bitmap.at(550, 290), chart(21));
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
  EXPECT_EQ(m_nvi.GrContext.PixelSize, 1);
}

}  // namespace
