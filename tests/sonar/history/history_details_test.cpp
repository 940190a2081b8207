// The history task's settings table and its reactions to beam and range settings, the sonar view layers and
// the remote depth sensor as the view and menu tasks receive them, and the cursor's zoom gap, published keys and
// playback pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "history_test_util.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "settings/model.h"
#include "sonar/history/history_task.h"
#include "sonar/history/sonar_cursor.h"
#include "sonar/history/total_update.h"
#include "sonar/transducer.h"
#include "sonar/transducer_enable.h"
#include "test_environment.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"

TEST_RUN_APART(HistoryRegistration);
// The cursor moves in the window the last sonar picture drawn gave it: a process of its own starts with the screen.
TEST_RUN_APART(SonarCursor);

namespace {

U32 u32(const char (&acKey)[5]) { return HISTORY_TEST_u32(acKey); }
float fl(const char (&acKey)[5]) { return HISTORY_TEST_f(acKey); }
bool has(const char (&acKey)[5]) { return H_DATABASE_bFetchU32(FCID(acKey), nullptr, nullptr, nullptr); }

void newData(const char (&acKey)[5], DB_DATA_TYPE v) {
  auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  pMsg->Header.Cmd = CMD_ID_NEW_DATA;
  pMsg->FourCharId = FCID(acKey);
  pMsg->dbValue = v;
  pMsg->bValid = TRUE;
  T_N_HISTORY_bHandleMessage(pMsg);
}
void newU32(const char (&acKey)[5], U32 u) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  DB_DATA_TYPE v{};
  v.u32Val = u;
  newData(acKey, v);
}
void newDepth(const char (&acKey)[5], float f) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
  DB_DATA_TYPE v{};
  v.fVal = f;
  newData(acKey, v);
}
void drain(MBOX box) {
  while (void *pv = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(pv);
}

// The task's registration on another thread, the test clock run on in steps until it is done: the transducer
// test's wait holds it no less than 2 s.
// fnEachStep looks on before each step of the clock.
void vRegister(void (*pfnStart)() = [] { T_N_HISTORY_vRegisterDatabaseItems(FALSE); },
               const std::function<void()> &fnEachStep = {}) {
  std::atomic<bool> bDone{false};
  std::thread start([&bDone, pfnStart] {
    pfnStart();
    bDone = true;
  });
  U64 u64Ms = 0;
  while (!bDone) {
    if (fnEachStep) fnEachStep();
    PLATFORM_CLOCK_vAdvanceTestClockMs(10);
    u64Ms += 10;
    std::this_thread::yield();
  }
  start.join();
  EXPECT_GE(u64Ms, 2000u);
}

// The registration of a unit with its transducer 1 installed, the test clock driving the transducer test's wait.
void vRegisterWithTransducer1() {
  HISTORY_TEST_vFreshSettings();
  drain(M_HISTORY);
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("ITXD"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  vRegister();
}

// The first start: every default weak (a saved value wins), the transducer keys only after the two seconds the
// transducer test takes, the task's mailbox last and a notice of every key it follows.
TEST(HistoryRegistration, DefaultsTransducerKeysAfterTwoSecondsAndTheMailboxLast) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  vRegisterWithTransducer1();

  const bool bDomestic = MODEL_bDomesticModel();
  struct Case {
    const char *pcKey;
    U32 u32Value;
  };
  const Case cases[] = {{"SSS2", 10}, {"SSSP", 5},   {"SSRW", 66}, {"SSZW", 320},
                        {"SSWF", 140}, {"SSDL", 3},  {"SSPL", 1},  {"SSZB", 25},
                        {"CSCH", 480}, {"CSCW", 400}, {"YUDP", bDomestic ? U_FEET : U_METRES},
                        {"SSTS", 1},   {"YST1", 1}};
  for (const Case &c : cases) {
    const char(&acKey)[5] = *reinterpret_cast<const char(*)[5]>(c.pcKey);
    EXPECT_EQ(u32(acKey), c.u32Value) << c.pcKey;
  }
  EXPECT_NEAR(fl("SSBR"), bDomestic ? 15 * 0.3048f : 5.0f, 1e-4f);
  EXPECT_EQ(u32("SSES"), S_TRANSDUCER_u32GetSonarSources(1));
  EXPECT_EQ(u32("TSMG"), static_cast<U32>(M_HISTORY));
  // Defaults at 14 give way to a saved value (13); 'CSCH' at 15 to anything.
  H_DATABASE_bUpdateValueU32(FCID("SSS2"), 12, P_NVR);
  EXPECT_EQ(u32("SSS2"), 12u);
  H_DATABASE_bUpdateValueU32(FCID("CSCH"), 400, P_DEFAULT_SETTING);
  EXPECT_EQ(u32("CSCH"), 400u);

  std::set<FOURCHARID> noticed;
  while (void *pv = L_MBOX_Receive(M_HISTORY)) {
    if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_NEW_DATA) {
      noticed.insert(static_cast<MESSAGE_NEW_DATA *>(pv)->FourCharId);
    }
    H_MEMORY_vDumpMail(pv);
  }
  for (const char *pcKey : {"SSS2", "YSLD", "SSUD", "YSSV", "YST1", "SSPL", "YTVG", "SSZW"}) {
    EXPECT_TRUE(noticed.count(FCID(*reinterpret_cast<const char(*)[5]>(pcKey))) == 1) << pcKey;
  }
}

// The 360 source has a transducer only in the simulator and point-of-sale states: 16, the one simulated.
TEST(HistoryRegistration, The360TransducerKeyIsTheSimulatedOneOnlyInTheSimulatorStates) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  struct Case {
    U32 u32State;
    U32 u32Yst4;
  };
  const Case cases[] = {{STATE_SIMULATION, 16}, {STATE_POINT_OF_SALE, 16}, {STATE_NORMAL_RUN, 0}, {STATE_PLAYBACK, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.u32State);
    HISTORY_TEST_vFreshSettings();
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), c.u32State, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("ITXD"), 16, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), 16, P_NVR, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);  // saved
    vRegister();
    ASSERT_EQ(u32("SSES"), 0xCu) << "transducer 16: the side-looking and the 360 sources";
    EXPECT_EQ(u32("YST4"), c.u32Yst4);
    EXPECT_EQ(u32("YST3"), 16u);
    EXPECT_FALSE(has("YST1"));
    EXPECT_FALSE(has("YST2"));
    drain(M_HISTORY);
  }
}

// A task that finds the mailbox key may rely on every other setting of the registration being there.
TEST(HistoryRegistration, TheMailboxKeyIsTheLastKeyWritten) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  vRegisterWithTransducer1();
  std::vector<FOURCHARID> written;
  for (BYTE c = 'A'; c <= 'Z'; ++c) {
    MULTI_FETCH_CONTROL_STRUCTURE m{};
    m.cMatch = c;
    while (H_DATABASE_bFetchNextBeginningWith(&m)) written.push_back(m.id);
  }
  // The same first start again, with a watcher of every key it wrote hearing each write in turn.
  HISTORY_TEST_vFreshSettings();
  drain(M_HISTORY);
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("ITXD"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  for (FOURCHARID Id : written) H_DATABASE_bRegisterForDataWithConditions(Id, M_DUMMY, TRUE, FALSE, TRUE);
  vRegister();
  std::vector<FOURCHARID> heard;
  while (void *pv = L_MBOX_Receive(M_DUMMY)) {
    if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_NEW_DATA) {
      heard.push_back(static_cast<MESSAGE_NEW_DATA *>(pv)->FourCharId);
    }
    H_MEMORY_vDumpMail(pv);
  }
  ASSERT_GT(heard.size(), 40u);
  EXPECT_EQ(heard.back(), FCID("TSMG"));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), FCID("TSMG")), 1);
  for (const char *pcKey : {"SSTS", "SSES", "YST1", "SSZW", "SSS2"}) {
    EXPECT_EQ(std::count(heard.begin(), heard.end(), FCID(*reinterpret_cast<const char(*)[5]>(pcKey))), 1) << pcKey;
  }
  drain(M_HISTORY);
}

// The processing task starts adding columns once semaphore 220 is signalled: by then the three rings exist,
// filled with the background, each at its first column.
TEST(HistoryRegistration, TheRingsAreReadyWhenSemaphore220IsSignalled) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  HISTORY_TEST_vFreshSettings();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  L_SEMA_SetPending(SEMA_TNHIST_WAIT);
  bool bSeen = false;
  std::vector<std::string> rings;
  auto look = [&] {
    if (bSeen || L_SEMA_GetWaitingTaskID(SEMA_TNHIST_WAIT) != -lsSEMA_DONE) return;
    bSeen = true;
    const COLOR colBackground = T_N_HISTORY_colorBackground();
    for (const SONAR_WINDOW &w : SonarViewInfo.Window) {
      const BITMAP *pBmp = w.ScreenHistory.pBmp;
      if (pBmp == nullptr) {
        rings.push_back("none");
        continue;
      }
      const COLOR *pc = G_BITMAP_pcolPixels(pBmp);
      const size_t szPixels = static_cast<size_t>(pBmp->__u32PixelWidthOfBuffer) * pBmp->__u32PixelHeightOfBuffer;
      const bool bBlank = std::all_of(pc, pc + szPixels, [colBackground](COLOR col) { return col == colBackground; });
      rings.push_back(std::to_string(pBmp->pixels_wide) + "x" + std::to_string(pBmp->pixels_high) + " at " +
                      std::to_string(w.ScreenHistory.u16NextFreeColumn) + (bBlank ? " blank" : " drawn"));
    }
  };
  vRegister(T_N_HISTORY_vStart, look);
  look();
  ASSERT_TRUE(bSeen) << "semaphore 220 signalled at the start";
  EXPECT_EQ(rings, (std::vector<std::string>(3, "800x480 at 0 blank")));
  drain(M_HISTORY);
}

class HistorySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    HISTORY_TEST_vFreshSettings();
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  }
  void TearDown() override { drain(M_HISTORY); }
};

// Its blocks in the settings store (the items it creates, its notice registrations) are kept for the life of the
// process: registering again adds none, only the notices it asks for.
TEST(HistoryRegistration, RegisteringAgainKeepsNoNewBlocks) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  vRegisterWithTransducer1();
  drain(M_HISTORY);
  const U64 u64Before = H_MEMORY_u64AllocationCount();
  vRegister();
  U64 u64Notices = 0;
  while (void *pv = L_MBOX_Receive(M_HISTORY)) {
    ++u64Notices;
    H_MEMORY_vDumpMail(pv);
  }
  EXPECT_GT(u64Notices, 0u);
  EXPECT_EQ(H_MEMORY_u64AllocationCount() - u64Before, u64Notices);
}

// Whether the semaphore was signalled, taking the signal.
bool bTakeSignal(SEMA sema) {
  TIMER_vSyncForTest();
  if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
  L_SEMA_Wait(sema);
  return true;
}

TEST(HistoryRegistration, ASecondSourceChangeWithinTwoSecondsOnlyRestartsTheTimer) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  HISTORY_TEST_vFreshSettings();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  vRegister(T_N_HISTORY_vStart);
  drain(M_HISTORY);
  bTakeSignal(SEMA_TIMER_TRANSELECTION);
  newU32("ELPM", 1);  // the first sources enable their functions at once
  EXPECT_FALSE(T_N_HISTORY_bTransducerTimerRunning());
  newU32("ELPM", 3);
  EXPECT_TRUE(T_N_HISTORY_bTransducerTimerRunning());
  PLATFORM_CLOCK_vAdvanceTestClockMs(1500);
  newU32("ELPM", 1);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1500);
  EXPECT_FALSE(bTakeSignal(SEMA_TIMER_TRANSELECTION)) << "the first change's two seconds ended the wait";
  PLATFORM_CLOCK_vAdvanceTestClockMs(500);
  EXPECT_TRUE(bTakeSignal(SEMA_TIMER_TRANSELECTION));
  T_N_HISTORY_vTransducerSelectionTimeout();
  EXPECT_FALSE(T_N_HISTORY_bTransducerTimerRunning());
  drain(M_HISTORY);
}

TEST(HistoryRegistration, BeamSelectFallsBackToWhatTheTransducerHas) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  vRegisterWithTransducer1();
  drain(M_HISTORY);
  struct Case {
    U32 u32Transducer;
    U32 u32Asked;
    U32 u32Kept;
  };
  // 1 has an 83 kHz beam beside its 200 kHz one; 7 has none.
  const Case cases[] = {{1, 3, 4}, {1, 5, 4}, {1, 0, 0}, {1, 4, 4}, {1, 1, 1},
                        {7, 0, 1}, {7, 4, 1}, {7, 3, 1}, {7, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "transducer " << c.u32Transducer << " asked " << c.u32Asked);
    newU32("YST1", c.u32Transducer);
    newU32("YSSV", c.u32Asked);
    EXPECT_EQ(u32("YSSV"), c.u32Kept);
  }
  // The transducer stored but its notice not yet handled (a start's notices come in key order): the choice is
  // judged by the stored transducer, and a saved 83 kHz choice stays.
  newU32("YST1", 7);
  H_DATABASE_bUpdateEverythingU32(FCID("YST1"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  newU32("YSSV", 0);
  EXPECT_EQ(u32("YSSV"), 0u);
}

TEST_F(HistorySettings, ManualRangesKeepTheirMinimumGapInEachUnit) {
  struct Case {
    UNIT_TYPE eUnit;
    float fGapMetres;
  };
  const Case cases[] = {{U_METRES, 3.0f}, {U_FEET, 3.048f}, {U_FATHOMS, 3.6576f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.eUnit);
    newU32("YUDP", c.eUnit);
    // A manual lower range pulls the upper one up to the gap above it.
    newDepth("SSUD", 19.0f);
    newDepth("YSLD", 20.0f);
    EXPECT_NEAR(fl("SSUD"), 20.0f - c.fGapMetres, 1e-3f);
    // An upper range past the gap pushes the lower one down.
    newDepth("SSUD", 30.0f);
    EXPECT_NEAR(fl("YSLD"), 30.0f + c.fGapMetres, 1e-3f);
    newDepth("SSUD", 0.0f);
  }
}

// Messages to the view or menu task: the layers registered (+) and removed (-), or item titles.
std::vector<std::string> viewChanges(MBOX box) {
  std::vector<std::string> got;
  while (void *pv = L_MBOX_Receive(box)) {
    const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
    if (pHeader->Cmd == CMD_ID_REGISTER_LAYER) {
      const auto *p = static_cast<const MSG_REGISTER_LAYER *>(pv);
      char ac[64];
      snprintf(ac, sizeof ac, "+%d in %d user %X shown %d", p->layer, p->where_used, p->user, p->bDisplay);
      got.push_back(ac);
    } else if (pHeader->Cmd == CMD_ID_UNREGISTER_LAYER) {
      got.push_back("-" + std::to_string(static_cast<const MSG_UNREGISTER_LAYER *>(pv)->layer));
    } else if (pHeader->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
      const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
      got.push_back(std::string("+") + (*p->descriptor.pMenuName)[0] + " " +
                    std::to_string(p->descriptor.menuPriority) + " " +
                    std::to_string(p->descriptor.parameters.slider.FourCharId == FCID("CRDA")));
    } else if (pHeader->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
      got.push_back(std::string("-") + (*static_cast<const MSG_REMOVE_MENU *>(pv)->pMenuName)[0]);
    }
    H_MEMORY_vDumpMail(pv);
  }
  return got;
}

class SonarLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    HISTORY_TEST_vFreshSettings();
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    drain(M_VIEW);
    drain(M_MENU);
  }
  void TearDown() override {
    drain(M_VIEW);
    drain(M_MENU);
  }
};

TEST_F(SonarLayers, EachViewComesWithItsInformationLayerAndGoesAfterIt) {
  struct Case {
    SONAR_ENABLE_FUNCTION pfn;
    std::vector<std::string> on;
    std::vector<std::string> off;
  };
  const Case cases[] = {
      {vView2D, {"+49 in 0 user 0 shown 1", "+210 in 49 user 8C8C56 shown 1"}, {"-210", "-49"}},
      {vView2DZoom, {"+50 in 0 user 0 shown 1", "+219 in 50 user 8C8C56 shown 1"}, {"-219", "-50"}},
      {vViewQuadBeam, {"+46 in 0 user 0 shown 1", "+211 in 46 user 0 shown 1"}, {"-211", "-46"}},
  };
  for (const Case &c : cases) {
    c.pfn(TRUE);
    EXPECT_EQ(viewChanges(M_VIEW), c.on);
    c.pfn(FALSE);
    EXPECT_EQ(viewChanges(M_VIEW), c.off);
  }
}

TEST_F(SonarLayers, TheDualBeamViewOnlyForATransducerWithASecondBeamThisModelHas) {
  H_DATABASE_bUpdateEverythingU32(FCID("YST1"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  vViewDualBeamScreen(TRUE);
  EXPECT_TRUE(viewChanges(M_VIEW).empty());
  H_DATABASE_bUpdateValueU32(FCID("YST1"), 1, P_NORMAL);
  vViewDualBeamScreen(TRUE);
  EXPECT_EQ(viewChanges(M_VIEW),
            (std::vector<std::string>{"+51 in 0 user 0 shown 0", "+218 in 51 user 0 shown 1"}));
}

TEST_F(SonarLayers, ARemoteDepthSensorBringsItsAlarmAndDepthKey) {
  S_TRANSDUCER_vRemoteDepthSensorFound(TRUE);
  EXPECT_EQ(viewChanges(M_MENU), (std::vector<std::string>{"+Remote Depth Alarm 492 1"}));
  EXPECT_EQ(u32("BDER"), FCID("IDER"));
  S_TRANSDUCER_vRemoteDepthSensorFound(FALSE);
  EXPECT_EQ(viewChanges(M_MENU), (std::vector<std::string>{"-Remote Depth Alarm"}));
  EXPECT_FALSE(has("BDER"));
}

TEST_F(SonarLayers, BottomLockGivesTheZoomViewItsBottomRangeSlider) {
  HISTORY_vBottomRangeSlider(TRUE);
  void *pv = L_MBOX_Receive(M_MENU);
  ASSERT_NE(pv, nullptr);
  const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
  EXPECT_STREQ((*p->descriptor.pMenuName)[0], "Bottom Range");
  EXPECT_EQ(p->view, SONAR_ZOOM_VIEW_PRIORITY);
  EXPECT_EQ(p->descriptor.parameters.slider.FourCharId, FCID("SSBR"));
  struct Row {
    UNIT_TYPE eUnit;
    float fMinimum, fMaximum, fStep;
  };
  const Row rows[] = {{U_FEET, 10, 60, 5}, {U_METRES, 3, 20, 1}, {U_FATHOMS, 2, 10, 1}};
  const MENU_LIMITS *pLimits = p->descriptor.parameters.slider.pLimits;
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(pLimits[i].Units, rows[i].eUnit);
    EXPECT_EQ(pLimits[i].fMinimum, rows[i].fMinimum);
    EXPECT_EQ(pLimits[i].fMaximum, rows[i].fMaximum);
    EXPECT_EQ(pLimits[i].fIncrement, rows[i].fStep);
  }
  H_MEMORY_vDumpMail(pv);
  HISTORY_vBottomRangeSlider(FALSE);
  EXPECT_EQ(viewChanges(M_MENU), (std::vector<std::string>{"-Bottom Range"}));
}

class SonarCursor : public HistorySettings {
 protected:
  void TearDown() override {
    HISTORY_vEndCursor();
    HistorySettings::TearDown();
  }
  static void key(U32 u32Key, U32 u32Count = 1, CURSOR_POSITION eDirection = CURSOR_ILLEGAL) {
    HISTORY_TEST_vKey(u32Key, u32Count, eDirection);
  }
};

TEST_F(SonarCursor, InTheZoomViewItJumpsTheGapBetweenTheTwoPictures) {
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), SONAR_ZOOM_VIEW_PRIORITY, P_NORMAL);
  HISTORY_vSetUnzoomedWidth(320);
  key(KEY_BIT_CURSOR);
  ASSERT_TRUE(HISTORY_bCursorActive());
  // The zoom picture ends at 796 - 320 = 476, the full one starts at 480.
  const S32 s32From = HISTORY_CursorPosition().x;
  key(KEY_BIT_CURSOR, static_cast<U32>(std::abs(476 - s32From)), s32From < 476 ? CURSOR_EAST : CURSOR_WEST);
  ASSERT_EQ(HISTORY_CursorPosition().x, 476);
  key(KEY_BIT_CURSOR, 2, CURSOR_EAST);
  EXPECT_EQ(HISTORY_CursorPosition().x, 480);
  key(KEY_BIT_CURSOR, 1, CURSOR_WEST);
  EXPECT_EQ(HISTORY_CursorPosition().x, 476);
  key(KEY_BIT_EXIT);
}

TEST_F(SonarCursor, ItPublishesItsPlaceAndDepthAndPausesPlaybackUntilExit) {
  for (const char *pcKey : {"ICPX", "ICPY", "ICCD", "ICLN", "ICLT", "ICTD", "ICND", "ICLV", "ICDP", "ICAC"}) {
    H_DATABASE_vDeleteEntry(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)));
  }
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PLAYBACK, P_NORMAL);
  H_DATABASE_bUpdateEverythingU32(FCID("CPSP"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  key(KEY_BIT_CURSOR);
  for (const char *pcKey : {"ICPX", "ICPY", "ICCD", "ICLN", "ICLT", "ICTD", "ICND", "ICLV", "ICDP", "ICAC"}) {
    EXPECT_TRUE(has(*reinterpret_cast<const char(*)[5]>(pcKey))) << pcKey;
  }
  EXPECT_EQ(u32("CPSP"), 6u);
  key(KEY_BIT_EXIT);
  EXPECT_FALSE(HISTORY_bCursorActive());
  EXPECT_EQ(u32("CPSP"), 2u);
}

// At the right edge the cursor reads the newest stored column; further left it counts back and wraps round the
// 820-column store. Each stored column's bottom depth is its own number here.
TEST_F(SonarCursor, AtTheRightEdgeItReadsTheNewestColumnAndFurtherLeftWrapsRoundTheStore) {
  SonarViewInfo.Window[0].Beam = 1;
  FULL_SCREEN_TSU *pStore = HISTORY_pTsuStore(1);
  for (U32 n = 0; n < TSU_STORE_COLUMNS; ++n) pStore->aTsuStore[n].fDepthMetres = static_cast<float>(n);
  pStore->u32NextFreeColumn = 5;
  key(KEY_BIT_CURSOR);
  key(KEY_BIT_CURSOR, 200, CURSOR_EAST);
  key(KEY_BIT_CURSOR, 200, CURSOR_EAST);
  ASSERT_EQ(HISTORY_CursorPosition().x, 799) << "the window's right edge";
  struct Case {
    U32 u32West;
    U32 u32NextFree;
    float fColumn;
  };
  const Case cases[] = {{0, 5, 4}, {4, 5, 0}, {1, 5, 819}, {1, 5, 818}, {200, 5, 618}, {0, 0, 613}};
  for (const Case &c : cases) {
    pStore->u32NextFreeColumn = c.u32NextFree;
    key(KEY_BIT_CURSOR, c.u32West, CURSOR_WEST);
    SCOPED_TRACE(testing::Message() << "x " << HISTORY_CursorPosition().x << " next free " << c.u32NextFree);
    EXPECT_EQ(fl("ICDP"), c.fColumn);
  }
  // The right edge with the store just wrapped: its newest column is the last one.
  key(KEY_BIT_CURSOR, 200, CURSOR_EAST);
  key(KEY_BIT_CURSOR, 200, CURSOR_EAST);
  EXPECT_EQ(fl("ICDP"), 819.0f);
  for (TSU_STORE_COLUMN &col : pStore->aTsuStore) col.fDepthMetres = 0.0f;
  pStore->u32NextFreeColumn = 0;
}

// Where the cursor starts when the window reaches the screen's left edge.
TEST_F(SonarCursor, InTheSideViewWithoutItsReadoutsItStartsInTheMiddle) {
  struct Case {
    LAYER_ID eView;
    BOOLEAN bReadouts;
    S32 s32X;
  };
  const Case cases[] = {{SONAR_SIDEVIEW, FALSE, 399},
                        {SONAR_SIDEVIEW, TRUE, (799 + 160) / 2},
                        {SONAR_VIEW_PRIORITY, FALSE, (799 + 160) / 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.eView << " readouts " << int(c.bReadouts));
    H_DATABASE_bUpdateValueU32(FCID("CVEW"), c.eView, P_NORMAL);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SIRO"), c.bReadouts, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    key(KEY_BIT_CURSOR);
    EXPECT_EQ(HISTORY_CursorPosition().x, c.s32X);
    EXPECT_EQ(HISTORY_CursorPosition().y, 239);
    HISTORY_vEndCursor();
  }
}

// Only a single key event clicks: the held key's repeats move the cursor silently.
TEST_F(SonarCursor, AnEventCountOfOneGivesTheAcceptedClick) {
  struct Case {
    U32 u32Count;
    CURSOR_POSITION eDirection;
    const char *pcClick;
  };
  const Case cases[] = {{1, CURSOR_ILLEGAL, "good"},
                        {3, CURSOR_EAST, "none"},
                        {1, CURSOR_WEST, "good"},
                        {200, CURSOR_NORTH, "none"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.u32Count << " direction " << c.eDirection);
    EXPECT_EQ(HISTORY_TEST_sClick([&c] { key(KEY_BIT_CURSOR, c.u32Count, c.eDirection); }), c.pcClick);
    EXPECT_TRUE(HISTORY_bCursorActive());
  }
}

}  // namespace
