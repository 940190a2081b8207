// The highway overlay and its compass band.
#include <vector>

#include "autopilot/vantrel_task.h"
#include "chart/lake/chart_generic.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "nav/nav_task.h"
#include "nav/persp/nav_highway.h"
#include "nav/persp/nav_persp_view.h"
#include "nav/route/nav_route.h"
#include "persp_fixture.h"

namespace {

struct Post {
  S32 a, t;
  bool bDrawn;
};
std::vector<Post> s_Posts;
std::vector<std::pair<U32, bool>> s_Locks;

class HighwayTest : public PerspTest {
 protected:
  void SetUp() override {
    PerspTest::SetUp();
    s_Posts.clear();
    s_Locks.clear();
    NAV_HIGHWAY_vSetPostObserverForTest([](S32 a, S32 t, BOOLEAN b) { s_Posts.push_back({a, t, b != FALSE}); });
    NAV_HIGHWAY_vSetLockObserverForTest([](U32 m, BOOLEAN b) { s_Locks.emplace_back(m, b != FALSE); });
  }
  void TearDown() override {
    NAV_HIGHWAY_vSetPostObserverForTest(nullptr);
    NAV_HIGHWAY_vSetLockObserverForTest(nullptr);
    NAV_state().tNavWndxData.pWendrix = nullptr;
    U_CHART_GENERIC_vSetPOSMode(FALSE);
    PerspTest::TearDown();
  }
  // The pixels of the boat alone, for comparison.
  std::vector<COLOR> boatOnly() {
    clear();
    T_NAV_vRenderPerspectiveBoat(&m_nvi);
    return pixels();
  }
  std::vector<COLOR> pixels() const {
    const COLOR *p = G_BITMAP_pcolPixels(const_cast<TestBitmap &>(m_bitmap).p());
    return {p, p + 800 * 480};
  }
  // A current route of waypoints at offsets from the reference point, travelled to leg u32Leg.
  void route(std::initializer_list<POINT> pts, U32 u32Leg) {
    ROUTE &r = *T_NAV_pGetCurrentRoute();
    r = ROUTE{};
    U32 i = 0;
    for (POINT p : pts) {
      r.anWaypoint[i] = putWaypointNear(0, 20 + i, p, "R");
      ++i;
    }
    r.nCount = i;
    putU32("INIP", u32Leg);
  }
  // A point on a circle of radius r (metres on the ground) around a relative centre, at bearing a.
  POINT onCircle(POINT c, float fMetres, S32 a) const {
    const S64 r = static_cast<S64>(U_NAV_u16ScalingMMPerKm(m_nvi.ptCenterMM.y)) * static_cast<S32>(fMetres) / 1024;
    return {static_cast<S32>(c.x + ((r * U_NAV_nIntSin(a)) >> 16)),
            static_cast<S32>(c.y + ((r * U_NAV_nIntCos(a)) >> 16))};
  }
};

TEST_F(HighwayTest, BandOfSeventeenPostsFromFortyDegreesLeftOfTheHeading) {
  struct Case {
    float fHeading;
    bool bMagnetic;
    float fVariation;
    S32 first, last, m;
  } const cases[] = {
      {3.0f, false, 0.0f, 320, 40, 0},  {3.0f, true, 10.0f, 315, 35, 10}, {95.0f, false, 0.0f, 55, 135, 0},
      {359.6f, false, 0.0f, 320, 40, 0}, {0.0f, true, -7.4f, 325, 45, -7},
  };
  for (const Case &c : cases) {
    H_DATABASE_vEmptyForTest();
    if (c.bMagnetic) putU32("SUHD", 31);
    putFloat("IMGV", c.fVariation);
    highway(18, c.fHeading);
    s_Posts.clear();
    T_NAV_vDrawHighwayCompass(&m_nvi);
    ASSERT_EQ(s_Posts.size(), 17u) << c.fHeading;
    EXPECT_EQ(s_Posts.front().a, c.first) << c.fHeading;
    EXPECT_EQ(s_Posts.back().a, c.last) << c.fHeading;
    for (size_t i = 0; i < s_Posts.size(); ++i) {
      EXPECT_EQ(s_Posts[i].a, (c.first + 5 * static_cast<S32>(i)) % 360);
      EXPECT_EQ(s_Posts[i].t, s_Posts[i].a + c.m);
    }
  }
}

TEST_F(HighwayTest, MagneticNorthPostStandsAtTrueTenWithItsLetter) {
  putU32("SUHD", 31);
  putFloat("IMGV", 10.0f);
  gCOLOR_pcolColorTable[32] = 0xF81F;
  highway(18, 10.0f);
  T_NAV_vDrawHighwayCompass(&m_nvi);
  // The large post of "N" straight ahead (true 10), a small one at 5 left of it, large again at 15 right.
  const S32 R = 4 * m_nvi.nEyeOffsetMM;
  auto post = [&](S32 t) {
    POINT p = pixel({static_cast<S32>((static_cast<S64>(R) * U_NAV_nIntSin(t)) >> 16),
                     static_cast<S32>((static_cast<S64>(R) * U_NAV_nIntCos(t)) >> 16)});
    p.x -= 1;
    return p;
  };
  const POINT n = post(10);
  EXPECT_EQ(m_bitmap.at(n.x + 2, n.y + 14), 0xFFFF) << "a large post reaches 14 rows up";
  const POINT five = post(15);  // magnetic 5: a small post
  EXPECT_EQ(m_bitmap.at(five.x + 2, five.y + 4), 0xFFFF);
  EXPECT_EQ(m_bitmap.at(five.x + 2, five.y + 14), kSea);
  // The label in entry 32 above the large post.
  bool bLabel = false;
  for (const auto &[x, y] : m_bitmap.points(0xF81F)) bLabel |= y > n.y + 18 && std::abs(x - n.x) < 8;
  EXPECT_TRUE(bLabel);
  bool bSeen = false;
  for (const Post &p : s_Posts) {
    if (p.a == 0) {
      EXPECT_EQ(p.t, 10);
      EXPECT_TRUE(p.bDrawn);
      bSeen = true;
    }
    // Forty degrees out the posts lie beyond the sides of the view.
    if (p.a == 320 || p.a == 40) {
      EXPECT_FALSE(p.bDrawn);
    }
  }
  EXPECT_TRUE(bSeen);
}

TEST_F(HighwayTest, ArrivalCircleEveryLegButOnlyTheLastUnderTheAutopilot) {
  const POINT w1{0, 2500};
  putFloat("SNAA", 100.0f);
  putFloat("SNAO", 0.0f);
  putFloat("SIAA", 100.0f);
  putFloat("SIOC", 0.0f);
  const POINT near = pixel(onCircle(w1, 100.0f, 180));
  const COLOR pilot = COLOR_vGetVantrelColorDef(16);
  struct Case {
    bool bPilot;
    U32 leg;
    COLOR c;  // the near edge of the circle; kSea: none
  } const cases[] = {{false, 1, chart(20)}, {false, 2, chart(20)}, {true, 1, kSea}, {true, 2, pilot}};
  for (const Case &c : cases) {
    route({{0, 0}, w1, {0, 3500}}, c.leg);
    if (c.leg == 2) {
      T_NAV_pGetCurrentRoute()->anWaypoint[2] = T_NAV_pGetCurrentRoute()->anWaypoint[1];
      T_NAV_pGetCurrentRoute()->anWaypoint[1] = putWaypointNear(0, 40, {0, -2000}, "B");
    }
    putU32("IPNO", c.bPilot ? 1 : 0);
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
    if (c.c == kSea) {
      EXPECT_FALSE(paintedNear(near, 1)) << c.bPilot << " " << c.leg;
    } else {
      bool bFound = false;
      for (S32 dy = -2; dy <= 2; ++dy) bFound |= m_bitmap.at(near.x, near.y + dy) == c.c;
      EXPECT_TRUE(bFound) << c.bPilot << " " << c.leg;
    }
  }
}

TEST_F(HighwayTest, CompletedContinuousNavigationDrawsOneLineToTheLastWaypoint) {
  const POINT last{600, 3000};
  route({{0, -500}, {0, 2500}, last}, 1);
  putFloat("SNAA", 100.0f);
  putFloat("SNAO", 50.0f);
  putBool("CCNC", true);
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  EXPECT_FALSE(paintedNear(pixel(onCircle({0, 2500}, 100.0f, 180)), 1)) << "no arrival circle";
  EXPECT_TRUE(paintedNear(pixel({300, 1500}), 1)) << "the line from the boat";
  EXPECT_TRUE(colourNear(pixel({300, 1500}), chart(20)));
  EXPECT_FALSE(paintedNear(pixel({0, 1500}), 1)) << "no leg";
}

TEST_F(HighwayTest, CorridorFromTheRecalculationOriginWhileRecalculating) {
  route({{0, -500}, {0, 3000}}, 1);
  putFloat("SNAA", 0.0f);
  putFloat("SNAO", 100.0f);
  putFloat("ITRK", 0.0f);
  const POINT side = onCircle({0, 2000}, 100.0f, 90);  // the right side halfway
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  EXPECT_TRUE(paintedNear(pixel(side), 1));
  // From a recalculation origin to the right, the side no longer passes there.
  NAV_pDrawnRoute()->bRecalc = TRUE;
  NAV_pDrawnRoute()->ptRecalcOrigin = at(1500, -500);
  clear();
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  EXPECT_FALSE(paintedNear(pixel(side), 1));
}

TEST_F(HighwayTest, WaypointsByHideStatusBankAndGroup) {
  const WaypointColours colours(0xF81F, 0x07FF);
  struct Case {
    U32 bank;
    U8 status;
    bool bHide;
    COLOR name;  // kSea: not drawn
  } const cases[] = {
      {1, WP_STATUS_NORMAL, false, 0xF81F},  {1, WP_STATUS_MOB, false, 0xF81F}, {1, WP_STATUS_TEMPORARY, false, 0x07FF},
      {1, WP_STATUS_TEMPORARY, true, 0x07FF}, {1, WP_STATUS_NORMAL, true, kSea}, {0, WP_STATUS_NORMAL, false, kSea},
      {0, WP_STATUS_TEMPORARY, false, 0x07FF}, {2, WP_STATUS_GROUP_BODY, false, kSea},
  };
  for (const Case &c : cases) {
    NAV_vClearTables();
    putWaypointNear(c.bank, 1, {0, 2000}, "WP001", c.status);
    NAV_pWaypointTable()[c.bank][1].bHide = c.bHide ? 1 : 0;
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
    const POINT p = pixel({0, 2000});
    if (c.name == kSea) {
      EXPECT_EQ(pixels(), boatOnly()) << c.bank << " " << int(c.status) << " " << c.bHide;
      continue;
    }
    const auto text = m_bitmap.points(c.name);
    ASSERT_FALSE(text.empty()) << c.bank << " " << int(c.status) << " " << c.bHide;
    for (const auto &[x, y] : text) EXPECT_GT(y, p.y + static_cast<S32>(G_ICON_u32GetHeight(&Wpt_pin_icon)));
    EXPECT_EQ(m_bitmap.at(p.x, p.y), 0xFFFF) << "the pin's foot";
  }
}

// Two waypoints, the farther one's pin a few rows above and right of the nearer one's, so that its name would
// print over the nearer name. With waypoint decluttering on (as on the chart; also when the setting cannot be
// read) the farther name is left out whichever comes first in the table; apart, or with decluttering off, both
// are written. Each name has its own colour, and the columns of that colour tell which names are there and whole.
TEST_F(HighwayTest, FartherOfTwoNamesThatWouldOverlapIsLeftOut) {
  constexpr COLOR kNear = 0xF81F, kFar = 0x07FF;
  const WaypointColours colours(kNear, kFar);
  const POINT near{0, 2000};
  POINT behind = near;
  for (int n = 0; n < 1000 && pixel(behind).y < pixel(near).y + 6; ++n) behind.y += 5;
  for (int n = 0; n < 1000 && pixel(behind).x < pixel(near).x + 9; ++n) behind.x += 5;
  const POINT apart{near.x, near.y + 2000};
  ASSERT_GT(pixel(apart).y, pixel(near).y + 30);
  // The columns of one name drawn alone.
  auto alone = [&](POINT p, U8 u8Status, COLOR c) {
    NAV_vClearTables();
    putWaypointNear(1, 1, p, "WP001", u8Status);
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
    return columns(c);
  };
  struct Case {
    const char *pcWhat;
    POINT far;
    bool bFarFirst;  // the farther waypoint in the lower slot
    S32 s32Declutter;  // 'SNWD'; -1: not set
    bool bFarWritten;
  } const cases[] = {
      {"behind, scanned last", behind, false, -1, false}, {"behind, scanned first", behind, true, 1, false},
      {"apart", apart, true, 1, true},                   {"behind, decluttering off", behind, true, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcWhat);
    H_DATABASE_vEmptyForTest();
    if (c.s32Declutter >= 0) putU32("SNWD", static_cast<U32>(c.s32Declutter));
    const std::vector<S32> nearAlone = alone(near, WP_STATUS_NORMAL, kNear);
    const std::vector<S32> farAlone = alone(c.far, WP_STATUS_TEMPORARY, kFar);
    ASSERT_FALSE(nearAlone.empty());
    ASSERT_FALSE(farAlone.empty());
    NAV_vClearTables();
    putWaypointNear(1, c.bFarFirst ? 2 : 1, near, "WP001", WP_STATUS_NORMAL);
    putWaypointNear(1, c.bFarFirst ? 1 : 2, c.far, "WP001", WP_STATUS_TEMPORARY);
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
    if (!c.bFarWritten) {
      EXPECT_EQ(columns(kNear), nearAlone);
      EXPECT_TRUE(columns(kFar).empty());
      continue;
    }
    EXPECT_EQ(columns(kFar), farAlone);
    EXPECT_FALSE(columns(kNear).empty());
    if (c.far.y == apart.y) {
      EXPECT_EQ(columns(kNear), nearAlone);
    }
  }
}

TEST_F(HighwayTest, WithNothingNavigatedOnlyTheBoatOfThisSceneAppears) {
  putFloat("SNAA", 100.0f);
  putFloat("SNAO", 100.0f);
  putFloat("ITRK", 0.0f);
  putU32("IPNE", 1);
  putU32("ITWP", 0xFFFF);
  const std::vector<COLOR> boat = boatOnly();
  clear();
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  EXPECT_EQ(pixels(), boat);
  // With a man overboard running no limits are drawn either.
  route({{0, -500}, {0, 2500}}, 1);
  NAV_vSetMOBWaypoint(T_NAV_pGetCurrentRoute()->anWaypoint[1]);
  clear();
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  EXPECT_FALSE(paintedNear(pixel(onCircle({0, 2500}, 100.0f, 180)), 1));
  NAV_vSetMOBWaypoint(NAV_LINK_NONE);
}

TEST_F(HighwayTest, LargeDriftCircleAtHighZoomKeepsShiftZeroAndItsPlace) {
  highway(18, 0.0f);
  ASSERT_GT(m_nvi.nPixelsPerMMM, 65535);
  // 40,000 m around an anchor behind the boat whose northern edge lies 10,000 m ahead.
  const S32 r = static_cast<S32>(static_cast<S64>(U_NAV_u16ScalingMMPerKm(kCentre.y)) * 40000 / 1024);
  ASSERT_GE(r, 1 << 15);  // the radius the 32-bit products overflowed with
  const POINT anchor{0, 10000 - r};
  POINT anchorMM = at(anchor.x, anchor.y);
  putFloat("CNDA", 40000.0f);
  putS32("IDLT", anchorMM.y);
  putS32("IDLN", anchorMM.x);
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  size_t nChecked = 0;
  for (S32 a : {355, 0, 5}) {
    const POINT p = onCircle(anchor, 40000.0f, a);
    NAV_PERSP_VIEW v(&m_nvi);
    if (!v.whole(p)) continue;
    EXPECT_TRUE(colourNear(pixel(p), chart(20))) << a;
    ++nChecked;
  }
  EXPECT_EQ(nChecked, 3u);
}

TEST_F(HighwayTest, RegularPathOnlyWithAJoinAndAnIndexOnThePath) {
  auto w = std::make_unique<WENDRIX>();
  w->tHeader.nCount = 3;
  w->tHeader.u32DateTime = 1;
  w->tHeader.u32Color = 3;
  w->aTrackPoints[0] = at(-300, 1500);
  w->aTrackPoints[1] = at(0, 2500);
  w->aTrackPoints[2] = at(300, 3500);
  const U16 join = putWaypointNear(0, 5, {-600, 1000}, "J", WP_STATUS_TEMPORARY);
  NAV_pWaypointTable()[0][5].bHide = 1;
  ST_NAV_WENDRIX_DATA &nav = NAV_state().tNavWndxData;
  nav.pWendrix = w.get();
  nav.eWndxType = WENDRIX_TYPE_REGULAR;
  std::vector<COLOR> withJoinName;
  {
    // The joining waypoint's own pin and name, drawn every time.
    nav.u16wpt = NAV_LINK_NONE;
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
    withJoinName = pixels();
  }
  const POINT mid = pixel({150, 3000});
  struct Case {
    U16 wpt;
    U32 closest;
    bool bPos, bDrawn;
  } const cases[] = {{join, 1, false, true},     {join, 2, false, true},       {join, 0xFFFF, false, false},
                     {join, 3, false, false},    {join, 352, false, false},    {join, 70000, false, false},
                     {NAV_LINK_NONE, 1, false, false}, {join, 1, true, false}};
  for (const Case &c : cases) {
    nav.u16wpt = c.wpt;
    nav.u32ClosestTP = c.closest;
    putU32("CCST", 6);  // the point-of-sale start state
    U_CHART_GENERIC_vSetPOSMode(c.bPos ? TRUE : FALSE);
    ASSERT_EQ(U_CHART_GENERIC_bIsPOSMode() != FALSE, c.bPos);
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
    if (c.bDrawn) {
      EXPECT_TRUE(paintedNear(mid, 1)) << c.closest;
    } else {
      EXPECT_EQ(pixels(), withJoinName) << c.wpt << " " << c.closest << " " << c.bPos;
    }
  }
  // Contour following: the whole path, no pins; recording: with the start pin.
  U_CHART_GENERIC_vSetPOSMode(FALSE);
  putU32("SPAL", 1);
  for (WENDRIX_TYPE e : {WENDRIX_TYPE_FTC, WENDRIX_TYPE_RECORDING}) {
    nav.eWndxType = e;
    nav.u16wpt = NAV_LINK_NONE;
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
    EXPECT_TRUE(paintedNear(mid, 1)) << e;
    const POINT start = pixel({-300, 1500}), end = pixel({300, 3500});
    EXPECT_EQ(m_bitmap.at(start.x, start.y + 14) != COLOR_vGetVantrelColorDef(3) &&
                  m_bitmap.at(start.x, start.y + 14) != kSea,
              e == WENDRIX_TYPE_RECORDING)
        << e;
    EXPECT_TRUE(m_bitmap.at(end.x, end.y + 14) == kSea) << e;
  }
}

TEST_F(HighwayTest, AisTargetsUnderTheirMutexInsideTheNavigationMutex) {
  putU32("SAIS", 1);
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  const std::vector<std::pair<U32, bool>> expected = {
      {RES_NAV_DATA, true}, {RES_AIS_DATA, true}, {RES_AIS_DATA, false},
      {RES_NAV_DATA, true}, {RES_NAV_DATA, false}, {RES_NAV_DATA, false}};
  EXPECT_EQ(s_Locks, expected);
  s_Locks.clear();
  putU32("SAIS", 0);
  T_NAV_vDrawHighwayOverlay(&m_nvi);
  EXPECT_EQ(s_Locks.size(), 4u);
}

}  // namespace
