// The chart task on the test clock: start-up and its fatal paths, the palettes, the render, auto-zoom and
// declutter ticks, the mail handler's settings table and the checkpoint's mail and sleep hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "chart/layers/chart_layer.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/task/chart_palette.h"
#include "chart/task/chart_render.h"
#include "chart/task/chart_task.h"
#include "chart/view/chart_task_state.h"
#include "chart_fixture.h"
#include "draw/color.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "kernel_test_util.h"
#include "nav/nav_titles.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

TEST_RUN_APART(ChartTaskTest);
TEST_RUN_APART(ChartTaskDeathTest);

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr MBOX kMenuBox = M_FENWISP;

struct RenderCall {
  S32 nScale;
  CHART_TYPE eType;
  BOOLEAN bChartView;
};
std::vector<RenderCall> s_calls;
BOOLEAN recordRender(S32 nScale, CHART_TYPE eType, BOOLEAN bChartView) {
  s_calls.push_back({nScale, eType, bChartView});
  return TRUE;
}

class ChartTaskTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    CHART_TASK_vResetForTest();
    T_CHART_vResetChartMemory();
    T_CHART_vResetSources();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
    s_calls.clear();
  }
  void TearDown() override {
    CHART_TASK_vResetForTest();
    drop(M_CHART);
    drop(kMenuBox);
    ChartTest::TearDown();
  }
  static void drop(MBOX box) {
    while (void *pv = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(pv);
  }
  // Start-up and the mail it caused, in the chart task.
  static void start() {
    TEST_vRunAsTask<CHARTTASK>([] {
      CHART_TASK_vStart();
      CHART_TASK_vHandleEvent(SEMA_MBOX_CHART);
    });
    L_SEMA_SetPending(SEMA_MBOX_CHART);
    L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  }
  // The run-system command, which registers the card and photo keys.
  static void runSystem() {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = CMD_ID_RUN_SYSTEM;
    L_MBOX_Send(M_CHART, pMsg, NORMAL_PRIORITY, 0);
    mail();
  }
  // The notices waiting in the mailbox, handled as the loop (or, bInRender, a checkpoint) would; then the end
  // of the loop turn.
  static void mail(BOOLEAN bInRender = FALSE) {
    TEST_vRunAsTask<CHARTTASK>([bInRender] {
      T_CHART_vHandleMail(bInRender);
      CHART_TASK_vHandleEvent(0);
    });
    L_SEMA_SetPending(SEMA_MBOX_CHART);
  }
  static void setU32(const char (&acKey)[5], U32 u) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void setS32(const char (&acKey)[5], S32 s) {
    H_DATABASE_bUpdateEverythingS32(FCID(acKey), s, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void setFloat(const char (&acKey)[5], float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static U32 u32(const char (&acKey)[5]) {
    U32 u = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(acKey), &u, nullptr, nullptr);
    return u;
  }
  static bool viewUpdateSignalled() { return L_SEMA_GetWaitingTaskID(SEMA_VIEW_UPDATE) == -5; }
  static bool allSavedBitmapsStale() {
    bool b = true;
    for (S32 n = 0; n < CHART_PANES; ++n) b = T_CHART_bTakeInvalidateSavedBitmap(static_cast<CHART_PANE>(n)) && b;
    return b;
  }
  // An image in use in the cache, so that emptying it shows.
  static void cacheOneImage() { ASSERT_NE(T_CHART_pGetUnusedChartImage(), nullptr); }
  static std::vector<std::string> menuRemovals() {
    std::vector<std::string> got;
    while (void *pv = L_MBOX_Receive(kMenuBox)) {
      auto *p = static_cast<MSG_REMOVE_MENU *>(pv);
      if (p->header.Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        got.push_back(std::string((*p->pMenuName)[0]) + "@" + (p->pTabName != nullptr ? (*p->pTabName)[0] : "") +
                      "@" + std::to_string(p->view));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return got;
  }
};

TEST_F(ChartTaskTest, StartPublishesTheMailboxAndInstallsThePalette) {
  setU32("SPAL", 2);
  start();
  EXPECT_EQ(u32("TCRT"), static_cast<U32>(M_CHART));
  for (U32 u32Palette : {2u, 3u, 1u}) {
    if (u32Palette != 2) {
      setU32("SPAL", u32Palette);
      cacheOneImage();
      mail(TRUE);
      EXPECT_TRUE(T_CHART_bAbortDetailedRender()) << u32Palette;
      EXPECT_EQ(T_CHART_pNewestChartImage(), nullptr) << "the images are drawn anew in the new colours";
      CHART_RENDER_vResetForTest();
    }
    EXPECT_EQ(gCOLOR_pcolColorTable[96], T_CHART_pPaletteNavColours(u32Palette)[0]) << u32Palette;
    for (U32 n = 0; n < CHART_PALETTE_CHART_COLOURS; ++n) {
      EXPECT_EQ(gCOLOR_pcolColorTable[148 + n], T_CHART_pPaletteChartColours(u32Palette)[n]) << u32Palette << " " << n;
    }
  }
  // The three tables differ where the background shows.
  EXPECT_NE(T_CHART_pPaletteNavColours(1)[0], T_CHART_pPaletteNavColours(2)[0]);
  EXPECT_NE(T_CHART_pPaletteNavColours(2)[0], T_CHART_pPaletteNavColours(3)[0]);
}

class ChartTaskDeathTest : public ChartTaskTest {};

TEST_F(ChartTaskDeathTest, ASecondMailboxOwnerOrNoRenderTimerIsFatal) {
  H_DATABASE_bUpdateEverythingU32(FCID("TCRT"), 99, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(CHART_TASK_vStart(), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the Chart Task Mailbox"), std::string::npos) << fatalLog();
  H_DATABASE_vInit();
  EXPECT_EXIT(
      {
        while (L_TIMER_Allocate() != nullptr) {
        }
        CHART_TASK_vStart();
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("No Timers"), std::string::npos) << fatalLog();
}

// The panes a render tick asks for: the pop-up alone while it shows a chart and its scale can be read, else
// the main, left and weather panes whose scales can be read, in that order.
TEST_F(ChartTaskTest, RenderTickPaneOrder) {
  start();
  CHART_TASK_vSetBackgroundRenderForTest(recordRender);
  struct Case {
    const char *what;
    bool bPopup, bIncn, bLeft;
    std::vector<CHART_TYPE> panes;
  } const cases[] = {
      {"pop-up with its scale", true, true, true, {CHART_TYPE_POPUP}},
      {"pop-up without 'INCN'", true, false, true, {CHART_TYPE_MAIN, CHART_TYPE_LEFT, CHART_TYPE_WEATHER}},
      {"no pop-up", false, true, true, {CHART_TYPE_MAIN, CHART_TYPE_LEFT, CHART_TYPE_WEATHER}},
      {"no left scale", false, true, false, {CHART_TYPE_MAIN, CHART_TYPE_WEATHER}},
  };
  for (const Case &c : cases) {
    H_DATABASE_vDeleteEntry(FCID("INCN"));
    H_DATABASE_vDeleteEntry(FCID("SNCL"));
    if (c.bIncn) setS32("INCN", 12);
    if (c.bLeft) setS32("SNCL", 14);
    setS32("SNCS", 15);
    setS32("SNCW", 16);
    T_CHART_vEnableChartInPopupWindow(c.bPopup ? TRUE : FALSE);
    s_calls.clear();
    CHART_TASK_vHandleEvent(SEMA_CHART_REDRAW);
    std::vector<CHART_TYPE> got;
    for (const RenderCall &r : s_calls) {
      got.push_back(r.eType);
      EXPECT_EQ(r.bChartView, r.eType != CHART_TYPE_WEATHER) << c.what;
      EXPECT_EQ(r.nScale, r.eType == CHART_TYPE_POPUP  ? 12
                          : r.eType == CHART_TYPE_MAIN ? 15
                          : r.eType == CHART_TYPE_LEFT ? 14
                                                       : 16)
          << c.what;
    }
    EXPECT_EQ(got, c.panes) << c.what;
  }
}

// Auto zoom follows the speed only once it has settled one range away: 5, 7, 7, 7 mph at the fourth reading,
// a jump of two ranges never.
TEST_F(ChartTaskTest, SpeedRangeHistorySetsTheAutoZoomFlag) {
  start();
  CHART_TASK_vSetBackgroundRenderForTest(recordRender);
  setU32("SAZM", 1);
  mail();
  T_CHART_bTakeUpdateAutoZoomScale();
  struct Case {
    std::vector<double> mph;
    int nFlagAt;  // reading that sets it, 0 never
  } const cases[] = {{{5, 7, 7, 7}, 4}, {{5, 25, 25, 25}, 0}};
  for (const Case &c : cases) {
    T_CHART_vResetSpeedHistory();
    for (size_t i = 0; i < c.mph.size(); ++i) {
      setFloat("ISOG", static_cast<float>(dGenericConvert(c.mph[i], U_MPH, U_KPH) / 3.6));
      CHART_TASK_vHandleEvent(SEMA_CHART_REDRAW);
      EXPECT_EQ(T_CHART_bTakeUpdateAutoZoomScale() != FALSE, static_cast<int>(i) + 1 == c.nFlagAt)
          << c.mph[1] << " reading " << i + 1;
    }
  }
}

// A zoom-in on the main chart holds auto zoom back for 20 ticks.
TEST_F(ChartTaskTest, ManualZoomSuspendsAutoZoomForTwentyTicks) {
  start();
  setU32("KZMC", 1);
  setU32("KTMC", 0);
  setU32("KZLC", 0);
  for (U32 n = 1; n <= 19; ++n) {
    CHART_TASK_vHandleEvent(SEMA_CHART_AUTOZOOM_CHECK);
    EXPECT_EQ(u32("KTMC"), n);
    EXPECT_FALSE(T_CHART_bTakeUpdateAutoZoomScale());
  }
  CHART_TASK_vHandleEvent(SEMA_CHART_AUTOZOOM_CHECK);
  EXPECT_TRUE(T_CHART_bTakeUpdateAutoZoomScale());
  EXPECT_EQ(u32("KZMC"), 0u);
  EXPECT_EQ(u32("KTMC"), 0u);
}

// The end of declutter in custom detail applies 'JL00' from bit 0 of 'SLAY': the mask keeps that bit and the
// custom layer lists are built afresh from it. At other detail levels the key is left alone.
TEST_F(ChartTaskTest, DeclutterTickEmptiesTheCacheAndEndsDeclutter) {
  start();
  struct Case {
    U32 u32Detail, u32Mask;
    bool bApplied;
  } const cases[] = {{4, 0xFFFFFFFEu, true}, {4, 0x1u, true}, {3, 0xFFFFFFFEu, false}};
  for (const Case &c : cases) {
    setU32("SCDL", c.u32Detail);
    mail();
    // Custom lists built from a mask with every entry on; then the mask changes behind their back.
    setU32("SLAY", 0xFFFFFFFFu);
    T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
    T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
    setU32("SLAY", c.u32Mask);
    T_CHART_vChartDeclutter();
    ASSERT_TRUE(T_CHART_bIsDecluttered());
    cacheOneImage();
    CHART_TASK_vHandleEvent(SEMA_CHART_CHART_DECLUTTER);
    EXPECT_FALSE(T_CHART_bIsDecluttered());
    EXPECT_EQ(T_CHART_pNewestChartImage(), nullptr);
    EXPECT_EQ(u32("SLAY"), c.u32Mask) << "'JL00' takes the value bit 0 holds";
    T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
    // Isolated dangers (group 1, the 'JL00' entry) lead the custom lists when they are on.
    const bool bIsolatedDangers = T_CHART_LAYERS_pu8GetGroupListPointer()[0][0] == 1;
    EXPECT_EQ(bIsolatedDangers, c.bApplied ? (c.u32Mask & 1) != 0 : true)
        << "detail " << c.u32Detail << ", mask " << std::hex << c.u32Mask;
  }
}

// The rows of the settings table that decide between new images, an aborted render and a redraw.
TEST_F(ChartTaskTest, SettingsRowsInvalidateAbortAndRedraw) {
  start();
  runSystem();
  struct Case {
    const char *key;
    U32 value;
    bool bAbort, bImagesDropped, bRedraw;
  } const cases[] = {
      {"SCLG", 1, true, true, true},  {"SCSS", 0, true, true, true}, {"SPOT", 40, true, true, true},
      {"SNCS", 14, true, false, true}, {"SNCL", 13, true, false, true}, {"INCN", 12, true, false, true},
      {"SUDS", 1, false, false, true},
  };
  for (const Case &c : cases) {
    cacheOneImage();
    allSavedBitmapsStale();
    L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    const char(&acKey)[5] = *reinterpret_cast<const char(*)[5]>(c.key);
    setU32(acKey, u32(acKey) == c.value ? c.value + 1 : c.value);  // a change, whatever the default
    mail(TRUE);
    EXPECT_EQ(T_CHART_bAbortDetailedRender() != FALSE, c.bAbort) << c.key;
    EXPECT_EQ(T_CHART_pNewestChartImage() == nullptr, c.bImagesDropped) << c.key;
    EXPECT_EQ(allSavedBitmapsStale(), c.bRedraw) << c.key;
    EXPECT_EQ(viewUpdateSignalled(), c.bRedraw) << c.key;
    CHART_RENDER_vResetForTest();
    T_CHART_vInvalidateChartImages();
  }
}

TEST_F(ChartTaskTest, ChartSourceChangeReloadsAndRemovesTheLayerItems) {
  start();
  menuRemovals();
  CaptureStdout();
  setU32("SCSL", 3);
  mail();
  const std::string sLog = GetCapturedStdout();
  EXPECT_TRUE(std::regex_search(sLog, std::regex(R"(\[[0-9]+\][A-Za-z_]+: s_ChartSelect = 3)"))) << sLog;
  EXPECT_EQ(T_CHART_u32ChartSelect(), u32("SCSL")) << "the reload may take back a source without charts";
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
  const std::vector<std::string> removed = menuRemovals();
  for (const std::string s : {"Base Layer@Chart@", "Overlay Transparency@Chart@", "Overlay@Chart@"}) {
    bool bFound = false;
    for (const std::string &r : removed) bFound = bFound || r.rfind(s, 0) == 0;
    EXPECT_TRUE(bFound) << s;
  }
}

TEST_F(ChartTaskTest, CardLeavingSlotZeroEmptiesItsFolderCount) {
  start();
  runSystem();
  for (S32 n : {static_cast<S32>(MAPPELIN_BASE), static_cast<S32>(MAPPELIN_QY), static_cast<S32>(MAPPELIN_ZF)}) {
    const std::string sDir = mountCard(0) + Mappelin_Folders[n].Mappelin_Dir + "Torvalin";
    std::filesystem::create_directories(sDir);
    std::ofstream(sDir + "/setup.bin") << "x";
  }
  CaptureStdout();
  setU32("CSD0", 1);
  mail();
  EXPECT_NE(GetCapturedStdout().find("total number of folders found in device 0 = 3"), std::string::npos);
  EXPECT_EQ(T_CHART_vGetMappelinMask(0), 3u);
  setU32("CSD0", 0);
  mail();
  EXPECT_EQ(T_CHART_vGetMappelinMask(0), 0u);
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
}

TEST_F(ChartTaskTest, AutoZoomOffStopsTheTimerAndClearsTheZoomKeys) {
  setU32("SAZM", 1);
  start();
  for (const char *k : {"KZMC", "KZLC", "KTMC", "KTLC"}) setU32(*reinterpret_cast<const char(*)[5]>(k), 1);
  setU32("SAZM", 0);
  mail();
  for (const char *k : {"KZMC", "KZLC", "KTMC", "KTLC"}) EXPECT_EQ(u32(*reinterpret_cast<const char(*)[5]>(k)), 0u) << k;
  float f = 1.0f;
  for (FOURCHARID k : {FCID("KSMC"), FCID("KSLC")}) {
    ASSERT_TRUE(H_DATABASE_bFetchFloat(k, &f, nullptr, nullptr));
    EXPECT_EQ(f, 0.0f);
  }
  // No auto-zoom tick comes any more.
  L_SEMA_SetPending(SEMA_CHART_AUTOZOOM_CHECK);
  PLATFORM_CLOCK_vAdvanceTestClockMs(3000);
  TIMER_vSyncForTest();
  EXPECT_NE(L_SEMA_GetWaitingTaskID(SEMA_CHART_AUTOZOOM_CHECK), -5);
}

TEST_F(ChartTaskTest, SmallRowsOfTheTable) {
  start();
  // A zoom key pressed while auto-routing ends the auto-routing.
  H_DATABASE_bUpdateEverythingBoolean(FCID("IARO"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  setU32("KZHD", 1);
  mail();
  BOOLEAN b = TRUE;
  H_DATABASE_bFetchBoolean(FCID("IARO"), &b, nullptr, nullptr);
  EXPECT_FALSE(b);
  // Course up freezes the heading once.
  setFloat("IHDG", 123.0f);
  setU32("SCOR", 2);
  mail();
  float f = 0.0f;
  ASSERT_TRUE(T_CHART_bGetFrozenHeading(&f));
  EXPECT_EQ(f, 123.0f);
  setFloat("IHDG", 200.0f);
  setU32("SCOR", 1);
  mail();
  EXPECT_FALSE(T_CHART_bGetFrozenHeading(&f));
  setU32("SCOR", 2);
  mail();
  ASSERT_TRUE(T_CHART_bGetFrozenHeading(&f));
  EXPECT_EQ(f, 200.0f) << "a new course-up choice after another orientation freezes again";
  // Opacity in percent to a byte.
  setU32("CALT", 40);
  mail();
  CHART_MAPPELIN_PANE pane;
  T_CHART_vGetMappelinPane(FALSE, &pane);
  EXPECT_EQ(pane.u8MappelinUserDataAlpha, 102);
}

// Shutdown inside a render stops it and is acknowledged; other mail lets the render go on.
TEST_F(ChartTaskTest, CheckpointHandlesMail) {
  start();
  setU32("SUDS", 1);
  bool bAbandon = true;
  TEST_vRunAsTask<CHARTTASK>([&] { bAbandon = T_CHART_bCheckpointDetailed(); });
  EXPECT_FALSE(bAbandon) << "a redraw only";
  EXPECT_EQ(L_MBOX_Receive(M_CHART), nullptr);
  std::atomic<ERC> erc{1};
  const pthread_t t = TEST_tPlainThread([&] {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = CMD_ID_SHUTDOWN;
    erc = L_MBOX_SendWait(M_CHART, pMsg, NORMAL_PRIORITY, SEMA_TEST_PARAMS);
  });
  TEST_vWaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_MBOX_CHART) == -5; });
  TEST_vRunAsTask<CHARTTASK>([&] { bAbandon = T_CHART_bCheckpointDetailed(); });
  pthread_join(t, nullptr);
  EXPECT_TRUE(bAbandon);
  EXPECT_EQ(erc.load(), 0) << "acknowledged";
  EXPECT_FALSE(T_CHART_bAbortDetailedRender()) << "the checkpoint took the request";
}

// The view task borrows the chart library: the render parks until it is given back, and gives up after
// 5,000 ticks.
TEST_F(ChartTaskTest, CheckpointSleepHandOver) {
  SKIP_WITHOUT_TEST_CLOCK();
  start();
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  bool bAbandon = true;
  TEST_vRunAsTask<CHARTTASK>([&] { bAbandon = T_CHART_bCheckpointDetailed(); },
                             [](const std::function<bool()> &done) {
                               TEST_vWaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE) == CHARTTASK; });
                               PLATFORM_CLOCK_vAdvanceTestClockMs(CHART_SLEEP_TICKS - 1);
                               L_SEMA_Signal(SEMA_CHART_AWAKE);
                               TEST_vWaitFor(done);
                             });
  EXPECT_FALSE(bAbandon) << "given back in time";
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  TEST_vRunAsTask<CHARTTASK>([&] { bAbandon = T_CHART_bCheckpointDetailed(); },
                             [](const std::function<bool()> &done) {
                               TEST_vWaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE) == CHARTTASK; });
                               PLATFORM_CLOCK_vAdvanceTestClockMs(CHART_SLEEP_TICKS);
                               TEST_vWaitFor(done);
                             });
  EXPECT_TRUE(bAbandon) << "kept past the limit";
  TEST_vRunAsTask<CHARTTASK>([&] { bAbandon = T_CHART_bCheckpointDetailed(); });
  EXPECT_FALSE(bAbandon) << "nothing asked";
}

}  // namespace
