// Track recording in the update: the interval and minimum distance, the busy lock, playback, contour
// following, the ring files, and the tracking-memory warning.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include "navdata/files/nav_nvram.h"
#include "platform/datadir.h"
#include "update_fixture.h"

namespace {

constexpr POINT kBoat{2000000, 4000000};

class RecordTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    if (IsSkipped()) return;
    NAV_state().bTrackEnable = TRUE;
    boat(kBoat);
    putU32("IPFI", 1);
    putU32("SNTI", 2);
    putFloat("SNTD", 5.0f);
  }
  U16 count() const { return NAV_state().tCurrentTrack.sHeader.u16Count; }
  void tick() { T_NAV_vHandleUpdateTimer(); }
  // Mercator metres of 'SNTD' at the boat: lrint(5 x entry) / 1024.
  static S32 threshold() { return static_cast<S32>(std::lrint(5.0 * U_NAV_u16ScalingMMPerKm(kBoat.y)) / 1024); }
};

TEST_F(RecordTest, APointIsDueEveryIntervalButTakenOnlyBeyondTheMinimumDistance) {
  tick();
  EXPECT_EQ(count(), 0);  // not due yet
  tick();
  EXPECT_EQ(count(), 1);
  for (int i = 0; i < 6; ++i) tick();
  EXPECT_EQ(count(), 1);  // standing still adds none
  boat(POINT{kBoat.x, kBoat.y + threshold()});
  tick();
  EXPECT_EQ(count(), 1);  // exactly the minimum distance: not beyond it
  boat(POINT{kBoat.x, kBoat.y + threshold() + 1});
  tick();
  EXPECT_EQ(count(), 2);  // the counter kept running: taken at once
  boat(POINT{kBoat.x, kBoat.y + 100});
  tick();
  EXPECT_EQ(count(), 2);  // the counter restarted with the point
  tick();
  EXPECT_EQ(count(), 3);
  // Without a fix indicator nothing is taken.
  H_DATABASE_vDeleteEntry(FCID("IPFI"));
  boat(POINT{kBoat.x, kBoat.y + 200});
  tick();
  tick();
  EXPECT_EQ(count(), 3);
}

TEST_F(RecordTest, ABusyLockSkipsThePointAtOnceAndRestartsTheCounter) {
  tick();
  tick();
  ASSERT_EQ(count(), 1);
  boat(POINT{kBoat.x + 50, kBoat.y});
  std::atomic<int> nStage{0};
  std::thread holder([&] {
    L_MUTEX_LockWait(RES_NAV_DATA);
    nStage = 1;
    while (nStage != 2) std::this_thread::yield();
    L_MUTEX_Unlock(RES_NAV_DATA);
  });
  while (nStage != 1) std::this_thread::yield();
  tick();
  tick();  // due, lock busy: skipped without waiting
  nStage = 2;
  holder.join();
  EXPECT_EQ(count(), 1);
  tick();
  EXPECT_EQ(count(), 1);  // counter restarted
  tick();
  EXPECT_EQ(count(), 2);
}

TEST_F(RecordTest, ReversePlaybackCutsBackAndContourFollowingStartsAGap) {
  tick();
  tick();
  boat(POINT{kBoat.x, kBoat.y + 100});
  tick();
  tick();
  ASSERT_EQ(count(), 2);
  // Reverse playback at a position on the newest step: cut back.
  putU32("CCST", 11);
  putU32("CPSP", 3);
  boat(POINT{kBoat.x, kBoat.y + 50});
  tick();
  EXPECT_EQ(count(), 1);
  // Contour following: nothing recorded; the first point afterwards starts a gap.
  putU32("CCST", 0);
  putU32("IPMD", 9);
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_EQ(count(), 1);
  putU32("IPMD", 0);
  boat(POINT{kBoat.x, kBoat.y + 300});
  tick();
  EXPECT_EQ(count(), 4);  // the marker pair and the step
  TRACK *pTrack = &NAV_state().tCurrentTrack;
  U16 nIt = 0, u16Depth = 0;
  POINT pt{};
  EXPECT_EQ(U_NAV_eScanTrack(pTrack, &nIt, &pt, &u16Depth), TRACKPOINT_NORMAL);
  EXPECT_EQ(U_NAV_eScanTrack(pTrack, &nIt, &pt, &u16Depth), TRACKPOINT_GAP);
  EXPECT_EQ(pt.y, kBoat.y + 300);
}

TEST_F(RecordTest, OnlyNormalRunReachesTheRingFiles) {
  const std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
  for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) std::filesystem::remove_all(data / pcDir);
  T_NAV_NVRAM_vInit();
  T_NAV_NVRAM_vEraseCurrentTrack();
  NAV_state().u32PreviousSystemState = 3;
  auto rebuilt = [] {
    auto p = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&p->sHeader);
    T_NAV_NVRAM_vScanCurrentTrack(p.get());
    return p;
  };
  putU32("CCST", 3);
  S32 y = kBoat.y;
  for (int i = 0; i < 4; ++i) {
    boat(POINT{kBoat.x, y += 40000});  // long moves: split into several steps
    tick();
    tick();
  }
  const TRACK_HEADER &h = NAV_state().tCurrentTrack.sHeader;
  ASSERT_EQ(h.u16Count, 1 + 2 * 3);
  // The files hold the whole track, its first point too.
  auto p = rebuilt();
  EXPECT_EQ(p->sHeader.u16Count, h.u16Count);
  EXPECT_EQ(p->sHeader.ptFirst.y, h.ptFirst.y);
  EXPECT_EQ(p->sHeader.ptLast.y, h.ptLast.y);
  // A gap reaches the files as its marker pair and step.
  putU32("IPMD", 9);
  tick();
  putU32("IPMD", 0);
  boat(POINT{kBoat.x + 500, y += 500});
  tick();
  ASSERT_EQ(h.u16Count, 1 + 2 * 3 + 3);
  p = rebuilt();
  EXPECT_EQ(p->sHeader.u16Count, h.u16Count);
  EXPECT_EQ(p->sHeader.ptLast.x, kBoat.x + 500);
  EXPECT_TRUE(U_NAV_bTrackDeltaIsGapPoint(p.get(), static_cast<U16>(p->sHeader.u16Count - 4)));
  // Playback and simulation keep the files as they are.
  for (U32 u32State : {11u, 4u}) {
    putU32("CCST", u32State);
    H_DATABASE_vDeleteEntry(FCID("ISOG"));  // the simulated boat stays put
    boat(POINT{kBoat.x, y += 1000});
    tick();
    tick();
  }
  EXPECT_EQ(h.u16Count, 1 + 2 * 3 + 3 + 2);
  putU32("CCST", 3);  // the store rebuilds only in normal run
  EXPECT_EQ(rebuilt()->sHeader.u16Count, 1 + 2 * 3 + 3);
}

TEST_F(RecordTest, TrackingMemoryWarningShowsOnceAndGoesAfterElevenTicks) {
  TRACK *pTrack = &NAV_state().tCurrentTrack;
  auto fill = [&](U32 u32Room) {
    U_NAV_vClearTrack(&pTrack->sHeader);
    for (S32 i = 0; pTrack->sHeader.u16Count < NAV_TRACK_DELTAS + 1 - u32Room; ++i)
      U_NAV_vAddTrackPoint(pTrack, POINT{kBoat.x - 100000 + i, kBoat.y}, 0, FALSE);
  };
  putS32("ILON", kBoat.x - 100000);  // on the last point: nothing is added
  fill(300);  // 300 x 2 = 600: ten minutes left
  boat(pTrack->sHeader.ptLast);
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_FALSE(NAV_UPDATE_bTrackingWarningShown());
  fill(299);
  boat(pTrack->sHeader.ptLast);
  tick();
  EXPECT_TRUE(NAV_UPDATE_bTrackingWarningShown());
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_TRUE(NAV_UPDATE_bTrackingWarningShown());
  tick();
  EXPECT_FALSE(NAV_UPDATE_bTrackingWarningShown());
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_FALSE(NAV_UPDATE_bTrackingWarningShown());  // once until the room grows again
  fill(300);
  boat(pTrack->sHeader.ptLast);
  tick();
  fill(250);
  boat(pTrack->sHeader.ptLast);
  tick();
  EXPECT_TRUE(NAV_UPDATE_bTrackingWarningShown());
}

}  // namespace
