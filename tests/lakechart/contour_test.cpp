#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lake_png.h"
#include "lake_sample.h"
#include "lakechart/cl_heap.h"
#include "lakechart/contour/ftc_contour.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/lake_instance.h"
#include "lakechart/dataset/lake_objects.h"

namespace {

constexpr double kLakeX = 500000, kLakeY = 4982950;  // the sample lake's centre
constexpr double kIslandX = kLakeX - 260, kIslandY = kLakeY + 90;

// The sample's ellipse radius of a point (its contour of depth d lies at 1 - d / 26).
double Rho(DPOINT p) { return std::hypot((p.x - kLakeX) / 600, (p.y - kLakeY) / 400); }
// The island's radius of a point (its contour of depth d lies at 1 + d / 14).
double IslandRho(DPOINT p) { return std::hypot((p.x - kIslandX) / 80, (p.y - kIslandY) / 60); }

class LakeContourTest : public LakeFixture {
 protected:
  void Open(const LAKEGEN_SCENARIO *pScenario = nullptr) {
    h_ = ClCreateInstance(SampleRoot(pScenario).c_str());
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    for (FTCHandle *p : handles_) TRQVantrelClear(p);
    ClearVantrelTileBuffer();
    DepthOffset = 0;
    ClDestroyInstance(h_);
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
    LakeFixture::TearDown();
  }
  FTCHandle *Keep(void *pHandle) {
    auto *p = static_cast<FTCHandle *>(pHandle);
    if (p != nullptr) handles_.push_back(p);
    return p;
  }
  FTCHandle *Pick(double x, double y, S32 maxPoints = 60, double spacing = 8) {
    std::memset(acText_, 0, sizeof acText_);
    return Keep(TRQVantrelInit(x, y, 20, maxPoints, spacing, acText_, &depth_, azimuths_, deeper_, user_));
  }
  FTCHandle *Request(FTCHandle *p, S32 kind, double offset = 0, double lon = 0, double lat = 0) {
    FtcRequest r{};
    r.latitude = lat;
    r.offset = offset;
    r.loopWindow = static_cast<S32>(std::fabs(offset) + 15);
    r.wantDepths = 1;
    return Keep(TRQVantrelRequestTrack(p, kind, lon, &r));
  }
  // The northing of the contour of that depth straight south of the lake's middle.
  static double SouthContour(double depth) { return kLakeY - 400 * (1 - depth / 26); }

  ClInstance h_ = nullptr;
  std::vector<FTCHandle *> handles_;
  char acText_[32] = {};
  S32 depth_ = -1, azimuths_[2] = {}, deeper_[2] = {}, user_[2] = {};
};

// The largest offset-track point's distance from the traced contour, and the smallest.
void OffsetSpread(const FTCHandle *p, double *pLo, double *pHi) {
  *pLo = 1e9;
  *pHi = 0;
  for (S32 k = 0; k < p->track.nOffset; ++k) {
    double d = 1e9;
    for (S32 j = 0; j + 1 < p->track.nTraced; ++j) {
      // Distance to the traced segment j.
      const DPOINT a = p->track.pTraced[j], b = p->track.pTraced[j + 1], q = p->track.pOffset[k];
      const double vx = b.x - a.x, vy = b.y - a.y, l2 = vx * vx + vy * vy;
      const double t = l2 > 0 ? std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / l2, 0.0, 1.0) : 0;
      d = std::min(d, std::hypot(q.x - a.x - t * vx, q.y - a.y - t * vy));
    }
    *pLo = std::min(*pLo, d);
    *pHi = std::max(*pHi, d);
  }
}

// An 11 x 11 square of that entry around the pixel.
bool Square(const ImageTile *t, CL_POINT c, U8 entry) {
  for (S32 y = c.y - 5; y <= c.y + 5; ++y) {
    for (S32 x = c.x - 5; x <= c.x + 5; ++x) {
      if (x < 0 || y < 0 || x >= t->width || y >= t->height) return false;
      if (t->pPixels[static_cast<size_t>(y) * t->width + x] != entry) return false;
    }
  }
  return true;
}

// The decoded tile of the level holding the world point, marked for the handle (freed with cl_free).
ImageTile *DecodedTile(FTCHandle *h, CL_POINT w) {
  SetGridVals(h->level);
  const S32 cell = GridCellID(w);
  GetGridBounds(cell, &QVImageBounds);
  S32 status = 0;
  return GetTRQImageTileFromScaleAndID(h->level, cell, h, &status, FALSE);
}

std::vector<std::string> RunTool(const std::string &command, const std::string &input) {
  const std::string in = ::testing::TempDir() + "contour_tool_in.txt";
  {
    std::ofstream f(in);
    f << input;
  }
  std::vector<std::string> lines;
  FILE *pf = popen((command + " < " + in).c_str(), "r");
  if (pf == nullptr) return lines;
  char ac[256];
  while (std::fgets(ac, sizeof ac, pf) != nullptr) lines.emplace_back(ac);
  pclose(pf);
  return lines;
}

TEST_F(LakeContourTest, WorkLevelIsTheValidLevelNearestTheWantedScale) {
  Open();
  struct Case {
    double m;
    S32 level;
  } const cases[] = {{0.5, 7}, {1.0, 6}, {0.4, 7}, {0.3, 8}, {0.1, 8}, {100, 1}, {26, 1}, {12, 3}};
  for (const Case &c : cases) EXPECT_EQ(FtcLevelNearest(c.m), c.level) << c.m;
}

TEST_F(LakeContourTest, PickFindsTheContourWithinReachOnly) {
  Open();
  const double y = SouthContour(10);
  // View scale 20 at 0.5 m per pixel: a radius of 21 m, the contour searched 10 m each way.
  struct Case {
    double dy;
    bool bFound;
  } const cases[] = {{8, true}, {-8, true}, {15, false}, {-15, false}};
  S32 deeperNorth[2] = {}, userNorth[2] = {};
  for (const Case &c : cases) {
    FTCHandle *p = Pick(kLakeX, y + c.dy);
    ASSERT_EQ(p != nullptr, c.bFound) << c.dy;
    if (p == nullptr) continue;
    EXPECT_STREQ(acText_, "10 feet") << c.dy;
    EXPECT_EQ(depth_, 10);
    EXPECT_EQ(p->mode, FTC_SELECTION);
    EXPECT_EQ(p->busy, 0);
    EXPECT_NEAR(Rho(p->start), 1 - 10.0 / 26, 0.005);
    // The two directions run opposite ways along the contour (west and east here).
    EXPECT_NEAR(std::abs(DeltaAZ(azimuths_[0] * M_PI / 180, azimuths_[1] * M_PI / 180)), M_PI, 0.6) << c.dy;
    // Deeper water (north, the lake's middle) lies on opposite sides of the two directions.
    EXPECT_EQ(deeper_[0], -deeper_[1]);
    if (c.dy > 0) {
      std::memcpy(deeperNorth, deeper_, sizeof deeperNorth);
      std::memcpy(userNorth, user_, sizeof userNorth);
      // Picked on the deeper side: the user's side is the deeper one.
      EXPECT_EQ(user_[0], deeper_[0]);
      EXPECT_EQ(user_[1], deeper_[1]);
    } else {
      // From the other side the user's sides turn over; the deeper sides stay.
      EXPECT_EQ(deeper_[0], deeperNorth[0]);
      EXPECT_EQ(user_[0], -userNorth[0]);
      EXPECT_EQ(user_[1], -userNorth[1]);
    }
  }
}

// A pick whose contour pixel is the last column of its tile: the start's whole metres fall into the tile east of
// it, which the first direction's walk decodes and drops again. Decoded anew for the second direction, that tile
// must not carry the start's stop dot across the contour, or the second direction has nowhere to go.
TEST_F(LakeContourTest, APickOnATilesEastEdgeWalksBothDirections) {
  Open();
  FTCHandle *p = Pick(kLakeX + 3.6, SouthContour(10) + 0.75);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->pixel.x, 255);  // tiles of 256 pixels at the work level
  EXPECT_GT(distpd(p->seven[1], p->start), 2.0);
  EXPECT_GT(p->listCount, p->split + 1) << "the second direction crossed into the east tile";
  EXPECT_NEAR(std::abs(DeltaAZ(azimuths_[0] * M_PI / 180, azimuths_[1] * M_PI / 180)), M_PI, 0.6);
}

// The sample with a contour of depth 0 (symbol 11) along its shores.
LAKEGEN_SCENARIO ShoreScenario() {
  const std::string depths = " 1 11 10 0 20 0 10 20 0 5 5 10 10 15 15 20 20 25 5 0 15 0 0 0\n";
  return LAKE_SAMPLE_scenario("symbols2" + depths + "symbols" + depths + "shorecontour 11\n");
}

TEST_F(LakeContourTest, OnTheShoreContourTheUserSidesAreTheDeeperSides) {
  LAKEGEN_SCENARIO s = ShoreScenario();
  Open(&s);
  // The south shore, picked from the water and from the land: the user's sides do not turn over.
  const double shoreY = kLakeY - 400;
  for (const double dy : {6.0, -6.0}) {
    FTCHandle *p = Pick(kLakeX, shoreY + dy);
    ASSERT_NE(p, nullptr) << dy;
    EXPECT_STREQ(acText_, "0 feet");
    EXPECT_EQ(depth_, 0);
    EXPECT_NEAR(Rho(p->start), 1, 0.01);
    EXPECT_EQ(deeper_[0], -deeper_[1]);
    EXPECT_EQ(user_[0], deeper_[0]) << dy;
    EXPECT_EQ(user_[1], deeper_[1]) << dy;
    // Deeper water lies north, the lake's middle: to the right going west.
    const bool bWestFirst = azimuths_[0] > 90 && azimuths_[0] < 270;
    EXPECT_EQ(deeper_[0], bWestFirst ? 1 : -1) << azimuths_[0];
  }
  // The 10-foot contour of the same data set keeps the picked side.
  FTCHandle *p = Pick(kLakeX, SouthContour(10) - 8);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(acText_, "10 feet");
  EXPECT_EQ(user_[0], -deeper_[0]);
}

TEST_F(LakeContourTest, APointObjectNearThePickLeavesTheContoursDepth) {
  // A buoy 5 m from the pick point, listed by its class name.
  const double y = SouthContour(10);
  char acLine[80];
  std::snprintf(acLine, sizeof acLine, "point %d %d 5 0 0\n", static_cast<int>(kLakeX) + 5, static_cast<int>(y + 6));
  LAKEGEN_SCENARIO s = LAKE_SAMPLE_scenario(acLine);
  Open(&s);
  FTCHandle *p = Pick(kLakeX, y + 6);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(acText_, "10 feet");
  EXPECT_EQ(depth_, 10);
}

TEST_F(LakeContourTest, AnIslandIsClosedAndItsListGoesRoundBothHalves) {
  Open();
  FTCHandle *p = Pick(kIslandX + 80 * (1 + 5.0 / 14) - 4, kIslandY, 100);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(acText_, "5 feet");
  EXPECT_EQ(p->closed, 1);
  ASSERT_GT(p->split, 1);
  ASSERT_GT(p->listCount, p->split + 2);
  const CL_POINT s = DPOINTtoCL_POINT(p->start);
  const auto same = [](CL_POINT a, CL_POINT b) { return a.x == b.x && a.y == b.y; };
  // Start, (crossings), quarter 1, start, (crossings), quarter 2, start.
  EXPECT_TRUE(same(p->pList[0], s));
  EXPECT_TRUE(same(p->pList[p->split], s));
  EXPECT_TRUE(same(p->pList[p->listCount - 1], s));
  const DPOINT q1 = CL_POINTtoDPOINT(p->pList[p->split - 1]), q2 = CL_POINTtoDPOINT(p->pList[p->listCount - 2]);
  // The quarter points lie on the island's contour on opposite sides (north and south of its middle).
  EXPECT_NEAR(IslandRho(q1), 1 + 5.0 / 14, 0.03);
  EXPECT_NEAR(IslandRho(q2), 1 + 5.0 / 14, 0.03);
  EXPECT_LT((q1.y - kIslandY) * (q2.y - kIslandY), 0);
  // Traced with room for more than its length, the track is continuous; a short piece of it is not.
  EXPECT_EQ(IsFTCTrackContinuous(Request(p, 1)), 1);
  FTCHandle *shortTrack =
      Keep(TRQVantrelInit(p->picked.x, p->picked.y, 20, 10, 8, nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(shortTrack, nullptr);
  EXPECT_EQ(IsFTCTrackContinuous(Request(shortTrack, 1)), 0);
  EXPECT_EQ(IsFTCTrackContinuous(nullptr), 0);
}

TEST_F(LakeContourTest, ATraceStopsAtItsPointsOrItsLengthAndFollowsTheContour) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  for (S32 kind : {1, 2}) {
    FTCHandle *t = Request(p, kind);
    ASSERT_NE(t, nullptr) << kind;
    EXPECT_EQ(t->mode, FTC_HIGHLIGHT);
    EXPECT_LE(t->track.nTraced, 60);
    double sum = 0;
    for (S32 k = 0; k + 1 < t->track.nTraced; ++k) {
      const double d = distpd(t->track.pTraced[k], t->track.pTraced[k + 1]);
      EXPECT_GE(d, 8);
      EXPECT_LT(d, 10);
      sum += d;
    }
    EXPECT_GT(sum, 440) << kind;
    EXPECT_LT(sum, 490) << kind;
    for (S32 k = 0; k < t->track.nTraced; ++k) EXPECT_NEAR(Rho(t->track.pTraced[k]), 1 - 10.0 / 26, 0.005) << k;
    S32 n = 0;
    const S32 *pTrack = GetFTCTrack(t, &n);
    ASSERT_NE(pTrack, nullptr);
    EXPECT_GT(n, 50);
    EXPECT_LE(n, 60);
    // Direction 1 runs west, direction 2 east.
    const double dx = t->track.pTraced[t->track.nTraced - 1].x - t->start.x;
    EXPECT_EQ(dx < 0, kind == 1) << dx;
    // The selection handle is the caller's still.
    EXPECT_EQ(p->mode, FTC_SELECTION);
  }
}

TEST_F(LakeContourTest, AContourAlongATileSeamIsTracedOnce) {
  Open();
  // The shelf east of the middle holds the 20-foot contour in the last column west of the seam x = 500000.
  FTCHandle *p = Pick(kLakeX - 3, kLakeY + 40);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(acText_, "20 feet");
  EXPECT_LT(std::fabs(p->start.x - kLakeX), 1);
  for (S32 kind : {1, 2}) {
    FTCHandle *t = Request(p, kind);
    ASSERT_NE(t, nullptr);
    const DPOINT *pt = t->track.pTraced;
    S32 onSeam = 0;
    for (S32 k = 0; k < t->track.nTraced; ++k) {
      // The 20-foot contour is a loop: the seam is its east side.
      if (std::fabs(pt[k].y - kLakeY) < 85 && pt[k].x > kLakeX - 30) {
        ++onSeam;
        EXPECT_LT(std::fabs(pt[k].x - kLakeX), 1) << kind << " " << k;
      }
      // Walked once: no later point comes back to an earlier one.
      for (S32 j = 0; j + 1 < k; ++j) EXPECT_GT(distpd(pt[j], pt[k]), 7) << kind << " " << j << " " << k;
    }
    EXPECT_GT(onSeam, 3) << kind;
  }
}

TEST_F(LakeContourTest, OffsetTracksLieBesideTheContourOnTheAskedSide) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  // Direction 1 runs west along the south shore: its right is north, towards the deeper middle.
  struct Case {
    double offset;
    double rhoSign;  // -1 nearer the middle than the contour
  } const cases[] = {{5, -1}, {-5, 1}, {0, 0}};
  for (const Case &c : cases) {
    FTCHandle *t = Request(p, 1, c.offset);
    ASSERT_NE(t, nullptr);
    double lo = 0, hi = 0;
    OffsetSpread(t, &lo, &hi);
    EXPECT_NEAR(lo, std::fabs(c.offset), 0.6) << c.offset;
    EXPECT_NEAR(hi, std::fabs(c.offset), 0.6) << c.offset;
    for (S32 k = 0; k < t->track.nOffset && c.rhoSign != 0; ++k) {
      EXPECT_EQ(Rho(t->track.pOffset[k]) < 1 - 10.0 / 26, c.rhoSign < 0) << c.offset << " " << k;
    }
  }
}

TEST_F(LakeContourTest, HandedOutPointsAreTheOffsetTrackInDegrees) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  for (double offset : {0.0, 5.0, -5.0}) {
    FTCHandle *t = Request(p, 2, offset);
    ASSERT_NE(t, nullptr);
    S32 n = 0;
    const S32 *pTrack = GetFTCTrack(t, &n);
    ASSERT_EQ(n, t->track.nOffset);
    std::ostringstream in;
    in.precision(12);
    for (S32 k = 0; k < n; ++k) in << t->track.pOffset[k].x << ' ' << t->track.pOffset[k].y << " 0 0\n";
    const auto lines = RunTool("cct -d 9 -I +proj=utm +zone=15 +ellps=WGS84", in.str());
    ASSERT_EQ(static_cast<S32>(lines.size()), n);
    for (S32 k = 0; k < n; ++k) {
      double lon = 0, lat = 0;
      std::istringstream(lines[static_cast<size_t>(k)]) >> lon >> lat;
      EXPECT_NEAR(pTrack[2 * k], lon * 1000000, 2) << offset << " " << k;
      EXPECT_NEAR(pTrack[2 * k + 1], lat * 1000000, 2) << offset << " " << k;
    }
  }
}

TEST_F(LakeContourTest, FollowOnRequestsStartWhereTheOldTrackSays) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  // East along the south shore: west of the start the lake's and the island's 10-foot contours meet.
  FTCHandle *t = Request(p, 2, 5);
  ASSERT_NE(t, nullptr);
  const DPOINT *old = t->track.pTraced;
  const S32 nOld = t->track.nTraced;
  // Reverse: from the old end back towards the old start, the offset on the other side.
  FTCHandle *back = Keep(TRQVantrelRequestTrack(t, 4, 0, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_LT(distpd(back->start, old[nOld - 1]), 3);
  EXPECT_LT(distpd(back->track.pTraced[back->track.nTraced - 1], old[0]), 10);
  EXPECT_EQ(back->track.dOffset, -5);
  // Extend: on from the old end, away from the old track.
  FTCHandle *on = Keep(TRQVantrelRequestTrack(t, 3, 0, nullptr));
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->track.dOffset, 5);
  EXPECT_LT(distpd(on->start, old[nOld - 1]), 3);
  EXPECT_GT(distpd(on->track.pTraced[3], old[nOld - 5]), distpd(on->start, old[nOld - 5]) + 20);
  EXPECT_GT(distpd(on->track.pTraced[on->track.nTraced - 1], old[nOld - 1]), 300);
  // Continue from the track point nearest a position, in the old direction or against it.
  DPOINT at = old[20];
  ConvertUTMtoLatLon(&at, 15, 1);
  FTCHandle *cont = Request(t, 6, 2, at.x, at.y);
  ASSERT_NE(cont, nullptr);
  EXPECT_LT(distpd(cont->start, old[20]), 3);
  EXPECT_LT(distpd(cont->track.pTraced[2], old[22]), 3);
  EXPECT_EQ(cont->track.dOffset, 2);
  FTCHandle *against = Request(t, 7, 2, at.x, at.y);
  ASSERT_NE(against, nullptr);
  EXPECT_LT(distpd(against->track.pTraced[2], old[18]), 3);
  // Re-offset without tracing: the same traced points, the new offset.
  FTCHandle *re = Request(t, 5, -3);
  ASSERT_NE(re, nullptr);
  ASSERT_EQ(re->track.nTraced, nOld);
  EXPECT_EQ(std::memcmp(re->track.pTraced, old, sizeof(DPOINT) * static_cast<size_t>(nOld)), 0);
  double lo = 0, hi = 0;
  OffsetSpread(re, &lo, &hi);
  EXPECT_NEAR(lo, 3, 0.6);
}

TEST_F(LakeContourTest, RequestsWithoutWhatTheyNeedGiveNull) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  for (S32 kind : {5, 6, 7, 8, 0, -1}) EXPECT_EQ(Request(p, kind), nullptr) << kind;
  EXPECT_EQ(Request(nullptr, 1), nullptr);
  S32 n = 5;
  EXPECT_EQ(GetFTCTrack(nullptr, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(GetFTCTrackDepths(nullptr, &n), nullptr);
  EXPECT_EQ(TRQVantrelEnableSelectionImage(nullptr, nullptr, 1, 0), 0);
  TRQVantrelClear(nullptr);
}

TEST_F(LakeContourTest, DepthsTakeTheLakeLevelOffsetWhenHandedOut) {
  for (const bool bMetric : {false, true}) {
    SCOPED_TRACE(bMetric);
    LAKEGEN_SCENARIO s = LAKE_SAMPLE_scenario(bMetric ? "markers 8C1B3C 7F73E4C3\n" : "");
    Open(&s);
    FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
    ASSERT_NE(p, nullptr);
    // A metric data set gives the same numbers, its text in metres.
    EXPECT_STREQ(acText_, bMetric ? "2.5 m" : "10 feet");
    EXPECT_EQ(depth_, 10);
    FTCHandle *t = Request(p, 1);
    ASSERT_NE(t, nullptr);
    S32 n = 0;
    const S32 *pDepths = GetFTCTrackDepths(t, &n);
    ASSERT_EQ(n, t->trackCount);
    ASSERT_NE(pDepths, nullptr);
    // On the contour at 1 m per pixel: its depth or the mean of an area beside it.
    for (S32 k = 0; k < n; ++k) EXPECT_TRUE(pDepths[k] == 100 || pDepths[k] == 75 || pDepths[k] == 125) << pDepths[k];
    t->pDepths[0] = 15;
    DepthOffset = -2;
    pDepths = GetFTCTrackDepths(t, &n);
    EXPECT_EQ(pDepths[0], 0);
    EXPECT_EQ(pDepths[1], std::max(0, t->pDepths[1] - 20));
    DepthOffset = 0;
    for (FTCHandle *h : handles_) TRQVantrelClear(h);
    handles_.clear();
    ClearVantrelTileBuffer();
    ClDestroyInstance(h_);
    h_ = nullptr;
  }
}

TEST_F(LakeContourTest, AHighlightMarksItsEndsWithSquaresOnlyWithoutAWidth) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  FTCHandle *t = Request(p, 1);
  ASSERT_NE(t, nullptr);
  for (S32 width : {0, 1}) {
    TRQVantrelEnableSelectedContourHighlight(t, 0x00123456, width);
    EXPECT_EQ(VantrelCreateSelectionImage, t);
    for (S32 end : {0, t->listCount - 1}) {
      const CL_POINT w = t->pList[end];
      ImageTile *tile = DecodedTile(t, w);
      ASSERT_NE(tile, nullptr);
      const U8 a = static_cast<U8>(tile->leastUsed[0]);
      EXPECT_EQ(tile->palette[4 * a], 0x56);
      EXPECT_EQ(tile->palette[4 * a + 2], 0x12);
      const CL_POINT c = WorldPointToTilePoint(CL_POINTtoDPOINT(w), &tile->bounds, tile->width, tile->height);
      EXPECT_EQ(Square(tile, c, a), width == 0) << width << " " << end;
      // The walked contour reaches the end either way.
      S32 marked = 0;
      for (S32 y = c.y - 6; y <= c.y + 6; ++y) {
        for (S32 x = c.x - 6; x <= c.x + 6; ++x) {
          if (x >= 0 && y >= 0 && x < tile->width && y < tile->height) marked += tile->pPixels[static_cast<size_t>(y) * tile->width + x] == a;
        }
      }
      EXPECT_GT(marked, 0) << width << " " << end;
      cl_free(tile);
    }
  }
  // Highlighting off: the tile comes as it is.
  t->highlight = 0;
  ImageTile *tile = DecodedTile(t, t->pList[0]);
  ASSERT_NE(tile, nullptr);
  const CL_POINT c = WorldPointToTilePoint(CL_POINTtoDPOINT(t->pList[0]), &tile->bounds, tile->width, tile->height);
  EXPECT_NE(tile->pPixels[static_cast<size_t>(c.y) * tile->width + c.x], tile->leastUsed[0]);
  cl_free(tile);
  TRQVantrelClear(t);
  handles_.erase(std::find(handles_.begin(), handles_.end(), t));
  EXPECT_EQ(VantrelCreateSelectionImage, nullptr);
}

TEST_F(LakeContourTest, ASelectionPaintsItsDirectionsInTwoColoursDashedOrNot) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  ASSERT_GT(p->listCount, p->split + 1);
  const U8 colours[8] = {82, 124, 255, 0, 255, 255, 0, 0};
  S32 counts[2][2] = {};  // [dashed][entry A, B]
  for (S32 dashed : {0, 1}) {
    EXPECT_EQ(TRQVantrelEnableSelectionImage(p, colours, 1, dashed), 1);
    // Every tile the list passes through.
    std::vector<S32> cells, firstPoint;
    SetGridVals(p->level);
    for (S32 k = 0; k < p->listCount; ++k) {
      const S32 cell = GridCellID(p->pList[k]);
      if (std::find(cells.begin(), cells.end(), cell) != cells.end()) continue;
      cells.push_back(cell);
      firstPoint.push_back(k);
    }
    for (S32 k : firstPoint) {
      ImageTile *tile = DecodedTile(p, p->pList[k]);
      ASSERT_NE(tile, nullptr);
      const size_t n = static_cast<size_t>(tile->width) * tile->height;
      for (size_t k = 0; k < n; ++k) {
        if (tile->pPixels[k] == tile->leastUsed[0]) ++counts[dashed][0];
        if (tile->pPixels[k] == tile->leastUsed[1]) ++counts[dashed][1];
      }
      cl_free(tile);
      SetGridVals(p->level);
    }
  }
  EXPECT_GT(counts[0][0], 0);
  EXPECT_GT(counts[0][1], 0);
  // Dashed: direction 2 loses the dots of every other run of eight pixels; direction 1 keeps its own.
  EXPECT_LT(counts[1][1], counts[0][1]);
  EXPECT_EQ(counts[1][0], counts[0][0]);
}

TEST_F(LakeContourTest, GoldenPicturesOfASelectionAndAHighlight) {
  Open();
  ClSetLayerType(0);
  SetOverlayInProgressQT(FALSE);
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8, 10);
  ASSERT_NE(p, nullptr);
  FTCHandle *t = Request(p, 1);
  ASSERT_NE(t, nullptr);
  const U8 colours[8] = {82, 124, 255, 0, 255, 255, 0, 0};
  struct Case {
    const char *name;
    FTCHandle *h;
    S32 width, dashed;
  } const cases[] = {
      {"render_contour_highlight_w0", t, 0, 0},
      {"render_contour_highlight_w1", t, 1, 0},
      {"render_contour_selection", p, 1, 0},
      {"render_contour_selection_dashed", p, 1, 1},
  };
  std::vector<U8> pixels(400 * 240);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.h == t) TRQVantrelEnableSelectedContourHighlight(t, 0, c.width);
    else TRQVantrelEnableSelectionImage(p, colours, c.width, c.dashed);
    ClRenderChartParams r = {};
    r.clBitmap = {400, 240, pixels.data()};
    DPOINT centre{kLakeX - 40, SouthContour(10) + 10};
    ConvertUTMtoLatLon(&centre, 15, 1);
    r.dblLatitude = centre.y;
    r.dblLongitude = centre.x;
    r.dblScale = 0.5;
    r.bIsNorthUp = TRUE;
    r.iWantDepthColors = 4;
    r.iWantContourLines = 1;
    ClBitmap bitmap = r.clBitmap;
    ASSERT_EQ(ClRenderChart(h_, &r, &bitmap, nullptr), clError_Success);
    ClPalette *pPal = nullptr;
    ClGetChartPalette(h_, &pPal);
    LAKE_PNG_vExpectGolden(bitmap, *pPal, c.name);
  }
  TRQVantrelEnableSelectedContourHighlight(nullptr, 0, 0);
}

// The instance's heap goes with it: its handles and buffered tiles are released, and a handle a caller still
// keeps is taken as none (clearing or using it would write into whatever the heap holds next).
TEST_F(LakeContourTest, ClosingTheDataSetReleasesItsHandlesAndTiles) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8);
  ASSERT_NE(p, nullptr);
  FTCHandle *t = Request(p, 1);
  ASSERT_NE(t, nullptr);
  const U8 colours[8] = {82, 124, 255, 0, 255, 255, 0, 0};
  ASSERT_EQ(TRQVantrelEnableSelectionImage(p, colours, 1, 0), 1);
  ASSERT_EQ(VantrelCreateSelectionImage, p);
  ClDestroyInstance(h_);
  h_ = nullptr;
  EXPECT_EQ(VantrelCreateSelectionImage, nullptr);
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
  S32 n = 5;
  EXPECT_EQ(GetFTCTrack(t, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(GetFTCTrackDepths(t, &n), nullptr);
  EXPECT_EQ(TRQVantrelRequestTrack(t, 5, 0, nullptr), nullptr);
  EXPECT_EQ(TRQVantrelEnableSelectionImage(p, colours, 1, 0), 0);
  TRQVantrelEnableSelectedContourHighlight(t, 0, 1);
  EXPECT_EQ(VantrelCreateSelectionImage, nullptr);
  EXPECT_EQ(IsFTCTrackContinuous(t), 0);
  for (FTCHandle *h : handles_) TRQVantrelClear(h);
  handles_.clear();
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
}

TEST_F(LakeContourTest, HandlesBeyondTheLiveListAreRefused) {
  Open();
  FTCHandle *p = Pick(kLakeX, SouthContour(10) + 8, 4);
  ASSERT_NE(p, nullptr);
  S32 nGiven = 1;
  while (Keep(CloneVantrel(p)) != nullptr) ASSERT_LT(++nGiven, 100);
  EXPECT_EQ(nGiven, 32);
  EXPECT_EQ(Request(p, 1), nullptr);
  EXPECT_EQ(TRQVantrelInit(kLakeX, SouthContour(10) + 8, 20, 4, 8, nullptr, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // One released makes room again.
  TRQVantrelClear(handles_.back());
  handles_.pop_back();
  EXPECT_NE(Request(p, 1), nullptr);
}

TEST_F(LakeContourTest, HeapFailuresEndInNoContour) {
  Open();
  const double y = SouthContour(10) + 8;
  const auto pick = [&] { return TRQVantrelInit(kLakeX, y, 20, 10, 8, nullptr, nullptr, nullptr, nullptr, nullptr); };
  // Every allocation of the call refused in turn: null or a whole result, and nothing left behind.
  const auto sweep = [&](const char *pcWhat, const std::function<void *()> &call) {
    ClearVantrelTileBuffer();
    const U32 u32Free = ClFreeMemorySize();
    for (U32 k = 1;; ++k) {
      cl_heap_vFailAllocation(k);
      auto *h = static_cast<FTCHandle *>(call());
      const bool bPending = cl_heap_bFailurePending();
      cl_heap_vFailAllocation(0);
      if (h != nullptr) {
        S32 n = 0;
        EXPECT_TRUE(h->mode == FTC_SELECTION || GetFTCTrack(h, &n) != nullptr) << pcWhat << " " << k;
      }
      TRQVantrelClear(h);
      ClearVantrelTileBuffer();
      EXPECT_EQ(ClFreeMemorySize(), u32Free) << pcWhat << " " << k;
      if (bPending) break;
    }
  };
  sweep("pick", pick);
  FTCHandle *p = Keep(pick());
  ASSERT_NE(p, nullptr);
  FTCHandle *t = Request(p, 1);
  ASSERT_NE(t, nullptr);
  for (S32 kind = 1; kind <= 7; ++kind) {
    const std::string what = "kind " + std::to_string(kind);
    sweep(what.c_str(), [&] { return TRQVantrelRequestTrack(kind <= 2 ? p : t, kind, 0, nullptr); });
  }
}

}  // namespace
