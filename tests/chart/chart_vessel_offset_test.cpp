// Vessel offset: the look-ahead point per heading in a wide window, and the speed band that keeps an offset.
#include "chart/view/chart_vessel_offset.h"

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "settings/database.h"

namespace {

constexpr double kMpsPerMph = 0.44704;

class ChartVesselOffsetTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    m_nvi.nWindowWidth = 800;
    m_nvi.nWindowHeight = 480;
    H_DATABASE_bUpdateEverythingU32(FCID("SVOS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    f("SNOS", 5.0f);
    f("ISOG", 6.0f);
  }
  static void f(const char (&key)[5], float v) {
    H_DATABASE_bUpdateEverythingFloat(FCID(key), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  BOOLEAN offset(float *px, float *py, BOOLEAN bLeft = FALSE) {
    return T_CHART_bGetVesselOffsetMMDistance(&m_nvi, 1 << 15, px, py, bLeft);
  }
  NAV_VIEW_INFO m_nvi = {};
};

TEST_F(ChartVesselOffsetTest, PointAheadPerHeadingAndRotation) {
  struct Case {
    float heading;
    S32 rotation;
    float x, y;
  } const cases[] = {
      {0, 0, 0, 5120},     {90, 0, 8512, 0},   {180, 0, 0, -5120},  {270, 0, -8512, 0},
      {90, 90, 5120, 0},   {45, 0, 5120, 5120}, {-90, 0, -8512, 0}, {0, 90, 0, 8512},
  };
  for (const Case &c : cases) {
    m_nvi.fBoatHeading = c.heading;
    m_nvi.nChartRotation = c.rotation;
    float x = 1, y = 1;
    EXPECT_TRUE(offset(&x, &y));
    EXPECT_NEAR(x, c.x, 0.5) << c.heading << " " << c.rotation;
    EXPECT_NEAR(y, c.y, 0.5) << c.heading << " " << c.rotation;
  }
}

TEST_F(ChartVesselOffsetTest, SlowerThanTheOffsetSpeedKeepsOrDropsIt) {
  float x = 1, y = 1;
  T_CHART_vUpdateVesselOffset(0, 5120, FALSE);
  struct Case {
    double belowMph;
    bool kept;
  } const cases[] = {{0.3, true}, {1.5, false}};
  for (const Case &c : cases) {
    f("ISOG", static_cast<float>(5.0 - c.belowMph * kMpsPerMph));
    EXPECT_TRUE(offset(&x, &y));
    EXPECT_NEAR(y, c.kept ? 5120 : 0, 0.5) << c.belowMph;
    // The left pane's stored offset is its own: none there.
    EXPECT_TRUE(offset(&x, &y, TRUE));
    EXPECT_EQ(y, 0.0f) << c.belowMph;
  }
  // Off, or its settings missing: FALSE with zero offsets.
  H_DATABASE_bUpdateEverythingU32(FCID("SVOS"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  y = 1;
  EXPECT_FALSE(offset(&x, &y));
  EXPECT_EQ(y, 0.0f);
  H_DATABASE_bUpdateEverythingU32(FCID("SVOS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_vDeleteEntry(FCID("SNOS"));
  EXPECT_FALSE(offset(&x, &y));
  m_nvi.nWindowWidth = 0;
  EXPECT_FALSE(offset(&x, &y));
}

}  // namespace
