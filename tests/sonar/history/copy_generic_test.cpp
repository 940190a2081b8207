// A window's ring copied into the frame in any orientation, and the copy stopping once the redraw is
// cancelled.
#include <gtest/gtest.h>

#include <vector>

#include "history_test_util.h"
#include "view/buffers.h"
#include "view/view_task.h"

namespace {

class CopyGeneric : public ::testing::Test {
 protected:
  void SetUp() override {
    HISTORY_TEST_vFreshSettings();
    T_VIEW_vResetFrameForTest();
    G_BUFFERS_pCreateBitmap(800, 480, &frame, pixels.data());
  }
  void TearDown() override { T_VIEW_vResetFrameForTest(); }
  // A colour for each ring column and row.
  static COLOR tag(U32 c, U32 r) { return static_cast<COLOR>((c * 37 + r * 11) & 0xFFFF); }
  static SONAR_WINDOW &filled(LAYER_ID eView, U32 n, U16 u16NextFree) {
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    vVerifyAndUpdateWindowSettings(eView);
    SONAR_WINDOW &w = SonarViewInfo.Window[n];
    const BITMAP *b = w.ScreenHistory.pBmp;
    for (S32 c = 0; c < b->pixels_wide; ++c) {
      for (S32 r = 0; r < b->pixels_high; ++r) HISTORY_rPixel(b, static_cast<U32>(c), static_cast<U32>(r)) = tag(c, r);
    }
    w.ScreenHistory.u16NextFreeColumn = u16NextFree;
    return w;
  }
  COLOR at(S32 x, S32 y) const { return G_BITMAP_pcolPixels(&frame)[G_BITMAP_szIndex(&frame, x, y)]; }
  std::vector<U32> pixels = std::vector<U32>(800 * 480 / 2, 0);
  BITMAP frame{};
};

TEST_F(CopyGeneric, HorizontalInBothOrientations) {
  const SONAR_WINDOW &w = filled(SONAR_VIEW_PRIORITY, 0, 5);
  // Newest at the right edge, ring row 0 at the top: the usual picture.
  POINT deep{0, 0}, shallow{799, 479};
  vCopyHistoryToBitmapGeneric(&frame, &w, &deep, &shallow);
  EXPECT_EQ(at(799, 479), tag(4, 0));
  EXPECT_EQ(at(798, 479), tag(3, 0));
  EXPECT_EQ(at(795, 479), tag(0, 0));
  EXPECT_EQ(at(794, 479), tag(799, 0)) << "wraps to the ring's end";
  EXPECT_EQ(at(799, 0), tag(4, 479));
  EXPECT_EQ(at(0, 0), tag(5, 479)) << "the oldest column at the deep-old corner";
  // Mirrored: newest at the left, rows running upwards, in a 10 x 10 corner.
  deep = {9, 9};
  shallow = {0, 0};
  vCopyHistoryToBitmapGeneric(&frame, &w, &deep, &shallow);
  EXPECT_EQ(at(0, 0), tag(4, 0));
  EXPECT_EQ(at(1, 0), tag(3, 0));
  EXPECT_EQ(at(0, 9), tag(4, 9));
  EXPECT_EQ(at(9, 9), tag(795, 9));
}

TEST_F(CopyGeneric, VerticalRingColumnsBecomeRows) {
  SonarViewInfo.eQuadLayout = QUAD_LAYOUT_VERTICAL;
  const SONAR_WINDOW &w = filled(SONAR_SIDEVIEW_AND_DOWN, 1, 0);
  ASSERT_TRUE(w.bVerticalScroll);
  POINT deep{317, 0}, shallow{0, 479};
  vCopyHistoryToBitmapGeneric(&frame, &w, &deep, &shallow);
  EXPECT_EQ(at(0, 479), tag(479, 0)) << "next free 0: the newest is the ring's last column";
  EXPECT_EQ(at(1, 479), tag(479, 1));
  EXPECT_EQ(at(0, 478), tag(478, 0));
  EXPECT_EQ(at(317, 0), tag(0, 317));
}

TEST_F(CopyGeneric, NothingMoreOnceCancelled) {
  const SONAR_WINDOW &w = filled(SONAR_VIEW_PRIORITY, 0, 5);
  T_VIEW_vSetViewChangedFlags();
  POINT deep{0, 0}, shallow{799, 479};
  vCopyHistoryToBitmapGeneric(&frame, &w, &deep, &shallow);
  EXPECT_EQ(at(799, 479), 0);
  EXPECT_EQ(at(0, 0), 0);
}

}  // namespace
