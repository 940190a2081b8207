// The formatting notice and the tracking-memory warning: boxes of the given widths, wholly on the bitmap.
#include <gtest/gtest.h>

#include "../layer_requests.h"
#include "golden.h"
#include "nav/nav_notices.h"
#include "kernel/tick.h"
#include "task_runner.h"
#include "update_fixture.h"
#include "view/view.h"

namespace {

constexpr COLOR kBackground = 0x1234;

// The columns of the leftmost and rightmost drawn pixels of the bitmap's middle row.
std::pair<PIXEL, PIXEL> drawnColumns(TestBitmap &b) {
  PIXEL nLeft = -1, nRight = -1;
  for (PIXEL x = 0; x < b.p()->pixels_wide; ++x) {
    if (b.at(x, b.p()->pixels_high / 2) == kBackground) continue;
    if (nLeft < 0) nLeft = x;
    nRight = x;
  }
  return {nLeft, nRight};
}

// On the update tests' fixture, whose test clock must come before any clock reading of the program.
TEST_F(UpdateTest, NoticeBoxesHaveTheirWidthsAndStayOnTheBitmap) {
  struct Case {
    const char *pcName;
    DRAW_FUNCTION *pfnDraw;
    PIXEL nLeft, nRight;
    const char *pcGolden;
  } const aCases[] = {
      // 400 pixels, right of the 160-pixel readout column.
      {"busy notice", T_NAV_vBusyNoticeDisplay, 280, 679, "notice_busy"},
      // 533 pixels, right of the 160-pixel readout column.
      {"format notice", T_NAV_vBusyFormatNoticeDisplay, 213, 745, "notice_format"},
      // Wider than the text allows: the bitmap's width less 2, centred on the whole bitmap.
      {"track warning", T_NAV_vTrackMemoryWarning, 1, 798, "notice_track_warning"},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcName);
    TestBitmap b(800, 480, kBackground);
    c.pfnDraw(b.p(), nullptr);
    EXPECT_EQ(drawnColumns(b), std::make_pair(c.nLeft, c.nRight));
    vExpectGolden(b.p(), c.pcGolden);
  }
}

TEST_F(UpdateTest, BusyNoticeShowsOverEveryViewASecondBeforeTheWorkAndGoesAfter) {
  constexpr MBOX kViewBox = M_SOCKET;
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), static_cast<U32>(kViewBox), P_NORMAL, D_MAILBOX, nullptr,
                                  DB_NO_TIMEOUT);
  layerRequests(kViewBox);
  U64 u64Asked = 0, u64Returned = 0;
  std::vector<std::string> vAtReturn;
  TEST_vRunAsTaskWithClock<NAVTASK>([&] {
    u64Asked = L_CLOCK_qwGetTimeInMillis();
    T_NAV_vStartBusy();
    u64Returned = L_CLOCK_qwGetTimeInMillis();
    vAtReturn = layerRequests(kViewBox);
  });
  // The task's thread is joined, so no later child process of this program inherits it.
  TEST_vWaitFor([] { return L_TASK_WaitEnd(NAVTASK, 0) == 0; });
  EXPECT_EQ(u64Returned - u64Asked, 1000u);
  EXPECT_EQ(vAtReturn, std::vector<std::string>{"+302 all busy"});
  EXPECT_TRUE(T_NAV_bProcessingData());
  T_NAV_vStopBusy();
  EXPECT_FALSE(T_NAV_bProcessingData());
  EXPECT_EQ(layerRequests(kViewBox), std::vector<std::string>{"-302"});
}

}  // namespace
