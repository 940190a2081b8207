// The request frames of the downrigger link byte for byte, the saved settings and the default sets.
#include "dr_fixture.h"

namespace {

class DownriggerFrames : public DownriggerTest {
 protected:
  void SetUp() override {
    DownriggerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DOWNRIGGER_vResetState();
    s_dr.s_mboxAccTsk = kBus;
  }
  // The request bytes of the next message, and its reply buffer size.
  static std::vector<U8> frame(U32 *pu32RxCount = nullptr) {
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    std::vector<U8> bytes(pMsg->pu8Transmit, pMsg->pu8Transmit + pMsg->u32TxCount);
    if (pu32RxCount != nullptr) *pu32RxCount = pMsg->u32RxCount;
    U_ACCESSORY_vReleaseReply(pMsg);
    return bytes;
  }
};

TEST_F(DownriggerFrames, WritesAndReadsFollowTheRegisterMap) {
  DOWNRIGGER_vWriteRegister(DR_REG_WATER_DEPTH, 320, RESPONSE_ACKNOWLEDGE);
  EXPECT_EQ(frame(), (std::vector<U8>{4, 16, 0, 32, 0, 1, 2, 0x01, 0x40}));
  DOWNRIGGER_vWriteRegister(DR_REG_GROUP_COMMAND, 1, RESPONSE_STOPALL_SEQ);
  EXPECT_EQ(frame(), (std::vector<U8>{4, 16, 0, 50, 0, 1, 2, 0, 1}));
  DOWNRIGGER_vWriteRegister(DR_REG_RESET, DR_RESET_VALUE, RESPONSE_RESETING);
  EXPECT_EQ(frame(), (std::vector<U8>{4, 16, 0, 7, 0, 1, 2, 0, 0xA5}));

  U32 u32Rx = 0;
  s_dr.s_u8NumDownRiggers = 2;
  DOWNRIGGER_vReadStatus(RESPONSE_DL_STATUS);
  EXPECT_EQ(frame(&u32Rx), (std::vector<U8>{4, 3, 1, 0x70, 0, 6}));
  EXPECT_EQ(u32Rx, 22u);
  DOWNRIGGER_vReadConfiguration(5);
  EXPECT_EQ(frame(&u32Rx), (std::vector<U8>{4, 3, 0, 0xF2, 0, 14}));
  EXPECT_EQ(u32Rx, 38u);
}

TEST_F(DownriggerFrames, ConfigurationWriteDependsOnActivityAndMode) {
  DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[5];
  r = DOWNRIGGER_CONTROL{};
  r.u32Mode = DL_MODE_MANUAL;
  r.u32SpeedUp = 2;
  r.u32SpeedDown = 4;
  r.u32Reel = 1600;
  r.u32MaxDepth = 1520;
  r.u32ManualDepth = 255;
  r.bDownriggerActive = TRUE;
  DOWNRIGGER_vWriteConfiguration(5);
  std::vector<U8> bytes = frame();
  ASSERT_EQ(bytes.size(), 7u + 28u);
  EXPECT_EQ((std::vector<U8>(bytes.begin(), bytes.begin() + 7)), (std::vector<U8>{4, 16, 0, 242, 0, 14, 28}));
  EXPECT_EQ((std::vector<U8>(bytes.begin() + 7, bytes.begin() + 13)), (std::vector<U8>{0, 1, 0, 2, 0, 4}));
  EXPECT_EQ((std::vector<U8>(bytes.end() - 2, bytes.end())), (std::vector<U8>{0, 0xFF}));  // manual depth, register 255

  r.u32Mode = DL_MODE_CYCLE;
  DOWNRIGGER_vWriteConfiguration(5);
  bytes = frame();
  EXPECT_EQ((std::vector<U8>(bytes.begin(), bytes.begin() + 7)), (std::vector<U8>{4, 16, 0, 242, 0, 13, 26}));

  r.bDownriggerActive = FALSE;
  DOWNRIGGER_vWriteConfiguration(0);
  bytes = frame();
  EXPECT_EQ((std::vector<U8>(bytes.begin(), bytes.begin() + 7)), (std::vector<U8>{4, 16, 0, 83, 0, 12, 24}));
}

TEST_F(DownriggerFrames, SavedKeysRunInColumnOrder) {
  EXPECT_EQ(DOWNRIGGER_SavedKey(0, 0), FCID("SD1M"));
  EXPECT_EQ(DOWNRIGGER_SavedKey(0, 6), FCID("SD1R"));
  EXPECT_EQ(DOWNRIGGER_SavedKey(5, 12), FCID("SD6B"));
}

class DownriggerDefaults : public DownriggerFrames {
 protected:
  static U32 saved(int n, int c) {
    U32 u32 = 0;
    H_DATABASE_bFetchU32(DOWNRIGGER_SavedKey(n, c), &u32, nullptr, nullptr);
    return u32;
  }
  void setDefaults(BOOLEAN bForce) {
    TEST_vRunAsTask<DOWNRIGGERTASK>([bForce] { T_DOWNRIGGER_vSetDefaults(bForce); });
    TEST_vSetEntry(DOWNRIGGERTASK, T_DOWNRIGGER_vMain);
  }
};

TEST_F(DownriggerDefaults, SavedValuesWinOverTheStartSetAndTheResetReplacesThem) {
  H_DATABASE_bUpdateEverythingU32(DOWNRIGGER_SavedKey(1, 6), 401, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  setDefaults(FALSE);
  EXPECT_EQ(s_dr.s_aDownrigger[1].u32Reel, 401u);
  EXPECT_EQ(s_dr.s_aDownrigger[1].u32MaxDepth, 380u);
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32MaxDepth, 1520u);
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32MaxBottom, 300u);  // the start set
  EXPECT_TRUE(s_dr.s_aDownrigger[0].bCommsPowerLoss);
  EXPECT_FALSE(s_dr.s_aDownrigger[0].bDownriggerActive);

  s_dr.s_bPOS_mode = true;
  setDefaults(TRUE);
  EXPECT_EQ(saved(1, 6), 1600u);
  EXPECT_EQ(s_dr.s_aDownrigger[1].u32MaxDepth, 1520u);
  EXPECT_EQ(s_dr.s_aDownrigger[2].u32ManualDepth, 40u);  // the point-of-sale set
  float fAlarm = -1;
  H_DATABASE_bFetchFloat(FCID("SDDA"), &fAlarm, nullptr, nullptr);
  EXPECT_EQ(fAlarm, 0.0f);
}

TEST_F(DownriggerDefaults, TheDemonstrationStartsSixLinkedActiveDownriggers) {
  s_dr.s_bPOS_mode = true;
  s_dr.s_bSimulationStarted = true;
  s_dr.s_u8NumDownRiggers = 6;
  setDefaults(TRUE);
  const U32 au32Modes[6] = {2, 3, 2, 1, 1, 3};
  const U8 au8Links[6] = {1, 2, 1, 3, 3, 2};
  for (int n = 0; n < 6; ++n) {
    EXPECT_TRUE(s_dr.s_aDownrigger[n].bDownriggerActive) << n;
    EXPECT_EQ(s_dr.s_aDownrigger[n].u32Mode, au32Modes[n]) << n;
    EXPECT_EQ(saved(n, 0), au32Modes[n]) << n;
    EXPECT_EQ(s_dr.s_aDownrigger[n].u8LinkNo, au8Links[n]) << n;
  }
  EXPECT_EQ((std::vector<U8>(s_dr.au8LinkMask, s_dr.au8LinkMask + 4)), (std::vector<U8>{0, 0x28, 0x11, 0x06}));
}

}  // namespace
