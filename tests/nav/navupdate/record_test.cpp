// Track recording in the update: the interval and minimum distance, the busy lock, playback, contour
// following, the ring files, and the tracking-memory warning with its layer and EXIT key.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/nav_notices.h"
#include "navdata/files/nav_nvram.h"
#include "platform/datadir.h"
#include "ui/keys/keyboard.h"
#include "update_fixture.h"
#include "view/view.h"

namespace {

constexpr POINT kBoat{2000000, 4000000};
// Mailboxes no task of the unit uses in a test process, standing for the view and keyboard tasks.
constexpr MBOX kViewBox = M_SOCKET, kKeyboardBox = M_MSS_CONTROL;

void publish(const char *pcKey, MBOX mbox) {
  H_DATABASE_bUpdateEverythingU32(NAV_fcid(pcKey), static_cast<U32>(mbox), P_NORMAL, D_MAILBOX, nullptr,
                                  DB_NO_TIMEOUT);
}

// The layer and key requests sent since the last call: "+layer N all warning" for the warning's layer over
// every view, "-layer N", "+keys exit nav down view", "-keys exit nav".
std::vector<std::string> screen() {
  std::vector<std::string> out;
  while (void *pv = L_MBOX_Receive(kViewBox)) {
    const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
    if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
      const auto *p = static_cast<const MSG_REGISTER_LAYER *>(pv);
      out.push_back("+layer " + std::to_string(p->layer) + (p->where_used == USED_BY_ALL ? " all" : "") +
                    (p->pDrawFunction == T_NAV_vTrackMemoryWarning ? " warning" : ""));
    } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
      out.push_back("-layer " + std::to_string(static_cast<const MSG_UNREGISTER_LAYER *>(pv)->layer));
    }
    H_MEMORY_vDumpMail(pv);
  }
  while (void *pv = L_MBOX_Receive(kKeyboardBox)) {
    const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
    auto keys = [](U32 u32Keys, MBOX mbox) {
      return std::string(u32Keys == KEY_BIT_EXIT ? "exit" : std::to_string(u32Keys)) + (mbox == M_NAV ? " nav" : "");
    };
    if (pMsg->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
      const auto *p = static_cast<const MSG_REGISTER_FOR_KEYS *>(pv);
      out.push_back("+keys " + keys(p->keys, p->mailbox) + (p->state == KEY_DOWN ? " down" : "") +
                    (p->usage == REGISTER_VIEW ? " view" : ""));
    } else if (pMsg->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
      const auto *p = static_cast<const MSG_UNREGISTER_FOR_KEYS *>(pv);
      out.push_back("-keys " + keys(p->keys, p->mailbox));
    }
    H_MEMORY_vDumpMail(pv);
  }
  return out;
}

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

TEST_F(RecordTest, ReversePlaybackSpeedsCutBackInsteadOfRecording) {
  // The boat at a position on the newest step of a two-point track, one tick after the second point.
  const struct {
    U32 u32State, u32Speed;
    U16 u16Count;
  } cases[] = {{11, 2, 1}, {11, 3, 1}, {11, 4, 1}, {11, 5, 1}, {11, 12, 1},
               {11, 1, 2}, {11, 6, 2}, {11, 11, 2}, {11, 13, 2}, {3, 3, 2}};
  for (const auto &c : cases) {
    SetUp();
    tick();
    tick();
    boat(POINT{kBoat.x, kBoat.y + 100});
    tick();
    tick();
    ASSERT_EQ(count(), 2);
    putU32("CCST", c.u32State);
    putU32("CPSP", c.u32Speed);
    boat(POINT{kBoat.x, kBoat.y + 50});
    tick();
    EXPECT_EQ(count(), c.u16Count) << "state " << c.u32State << ", speed " << c.u32Speed;
  }
}

TEST_F(RecordTest, ContourFollowingRecordsNothingAndThenStartsAGap) {
  tick();
  tick();
  ASSERT_EQ(count(), 1);
  putU32("IPMD", 9);
  boat(POINT{kBoat.x, kBoat.y + 100});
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
  publish("TVUE", kViewBox);
  publish("TKBD", kKeyboardBox);
  screen();
  const std::vector<std::string> kShown = {"+layer 259 all warning", "+keys exit nav down view"};
  const std::vector<std::string> kGone = {"-layer 259", "-keys exit nav"};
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
  EXPECT_TRUE(screen().empty());
  fill(299);
  boat(pTrack->sHeader.ptLast);
  tick();
  EXPECT_TRUE(NAV_UPDATE_bTrackingWarningShown());
  EXPECT_EQ(screen(), kShown);
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_TRUE(NAV_UPDATE_bTrackingWarningShown());
  EXPECT_TRUE(screen().empty());
  tick();
  EXPECT_FALSE(NAV_UPDATE_bTrackingWarningShown());
  EXPECT_EQ(screen(), kGone);
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_FALSE(NAV_UPDATE_bTrackingWarningShown());  // once until the room grows again
  EXPECT_TRUE(screen().empty());
  fill(300);
  boat(pTrack->sHeader.ptLast);
  tick();
  fill(250);
  boat(pTrack->sHeader.ptLast);
  tick();
  EXPECT_TRUE(NAV_UPDATE_bTrackingWarningShown());
  EXPECT_EQ(screen(), kShown);
}

}  // namespace
