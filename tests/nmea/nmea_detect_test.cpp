// Receiver detection and set-up on channel 0's pty, driven by receiver twins that answer only at the rate the unit
// set on the channel, all on the test clock; what the unit sends is checked whole by gpsd's packet sniffer.
#include <algorithm>
#include <cstdio>
#include <map>

#include "gpscat.h"
#include "kernel/log.h"
#include "nmea/nmea_task.h"
#include "nmea_task_fixture.h"
#include "platform/uart.h"

namespace {

std::string checksummed(const std::string &sBody) { return TEST_sChecksummed(sBody); }

const char *const kGGA = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

std::string sirfFrame(const std::vector<U8> &au8Payload) {
  std::vector<U8> au8Frame(au8Payload.size() + 8);
  const U32 u32Length = T_NMEA_u32FrameSiRF(au8Payload.data(), static_cast<U32>(au8Payload.size()), au8Frame.data(),
                                            static_cast<U32>(au8Frame.size()));
  return std::string(au8Frame.begin(), au8Frame.begin() + u32Length);
}

std::string ubxFrame(U8 u8Class, U8 u8Id, const std::vector<U8> &au8Payload) {
  std::string s = {'\xB5', '\x62', static_cast<char>(u8Class), static_cast<char>(u8Id),
                   static_cast<char>(au8Payload.size() & 0xFF), static_cast<char>(au8Payload.size() >> 8)};
  s.append(au8Payload.begin(), au8Payload.end());
  U8 a = 0, b = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    a = static_cast<U8>(a + static_cast<U8>(s[i]));
    b = static_cast<U8>(b + a);
  }
  return s + static_cast<char>(a) + static_cast<char>(b);
}

size_t occurrences(const std::string &sIn, const std::string &sWhat) {
  size_t n = 0;
  for (size_t at = sIn.find(sWhat); at != std::string::npos; at = sIn.find(sWhat, at + 1)) ++n;
  return n;
}

class NmeaDetectTest : public NmeaTaskTest {
 protected:
  void SetUp() override {
    NmeaTaskTest::SetUp();
    if (IsSkipped()) return;
    NMEA_vResetDetectionForTest();
    startNmea();
    m_pExternal = T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
  }
  void TearDown() override {
    if (!IsSkipped()) checkWholePackets();
    NmeaTaskTest::TearDown();
  }
  // A twin's sentence: written only when the unit's channel is at the twin's rate; waits until it is parsed.
  bool twinSays(U32 u32TwinRate, const std::string &sBody, U8 u8Channel = 0) {
    if (T_UART_u32BaudRateForTest(u8Channel) != u32TwinRate) return false;
    feed(u8Channel, checksummed(sBody));
    TEST_vWaitFor([&] {
      for (const std::string &s : T_NMEA_asTakeParsedForTest()) {
        if (s.find(sBody.substr(0, 6)) != std::string::npos) return true;
      }
      return false;
    });
    return true;
  }
  void twinSendsBinary(const std::string &sFrame) {
    feed(0, sFrame);
    TEST_vWaitFor([&] { return L_QUEUE_Inquire(T_UART_nGetQueue(0, FALSE)) == 0; });
    syncWithClock();
  }
  // Everything sent on channel 0 so far, kept for the whole-packet check.
  std::string sent() {
    const std::string s = sentUntil(0, "");
    m_sAllSent += s;
    return s;
  }
  // gpscat -t names each packet's type; every byte the unit sent must belong to a whole packet.
  void checkWholePackets() {
    m_sAllSent += sentUntil(0, "");
    if (m_sAllSent.empty()) return;
    std::string sOut;
    const std::map<std::string, int> types = TEST_gpscatPacketTypes(m_sAllSent, m_sDataDir + "/sent.bin", &sOut);
    EXPECT_FALSE(types.empty()) << sOut;
    for (const auto &[sType, nCount] : types) {
      EXPECT_TRUE(sType == "1" || sType == "4" || sType == "11") << sType << " x" << nCount << "\n" << sOut;
    }
  }

  NMEA_PORT_INFO *m_pExternal = nullptr;
  std::string m_sAllSent;
};

TEST_F(NmeaDetectTest, UbloxTwinAt9600IsFoundInOneScanCycleLockedIdentifiedAndConfigured) {
  runSystem(3);
  sent();
  // One cycle tries each of the three rates for at most 12 ticks.
  int nTicks = 0;
  while (m_pExternal->eState != NMEA_STATE_IDENT && nTicks < 37) {
    twinSays(9600, kGGA);
    tick();
    ++nTicks;
  }
  ASSERT_EQ(m_pExternal->eState, NMEA_STATE_IDENT) << nTicks << " ticks";
  EXPECT_EQ(m_pExternal->pSerialInfo->nBaudRate, 9600);
  EXPECT_TRUE(T_NMEA_bChannelLockedForTest(0));
  std::string s = sent();
  EXPECT_NE(s.find(checksummed("PUBX,04")), std::string::npos);
  EXPECT_NE(s.find(checksummed("PSRF101,0,0,0,0,0,0,12,1")), std::string::npos);
  // Its time reply names it; the next tick configures it with a hot start: chart set, 250 ms, SBAS, notices.
  ASSERT_TRUE(twinSays(9600, "PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43"));
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_UBLOX);
  tick();
  EXPECT_EQ(m_pExternal->eState, NMEA_STATE_ONLINE);
  s = sent();
  for (const char *pc : {"PUBX,40,RMC,0,1,0,0", "PUBX,40,GGA,0,4,0,0", "PUBX,40,GSV,0,0,0,0", "PUBX,40,GLL,0,0,0,0"}) {
    EXPECT_NE(s.find(checksummed(pc)), std::string::npos) << pc;
  }
  EXPECT_NE(s.find(ubxFrame(0x06, 0x08, {250, 0, 1, 0, 0, 0})), std::string::npos);
  EXPECT_NE(s.find(ubxFrame(0x06, 0x16, {3, 3, 1, 0, 0, 0, 0, 0})), std::string::npos);
  EXPECT_NE(s.find(ubxFrame(0x06, 0x02, {1, 0, 0, 0, 0, 4, 0, 0, 0, 0})), std::string::npos);
  EXPECT_NE(s.find(ubxFrame(0x06, 0x01, {1, 0x12, 0, 0, 0, 0, 0, 0})), std::string::npos);
  EXPECT_EQ(s.find(ubxFrame(0x06, 0x04, {0xFF, 0xFF, 2, 0})), std::string::npos);  // no cold start
  // Later ticks leave the locked channel at its rate.
  for (int i = 0; i < 15; ++i) {
    twinSays(9600, kGGA);
    tick();
  }
  EXPECT_EQ(T_UART_u32BaudRateForTest(0), 9600u);
  EXPECT_EQ(m_pExternal->eState, NMEA_STATE_ONLINE);
  // A cold reset sends the reset frame first.
  T_NMEA_vResetGPS(NMEA_RESET_COLD, ID_EXTERNAL_GPS);
  syncWithClock();
  const std::string sCold = sentUntil(0, ubxFrame(0x06, 0x04, {0xFF, 0xFF, 2, 0}));
  m_sAllSent += sCold;  // checked whole too
  EXPECT_EQ(sCold.find(ubxFrame(0x06, 0x04, {0xFF, 0xFF, 2, 0})), 0u);
}

TEST_F(NmeaDetectTest, PlainTalkerStaysInIdentIsAskedEveryElevenTicksAndIsParsed) {
  runSystem(3);
  for (int i = 0; i < 40 && m_pExternal->eState != NMEA_STATE_IDENT; ++i) {
    twinSays(4800, kGGA);
    tick();
  }
  ASSERT_EQ(m_pExternal->eState, NMEA_STATE_IDENT);
  sent();
  // Counted in handled ticks: a tick whose waits pass the next tick's time is followed by that tick at once.
  std::vector<U32> au32AskedAt;
  const U32 u32Base = T_NMEA_u32TicksDoneForTest();
  while (T_NMEA_u32TicksDoneForTest() - u32Base < 24) {
    twinSays(4800, kGGA);
    tick();
    if (sent().find(checksummed("PUBX,04")) != std::string::npos) {
      au32AskedAt.push_back(T_NMEA_u32TicksDoneForTest() - u32Base);
    }
  }
  // A tick whose waits pass the next tick's time is followed by it at once: the count is read after both.
  ASSERT_EQ(au32AskedAt.size(), 2u);
  EXPECT_GE(au32AskedAt[0], 11u);
  EXPECT_LE(au32AskedAt[0], 12u);
  EXPECT_GE(au32AskedAt[1], 22u);
  EXPECT_EQ(m_pExternal->eState, NMEA_STATE_IDENT);
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_LEGACY);
  U32 u32Lat = 0;
  BOOLEAN bValid = FALSE;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("ILAT"), &u32Lat, &bValid, nullptr) && bValid);
}

TEST_F(NmeaDetectTest, SiRFTwinGoesThroughTheSbasSetUpAndGetsItsSentenceSetOnce) {
  runSystem(3);
  std::vector<NMEA_STATE> aeStates;
  auto note = [&] {
    if (m_pExternal->eState == NMEA_STATE_OFFLINE || m_pExternal->eState == NMEA_STATE_SCAN) return;
    if (aeStates.empty() || aeStates.back() != m_pExternal->eState) aeStates.push_back(m_pExternal->eState);
  };
  note();
  // Everything sent since the start: a slow tick is followed by the next at once, so a step's frame may come a
  // look early.
  std::string sSoFar;
  auto sentSoFar = [&]() -> const std::string & { return sSoFar += sent(); };
  for (int i = 0; i < 40 && m_pExternal->eState != NMEA_STATE_IDENT; ++i) {
    twinSays(38400, kGGA);
    tick();
    note();
  }
  ASSERT_TRUE(twinSays(38400, "PSRFTXT,SiRF Version GSW3"));
  tick();  // IDENT: hot start
  note();
  tick();  // ONLINE: to binary
  note();
  EXPECT_NE(sentSoFar().find(checksummed("PSRF100,0,38400,8,1,0")), std::string::npos);
  std::vector<U8> au8Geo(91);
  au8Geo[0] = 41;
  twinSendsBinary(sirfFrame(au8Geo));
  tick();  // SBAS 1: SBAS source
  note();
  EXPECT_NE(sentSoFar().find(sirfFrame({0x85, 1, 0, 0, 0, 0, 0})), std::string::npos);
  tick();  // SBAS 2: back to NMEA
  note();
  U8 au8Frame[40];
  const U32 u32Frame = T_NMEA_u32SiRFSwitchToNMEA(38400, au8Frame, sizeof(au8Frame));
  EXPECT_NE(sentSoFar().find(std::string(au8Frame, au8Frame + u32Frame)), std::string::npos);
  twinSays(38400, kGGA);
  tick();  // SBAS 3: the sentence set
  note();
  // The frames above show each step ran; a slow tick is followed by the next at once, so a step's state may pass
  // unseen between two looks, but the states seen keep the steps' order and end online.
  const std::vector<NMEA_STATE> aeSteps{NMEA_STATE_IDENT,         NMEA_STATE_ONLINE,        NMEA_STATE_NAVMAN_SBAS_1,
                                        NMEA_STATE_NAVMAN_SBAS_2, NMEA_STATE_NAVMAN_SBAS_3, NMEA_STATE_ONLINE};
  size_t szStep = 0;
  for (NMEA_STATE e : aeStates) {
    while (szStep < aeSteps.size() && aeSteps[szStep] != e) ++szStep;
    ASSERT_LT(szStep, aeSteps.size()) << "state " << e << " out of order";
    ++szStep;
  }
  EXPECT_EQ(szStep, aeSteps.size()) << "the last state seen is not the final online";
  // The sentence set once after the switch back to NMEA.
  const std::string sFrame(au8Frame, au8Frame + u32Frame);
  const std::string s = sentSoFar().substr(std::min(sSoFar.rfind(sFrame), sSoFar.size()));
  for (const char *pc : {"PSRF103,04,00,01,01", "PSRF103,00,00,05,01", "PSRF103,03,00,00,01", "PSRF103,07,00,00,01"}) {
    EXPECT_EQ(occurrences(s, checksummed(pc)), 1u) << pc;
  }
  EXPECT_TRUE(m_pExternal->bConfiguredNavmanSBAS);
  for (int i = 0; i < 5; ++i) {
    twinSays(38400, kGGA);
    tick();
  }
  EXPECT_EQ(sent().find("PSRF"), std::string::npos);
  EXPECT_EQ(m_pExternal->eState, NMEA_STATE_ONLINE);
}

TEST_F(NmeaDetectTest, SilentReceiverIsHotStartedTwiceOnConsecutiveTicksThenForgotten) {
  runSystem(3);
  for (int i = 0; i < 40 && m_pExternal->eState != NMEA_STATE_IDENT; ++i) {
    twinSays(38400, kGGA);
    tick();
  }
  ASSERT_TRUE(twinSays(38400, "PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43"));
  tick();
  ASSERT_EQ(m_pExternal->eState, NMEA_STATE_ONLINE);
  sent();
  // The data time-out counts from the last detection; each tick is checked as it ends.
  m_pExternal->nDataTimeout = 0;
  // A tick whose waits pass the next tick's time is followed by that tick at once: hot starts are counted.
  const std::string sRate = ubxFrame(0x06, 0x08, {250, 0, 1, 0, 0, 0});
  size_t szHot = 0;
  S32 nFirstHotAt = 0;
  bool bOffline = false;
  for (int i = 1; i <= 14 && !bOffline; ++i) {
    tick();
    const S32 nTimeout = m_pExternal->nDataTimeout;
    const size_t szNow = occurrences(sent(), sRate);
    if (szNow > 0 && szHot == 0) nFirstHotAt = nTimeout;
    szHot += szNow;
    bOffline = m_pExternal->eState == NMEA_STATE_OFFLINE;
  }
  EXPECT_EQ(szHot, 2u);
  EXPECT_TRUE(nFirstHotAt == 11 || nFirstHotAt == 12) << nFirstHotAt;
  EXPECT_TRUE(bOffline);
  EXPECT_EQ(m_pExternal->nWarmStarts, 0);  // a fresh record
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_DISCONNECTED);
  EXPECT_FALSE(T_NMEA_bChannelLockedForTest(0));
}

TEST_F(NmeaDetectTest, InBurnInEveryBaudChangeGoesTo4800) {
  runSystem(2);
  EXPECT_EQ(T_UART_u32BaudRateForTest(0), 4800u);
  m_pExternal->eGPSType = GPS_TYPE_UBLOX;
  m_pExternal->eState = NMEA_STATE_ONLINE;
  m_pExternal->pSerialInfo->nNewBaudRate = 38400;
  m_pExternal->pSerialInfo->nBaudRate = 9600;
  sent();
  tick();
  EXPECT_EQ(m_pExternal->eState, NMEA_STATE_BAUDRATE);
  const std::string s = sent();
  EXPECT_EQ(occurrences(s, checksummed("PUBX,41,1,0007,0003,4800,0")), 3u);
  EXPECT_EQ(s.find("38400,0*"), std::string::npos);
  EXPECT_EQ(T_UART_u32BaudRateForTest(0), 4800u);
}

TEST_F(NmeaDetectTest, WithNmeaOutputOnAnUndetectedAisPortIsFixedAt4800AfterAcquisition) {
  H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
  runSystem(3);
  std::vector<U32> au32Rates;
  for (int i = 0; i < 42; ++i) {
    tick();
    const U32 u32Rate = T_UART_u32BaudRateForTest(2);
    if (au32Rates.empty() || au32Rates.back() != u32Rate) au32Rates.push_back(u32Rate);
  }
  EXPECT_GT(au32Rates.size(), 2u);  // scanned during the acquisition period
  EXPECT_EQ(au32Rates.back(), 4800u);
  EXPECT_EQ(T_NMEA_pGetPortInfo(ID_EXTERNAL_AIS)->pSerialInfo->nBaudRate, 4800);
  EXPECT_TRUE(T_NMEA_bChannelLockedForTest(2));
}

// An AIS receiver sends only AIS sentences, which are no GPS detections: they still show it is alive, so it is
// neither reported silent nor sent a receiver's restart.
TEST_F(NmeaDetectTest, AisPortThatKeepsSendingStaysOnlineAndIsSentNothing) {
  runSystem(3);
  NMEA_PORT_INFO *pAis = T_NMEA_pGetPortInfo(ID_EXTERNAL_AIS);
  ASSERT_NE(pAis, nullptr);
  const U32 u32Rate = T_UART_u32BaudRateForTest(2);
  pAis->pSerialInfo->nBaudRate = pAis->pSerialInfo->nNewBaudRate = static_cast<S32>(u32Rate);
  pAis->eState = NMEA_STATE_ONLINE;
  sentUntil(2, "");
  feed(2, "\r!AIVDM,1\r");  // the channel goes to the task at its first AIS line
  TEST_vWaitFor([] { return T_UART_taskOwnerForTest(2) == NMEATASK; });
  const std::string sVdm = "AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0";
  for (int i = 0; i < 30; ++i) {
    feed(2, "!" + checksummed(sVdm).substr(1));
    TEST_vWaitFor([&] {
      for (const std::string &s : T_NMEA_asTakeParsedForTest()) {
        if (s.find("AIVDM") != std::string::npos) return true;
      }
      return false;
    });
    tick();
  }
  EXPECT_EQ(pAis->eState, NMEA_STATE_ONLINE);
  EXPECT_EQ(pAis->nWarmStarts, 0);
  EXPECT_LE(pAis->nDataTimeout, 1);
  EXPECT_EQ(sentUntil(2, ""), "");
}

TEST_F(NmeaDetectTest, SentenceSetFollowsTheViewAndAnUnchangedSetSendsNothing) {
  m_pExternal->eGPSType = GPS_TYPE_UBLOX;
  m_pExternal->eState = NMEA_STATE_ONLINE;
  struct Case {
    U32 u32View;
    std::vector<const char *> apcLines;
  } const kCases[] = {
      {153, {"PUBX,40,RMC,0,4,0,0", "PUBX,40,GGA,0,4,0,0", "PUBX,40,GSV,0,8,0,0", "PUBX,40,GSA,0,8,0,0",
             "PUBX,40,VTG,0,0,0,0", "PUBX,40,GLL,0,0,0,0"}},
      {153, {}},
      {331, {"PUBX,40,RMC,0,4,0,0", "PUBX,40,GSV,0,4,0,0", "PUBX,40,GSA,0,8,0,0"}},
      {50, {"PUBX,40,RMC,0,1,0,0", "PUBX,40,GGA,0,4,0,0", "PUBX,40,GSV,0,0,0,0", "PUBX,40,GSA,0,0,0,0"}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.u32View);
    H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), c.u32View, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    syncWithClock();
    const std::string s = sent();
    if (c.apcLines.empty()) {
      EXPECT_EQ(s, "");
    }
    for (const char *pc : c.apcLines) EXPECT_NE(s.find(checksummed(pc)), std::string::npos) << pc;
  }
  // A compass is asked for the diagnostic mode in the diagnostic view only.
  m_pExternal->eGPSType = GPS_TYPE_COMPASS;
  for (const auto &[u32View, pcMode] : {std::pair<U32, const char *>{153, "ZODI150,3"}, {331, "ZODI150,2"},
                                        {50, "ZODI150,2"}}) {
    SCOPED_TRACE(u32View);
    H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), u32View, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    syncWithClock();
    EXPECT_EQ(sent(), checksummed(pcMode));
  }
  m_pExternal->eGPSType = GPS_TYPE_UBLOX;
  // Channel 0 with NMEA output on takes the diagnostic set whatever the view.
  H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
  syncWithClock();
  EXPECT_NE(sent().find(checksummed("PUBX,40,GSV,0,8,0,0")), std::string::npos);
  // SiRF chart table.
  H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), FALSE, P_NORMAL);
  syncWithClock();
  sent();
  m_pExternal->eGPSType = GPS_TYPE_NAVMAN;
  m_pExternal->eSentenceRate = NMEA_SENTENCE_RATE_UNKNOWN;
  T_NMEA_vConfigureGPS(50);
  syncWithClock();
  const std::string s = sent();
  for (const char *pc : {"PSRF103,04,00,01,01", "PSRF103,00,00,05,01", "PSRF103,03,00,00,01", "PSRF103,02,00,00,01",
                         "PSRF103,05,00,00,01", "PSRF103,01,00,00,01", "PSRF103,07,00,00,01"}) {
    EXPECT_NE(s.find(checksummed(pc)), std::string::npos) << pc;
  }
}

TEST_F(NmeaDetectTest, DetectionActionsRegisterOnceAndWriteTheSourceEveryTime) {
  T_NMEA_vGPSDetectedByID(ID_INTERNAL_GPS);  // no such port: nothing
  T_NMEA_vGPSDetectedByID(ID_EXTERNAL_GPS);
  T_NMEA_vGPSDetectedByID(ID_EXTERNAL_GPS);
  syncWithClock();
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CGPS"), &u32, &bValid, nullptr) && bValid);
  EXPECT_EQ(u32, static_cast<U32>(ID_EXTERNAL_GPS));
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("GPSE"), &u32, &bValid, nullptr) && bValid);
  EXPECT_EQ(u32, static_cast<U32>(GPS_TYPE_LEGACY));
  EXPECT_TRUE(T_NMEA_bChannelLockedForTest(0));
  size_t szTabs = 0;
  while (void *pvMsg = L_MBOX_Receive(M_MENU)) {
    if (static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd == CMD_ID_REGISTER_MENU_TAB) ++szTabs;
    H_MEMORY_vDumpMail(pvMsg);
  }
  EXPECT_EQ(szTabs, 1u);
}

}  // namespace
