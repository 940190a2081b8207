// The gateway task against a bus answered by hand: the version gate of a reported link box, the start-up
// sequence with its failures, the attention poll, the linked unit's identification, and the data messages.
#include <cstring>
#include <thread>

#include "acc_task_fixture.h"
#include "accessory/gateway.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "link_alarms.h"
#include "accessory/gateway_regs.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "settings/model.h"

namespace {

class GatewayTest : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    L_MBOX_DefineSema(M_GATEWAY, SEMA_MBOX_GATEWAY);
    drain(M_ACCESSORY);
    drain(M_GATEWAY_NAV);
    LINK_vWatchAlarms();
    for (FOURCHARID key : {FCID("SFEF"), FCID("NLEF"), FCID("NLSS"), FCID("NLUF"), FCID("SSEN"), FCID("GPSE")}) H_DATABASE_vDeleteEntry(key);
    H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), MODEL_DEFAULT, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    stopGateway();
    L_SEMA_SetPending(SEMA_TIMER_GATEWAY);
    drain(M_ACCESSORY);
    drain(M_GATEWAY_NAV);
    FakeBusTest::TearDown();
  }
  // The shutdown command stops the task's tick timer, which outlives the task.
  void stopGateway() {
    if (!m_bStarted) return;
    post(M_GATEWAY, CMD_ID_SHUTDOWN);
    settle();
    endTask(GATEWAYTASK, M_GATEWAY, SEMA_MBOX_GATEWAY);
    m_bStarted = false;
  }
  void startGateway(bool bRun = true) {
    stopGateway();
    drain(kBus);
    m_bStarted = true;
    startTask(GATEWAYTASK, FCID("TX03"), T_GATEWAY_bRunningForTest);
    if (bRun) post(M_GATEWAY, CMD_ID_RUN_SYSTEM);
  }
  static void found(BOOLEAN bState, U16 u16Type, U16 u16Version) {
    auto *pFound = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pFound->header.Cmd = CMD_ID_UNIT_FOUND;
    pFound->state = bState;
    pFound->unittype = u16Type;
    pFound->versionSoftware = u16Version;
    ASSERT_EQ(L_MBOX_Send(M_GATEWAY, pFound, NORMAL_PRIORITY, 0), 0);
  }
  static void settle() {
    TEST_vWaitFor([] {
      return L_MBOX_u32Count(M_GATEWAY) == 0 && L_SEMA_GetWaitingTaskID(SEMA_MBOX_GATEWAY) == GATEWAYTASK;
    });
  }
  static void notice(FOURCHARID key, U32 u32Value) {
    H_DATABASE_bUpdateEverythingU32(key, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static bool nluf() {
    BOOLEAN b = FALSE;
    H_DATABASE_bFetchBoolean(FCID("NLUF"), &b, nullptr, nullptr);
    return b != FALSE;
  }
  // A failed reply; the client pattern's pause before the retry or the error function passes.
  static void fail(MSG_SEND_2_ACCESSORY *pMsg) {
    answer(pMsg, {}, ERROR_TIMEOUT);
    waitSleep(20);
    advanceMs(20);
  }
  // The task sleeps for u32Ms from now (the test clock stands still meanwhile).
  static void waitSleep(U32 u32Ms) {
    struct timespec tNow;
    CLOCK_internalGetTimespec(&tNow);
    const U64 u64Until = static_cast<U64>(tNow.tv_sec) * 1000000000ull + static_cast<U64>(tNow.tv_nsec) + u32Ms * 1000000ull;
    TEST_vWaitFor([&] { return TASK_u64SleepingUntilForTest(GATEWAYTASK) == u64Until; });
  }
  // Start-up through to the tick timer; register 64 answered with u16Mode, the linked unit absent.
  void startUp(U16 u16Mode = 5) {
    startGateway();
    found(TRUE, 0, GW_CARRIED_VERSION);
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "4:16:32:13=0");
    answerWrite(pMsg);
    pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "7:3:64:3");
    answer(pMsg, registers(GATEWAY_ADDRESS, {u16Mode, GW_HOST_NO_UNIT, 0}));
    pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg).substr(0, 8), "8:16:65:");
    answerWrite(pMsg);
    settle();
    ASSERT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_READY);
  }
  // The first tick's attention poll.
  MSG_SEND_2_ACCESSORY *poll(U32 u32DelayMs) {
    advanceMs(u32DelayMs);
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    EXPECT_EQ(describe(pMsg), "20:3:4:1");
    return pMsg;
  }
  // The ids that reached the nav-data task's mailbox 44.
  static std::vector<U32> navItems() {
    std::vector<U32> ids;
    while (void *pvMsg = L_MBOX_Receive(M_GATEWAY_NAV)) {
      auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
      ids.push_back(pMsg->datatype);
      GATEWAY_DATA_vDispose(pMsg);
    }
    return ids;
  }
  bool m_bStarted = false;
};

TEST_F(GatewayTest, TheVersionGateLoadsRefusesOrUsesTheLinkBox) {
  const std::string sModel = MODEL_pcFetchModelText(MODEL_DEFAULT);
  struct Row {
    U16 u16Type, u16Version;
    const char *pcFirstRequest;  // "" for none
    ACCESSORY_STATUS eStatus;
    bool bNluf;
    bool bRefused;
  } const kRows[] = {
      {0, 4900, "4:16:32:13=0", ACCESSORY_FOUND, true, false},
      {0, 4899, "2:16:5:1=2", ACCESSORY_PROGRAMMING, false, false},
      {0, 65535, "2:16:5:1=2", ACCESSORY_PROGRAMMING, false, false},
      {1, 4000, "", ACCESSORY_FOUND, false, true},
      {1, 4001, "4:16:32:13=0", ACCESSORY_FOUND, true, false},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(std::to_string(row.u16Type) + "/" + std::to_string(row.u16Version));
    startGateway();
    found(TRUE, row.u16Type, row.u16Version);
    settle();
    if (*row.pcFirstRequest != '\0') {
      MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
      EXPECT_EQ(describe(pMsg), row.pcFirstRequest);
      release(pMsg);
    }
    EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
    EXPECT_EQ(T_GATEWAY_StateForTest().eStatus, row.eStatus);
    EXPECT_EQ(nluf(), row.bNluf);
    const std::vector<std::string> alarms = LINK_TakeAlarms();
    if (row.bRefused) {
      ASSERT_EQ(alarms.size(), 1u);
      EXPECT_EQ(alarms[0], "The software on this " + sModel +
                               " is not compatible with the software on the connected Ravendor.  You must upgrade "
                               "the other unit to use the Ravendor.");
    } else {
      EXPECT_TRUE(alarms.empty());
    }
  }
}

TEST_F(GatewayTest, AReportBeforeTheRunCommandOnlyStoresTheVersion) {
  startGateway(false);
  found(TRUE, 0, 4899);
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_FALSE(nluf());
  EXPECT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_FOUND);
  post(M_GATEWAY, CMD_ID_RUN_SYSTEM);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "2:16:5:1=2");  // the stored version goes through the gate now
  release(pMsg);
}

TEST_F(GatewayTest, StartUpWritesIdentificationReadsStatusAndAnnouncesTheHostStatus) {
  notice(FCID("SENU"), 0x12345);
  notice(FCID("SEIU"), 7);
  notice(FCID("SEDU"), 0x00010002);
  startGateway();
  found(TRUE, 0, GW_CARRIED_VERSION);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  std::vector<U16> block;
  for (int i = 0; i < GW_IDENTIFICATION_REGISTERS; ++i) block.push_back(static_cast<U16>(pMsg->pu8Transmit[7 + 2 * i] << 8 | pMsg->pu8Transmit[8 + 2 * i]));
  EXPECT_EQ(block, (std::vector<U16>{0x2345, 7, 1, 2, 0, MODEL_DEFAULT, 3, 3, 2950, 50, 0, 3, 0}));
  answerWrite(pMsg);
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "7:3:64:3");
  answer(pMsg, registers(GATEWAY_ADDRESS, {5, GW_HOST_NO_UNIT, 0}));
  pMsg = nextRequest();
  // On line, connection mode 5, version bits 2.
  EXPECT_EQ(describe(pMsg), "8:16:65:2=" + std::to_string(0x0080 | 5 << 1 | 1));
  answerWrite(pMsg);
  settle();
  EXPECT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_READY);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("CNLC"), 0), 5u);
  // A "CNLC" notice of 5 leaves the host status alone: nothing is written.
  notice(FCID("CNLC"), 5);
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_EQ(T_GATEWAY_StateForTest().u16LocalHostStatus, 0x0080 | 5 << 1 | 1);
}

TEST_F(GatewayTest, AFailedIdentificationWriteStopsTheSequence) {
  startGateway();
  found(TRUE, 0, GW_CARRIED_VERSION);
  for (int i = 0; i < 3; ++i) {
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    EXPECT_EQ(describe(pMsg), "4:16:32:13=0");
    answer(pMsg, {}, ERROR_TIMEOUT);
    if (i < 2) {
      waitSleep(20);
      advanceMs(20);
    }
  }
  settle();
  advanceMs(5000);
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_FOUND);
}

TEST_F(GatewayTest, AFailingStatusWriteRepeatsASecondApartUntilTheBoxIsLost) {
  startGateway();
  found(TRUE, 0, GW_CARRIED_VERSION);
  answerWrite(nextRequest());
  answer(nextRequest(), registers(GATEWAY_ADDRESS, {5, GW_HOST_NO_UNIT, 0}));
  for (int nRound = 0; nRound < 2; ++nRound) {
    for (int i = 0; i < 3; ++i) {
      MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
      EXPECT_EQ(describe(pMsg).substr(0, 8), "8:16:65:");
      fail(pMsg);
    }
    // The error function's pause, then the second.
    waitSleep(1000);
    if (nRound == 1) found(FALSE, 0, 0);  // lost during the pause: no further write
    advanceMs(999);
    EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
    advanceMs(1);
  }
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_NOT_FOUND);
}

TEST_F(GatewayTest, TheAttentionPollServesResetStorageStatusAndTimeOuts) {
  startUp();
  // The first reset attention after start is only acknowledged.
  answer(poll(3000), registers(GATEWAY_ADDRESS, {0x8001}));
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "9:16:4:1=" + std::to_string(0x8000));
  answerWrite(pMsg);
  // Storage status outside a synchronisation: to the nav-data task, register 4 not written.
  answer(poll(500), registers(GATEWAY_ADDRESS, {0x0201}));
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_EQ(navItems(), std::vector<U32>{GW_GN_StorageStatus_Attn});
  // During one (this unit's "NLSS"): nothing.
  notice(FCID("NLSS"), 1);
  answerWrite(nextRequest());  // register 65 with the sync bit
  answer(poll(500), registers(GATEWAY_ADDRESS, {0x0201}));
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_TRUE(navItems().empty());
  // A "NLSS" notice that leaves bit 0x0100 as it is still writes register 65.
  notice(FCID("NLSS"), 2);
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg).substr(0, 9), "16:16:65:");
  answerWrite(pMsg);
  notice(FCID("NLSS"), 0);
  answerWrite(nextRequest());
  settle();
}

TEST_F(GatewayTest, ATimedOutPollDelaysTheNextTickAndALaterResetRestartsTheBox) {
  startUp();
  answer(poll(3000), registers(GATEWAY_ADDRESS, {0x8001}));
  answerWrite(nextRequest());
  // A poll that times out: the next tick comes 1000 ms later.
  // A poll is not sent again: the third failed poll in a row is the failure.
  fail(poll(500));
  fail(poll(500));
  fail(poll(500));
  settle();
  advanceMs(999);
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  // A later reset attention restarts the link box.
  answer(poll(1), registers(GATEWAY_ADDRESS, {0x8001}));
  answerWrite(nextRequest());
  void *pvReset = nullptr;
  TEST_vWaitFor([&] { return (pvReset = L_MBOX_Receive(M_ACCESSORY)) != nullptr; });
  EXPECT_EQ(static_cast<MSG_UNIT_RESET *>(pvReset)->header.Cmd, CMD_ID_UNIT_RESET);
  EXPECT_EQ(static_cast<MSG_UNIT_RESET *>(pvReset)->unitID, GATEWAY_ADDRESS);
  H_MEMORY_vDumpMail(pvReset);
  settle();
  EXPECT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_NOT_FOUND);
  EXPECT_FALSE(nluf());
}

TEST_F(GatewayTest, TheLinkedUnitIsCheckedByItsIdentification) {
  const std::string sOwn = MODEL_pcFetchModelText(MODEL_DEFAULT), sOther = MODEL_pcFetchModelText(MODEL_DOMESTIC);
  struct Row {
    U16 u16Capabilities;
    bool bOnLine;
  } const kRows[] = {{3, true}, {1, false}};
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.u16Capabilities);
    H_DATABASE_bUpdateEverythingBoolean(FCID("RONL"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    startUp();
    answer(poll(3000), registers(GATEWAY_ADDRESS, {0x0005}));
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    EXPECT_EQ(describe(pMsg), "45:3:65:8");
    answer(pMsg, registers(GATEWAY_ADDRESS, {0x0083, 0, 0, 0, 0, 0, 0, 0}));
    pMsg = nextRequest();
    EXPECT_EQ(describe(pMsg), "18:3:32:13");
    answerWrite(nextRequest());  // register 4 := 0x000C
    answer(pMsg, registers(GATEWAY_ADDRESS, {1, 2, 0, 0, 0, MODEL_DOMESTIC, 3, 3, 2950, 50, 0, row.u16Capabilities, 0}));
    settle();
    const GATEWAY_STATE_FOR_TEST state = T_GATEWAY_StateForTest();
    EXPECT_EQ(state.bRemoteOnLine, row.bOnLine);
    EXPECT_EQ(state.bRemoteLockedOut, !row.bOnLine);
    EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("RONL"), 2), row.bOnLine ? 1u : 0u);
    const std::vector<std::string> alarms = LINK_TakeAlarms();
    if (row.bOnLine) {
      EXPECT_TRUE(alarms.empty());
    } else {
      ASSERT_EQ(alarms.size(), 1u);
      EXPECT_EQ(alarms[0], "The software on this " + sOwn + " is not compatible with the software on the connected " +
                               sOther + " which is sharing the Ravendor.  You must upgrade the other unit to use the Ravendor.");
    }
  }
}

TEST_F(GatewayTest, DataMessagesAreDisposedOfAndOnlyPresenceIsTakenWithoutTheBox) {
  startUp();
  const U8 au8Payload[16] = {1};
  // No block: disposed of at once; heading and turn blocks: freed, nothing on the bus.
  auto *pEmpty = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  pEmpty->header.Cmd = CMD_ID_GATEWAY_DATA;
  pEmpty->datatype = GW_ND_Erase_Ravendor;
  ASSERT_EQ(L_MBOX_Send(M_GATEWAY, pEmpty, NORMAL_PRIORITY, 0), 0);
  for (U32 u32Id : {GW_HDG_Data, GW_HDT_Data, GW_HDM_Data, GW_ROT_Data}) {
    ASSERT_TRUE(GATEWAY_DATA_bPost(M_GATEWAY, u32Id, 1, au8Payload, GATEWAY_DATA_u32PayloadBytes(u32Id), "test"));
  }
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  // A presence report pends its device change; the next tick announces it in register 65.
  ASSERT_TRUE(GATEWAY_DATA_bPost(M_GATEWAY, GW_BP_Unit_OnOffLine, 0, au8Payload, 1, "test"));
  settle();
  EXPECT_EQ(T_GATEWAY_StateForTest().u16DeviceChange, GW_HOST_BAROMETER);
  advanceMs(3000);
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "16:16:65:1=" + std::to_string(0x8000 | 0x0080 | 5 << 1 | 1));
  answerWrite(pMsg);
}

TEST_F(GatewayTest, OnANetworkTheLinkBoxInUseIsDroppedAndALaterReportIgnored) {
  startUp();
  notice(FCID("SFEF"), 1);
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  GATEWAY_STATE_FOR_TEST state = T_GATEWAY_StateForTest();
  EXPECT_EQ(state.eStatus, ACCESSORY_NOT_FOUND);
  EXPECT_FALSE(state.bUnitFound);
  EXPECT_EQ(state.u16LocalHostStatus, GW_HOST_NO_UNIT);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("NLEF"), 0), 1u);
  EXPECT_FALSE(nluf());
  EXPECT_EQ(LINK_TakeAlarms(),
            std::vector<std::string>{"The Ravendor Accessory cannot be used on an Ethernet network.  No further "
                                     "messages will be sent to the Ravendor Accessory."});
  // No tick follows.
  advanceMs(5000);
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);

  // Reported again while on the network: nothing is written and nothing shown.
  found(TRUE, 0, GW_CARRIED_VERSION);
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_TRUE(LINK_TakeAlarms().empty());
  EXPECT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_NOT_FOUND);
  EXPECT_FALSE(nluf());
}

TEST_F(GatewayTest, TheTaskSharesNoGroupedNavigationData) {
  EXPECT_FALSE(T_GATEWAY_bLocalSupportGroupNavData());
  EXPECT_FALSE(T_GATEWAY_bRemoteSupportGroupNavData());
}

// Waited items: each sender is released by its own item only, with its completion code, even with two waiting.
TEST(GatewayData, WaitingSendersGetTheirOwnItemBack) {
  constexpr MBOX kReceiver = M_GWNAVDATA;
  while (void *pvMsg = L_MBOX_Receive(kReceiver)) GATEWAY_DATA_vDispose(static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg));
  U16 au16Result[2] = {0, 0};
  ERC aErc[2] = {-1, -1};
  std::atomic<int> nDone{0};
  std::vector<std::thread> senders;
  for (int i = 0; i < 2; ++i) {
    senders.emplace_back([&, i] {
      const U32 u32Command = NDDC_DELETE_ALL + static_cast<U32>(i);
      aErc[i] = GATEWAY_DATA_erSendWait(kReceiver, GW_ND_NavDataDelete_Command, &u32Command, 4, &au16Result[i]);
      ++nDone;
    });
  }
  // The receiver holds each item a while; nobody returns before its own is done.
  for (int n = 0; n < 2; ++n) {
    void *pvMsg = nullptr;
    TEST_vWaitFor([&] { return (pvMsg = L_MBOX_Receive(kReceiver)) != nullptr; });
    auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
    EXPECT_EQ(pMsg->datatype, static_cast<U32>(GW_ND_NavDataDelete_Command));
    usleep(20000);
    EXPECT_EQ(nDone.load(), n);
    U32 u32Command = 0;
    std::memcpy(&u32Command, pMsg->gwdata, 4);
    pMsg->completioncode = 100 + u32Command;
    GATEWAY_DATA_vDispose(pMsg);
    TEST_vWaitFor([&] { return nDone.load() == n + 1; });
  }
  for (std::thread &t : senders) t.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(aErc[i], 0);
    EXPECT_EQ(au16Result[i], 101 + i);
  }
}

TEST(GatewayData, EveryIdBelowTheEndHasItsPayloadAndReceiver) {
  struct Row {
    U32 u32Id, u32Bytes;
    MBOX mbox;
  } const kRows[] = {
      {GW_GGA_Data, 32, M_GATEWAY},          {GW_BP_Sample_Data, 104, M_GATEWAY},
      {GW_DL_Unit6Config, 41, M_DOWNRIGGER}, {GW_DL_OpData, 35, M_DOWNRIGGER},
      {GW_GN_NavData_Attn, 2, M_GATEWAY_NAV}, {GW_RT_Modify_Route, 256, M_GWNAVDATA},
      {GW_ND_NavDataDelete_Command, 4, M_GWNAVDATA}, {GW_ROT_Data, 8, M_GATEWAY},
      {GW_RT_Delete_Trackplotter_Route, 0, 0}, {GW_LAST_DATAID, 0, 0},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.u32Id);
    EXPECT_EQ(GATEWAY_DATA_u32PayloadBytes(row.u32Id), row.u32Bytes);
    EXPECT_EQ(GATEWAY_DATA_mboxReceiver(row.u32Id), row.mbox);
  }
}

TEST(GatewayRegisters, BlocksDecodeFieldByField) {
  const U16 au16Depth[8] = {2, 0x4120, 0, 0x42C8, 0x0000, 0x4140, 0, 0};
  const GATEWAY_ALARM_BLOCK depth = GW_REGS_DecodeAlarmBlock(au16Depth);
  EXPECT_EQ(depth.fValue, 100.0f);
  EXPECT_EQ(depth.fOwnAlarm, 10.0f);
  EXPECT_EQ(depth.fRemoteAlarm, 12.0f);
  EXPECT_EQ(depth.u16OwnState, ALARM_MANUALLY_CANCELLED);

  GATEWAY_GPS_POSITION_DATA pos{};
  pos.Time = 0x01020304;
  pos.FixType = 2;
  pos.Latitude = 45.5f;
  pos.NumberSatellites = 9;
  pos.ReferenceStation = 77;
  GATEWAY_SATELLITE_DATA sats{};
  for (int i = 0; i < GW_SATELLITE_COUNT; ++i) sats.SatelliteInfo[i] = 0x10000u * static_cast<U32>(i) + 5;
  U16 au16Gps[GW_GPS_BLOCK_REGISTERS];
  GW_REGS_vEncodeGps(&pos, &sats, au16Gps);
  EXPECT_EQ(au16Gps[0], 0x0102);
  EXPECT_EQ(au16Gps[1], 0x0304);
  EXPECT_EQ(au16Gps[4], 0x4236);  // 45.5, high half first
  EXPECT_EQ(au16Gps[18], 9);
  EXPECT_EQ(au16Gps[21], 77);
  EXPECT_EQ(au16Gps[GW_REG_SATELLITES - GW_REG_GPS_POSITION + 2 * 11], 11);
  EXPECT_EQ(au16Gps[GW_REG_SATELLITES - GW_REG_GPS_POSITION + 2 * 11 + 1], 5);
  GATEWAY_GPS_POSITION_DATA back{};
  GATEWAY_SATELLITE_DATA backSats{};
  GW_REGS_vDecodeGps(au16Gps, &back, &backSats);
  EXPECT_EQ(back.Latitude, 45.5f);
  EXPECT_EQ(back.Time, pos.Time);
  EXPECT_EQ(std::vector<U32>(backSats.SatelliteInfo, backSats.SatelliteInfo + 12),
            std::vector<U32>(sats.SatelliteInfo, sats.SatelliteInfo + 12));

  GATEWAY_DOWNRIGGER_OPDATA op{};
  op.u16NumDRs = 2;
  op.au16Depth[0] = 40;
  op.au16Mode[0] = 3;
  U16 au16Op[GW_DOWNRIGGER_OPDATA_REGISTERS];
  GW_REGS_vEncodeDownriggerOpData(&op, au16Op);
  EXPECT_EQ(au16Op[2], 3);  // the mode comes first on the link
  EXPECT_EQ(au16Op[3], 40);
}

class GatewayDeathTest : public GatewayTest {};

TEST_F(GatewayDeathTest, ASecondOwnerOfTheMailboxKeyEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  H_DATABASE_bUpdateEverythingU32(FCID("TX03"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(T_GATEWAY_vMain(), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the Gateway Task Maibox"), std::string::npos);
}

}  // namespace
