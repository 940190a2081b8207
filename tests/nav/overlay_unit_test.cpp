// The navigation overlay in the running unit's chart view: two marks left behind the simulated boat, a go-to to
// the cursor, and the picture written when the process ends; the same overlay ahead of the boat in the bird's-eye
// view.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../sonar/unit_picture.h"
#include "chart/persp/chart_perspective.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/render/nav_draw.h"
#include "nav/u_nav.h"
#include "nav_unit_fixture.h"
#include "unit_screen.h"
#include "test_environment.h"
#include "unit_keypad.h"
#include "view/view.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kUp = 105, kLeft = 23, kMark = 36,
                         kView = 28, kGoto = 18, kZoomIn = 106;

// A point at the distance along the bearing (degrees clockwise from up) from p, in rows from the top.
std::pair<double, double> along(Pixel p, double dBearing, double dDistance) {
  const double r = dBearing * M_PI / 180.0;
  return {p.x + dDistance * std::sin(r), p.y - dDistance * std::cos(r)};
}

// The chart view's picture with the boat at the pane's centre, heading dHeading (degrees, north up).
void judgeChart(const std::string &sShot, double dHeading) {
  const Screen shot(screen(sShot));
  // The pane right of the 160-pixel info column: its centre (480, 240), y up, is row 239.
  const Pixel P{480, kH - 1 - 240};

  // The boat: the large icons of scale 12, turned by quarter turns; the one of the heading's ten degrees (or a
  // neighbour, for a frame drawn a second before the heading was logged).
  const ICON *const apIcons[9] = {&boat_icon_0,  &boat_icon_10, &boat_icon_20, &boat_icon_30, &boat_icon_40,
                                  &boat_icon_50, &boat_icon_60, &boat_icon_70, &boat_icon_80};
  const int n = static_cast<int>(std::fmod(dHeading + 5.0, 360.0) / 10.0) % 36;
  double dBest = 0;
  Pixel best{};
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (int k : {(n + 35) % 36, n, (n + 1) % 36}) {
    const Stamp boat([&](BITMAP *pBitmap, POINT origin) {
      G_ICON_vPutRotated(pBitmap, apIcons[k % 9], &origin, static_cast<G_ICON_ROTATION>(k / 9));
    });
    for (int y = P.y - 40; y <= P.y + 40; ++y) {
      for (int x = P.x - 40; x <= P.x + 40; ++x) {
        const double d = boat.match(shot, x, y);
        if (d <= dBest) continue;
        dBest = d, best = {x, y};
        x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000;
        for (const auto &[p, c] : boat.ink) {
          x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
      }
    }
  }
  // The projection's lines may cross the bow.
  EXPECT_GE(dBest, 0.9) << "no boat icon of heading " << dHeading << " near the pane centre";
  // The drawer's anchors put the icon's box up to a pixel and a half off the boat's pixel.
  EXPECT_NEAR(best.x + (x0 + x1) / 2.0, P.x, 2.0);
  EXPECT_NEAR(best.y + (y0 + y1) / 2.0, P.y, 2.0);

  // "Standard": the shaft from the bow, the head's apex a third of 432 pixels ahead, traced in chart colour 0, on
  // one line. The last frame may be up to the boat icon's step off the logged heading while the boat turns.
  double dFound = NAN;
  for (double a = dHeading - 10; a <= dHeading + 10 && std::isnan(dFound); a += 0.5) {
    const auto [ax, ay] = along(P, a, 144);
    const auto [sx, sy] = along(P, a, 60);
    if (shot.near(chartColour(0), ax, ay, 2) && shot.near(chartColour(0), sx, sy, 1)) dFound = a;
  }
  ASSERT_FALSE(std::isnan(dFound)) << "no projection ahead of the boat near heading " << dHeading;
  EXPECT_FALSE(shot.near(chartColour(0), along(P, dFound, 180).first, along(P, dFound, 180).second, 2))
      << "the projection runs past its head";

  // The track behind the boat, in chart colour 7 ('SNCC'), reaching up to it.
  int nBehind = 0;
  for (const Pixel &p : shot.all(chartColour(7))) {
    const double dx = p.x - P.x, dy = p.y - P.y, dist = std::hypot(dx, dy);
    const auto [hx, hy] = along({0, 0}, dHeading, 1);
    if (dist > 15 && dist < 80 && (dx * hx + dy * hy) < -0.5 * dist) ++nBehind;
  }
  EXPECT_GE(nBehind, 20) << "no track behind the boat";

  // The marks' labels in entry 101, the temporary waypoint's in entry 102.
  EXPECT_EQ(textIn(shot, "WP001", gCOLOR_pcolColorTable[101]).size(), 1u);
  EXPECT_EQ(textIn(shot, "WP002", gCOLOR_pcolColorTable[101]).size(), 1u);
  const std::vector<Pixel> temporary = textIn(shot, "WP003", gCOLOR_pcolColorTable[102]);
  ASSERT_EQ(temporary.size(), 1u);

  // The go-to's origin with the start icon.
  const Stamp start([](BITMAP *pBitmap, POINT origin) { G_ICON_vPut(pBitmap, &WaypointStart_icon, &origin); });
  const std::vector<Pixel> starts = start.find(shot, 0.95, 160, 0, kW - 20, kH - 20);
  ASSERT_FALSE(starts.empty()) << "no start icon";
  for (const Pixel &p : starts) {
    EXPECT_LE(std::abs(p.x - starts[0].x) + std::abs(p.y - starts[0].y), 2) << "start icons apart";
  }
  const double w = G_ICON_u32GetWidth(&WaypointStart_icon), h = G_ICON_u32GetHeight(&WaypointStart_icon);
  const double sx = starts[0].x + w / 2, sy = starts[0].y - h / 2;
  // The active leg in chart colour 10 from there to the temporary waypoint, left of its label and 7 rows below
  // the label's pen position. The boat runs along it and its projection covers it: looked for beyond the
  // projection's head, short of the waypoint's icon.
  const double tx = temporary[0].x - 9, ty = temporary[0].y - 7;
  const double dLeg = std::hypot(tx - sx, ty - sy);
  int nLooked = 0;
  for (double d = 0; d < dLeg - 15; d += 5) {
    const double x = sx + d / dLeg * (tx - sx), y = sy + d / dLeg * (ty - sy);
    if (std::hypot(x - P.x, y - P.y) < 160) continue;
    ++nLooked;
    EXPECT_TRUE(shot.near(chartColour(10), x, y, 3)) << "no active leg at (" << x << ", " << y << ") on the way from ("
                                                     << sx << ", " << sy << ") to (" << tx << ", " << ty << ")";
  }
  EXPECT_GE(nLooked, 10) << "the temporary waypoint lies too close to the boat";
}

class OverlayUnitRun : public NavUnitFixture {
 protected:
  // The simulator, chosen in the start-up menu during the splash, its quick set-up menu closed and the chart
  // view shown.
  void enterSimulatorChart(UnitProcess &unit) {
    ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kMenu, "start-up menu open")) << unit.out();
    tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("system state 4", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
    // The fresh unit's quick set-up menu, closed.
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    for (int n = 0; n < 6 && lastLogged(unit, "CMNU") != 0; ++n) {
      tap(kExit);
      unit.waitForNext("key CMNU = 0 ", 3000);
    }
    ASSERT_EQ(lastLogged(unit, "CMNU"), 0) << unit.out();
    // No vessel offset by default: the chart keeps the boat at the pane's centre.
    EXPECT_EQ(lastLogged(unit, "SVOS"), 0) << unit.out();
    ASSERT_TRUE(keyUntilLogged(unit, kView, "CVEW", CHART_VIEW_PRIORITY)) << unit.out();
  }
  // The chart at scale 12, where ten seconds of the boat's run keep marks' labels apart, until the simulator's
  // clock is 40 s past its first reading (*pnStart): the boat, which leaves its start heading east, then runs north.
  void chartAtScale12OnTheRunNorth(UnitProcess &unit, long *pnStart) {
    ASSERT_NO_FATAL_FAILURE(enterSimulatorChart(unit));
    ASSERT_TRUE(keyUntilLogged(unit, kZoomIn, "SNCS", 12)) << unit.out();
    const size_t at = unit.out().find("key IDTM = ");
    ASSERT_NE(at, std::string::npos) << unit.out();
    *pnStart = atol(unit.out().c_str() + at + 11);
    ASSERT_GE(clockAt(unit, *pnStart + 40), *pnStart + 40) << unit.out();
  }
};

bool lastScreenHas(const UnitProcess &unit, int nLayer) { return TEST_bLastScreenHas(unit.out(), nLayer); }

// The simulator started from the start-up menu, the chart view chosen and zoomed in to scale 12; MARK twice ten
// seconds of the simulator apart while the boat runs, ten seconds on the cursor moved up and left, GOTO to the
// cursor and EXIT from the cursor. The picture written at the end shows the chart centred on the boat again:
// the boat with its "Standard" projection, the track behind it, both marks labelled, the go-to's origin with
// the start icon and its leg to the temporary waypoint at the cursor.
TEST_F(OverlayUnitRun, MarksGoToAndTrackOnTheChart) {
  const std::string sShot = m_sDir + "/chart.png";
  double dHeading = NAN;
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,ICAC,SVOS,IDTM,IHDG", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    // The marks are made on the boat's run north.
    long nStart = 0;
    ASSERT_NO_FATAL_FAILURE(chartAtScale12OnTheRunNorth(unit, &nStart));
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    ASSERT_GE(clockAt(unit, nStart + 50), nStart + 50) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP002 Created\"")) << unit.out();
    ASSERT_GE(clockAt(unit, nStart + 60), nStart + 60) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kUp, "key ICAC = 1 ")) << unit.out();
    hold(kUp, 2000);
    hold(kLeft, 2000);
    ASSERT_TRUE(tapUntil(unit, kGoto, "navigation note \"Navigation started toward waypoint WP003\"")) << unit.out();
    // The first EXIT may only close the note's box; then the cursor takes it and goes.
    ASSERT_TRUE(tapUntil(unit, kExit, "key ICAC = 0 ", 3000, 4)) << unit.out();
    ASSERT_EQ(lastLogged(unit, "CVEW"), CHART_VIEW_PRIORITY) << unit.out();
    // A few seconds more for the chart to come back to the boat.
    const size_t atNow = unit.out().rfind("key IDTM = ");
    const long nNow = atol(unit.out().c_str() + atNow + 11);
    ASSERT_GE(clockAt(unit, nNow + 3), nNow + 3) << unit.out();
    for (int n = 0; n < 10 && lastScreenHas(unit, ALARM_LAYER); ++n) unit.waitForNext("showing view", 2000);
    ASSERT_FALSE(lastScreenHas(unit, ALARM_LAYER)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    dHeading = lastLoggedFloat(unit, "IHDG");
    ASSERT_FALSE(std::isnan(dHeading)) << unit.out();
  }
  judgeChart(sShot, dHeading);
  // A failing picture is kept beside the test, as the golden tests keep theirs.
  if (HasFailure()) std::filesystem::copy_file(sShot, "overlay_unit_chart.actual.png",
                                               std::filesystem::copy_options::overwrite_existing);
}


// The bird's-eye view's picture at scale 13 while navigating, heading about north: the highway view of a unit
// without terrain data, its compass band, the leg to the temporary waypoint, the track behind the boat, the pins
// of the marks and the go-to's point with their names and the boat model at the reference point.
void judgeBirdsEye(const std::string &sShot, long nPalette) {
  const Screen shot(screen(sShot));
  constexpr S32 kScale = 13;
  // The reference point: the boat's ground point, projected with the view's centre offset while navigating.
  POINT ref{0, 0};
  const GP_ROTCONTEXT rot{};  // the origin turns onto itself
  const POINT centre{626, 455};
  U_NAV_vConvertMMToHighwayViewPixel(&ref, 0, &rot, &centre, T_CHART_nCalculateHighwayPixelsPerMMM(kScale),
                                     T_CHART_nCalculateHighwayEyeOffsetMM(kScale));
  const Pixel R{ref.x, kH - 1 - ref.y};
  // The view's pane, right of the data boxes.
  constexpr int kLeft = 395;

  // Sky above the horizon, the ground below it the most common colour.
  const COLOR sky = shot.at(700, 50);
  std::map<COLOR, int> below;
  for (int y = 120; y < kH; y += 3) {
    for (int x = kLeft; x < kW; x += 3) ++below[shot.at(x, y)];
  }
  const COLOR ground = std::max_element(below.begin(), below.end(), [](const auto &a, const auto &b) {
                         return a.second < b.second;
                       })->first;
  EXPECT_NE(ground, sky);
  for (int x = kLeft + 5; x < kW; x += 20) EXPECT_EQ(shot.at(x, 50), sky) << "no sky at column " << x;

  // The compass band: its "N" in entry 32 above the horizon, near the pane's middle for a heading about north.
  const std::vector<Pixel> north = textIn(shot, "N", gCOLOR_pcolColorTable[32]);
  ASSERT_EQ(north.size(), 1u) << "no compass band";
  EXPECT_LT(north[0].y, 100);
  EXPECT_NEAR(north[0].x, R.x, 120);

  // The boat's wire model in chart colour 22 around the reference point.
  int nBoat = 0;
  for (int y = R.y - 60; y <= R.y + 10; ++y) {
    for (int x = R.x - 30; x <= R.x + 30; ++x) nBoat += shot.at(x, y) == chartColour(22);
  }
  EXPECT_GE(nBoat, 40) << "no boat model at (" << R.x << ", " << R.y << ")";

  // The track behind the boat in chart colour 7 ('SNCC'), between the reference point and the bottom edge.
  int nTrack = 0;
  for (int y = R.y + 5; y < kH; ++y) {
    for (int x = R.x - 40; x <= R.x + 40; ++x) nTrack += shot.at(x, y) == chartColour(7);
  }
  EXPECT_GE(nTrack, 15) << "no track behind the boat";

  // The pins, each with its name centred above it: the marks' in entry 98, the temporary waypoint's in 99.
  // The black-stemmed pin under palette 1 ('SPAL'), the white-stemmed one otherwise.
  const ICON *pPin = nPalette == 1 ? &Wpt_pin_blk_icon : &Wpt_pin_icon;
  const Stamp pin([&](BITMAP *pBitmap, POINT origin) { G_ICON_vPut(pBitmap, pPin, &origin); });
  const std::vector<Pixel> pins = pin.find(shot, 0.95, kLeft, 0, kW, kH);
  const int w = static_cast<int>(G_ICON_u32GetWidth(pPin)), h = static_cast<int>(G_ICON_u32GetHeight(pPin));
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load() != nullptr ? std_11x14_font_def_ptr.load()
                                                                    : &corvan_11x14_font_def;
  auto pinUnder = [&](const char *pcName, U32 nEntry) -> Pixel {
    const std::vector<Pixel> labels = textIn(shot, pcName, gCOLOR_pcolColorTable[nEntry]);
    EXPECT_EQ(labels.size(), 1u) << "no name " << pcName;
    if (labels.empty()) return {-1000, -1000};
    const double dMiddle = labels[0].x + G_STRING_u32GetWidth(pFont, pcName) / 2.0;
    for (const Pixel &p : pins) {
      if (std::abs(p.x + (w - 1) / 2 - dMiddle) <= 2 && std::abs(p.y - h - 1 - labels[0].y) <= 1) return p;
    }
    ADD_FAILURE() << "no pin under " << pcName << " at (" << labels[0].x << ", " << labels[0].y << ")";
    return {-1000, -1000};
  };
  const Pixel wp1 = pinUnder("WP001", 98), wp2 = pinUnder("WP002", 98), wp3 = pinUnder("WP003", 99);
  // All ahead of the boat; the go-to's point the farthest.
  EXPECT_LT(wp1.y, R.y - 60);
  EXPECT_LT(wp2.y, R.y - 60);
  EXPECT_LT(wp3.y, std::min(wp1.y, wp2.y));

  // The current leg in chart colour 10 from the go-to's origin behind the boat to the temporary waypoint's pin:
  // found at the boat, a little aside for the boat's cross-track error, and followed from there to the pin
  // beyond the boat model. How far behind the boat the origin lies depends on how long the keys took: the leg is
  // looked for from 30 rows below the reference point up to 20 above it.
  if (wp3.x < 0) return;
  const double tx = wp3.x + (w - 1) / 2, ty = wp3.y;
  int nBelow = R.y + 30;
  int nLegX = -1;
  for (; nBelow >= R.y - 20 && nLegX < 0; nBelow -= 2) {
    for (int d = 0; d <= 20 && nLegX < 0; ++d) {
      if (shot.at(R.x + d, nBelow) == chartColour(10)) nLegX = R.x + d;
      else if (shot.at(R.x - d, nBelow) == chartColour(10)) nLegX = R.x - d;
    }
  }
  nBelow += 2;
  ASSERT_GE(nLegX, 0) << "no leg at the boat";
  int nLooked = 0;
  for (double f = 0.05; f < 0.97; f += 0.02) {
    const double x = nLegX + f * (tx - nLegX), y = nBelow + f * (ty - nBelow);
    if (y > R.y - 65) continue;
    ++nLooked;
    EXPECT_TRUE(shot.near(chartColour(10), x, y, 2)) << "no leg at (" << x << ", " << y << ")";
  }
  EXPECT_GE(nLooked, 10);
}


// The same run with the marks and the go-to put ahead of the boat on its way north, then VIEW to the bird's-eye
// view: its highway picture (no terrain dataset) carries the route's leg, the track, both pins with their names,
// the compass band and the boat model.
TEST_F(OverlayUnitRun, MarksGoToAndTrackInTheBirdsEyeView) {
  const std::string sShot = m_sDir + "/birdseye.png";
  long nPalette = -1;
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,SNBS,ICAC,SVOS,IDTM,SPAL", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    // On its run north the boat has the cursor's marks and the go-to's point ahead.
    long nStart = 0;
    ASSERT_NO_FATAL_FAILURE(chartAtScale12OnTheRunNorth(unit, &nStart));
    ASSERT_TRUE(tapUntil(unit, kUp, "key ICAC = 1 ")) << unit.out();
    // Each hold starts the cursor slowly again; the go-to's point lies far enough that the boat does not arrive.
    hold(kUp, 2000);
    hold(kLeft, 1000);
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    hold(kRight, 1500);
    hold(kUp, 1000);
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP002 Created\"")) << unit.out();
    hold(kUp, 2000);
    ASSERT_TRUE(tapUntil(unit, kGoto, "navigation note \"Navigation started toward waypoint WP003\"")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kExit, "key ICAC = 0 ", 3000, 4)) << unit.out();
    ASSERT_TRUE(keyUntilLogged(unit, kView, "CVEW", BIRDS_EYE_VIEW_PRIORITY)) << unit.out();
    ASSERT_TRUE(keyUntilLogged(unit, kZoomIn, "SNBS", 13)) << unit.out();
    const size_t atNow = unit.out().rfind("key IDTM = ");
    const long nNow = atol(unit.out().c_str() + atNow + 11);
    ASSERT_GE(clockAt(unit, nNow + 3), nNow + 3) << unit.out();
    ASSERT_FALSE(lastScreenHas(unit, ALARM_LAYER)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    nPalette = lastLogged(unit, "SPAL");
  }
  EXPECT_EQ(system(("pngcheck -q " + sShot + " > /dev/null").c_str()), 0) << sShot;
  judgeBirdsEye(sShot, nPalette);
  if (HasFailure()) std::filesystem::copy_file(sShot, "overlay_unit_birdseye.actual.png",
                                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
