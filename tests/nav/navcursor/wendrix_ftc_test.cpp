// Contour following on the generator's sample lake with the autopilot stood in: starting, reversing, extending,
// the shallow-water warning, the lake card reopened, the anchor items and the temporary waypoint of the go-to.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_task.h"
#include "chart/chart_images.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_sources.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/mutex.h"
#include "cursor_fixture.h"
#include "lake_contour_pick.h"
#include "lake_sample.h"
#include "lakechart/cl_heap.h"
#include "lakechart/contour/ftc_contour.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/geo/lake_coords.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/goto/nav_goto.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "ui/info/alarm.h"
#include "util/filename.h"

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

// The sample's ellipse radius of a point (its contour of depth d lies at 1 - d / 26).
double Rho(DPOINT p) { return std::hypot((p.x - kSampleLakeX) / 600, (p.y - kSampleLakeY) / 400); }

// A handed-out point (longitude, latitude x 1,000,000) in the lake's grid.
DPOINT Grid(POINT ptDeg) {
  DPOINT d{ptDeg.x * 1e-6, ptDeg.y * 1e-6};
  char acZone[8];
  ConvertLatLontoUTM(&d, 15, acZone, 1);
  return d;
}

const FTCHandle *Track() { return static_cast<const FTCHandle *>(NAV_state().tFTCData.pVantrelStructAddr); }

// The followed track's points as the library hands them out.
std::vector<POINT> TrackPoints() {
  S32 n = 0;
  const S32 *p = GetFTCTrack(NAV_state().tFTCData.pVantrelStructAddr, &n);
  std::vector<POINT> v;
  for (S32 i = 0; p != nullptr && i < n; ++i) v.push_back({p[2 * i], p[2 * i + 1]});
  return v;
}

class WendrixFtcTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    NAV_ALARM_vResetForTest();
    NAV_FTC_vResetForTest();
    contoursSent();
    T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(0));
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    putU32("IDTM", 1700000000);
    LAKE_SAMPLE_vWrite(LakeRoot(), "LAKES");
    U_CHART_GENERIC_vChartCardOpen(0, MAPPELIN_BASE, 1024, 768);
    ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
    TEST_takeCalls();
    clicks();
  }
  void TearDown() override {
    T_NAV_VANTREL_vEndFTC();
    T_NAV_vClearContour();
    DepthOffset = 0;
    U_CHART_GENERIC_vChartCardClose();
    T_CHART_vResetChartMemory();
    std::filesystem::remove_all(LakeRoot() + "Torvalin");
    alarms();
    NAV_vDropHeldWendrix();
    CursorTest::TearDown();
  }
  static std::string LakeRoot() {
    char *pcMount = U_FILE_psCreateDeviceName("mmc", 0);
    const std::string s = std::string(pcMount) + Mappelin_Folders[MAPPELIN_BASE].Mappelin_Dir;
    H_MEMORY_vFree(pcMount);
    return s;
  }
  static void command(S32 eSubCmd, void *pData = nullptr) {
    NAV_VANTREL_DATA_MSG m{};
    m.eVnCmd = NAV_VANTREL_FTC;
    m.eVnSubCmd = eSubCmd;
    m.pData = pData;
    T_NAV_VANTREL_vExecuteFTCCmd(&m);
  }
  // Picks the 10-foot contour south of the lake's middle from 8 m inside it, as the go-to does.
  static void pick(S32 nPoints = 60, S32 nSpacing = 8) {
    NAV_GOTO_STATE &g = NAV_GOTO_state();
    NAV_state().pContourAddr = LAKE_SAMPLE_pvPickContour(nPoints, nSpacing, g.achPickText, &g.nPickDepthActual,
                                                         g.anAzimuthFromStart, g.anDeeperFlag, g.anUserPicked);
    U_CHART_GENERIC_vGetCurrentPathName(g.sMappelinVantrelPath);
  }
  // Starts on the pick with option 1, 10 m off the contour.
  static void startOn(S32 nPoints = 60, S32 nSpacing = 8) {
    pick(nPoints, nSpacing);
    ASSERT_NE(NAV_state().pContourAddr, nullptr);
    putFloat("IPFO", 10.0f);
    command(NAV_VN_FTC_START_1);
    ASSERT_NE(NAV_state().tFTCData.pVantrelStructAddr, nullptr);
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
};

TEST_F(WendrixFtcTest, StartingSendsTheTrackAndDrawsItInMercatorMetres) {
  pick();
  ASSERT_NE(NAV_state().pContourAddr, nullptr);
  putFloat("IPFO", 10.0f);
  ::testing::internal::CaptureStdout();
  command(NAV_VN_FTC_START_1);
  const std::string sLog = ::testing::internal::GetCapturedStdout();
  ASSERT_NE(NAV_state().tFTCData.pVantrelStructAddr, nullptr);
  EXPECT_EQ(clicks(), "good");
  const FTCDATA_STRUCT &ftc = NAV_state().tFTCData;
  EXPECT_EQ(NAV_state().pContourAddr, nullptr);
  const S32 nSign = NAV_GOTO_state().anDeeperFlag[0] > 0 ? 1 : -1;
  EXPECT_EQ(ftc.nOffsetSign, nSign);
  EXPECT_FLOAT_EQ(ftc.fCtrOffsetInMeters, 10.0f);
  EXPECT_TRUE(ftc.bInitiatedByMe);
  EXPECT_FALSE(b("ICAC"));
  EXPECT_EQ(u("ICIT"), 0xFFFFu);
  // Direction 1, the offset towards deeper water, its loop window (|offset| + 1), highlighted in colour 0.
  const FTCHandle *t = Track();
  EXPECT_EQ(t->direction, 1);
  EXPECT_EQ(t->track.dOffset, 10.0 * nSign);
  EXPECT_EQ(t->track.nLoopWindow, 11);
  EXPECT_EQ(t->track.nSmoothing, 0);
  EXPECT_EQ(VantrelCreateSelectionImage, t);
  EXPECT_EQ(t->mode, FTC_HIGHLIGHT);
  EXPECT_EQ(t->colourA[0] | t->colourA[1] | t->colourA[2], 0);
  EXPECT_EQ(t->markWidth, 1);
  const std::vector<POINT> points = TrackPoints();
  ASSERT_GT(points.size(), 50u);
  ASSERT_LE(points.size(), 60u);
  const std::vector<std::vector<POINT>> sent = contoursSent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), points.size());
  const WENDRIX &w = NAV_state().tContourWendrix;
  EXPECT_EQ(std::string(w.tHeader.sName, 12), "CONTOUR WNDX");
  EXPECT_EQ(w.tHeader.u32Color, 19u);
  EXPECT_EQ(w.tHeader.u32Style, 1u);
  EXPECT_EQ(w.tHeader.u32Visible, 1u);
  EXPECT_EQ(w.tHeader.u32DateTime, 1700000000u);
  EXPECT_EQ(w.tHeader.nCount, points.size());
  // The points handed to the autopilot are logged by their count and ends.
  char acLine[120];
  std::snprintf(acLine, sizeof acLine, "contour: %zu points to the autopilot, (%d, %d) to (%d, %d)", points.size(),
                points.front().x, points.front().y, points.back().x, points.back().y);
  EXPECT_NE(sLog.find(acLine), std::string::npos) << sLog;
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(sent[0][i].x, points[i].x) << i;
    EXPECT_EQ(sent[0][i].y, points[i].y) << i;
    POINT pt{};
    const POSITION pos{points[i].y * 0.000001, points[i].x * 0.000001};
    nv_DegrToMeter(&pos, &pt);
    EXPECT_EQ(w.aTrackPoints[i].x, pt.x) << i;
    EXPECT_EQ(w.aTrackPoints[i].y, pt.y) << i;
    // 10 m on the deeper side of the contour (the lake's middle).
    EXPECT_LT(Rho(Grid(points[i])), 1 - 10.0 / 26) << i;
  }
  // A start the library cannot answer (its heap refuses): the bad click, the pick kept.
  pick();
  void *pPick = NAV_state().pContourAddr;
  ASSERT_NE(pPick, nullptr);
  cl_heap_vFailAllocation(1);
  command(NAV_VN_FTC_START_2);
  cl_heap_vFailAllocation(0);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(NAV_state().pContourAddr, pPick);
  EXPECT_EQ(Track(), t);
}

TEST_F(WendrixFtcTest, ReversingTwiceRestoresOrderAndSign) {
  startOn();
  FTCDATA_STRUCT &ftc = NAV_state().tFTCData;
  const S32 nSign = ftc.nOffsetSign;
  const std::vector<POINT> forward = TrackPoints();
  command(NAV_VN_FTC_REVERSE);
  EXPECT_TRUE(ftc.bReverseFTCData);
  EXPECT_EQ(ftc.nOffsetSign, -nSign);
  // The library traces back from the old end with the offset on the other side (the same water, seen the other
  // way); the points are kept in travel order, the library's last first.
  const std::vector<POINT> back = TrackPoints();
  ASSERT_EQ(ftc.nCtrPoints, back.size());
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(ftc.astCtrPoints[back.size() - 1 - i].x, back[i].x) << i;
  EXPECT_LT(distpd(Track()->start, Track()->track.pTraced[0]), 1);
  EXPECT_EQ(Track()->track.dOffset, -10.0 * nSign);
  EXPECT_LT(distpd(Grid(back.front()), Grid(forward.back())), 12);
  command(NAV_VN_FTC_REVERSE);
  EXPECT_FALSE(ftc.bReverseFTCData);
  EXPECT_EQ(ftc.nOffsetSign, nSign);
  const std::vector<POINT> again = TrackPoints();
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(ftc.astCtrPoints[i].x, again[i].x) << i;
  EXPECT_EQ(Track()->track.dOffset, 10.0 * nSign);
}

TEST_F(WendrixFtcTest, ExtendingStartsAfterTheTargetInTravelOrder) {
  startOn();
  FTCDATA_STRUCT &ftc = NAV_state().tFTCData;
  ftc.bReverseFTCData = TRUE;
  contoursSent();
  const FTCHandle *pOld = Track();
  const U32 n = ftc.nCtrPoints;
  // Target 1 in travel order is library point n - 2; the point after it is n - 1.
  T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(1));
  POSITION pos{};
  nv_MeterToDegr(&NAV_state().tContourWendrix.aTrackPoints[n - 1], &pos);
  DPOINT at{pos.lon, pos.lat};
  char acZone[8];
  ConvertLatLontoUTM(&at, 15, acZone, 1);
  command(NAV_VN_FTC_EXTEND);
  ASSERT_NE(Track(), pOld);
  // The new trace goes on from the traced point nearest that point (10 m off the contour), the old direction.
  EXPECT_LT(distpd(Track()->start, at), 15);
  EXPECT_EQ(Track()->mode, FTC_HIGHLIGHT);
  EXPECT_FALSE(ftc.bReverseFTCData);
  EXPECT_EQ(contoursSent().size(), 1u) << "the motor gets the extension";
  // A target not on the path refuses at once and changes nothing.
  const FTCHandle *pExtended = Track();
  for (U32 u32Target : {ftc.nCtrPoints, 0xFFFFu}) {
    ftc.bReverseFTCData = TRUE;
    NAV_state().nOffsetWndxTimeout = 2;
    T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(u32Target));
    EXPECT_FALSE(T_NAV_VANTREL_bFollowContour(ftc.pVantrelStructAddr, NAV_VN_FTC_EXTEND, 10.0f));
    command(NAV_VN_FTC_EXTEND);
    EXPECT_TRUE(ftc.bReverseFTCData);
    EXPECT_EQ(NAV_state().nOffsetWndxTimeout, 2);
    EXPECT_TRUE(contoursSent().empty());
    EXPECT_EQ(Track(), pExtended);
  }
}

// A track longer than the records keeps its first 352 points.
TEST_F(WendrixFtcTest, ATrackLongerThanTheRecordsKeepsItsFirstPoints) {
  startOn(400, 4);
  ASSERT_GT(TrackPoints().size(), 352u);
  EXPECT_EQ(NAV_state().tFTCData.nCtrPoints, 352u);
  EXPECT_EQ(NAV_state().tContourWendrix.tHeader.nCount, 352u);
  EXPECT_EQ(NAV_state().tFTCData.astCtrPoints[351].x, TrackPoints()[351].x);
}

TEST_F(WendrixFtcTest, ShallowWaterWarnsAndNoStopsTheGoTo) {
  // 10 m towards the deep middle of the 10-foot contour: nowhere below 5 feet.
  startOn();
  std::vector<Alarm> a = alarms();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].u32Cmd, CMD_ID_CLEAR_ALARM);
  EXPECT_EQ(a[0].u32Priority, FTC_MINDEPTH_ALARM);
  // The lake 8 feet lower: that water is 4.5 feet deep at most.
  DepthOffset = -8;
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
    startOn();
    const U32 n = NAV_state().tFTCData.nCtrPoints;
    putU32("IPMD", u32Mode);
    U_VANTREL_vTakeRequestsForTest();
    T_NAV_VANTREL_vOnTorvalinCardOpen();
    const bool bEnded = u32Mode == 9;
    EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr == nullptr, bEnded);
    EXPECT_EQ(U_VANTREL_bTakeRequestForTest({VN_CMD_STOP_GOTO, 0, 0, 0}), bEnded);
    // Released when ended: the chart no longer draws it.
    EXPECT_EQ(VantrelCreateSelectionImage == nullptr, bEnded);
    EXPECT_EQ(NAV_state().tContourWendrix.tHeader.nCount, bEnded ? 0u : n);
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
  startOn();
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
  startOn();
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
         pick();
         putFloat("IPFO", 10.0f);
       },
       [] { command(NAV_VN_FTC_START_1); }},
      {"reverse", [] { startOn(); }, [] { command(NAV_VN_FTC_REVERSE); }},
      {"extend",
       [] {
         startOn();
         T_VANTREL_vSetTargetIndexForTest(static_cast<U16>(1));
       },
       [] { command(NAV_VN_FTC_EXTEND); }},
      {"lake card opened",
       [] {
         startOn();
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
    T_NAV_vClearContour();
  }
}

}  // namespace
