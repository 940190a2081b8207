// The gateway nav-data task against a bus answered by hand, on a real navigation store: its start-up with the link
// box, local items written one at a time, items dropped while the linked unit is away, the grid rotation both ways,
// attention fetched in order and acknowledged, route parts, and the reply handling with its one retry counter.
#include <cstring>

#include "../navdata/nav_fixture.h"
#include "acc_task_fixture.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_nav_participation.h"
#include "accessory/gateway_nav_sync.h"
#include "accessory/gateway_nav_view.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_ravendor.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "navdata/records/nav_hash.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/nvram_task.h"

namespace {

constexpr U16 kSequence = 7;
constexpr U16 kOnLineFull = 0x0001 | NAVLINK_CONNECT_FULL << 1;

class GatewayNavTest : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    L_MBOX_DefineSema(M_GATEWAY_NAV, SEMA_MBOX_GATEWAY_NAV);
    drain(M_GATEWAY_NAV);
    drain(M_GWNAVDATA);
    NAV_vClearTables();
    NAV_GROUP_vReset();
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / pcDir);
    }
    T_NAV_NVRAM_vInit();
    NAVTEST_u16BuildRoot();
    for (FOURCHARID key : {FCID("NLUF"), FCID("NLEF"), FCID("SNGA"), FCID("RONL"), FCID("RNLC")}) H_DATABASE_vDeleteEntry(key);
    setU32(FCID("CCST"), 3);
    setU32(FCID("SGSQ"), kSequence);
    setU32(FCID("SGNC"), 0);
    GW_SYNC_vResetForTest();
    GW_VIEW_vResetForTest();
    GW_NAV_PARTICIPATION_vResetForTest();
  }
  void TearDown() override {
    if (m_bStarted) {
      post(M_GATEWAY_NAV, CMD_ID_SHUTDOWN);
      settle();
      endTask(GATEWAYNAVTASK, M_GATEWAY_NAV, SEMA_MBOX_GATEWAY_NAV);
    }
    drain(M_GWNAVDATA);
    drain(kBus);
    FakeBusTest::TearDown();
  }
  static void setU32(FOURCHARID key, U32 u32Value) {
    H_DATABASE_bUpdateEverythingU32(key, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static U32 u32(FOURCHARID key) {
    U32 u32Value = 0;
    H_DATABASE_bFetchU32(key, &u32Value, nullptr, nullptr);
    return u32Value;
  }
  static void settle() {
    TEST_vWaitFor([] {
      return L_MBOX_u32Count(M_GATEWAY_NAV) == 0 && L_SEMA_GetWaitingTaskID(SEMA_MBOX_GATEWAY_NAV) == GATEWAYNAVTASK;
    });
  }
  // Nothing more goes to the bus once the task has handled what it was given.
  static void expectQuiet() {
    settle();
    EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  }
  // The task sleeps for u32Ms from now (the test clock stands still meanwhile); then the pause passes.
  static void pause(U32 u32Ms) {
    struct timespec tNow;
    CLOCK_internalGetTimespec(&tNow);
    const U64 u64Until = static_cast<U64>(tNow.tv_sec) * 1000000000ull + static_cast<U64>(tNow.tv_nsec) + u32Ms * 1000000ull;
    TEST_vWaitFor([&] { return TASK_u64SleepingUntilForTest(GATEWAYNAVTASK) == u64Until; });
    advanceMs(u32Ms);
  }
  // A failed reply; the pause before the retry or the failure passes.
  static void fail(MSG_SEND_2_ACCESSORY *pMsg) {
    answer(pMsg, {}, ERROR_TIMEOUT);
    pause(20);
  }
  // One tick of the task, handled.
  static void tick(U32 u32Ms = 500) {
    settle();
    const U32 u32Before = T_GATEWAY_NAV_StateForTest().u32Ticks;
    advanceMs(u32Ms);
    TEST_vWaitFor([&] { return T_GATEWAY_NAV_StateForTest().u32Ticks != u32Before; });
  }
  // The link box found, its start-up answered: unit 1, the box holding 2 waypoints and 1 route at sequence 7,
  // register 64 = u16Mode, register 65 = u16Remote (the linked unit's on-line bit and mode).
  void startUp(U16 u16Mode = NAVLINK_CONNECT_FULL, U16 u16Remote = kOnLineFull) {
    m_bStarted = true;
    startTask(GATEWAYNAVTASK, FCID("TGWN"), T_GATEWAY_NAV_bRunningForTest);
    post(M_GATEWAY_NAV, CMD_ID_RUN_SYSTEM);
    H_DATABASE_bUpdateEverythingBoolean(FCID("NLUF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "2:3:0:1");
    answer(pMsg, registers(GATEWAY_ADDRESS, {0}));
    pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg).substr(0, 10), "3:16:52:4=");
    answerWrite(pMsg);
    pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "4:3:48:18");
    std::vector<U16> status(18);
    status[1] = kSequence;
    status[2] = 2;
    status[3] = 1;
    status[4] = 5;  // the linked unit's shared and locked waypoints and routes
    status[5] = 1;
    status[6] = 3;
    status[16] = u16Mode;
    status[17] = u16Remote;
    answer(pMsg, registers(GATEWAY_ADDRESS, status));
    if (u16Remote & 1) {
      pMsg = nextRequest();
      ASSERT_EQ(describe(pMsg), "6:3:32:13");
      std::vector<U16> ident(13);
      ident[8] = GW_NAV_LINK_WAYPOINTS;
      ident[9] = GW_NAV_LINK_ROUTES;
      answer(pMsg, registers(GATEWAY_ADDRESS, ident));
    }
    settle();
  }
  static void item(U32 u32DataId, const void *pvPayload) {
    ASSERT_TRUE(GATEWAY_DATA_bPost(M_GWNAVDATA, u32DataId, 0, pvPayload, GATEWAY_DATA_u32PayloadBytes(u32DataId), "test"));
  }
  static void attention(U16 u16Flags) {
    ASSERT_TRUE(GATEWAY_DATA_bPost(M_GATEWAY_NAV, GW_GN_NavData_Attn, 0, &u16Flags, sizeof u16Flags, "test"));
  }
  static WAYPOINT waypoint(const char *pcName, S32 x, S32 y) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u8Icon = 5;
    w.pt = POINT{x, y};
    std::memcpy(w.sName, pcName, std::min(std::strlen(pcName), sizeof w.sName));
    return w;
  }
  static std::vector<U16> wire(const WAYPOINT &w) {
    std::vector<U16> regs(GW_NAV_WAYPOINT_REGISTERS);
    GW_NAV_vPutWaypoint(regs.data(), &w);
    return regs;
  }
  // A reply the bus never carried for this task (no row in its table).
  static void strayReply(U32 u32Code) {
    auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
    pMsg->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
    pMsg->pu8Receive = static_cast<U8 *>(H_MEMORY_pvCalloc(1, 8));
    pMsg->u32RxCount = 8;
    pMsg->private1 = u32Code;
    ASSERT_EQ(L_MBOX_Send(M_GATEWAY_NAV, pMsg, NORMAL_PRIORITY, 0), 0);
  }

  bool m_bStarted = false;
};

TEST_F(GatewayNavTest, StartUpTakesTheBoxsModeAndCountsAndResumesOnlyWhenNothingChanged) {
  struct Row {
    U16 u16Mode;
    U32 u32LastSequence, u32Offline;
    BOOLEAN bParticipating;
    GWNAVDATA_VIEW_STATE eView;  // the menu that follows
    BOOLEAN bUnitChanged, bNetworkChanged;
  } const kRows[] = {
      {NAVLINK_CONNECT_FULL, kSequence, 0, TRUE, GWNAVDATA_NO_VIEW, FALSE, FALSE},
      {NAVLINK_CONNECT_FULL, kSequence, 3, TRUE, GWNAVDATA_SYNC_MENU, TRUE, FALSE},
      {NAVLINK_CONNECT_FULL, kSequence - 1, 0, TRUE, GWNAVDATA_SYNC_MENU, FALSE, TRUE},
      {NAVLINK_CONNECT_UNKNOWN, kSequence, 0, FALSE, GWNAVDATA_NO_VIEW, FALSE, FALSE},
      {NAVLINK_CONNECT_NONE, kSequence, 0, FALSE, GWNAVDATA_NO_VIEW, FALSE, FALSE},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.u16Mode * 100 + row.u32Offline);
    GW_VIEW_vResetForTest();
    GW_NAV_PARTICIPATION_vResetForTest();
    setU32(FCID("SGSQ"), row.u32LastSequence);
    setU32(FCID("SGNC"), row.u32Offline);
    setU32(FCID("CNLC"), NAVLINK_CONNECT_UNKNOWN);
    startUp(row.u16Mode);
    EXPECT_EQ(T_GATEWAY_NAV_bIsParticipating(), row.bParticipating);
    EXPECT_EQ(u32(FCID("CNLC")), row.u16Mode);
    EXPECT_EQ(T_GATEWAY_NAV_eViewState(), row.eView);
    EXPECT_EQ(T_GATEWAY_NAV_bUnitChanged(), row.bUnitChanged);
    EXPECT_EQ(T_GATEWAY_NAV_bNetworkChanged(), row.bNetworkChanged);
    // An undecided unit compares first: the run reads the box's storage on the first tick; nobody else starts one.
    tick(1000);
    if (row.u16Mode == NAVLINK_CONNECT_UNKNOWN) {
      MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
      EXPECT_EQ(describe(pMsg), "17:3:50:8");
      release(pMsg);
    }
    expectQuiet();
    GW_SYNC_vResetForTest();
    const GATEWAY_NAV_STATE_FOR_TEST t = T_GATEWAY_NAV_StateForTest();
    EXPECT_TRUE(t.bPrimaryUnit);
    EXPECT_TRUE(t.bRemoteParticipating);
    EXPECT_EQ(t.u32Sequence, kSequence);
    EXPECT_EQ(T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints(), GW_NAV_LINK_WAYPOINTS - 2);
    EXPECT_EQ(T_GATEWAY_NAV_s16GetRavendorEmptyRoutes(), GW_NAV_LINK_ROUTES - 1);
    EXPECT_EQ(T_GATEWAY_NAV_s16GetRavendorRoutesUsed(), 1);
    EXPECT_EQ(t.tStatus.u2.s16WyptShared, 5);
    EXPECT_EQ(t.tStatus.u2.s16WyptLocked, 3);
    EXPECT_EQ(t.tStatus.u2.s16MaxWaypoints, GW_NAV_LINK_WAYPOINTS);
    post(M_GATEWAY_NAV, CMD_ID_SHUTDOWN);
    settle();
    endTask(GATEWAYNAVTASK, M_GATEWAY_NAV, SEMA_MBOX_GATEWAY_NAV);
    m_bStarted = false;
    drain(kBus);
  }
}

// The link box can be seen by the task's first look and again by the notice of the same report.
TEST_F(GatewayNavTest, ALinkBoxReportedAgainWhileFoundStartsNoSecondStartUp) {
  startUp();
  auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  pMsg->Header.Cmd = CMD_ID_NEW_DATA;
  pMsg->FourCharId = FCID("NLUF");
  pMsg->dbValue.u32Val = 1;
  pMsg->bValid = TRUE;
  ASSERT_EQ(L_MBOX_Send(M_GATEWAY_NAV, pMsg, NORMAL_PRIORITY, 0), 0);
  expectQuiet();
}

TEST_F(GatewayNavTest, TwoLocalItemsAreWrittenOneAfterTheOtherAndEachTakesOneOffTheOfflineCount) {
  startUp();
  setU32(FCID("SGNC"), 2);
  const WAYPOINT a = waypoint("FIRST", 10, 20), b = waypoint("SECOND", 30, 40);
  item(GW_WP_Add_Waypoint, &a);
  item(GW_WP_Add_Waypoint, &b);
  tick(1000);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg).substr(0, 11), "45:16:369:1");
  WAYPOINT sent;
  T_GATEWAY_NAV_vExtractWayPoint(pMsg->pu8Transmit + 7 - 3, 0, &sent);
  EXPECT_EQ(std::string(sent.sName, 5), "FIRST");
  tick();
  expectQuiet();  // the second waits for the first
  answerWrite(pMsg);
  settle();
  EXPECT_EQ(u32(FCID("SGNC")), 1u);
  tick();
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg).substr(0, 11), "45:16:369:1");
  T_GATEWAY_NAV_vExtractWayPoint(pMsg->pu8Transmit + 7 - 3, 0, &sent);
  EXPECT_EQ(std::string(sent.sName, 6), "SECOND");
  answerWrite(pMsg);
  settle();
  EXPECT_EQ(u32(FCID("SGNC")), 0u);
}

TEST_F(GatewayNavTest, TheOfflineCountIsHandedToTheSettingsTaskAtOnceWhenItRuns) {
  for (const bool bSettingsTaskUp : {false, true}) {
    SCOPED_TRACE(bSettingsTaskUp);
    drain(M_NVRAM);
    if (bSettingsTaskUp) {
      H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    } else {
      H_DATABASE_vDeleteEntry(FCID("TNVR"));
    }
    setU32(FCID("SGNC"), 4);
    U_RAVENDOR_vIncOfflineOperation();
    EXPECT_EQ(u32(FCID("SGNC")), 5u);
    auto *pMsg = static_cast<MSG_NVRAM_WRITE_TO_NVR *>(L_MBOX_Receive(M_NVRAM));
    if (!bSettingsTaskUp) {
      EXPECT_EQ(pMsg, nullptr);  // no one would take it
    } else {
      ASSERT_NE(pMsg, nullptr);
      EXPECT_EQ(pMsg->Header.Cmd, CMD_ID_WRITE_TO_NVR);
      EXPECT_EQ(pMsg->id, FCID("SGNC"));
    }
    if (pMsg != nullptr) H_MEMORY_vFree(pMsg);
  }
  H_DATABASE_vDeleteEntry(FCID("TNVR"));
}

TEST_F(GatewayNavTest, MarksAndCommandsAreDroppedWithoutTrafficWhileTheLinkedUnitIsAway) {
  startUp(NAVLINK_CONNECT_FULL, 0);
  const WAYPOINT w = waypoint("MARK", 1, 2);
  const U16 u16Command = NDC_CANCEL_MOB;
  tick(1000);
  for (U32 u32Id : {GW_WP_Target_Waypoint, GW_WP_Grid_Waypoint, GW_WP_Add_Waypoint2_Current, GW_WP_MOB_Waypoint,
                    GW_ND_NavData_Command}) {
    SCOPED_TRACE(u32Id);
    if (u32Id == GW_ND_NavData_Command) {
      item(u32Id, &u16Command);
    } else {
      item(u32Id, &w);
    }
    tick();
    expectQuiet();
    EXPECT_EQ(L_MBOX_u32Count(M_GWNAVDATA), 0u);
  }
  item(GW_WP_Add_Waypoint, &w);
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg).substr(0, 11), "45:16:369:1");
  answerWrite(pMsg);
}

TEST_F(GatewayNavTest, AGridRotationIsWrittenAsACommandAndOneFromTheLinkIsNotSentBack) {
  startUp();
  H_DATABASE_bUpdateEverythingFloat(FCID("SNGA"), 45.6f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "70:16:368:1=" + std::to_string(0x8000 + 45));
  answerWrite(pMsg);

  attention(GW_NDATTN_NAV_COMMAND);
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "42:3:368:1");
  answer(pMsg, registers(GATEWAY_ADDRESS, {0x8005}));
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "7:16:70:1=" + std::to_string(GW_NDATTN_NAV_COMMAND));
  answerWrite(pMsg);
  expectQuiet();
  float fGrid = 0;
  H_DATABASE_bFetchFloat(FCID("SNGA"), &fGrid, nullptr, nullptr);
  EXPECT_EQ(fGrid, 5.0f);
  // The next change here goes out again.
  H_DATABASE_bUpdateEverythingFloat(FCID("SNGA"), 12.0f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "70:16:368:1=" + std::to_string(0x8000 + 12));
  answerWrite(pMsg);
}

TEST_F(GatewayNavTest, AttentionFetchesTheManOverboardWaypointFirstAndAcknowledgesANewOneStoredShared) {
  WAYPOINT locked = waypoint("HERE", 100, 200);
  locked.bWpNotShared = 1;
  ASSERT_NE(T_NAV_u16WaypointAdd(&locked, TRUE, FALSE), NAV_LINK_NONE);
  startUp();
  attention(0x0141);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "36:3:375:15");
  fail(pMsg);  // a failed fetch is not acknowledged; the next notice fetches again
  for (int i = 0; i < 4; ++i) {
    pMsg = nextRequest();
    fail(pMsg);
  }
  expectQuiet();
  EXPECT_FALSE(T_GATEWAY_NAV_StateForTest().bNavDataInProgress);

  attention(GW_NDATTN_NEW_WAYPOINT);
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "30:3:369:20");
  std::vector<U16> window = {0, kSequence + 1, 3, 4, 6};
  const WAYPOINT shared = waypoint("HERE", 100, 200);
  for (U16 u16 : wire(shared)) window.push_back(u16);
  answer(pMsg, registers(GATEWAY_ADDRESS, window));
  // Own counts to the box, then the bit acknowledged.
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg).substr(0, 10), "9:16:52:4=");
  answerWrite(pMsg);
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "7:16:70:1=1");
  answerWrite(pMsg);
  expectQuiet();
  EXPECT_EQ(T_NAV_pGetWaypoint(T_NAV_TWR_u16FindWaypoint(&shared))->bWpNotShared, 0);
  EXPECT_EQ(u32(FCID("SGSQ")), kSequence + 1u);
  const GATEWAY_NAV_STATE_FOR_TEST t = T_GATEWAY_NAV_StateForTest();
  EXPECT_EQ(t.tStatus.u2.s16WyptShared, 4);
  EXPECT_EQ(t.tStatus.u2.s16WyptLocked, 6);
  EXPECT_EQ(T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints(), GW_NAV_LINK_WAYPOINTS - 3);
}

TEST_F(GatewayNavTest, RepliesAreRetriedFailedOrFreedByTheirCodeWithOneCounterForTheTask) {
  startUp();
  // Exception 3 on the read of 369: failed after the pause, without a retry.
  attention(GW_NDATTN_NEW_WAYPOINT);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "30:3:369:20");
  answer(pMsg, {GATEWAY_ADDRESS, 0x83, 3});
  pause(20);
  expectQuiet();
  EXPECT_FALSE(T_GATEWAY_NAV_StateForTest().bNavDataInProgress);

  // Busy: asked again after the pause as often as it comes, the counter untouched.
  attention(GW_NDATTN_NEW_WAYPOINT);
  for (int i = 0; i < 6; ++i) {
    pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "30:3:369:20");
    answer(pMsg, {GATEWAY_ADDRESS, 0x83, 6});
    pause(20);
  }
  EXPECT_EQ(T_GATEWAY_NAV_StateForTest().u32RetryCount, 0u);
  pMsg = nextRequest();
  answer(pMsg, {GATEWAY_ADDRESS, 0x83, 2});
  pause(20);
  expectQuiet();

  // A storage write timing out: sent five times, the counter back at 0 after the fifth failure, nothing more.
  const U8 u8Zero = 0;
  item(GW_ND_Storage_Update, &u8Zero);
  tick(1000);
  for (U32 u32Count = 1; u32Count <= 5; ++u32Count) {
    pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg).substr(0, 10), "9:16:52:4=");
    answer(pMsg, {}, ERROR_TIMEOUT);
    if (u32Count < 5) {
      pause(20);
      EXPECT_EQ(T_GATEWAY_NAV_StateForTest().u32RetryCount, u32Count);
    }
  }
  expectQuiet();
  EXPECT_EQ(T_GATEWAY_NAV_StateForTest().u32RetryCount, 0u);

  // Codes without a row are freed without any action.
  for (U32 u32Code : {13u, 15u, 48u}) strayReply(u32Code);
  expectQuiet();
}

TEST_F(GatewayNavTest, ARouteIsWrittenInPartsAndItsEndTakesOneOffTheOfflineCount) {
  ROUTE r{};
  std::memcpy(r.sName, "LAKE TOUR", 9);
  for (U16 i = 0; i < 7; ++i) {
    const WAYPOINT w = waypoint(("P" + std::to_string(i)).c_str(), i, i);
    r.anWaypoint[r.nCount++] = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
  }
  startUp();
  setU32(FCID("SGNC"), 1);
  item(GW_RT_Add_Route, &r);
  tick(1000);
  for (const char *pcPart : {"60:16:384:17=0", "60:16:385:93=1", "60:16:386:18=2", "60:16:387:7=3"}) {
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), pcPart);
    EXPECT_EQ(pMsg->private2, 0u);
    answerWrite(pMsg);
  }
  expectQuiet();
  EXPECT_EQ(u32(FCID("SGNC")), 0u);
  EXPECT_FALSE(T_GATEWAY_NAV_StateForTest().bItemOutstanding);
}

TEST_F(GatewayNavTest, ARouteFromTheLinkIsReadPartByPartStoredAndAcknowledged) {
  startUp();
  ROUTE r{};
  std::memcpy(r.sName, "FROM B", 6);
  r.nCount = 2;
  const WAYPOINT p0 = waypoint("B0", 5, 6), p1 = waypoint("B1", 7, 8);
  attention(GW_NDATTN_NEW_ROUTE);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "37:3:384:17");
  // Header: part 0, last part 2, 0, then the count, date and name as the box passes them on.
  ROUTE_MULTI_MESSAGE out;
  GW_NAV_vStartRoute(&out, GW_ROUTE_PLAIN, FALSE, nullptr, &r);
  U16 au16[GW_NAV_HEADER_REGISTERS];
  ASSERT_EQ(GW_NAV_nBuildRoutePart(&out, GW_ROUTE_PLAIN, au16), GW_NAV_HEADER_REGISTERS);
  answer(pMsg, registers(GATEWAY_ADDRESS, std::vector<U16>(au16, au16 + GW_NAV_HEADER_REGISTERS)));
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "37:3:385:33");
  std::vector<U16> part = {1, 2, 2};
  for (const WAYPOINT &w : {p0, p1}) {
    for (U16 u16 : wire(w)) part.push_back(u16);
  }
  answer(pMsg, registers(GATEWAY_ADDRESS, part));
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "37:3:386:11");
  answer(pMsg, registers(GATEWAY_ADDRESS, {2, 2, 0, 0, kSequence + 1, 2, 1, 2, 0, 1, 0}));
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg).substr(0, 10), "9:16:52:4=");
  answerWrite(pMsg);
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "7:16:70:1=" + std::to_string(GW_NDATTN_NEW_ROUTE));
  answerWrite(pMsg);
  expectQuiet();
  const ROUTE *pStored = nullptr;
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    if (std::memcmp(NAV_pRouteTable()[i].sName, "FROM B", 7) == 0) pStored = &NAV_pRouteTable()[i];
  }
  ASSERT_NE(pStored, nullptr);
  const ROUTE &stored = *pStored;
  ASSERT_EQ(stored.nCount, 2u);
  EXPECT_EQ(std::memcmp(T_NAV_pGetWaypoint(stored.anWaypoint[1])->sName, "B1", 2), 0);
  EXPECT_EQ(stored.bRtNotShared, 0);
  EXPECT_EQ(T_GATEWAY_NAV_s16GetRavendorEmptyRoutes(), GW_NAV_LINK_ROUTES - 1);
}

TEST_F(GatewayNavTest, ALocalChangeDuringTheLinkedUnitsSynchronisationWaitsForItsEnd) {
  startUp();
  const U8 u8Sync = 1;
  ASSERT_TRUE(GATEWAY_DATA_bPost(M_GATEWAY_NAV, GW_ND_Remote_SyncStatus, 0, &u8Sync, 1, "test"));
  settle();
  EXPECT_TRUE(T_GATEWAY_NAV_bIsSyncInProgress());
  const WAYPOINT w = waypoint("WAITING", 1, 2);
  item(GW_WP_Add_Waypoint, &w);
  // Every tick of the synchronisation polls register 70 (nothing there) and now and then the storage status;
  // the end is confirmed on the third tick after its report.
  int nWritten = -1;
  for (int nTick = 0; nTick < 12 && nWritten < 0; ++nTick) {
    if (nTick == 2) {
      const U8 u8End = 0;
      ASSERT_TRUE(GATEWAY_DATA_bPost(M_GATEWAY_NAV, GW_ND_Remote_SyncStatus, 0, &u8End, 1, "test"));
    }
    tick(T_GATEWAY_NAV_bIsSyncInProgress() ? 150 : 500);
    for (MSG_SEND_2_ACCESSORY *pMsg; (pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(kBus))) != nullptr;) {
      const std::string sRequest = describe(pMsg);
      if (sRequest.rfind("45:16:369:", 0) == 0) nWritten = nTick;
      if (pMsg->pu8Transmit[1] == 16) {
        answerWrite(pMsg);
      } else {
        answer(pMsg, registers(GATEWAY_ADDRESS, std::vector<U16>(pMsg->pu8Transmit[5])));
      }
      settle();
    }
  }
  EXPECT_EQ(nWritten, 5);  // the end, reported before tick 2, confirmed on tick 4; the item taken on the next
  EXPECT_FALSE(T_GATEWAY_NAV_bIsSyncInProgress());
}

TEST_F(GatewayNavTest, EveryFetchedItemIsAcknowledgedAndOnlyAChangeHereIsReportedToTheBox) {
  const WAYPOINT shared = waypoint("ALREADY", 9, 9);
  ASSERT_NE(T_NAV_u16WaypointAdd(&shared, TRUE, FALSE), NAV_LINK_NONE);
  startUp();
  std::vector<U16> window = {0, kSequence, 1, 1, 0};
  for (U16 u16 : wire(shared)) window.push_back(u16);
  struct Row {
    U16 u16Bit;
    const char *pcRead;
    std::vector<U16> reply;
  } const kRows[] = {
      {GW_NDATTN_NEW_WAYPOINT, "30:3:369:20", window},        // stored here shared already: untouched
      {GW_NDATTN_DELETE_COMMAND, "44:3:376:1", {NDDC_DELETE_ALL}},
      {GW_NDATTN_DELETE_COMMAND, "44:3:376:1", {NDDC_DELETE_ALL_LOCKED}},
      {GW_NDATTN_SYNC_COMMAND, "43:3:377:1", {5}},
      {0x0080, "", {}},                                       // served by nothing: written back at once
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcRead);
    attention(row.u16Bit);
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    if (row.pcRead[0] != 0) {
      ASSERT_EQ(describe(pMsg), row.pcRead);
      answer(pMsg, registers(GATEWAY_ADDRESS, row.reply));
      pMsg = nextRequest();
    }
    EXPECT_EQ(describe(pMsg), "7:16:70:1=" + std::to_string(row.u16Bit));
    answerWrite(pMsg);
    expectQuiet();
    EXPECT_FALSE(T_GATEWAY_NAV_StateForTest().bNavDataInProgress);
  }
  EXPECT_EQ(T_NAV_pGetWaypoint(T_NAV_TWR_u16FindWaypoint(&shared))->bWpNotShared, 0);
}

}  // namespace
