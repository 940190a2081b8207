// AIS targets: icon family and form, the turned icon with its course line and circle, the closest-approach lines
// of a target in alarm, the MMSI label, the radar's layer and the two menu actions.
#include <string>
#include <vector>

#include "../../nmea/ais_test_util.h"
#include "../navdraw/draw_fixture.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "kernel/mutex.h"
#include "nav/ais/nav_ais.h"
#include "navmgr/nav_edit.h"
#include "nmea/ais/ais_nmea.h"

namespace {

std::vector<std::string> s_calls;

class AisDrawTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 0] = 0x0010;  // the course line
    gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 9] = 0x8000;  // the closest-approach lines
    gCOLOR_pcolColorTable[101] = 0x07E0;                         // the label
    // The view centred on the equator at chart scale 16 (1,019 Mercator metres to the kilometre).
    const POSITION pos{0.0, 10.0};
    nv_DegrToMeter(&pos, &m_ptOrigin);
    m_nvi.ptCenterMM = m_nvi.ptOffsetCenterMM = m_ptOrigin;
    m_nvi.ptBoatMM = {m_ptOrigin.x - 1600, m_ptOrigin.y};  // 100 pixels west
    m_nvi.nPixelsPerMMM = 65536;
    m_nvi.nChartScale = 16;
    putU32("SLBL", 0);
    s_calls.clear();
    NAV_AIS_vSetObserverForTest([](const char *pc) { s_calls.emplace_back(pc); });
  }
  void TearDown() override {
    NAV_AIS_vSetObserverForTest(nullptr);
    NavDrawTest::TearDown();
  }
  // A target at an offset (Mercator metres) from the centre.
  ais_DeviceInfo target(POINT ptRel, U32 u32Type, double dCog, double dSog, bool bCourse = true) const {
    ais_DeviceInfo t{};
    const POINT pt{m_ptOrigin.x + ptRel.x, m_ptOrigin.y + ptRel.y};
    POSITION pos{};
    nv_MeterToDegr(&pt, &pos);
    t.aisInfo.validTarget = TRUE;
    t.aisInfo.MMSI = 244000000 + u32Type;
    t.aisInfo.Latitude = pos.lat;
    t.aisInfo.Longitude = pos.lon;
    t.aisInfo.ShipType = static_cast<UCHAR>(u32Type);
    t.aisInfo.Cog = dCog;
    t.aisInfo.Sog = dSog;
    t.aisInfo.validityFlag[COG_FLAG_INDEX] = bCourse ? TRUE : FALSE;
    return t;
  }
  void render(ais_DeviceInfo t, BOOLEAN bRadar = FALSE) { T_NAV_vRenderAIS(&t, &m_nvi, bRadar); }
  // The points in colour c.
  std::vector<std::pair<PIXEL, PIXEL>> in(COLOR c) const { return m_bitmap.points(c); }
  static COLOR chart(U32 n) { return gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + n]; }
  static COLOR red() { return gCOLOR_pcolColorTable[85]; }  // the icon palette's red
  S32 maxX(COLOR c) const {
    S32 n = -1;
    for (auto [x, y] : in(c)) n = std::max<S32>(n, x);
    return n;
  }
  // The picture of an icon alone put with its lower-left corner at the point.
  static std::vector<U32> iconAt(const ICON *pIcon, POINT corner) {
    TestBitmap b(800, 480, kSea);
    G_ICON_vPut(b.p(), pIcon, &corner);
    return b.vWords;
  }
  POINT m_ptOrigin{};
};

TEST(AisFamilies, ByShipType) {
  struct Case {
    U32 u32Type;
    NAV_AIS_FAMILY e;
  } const cases[] = {{55, NAV_AIS_LAW},     {35, NAV_AIS_LAW},       {54, NAV_AIS_DREDGE},  {20, NAV_AIS_DREDGE},
                     {29, NAV_AIS_DREDGE},  {33, NAV_AIS_DREDGE},    {59, NAV_AIS_DREDGE},  {53, NAV_AIS_CARGO},
                     {40, NAV_AIS_CARGO},   {89, NAV_AIS_CARGO},     {70, NAV_AIS_CARGO},   {30, NAV_AIS_PASSENGER},
                     {37, NAV_AIS_PASSENGER}, {69, NAV_AIS_PASSENGER}, {50, NAV_AIS_TUG},   {52, NAV_AIS_TUG},
                     {31, NAV_AIS_TOW},     {32, NAV_AIS_TOW},       {36, NAV_AIS_SAIL},    {51, NAV_AIS_UNKNOWN},
                     {90, NAV_AIS_UNKNOWN}, {0, NAV_AIS_UNKNOWN},    {19, NAV_AIS_UNKNOWN}, {255, NAV_AIS_UNKNOWN}};
  for (const Case &c : cases) EXPECT_EQ(NAV_AIS_eFamily(c.u32Type), c.e) << c.u32Type;
  EXPECT_EQ(NAV_AIS_pIcon(NAV_AIS_LAW, NAV_AIS_NORMAL, 0), &law_boat_0);
  EXPECT_EQ(NAV_AIS_pIcon(NAV_AIS_DREDGE, NAV_AIS_GREY, 8), &dredge_boat_grey80);
  EXPECT_EQ(NAV_AIS_pIcon(NAV_AIS_SAIL, NAV_AIS_RED, 4), &sail_boat_red40);
  EXPECT_EQ(NAV_AIS_pIcon(NAV_AIS_UNKNOWN, NAV_AIS_NORMAL, 9), nullptr);
}

TEST_F(AisDrawTest, GreyAfter659SecondsRedInAlarmWhateverItsAge) {
  ais_DeviceInfo t = target({0, 0}, 55, 0, 0);
  t.ReceiveLastTime = 1000000;
  EXPECT_EQ(NAV_AIS_eForm(&t), NAV_AIS_NORMAL);  // no 'IDTM'
  struct Case {
    U32 u32Now;
    BOOL bAlarm;
    NAV_AIS_FORM e;
  } const cases[] = {{1000000 + 659, FALSE, NAV_AIS_NORMAL}, {1000000 + 660, FALSE, NAV_AIS_GREY},
                     {1000000 + 660, TRUE, NAV_AIS_RED},     {1000000, TRUE, NAV_AIS_RED},
                     {1000000 - 5000, FALSE, NAV_AIS_NORMAL}};  // a clock set back does not age it
  for (const Case &c : cases) {
    putU32("IDTM", c.u32Now);
    t.bAisAlarmActive = c.bAlarm;
    EXPECT_EQ(NAV_AIS_eForm(&t), c.e) << c.u32Now << " " << c.bAlarm;
  }
}

TEST_F(AisDrawTest, WithoutACourseTheUprightIconAndNoLine) {
  render(target({0, 0}, 54, 95, 10, false));
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&dredge_boat_0));
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&dredge_boat_0));
  EXPECT_EQ(m_bitmap.vWords, iconAt(&dredge_boat_0, {400 - w / 2 - 1, 240 - h / 2}));
}

TEST_F(AisDrawTest, CourseLineOfSTCLSecondsEndsInTheCircle) {
  putU32("STCL", 300);
  // 10 kn for 300 s: 1,543 m, 96 pixels east at 65,536 pixels per 2^20 m on the equator.
  render(target({0, 0}, 70, 90, 10));
  // The line runs into the circle's ring, centred on its end.
  const COLOR black = gCOLOR_pcolColorTable[80];
  EXPECT_EQ(maxX(chart(0)), 495);
  EXPECT_EQ(m_bitmap.at(496 + 4, 240), black);
  EXPECT_EQ(m_bitmap.at(460, 240), chart(0));
  EXPECT_NE(m_bitmap.at(460, 241), chart(0));
  golden("ais_course_line");
  // 'STCL' 0: the circle on the target.
  clear();
  putU32("STCL", 0);
  render(target({0, 0}, 70, 90, 10));
  EXPECT_EQ(maxX(chart(0)), -1);
  EXPECT_EQ(m_bitmap.at(400 + 4, 240), black);
  // At a close scale the product passes 32 bits and the line is limited to 2L pixels (L = 50 here).
  clear();
  putU32("STCL", 300);
  m_nvi.nPixelsPerMMM = 1 << 24;
  render(target({0, 0}, 70, 90, 10));
  EXPECT_EQ(m_bitmap.at(490, 240), chart(0));
  EXPECT_EQ(maxX(chart(0)), 499);
  EXPECT_EQ(m_bitmap.at(500 + 4, 240), black);
  // A very fast target's line is still clipped at 800.
  clear();
  m_nvi.nPixelsPerMMM = 65536;
  render(target({0, 0}, 70, 90, 1.0e6));
  EXPECT_EQ(maxX(chart(0)), 798);  // the line ends clipped at the right edge
}

TEST_F(AisDrawTest, InAlarmTheClosestApproachLinesOfTargetAndBoat) {
  putU32("STCL", 0);
  putFloat("ISOG", static_cast<float>(10.0 * 1852.0 / 3600.0));
  m_nvi.fBoatHeading = 0.0f;
  ais_DeviceInfo t = target({0, 0}, 60, 90, 10);
  t.bAisAlarmActive = TRUE;
  // TCPA 0: both lines have no length, the crosses sit on the target and on the boat.
  t.aisInfo.TCPA = 0;
  render(t);
  EXPECT_EQ(m_bitmap.at(400, 240), red());
  EXPECT_EQ(m_bitmap.at(300, 240), red());
  EXPECT_TRUE(in(chart(9)).size() <= 2u);
  // TCPA 10 min: 3,086 m for both at 10 kn: 192 pixels east for the target, north for the boat.
  clear();
  t.aisInfo.TCPA = 10;
  render(t);
  EXPECT_EQ(m_bitmap.at(592, 240), red());
  EXPECT_EQ(m_bitmap.at(300, 432), red());
  EXPECT_EQ(m_bitmap.at(500, 240), chart(9));
  EXPECT_EQ(m_bitmap.at(300, 340), chart(9));
  golden("ais_alarm");
  // A boat slower than 0.25 kn keeps its cross on itself.
  clear();
  putFloat("ISOG", static_cast<float>(0.2 * 1852.0 / 3600.0));
  render(t);
  EXPECT_EQ(m_bitmap.at(300, 240), red());
  EXPECT_NE(m_bitmap.at(300, 340), chart(9));
}

TEST_F(AisDrawTest, MmsiLabelWithSLBLUpToScale17) {
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&cargo_boat_0));
  struct Case {
    U32 u32Label;
    S32 nScale;
    bool bShown;
  } const cases[] = {{1, 17, true}, {1, 18, false}, {0, 10, false}};
  for (const Case &c : cases) {
    clear();
    putU32("SLBL", c.u32Label);
    m_nvi.nChartScale = c.nScale;
    render(target({0, 0}, 70, 0, 0, false));
    const auto v = in(gCOLOR_pcolColorTable[101]);
    EXPECT_EQ(!v.empty(), c.bShown) << c.u32Label << " " << c.nScale;
    if (v.empty()) continue;
    S32 x0 = 1000;
    for (auto [x, y] : v) x0 = std::min<S32>(x0, x);
    EXPECT_GE(x0, 400 + w / 2 + 1);
    EXPECT_LE(x0, 400 + w / 2 + 3);
  }
}

TEST_F(AisDrawTest, NothingForAPositionThatDoesNotConvertOrLiesOffTheScreen) {
  ais_DeviceInfo t = target({0, 0}, 70, 0, 10);
  t.aisInfo.Latitude = 85.0;
  render(t);
  render(target({20000, 0}, 70, 0, 10));
  render(target({0, -13000}, 70, 0, 10));
  EXPECT_EQ(painted(), 0u);
}

TEST_F(AisDrawTest, FamiliesInThreeFormsAtThreeCourses) {
  putU32("STCL", 60);
  putU32("IDTM", 100000);
  const U32 aTypes[NAV_AIS_FAMILIES] = {54, 70, 60, 52, 55, 31, 36, 90};
  const double adCourse[] = {0, 95, 215};
  for (U32 f = 0; f < NAV_AIS_FAMILIES; ++f) {
    for (U32 form = 0; form < 3; ++form) {
      for (U32 k = 0; k < 3; ++k) {
        // Columns of families, rows of forms and courses, 80 x 48 pixels apart.
        const POINT rel{(static_cast<S32>(f) * 96 - 352) * 16, (176 - static_cast<S32>(form * 3 + k) * 44) * 16};
        ais_DeviceInfo t = target(rel, aTypes[f], adCourse[k], 20);
        t.ReceiveLastTime = form == 1 ? 100000 - 700 : 100000;
        t.bAisAlarmActive = form == 2 ? TRUE : FALSE;
        t.aisInfo.TCPA = 0;
        render(t);
      }
    }
  }
  golden("ais_families");
}

class AisPoolTest : public AisDrawTest {
 protected:
  void SetUp() override {
    AisDrawTest::SetUp();
    T_NMEA_vAisInitPool();
  }
  void TearDown() override {
    T_NMEA_vAisInitPool();
    AisDrawTest::TearDown();
  }
  static void heard(U32 nMMSI) {
    AisPosition p;
    p.nMMSI = nMMSI;
    L_MUTEX_LockWait(RES_AIS_DATA);
    T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 1000);
    L_MUTEX_Unlock(RES_AIS_DATA);
  }
};

TEST_F(AisPoolTest, RadarLayerDrawsEveryTargetOnlyWithSAIS) {
  heard(244000001);
  heard(244000002);
  for (U32 u32Show : {0u, 1u}) {
    putU32("SAIS", u32Show);
    s_calls.clear();
    T_NAV_vDrawRadarAisOverlay(&m_nvi);
    const std::vector<std::string> expected =
        u32Show ? std::vector<std::string>{"T_NAV_vRenderAIS 244000001 1", "T_NAV_vRenderAIS 244000002 1"}
                : std::vector<std::string>{};
    EXPECT_EQ(s_calls, expected) << u32Show;
  }
  // The pool's mutex is free again afterwards.
  EXPECT_EQ(L_MUTEX_Lock(RES_AIS_DATA), 0);
  L_MUTEX_Unlock(RES_AIS_DATA);
}

TEST_F(AisPoolTest, TargetListClicksByWhetherItOpened) {
  takeSignal(SEMA_KEYCLICK_GOOD);
  takeSignal(SEMA_KEYCLICK_BAD);
  putU32("SAIS", 1);
  T_NAV_vAisTargetList();  // an empty pool: nothing to list
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(takeSignal(SEMA_KEYCLICK_GOOD));
  heard(244000001);
  putU32("SAIS", 0);  // targets not shown: no list either
  T_NAV_vAisTargetList();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
  putU32("SAIS", 1);
  T_NAV_vAisTargetList();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_FALSE(takeSignal(SEMA_KEYCLICK_BAD));
  T_NAV_EDIT_vResetState();
  // The CPA limits dialog always opens.
  T_NAV_vAisCPALimit();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  T_NAV_EDIT_vResetState();
}

}  // namespace
