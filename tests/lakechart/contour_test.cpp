#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lake_sample.h"
#include "lakechart/cl_heap.h"
#include "lakechart/ftc_contour.h"
#include "lakechart/lake_colors.h"
#include "lakechart/lake_instance.h"
#include "lakechart/lake_objects.h"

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
    std::string root = CORVAN_TEST_DATA + "/sample/";
    if (pScenario != nullptr) {
      root = root_.string() + "/";
      ASSERT_TRUE(LAKEGEN_bWrite(*pScenario, root + "Torvalin/"));
    }
    h_ = ClCreateInstance(root.c_str());
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    for (FTCHandle *p : handles_) FtcClear(p);
    ClearVantrelTileBuffer();
    DepthOffset = 0;
    ClDestroyInstance(h_);
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
    LakeFixture::TearDown();
  }
  FTCHandle *Keep(FTCHandle *p) {
    if (p != nullptr) handles_.push_back(p);
    return p;
  }
  FTCHandle *Pick(double x, double y, S32 maxPoints = 60, double spacing = 8) {
    std::memset(acText_, 0, sizeof acText_);
    return Keep(FtcPick(x, y, 20, maxPoints, spacing, acText_, &depth_, azimuths_, deeper_, user_));
  }
  FTCHandle *Request(FTCHandle *p, S32 kind, double offset = 0, double lon = 0, double lat = 0) {
    FtcRequest r{};
    r.latitude = lat;
    r.offset = offset;
    r.loopWindow = static_cast<S32>(std::fabs(offset) + 15);
    r.wantDepths = 1;
    return Keep(FtcRequestTrack(p, kind, lon, &r));
  }
  // The northing of the contour of that depth straight south of the lake's middle.
  static double SouthContour(double depth) { return kLakeY - 400 * (1 - depth / 26); }

  ClInstance h_ = nullptr;
  std::vector<FTCHandle *> handles_;
  char acText_[32] = {};
  S32 depth_ = -1, azimuths_[2] = {}, deeper_[2] = {}, user_[2] = {};
};

TEST_F(LakeContourTest, Explore) {
  Open();
  const double y = SouthContour(10);
  FTCHandle *p = Pick(kLakeX, y + 8);
  ASSERT_NE(p, nullptr);
  std::printf("text %s depth %d az %d %d deeper %d %d user %d %d list %d split %d closed %d start %.1f %.1f\n", acText_,
              depth_, azimuths_[0], azimuths_[1], deeper_[0], deeper_[1], user_[0], user_[1], p->listCount, p->split,
              p->closed, p->start.x - kLakeX, p->start.y - kLakeY);
  FTCHandle *t = Request(p, 1, 5);
  ASSERT_NE(t, nullptr);
  S32 n = 0;
  FtcTrackPoints(t, &n);
  std::printf("traced %d offset %d count %d list %d\n", t->track.nTraced, t->track.nOffset, n, t->listCount);
  for (S32 k = 0; k < t->track.nTraced; k += 10) std::printf(" %.3f", Rho(t->track.pTraced[k]));
  std::printf("\n");
  FTCHandle *i = Pick(kIslandX + 80 * (1 + 5.0 / 14) - 4, kIslandY);
  ASSERT_NE(i, nullptr);
  std::printf("island %s closed %d list %d split %d\n", acText_, i->closed, i->listCount, i->split);
  for (S32 k = 0; k < i->listCount; ++k) std::printf(" (%d %d)", i->pList[k].x - static_cast<S32>(kIslandX), i->pList[k].y - static_cast<S32>(kIslandY));
  std::printf("\n");
}

}  // namespace
