// The trip-log readout box against its golden picture (CORVAN_UPDATE_GOLDEN=1 rewrites it), and its layout.
#include <gtest/gtest.h>

#include "draw/color.h"
#include "golden.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/water/water_speed.h"
#include "test_environment.h"
#include "ui/info/info.h"
#include "ui/info/info_internal.h"
#include "util/convert.h"

namespace {

constexpr COLOR kPicture = 0x4A69;  // what the box is drawn over

class TriplogBox : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vEmptyForTest();
    U_CONVERT_vInitialiseConversionUtility();
    INFO_vApplyPalette(1);
    INFO_vSetBlinkState(TRUE);
    T_INFO_vSetAlpha(0);
    H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), U_KNOTS, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), U_NAUT_MILES_FT, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingFloat(FCID("STLD"), 23150.0f, P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("STLT"), 8130, P_NORMAL, D_TIME, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingFloat(FCID("ITLS"), 23150.0f / 8130.0f, P_NORMAL, D_SPEED, nullptr, DB_NO_TIMEOUT);
  }
  static void draw(TestBitmap &bmp) {
    POINT pt{2, 3};
    IBRF_vRenderTripLogInfoBox(bmp.p(), &pt, VIBD_DOWN, 0);
  }
};

TEST_F(TriplogBox, NothingIsDrawnWithoutASpeed) {
  TestBitmap bmp(160, 100, kPicture);
  draw(bmp);
  EXPECT_EQ(bmp.points(kPicture).size(), 160u * 100u);
}

TEST_F(TriplogBox, TimeAboveDistanceAndAverageSpeedBesideEachOther) {
  H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 2.5f, P_NORMAL, D_SPEED, nullptr, 2);
  TestBitmap bmp(160, 100, kPicture);
  draw(bmp);
  // The dividers in the separator colour, anchored at the box's lower-left corner (2, 3).
  const COLOR separator = gCOLOR_pcolColorTable[INFO_COLOR_SEPARATOR];
  for (PIXEL x = 2 + 4; x < 2 + 4 + 148; ++x) {
    ASSERT_EQ(bmp.at(x, 3 + 59), separator) << x;
    ASSERT_EQ(bmp.at(x, 3 + 60), separator) << x;
  }
  for (PIXEL y = 3 + 4; y < 3 + 4 + 55; ++y) {
    ASSERT_EQ(bmp.at(2 + 77, y), separator) << y;
    ASSERT_EQ(bmp.at(2 + 78, y), separator) << y;
  }
  // The bar covers 156 x 94 and nothing more.
  EXPECT_EQ(bmp.at(1, 50), kPicture);
  EXPECT_EQ(bmp.at(2 + 156, 50), kPicture);
  EXPECT_EQ(bmp.at(80, 3 + 94), kPicture);
  EXPECT_NE(bmp.at(80, 3 + 93), kPicture);
  vExpectGolden(bmp.p(), "triplog_box");
}

}  // namespace
