#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "lake_fixture.h"
#include "lake_sample.h"
#include "test_paths.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/lake_instance.h"
#include "lakechart/contour/ftc_contour.h"
#include "lakechart/geo/lake_coords.h"

namespace {

class LakeInstanceTest : public LakeFixture {
 protected:
  // A root folder holding the scenario's data set in "Torvalin/".
  std::string Root(const LAKEGEN_SCENARIO &s, const std::string &name) {
    const std::string root = (root_ / name).string() + "/";
    EXPECT_TRUE(LAKEGEN_bWrite(s, root + "Torvalin/"));
    return root;
  }
  static const CL_INSTANCE *Of(ClInstance h) { return static_cast<const CL_INSTANCE *>(h); }
};

TEST_F(LakeInstanceTest, TheCommittedSampleOpensThroughAnInstance) {
  const std::string root = CORVAN_TEST_DATA + "/sample/";
  char acName[13];
  EXPECT_EQ(ClChartCardName(root.c_str(), acName, sizeof acName), 1);
  EXPECT_STREQ(acName, "SAMPLE LAKES");
  ClInstance h = ClCreateInstance(root.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Of(h)->nZone, 15);
  EXPECT_EQ(std::string(Of(h)->acFolder), root + "Torvalin/");
  ASSERT_EQ(NumGrids, 9);
  EXPECT_EQ(GridDefsValid[0], 0);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(GridDefsValid[i], 1) << i;
  ClPalette *pPalette = nullptr;
  EXPECT_EQ(ClGetChartPalette(h, &pPalette), 0);
  EXPECT_EQ(pPalette, &Of(h)->image.palette);
  EXPECT_DOUBLE_EQ(ClAdjustToClosestScale(40), 32);
  EXPECT_DOUBLE_EQ(ClAdjustToClosestScale(0.3), 0.25);
  EXPECT_EQ(ClLakeListGetNumberOfRecords(h), 3);
  EXPECT_STREQ(ClLakeListGetLakeName(h, 1), "Mill Pond");
  ClDestroyInstance(h);
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
  EXPECT_EQ(UTMZone, 15) << "the globals stay; the instance's zone said it was open";
}

TEST_F(LakeInstanceTest, RootFolderRules) {
  // A null root opens "Torvalin/" in the working folder.
  Write(Sample());
  char acCwd[4096];
  ASSERT_NE(getcwd(acCwd, sizeof acCwd), nullptr);
  ASSERT_EQ(chdir(root_.c_str()), 0);
  ClInstance h = ClCreateInstance(nullptr);
  char acName[13];
  const S32 nName = ClChartCardName(nullptr, acName, sizeof acName);
  ASSERT_EQ(chdir(acCwd), 0);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(Of(h)->acFolder, "Torvalin/");
  EXPECT_EQ(nName, 1);
  EXPECT_STREQ(acName, "SAMPLE LAKES");
  ClDestroyInstance(h);

  // 118 characters give a folder of 127; one more is refused with nothing allocated.
  std::string root = root_.string() + "/";
  root += std::string(CL_MAX_ROOT_CHARS - 1 - root.size(), 'r') + "/";
  ASSERT_EQ(root.size(), CL_MAX_ROOT_CHARS);
  LAKEGEN_SCENARIO s = Sample();
  s.name = "LONG ROOT";
  ASSERT_TRUE(LAKEGEN_bWrite(s, root + "Torvalin/"));
  h = ClCreateInstance(root.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::strlen(Of(h)->acFolder), 127u);
  EXPECT_EQ(ClChartCardName(root.c_str(), acName, sizeof acName), 1);
  EXPECT_STREQ(acName, "LONG ROOT");
  ClDestroyInstance(h);
  const std::string tooLong = root + "x/";
  EXPECT_EQ(ClCreateInstance(tooLong.c_str()), nullptr);
  EXPECT_TRUE(Logged("root folder of 120 characters refused"));
  std::strcpy(acName, "old");
  EXPECT_EQ(ClChartCardName(tooLong.c_str(), acName, sizeof acName), 0);
  EXPECT_STREQ(acName, "");
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
}

TEST_F(LakeInstanceTest, FailedOpensGiveNullWithEverythingFreed) {
  LAKEGEN_SCENARIO zone0 = Sample();
  zone0.zone = 0;
  LAKEGEN_SCENARIO noLevels = Sample();
  noLevels.levelCount = 0;
  for (const std::string &root : {Root(zone0, "zone0"), Root(noLevels, "nolevels"), (root_ / "none/").string()}) {
    EXPECT_EQ(ClCreateInstance(root.c_str()), nullptr) << root;
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << root;
    EXPECT_EQ(UTMZone, 0) << root;
  }
  // Null handles do nothing.
  ClDestroyInstance(nullptr);
  EXPECT_EQ(ClCreatePath(nullptr, root_.c_str(), 10, 10), 0);
  ClPalette *pPalette = reinterpret_cast<ClPalette *>(1);
  EXPECT_EQ(ClGetChartPalette(nullptr, &pPalette), 0);
  EXPECT_EQ(pPalette, nullptr);
  EXPECT_EQ(ClTRQPilotInit(nullptr, 45, -93, 20, 60, 8, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
}

TEST_F(LakeInstanceTest, CardNameNeedsNoHeapAndKeepsTheLastCharacterZero) {
  LAKEGEN_SCENARIO s = Sample();
  s.name = "TWELVE CHARS";
  const std::string root = Root(s, "card");
  U8 *puc = nullptr;
  ClReleaseHeap(&puc);
  char ac[16];
  std::memset(ac, 'x', sizeof ac);
  EXPECT_EQ(ClChartCardName(root.c_str(), ac, 11), 1);
  EXPECT_STREQ(ac, "TWELVE CHA");
  std::memset(ac, 'x', sizeof ac);
  EXPECT_EQ(ClChartCardName((root_ / "none/").c_str(), ac, 11), 0);
  EXPECT_STREQ(ac, "");
  ASSERT_EQ(ClSetHeap(heap_.data(), static_cast<U32>(heap_.size())), 1);
}

// A failed re-path leaves the instance allocated with nothing open, for its caller to destroy; a later re-path
// opens again.
TEST_F(LakeInstanceTest, RePathReportsItsResultAndKeepsTheInstance) {
  LAKEGEN_SCENARIO other = Sample();
  other.zone = 16;
  other.name = "OTHER";
  const std::string rootA = Root(Sample(), "a"), rootB = Root(other, "b");
  ClInstance h = ClCreateInstance(rootA.c_str());
  ASSERT_NE(h, nullptr);
  ClPalette *pPalette = nullptr;
  ClGetChartPalette(h, &pPalette);
  EXPECT_EQ(ClCreatePath(h, rootB.c_str(), 64, 64), 1);
  EXPECT_EQ(Of(h)->nZone, 16);
  EXPECT_EQ(UTMZone, 16);
  EXPECT_EQ(std::string(Of(h)->acFolder), rootB + "Torvalin/");
  for (const std::string &bad : {(root_ / "none/").string(), std::string(CL_MAX_ROOT_CHARS + 1, 'r')}) {
    EXPECT_EQ(ClCreatePath(h, bad.c_str(), 64, 64), 0);
    EXPECT_EQ(Of(h)->nZone, 0);
    EXPECT_EQ(UTMZone, 0);
    ClPalette *pAfter = nullptr;
    ClGetChartPalette(h, &pAfter);
    EXPECT_EQ(pAfter, pPalette) << "the instance is still there";
    EXPECT_EQ(ClTRQPilotInit(h, 45, -93, 20, 60, 8, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  }
  EXPECT_EQ(ClCreatePath(h, rootA.c_str(), 64, 64), 1);
  EXPECT_EQ(ClCreatePath(h, (root_ / "none/").c_str(), 64, 64), 0);
  // Destroy closes a second time what the failed re-path closed.
  ClDestroyInstance(h);
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
}

TEST_F(LakeInstanceTest, ContourPilotPicksAtTheTruncatedUtmPoint) {
  // 8 m inside the sample's 10-foot contour south of the lake's middle, 0.7 m past whole metres; south of the
  // equator the same grid point lies at the negated latitude's false northing.
  constexpr double kEast = 500000, kNorth = 4982711;
  int n = 0;
  for (const S32 hemisphere : {1, 0}) {
    LAKEGEN_SCENARIO s = LAKE_SAMPLE_scenario();
    s.hemisphere = hemisphere;
    ClInstance h = ClCreateInstance(Root(s, "pilot" + std::to_string(n++)).c_str());
    ASSERT_NE(h, nullptr);
    DPOINT at{kEast + 0.7, kNorth + 0.7};
    ConvertUTMtoLatLon(&at, 15, hemisphere);
    EXPECT_EQ(at.y > 0, hemisphere == 1);
    char acText[32] = {};
    S32 depth = -1;
    auto *p = static_cast<FTCHandle *>(
        ClTRQPilotInit(h, at.y, at.x, 20, 60, 8, acText, &depth, nullptr, nullptr, nullptr));
    ASSERT_NE(p, nullptr) << hemisphere;
    EXPECT_EQ(p->picked.x, kEast);
    EXPECT_EQ(p->picked.y, kNorth);
    EXPECT_STREQ(acText, "10 feet");
    EXPECT_EQ(depth, 10);
    TRQVantrelClear(p);
    ClearVantrelTileBuffer();
    ClDestroyInstance(h);
  }
}

// Every allocation of an open, a re-path and a destroy failing in turn: each ends in its own failure result, never
// a fatal error, and the heap is whole again after the destroy.
TEST_F(LakeInstanceTest, EachFailedAllocationGivesTheFailureResult) {
  LAKEGEN_SCENARIO s = Sample();
  s.hasTuning = true;
  s.tuning = "IMAGEBUF=2\n";
  const std::string rootA = Root(s, "a"), rootB = Root(s, "b");
  ClDestroyInstance(ClCreateInstance(rootA.c_str()));  // the tuning sizes the tile buffer from now on
  // Runs one step with the k-th allocation failing; the count of steps until none failed.
  const auto sweep = [&](const std::function<ClInstance(U32)> &step) {
    for (U32 k = 1; k < 20; ++k) {
      READ_BUFFER_SIZE = 1048576;
      ClInstance h = step(k);
      const bool bDone = cl_heap_bFailurePending();
      ClDestroyInstance(h);
      cl_heap_vFailAllocation(0);
      EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << k;
      if (bDone) return k;
    }
    ADD_FAILURE() << "the sweep does not end";
    return 0u;
  };
  const U32 nOpen = sweep([&](U32 k) {
    cl_heap_vFailAllocation(k);
    ClInstance h = ClCreateInstance(rootA.c_str());
    char acName[13];
    EXPECT_EQ(ClChartCardName(rootA.c_str(), acName, sizeof acName), 1) << k;
    if (k == 1) {
      EXPECT_EQ(h, nullptr) << "the instance itself";
    } else if (h == nullptr) {
      ADD_FAILURE() << k;
    } else {
      EXPECT_EQ(Of(h)->nZone, 15) << k;
    }
    return h;
  });
  EXPECT_GE(nOpen, 5u) << "instance, tile buffer, tuning text, cache index and cache buffer";
  const U32 nPath = sweep([&](U32 k) {
    ClInstance h = ClCreateInstance(rootA.c_str());
    cl_heap_vFailAllocation(k);
    EXPECT_EQ(ClCreatePath(h, rootB.c_str(), 64, 64), 1) << k;
    return h;
  });
  EXPECT_GE(nPath, 4u) << "tile buffer kept: tuning text, cache index and cache buffer";
}

}  // namespace
