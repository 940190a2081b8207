// The four NMEA 2000 views drawn from a fixed data set (golden pictures), their source changes, the tachometer
// scales, the bars and the data view's cached static part.
#include "n2k/n2k_views.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "draw/truetype.h"
#include "golden.h"
#include "kernel/tick.h"
#include "n2k/gui.h"
#include "n2k/n2k_data.h"
#include "n2k/nmea2k_source.h"
#include "n2k_test_util.h"
#include "run_apart.h"

namespace {

TEST_RUN_APART(N2kViews);

// Pixels of colour c inside [x0, x1) x [y0, y1) (drawing coordinates).
int count(const TestBitmap &b, COLOR c, PIXEL x0, PIXEL x1, PIXEL y0, PIXEL y1) {
  int n = 0;
  for (PIXEL y = y0; y < y1; ++y) {
    for (PIXEL x = x0; x < x1; ++x) n += b.at(x, y) == c;
  }
  return n;
}

constexpr COLOR kBarBlue = 0x2254;

class N2kViews : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!N2K_TEST_bTestClock()) {
      GTEST_SKIP() << "the clock was read before this test; run it in a process of its own";
    }
    ASSERT_TRUE(G_TRUETYPE_bInit());
    G_TRUETYPE_vSelectFontSet(3);
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    H_DATABASE_vEmptyForTest();
    N2K_TEST_vSetU32("CCST", 3);
    N2K_TEST_vSetU32("IERD", 1);
    N2K_TEST_vSetU32("SITF", F_24HOUR);
    N2K_TEST_vSetU32("SIDF", F_DDMMYY);
    N2K_TEST_vResetSources();
    GUI_bStart();
    GUI_bRunStart();
    pGauge = DisplayView<CMarunNMEA2KGaugeView>::s_pInstance;
    pEngine = DisplayView<CMarunNMEA2KEngineView>::s_pInstance;
    pOne = DisplayView<CMarunNMEA2KOneEngineView>::s_pInstance;
    pData = DisplayView<CMarunNMEA2KDataView>::s_pInstance;
  }
  // The fixed data set; nothing for pitch, roll or position.
  static void vSendBoat(float fCourse, float fHeading) {
    N2K_TEST_vSendFloat(DI_DEPTH, "DPT\nPVK,DPT200,Instance 0\n1000", 12.5f);
    N2K_TEST_vSendFloat(DI_SEA_TEMPERATURE, "TMP\nPVK,TMP1,Instance 0\n1001", 18.0f);
    N2K_TEST_vSendFloat(DI_AIR_TEMPERATURE_OUTSIDE, "TMP\nPVK,TMP1,Instance 0\n1001", 22.0f);
    N2K_TEST_vSendFloat(DI_SPEED_OVER_GROUND_GPS_SPEED, "GPS\nPVK,GPS9,Instance 0\n1002", 20.0f);
    N2K_TEST_vSendFloat(DI_SPEED_THROUGH_WATER, "SPD\nPVK,SPD2000,Instance 0\n1003", 18.0f);
    N2K_TEST_vSendFloat(DI_COURSE_OVER_GROUND_TRUE, "GPS\nPVK,GPS9,Instance 0\n1002", fCourse);
    N2K_TEST_vSendFloat(DI_HEADING_TRUE, "CMP\nPVK,CMP1,Instance 0\n1004", fHeading);
    N2K_TEST_vSend(DI_CURRENT_LOCAL_TIME, "GPS\nPVK,GPS9,Instance 0\n1002", D_TIME, 12 * 3600 + 34 * 60);
    N2K_TEST_vSend(DI_CURRENT_LOCAL_DATE, "GPS\nPVK,GPS9,Instance 0\n1002", D_DATETIME, 1709164800);
    N2K_TEST_vSend(DI_UTC_TIME, "GPS\nPVK,GPS9,Instance 0\n1002", D_TIME, 9 * 3600 + 5 * 60);
  }
  // The second engine's sender files its values under the next ids (engine 2, over-temperature).
  static void vSendEngines() {
    const char *pcPort = "ENG\nPVK,ENG9,Instance 0\n2000", *pcStarboard = "ENG\nPVK,ENG9,Instance 1\n2001";
    // Both senders listed first: a new sender goes to the front of the list and moves the others.
    for (const char *pc : {pcPort, pcStarboard}) {
      U32 u32Index = 0;
      U8 u8Instance = 0;
      char ac[N2K_SOURCE_INFO] = {};
      std::strncpy(ac, pc, sizeof ac - 1);
      NMEA2kSource_bSaveSource(DI_ENGINE0_RPM, ac, &u32Index, &u8Instance);
    }
    N2K_TEST_vSendFloat(DI_ENGINE0_RPM, pcPort, 3500.7f);
    N2K_TEST_vSendFloat(DI_ENGINE0_RPM, pcStarboard, 2100.0f);
    N2K_TEST_vSendFloat(DI_ENGINE0_TEMPERATURE, pcPort, 85.0f);
    N2K_TEST_vSendFloat(DI_ENGINE0_TEMPERATURE, pcStarboard, 88.0f);
    N2K_TEST_vSendFloat(DI_TANK_FUEL0_LEVEL, "TNK\nPVK,TNK1,Instance 0\n3000", 0.25f);
    N2K_TEST_vSend(DI_CHECK_ENGINE, pcPort, D_UNSIGNED32, 1);
    N2K_TEST_vSend(DI_CHECK_ENGINE, pcStarboard, D_UNSIGNED32, 1);
  }
  CMarunNMEA2KGaugeView *pGauge = nullptr;
  CMarunNMEA2KEngineView *pEngine = nullptr;
  CMarunNMEA2KOneEngineView *pOne = nullptr;
  CMarunNMEA2KDataView *pData = nullptr;
};

TEST_F(N2kViews, TheFourViewsFromAFixedDataSet) {
  vSendBoat(0.0f, 90.0f);
  vSendEngines();
  const struct {
    CView *pView;
    const char *golden;
  } kViews[] = {{pGauge, "n2k_gauge_view"},
                {pEngine, "n2k_engine_view"},
                {pOne, "n2k_one_engine_view"},
                {pData, "n2k_data_view"}};
  for (const auto &v : kViews) {
    SCOPED_TRACE(v.golden);
    TestBitmap b(800, 480, 0);
    v.pView->Draw(b.p(), 0, 0);
    vExpectGolden(b.p(), v.golden);
  }
  // The compass cards at 359 and with no heading (drawn at 0, the value "---").
  DataMgr_vRemoveAllData();
  N2K_TEST_vSendFloat(DI_COURSE_OVER_GROUND_TRUE, "GPS\nPVK,GPS9,Instance 0\n1002", 359.0f);
  TestBitmap b(800, 480, 0);
  pGauge->Draw(b.p(), 0, 0);
  vExpectGolden(b.p(), "n2k_gauge_view_359");
}

TEST_F(N2kViews, SourcesBeyondAViewsSlotsChangeNothing) {
  GAUGEPROPERTY *pGaugeTable = pGauge->m_DigitalGauge.m_pGaugeProgertyArray;
  GAUGEPROPERTY *pOneTable = pOne->m_DigitalGauge.m_pGaugeProgertyArray;
  ASSERT_NE(pGaugeTable, nullptr);
  ASSERT_NE(pOneTable, nullptr);
  const GAUGEPROPERTYRANGE gaugeBefore = pGaugeTable[9].range, oneBefore = pOneTable[6].range;
  EXPECT_FALSE(pGauge->SetSource(DI_ENGINE0_RPM, 10));
  EXPECT_FALSE(pOne->SetSource(DI_DEPTH, 7));
  EXPECT_EQ(pGauge->m_DataId[10], DI_NULL);
  EXPECT_EQ(pOne->m_DataId[7], DI_NULL);
  EXPECT_EQ(std::memcmp(&gaugeBefore, &pGaugeTable[9].range, sizeof gaugeBefore), 0);
  EXPECT_EQ(std::memcmp(&oneBefore, &pOneTable[6].range, sizeof oneBefore), 0);
  // Slot 9 takes the dictionary's range of what it shows.
  EXPECT_TRUE(pGauge->SetSource(DI_ENGINE0_RPM, 9));
  EXPECT_EQ(pGaugeTable[9].range.s32MaxTrueValue, 7000);
}

TEST_F(N2kViews, EngineSpeedPutsBothTachometersHalfWay) {
  const GAUGEPROPERTY &two = pEngine->m_DigitalGauge.m_pGaugeProgertyArray[6];
  const GAUGEPROPERTY &one = pOne->m_DigitalGauge.m_pGaugeProgertyArray[6];
  EXPECT_EQ(two.range.s32MaxTrueValue, 7);  // the two-engine dial reads thousands
  EXPECT_EQ(one.range.s32MaxTrueValue, 7000);
  const float fHalfWay = two.mark.fStartAngle + two.mark.fTotalAngle / 2;
  EXPECT_FLOAT_EQ(CDigitalGauge::fValueAngle(two, 3500 * 0.001f), fHalfWay);
  EXPECT_FLOAT_EQ(CDigitalGauge::fValueAngle(one, 3500), fHalfWay);
  // A unit change keeps the stored tachometer scale of the two-engine view.
  N2K_TEST_vNotice("SUTE", U_FAHRENHEIT);
  EXPECT_EQ(two.range.s32MaxTrueValue, 7);
}

TEST_F(N2kViews, ABarShowsWithoutTheOther) {
  N2K_TEST_vSendFloat(DI_AIR_TEMPERATURE_OUTSIDE, "TMP\nPVK,TMP1,Instance 0\n1001", 22.0f);  // slot 1, the right bar
  TestBitmap b(800, 480, 0);
  pEngine->Draw(b.p(), 0, 0);
  EXPECT_EQ(count(b, kBarBlue, 0, 300, 198, 432), 0);
  const int n = count(b, kBarBlue, 500, 800, 198, 432);
  EXPECT_GT(n, 0);
  // Both bars: the left one fills to 0.25 + 0.072 of its 234 rows.
  N2K_TEST_vSendFloat(DI_TANK_FUEL0_LEVEL, "TNK\nPVK,TNK1,Instance 0\n3000", 0.25f);
  TestBitmap both(800, 480, 0);
  pEngine->Draw(both.p(), 0, 0);
  EXPECT_EQ(count(both, kBarBlue, 500, 800, 198, 432), n);
  const PIXEL top = 198 + static_cast<PIXEL>((0.25f + 0.072f) * 234);
  EXPECT_GT(count(both, kBarBlue, 0, 300, top - 3, top), 0);
  EXPECT_EQ(count(both, kBarBlue, 0, 300, top, 432), 0);
}

TEST_F(N2kViews, AUnitChangeShowsInTheDataViewsNextFrame) {
  N2K_TEST_vSetU32("CVEW", N2K_DATA_VIEW_LAYER);
  vSendBoat(45.0f, 45.0f);
  TestBitmap before(800, 480, 0);
  // The units the first frame records are noticed by the second, which asks for the static part once more.
  for (int i = 0; i < 3; ++i) pData->Draw(before.p(), 0, 0);
  EXPECT_FALSE(pData->bNeedDrawStaticPart);
  const std::string sCelsius = pData->s_UnitArray[1];  // the air temperature
  N2K_TEST_vNotice("SUTE", U_FAHRENHEIT);
  EXPECT_TRUE(pData->bNeedDrawStaticPart);
  EXPECT_NE(pData->s_UnitArray[1], sCelsius);
  TestBitmap after(800, 480, 0);
  pData->Draw(after.p(), 0, 0);
  // The unit at the right of the first row's middle cell changed.
  int nChanged = 0;
  for (PIXEL y = 480 - 60; y < 480 - 10; ++y) {
    for (PIXEL x = 420; x < 530; ++x) nChanged += before.at(x, y) != after.at(x, y);
  }
  EXPECT_GT(nChanged, 0);
  // Once settled, frames copy the static part without drawing it.
  for (int i = 0; i < 2; ++i) pData->Draw(after.p(), 0, 0);
  EXPECT_FALSE(pData->bNeedDrawStaticPart);
}

TEST_F(N2kViews, TheDataViewStillDrawsAfterAnotherDigitalWindowEnds) {
  TestBitmap before(800, 480, 0);
  pData->Draw(before.p(), 0, 0);
  {
    tGAUGE_TEXT t = {};
    CDigitalWnd other;
    other.Initiaze(&t, 1, nullptr, 0);
  }  // takes the shared bitmap with it
  EXPECT_EQ(CDigitalWnd::pScreenBitmap, nullptr);
  TestBitmap after(800, 480, 0);
  pData->Draw(after.p(), 0, 0);
  EXPECT_EQ(std::memcmp(G_BITMAP_pcolPixels(before.p()), G_BITMAP_pcolPixels(after.p()), 800 * 480 * sizeof(COLOR)),
            0);
}

TEST_F(N2kViews, CrossingNoonAsksTheCurrentViewForOneRedraw) {
  N2K_TEST_vSetU32("CVEW", N2K_DATA_VIEW_LAYER);
  N2K_TEST_vSetU32("SITF", F_12HOUR);
  char ac[16];
  auto show = [&](U32 u32Seconds) {
    DB_DATA_TYPE v = {};
    v.u32Val = u32Seconds;
    CDigitalWnd::vFormatValue(&v, D_TIME, DI_UTC_TIME, ac, sizeof ac);
    const bool b = pData->bNeedDrawStaticPart;
    pData->bNeedDrawStaticPart = FALSE;
    return b;
  };
  show(11 * 3600);
  EXPECT_FALSE(show(11 * 3600 + 59 * 60));
  EXPECT_TRUE(show(12 * 3600));
  EXPECT_FALSE(show(12 * 3600 + 60));
  EXPECT_TRUE(show(0));
  EXPECT_STREQ(ac, "0:00");
}

}  // namespace
