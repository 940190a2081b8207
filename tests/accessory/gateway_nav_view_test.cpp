// The link's participation rules and screens without a running task: which rows the set-up and sync menus offer,
// the keys on each screen, the choices and when they write "CNLC", the progress wheel, the feedback texts, the
// results box's lines, and the set-up, sync and results screens against golden pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_participation.h"
#include "accessory/gateway_nav_sync.h"
#include "accessory/gateway_nav_view.h"
#include "golden.h"
#include "kernel/sema.h"
#include "link_alarms.h"
#include "settings/database.h"
#include "settings/model.h"

namespace {

constexpr FOURCHARID kCNLC = FCID("CNLC"), kCVEW = FCID("CVEW");

bool takeSignal(SEMA sema) {
  if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
  L_SEMA_Wait(sema);
  return true;
}

// What the screens are given: a primary unit beside a linked one, both sides of the box counted.
GATEWAY_SCREEN_DATA goldenData() {
  GATEWAY_SCREEN_DATA d{};
  d.bPrimaryUnit = TRUE;
  d.u32OwnModel = MODEL_DEFAULT;
  d.tStatus.RavendorWyptFull = 120;
  d.tStatus.RavendorWyptEmpty = 2830;
  d.tStatus.RavendorRteFull = 7;
  d.tStatus.RavendorRteEmpty = 43;
  d.tStatus.u1 = RAVENDOR_UNIT_STATUS{118, 7, 2, 0, TRUE, MODEL_DEFAULT, 3000, 50};
  d.tStatus.u2 = RAVENDOR_UNIT_STATUS{120, 6, 0, 1, FALSE, MODEL_DEFAULT, 2950, 50};
  d.bUnitChanged = TRUE;
  d.bLocalSync = FALSE;
  return d;
}
GATEWAY_SCREEN_DATA s_tGolden{};
GATEWAY_SCREEN_DATA goldenSource() { return s_tGolden; }

// The runs' view of this unit's connection mode, as the task gives it; no bus behind it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const GW_SYNC_PORT kPort = {
    .pfnLocalConnection = [] { return static_cast<U32>(T_GATEWAY_NAV_eLocalConnection()); },
    .pfnEndParticipation = [] { T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_NONE); },
    .pfnConfirmFull = [] { T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL); },
};
#pragma GCC diagnostic pop

class LinkScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    GW_VIEW_vResetForTest();
    GW_NAV_PARTICIPATION_vResetForTest();
    GW_SYNC_vResetForTest();
    GW_SYNC_vSetPort(&kPort);
    GW_SYNC_vSetScreens(GW_VIEW_pSyncScreens());
    GATEWAY_NAV_vSetGatewayFoundForTest(TRUE);
    T_GATEWAY_NAV_vSetLocalConnection(NAVLINK_CONNECT_UNKNOWN);
    H_DATABASE_bUpdateEverythingU32(kCNLC, NAVLINK_CONNECT_UNKNOWN, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(kCVEW, 12, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    LINK_vWatchAlarms();
    clicks();
  }
  void TearDown() override {
    GW_SYNC_vResetForTest();
    GW_SYNC_vSetPort(nullptr);
    GW_SYNC_vSetScreens(nullptr);
    GATEWAY_NAV_vSetGatewayFoundForTest(FALSE);
    GW_VIEW_vSetSource(nullptr);
    GW_VIEW_vResetForTest();
  }
  static void key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) {
    MSG_KEY_CHANGE msg{};
    msg.header.Cmd = CMD_ID_KEY_CHANGE;
    msg.key = u32Key;
    msg.state = KEY_DOWN;
    msg.cursor = eCursor;
    T_GATEWAY_NAV_vHandleKeys(&msg);
  }
  // "G" when an accepted click is pending, then "B" when a refused one is (each is a single pending signal).
  static std::string clicks() {
    std::string s;
    while (takeSignal(SEMA_KEYCLICK_GOOD)) s += 'G';
    while (takeSignal(SEMA_KEYCLICK_BAD)) s += 'B';
    return s;
  }
  // A run asked for is taken up as the task's tick would; it then waits for the box's storage.
  static bool runTakenUp() {
    GW_SYNC_vTick();
    return T_GATEWAY_NAV_bLocalSyncInProgress() != FALSE;
  }
  static U32 u32(FOURCHARID key) { return H_DATABASE_u32ValidOr(key, 0xFFFF); }
  static std::vector<std::string> rows() { return GW_VIEW_MenuForTest().rows; }
};

TEST(LinkMenuRules, TheSetUpMenuOffersOnlyWhatFits) {
  struct Row {
    const char *pcCase;
    GW_NAV_PLACES tPlaces;  // own shared, own free, link held, link empty; waypoints then routes
    GATEWAY_MENU_MODE eMode;
  } const kRows[] = {
      {"both sides fit", {{10, 1}, {2990, 49}, {5, 1}, {2945, 49}}, GATEWAY_FULLY_PARTICIPATE},
      // A kind with no free slot is too much link data even when the box holds none of it.
      {"no free waypoint slot, empty box", {{3000, 0}, {0, 50}, {0, 0}, {2950, 50}}, GATEWAY_SEND_ONCE},
      {"same without shared data", {{0, 0}, {0, 50}, {0, 0}, {2950, 50}}, GATEWAY_FULLY_PARTICIPATE},
      // The box's empty count is not tested for a kind that already overflows the other way.
      {"full box, 100 free here", {{10, 0}, {100, 50}, {2950, 0}, {0, 50}}, GATEWAY_SEND_ONCE},
      {"too many shared routes here", {{0, 40}, {2000, 10}, {3, 3}, {2947, 5}}, GATEWAY_RECV_ONCE},
      {"too many here but the box is empty", {{0, 40}, {2000, 10}, {0, 0}, {2950, 5}}, GATEWAY_FULLY_PARTICIPATE},
      {"overflow both ways", {{0, 40}, {10, 10}, {20, 0}, {2930, 5}}, GATEWAY_FULLY_PARTICIPATE},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcCase);
    EXPECT_EQ(GW_NAV_eSetupMenuMode(row.tPlaces), row.eMode);
  }
}

TEST(LinkMenuRules, TheSyncMenuOffersOnlyWhatFits) {
  struct Row {
    const char *pcCase;
    S16 U[2], L[2], F[2], E[2];
    GATEWAY_MENU_MODE eMode;
  } const kRows[] = {
      {"both kinds fit", {5, 1}, {3, 1}, {200, 10}, {100, 10}, GATEWAY_FULLY_PARTICIPATE},
      {"U 5 with no room on the box", {5, 0}, {0, 0}, {200, 10}, {0, 10}, GATEWAY_RAVENDOR_KEEP},
      {"more routes on the box than room here", {0, 0}, {0, 12}, {200, 10}, {100, 10}, GATEWAY_UNIT_KEEP},
      // U > E is tested first: a kind that overflows both ways counts as too much unit data only.
      {"one kind overflows both ways", {9, 0}, {300, 0}, {200, 10}, {5, 10}, GATEWAY_RAVENDOR_KEEP},
      {"one kind each way", {9, 0}, {0, 12}, {200, 10}, {5, 10}, GATEWAY_FULLY_PARTICIPATE},
      {"no free slot, nothing unique", {0, 0}, {0, 0}, {0, 10}, {100, 10}, GATEWAY_FULLY_PARTICIPATE},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcCase);
    EXPECT_EQ(GW_NAV_eSyncMenuMode(row.U, row.L, row.F, row.E), row.eMode);
  }
}

TEST_F(LinkScreens, EachMenuModeOffersItsRows) {
  const std::string full = "Fully participate in the network", send = "Send shared data once",
                    receive = "Receive shared data once", ignore = "Ignore Ravendor Network",
                    merge = "Merge Both Sets of Data", keepUnit = "Keep Data on this Unit",
                    keepNetwork = "Keep Data on the Network", back = "Return to Previous Menu";
  struct Row {
    bool bSetup;
    GATEWAY_MENU_MODE eMode;
    std::vector<std::string> rows;
  } const kRows[] = {
      {true, GATEWAY_FULLY_PARTICIPATE, {full, send, receive, ignore}},
      {true, GATEWAY_SEND_ONCE, {full, send, ignore}},
      {true, GATEWAY_RECV_ONCE, {full, receive, ignore}},
      {false, GATEWAY_RAVENDOR_KEEP, {keepNetwork, back}},
      {false, GATEWAY_UNIT_KEEP, {keepUnit, back}},
      {false, GATEWAY_FULLY_PARTICIPATE, {merge, keepUnit, keepNetwork, back}},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.eMode);
    if (row.bSetup) {
      T_GATEWAY_NAV_vStartSetupMenu(row.eMode);
      EXPECT_EQ(T_GATEWAY_NAV_eViewState(), GWNAVDATA_SETUP_MENU);
    } else {
      T_GATEWAY_NAV_vSetupSyncMenu(row.eMode);
    }
    EXPECT_EQ(rows(), row.rows);
    EXPECT_EQ(GW_VIEW_MenuForTest().nCurPos, 0);
  }
}

TEST_F(LinkScreens, UniqueCountsWithNoRoomOnTheBoxOfferOnlyKeepingTheNetworksData) {
  // U = 5, L = 0, E = 0, F = 200 for waypoints.
  const S16 U[2] = {5, 0}, L[2] = {0, 0}, F[2] = {200, 50}, E[2] = {0, 50};
  T_GATEWAY_NAV_vSetupSyncMenu(GW_NAV_eSyncMenuMode(U, L, F, E));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Keep Data on the Network", "Return to Previous Menu"}));
}

TEST_F(LinkScreens, CursorRowsWrapBothWays) {
  T_GATEWAY_NAV_vStartSetupMenu(GATEWAY_SEND_ONCE);
  struct Step {
    CURSOR_POSITION eCursor;
    int nRow;
  } const kSteps[] = {{CURSOR_SOUTH, 1}, {CURSOR_SOUTH, 2}, {CURSOR_SOUTH, 0}, {CURSOR_NORTH, 2}, {CURSOR_NORTH, 1}};
  for (const Step &step : kSteps) {
    key(KEY_BIT_CURSOR, step.eCursor);
    EXPECT_EQ(GW_VIEW_MenuForTest().nCurPos, step.nRow);
    EXPECT_EQ(clicks(), "G");
  }
  key(KEY_BIT_MENU);
  EXPECT_EQ(clicks(), "B");
}

TEST_F(LinkScreens, ExitOnTheSyncMenuStopsParticipatingAndGivesTheViewBack) {
  T_GATEWAY_NAV_vSetupSyncMenu(GATEWAY_FULLY_PARTICIPATE);
  T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_MENU);
  EXPECT_EQ(u32(kCVEW), static_cast<U32>(GATEWAY_MENU_LAYER));
  key(KEY_BIT_EXIT);
  EXPECT_EQ(u32(kCNLC), static_cast<U32>(NAVLINK_CONNECT_NONE));
  EXPECT_FALSE(T_GATEWAY_NAV_bIsParticipating());
  EXPECT_EQ(T_GATEWAY_NAV_eViewState(), GWNAVDATA_NO_VIEW);
  EXPECT_EQ(u32(kCVEW), 12u);
}

TEST_F(LinkScreens, ConfirmationsGoBackOrOnByKey) {
  struct Row {
    const char *pcCase;
    GWNAVDATA_VIEW_STATE eFrom;
    U32 u32Key;
    CURSOR_POSITION eCursor;
    GWNAVDATA_VIEW_STATE eTo;
    bool bRun;  // a run is asked for
  } const kRows[] = {
      {"no to overwriting this unit", GWNAVDATA_OVERWRITE_UNIT, KEY_BIT_CURSOR, CURSOR_WEST, GWNAVDATA_SYNC_MENU, false},
      {"no to overwriting the network", GWNAVDATA_OVERWRITE_NETWORK, KEY_BIT_CURSOR, CURSOR_WEST, GWNAVDATA_SYNC_MENU, false},
      {"exit on an overwrite", GWNAVDATA_OVERWRITE_UNIT, KEY_BIT_EXIT, CURSOR_ILLEGAL, GWNAVDATA_NO_VIEW, false},
      {"yes to overwriting this unit", GWNAVDATA_OVERWRITE_UNIT, KEY_BIT_CURSOR, CURSOR_EAST, GWNAVDATA_OVERWRITE_UNIT, true},
      {"yes to erase, first", GWNAVDATA_CONFIRM_1, KEY_BIT_CURSOR, CURSOR_EAST, GWNAVDATA_CONFIRM_2, false},
      {"no to erase", GWNAVDATA_CONFIRM_2, KEY_BIT_CURSOR, CURSOR_WEST, GWNAVDATA_NO_VIEW, false},
      {"yes to cancelling the run", GWNAVDATA_CONFIRM_3, KEY_BIT_CURSOR, CURSOR_EAST, GWNAVDATA_SYNC_VIEW, false},
      {"no to cancelling the run", GWNAVDATA_CONFIRM_3, KEY_BIT_CURSOR, CURSOR_WEST, GWNAVDATA_SYNC_VIEW, false},
      {"exit on cancelling the run", GWNAVDATA_CONFIRM_3, KEY_BIT_EXIT, CURSOR_ILLEGAL, GWNAVDATA_SYNC_VIEW, false},
      {"north on a confirmation", GWNAVDATA_CONFIRM_1, KEY_BIT_CURSOR, CURSOR_NORTH, GWNAVDATA_CONFIRM_1, false},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcCase);
    T_GATEWAY_NAV_vSetupSyncMenu(GATEWAY_FULLY_PARTICIPATE);
    T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_MENU);
    key(KEY_BIT_CURSOR, CURSOR_SOUTH);
    key(KEY_BIT_CURSOR, CURSOR_SOUTH);
    T_GATEWAY_NAV_vStartSyncView(TRUE, row.eFrom);
    clicks();
    key(row.u32Key, row.eCursor);
    EXPECT_EQ(T_GATEWAY_NAV_eViewState(), row.eTo);
    EXPECT_EQ(clicks(), row.eTo == row.eFrom && !row.bRun ? "B" : "G");
    EXPECT_EQ(runTakenUp(), row.bRun);
    GW_SYNC_vResetForTest();
    // Back on the sync menu the row chosen before is still selected.
    if (row.eTo == GWNAVDATA_SYNC_MENU) {
      EXPECT_EQ(GW_VIEW_MenuForTest().nCurPos, 2);
    }
    T_GATEWAY_NAV_vRemoveNavDataView();
  }
}

TEST_F(LinkScreens, ChoosingARowWithAConfirmationAsksFirst) {
  T_GATEWAY_NAV_vSetupSyncMenu(GATEWAY_FULLY_PARTICIPATE);
  T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_MENU);
  key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(T_GATEWAY_NAV_eViewState(), GWNAVDATA_OVERWRITE_NETWORK);
  EXPECT_FALSE(runTakenUp());
}

TEST_F(LinkScreens, ExitInTheSyncViewAsksWhileARunIsUnderWay) {
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_BOTH);
  ASSERT_TRUE(runTakenUp());
  T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_VIEW);
  key(KEY_BIT_EXIT);
  EXPECT_EQ(T_GATEWAY_NAV_eViewState(), GWNAVDATA_CONFIRM_3);
  GW_SYNC_vResetForTest();
  T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_VIEW);
  key(KEY_BIT_EXIT);
  EXPECT_EQ(T_GATEWAY_NAV_eViewState(), GWNAVDATA_NO_VIEW);
  EXPECT_EQ(u32(kCVEW), 12u);
}

TEST_F(LinkScreens, AOneTimeSendWritesTheModeOnlyWhenItsRunEnds) {
  T_GATEWAY_NAV_vStartSetupMenu(GATEWAY_FULLY_PARTICIPATE);
  key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  key(KEY_BIT_CURSOR, CURSOR_EAST);
  ASSERT_TRUE(runTakenUp());
  EXPECT_EQ(T_GATEWAY_NAV_eLocalConnection(), NAVLINK_CONNECT_SEND);
  EXPECT_EQ(u32(kCNLC), static_cast<U32>(NAVLINK_CONNECT_UNKNOWN));
  GW_SYNC_vFailForTest(17);                            // the box's storage never came
  GW_SYNC_vReplyForTest(14, std::vector<U16>(14, 0));  // the storage status that ends every run
  EXPECT_FALSE(T_GATEWAY_NAV_bLocalSyncInProgress());
  EXPECT_EQ(u32(kCNLC), static_cast<U32>(NAVLINK_CONNECT_NONE));
  EXPECT_FALSE(T_GATEWAY_NAV_bIsParticipating());
  // A failed run shows the failure over the sync view it leaves behind.
  EXPECT_EQ(T_GATEWAY_NAV_eViewState(), GWNAVDATA_SYNC_COMPLETE);
  const std::vector<std::string> alarms = LINK_TakeAlarms();
  ASSERT_FALSE(alarms.empty());
  EXPECT_EQ(alarms.back(), "Ravendor Sync Failed--Participation Cancelled");
}

TEST_F(LinkScreens, StartParticipatingIsRefusedDuringARemoteRunOrWithoutTheBox) {
  struct Row {
    BOOLEAN bRemoteRun, bFound;
    const char *pcClicks;
    bool bCompare;
  } const kRows[] = {
      {TRUE, TRUE, "B", false},
      {FALSE, FALSE, "B", false},
      {FALSE, TRUE, "G", true},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcClicks);
    GATEWAY_NAV_vSetSyncInProgressForTest(row.bRemoteRun);
    GATEWAY_NAV_vSetGatewayFoundForTest(row.bFound);
    T_GATEWAY_NAV_vStartParticipating();
    EXPECT_EQ(clicks(), row.pcClicks);
    EXPECT_EQ(runTakenUp(), row.bCompare);
    GW_SYNC_vResetForTest();
    GATEWAY_NAV_vSetSyncInProgressForTest(FALSE);
  }
}

TEST_F(LinkScreens, TwelveRedrawsBringTheWheelBack) {
  s_tGolden = goldenData();
  s_tGolden.bLocalSync = TRUE;
  GW_VIEW_vSetSource(goldenSource);
  T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_VIEW);
  TestBitmap bmp(800, 480);
  const U16 u16First = GW_VIEW_u16SyncIconForTest();
  for (int i = 1; i <= 12; ++i) {
    T_GATEWAY_NAV_vDrawSyncView(bmp.p(), nullptr);
    EXPECT_EQ(GW_VIEW_u16SyncIconForTest() == u16First, i == 12) << i;
  }
  // No run: the wheel stands still.
  s_tGolden.bLocalSync = FALSE;
  T_GATEWAY_NAV_vDrawSyncView(bmp.p(), nullptr);
  EXPECT_EQ(GW_VIEW_u16SyncIconForTest(), u16First);
}

TEST_F(LinkScreens, AFeedbackTextReplacesTheOneShown) {
  T_GATEWAY_NAV_vSetGatewayFeedbackMsg("first");
  T_GATEWAY_NAV_vSetGatewayFeedbackMsg("second");
  T_GATEWAY_NAV_vClearGatewayFeedbackMsg();
  EXPECT_EQ(LINK_TakeAlarms(), (std::vector<std::string>{"first", "clear", "second", "clear"}));
  // Once the alarm task cancelled it, a new text is set without a clear.
  T_GATEWAY_NAV_vSetGatewayFeedbackMsg("third");
  T_GATEWAY_NAV_vUI_MsgCancelled();
  T_GATEWAY_NAV_vSetGatewayAlarm("fourth");
  EXPECT_EQ(LINK_TakeAlarms(), (std::vector<std::string>{"third", "fourth"}));
}

std::vector<std::string> resultLines(const RAVENDOR_SYNC_RESULTS &r, BOOLEAN bLocal) {
  char aac[GATEWAY_RESULT_LINES][GATEWAY_RESULT_LINE_BYTES];
  const int n = GW_VIEW_nResultLines(r, bLocal, aac);
  return std::vector<std::string>(aac, aac + n);
}

TEST(LinkResults, LinesSayWhatChangedOnEachSide) {
  RAVENDOR_SYNC_RESULTS nothing{};
  RAVENDOR_SYNC_RESULTS some{};
  some.bUnitChanged = TRUE;
  some.u16UnitWayptAdds = 3;
  some.u16UnitRouteLocks = 1;
  RAVENDOR_SYNC_RESULTS wide{};
  wide.bUnitChanged = TRUE;
  wide.bRavendorChanged = TRUE;
  wide.u16RavendorWayptAdds = 12345;
  struct Row {
    const char *pcCase;
    const RAVENDOR_SYNC_RESULTS *pResults;
    BOOLEAN bLocal;
    std::vector<std::string> lines;
  } const kRows[] = {
      {"nothing, started here", &nothing, TRUE, {"No Change in Unit Data", "No Change in Ravendor Data"}},
      {"nothing, asked for by the other unit", &nothing, FALSE, {"No Change in Unit Data"}},
      {"counts right-aligned", &some, TRUE,
       {"   3 Waypoints added to Unit", "   1 Routes Locked", "No Change in Ravendor Data"}},
      {"a wide count", &wide, TRUE, {"12345 Waypoints added to Ravendor"}},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcCase);
    EXPECT_EQ(resultLines(*row.pResults, row.bLocal), row.lines);
  }
  // Every counter at once: twelve lines in the fixed order.
  RAVENDOR_SYNC_RESULTS all{};
  all.bUnitChanged = TRUE;
  U16 *apu16[] = {&all.u16UnitWayptShares, &all.u16UnitWayptLocks, &all.u16UnitWayptAdds, &all.u16UnitWayptDels,
                  &all.u16RavendorWayptAdds, &all.u16RavendorWayptDels, &all.u16UnitRouteShares,
                  &all.u16UnitRouteLocks, &all.u16UnitRouteAdds, &all.u16UnitRouteDels, &all.u16RavendorRouteAdds,
                  &all.u16RavendorRouteDels};
  for (size_t i = 0; i < std::size(apu16); ++i) *apu16[i] = static_cast<U16>(i + 1);
  const std::vector<std::string> lines = resultLines(all, TRUE);
  ASSERT_EQ(lines.size(), 13u - 1);
  EXPECT_EQ(lines.front(), "   1 Waypoints Shared");
  EXPECT_EQ(lines.back(), "  12 Routes removed from Ravendor");
}

// ---- Golden pictures ----

TEST_F(LinkScreens, GoldenScreens) {
  s_tGolden = goldenData();
  GW_VIEW_vSetSource(goldenSource);
  struct Row {
    const char *pcName;
    GWNAVDATA_VIEW_STATE eState;
  } const kRows[] = {
      {"link_setup_menu", GWNAVDATA_SETUP_MENU},
      {"link_sync_menu", GWNAVDATA_SYNC_MENU},
      {"link_overwrite_unit", GWNAVDATA_OVERWRITE_UNIT},
      {"link_results", GWNAVDATA_SYNC_COMPLETE},
  };
  s_tGolden.bHaveResults = TRUE;
  s_tGolden.bSyncInitiatedLocal = TRUE;
  s_tGolden.tResults.bUnitChanged = TRUE;
  s_tGolden.tResults.u16UnitWayptAdds = 6;
  s_tGolden.tResults.u16RavendorWayptAdds = 16;
  s_tGolden.tResults.u16UnitRouteAdds = 1;
  s_tGolden.tResults.u16RavendorRouteAdds = 1;
  s_tGolden.tResults.bRavendorChanged = TRUE;
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcName);
    if (row.eState == GWNAVDATA_SETUP_MENU) {
      T_GATEWAY_NAV_vStartSetupMenu(GATEWAY_FULLY_PARTICIPATE);
    } else {
      T_GATEWAY_NAV_vSetupSyncMenu(GATEWAY_FULLY_PARTICIPATE);
      T_GATEWAY_NAV_vStartSyncView(TRUE, row.eState);
    }
    key(KEY_BIT_CURSOR, CURSOR_SOUTH);
    TestBitmap bmp(800, 480);
    T_GATEWAY_NAV_vDrawSyncView(bmp.p(), nullptr);
    vExpectGolden(bmp.p(), row.pcName);
  }
}

}  // namespace
