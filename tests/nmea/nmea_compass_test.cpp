// The compass and the remote's receiver on channel 0's pty, and GPS sharing over the recording double of the routing layer.
#include <cstdio>

#include "nmea/nmea_task.h"
#include "nmea_task_fixture.h"
#include "task_runner.h"
#include "ui/remote/remote.h"

namespace {

std::string checksummed(const std::string &sBody) { return TEST_sChecksummed(sBody); }
U8 checksumOf(const std::string &sBody) {
  U8 u = 0;
  for (char c : sBody) u ^= static_cast<U8>(c);
  return u;
}
bool validU32(FOURCHARID key, U32 *pu) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(key, pu, &bValid, nullptr) && bValid;
}

class NmeaCompassTest : public NmeaTaskTest {
 protected:
  void SetUp() override {
    NmeaTaskTest::SetUp();
    if (IsSkipped()) return;
    H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), M_BT_REMOTE, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    startNmea();
    runSystem(3);
    sentUntil(0, "");
    m_pExternal = T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
  }
  void TearDown() override {
    if (!IsSkipped()) {
      while (void *pvMsg = L_MBOX_Receive(M_BT_REMOTE)) H_MEMORY_vDumpMail(pvMsg);
      while (void *pvMsg = L_MBOX_Receive(M_SLPCLIENT)) H_MEMORY_vDumpMail(pvMsg);
      H_DATABASE_vDeleteEntry(FCID("TBTR"));
    }
    NmeaTaskTest::TearDown();
  }
  // The line reaches the task's receiver and everything it caused is handled.
  void hear(const std::string &sLine) {
    feed(0, sLine);
    TEST_vWaitFor([] { return L_QUEUE_Inquire(T_UART_nGetQueue(0, FALSE)) == 0; });
    syncWithClock();
  }
  template <typename MSG>
  MSG *takeRemote() {
    void *pvMsg = nullptr;
    TEST_vWaitFor([&] { return (pvMsg = L_MBOX_Receive(M_BT_REMOTE)) != nullptr; });
    return static_cast<MSG *>(pvMsg);
  }
  NMEA_PORT_INFO *m_pExternal = nullptr;
};

TEST_F(NmeaCompassTest, FirstReplyMakesACompassSetsUpMenusOnceAndRateSettingIsChecked) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  drainMenu();
  hear(checksummed("ZODI151,1,12,3"));
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_COMPASS);
  EXPECT_TRUE(T_NMEA_bChannelLockedForTest(0));
  U32 u = 0;
  ASSERT_TRUE(validU32(FCID("JCSV"), &u));
  EXPECT_EQ(u, 12u);
  ASSERT_TRUE(validU32(FCID("JCHV"), &u));
  EXPECT_EQ(u, 3u);
  EXPECT_FALSE(validU32(FCID("JCCB"), &u));
  ASSERT_TRUE(validU32(FCID("CHDR"), &u));
  EXPECT_EQ(u, 5u);
  std::vector<std::string> asTitles;
  for (const MenuItem &item : takeMenuItems()) asTitles.push_back(item.sTitle);
  EXPECT_EQ(asTitles, (std::vector<std::string>{"Heading Offset", "Heading Line", "/HDG Frequency (Hz)",
                                                "Compass Calibration Start"}));
  EXPECT_NE(sentUntil(0, checksummed("ZODI153,5")), "");
  hear(checksummed("ZODI160,-4,7"));
  EXPECT_TRUE(takeMenuItems().empty());
  S32 s = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("IROL"), &s, nullptr, nullptr));
  EXPECT_EQ(s, 7);
  // 'CHDR' outside 1 to 10 sends nothing.
  for (S32 nRate : {0, 11, 10}) {
    H_DATABASE_bUpdateValueS32(FCID("CHDR"), nRate, P_NORMAL);
    syncWithClock();
    const std::string sSent = sentUntil(0, nRate == 10 ? checksummed("ZODI153,10") : std::string());
    EXPECT_EQ(sSent, nRate == 10 ? checksummed("ZODI153,10") : std::string()) << nRate;
  }
}

TEST_F(NmeaCompassTest, BaudChangeSticksAndArgumentsOutOfRangeSendNothing) {
  hear(checksummed("ZODI160,1,2"));
  sentUntil(0, "");
  T_NMEA_vSetCompassBaudRate(COMPASS_BAUD_9600);
  syncWithClock();
  EXPECT_EQ(sentUntil(0, checksummed("ZODI152,9600")), checksummed("ZODI152,9600"));
  EXPECT_EQ(m_pExternal->pSerialInfo->nBaudRate, 9600);
  EXPECT_EQ(m_pExternal->pSerialInfo->nNewBaudRate, 9600);
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_EQ(T_UART_u32BaudRateForTest(0), 9600u);
  EXPECT_EQ(sentUntil(0, "").find("PUBX,41"), std::string::npos);
  T_NMEA_vSetCompassMsgRate(PNR_MSG, 11);
  T_NMEA_vRunCompassTest(static_cast<COMPASS_TEST>(6));
  T_NMEA_vSetCompassMode(static_cast<COMPASS_MODE>(0));
  T_NMEA_vSetCompassBaudRate(static_cast<COMPASS_BAUD>(19200));
  syncWithClock();
  EXPECT_EQ(sentUntil(0, ""), "");
  T_NMEA_vSetCompassMode(COMPASS_DIAG_MODE);  // waits (bounded) for an answer
  syncWithClock();
  EXPECT_EQ(sentUntil(0, checksummed("ZODI150,3")), checksummed("ZODI150,3"));
}

TEST_F(NmeaCompassTest, CalibrationStopWithoutACompassEndsAfterItsBoundAndResetWritesGpscOnce) {
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { T_NMEA_vCompassCalibrationStop(); });
  const std::string sSent = sentUntil(0, "");
  size_t n = 0;
  for (size_t at = sSent.find(checksummed("ZODI150,2")); at != std::string::npos;
       at = sSent.find(checksummed("ZODI150,2"), at + 1)) {
    ++n;
  }
  EXPECT_EQ(n, 10u);
  // A compass with a fix writes 'GPSC' 5 after a reset, once.
  m_pExternal->eGPSType = GPS_TYPE_COMPASS;
  H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NMEA_vResetGPS(NMEA_RESET_COLD, ID_EXTERNAL_GPS);
  T_NMEA_vGPSDetectedByID(ID_EXTERNAL_GPS);
  syncWithClock();
  U32 u = 0;
  ASSERT_TRUE(validU32(FCID("GPSC"), &u));
  EXPECT_EQ(u, 5u);
  H_DATABASE_bUpdateValueU32(FCID("GPSC"), 9, P_NORMAL);
  T_NMEA_vGPSDetectedByID(ID_EXTERNAL_GPS);
  syncWithClock();
  ASSERT_TRUE(validU32(FCID("GPSC"), &u));
  EXPECT_EQ(u, 9u);
}

TEST_F(NmeaCompassTest, RemoteSentencesReachTheRemoteTaskAndItsCommandsGoOut) {
  const std::string sStatus = checksummed("ZODI101,01,0123456789AB");
  hear(sStatus);
  const std::string sStar = sStatus.substr(sStatus.find('*') + 1, 2);
  EXPECT_EQ(sentUntil(0, checksummed("ZODI125," + sStar)), checksummed("ZODI125," + sStar));
  auto *pStatus = takeRemote<MSG_BLUETOOTH_REMOTE_STATUS>();
  EXPECT_EQ(pStatus->eMsgtype, BLUETOOTH_TYPE_STATUS);
  EXPECT_EQ(pStatus->eStatusType, 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(pStatus->au8Status), 8), "01234567");
  H_MEMORY_vDumpMail(pStatus);
  hear(checksummed("ZODI100,3A,01"));
  auto *pButton = takeRemote<MSG_BLUETOOTH_REMOTE_BUTTON>();
  EXPECT_EQ(pButton->eMsgtype, BLUETOOTH_TYPE_BUTTON);
  EXPECT_EQ(pButton->eRemoteKey, 1u);
  EXPECT_EQ(pButton->eRemoteKeyState, REMOTE_KEY_PRESS);
  H_MEMORY_vDumpMail(pButton);
  hear(checksummed("ZODI103,5A") + checksummed("ZODI100,3A") + checksummed("ZODI103,zz"));
  auto *pBeat = takeRemote<MSG_BLUETOOTH_REMOTE_GENERIC>();
  EXPECT_EQ(pBeat->eMsgtype, BLUETOOTH_TYPE_HB);
  EXPECT_EQ(pBeat->u8Value, 0x5A);
  H_MEMORY_vDumpMail(pBeat);
  EXPECT_EQ(L_MBOX_Receive(M_BT_REMOTE), nullptr);  // the malformed ones post nothing
  struct Case {
    REMOTE_MSG_TYPE eType;
    const char *pcBody;  // nullptr: nothing sent
  } const kCases[] = {{BLUETOOTH_TYPE_STATUS, "ZODI127,ab"},
                      {BLUETOOTH_TYPE_SET_MODE, "ZODI126,ab"},
                      {BLUETOOTH_TYPE_BAUDRATE, "ZODI128,ab"},
                      {BLUETOOTH_TYPE_POLLINGRATE, "ZODI129,ab"},
                      {BLUETOOTH_TYPE_HELLO, nullptr}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.eType);
    auto *pMsg = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
    pMsg->header.Cmd = CMD_ID_BLUETOOTH_REMOTE_TX;
    pMsg->eMsgtype = c.eType;
    pMsg->u8Value = 0xAB;
    ASSERT_EQ(L_MBOX_Send(M_NMEA, pMsg, NORMAL_PRIORITY, 0), 0);
    syncWithClock();
    if (c.pcBody == nullptr) {
      EXPECT_EQ(sentUntil(0, ""), "");
      EXPECT_EQ(L_MBOX_Receive(M_BT_REMOTE), nullptr);
      continue;
    }
    EXPECT_EQ(sentUntil(0, checksummed(c.pcBody)), checksummed(c.pcBody));
    auto *pSum = takeRemote<MSG_BLUETOOTH_REMOTE_GENERIC>();
    EXPECT_EQ(pSum->eMsgtype, BLUETOOTH_TYPE_CHECKSUM);
    EXPECT_EQ(pSum->u8Value, checksumOf(c.pcBody));
    H_MEMORY_vDumpMail(pSum);
  }
}

}  // namespace
