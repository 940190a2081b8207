// The chart image pool: taking, returning and dropping images, and working memory carved from its top.
#include "chart/chart_images.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ChartImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { T_CHART_vResetChartMemory(); }
  void TearDown() override { T_CHART_vResetChartMemory(); }
  static std::vector<CHART_IMAGE *> inUse() {
    std::vector<CHART_IMAGE *> list;  // newest first
    for (CHART_IMAGE *p = T_CHART_pNewestChartImage(); p != nullptr; p = p->pOlder) list.push_back(p);
    return list;
  }
};

TEST_F(ChartImagesTest, TakingReusesTheOldestOnceAllAreInUse) {
  std::vector<CHART_IMAGE *> taken;
  for (S32 i = 0; i < CHART_IMAGE_COUNT; ++i) {
    taken.push_back(T_CHART_pGetUnusedChartImage());
    taken.back()->nChartScale = 3;
    taken.back()->nChartRotation = 10;
  }
  EXPECT_EQ(taken[0], T_CHART_pChartImage(0));
  EXPECT_EQ(inUse().size(), 24u);
  CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
  EXPECT_EQ(p, taken[0]);
  EXPECT_EQ(T_CHART_pNewestChartImage(), p);
  EXPECT_EQ(T_CHART_pOldestChartImage(), taken[1]);
  EXPECT_EQ(p->nChartScale, CHART_IMAGE_PREPARING_SCALE);
  EXPECT_EQ(p->nChartRotation, CHART_IMAGE_PREPARING_ROTATION);
  EXPECT_EQ(inUse().size(), 24u);
  // Returning one from the middle keeps the list whole.
  T_CHART_vReturnUnusedChartImage(taken[5]);
  EXPECT_EQ(inUse().size(), 23u);
  EXPECT_EQ(T_CHART_pGetUnusedChartImage(), taken[5]);
  T_CHART_vInvalidateChartImages();
  EXPECT_TRUE(inUse().empty());
  EXPECT_EQ(taken[3]->nChartScale, 3);  // headers untouched
}

TEST_F(ChartImagesTest, ASingleRecordIsReusedInPlaceAndItsReturnEmptiesTheList) {
  T_CHART_pvMalloc(23 * CHART_IMAGE_BYTES);
  ASSERT_EQ(T_CHART_s32ChartImageCount(), 1);
  CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
  EXPECT_EQ(T_CHART_pGetUnusedChartImage(), p);
  EXPECT_EQ(T_CHART_pNewestChartImage(), p);
  EXPECT_EQ(T_CHART_pOldestChartImage(), p);
  T_CHART_vReturnUnusedChartImage(p);
  EXPECT_EQ(T_CHART_pNewestChartImage(), nullptr);
  EXPECT_EQ(T_CHART_pOldestChartImage(), nullptr);
  EXPECT_EQ(T_CHART_pGetUnusedChartImage(), p);
}

TEST_F(ChartImagesTest, CarvingCostsTheImageRecordsItReaches) {
  struct Case {
    U32 bytes;
    S32 records;
  };
  for (const Case c : {Case{1, 23}, Case{CHART_IMAGE_BYTES, 23}, Case{CHART_IMAGE_BYTES + 1, 22},
                       Case{22 * CHART_IMAGE_BYTES, 2}, Case{23 * CHART_IMAGE_BYTES, 1}}) {
    T_CHART_vResetChartMemory();
    T_CHART_pGetUnusedChartImage();
    U8 *top = static_cast<U8 *>(T_CHART_vpAlloc()) + 24ull * CHART_IMAGE_BYTES;
    EXPECT_EQ(T_CHART_pvMalloc(c.bytes), top - c.bytes) << c.bytes;
    EXPECT_EQ(T_CHART_s32ChartImageCount(), c.records) << c.bytes;
    EXPECT_EQ(T_CHART_pNewestChartImage(), nullptr) << c.bytes;  // every image dropped
  }
}

TEST_F(ChartImagesTest, ARequestThatWouldLeaveNoRecordIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(T_CHART_pvMalloc(23 * CHART_IMAGE_BYTES + 1), ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(T_CHART_pvMalloc(0xFFFFFFFFu), ::testing::ExitedWithCode(10), "");
  T_CHART_pvMalloc(23 * CHART_IMAGE_BYTES);
  EXPECT_EXIT(T_CHART_pvMalloc(1), ::testing::ExitedWithCode(10), "");
}

}  // namespace
