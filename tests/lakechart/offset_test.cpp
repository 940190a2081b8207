#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lakechart/cl_heap.h"
#include "lakechart/contour/ftc_offset.h"
#include "lakechart/lake_services.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNear = 1e-6;

void TestFatal(const char *pcFile, U32, const char *pcText) {
  throw std::runtime_error(std::string(pcFile) + ": " + pcText);
}
void TestLog(const char *) {}
const LAKE_SERVICES kServices = {TestFatal, TestLog, nullptr, nullptr};

using Points = std::vector<DPOINT>;

std::string Show(const Points &points) {
  std::string s;
  for (const DPOINT &p : points) s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
  return s;
}

void ExpectPoints(const Points &got, const Points &want, double tolerance) {
  ASSERT_EQ(got.size(), want.size()) << Show(got);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tolerance) << i << ": " << Show(got);
    EXPECT_NEAR(got[i].y, want[i].y, tolerance) << i << ": " << Show(got);
  }
}

class TrackOffset : public ::testing::Test {
 protected:
  void SetUp() override {
    LAKE_vSetServices(&kServices);
    ASSERT_EQ(ClSetHeap(block_.data(), static_cast<U32>(block_.size())), 1);
    free_ = ClFreeMemorySize();
  }
  void TearDown() override {
    for (DPOINT *p : {track_.pTraced, track_.pOffset}) {
      if (p != nullptr) cl_free(p);
    }
    // Whatever the calls took from the heap was given back.
    EXPECT_EQ(ClFreeMemorySize(), free_);
    U8 *puc = nullptr;
    ClReleaseHeap(&puc);
    cl_heap_vFailAllocation(0);
    LAKE_vSetServices(nullptr);
  }
  DPOINT *OnHeap(const Points &points) {
    auto *p = static_cast<DPOINT *>(cl_malloc(static_cast<U32>(points.size() * sizeof(DPOINT))));
    for (size_t i = 0; i < points.size(); ++i) p[i] = points[i];
    return p;
  }
  void Trace(const Points &points, double offset, S32 window = 0, S32 smoothing = 0) {
    if (track_.pTraced != nullptr) cl_free(track_.pTraced);
    track_.pTraced = points.empty() ? nullptr : OnHeap(points);
    track_.nTraced = static_cast<S32>(points.size());
    track_.dOffset = offset;
    track_.nLoopWindow = window;
    track_.nSmoothing = smoothing;
  }
  Points Offset() const { return Points(track_.pOffset, track_.pOffset + track_.nOffset); }
  // Runs one of the array-replacing calls on a heap copy of the points.
  template <typename Call>
  Points Run(const Points &points, Call call) {
    DPOINT *p = OnHeap(points);
    const S32 n = call(static_cast<S32>(points.size()), &p);
    Points out(p, p + (n > 0 ? n : 0));
    cl_free(p);
    return out;
  }

  std::vector<U8> block_ = std::vector<U8>(1 << 18);
  U32 free_ = 0;
  FtcTrack track_ = {};
};

TEST(TrackGeometry, Helpers) {
  const struct {
    DPOINT to;
    S32 degrees;
  } kAzimuths[] = {{{10, 0}, 0}, {{0, 10}, 90}, {{-10, 0}, 180}, {{0, -10}, 270}, {{10, -0.0001}, 360}};
  for (const auto &a : kAzimuths) EXPECT_EQ(GetAZMInDegrees({0, 0}, a.to), a.degrees) << a.to.x << "," << a.to.y;

  const struct {
    double a, b, delta;  // degrees
  } kDeltas[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {90, 45, -45}, {0, 359, -1}};
  for (const auto &d : kDeltas) EXPECT_NEAR(DeltaAZ(d.a * kPi / 180, d.b * kPi / 180), d.delta * kPi / 180, kNear) << d.a;

  const struct {
    double in, out;
  } kWraps[] = {{-kPi / 2, 1.5 * kPi}, {5 * kPi, kPi}, {0, 0}, {2 * kPi + 1, 1}};
  for (const auto &w : kWraps) {
    EXPECT_NEAR(BTWNTWOPI(w.in), w.out, kNear) << w.in;
    EXPECT_NEAR(LTWOPI(w.in), w.out, kNear) << w.in;
  }

  EXPECT_EQ(ININT(2.5), 3);
  EXPECT_EQ(ININT(-2.5), -3);
  EXPECT_EQ(ININT(-2.49), -2);
  EXPECT_EQ(iSign(0), 1);
  EXPECT_EQ(iSign(-1e-9), -1);
  EXPECT_DOUBLE_EQ(LDIST(1, 1, 4, 5), 5);
  EXPECT_DOUBLE_EQ(distp(-3, 0, 0, 4), 5);
  EXPECT_DOUBLE_EQ(distpd({0, 0}, {-6, 8}), 10);
  EXPECT_NEAR(getazm(0, 0, 0, -5), 1.5 * kPi, kNear);
  EXPECT_NEAR(LGETAZ(1, 1, 0, 0), 1.25 * kPi, kNear);
  EXPECT_NEAR(getazmd({0, 0}, {1, 1}), 0.25 * kPi, kNear);

  DPOINT d;
  dnewpt(&d, {10, 10}, kPi / 2, 5);
  EXPECT_NEAR(d.x, 10, kNear);
  EXPECT_NEAR(d.y, 15, kNear);
  CL_POINT i;
  inewpt(&i, {10, 10}, kPi, 2.5);  // 7.5 rounds away from zero
  EXPECT_EQ(i.x, 8);
  EXPECT_EQ(i.y, 10);
  inewpt(&i, {-10, 0}, kPi, 2.5);
  EXPECT_EQ(i.x, -13);
}

TEST(TrackGeometry, AddNewTrackPointDropsPointsWithinAFifthOfAMetre) {
  const struct {
    DPOINT p;
    bool added;
  } kCases[] = {{{0.2, 0.2}, false}, {{-0.2, 0.1}, false}, {{0.21, 0}, true}, {{0, -0.25}, true}, {{5, 5}, true}};
  for (const auto &c : kCases) {
    DPOINT points[2] = {{0, 0}, {}};
    S32 n = 1;
    AddNewTrackPoint(c.p.x, c.p.y, points, &n);
    EXPECT_EQ(n, c.added ? 2 : 1) << c.p.x << "," << c.p.y;
  }
  DPOINT first[1];
  S32 n = 0;
  AddNewTrackPoint(0, 0, first, &n);
  EXPECT_EQ(n, 1);
}

TEST(TrackGeometry, IntersectLines) {
  const struct {
    const char *what;
    DPOINT s1, e1, s2, e2;
    S32 crossed;
    DPOINT at;
  } kCases[] = {
      {"cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
      {"vertical first", {5, -5}, {5, 5}, {0, 0}, {10, 2}, 1, {5, 1}},
      {"vertical second", {0, 0}, {10, 2}, {5, 5}, {5, -5}, 1, {5, 1}},
      {"at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, 1, {10, 0}},
      {"short of the second", {0, 0}, {10, 0}, {5, 1}, {5, 5}, 0, {}},
      {"beyond the first", {0, 0}, {4, 0}, {5, -5}, {5, 5}, 0, {}},
      {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {}},
      {"opposite", {0, 0}, {10, 0}, {10, 1}, {0, 1}, 0, {}},
      {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 0, {}},
      {"westward", {10, 0}, {0, 10}, {0, 0}, {10, 10}, 1, {5, 5}},
  };
  for (const auto &c : kCases) {
    DPOINT x = {-99, -99};
    EXPECT_EQ(IntersectLines(c.s1, c.e1, getazmd(c.s1, c.e1), c.s2, c.e2, getazmd(c.s2, c.e2), &x), c.crossed)
        << c.what;
    if (c.crossed == 1) {
      EXPECT_NEAR(x.x, c.at.x, kNear) << c.what;
      EXPECT_NEAR(x.y, c.at.y, kNear) << c.what;
    }
  }
}

TEST_F(TrackOffset, OffsetTrackPoints) {
  const double kDiag = 5 * std::sqrt(0.5);
  const struct {
    const char *what;
    Points traced;
    double offset;
    Points want;
  } kCases[] = {
      {"east, right", {{0, 0}, {100, 0}}, 5, {{0, -5}, {100, -5}}},
      {"east, left", {{0, 0}, {100, 0}}, -5, {{0, 5}, {100, 5}}},
      {"north-east, right", {{0, 0}, {10, 10}}, 5, {{kDiag, -kDiag}, {10 + kDiag, 10 - kDiag}}},
      {"straight on", {{0, 0}, {50, 0}, {100, 0}}, 5, {{0, -5}, {50, -5}, {100, -5}}},
      {"points within 0.2 dropped", {{0, 0}, {0.1, 0}, {100, 0}}, 5, {{0, -5}, {100, -5}}},
      {"bend inside: on the bisector",
       {{0, 0}, {100, 0}, {100, -100}},
       5,
       {{0, -5}, {100 - kDiag, -kDiag}, {95, -100}}},
      {"bend outside: three round the corner",
       {{0, 0}, {100, 0}, {100, -100}},
       -5,
       {{0, 5}, {100, 5}, {100 + kDiag, kDiag}, {105, 0}, {105, -100}}},
      {"no offset: a copy", {{0, 0}, {100, 0}, {100, -100}}, 0, {{0, 0}, {100, 0}, {100, -100}}},
      {"one point", {{3, 4}}, 5, {{3, 4}}},
      {"no points", {}, 5, {}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    Trace(c.traced, c.offset);
    EXPECT_EQ(OffsetTrackPoints(&track_), 1);
    ExpectPoints(Offset(), c.want, kNear);
  }
}

TEST_F(TrackOffset, HairpinLoopIsCutAtItsCrossing) {
  // The legs are 16 m apart at the far end, nothing at the tip: the offset inside crosses itself. Turning right
  // with the offset right, and the mirror image turning left with the offset left.
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    const Points kHairpin = {{0, 0}, {50, 0}, {100, 0}, {50, -8 * side}, {0, -16 * side}};
    Trace(kHairpin, 5 * side, 20);
    ASSERT_EQ(OffsetTrackPoints(&track_), 1);
    const Points got = Offset();
    ASSERT_EQ(got.size(), 3u) << Show(got);
    ExpectPoints({got.front()}, {{0, -5 * side}}, kNear);
    // The crossing lies on both legs' offsets: 5 m from each leg.
    const DPOINT x = got[1];
    EXPECT_NEAR(x.y, -5 * side, kNear);
    EXPECT_NEAR(std::fabs(-16 * x.x + 100 * side * x.y + 1600) / std::hypot(100, 16), 5, kNear);
    EXPECT_GT(x.x, 0);
    EXPECT_LT(x.x, 50);

    // Without a window the loop stays.
    Trace(kHairpin, 5 * side, 2);
    ASSERT_EQ(OffsetTrackPoints(&track_), 1);
    EXPECT_EQ(track_.nOffset, 5);
  }
}

TEST_F(TrackOffset, RemoveKnots) {
  const Points kLoop = {{0, 0}, {10, 0}, {10, -5}, {5, -5}, {5, 5}, {15, 5}};
  const Points kMirror = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, -5}, {15, -5}};
  const struct {
    const char *what;
    Points in;
    double offset;
    S32 window;
    Points want;
  } kCases[] = {
      {"forwards on the crossed segment", kLoop, -5, 20, {{0, 0}, {5, 0}, {5, 5}, {15, 5}}},
      {"mirrored", kMirror, 5, 20, {{0, 0}, {5, 0}, {5, -5}, {15, -5}}},
      {"backwards when the turn has the offset's sign",
       kLoop,
       5,
       20,
       {{0, 0}, {5, 0}, {5, -5}, {10, -5}, {10, 0}, {5, 0}, {5, 5}, {15, 5}}},
      {"window of 3 reaches the crossing", kLoop, -5, 3, {{0, 0}, {5, 0}, {5, 5}, {15, 5}}},
      {"window of 2: unchanged", kLoop, -5, 2, kLoop},
      {"fewer than four points: unchanged", {{0, 0}, {10, 0}, {0, 1}}, -5, 20, {{0, 0}, {10, 0}, {0, 1}}},
      {"no crossing", {{0, 0}, {10, 0}, {20, 5}, {30, 0}}, 5, 20, {{0, 0}, {10, 0}, {20, 5}, {30, 0}}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    ExpectPoints(Run(c.in, [&](S32 n, DPOINT **pp) { return RemoveKnots(n, pp, c.offset, c.window); }), c.want, kNear);
  }
}

TEST_F(TrackOffset, SmoothTrackLine) {
  const Points kZigzag = {{0, 0}, {3, 3}, {6, 0}, {9, 3}, {12, 0}, {15, 3}};
  const struct {
    S32 level;
    Points in, want;
  } kCases[] = {
      {0, kZigzag, kZigzag},
      {1, kZigzag, {{0, 0}, {3, 1}, {6, 2}, {9, 1}, {12, 2}, {15, 3}}},
      {2, kZigzag, {{0, 0}, {3, 1}, {6, 1.2}, {9, 1.8}, {12, 2}, {15, 3}}},
      {3, kZigzag, {{0, 0}, {3, 1}, {6, 1.2}, {9, 1.8}, {12, 2}, {15, 3}}},
      {2, {{0, 0}, {3, 3}, {6, 0}}, {{0, 0}, {3, 1}, {6, 0}}},
      {2, {{0, 0}, {3, 3}}, {{0, 0}, {3, 3}}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.level);
    ExpectPoints(Run(c.in, [&](S32 n, DPOINT **pp) { return SmoothTrackLine(n, pp, c.level); }), c.want, kNear);
  }
}

TEST_F(TrackOffset, ReSampleToOriginalSpacing) {
  Points every10, every100;
  for (int i = 0; i < 59; ++i) every10.push_back({10.0 * i, 0});
  every10.push_back({600, 0});
  for (int i = 0; i <= 6; ++i) every100.push_back({100.0 * i, 0});
  const struct {
    const char *what;
    Points in;
    S32 n;
    Points want;
  } kCases[] = {
      {"600 m in two points", {{0, 0}, {600, 0}}, 60, every10},
      {"600 m in seven points", every100, 60, every10},
      {"round a corner", {{0, 0}, {30, 0}, {30, 30}}, 6, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 30}}},
      {"no length", {{7, 7}, {7, 7}}, 10, {{7, 7}}},
      {"no points", {}, 10, {}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.in.empty()) {
      DPOINT *p = nullptr;
      EXPECT_EQ(ReSampleToOriginalSpacing(0, &p, c.n), 0);
      continue;
    }
    ExpectPoints(Run(c.in, [&](S32 n, DPOINT **pp) { return ReSampleToOriginalSpacing(n, pp, c.n); }), c.want, 1e-6);
  }
}

// Random wiggly tracks: the offset stays within its room and knot removal within its cap.
TEST_F(TrackOffset, StaysWithinRoomAndCaps) {
  std::mt19937 rng(133);
  std::uniform_real_distribution<double> turn(-2.8, 2.8), step(0.5, 20), offset(-30, 30);
  for (int round = 0; round < 200; ++round) {
    const S32 n = 4 + static_cast<S32>(rng() % 120);
    Points traced = {{0, 0}};
    double heading = 0;
    for (S32 i = 1; i < n; ++i) {
      heading += turn(rng);
      const double d = step(rng);
      traced.push_back({traced.back().x + d * std::cos(heading), traced.back().y + d * std::sin(heading)});
    }
    const double r = offset(rng);
    Trace(traced, r);
    ASSERT_EQ(OffsetTrackPoints(&track_), 1);
    EXPECT_LE(track_.nOffset, 3 * n);
    // Knot removal may walk a loop both ways: at most twice what it was given.
    Trace(traced, r, 3 + static_cast<S32>(rng() % 40), static_cast<S32>(rng() % 3));
    ASSERT_EQ(OffsetTrackPoints(&track_), 1);
    EXPECT_LE(track_.nOffset, 6 * n);
    for (const DPOINT &p : Offset()) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    const Points knotted = Offset();
    const Points cut = Run(knotted, [&](S32 m, DPOINT **pp) { return RemoveKnots(m, pp, -5, 40); });
    EXPECT_LE(cut.size(), 2 * knotted.size());
    const Points resampled = Run(cut, [&](S32 m, DPOINT **pp) { return ReSampleToOriginalSpacing(m, pp, 60); });
    EXPECT_LE(resampled.size(), 60u);
  }
}

TEST_F(TrackOffset, RefusedHeapLeavesNoTrack) {
  const Points kHairpin = {{0, 0}, {50, 0}, {100, 0}, {50, -8}, {0, -16}};
  for (S32 smoothing : {0, 2}) {
    for (U32 k = 1;; ++k) {
      Trace(kHairpin, 5, 20, smoothing);
      cl_heap_vFailAllocation(k);
      const S32 result = OffsetTrackPoints(&track_);
      const bool failed = !cl_heap_bFailurePending();
      cl_heap_vFailAllocation(0);
      if (!failed) {
        EXPECT_EQ(result, 1);
        EXPECT_GT(k, 1u) << "nothing was refused";
        break;
      }
      EXPECT_EQ(result, 0) << k;
      EXPECT_EQ(track_.pOffset, nullptr) << k;
      EXPECT_EQ(track_.nOffset, 0) << k;
    }
  }
}

}  // namespace
