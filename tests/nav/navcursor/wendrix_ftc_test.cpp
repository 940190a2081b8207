// Contour following with the lake library and the autopilot stood in: starting, reversing, extending, the
// shallow-water warning, the lake card reopened, the anchor items and the temporary waypoint of the go-to.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_task.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/mutex.h"
#include "cursor_fixture.h"
#include "lakechart/ftc_standin.h"
#include "lakechart/ftc_track_standin.h"
#include "lakechart/trq_standin.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/goto/nav_goto.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "ui/info/alarm.h"

namespace {

// The point lists of the contour starts and extensions posted to the autopilot link, taken.
std::vector<std::vector<POINT>> contoursSent() {
  std::vector<std::vector<U8>> data;
  const std::vector<VANTREL_REQUEST_FOR_TEST> taken = U_VANTREL_vTakeRequestsForTest(&data);
  std::vector<std::vector<POINT>> sent;
  for (size_t i = 0; i < taken.size(); ++i) {
    if (taken[i].eVantrelCmd != VN_CMD_START_FTC && taken[i].eVantrelCmd != VN_CMD_EXTEND_FTC) continue;
    if (data[i].size() < sizeof(WENDRIX)) continue;
    const auto *pContour = reinterpret_cast<const WENDRIX *>(data[i].data());
    sent.emplace_back(pContour->aTrackPoints, pContour->aTrackPoints + pContour->tHeader.nCount);
  }
  return sent;
}

int s_pick, s_track1, s_track2, s_track3;

class WendrixFtcTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    NAV_ALARM_vResetForTest();
    NAV_FTC_vResetForTest();
    FTC_TRACK_STANDIN_vReset();
    FTC_STANDIN_vSetDepths(nullptr, 0);
    TRQ_STANDIN_vTake();
    contoursSent();
    T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(0));
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    putU32("IDTM", 1700000000);
    NAVDATA_STANDIN_vTakeCalls();
    clicks();
  }
  void TearDown() override {
    NAV_state().tFTCData.pVantrelStructAddr = nullptr;
    NAV_state().pContourAddr = nullptr;
    FTC_TRACK_STANDIN_vReset();
    FTC_STANDIN_vSetDepths(nullptr, 0);
    alarms();
    NAV_vDropHeldWendrix();
    CursorTest::TearDown();
  }
  // A track of n points 0.0001 degrees apart going east.
  static std::vector<S32> track(int n, S32 s32Lon = -93000000) {
    std::vector<S32> v;
    for (int i = 0; i < n; ++i) {
      v.push_back(s32Lon + 100 * i);
      v.push_back(45000000 + 10 * i);
    }
    return v;
  }
  static void command(S32 eSubCmd, void *pData = nullptr) {
    NAV_VANTREL_DATA_MSG m{};
    m.eVnCmd = NAV_VANTREL_FTC;
    m.eVnSubCmd = eSubCmd;
    m.pData = pData;
    T_NAV_VANTREL_vExecuteFTCCmd(&m);
  }
  // Starts on the pick with option 1 (deeper flag +1) onto track 1 of n points.
  static void startOn(int n) {
    NAV_state().pContourAddr = &s_pick;
    NAV_GOTO_state().anDeeperFlag[0] = 1;
    std::strcpy(NAV_GOTO_state().achPickText, "12 ft");
    putFloat("IPFO", 10.0f);
    FTC_TRACK_STANDIN_vSetAnswer(&s_track1);
    FTC_TRACK_STANDIN_vSetTrack(&s_track1, track(n));
    command(NAV_VN_FTC_START_1);
  }
  struct Alarm {
    U32 u32Cmd;
    U32 u32Priority;
    std::string sText, sLeft, sRight;
    void (*pfnLeft)(void);
  };
  static std::vector<Alarm> alarms() {
    std::vector<Alarm> out;
    while (void *pv = L_MBOX_Receive(M_DUMMY)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
      Alarm a{static_cast<U32>(pHeader->Cmd), 0, "", "", "", nullptr};
      if (pHeader->Cmd == CMD_ID_SET_EXT_ALARM) {
        const auto *p = static_cast<const ALARM_SET_MESSAGE *>(pv);
        a.u32Priority = p->Priority;
        a.sText = p->pMessageString;
        a.sLeft = p->pLeftChoice;
        a.sRight = p->pRightChoice;
        a.pfnLeft = p->pFunctionCbLeftKeyAction;
      } else if (pHeader->Cmd == CMD_ID_CLEAR_ALARM) {
        a.u32Priority = static_cast<const ALARM_CLEAR_MESSAGE *>(pv)->Priority;
      }
      if (pHeader->Cmd == CMD_ID_SET_EXT_ALARM || pHeader->Cmd == CMD_ID_CLEAR_ALARM) out.push_back(a);
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
  static std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const std::string &s : FTC_TRACK_STANDIN_vTake()) {
      if (s.rfind("TRQVantrelRequestTrack", 0) == 0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(WendrixFtcTest, StartingSendsTheTrackAndDrawsItInMercatorMetres) {
  startOn(3);
  EXPECT_EQ(clicks(), "good");
  const FTCDATA_STRUCT &ftc = NAV_state().tFTCData;
  EXPECT_EQ(ftc.pVantrelStructAddr, &s_track1);
  EXPECT_EQ(NAV_state().pContourAddr, nullptr);
  EXPECT_EQ(ftc.nOffsetSign, 1);
  EXPECT_FLOAT_EQ(ftc.fCtrOffsetInMeters, 10.0f);
  EXPECT_TRUE(ftc.bInitiatedByMe);
  EXPECT_FALSE(b("ICAC"));
  EXPECT_EQ(u("ICIT"), 0xFFFFu);
  // The signed offset, (|offset| + 1) truncated, 0 and 1.
  const std::vector<std::string> trq = FTC_TRACK_STANDIN_vTake();
  EXPECT_EQ(trq.front(), "TRQVantrelRequestTrack(handle,1,0,0,0,0,10.00,11,0,1)");
  EXPECT_EQ(trq.back(), "TRQVantrelEnableSelectedContourHighlight(handle,0,1)");
  const std::vector<std::vector<POINT>> sent = contoursSent();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<S32> t = track(3);
  ASSERT_EQ(sent[0].size(), 3u);
  const WENDRIX &w = NAV_state().tContourWendrix;
  EXPECT_EQ(std::string(w.tHeader.sName, 12), "CONTOUR WNDX");
  EXPECT_EQ(w.tHeader.u32Color, 19u);
  EXPECT_EQ(w.tHeader.u32Style, 1u);
  EXPECT_EQ(w.tHeader.u32Visible, 1u);
  EXPECT_EQ(w.tHeader.u32DateTime, 1700000000u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[0][i].x, t[2 * i]) << i;
    EXPECT_EQ(sent[0][i].y, t[2 * i + 1]) << i;
    POINT pt{};
    const POSITION pos{t[2 * i + 1] * 0.000001, t[2 * i] * 0.000001};
    nv_DegrToMeter(&pos, &pt);
    EXPECT_EQ(w.aTrackPoints[i].x, pt.x) << i;
    EXPECT_EQ(w.aTrackPoints[i].y, pt.y) << i;
  }
  EXPECT_EQ(w.tHeader.ptLowerLeft.x, w.aTrackPoints[0].x);
  EXPECT_EQ(w.tHeader.ptUpperRight.y, w.aTrackPoints[2].y);
  // A start the library cannot answer: the bad click, the pick kept.
  NAV_state().pContourAddr = &s_pick;
  FTC_TRACK_STANDIN_vSetAnswer(nullptr);
  command(NAV_VN_FTC_START_2);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(NAV_state().pContourAddr, &s_pick);
}

TEST_F(WendrixFtcTest, ReversingTwiceRestoresOrderAndSign) {
  startOn(4);
  FTCDATA_STRUCT &ftc = NAV_state().tFTCData;
  const POINT first = ftc.astCtrPoints[0];
  FTC_TRACK_STANDIN_vSetAnswer(&s_track2);
  FTC_TRACK_STANDIN_vSetTrack(&s_track2, track(4));
  command(NAV_VN_FTC_REVERSE);
  EXPECT_TRUE(ftc.bReverseFTCData);
  EXPECT_EQ(ftc.nOffsetSign, -1);
  EXPECT_EQ(ftc.astCtrPoints[3].x, first.x) << "travel order reversed";
  EXPECT_EQ(requests().back(), "TRQVantrelRequestTrack(handle,4,0,0,0,0,-10.00,11,0,1)");
  FTC_TRACK_STANDIN_vSetAnswer(&s_track3);
  FTC_TRACK_STANDIN_vSetTrack(&s_track3, track(4));
  command(NAV_VN_FTC_REVERSE);
  EXPECT_FALSE(ftc.bReverseFTCData);
  EXPECT_EQ(ftc.nOffsetSign, 1);
  EXPECT_EQ(ftc.astCtrPoints[0].x, first.x);
  EXPECT_EQ(ftc.pVantrelStructAddr, &s_track3);
}

TEST_F(WendrixFtcTest, ExtendingStartsAfterTheTargetInTravelOrder) {
  startOn(5);
  FTCDATA_STRUCT &ftc = NAV_state().tFTCData;
  ftc.bReverseFTCData = TRUE;
  FTC_TRACK_STANDIN_vTake();
  contoursSent();
  // Target 1 in travel order is library point 3; the point after it is 4.
  T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(1));
  POSITION pos{};
  nv_MeterToDegr(&NAV_state().tContourWendrix.aTrackPoints[4], &pos);
  FTC_TRACK_STANDIN_vSetAnswer(&s_track2);
  FTC_TRACK_STANDIN_vSetTrack(&s_track2, track(6, -92999000));
  command(NAV_VN_FTC_EXTEND);
  const std::vector<std::string> r = requests();
  ASSERT_EQ(r.size(), 1u);
  // Point 4 of the drawn path, its metres back in degrees (within a metre of the library's point).
  EXPECT_NEAR(pos.lon * 1e6, -93000000 + 400, 10);
  char acExpected[120];
  std::snprintf(acExpected, sizeof acExpected, "TRQVantrelRequestTrack(handle,6,%ld,%ld,0,0,10.00,11,0,1)",
                std::lround(pos.lon * 1e6), std::lround(pos.lat * 1e6));
  EXPECT_EQ(r[0], acExpected);
  EXPECT_FALSE(ftc.bReverseFTCData);
  EXPECT_EQ(contoursSent().size(), 1u) << "the motor gets the extension";
  // A target not on the path refuses at once and changes nothing.
  for (U32 u32Target : {6u, 0xFFFFu}) {
    ftc.bReverseFTCData = TRUE;
    NAV_state().nOffsetWndxTimeout = 2;
    T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(u32Target));
    EXPECT_FALSE(T_NAV_VANTREL_bFollowContour(ftc.pVantrelStructAddr, NAV_VN_FTC_EXTEND, 10.0f));
    command(NAV_VN_FTC_EXTEND);
    EXPECT_TRUE(ftc.bReverseFTCData);
    EXPECT_EQ(NAV_state().nOffsetWndxTimeout, 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(contoursSent().empty());
    EXPECT_EQ(ftc.pVantrelStructAddr, &s_track2);
  }
}

// The library answering with the handle it was given computed nothing: the handle stays with its holder.
TEST_F(WendrixFtcTest, TheSameHandleBackIsNotReleased) {
  startOn(3);
  TRQ_STANDIN_vTake();
  FTC_TRACK_STANDIN_vSetAnswer(&s_track1);
  command(NAV_VN_FTC_REVERSE);
  EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr, &s_track1);
  EXPECT_TRUE(TRQ_STANDIN_vTake().empty());
  // A track longer than the records keeps its first 352 points.
  FTC_TRACK_STANDIN_vSetAnswer(&s_track2);
  FTC_TRACK_STANDIN_vSetTrack(&s_track2, track(400));
  command(NAV_VN_FTC_REVERSE);
  EXPECT_EQ(NAV_state().tFTCData.nCtrPoints, 352u);
  EXPECT_EQ(NAV_state().tContourWendrix.tHeader.nCount, 352u);
}

TEST_F(WendrixFtcTest, ShallowWaterWarnsAndNoStopsTheGoTo) {
  static const S32 kDeep[] = {50, 80, 120};
  FTC_STANDIN_vSetDepths(kDeep, 3);
  startOn(3);
  std::vector<Alarm> a = alarms();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].u32Cmd, CMD_ID_CLEAR_ALARM);
  EXPECT_EQ(a[0].u32Priority, FTC_MINDEPTH_ALARM);
  static const S32 kShallow[] = {50, 49, 120};
  FTC_STANDIN_vSetDepths(kShallow, 3);
  FTC_TRACK_STANDIN_vSetAnswer(&s_track2);
  FTC_TRACK_STANDIN_vSetTrack(&s_track2, track(3));
  command(NAV_VN_FTC_REVERSE);
  a = alarms();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].u32Cmd, CMD_ID_SET_EXT_ALARM);
  EXPECT_EQ(a[0].u32Priority, FTC_MINDEPTH_ALARM);
  EXPECT_EQ(a[0].sText, "The selected path is below 5ft. Do you want to continue?");
  EXPECT_EQ(a[0].sLeft, "No");
  EXPECT_EQ(a[0].sRight, "Yes");
  // "No" in contour mode stops the go-to.
  putU32("IPMD", 9);
  putBool("IPRP", true);
  U_VANTREL_vTakeRequestsForTest();
  a[0].pfnLeft();
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_STOP_GOTO, 0, 0, 0}));
  EXPECT_FALSE(b("IPRP"));
  EXPECT_EQ(alarms().size(), 1u) << "the warning cleared";
}

TEST_F(WendrixFtcTest, ALakeCardInContourModeEndsTheFollowing) {
  for (U32 u32Mode : {8u, 9u}) {
    SCOPED_TRACE(u32Mode);
    startOn(3);
    putU32("IPMD", u32Mode);
    U_VANTREL_vTakeRequestsForTest();
    TRQ_STANDIN_vTake();
    T_NAV_VANTREL_vOnTorvalinCardOpen();
    const bool bEnded = u32Mode == 9;
    EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr == nullptr, bEnded);
    EXPECT_EQ(U_VANTREL_bTakeRequestForTest({VN_CMD_STOP_GOTO, 0, 0, 0}), bEnded);
    EXPECT_EQ(TRQ_STANDIN_vTake().size(), bEnded ? 1u : 0u);
    EXPECT_EQ(NAV_state().tContourWendrix.tHeader.nCount, bEnded ? 0u : 3u);
    T_NAV_VANTREL_vEndFTC();
  }
}

TEST_F(WendrixFtcTest, AnchoringAtWaypoints) {
  const U16 u16Plain = waypoint("PLAIN", POINT{kBoat.x + 100, kBoat.y}, 5);
  const U16 u16Anchor = waypoint("ANCHOR", POINT{kBoat.x + 200, kBoat.y}, 71);
  putBool("IPNE", true);
  // Out of range (the boat some 1,300 m away): the note, and the bad click only for the cursor waypoint.
  boat({kBoat.x, kBoat.y + 2000});
  putU32("ICWP", u16Plain);
  T_NAV_vStrelloqCursorWaypoint();
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Selected location is too far for Vantrel navigation");
  EXPECT_EQ(clicks(), "bad");
  NAV_ALARM_vResetForTest();
  putU32("CLWC", u16Plain);
  T_NAV_vStrelloqLastWaypoint();
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Selected location is too far for Vantrel navigation");
  EXPECT_EQ(clicks(), "");
  // In range: the anchor flag for the cursor waypoint always, for the last one only at an anchor icon.
  boat(kBoat);
  U_VANTREL_vTakeRequestsForTest();
  T_NAV_vStrelloqCursorWaypoint();
  EXPECT_EQ(clicks(), "good");
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_WAYPOINT, 0x100, u16Plain, 0}));
  T_NAV_vStrelloqLastWaypoint();
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_WAYPOINT, 0, u16Plain, 0}));
  putU32("CLWC", u16Anchor);
  T_NAV_vStrelloqLastWaypoint();
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_WAYPOINT, 0x100, u16Anchor, 0}));
  EXPECT_EQ(clicks(), "");
}

TEST_F(WendrixFtcTest, TemporaryWaypointOfTheGoTo) {
  const POINT ptOwn{kBoat.x + 300, kBoat.y + 40};
  const U16 u16Own = waypoint("OWN", ptOwn);
  EXPECT_EQ(T_NAV_VANTREL_u16GetOrCreateWaypointIdAtPos(&ptOwn), u16Own);
  putFloat("IDEP", static_cast<float>(dConvertToInternal(2.5, D_DEPTH, U_METRES)));
  const POINT ptNew{ptOwn.x + 1, ptOwn.y};
  const U16 u16New = T_NAV_VANTREL_u16GetOrCreateWaypointIdAtPos(&ptNew);
  ASSERT_NE(u16New, u16Own);
  const WAYPOINT *p = T_NAV_pGetWaypoint(u16New);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->u8Status, WP_STATUS_TEMPORARY);
  EXPECT_EQ(p->pt.x, ptNew.x);
  EXPECT_EQ(p->u16Depth, 250);
  EXPECT_EQ(strnlen(p->sName, sizeof p->sName), 0u);
}

// The motor's notices hand over their path records: bounds and date completed, drawn as the contour path.
TEST_F(WendrixFtcTest, NoticesTakeTheMotorsPath) {
  const auto record = [](U32 u32Count, U32 u32Date) {
    auto *p = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    p->tHeader.nCount = u32Count;
    p->tHeader.u32DateTime = u32Date;
    for (U32 i = 0; i < NAV_WENDRIX_POINTS; ++i) p->aTrackPoints[i] = {kBoat.x + 10 * static_cast<S32>(i), kBoat.y - 5};
    return p;
  };
  startOn(3);
  boat(kBoat);
  // Extended: the boat is the segment start, point 0 the closest.
  command(NAV_VN_FTC_NOTIFY_EXTEND, record(4, 0));
  const ST_NAV_WENDRIX_DATA &nav = NAV_state().tNavWndxData;
  ASSERT_NE(nav.pWendrix, nullptr);
  EXPECT_EQ(nav.eWndxType, WENDRIX_TYPE_FTC);
  EXPECT_EQ(nav.pWendrix->tHeader.u32Color, 19u);
  EXPECT_EQ(nav.pWendrix->tHeader.u32Style, 1u);
  EXPECT_EQ(nav.pWendrix->tHeader.u32DateTime, 1700000000u);
  EXPECT_EQ(nav.pWendrix->tHeader.ptUpperRight.x, kBoat.x + 30);
  EXPECT_TRUE(nav.bValidBoatPos);
  EXPECT_EQ(nav.ptBoatAtFTCSegStart.x, kBoat.x);
  EXPECT_EQ(nav.u32ClosestTP, 0u);
  EXPECT_EQ(NAV_state().tContourWendrix.tHeader.u32Visible, 0u) << "the motor's path is drawn instead";
  // A count beyond the record is cut to it; a dated record keeps its date.
  command(NAV_VN_FTC_NOTIFY_NEW_OFFSET, record(5000, 123));
  ASSERT_NE(nav.pWendrix, nullptr);
  EXPECT_EQ(nav.pWendrix->tHeader.nCount, NAV_WENDRIX_POINTS);
  EXPECT_EQ(nav.pWendrix->tHeader.u32DateTime, 123u);
  // Notices other than the end need their record.
  command(NAV_VN_FTC_NOTIFY_EXTEND, nullptr);
  EXPECT_NE(nav.pWendrix, nullptr);
  // Started by another unit: this unit's following ends.
  NAV_state().tFTCData.bInitiatedByMe = FALSE;
  command(NAV_VN_FTC_NOTIFY_START, record(3, 0));
  EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr, nullptr);
  EXPECT_NE(nav.pWendrix, nullptr);
  // The end: following over, the motor's path forgotten.
  startOn(3);
  command(NAV_VN_FTC_NOTIFY_END, nullptr);
  EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr, nullptr);
  EXPECT_EQ(nav.pWendrix, nullptr);
  EXPECT_EQ(NAV_state().tContourWendrix.tHeader.nCount, 0u);
}

// Wherever the contour's mutex (104) and the navigation data's (9) are both taken, 104 comes first: with 9 held
// by another thread, each operation is seen holding 104 while it waits for 9. Taking 9 first would leave it
// waiting for 9 without 104, and the two orders together could deadlock against the chart task.
TEST_F(WendrixFtcTest, ContourMutexIsTakenBeforeTheNavigationData) {
  struct Case {
    const char *pcName;
    std::function<void()> fnSetUp, fnOperation;
  };
  const Case cases[] = {
      {"start",
       [] {
         NAV_state().pContourAddr = &s_pick;
         NAV_GOTO_state().anDeeperFlag[0] = 1;
         putFloat("IPFO", 10.0f);
         FTC_TRACK_STANDIN_vSetAnswer(&s_track1);
         FTC_TRACK_STANDIN_vSetTrack(&s_track1, track(4));
       },
       [] { command(NAV_VN_FTC_START_1); }},
      {"reverse",
       [] {
         startOn(4);
         FTC_TRACK_STANDIN_vSetAnswer(&s_track2);
         FTC_TRACK_STANDIN_vSetTrack(&s_track2, track(4));
       },
       [] { command(NAV_VN_FTC_REVERSE); }},
      {"extend",
       [] {
         startOn(5);
         T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(1));
         FTC_TRACK_STANDIN_vSetAnswer(&s_track2);
         FTC_TRACK_STANDIN_vSetTrack(&s_track2, track(6, -92999000));
       },
       [] { command(NAV_VN_FTC_EXTEND); }},
      {"lake card opened",
       [] {
         startOn(3);
         putU32("IPMD", 9);
       },
       [] { T_NAV_VANTREL_vOnTorvalinCardOpen(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcName);
    c.fnSetUp();
    std::atomic<bool> bHeld{false}, bRelease{false}, bDone{false};
    std::thread holder([&] {
      L_MUTEX_LockWait(RES_NAV_DATA);
      bHeld = true;
      while (!bRelease) std::this_thread::yield();
      L_MUTEX_Unlock(RES_NAV_DATA);
    });
    while (!bHeld) std::this_thread::yield();
    std::thread worker([&] {
      c.fnOperation();
      bDone = true;
    });
    // 104 is seen held (by the worker: nobody else takes it) while 9 stays with the holder.
    bool bSeen = false;
    const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!bSeen && !bDone && std::chrono::steady_clock::now() < tGiveUp) {
      const ERC erc = L_MUTEX_Lock(RES_TRQ_QVIMAGE);
      if (erc == 0) {
        L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
        std::this_thread::yield();
      } else {
        bSeen = true;
      }
    }
    EXPECT_FALSE(bDone) << "finished without the navigation data";
    bRelease = true;
    holder.join();
    worker.join();
    EXPECT_TRUE(bSeen) << "waited for mutex 9 without holding mutex 104";
    // Both free again.
    EXPECT_EQ(L_MUTEX_Lock(RES_TRQ_QVIMAGE), 0);
    L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
    EXPECT_EQ(L_MUTEX_Lock(RES_NAV_DATA), 0);
    L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_VANTREL_vEndFTC();
    NAV_state().tFTCData.pVantrelStructAddr = nullptr;
    NAV_state().pContourAddr = nullptr;
  }
}

}  // namespace
