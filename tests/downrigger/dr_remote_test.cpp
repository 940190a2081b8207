// The linked unit's downrigger items through the task's mailbox: configurations, commands and operating data on
// the remote unit (the mirror) and on the direct unit.
#include "dr_fixture.h"

namespace {

class DownriggerRemote : public DownriggerTest {
 protected:
  void SetUp() override {
    DownriggerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    useFeet();
  }
  // This unit mirrors the linked unit's nCount downriggers.
  void remoteUnit(U16 u16Count) {
    startDownrigger();
    T_DOWNRIGGER_vGatewayUnitFound(TRUE);
    settle();
    ASSERT_TRUE(s_dr.s_bGatewayUnit);
    opData(u16Count, 0, {});
    ASSERT_EQ(s_dr.s_u8NumDownRiggers, u16Count);
    drain(M_GATEWAY);
  }
  static void item(U32 u32Id, const std::vector<U8> &reply) {
    ASSERT_TRUE(GATEWAY_DATA_bPost(M_DOWNRIGGER, u32Id, 0, reply.data(), static_cast<U32>(reply.size()), "test"));
    settle();
  }
  // The operating data always carries the status block of six downriggers.
  static void opData(U16 u16Count, U16 u16Kvx, std::vector<std::pair<U16, U16>> units) {
    units.resize(DR_MAX_DOWNRIGGERS, {0, 0});
    item(GW_DL_OpData, status(u16Count, u16Kvx, units));
  }
  static void command(U16 u16Command) { item(GW_DL_Command, registers(DOWNRIGGER_ADDRESS, {u16Command})); }
  static std::vector<U16> configuration(U16 u16Mode, U16 u16Manual) {
    // mode, speeds, cycle, wave, PIC, reel, park, offset, max depth, limits, manual, state, link, tab, max bottom
    return {u16Mode, 4, 2, 30, 8, 9, 1600, 8, 12, 1520, 16, 200, u16Manual, 0x0001, 0, 3, 800};
  }
};

TEST_F(DownriggerRemote, AConfigurationFromTheLinkedUnitChangesTheMirrorOnly) {
  ASSERT_NO_FATAL_FAILURE(remoteUnit(3));
  item(GW_DL_Unit3Config, registers(DOWNRIGGER_ADDRESS, configuration(DL_MODE_MANUAL, 120)));
  const DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[2];
  EXPECT_EQ(r.u32ManualDepth, 120u);
  EXPECT_EQ(r.u32Reel, 1600u);
  EXPECT_EQ(r.u32MaxBottom, 800u);
  EXPECT_TRUE(r.bDownriggerActive);
  U32 u32Saved = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(DOWNRIGGER_SavedKey(2, 11), &u32Saved, nullptr, nullptr));
  EXPECT_EQ(u32Saved, 120u);
  EXPECT_FALSE(r.bSyncPending);    // not sent back
  EXPECT_FALSE(r.bConfigChanged);  // nothing for a bus
  EXPECT_EQ(s_dr.s_nPendingSequence & DR_SEQ_CONFIG, 0);
  tick();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  EXPECT_TRUE(gatewayItems().empty());
}

TEST_F(DownriggerRemote, ARemoteActivationBeyondTheReelShowsTheMessageOnTheDirectUnit) {
  ASSERT_NO_FATAL_FAILURE(startUp(2));
  s_dr.s_bGwReady = true;
  s_dr.s_aDownrigger[1].u32ManualDepth = 1700;  // beyond the 400 ft reel
  command(DL_CMD_ACTIVATE_1 + 1);
  EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_DEPTH_TOO_SHALLOW);
  EXPECT_FALSE(s_dr.s_aDownrigger[1].bModeChanged);
  EXPECT_TRUE(gatewayItems().empty());
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  // Commands from 17 on mean nothing.
  const int nPending = s_dr.s_nPendingSequence;
  for (U16 u16 : {U16{17}, U16{0xFFFF}}) command(u16);
  EXPECT_EQ(s_dr.s_nPendingSequence, nPending);
  // A stop all from the other unit starts the bus sequence here.
  command(DL_CMD_STOP_ALL);
  EXPECT_EQ(s_dr.s_nPendingSequence & DR_SEQ_STOP_ALL, DR_SEQ_STOP_ALL);
}

TEST_F(DownriggerRemote, OperatingDataIsAStatusReplyAndARemoteActivationWaitsTenUpdates) {
  ASSERT_NO_FATAL_FAILURE(remoteUnit(2));
  s_dr.s_aDownrigger[0].u32ManualDepth = 40;
  command(DL_CMD_ACTIVATE_1);
  tick();  // the mirror takes the activation at once
  ASSERT_TRUE(s_dr.s_aDownrigger[0].bDownriggerActive);
  ASSERT_EQ(s_dr.s_aDownrigger[0].u8RemoteActivatePending, 10);
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    opData(2, 0, {});
    EXPECT_EQ(s_dr.s_aDownrigger[0].bDownriggerActive != FALSE, i < 10);
  }
  // A sensor module reported: the remote unit asks no bus for its readings and recovers nothing.
  opData(2, 1, {{1, 8}, {0, 0}});
  opData(2, 1, {{1, 8}, {0, 0}});
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32CurrentDepthFtX4, 8u);
  EXPECT_EQ(s_dr.s_nPendingSequence & DR_SEQ_RECOVERY, 0);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  // Counts beyond six records are not followed.
  opData(7, 0, {{1, 4}, {1, 4}});
  EXPECT_EQ(s_dr.s_u8NumDownRiggers, 2);
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32CurrentDepthFtX4, 8u);
}

}  // namespace
