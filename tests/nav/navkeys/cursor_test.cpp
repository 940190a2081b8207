// The CURSOR key: acceleration, snapping, limits and publishing in the chart and weather views, and the
// bird's-eye camera point.
#include "chartlib/nav/nv_navig.h"
#include "keys_fixture.h"
#include "util/datum.h"

namespace {

constexpr S32 kOnePixelPerMetre = 1 << 20;

class CursorTest : public KeysTest {
 protected:
  void SetUp() override {
    KeysTest::SetUp();
    putS32("ICPM", kOnePixelPerMetre);
    putS32("IWPM", kOnePixelPerMetre);
    putS32("IBPM", kOnePixelPerMetre);
    putFloat("ICHH", 0.0f);
  }
  // The cursor's northward move of each report of one hold.
  std::vector<S32> holdNorth(int nReports, CURSOR_POSITION eCursor = CURSOR_NORTH) {
    std::vector<S32> moves;
    for (int n = 1; n <= nReports; ++n) {
      const S32 y = cursor().y;
      key(KEY_BIT_CURSOR, KEY_DOWN, static_cast<U32>(n), eCursor);
      moves.push_back(cursor().y - y);
    }
    return moves;
  }
};

TEST_F(CursorTest, HeldCursorAcceleratesAndTheWeatherViewStepsSix) {
  struct {
    LAYER_ID eView;
    S32 nScale;
    std::vector<S32> expected;
  } cases[] = {
      {CHART_VIEW_PRIORITY, kOnePixelPerMetre, {1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 57, 59, 61}},
      {SATWEATHER_VIEW_PRIORITY, kOnePixelPerMetre, {1, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
      // Half a pixel per metre: every step is two metres per pixel.
      {CHART_VIEW_PRIORITY, kOnePixelPerMetre / 2, {2, 14, 26, 38, 50, 62, 74, 86, 98, 110, 114, 118, 122}},
      // Beyond one pixel per metre each report still moves at least a metre.
      {CHART_VIEW_PRIORITY, 3 * kOnePixelPerMetre + 1, {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 18, 19, 20}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.eView);
    SetUp();
    view(c.eView, SPLIT_FULL_WINDOW);
    putS32(c.eView == SATWEATHER_VIEW_PRIORITY ? "IWPM" : "ICPM", c.nScale);
    cursorAt(POINT{kBoat.x + 5000, kBoat.y});
    EXPECT_EQ(holdNorth(13), c.expected);
  }
  // A click only for the first report.
  SetUp();
  cursorAt(kBoat);
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_EAST);
  EXPECT_EQ(clicks(), "G");
  key(KEY_BIT_CURSOR, KEY_DOWN, 2, CURSOR_EAST);
  EXPECT_EQ(clicks(), "");
  EXPECT_EQ(cursor().x, kBoat.x + 8);
}

TEST_F(CursorTest, LongHoldsStayExactInSixtyFourBits) {
  // A step of 2n + 35 pixels at a fine scale: step x 2^20 is far past 2^31.
  putS32("ICPM", 1024);
  cursorAt(POINT{0, 0});
  key(KEY_BIT_CURSOR, KEY_DOWN, 3000, CURSOR_NORTH);
  EXPECT_EQ(cursor().y, (2 * 3000 + 35) * 1024);
}

TEST_F(CursorTest, SnapsRestsFourReportsAndDoesNotSnapNearTheLastSnap) {
  cursorAt(kBoat);
  const POINT ptW{kBoat.x, kBoat.y + 5};
  const U16 u16W = waypoint("W", ptW);
  const U16 u16W2 = waypoint("W2", POINT{kBoat.x, kBoat.y + 8});  // 3 pixels beyond W
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_NORTH);
  EXPECT_EQ(cursor().y, ptW.y);
  EXPECT_EQ(u("ICWP"), u16W);
  EXPECT_EQ(clicks(), "G");
  for (U32 n = 2; n <= 5; ++n) {
    key(KEY_BIT_CURSOR, KEY_DOWN, n, CURSOR_NORTH);
    EXPECT_EQ(cursor().y, ptW.y) << n;
  }
  EXPECT_EQ(clicks(), "");
  key(KEY_BIT_CURSOR, KEY_DOWN, 6, CURSOR_NORTH);  // leaves with one pixel; W2 is within 6 pixels of W
  EXPECT_EQ(cursor().y, ptW.y + 1);
  EXPECT_EQ(u("ICWP"), 0xFFFFu);
  key(KEY_BIT_CURSOR, KEY_DOWN, 7, CURSOR_NORTH);
  EXPECT_EQ(cursor().y, ptW.y + 1 + 7);
  // A new hold starts without snapping state: W2 is taken although it lies near the last snap.
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_SOUTH);
  EXPECT_EQ(cursor().y, kBoat.y + 8);
  EXPECT_EQ(NAV_CURSOR_nSnapCountForTest(), 1);
  EXPECT_EQ(u("ICWP"), u16W2);
}

// A recorded path's start or end ahead in the snap box is taken before a waypoint there, even a nearer one.
TEST_F(CursorTest, RecordedPathStartOrEndWinsOverAWaypointInTheSameBox) {
  const POINT ptNear{kBoat.x, kBoat.y + 6}, ptFar{kBoat.x + 5000, kBoat.y - 5000};
  for (bool bEnd : {false, true}) {
    SCOPED_TRACE(bEnd ? "end" : "start");
    SetUp();
    cursorAt(kBoat);
    waypoint("W", POINT{kBoat.x, kBoat.y + 3});
    WENDRIX &w = NAV_pWendrixTable()[3];
    w = WENDRIX{};
    w.tHeader.nCount = 2;
    w.tHeader.u32DateTime = 1700000000;
    w.tHeader.u32Visible = 1;
    w.tHeader.u32DisplayedOnChart = 1;
    w.aTrackPoints[0] = bEnd ? ptFar : ptNear;
    w.aTrackPoints[1] = bEnd ? ptNear : ptFar;
    key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_NORTH);
    EXPECT_EQ(cursor().y, ptNear.y);
    EXPECT_EQ(cursor().x, ptNear.x);
    EXPECT_EQ(u("ICWP"), 0xFFFFu);
    EXPECT_EQ(u("ICIT"), 3u);
  }
}

TEST_F(CursorTest, StopsAtTheProjectionLimitAndWrapsEastWest) {
  cursorAt(POINT{20038300, 15433198});
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_NORTH_EAST);
  EXPECT_EQ(cursor().y, 15433198);
  EXPECT_EQ(cursor().x, 20038301 - 40076594);  // round the world by 2 pi R
  EXPECT_EQ(clicks(), "B");
  // A later report that is clamped clicks too.
  key(KEY_BIT_CURSOR, KEY_DOWN, 2, CURSOR_NORTH);
  EXPECT_EQ(clicks(), "B");
  cursorAt(POINT{-20038300, -15433198});
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_SOUTH_WEST);
  EXPECT_EQ(cursor().y, -15433198);
  EXPECT_EQ(cursor().x, 40076594 - 20038301);
}

TEST_F(CursorTest, OutsideTheCursorViewsOrWithoutBoatOrScaleNothingMoves) {
  struct {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    const char *pcMissing;
  } cases[] = {
      {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, nullptr},
      {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, nullptr},
      {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, nullptr},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "ILAT"},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "ILON"},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "IHDG"},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "ICPM"},
      {SATWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "IWPM"},
      {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "IBPM"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.eView) + (c.pcMissing != nullptr ? c.pcMissing : ""));
    SetUp();
    view(c.eView, c.eSplit);
    cursorAt(kBoat);
    if (c.pcMissing != nullptr) H_DATABASE_vDeleteEntry(NAV_fcid(c.pcMissing));
    // A zero or negative scale is as good as a missing one.
    if (c.pcMissing != nullptr && c.pcMissing[1] != 'L' && c.pcMissing[1] != 'H') putS32(c.pcMissing, 0);
    key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_NORTH_EAST);
    EXPECT_EQ(cursor().x, kBoat.x);
    EXPECT_EQ(cursor().y, kBoat.y);
    EXPECT_FLOAT_EQ(f("ICHD"), 0.0f);
    EXPECT_EQ(clicks(), "B");
  }
}

TEST_F(CursorTest, PublishesInTheUserDatumAndRotatesWithTheChart) {
  putU32("SDTM", 2);
  putU32("SCOR", 1);
  cursorAt(kBoat, 90.0f);
  key(KEY_BIT_CURSOR, KEY_DOWN, 2, CURSOR_NORTH);  // 7 pixels up the screen is east with heading 90
  EXPECT_EQ(cursor().x, kBoat.x + 7);
  EXPECT_EQ(cursor().y, kBoat.y);
  POSITION pos{};
  const POINT pt = cursor();
  nv_MeterToDegr(&pt, &pos);
  double dLat = 0, dLon = 0;
  WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(2));
  EXPECT_NE(dLat, pos.lat);
  EXPECT_FLOAT_EQ(f("ICTD"), static_cast<float>(dLat));
  EXPECT_FLOAT_EQ(f("ICND"), static_cast<float>(dLon));
  // An inactive cursor starts at the boat with the chart's heading.
  putBool("ICAC", false);
  putFloat("ICHH", 45.0f);
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_ILLEGAL);
  EXPECT_FALSE(b("ICAC"));
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_NORTH);
  EXPECT_TRUE(b("ICAC"));
  EXPECT_FLOAT_EQ(f("ICHD"), 45.0f);
  EXPECT_NEAR(cursor().x - kBoat.x, 1, 1);
  EXPECT_NEAR(cursor().y - kBoat.y, 1, 1);
}

TEST_F(CursorTest, BirdsEyeMovesForwardAndTurns) {
  view(BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  struct {
    S32 nScale;
    CURSOR_POSITION eCursor;
    POINT ptMove;
    float fHeading;
  } cases[] = {
      {kOnePixelPerMetre, CURSOR_NORTH_EAST, {0, 8}, 3.0f},
      {kOnePixelPerMetre, CURSOR_EAST, {0, 0}, 3.0f},
      {kOnePixelPerMetre, CURSOR_SOUTH_WEST, {0, -8}, 357.0f},
      {1, CURSOR_NORTH, {0, 32767}, 0.0f},
      {kOnePixelPerMetre * 1000, CURSOR_NORTH, {0, 1}, 0.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.eCursor);
    SetUp();
    view(BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    putS32("IBPM", c.nScale);
    key(KEY_BIT_CURSOR, KEY_DOWN, 1, c.eCursor);
    EXPECT_TRUE(b("ICAC"));
    EXPECT_EQ(cursor().x - kBoat.x, c.ptMove.x);
    EXPECT_EQ(cursor().y - kBoat.y, c.ptMove.y);
    EXPECT_FLOAT_EQ(f("ICHD"), c.fHeading);
    EXPECT_EQ(clicks(), "G");
  }
  // Heading 90 rounded from 89.6: forward is east.
  SetUp();
  view(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
  putFloat("IHDG", 89.6f);
  key(KEY_BIT_CURSOR, KEY_DOWN, 2, CURSOR_NORTH);
  EXPECT_EQ(cursor().x - kBoat.x, 8);
  EXPECT_EQ(cursor().y - kBoat.y, 0);
  EXPECT_EQ(clicks(), "");  // not the first report
  // An inactive camera point that neither moves nor turns: nothing, not even a click.
  putBool("ICAC", false);
  key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_UP);
  EXPECT_FALSE(b("ICAC"));
  EXPECT_EQ(clicks(), "");
}

}  // namespace
