// Sentence reception, the parsers' settings writes and the output sentences, driven directly on the port records.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "binary_frames.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/timer.h"
#include "kernel_test_util.h"
#include "n2k/nmea_adaptor.h"
#include "nav/menus/nav_menus.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav_store_hooks.h"
#include "radar/radar.h"
#include "nmea/nmea_parse.h"
#include "nmea/uart_task.h"
#include "task_runner.h"
#include "nmea/nmea_task.h"
#include "parse_fixture.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

std::string checksummed(const std::string &sBody, char cStart = '$') {
  unsigned u = 0;
  for (char c : sBody) u ^= static_cast<unsigned char>(c);
  char acSum[8];
  std::snprintf(acSum, sizeof(acSum), "*%02X", u);
  return cStart + sBody + acSum + "\r\n";
}

bool fetchFloat(FOURCHARID key, float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(key, pf, &bValid, nullptr) && bValid;
}
bool fetchU32(FOURCHARID key, U32 *pu) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(key, pu, &bValid, nullptr) && bValid;
}
bool fetchS32(FOURCHARID key, S32 *ps) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(key, ps, &bValid, nullptr) && bValid;
}
FOURCHARID key(const std::string &s) { return s[0] | s[1] << 8 | s[2] << 16 | static_cast<U32>(s[3]) << 24; }

class NmeaParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TEST_bFreshParsers()) GTEST_SKIP() << "needs the test clock";
    m_pExternal = T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
    T_NMEA_vRecordParsedForTest(TRUE);
    takeQueued();
  }
  void TearDown() override {
    T_NMEA_vRecordParsedForTest(FALSE);
    T_NMEA_vCaptureOutputForTest(FALSE);
  }

  // Every character through the external port's receiver.
  void receive(const std::string &s, PORT_INDEX ePort = PORT_INDEX_EXTERNAL_GPS) {
    NMEA_PORT_INFO *pPort = ePort == PORT_INDEX_EXTERNAL_GPS ? m_pExternal : T_NMEA_pGetPortInfo(ID_EXTERNAL_AIS);
    for (unsigned char c : s) T_NMEA_vReceiveEntry(pPort, ePort, c);
  }
  static std::vector<std::string> parsed() {
    std::vector<std::string> as;
    for (const std::string &s : T_NMEA_asTakeParsedForTest()) as.push_back(s.substr(s.find(' ') + 1));
    return as;
  }
  static void parse(const std::string &s, PORT_INDEX ePort = PORT_INDEX_EXTERNAL_GPS) {
    T_NMEA_vParseSentence(ePort, s.c_str());
  }
  static void advance(U32 u32Ms) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(u32Ms);
    TIMER_vSyncForTest();
  }
  // What the task queued for channel 0 (no UART task drains it here), emptied.
  static std::string takeQueued() {
    std::string s;
    U8 u8;
    while (L_QUEUE_Get(T_UART_nGetQueue(0, TRUE), &u8) == 0) s += static_cast<char>(u8);
    return s;
  }
  NMEA_PORT_INFO *m_pExternal = nullptr;
};

TEST_F(NmeaParseTest, ReceiverAcceptsCheckedAndUncheckedSentencesWithinTheirLimits) {
  const std::string sGGA = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  std::string sLower = checksummed(sGGA);
  for (char &c : sLower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  sLower[0] = '$';
  sLower.replace(1, sGGA.size(), sGGA);
  struct Case {
    const char *pcWhat;
    std::string sInput;
    std::vector<std::string> asParsed;
  } const kCases[] = {
      {"upper-case checksum", checksummed(sGGA), {sGGA + checksummed(sGGA).substr(sGGA.size() + 1, 3)}},
      {"lower-case checksum", sLower, {sLower.substr(1, sLower.size() - 3)}},
      {"wrong checksum", "$" + sGGA + "*00\r\n", {}},
      {"149 characters and CR", "$" + std::string(149, 'A') + "\r", {std::string(149, 'A')}},
      {"150 characters and CR", "$" + std::string(150, 'A') + "\r", {}},
      {"146 before the star", checksummed(std::string(146, 'B')),
       {checksummed(std::string(146, 'B')).substr(1, 149)}},
      {"147 before the star", checksummed(std::string(147, 'B')), {}},
      {"148 before the star", checksummed(std::string(148, 'B')), {}},
      {"control character", "$GPHDT,1\x01" "0,T\r", {}},
      {"character above 126", "$GPHDT,1\x7F,T\r", {}},
      {"restart on a second dollar", "$GPH$GPHDT,10,T\r", {"GPHDT,10,T"}},
      {"exclamation mark starts too", "!AIVDM,1\r", {"AIVDM,1"}},
      {"bad hex digit", "$GPHDT,10,T*G1\r\n", {}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    receive(c.sInput);
    EXPECT_EQ(parsed(), c.asParsed);
  }
  // An element with a high byte resets the receiver mid-sentence.
  receive("$GPHDT,1");
  T_NMEA_vReceiveEntry(m_pExternal, PORT_INDEX_EXTERNAL_GPS, 0x0130);
  receive("0,T\r$GPHDT,20,T\r");
  EXPECT_EQ(parsed(), std::vector<std::string>{"GPHDT,20,T"});
}

// In the simulation the boat stands in for the GPS: its sentences only show that something is connected, while
// AIS sentences are still parsed, so targets heard on the radio show on the simulated chart.
TEST_F(NmeaParseTest, SimulationParsesOnlyAisSentences) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 4, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  const std::string sVDM = "AIVDM,1,1,,A,15Mwquh00jIwcmfCaCC000000000,0";
  const std::string sGGA = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  struct Case {
    const char *pcWhat;
    std::string sInput;
    std::vector<std::string> asParsed;
  } const kCases[] = {
      {"GPS sentence", checksummed(sGGA), {}},
      {"GPS sentence without checksum", "$" + sGGA + "\r", {}},
      {"AIS sentence", checksummed(sVDM, '!'), {sVDM + checksummed(sVDM).substr(sVDM.size() + 1, 3)}},
      {"AIS own-ship sentence without checksum", "!AIVDO,1,1,,A,x,0\r", {"AIVDO,1,1,,A,x,0"}},
      {"AIS kind without its comma", "!AIVDMX,1\r", {}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    m_pExternal->bSentenceReceived = FALSE;
    receive(c.sInput);
    EXPECT_EQ(parsed(), c.asParsed);
    EXPECT_TRUE(m_pExternal->bSentenceReceived);
  }
}

std::string sirf(const std::vector<U8> &au8Payload, int nBreak = 0) {
  std::vector<U8> au8Frame(au8Payload.size() + 8);
  const U32 u32Length = T_NMEA_u32FrameSiRF(au8Payload.data(), static_cast<U32>(au8Payload.size()), au8Frame.data(),
                                            static_cast<U32>(au8Frame.size()));
  au8Frame[u32Length - 3] = static_cast<U8>(au8Frame[u32Length - 3] + nBreak);
  return std::string(au8Frame.begin(), au8Frame.begin() + u32Length);
}

TEST_F(NmeaParseTest, BinaryMessagesWriteTheirValuesOnlyWhenCheckedAndLongEnough) {
  std::vector<U8> au8Pos(28);
  TEST_vPutLE32(au8Pos, 20, 2500);
  receive(TEST_sUbxFrame(0x01, 0x02, au8Pos, 1));  // wrong checksum B
  float f = 0;
  EXPECT_FALSE(fetchFloat(FCID("IEPE"), &f));
  receive(TEST_sUbxFrame(0x01, 0x02, au8Pos));
  ASSERT_TRUE(fetchFloat(FCID("IEPE"), &f));
  EXPECT_FLOAT_EQ(f, 2.5f);
  // The frame counts as a detection: the data time-out starts again and the kind is at least legacy.
  EXPECT_EQ(m_pExternal->nDataTimeout, 0);
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_LEGACY);
  // A short frame writes nothing but is still handled.
  H_DATABASE_vDeleteEntry(FCID("IEPE"));
  m_pExternal->nDataTimeout = 5;
  receive(TEST_sUbxFrame(0x01, 0x02, std::vector<U8>(20)));
  EXPECT_FALSE(fetchFloat(FCID("IEPE"), &f));
  EXPECT_EQ(m_pExternal->nDataTimeout, 0);

  // VELNED: 100 cm/s north and east, course accuracy within 360 degrees: 45 unfiltered.
  m_pExternal->bCalculateCOG = TRUE;
  std::vector<U8> au8Vel(36);
  TEST_vPutLE32(au8Vel, 4, 100);
  TEST_vPutLE32(au8Vel, 8, 100);
  TEST_vPutLE32(au8Vel, 32, 360 * 100000);
  receive(TEST_sUbxFrame(0x01, 0x12, au8Vel));
  DB_ATTRIBUTES attr;
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("IHDG"), &f, &bValid, &attr));
  EXPECT_NEAR(f, 45.0f, 1e-4);
  EXPECT_TRUE(m_pExternal->bReceivedVELNED);
  // The source number is the priority: a weaker writer is refused (TRUE), an equal one is not.
  EXPECT_TRUE(H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 1.0f, ID_EXTERNAL_GPS + 1));
  EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 1.0f, ID_EXTERNAL_GPS));
  // One byte short of the course accuracy: due north, but nothing is written.
  std::vector<U8> au8ShortVel(au8Vel.begin(), au8Vel.begin() + 35);
  TEST_vPutLE32(au8ShortVel, 8, 0);
  receive(TEST_sUbxFrame(0x01, 0x12, au8ShortVel));
  ASSERT_TRUE(fetchFloat(FCID("IHDG"), &f));
  EXPECT_FLOAT_EQ(f, 1.0f);

  // SiRF 41: bytes 46-49 big-endian × 0.01; a wrong sum is dropped; another message asks for NMEA.
  std::vector<U8> au8Geo(91);
  au8Geo[0] = 41;
  au8Geo[46] = 0;
  au8Geo[47] = 0;
  au8Geo[48] = 0x04;
  au8Geo[49] = 0xD2;  // 1234
  H_DATABASE_vDeleteEntry(FCID("IEPE"));
  receive(sirf(au8Geo, 1));
  EXPECT_FALSE(fetchFloat(FCID("IEPE"), &f));
  EXPECT_FALSE(m_pExternal->bBinaryMsgReceived);
  receive(sirf(std::vector<U8>(au8Geo.begin(), au8Geo.begin() + 49)));  // ends inside bytes 46-49
  EXPECT_FALSE(fetchFloat(FCID("IEPE"), &f));
  EXPECT_TRUE(m_pExternal->bBinaryMsgReceived);
  receive(sirf(au8Geo));
  ASSERT_TRUE(fetchFloat(FCID("IEPE"), &f));
  EXPECT_FLOAT_EQ(f, 12.34f);
  EXPECT_TRUE(m_pExternal->bBinaryMsgReceived);
  EXPECT_EQ(takeQueued(), "");
  // Other messages, many a second: one switch a second, sent without waiting (a wait here would never end, as
  // nothing moves the test clock).
  U8 au8Frame[40];
  const std::string sSwitch(au8Frame, au8Frame + T_NMEA_u32SiRFSwitchToNMEA(38400, au8Frame, sizeof(au8Frame)));
  advance(1000);
  for (int n = 0; n < 20; ++n) receive(sirf({2, 0, 0}));
  EXPECT_EQ(takeQueued(), sSwitch);
  advance(900);
  receive(sirf({2, 0, 0}));
  EXPECT_EQ(takeQueued(), "");
  advance(100);
  for (int n = 0; n < 20; ++n) receive(sirf({4, 0, 0}));
  EXPECT_EQ(takeQueued(), sSwitch);
}

TEST_F(NmeaParseTest, DamagedTwinStreamWritesOnlyItsIntactSentences) {
  std::mt19937 rng(1234);
  std::string sStream;
  std::vector<std::string> asIntact;
  for (int i = 0; i < 300; ++i) {
    char acBody[64];
    std::snprintf(acBody, sizeof(acBody), "HCHDT,%d.%d,T", i % 360, i % 10);
    std::string sSentence = checksummed(acBody);
    const int nDamage = static_cast<int>(rng() % 3);
    if (nDamage == 0) {
      asIntact.push_back(sSentence.substr(1, sSentence.size() - 3));
    } else {
      const size_t szAt = 1 + rng() % (std::strlen(acBody));
      if (nDamage == 1) {
        // Another printable character, never a start or star: the checksum fails.
        char c;
        do {
          c = static_cast<char>(32 + rng() % 95);
        } while (c == sSentence[szAt] || c == '$' || c == '!' || c == '*');
        sSentence[szAt] = c;
      } else {
        char c;
        do {
          c = static_cast<char>(rng() % 32);
        } while (c == '\r');
        sSentence.insert(szAt, 1, c);
      }
    }
    sStream += sSentence;
  }
  receive(sStream);
  EXPECT_EQ(parsed(), asIntact);
}

TEST_F(NmeaParseTest, PositionSentencesWriteTheFixAndThePositionOnlyWhenTheyMayy) {
  U32 u = 0;
  S32 s = 0;
  // GN and GP alike; a six-letter address ending in RMC is not an RMC.
  parse(checksummed("GPRMCX,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W").substr(1));
  EXPECT_FALSE(fetchS32(FCID("ILAT"), &s));
  for (const char *pcTalker : {"GN", "GP"}) {
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    parse(std::string(pcTalker) + "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    ASSERT_TRUE(fetchS32(FCID("ILAT"), &s)) << pcTalker;
    POINT pt = {0, s};
    POSITION pos;
    S32 sLon = 0;
    fetchS32(FCID("ILON"), &sLon);
    pt.x = sLon;
    nv_MeterToDegr(&pt, &pos);
    EXPECT_NEAR(pos.lat, 48.1173, 1e-4);
    EXPECT_NEAR(pos.lon, 11.516667, 1e-4);
  }
  // Status V: 'ILAT' untouched, so it lapses 4 s after the last good fix.
  advance(3000);
  parse("GPRMC,123520,V,4907.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  EXPECT_TRUE(fetchS32(FCID("ILAT"), &s));
  advance(1500);
  EXPECT_FALSE(fetchS32(FCID("ILAT"), &s));

  struct Case {
    const char *pcWhat;
    const char *pcSentence;
    int nPFI;    // -1 not written
    int nSats;   // -1 not written
    bool bPosition;
  } const kCases[] = {
      {"fix 1, satellites 00", "GPGGA,123519,4807.038,N,01131.000,E,1,00,0.9,545.4,M,46.9,M,,", 1, 12, true},
      {"no position", "GPGGA,123519,,,,,0,00,,,M,,M,,", 0, -1, false},
      {"fix 0 with zeros", "GPGGA,123519,0000.000,N,00000.000,E,0,00,0.0,0.0,M,0.0,M,,", 0, 0, false},
      {"fix empty with a position", "GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,", 0, 8, false},
      {"fix 2 with DGPS", "GPGGA,123519,4807.038,N,01131.000,E,2,07,1.2,10.5,M,46.9,M,3.5,0012", 2, 7, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    for (const char *pc : {"ILAT", "IPFI", "ISAN"}) H_DATABASE_vDeleteEntry(key(pc));
    parse(c.pcSentence);
    EXPECT_EQ(fetchU32(FCID("IPFI"), &u) ? static_cast<int>(u) : -1, c.nPFI);
    EXPECT_EQ(fetchU32(FCID("ISAN"), &u) ? static_cast<int>(u) : -1, c.nSats);
    EXPECT_EQ(fetchS32(FCID("ILAT"), &s), c.bPosition);
  }
  float f = 0;
  ASSERT_TRUE(fetchFloat(FCID("IDGA"), &f));
  EXPECT_FLOAT_EQ(f, 3.5f);
  ASSERT_TRUE(fetchU32(FCID("IDGS"), &u));
  EXPECT_EQ(u, 12u);
  ASSERT_TRUE(fetchFloat(FCID("IALT"), &f));
  EXPECT_FLOAT_EQ(f, 10.5f);
}

TEST_F(NmeaParseTest, HeadingSentences) {
  float f = 0;
  parse("HEHDT,,T");
  EXPECT_FALSE(fetchFloat(FCID("IHDT"), &f));
  parse("HEHDT,123.5,T");
  ASSERT_TRUE(fetchFloat(FCID("IHDT"), &f));
  EXPECT_FLOAT_EQ(f, 123.5f);
  parse("HEHDM,77.0,M");
  ASSERT_TRUE(fetchFloat(FCID("IHDM"), &f));
  EXPECT_FLOAT_EQ(f, 77.0f);
  parse("HEROT,-3.5,A");
  ASSERT_TRUE(fetchFloat(FCID("IROT"), &f));
  EXPECT_FLOAT_EQ(f, -3.5f);
  H_DATABASE_vDeleteEntry(FCID("IROT"));
  parse("HEROT,4.5,V");
  EXPECT_FALSE(fetchFloat(FCID("IROT"), &f));

  // HDG: 5 with 10 W variation is 355 true; 'IHDC' goes out on odd counts; 'SCHO' moves 'IHDM' only.
  H_DATABASE_bUpdateEverythingU32(FCID("SCHO"), static_cast<U32>(-10), P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  struct Case {
    const char *pcSentence;
    float fMagnetic;
    float fTrue;  // < 0: 'IHDC' not written
  } const kCases[] = {
      {"HCHDG,5.0,,,10.0,W", 355.0f, 355.0f},
      {"HCHDG,5.0,2.0,E,10.0,W", 355.0f, -1},
      {"HCHDG,15.0,0.0,W,10.0,E", 5.0f, 25.0f},
      {"HCHDG,5.0,,,,", 355.0f, -1},
      {"HCHDG,5.0,1.0,X,10.0,W", 355.0f, -1},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcSentence);
    H_DATABASE_vDeleteEntry(FCID("IHDC"));
    parse(c.pcSentence);
    ASSERT_TRUE(fetchFloat(FCID("IHDM"), &f));
    EXPECT_FLOAT_EQ(f, c.fMagnetic);
    EXPECT_EQ(fetchFloat(FCID("IHDC"), &f), c.fTrue >= 0);
    if (c.fTrue >= 0) {
      EXPECT_NEAR(f, c.fTrue, 1e-3);
    }
  }
}

TEST_F(NmeaParseTest, HeadingAverageStaysContinuousAcrossNorth) {
  float f = 0;
  const float afTrue[] = {350, 354, 358, 2, 6, 10, 14, 18, 22, 26};
  for (float fHeading : afTrue) {
    char ac[64];
    std::snprintf(ac, sizeof(ac), "HCHDG,%.1f,0.0,E,0.0,E", fHeading);
    parse(ac);
  }
  ASSERT_TRUE(fetchFloat(FCID("IHDC"), &f));
  // The last five written on an odd count (the ninth sentence): 6..22 → 14.
  EXPECT_NEAR(f, 14.0f, 1e-3);
}

// The NMEA 2000 GPS adaptor's sentences: GNSS PRN 1 is written "01", not the slot number "00" that would end
// the used list at its first entry (a deliberate departure from numbering by table slot), so every used
// satellite after it stays used.
TEST_F(NmeaParseTest, TheNmea2000AdaptorsUsedSatellitesAllStayUsed) {
  advance(6000);
  for (U32 u32Slot : {0u, 4u, 32u}) {  // GNSS PRN 1 and 5, WAAS PRN 1
    DB_DATA_TYPE v = {};
    v.u32Val = 0x80000000u | 90u << 16 | 30u << 8;
    U_NMEA_Adaptor_vDataAdapt(FALSE, DI_GNSS_PRN_1_STATUS + u32Slot, 0, v);
    v.fVal = 40;
    U_NMEA_Adaptor_vDataAdapt(FALSE, DI_GNSS_SNR_1 + u32Slot, 0, v);
  }
  char acGSA[N2K_SENTENCE_TEXT] = "";
  char aacGSV[5][N2K_SENTENCE_TEXT] = {};
  ASSERT_TRUE(U_NMEA_Adaptor_bFetchSatellites(acGSA, aacGSV));
  parse(acGSA);
  parse(aacGSV[0]);
  const struct {
    const char *pcKey;
    U32 u32Sat;
  } kSlots[] = {{"ISA1", 1}, {"ISA2", 5}, {"ISA3", 33}};
  for (const auto &c : kSlots) {
    U32 u = 0;
    ASSERT_TRUE(fetchU32(key(c.pcKey), &u)) << c.pcKey;
    EXPECT_EQ(u & 0xFFu, c.u32Sat) << c.pcKey;
    EXPECT_TRUE(u & 0x80000000u) << c.pcKey << " not in use";
  }
}

TEST_F(NmeaParseTest, SatelliteSlots) {
  U32 u = 0;
  // Before the first GSA the port has no list of used satellites: none is in use.
  S32 *pnKept = m_pExternal->pnSatsInUse;
  m_pExternal->pnSatsInUse = nullptr;
  parse("GPGSV,1,1,01,04,40,083,46");
  ASSERT_TRUE(fetchU32(FCID("ISA1"), &u));
  EXPECT_EQ(u, 4u | 40u << 8 | 83u << 15 | 46u << 24);
  m_pExternal->pnSatsInUse = pnKept;
  parse("GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1");
  ASSERT_TRUE(fetchU32(FCID("IGSM"), &u));
  EXPECT_EQ(u, 3u);
  parse("GPGSV,2,1,08,04,40,083,46,05,17,308,41,120,13,172,39,09,07,344,30");
  ASSERT_TRUE(fetchU32(FCID("ISA1"), &u));
  EXPECT_EQ(u, 4u | 40u << 8 | 83u << 15 | 46u << 24 | 0x80000000u);
  ASSERT_TRUE(fetchU32(FCID("ISA3"), &u));
  EXPECT_EQ(u, 0u);  // satellite 120
  ASSERT_TRUE(fetchU32(FCID("ISA4"), &u));
  EXPECT_EQ(u, 9u | 7u << 8 | 344u << 15 | 30u << 24 | 0x80000000u);
  // Slots beyond a set of two are cleared by its last message.
  H_DATABASE_bUpdateEverythingU32(FCID("ISAK"), 77, P_UNOWNED, D_SAT_DATA, nullptr, DB_NO_TIMEOUT);
  parse("GPGSV,2,2,08,13,42,050,40,,,,,,,,,,,,");
  ASSERT_TRUE(fetchU32(FCID("ISA5"), &u));
  EXPECT_EQ(u, 13u | 42u << 8 | 50u << 15 | 40u << 24);
  for (const char *pc : {"ISA9", "ISAA", "ISAK"}) {
    ASSERT_TRUE(fetchU32(key(pc), &u)) << pc;
    EXPECT_EQ(u, 0u) << pc;
  }
  // Twelve used satellites fill the list; a GSV beyond 12 slots still works.
  parse("GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.0,1.0,1.0");
  parse("GPGSV,5,5,20,12,10,010,20,50,10,010,20,,,,,,,,");
  ASSERT_TRUE(fetchU32(FCID("ISAH"), &u));
  EXPECT_EQ(u, 12u | 10u << 8 | 10u << 15 | 20u << 24 | 0x80000000u);
  ASSERT_TRUE(fetchU32(FCID("ISAI"), &u));
  EXPECT_EQ(u & 0x80000000u, 0u);
}

TEST_F(NmeaParseTest, ReceiverKindSentences) {
  // A receiver's notice asks it for a hot start: a legacy receiver is sent the SiRF five-hertz command.
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { parse("GPTXT,01,01,02,ANTSTATUS=OK"); });
  EXPECT_EQ(takeQueued(), checksummed("PSRF103,00,6,00,0"));
  // One hot start per five seconds: a stream of notices never holds the port's sentences up.
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { parse("GPTXT,01,01,02,ANTSTATUS=OK"); });
  EXPECT_EQ(takeQueued(), "");
  advance(5000);
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { parse("GPTXT,01,01,02,ANTSTATUS=OK"); });
  EXPECT_EQ(takeQueued(), checksummed("PSRF103,00,6,00,0"));
  parse("PSRFTXT,Version");
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_NAVMAN);
  EXPECT_EQ(m_pExternal->pSerialInfo->nNewBaudRate, 38400);
  float f = 0;
  parse("PSRFEPE,100,A,1.0,3.25,2.0");
  ASSERT_TRUE(fetchFloat(FCID("IEPE"), &f));
  EXPECT_FLOAT_EQ(f, 3.25f);
  parse("PUBXEPE,1.75*3A");
  ASSERT_TRUE(fetchFloat(FCID("IEPE"), &f));
  EXPECT_FLOAT_EQ(f, 1.75f);
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_UBLOX);
  // Remote-control sentences go nowhere else; the first AIS sentence registers the menus once.
  parse("ZODI101,1,2");
  EXPECT_EQ(m_pExternal->eGPSType, GPS_TYPE_UBLOX);
  T_RADAR_vSetAisConnected(0);
  parse("AIVDO,1,1,,A,x,0", PORT_INDEX_EXTERNAL_AIS);
  parse("AIVDM,1,1,,A,x,0", PORT_INDEX_EXTERNAL_AIS);
  EXPECT_TRUE(T_NAV_bAISMenusRegistered());
  EXPECT_TRUE(T_RADAR_bAisConnectedForTest());
  EXPECT_TRUE(T_NMEA_pGetPortInfo(ID_EXTERNAL_AIS)->bChannelIsAIS);
  EXPECT_FALSE(m_pExternal->bChannelIsAIS);
}

TEST_F(NmeaParseTest, RmcTimeIsUtcWhateverTheZoneAndStampsTheSource) {
  const char *pcRMC = "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E";
  U32 u32Utc = 0, u = 0;
  parse(pcRMC);
  ASSERT_TRUE(fetchU32(FCID("IDTM"), &u32Utc));
  EXPECT_EQ(u32Utc, 785285686u);  // 1994-11-19 22:54:46 UTC
  ASSERT_TRUE(fetchU32(FCID("STDB"), &u));
  EXPECT_EQ(u, 1213461000u);
  setenv("TZ", "America/Los_Angeles", 1);
  tzset();
  H_DATABASE_vDeleteEntry(FCID("IDTM"));
  parse(pcRMC);
  setenv("TZ", "UTC", 1);
  tzset();
  ASSERT_TRUE(fetchU32(FCID("IDTM"), &u));
  EXPECT_EQ(u, u32Utc);
  for (const char *pc : {"GPRMC,225446,V,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E",
                         "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,,020.3,E"}) {
    H_DATABASE_vDeleteEntry(FCID("STDB"));
    parse(pc);
    EXPECT_FALSE(fetchU32(FCID("STDB"), &u)) << pc;
  }
}

// The calendar clock steps only to a date that three consecutive valid fixes of a port agree on (each at most
// 5 s after the one before): sequences of RMC dates and the clock settings they make.
TEST_F(NmeaParseTest, TheClockStepsOnlyToADateConsecutiveFixesAgreeOn) {
  constexpr S64 kBad = 20 * 365 * 86400LL, kOtherBad = -9 * 365 * 86400LL, kRestart = 2 * 365 * 86400LL + 4000;
  struct Case {
    const char *pcName;
    std::vector<S64> fixes;  // seconds after the case's first fix
    std::vector<S64> steps;  // the times the clock is set to
  };
  const Case cases[] = {
      {"three agreeing fixes", {0, 1, 2, 3}, {2}},
      {"a five-hertz receiver repeats its second", {0, 0, 0}, {0}},
      {"one bad date among good ones", {0, 1, kBad, 2, 3, 4, 5}, {4}},
      {"a missing fix", {0, 1, 7, 8, 9}, {9}},
      {"alternating bad dates", {0, kBad, 1, kOtherBad, 2, kBad, 3, kOtherBad, 4, kBad, 5, kOtherBad}, {}},
      {"a real jump after the receiver restarts", {0, 1, 2, kRestart, kRestart + 1, kRestart + 2}, {2, kRestart + 2}},
  };
  S64 s64Base = 1767225600;  // 2026-01-01
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcName);
    s64Base += 30 * 86400;  // each case a month later: every agreed date is a step of the clock
    T_NMEA_vResetFixTimesForTest();
    H_SHELL_vClearRecord();
    auto utc = [&](S64 s64After) {
      const time_t t = static_cast<time_t>(s64Base + s64After);
      struct tm tmUtc;
      gmtime_r(&t, &tmUtc);
      return tmUtc;
    };
    for (S64 s64Fix : c.fixes) {
      const struct tm tmUtc = utc(s64Fix);
      char acRmc[96];
      std::snprintf(acRmc, sizeof acRmc, "GPRMC,%02d%02d%02d,A,4916.45,N,12311.12,W,000.5,054.7,%02d%02d%02d,020.3,E",
                    tmUtc.tm_hour, tmUtc.tm_min, tmUtc.tm_sec, tmUtc.tm_mday, tmUtc.tm_mon + 1, tmUtc.tm_year % 100);
      parse(acRmc);
    }
    std::vector<std::string> expected;
    for (S64 s64Step : c.steps) {
      const struct tm tmUtc = utc(s64Step);
      char acCommand[64];
      std::snprintf(acCommand, sizeof acCommand, "date -u -s %4d.%02d.%02d-%02d:%02d:%02d > /dev/null",
                    tmUtc.tm_year + 1900, tmUtc.tm_mon + 1, tmUtc.tm_mday, tmUtc.tm_hour, tmUtc.tm_min, tmUtc.tm_sec);
      expected.push_back(acCommand);
    }
    std::vector<std::string> recorded;
    for (U32 i = 0; i < H_SHELL_u32RecordedCount(); ++i) recorded.push_back(H_SHELL_pcRecorded(i));
    EXPECT_EQ(recorded, expected);
  }
  // Fixes of two ports do not make one chain.
  T_NMEA_vResetFixTimesForTest();
  H_SHELL_vClearRecord();
  const char *pcRmc = "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191104,020.3,E";
  parse(pcRmc);
  parse(pcRmc, PORT_INDEX_NETWORK_GPS);
  parse(pcRmc);
  parse(pcRmc, PORT_INDEX_NETWORK_GPS);
  EXPECT_EQ(H_SHELL_u32RecordedCount(), 0u);
}

// A field that is not a valid number, time, coordinate or date drops the whole sentence, counted as a bad
// sentence as a wrong checksum is; the same sentence with the field mended is taken.
TEST_F(NmeaParseTest, ASentenceWithAFieldThatIsNoValidValueIsDroppedAndCounted) {
  struct Case {
    const char *pcBad, *pcGood;
    const char *pcKey;  // written by the good sentence, not by the bad one
  };
  const Case cases[] = {
      {"GPRMC,123519,A,4860.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
       "GPRMC,123519,A,4859.038,N,01131.000,E,022.4,084.4,230394,003.1,W", "ILAT"},  // minutes of 60
      {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,310294,003.1,W",
       "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,280294,003.1,W", "IDTM"},  // 31 February
      {"GPRMC,126019,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
       "GPRMC,125919,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", "IDTM"},  // 60 minutes past
      {"GPRMC,123519,A,4807.038,N,01131.000,E,02x.4,084.4,230394,003.1,W",
       "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", "ISOG"},
      {"GPRMC,123519,A,4807.038,N,18131.000,E,022.4,084.4,230394,003.1,W",
       "GPRMC,123519,A,4807.038,N,17931.000,E,022.4,084.4,230394,003.1,W", "ILON"},
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9.1,545.4,M,46.9,M,,", 
       "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", "IPFI"},
      {"GPGGA,123519,4807.038,N,01131.000,E,1,-8,0.9,545.4,M,46.9,M,,",
       "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", "ISAN"},
      {"GPGSA,A,3,04,05,O9,,,,,,,,,,2.5,1.3,2.1", "GPGSA,A,3,04,05,09,,,,,,,,,,2.5,1.3,2.1", "IGSM"},
      {"GPGSV,1,1,01,04,40,08e,46", "GPGSV,1,1,01,04,40,083,46", "ISA1"},
      {"HCHDG,1O1.1,,,7.1,W", "HCHDG,101.1,,,7.1,W", "IHDM"},
      {"HEHDT,27x.3,T", "HEHDT,274.3,T", "IHDT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcBad);
    const FOURCHARID key = FCID(reinterpret_cast<const char(&)[5]>(*c.pcKey));
    H_DATABASE_vDeleteEntry(key);
    const U32 u32Bad = T_NMEA_u32BadSentences();
    parse(c.pcBad);
    EXPECT_EQ(T_NMEA_u32BadSentences(), u32Bad + 1);
    U32 u = 0;
    EXPECT_FALSE(fetchU32(key, &u)) << "written from the bad sentence";
    parse(c.pcGood);
    EXPECT_EQ(T_NMEA_u32BadSentences(), u32Bad + 1);
    EXPECT_TRUE(fetchU32(key, &u)) << "not written from the good one";
  }
  // A wrong checksum counts the same; empty fields are missing values, not bad ones.
  const U32 u32Bad = T_NMEA_u32BadSentences();
  std::string sWrong = checksummed("GPGSV,1,1,01,04,40,083,46");
  sWrong[sWrong.size() - 3] = sWrong[sWrong.size() - 3] == '0' ? '1' : '0';
  receive(sWrong + "\r\n");
  EXPECT_EQ(T_NMEA_u32BadSentences(), u32Bad + 1);
  parse("GPRMC,123519,A,4807.038,N,01131.000,E,,,,,");
  EXPECT_EQ(T_NMEA_u32BadSentences(), u32Bad + 1);
}

// Two receivers of the same priority interleave their satellite sets, and one falls silent in the middle of a set
// before it starts again: each port counts its own messages from its set's first, so every complete set is
// posted.
TEST_F(NmeaParseTest, EachPortCountsItsOwnSatelliteMessages) {
  L_MBOX_DefineSema(M_GATEWAY, SEMA_MBOX_GATEWAY);
  H_DATABASE_bUpdateEverythingU32(FCID("TX03"), M_GATEWAY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  T_NMEA_pInitPortInfo(ID_NETWORK_GPS)->GPSWritePriority = m_pExternal->GPSWritePriority;
  const char *pcFirst = "GPGSV,2,1,05,04,40,083,46,05,17,308,41,09,13,172,39,10,07,344,30";
  const char *pcSecond = "GPGSV,2,2,05,13,42,050,40";
  parse(pcFirst);
  parse(pcFirst, PORT_INDEX_NETWORK_GPS);
  parse(pcSecond);
  parse(pcSecond, PORT_INDEX_NETWORK_GPS);
  parse(pcFirst);  // and nothing more of that set
  parse(pcFirst);
  parse(pcSecond);
  U32 u32Sets = 0;
  while (void *pv = L_MBOX_Receive(M_GATEWAY)) {
    auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pv);
    u32Sets += pMsg->datatype == 3 ? 1 : 0;  // a satellite set
    H_MEMORY_vFree(pMsg->gwdata);
    H_MEMORY_vFree(pMsg);
  }
  H_DATABASE_vDeleteEntry(FCID("TX03"));
  EXPECT_EQ(u32Sets, 3u);
}

// The position field of a point after its trip through whole Mercator metres, as the store keeps it.
std::string posField(double dLat, double dLon) {
  POSITION pos = {dLat, dLon};
  POINT pt;
  nv_DegrToMeter(&pos, &pt);
  nv_MeterToDegr(&pt, &pos);
  char ac[32];
  T_NMEA_vPrintPosition(pos, ac);
  return ac;
}

// Output.
class NmeaOutputTest : public NmeaParseTest {
 protected:
  void SetUp() override {
    NmeaParseTest::SetUp();
    if (IsSkipped()) return;
    for (const char *pc : {"SNOE", "SNGE", "SNNE"}) {
      H_DATABASE_bUpdateEverythingU32(key(pc), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    T_NMEA_vCaptureOutputForTest(TRUE);
    while (T_NMEA_nOutputStepForTest() != 0) T_NMEA_vHandleTransmit();
    T_NMEA_sTakeOutputForTest();
  }
  static std::vector<std::string> step() {
    T_NMEA_vHandleTransmit();
    std::vector<std::string> as;
    std::string s = T_NMEA_sTakeOutputForTest();
    for (size_t szAt = 0; szAt < s.size();) {
      const size_t szEnd = s.find("\r\n", szAt);
      EXPECT_NE(szEnd, std::string::npos);
      if (szEnd == std::string::npos) break;
      const std::string sLine = s.substr(szAt, szEnd - szAt);
      // Checksum, then the text without it.
      const size_t szStar = sLine.find('*');
      EXPECT_EQ(sLine.substr(szStar), checksummed(sLine.substr(1, szStar - 1)).substr(szStar, 3)) << sLine;
      as.push_back(sLine.substr(0, szStar + 1));
      szAt = szEnd + 2;
    }
    return as;
  }
  static void set(const char *pc, float f) {
    H_DATABASE_bUpdateEverythingFloat(key(pc), f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  }
  static void setU(const char *pc, U32 u) {
    H_DATABASE_bUpdateEverythingU32(key(pc), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void fix() {
    setU("SDST", 0);
    setU("SLTZ", static_cast<U32>(-300));
    setU("IPFI", 1);
    POSITION pos = {-33.5, 151.25};
    POINT pt;
    nv_DegrToMeter(&pos, &pt);
    setU("ILAT", static_cast<U32>(pt.y));
    setU("ILON", static_cast<U32>(pt.x));
    setU("IDTM", 1765453445);  // 2025-12-11 11:44:05
    set("IHDG", 90.0f);
    set("ISPD", 5.144456f);
    set("IMGV", -12.0f);
  }
};

TEST_F(NmeaOutputTest, OffSendsNothingButTheRotationAdvances) {
  setU("SNOE", FALSE);
  EXPECT_TRUE(step().empty());
  EXPECT_EQ(T_NMEA_nOutputStepForTest(), 1);
}

TEST_F(NmeaOutputTest, WithoutAFixEveryStepSendsTheEmptyForms) {
  const std::vector<std::string> asCommon = {"$INDPT,,*", "$INHDG,,,V,,V*", "$INHDT,,T*"};
  const std::vector<std::vector<std::string>> aasSteps = {
      {"$INGLL,,,,,,V*", "$INVTG,,T,,M,,N,,K*", "$INMTW,,*"},
      {"$INRMC,,V,,,,,,,,,*"},
      {"$INGGA,,,,,,0,,,,,,,,*", "$INZDA,,,,,,*", "$INMTW,,*"},
      {"$INRMC,,V,,,,,,,,,*"}};
  for (const auto &asStep : aasSteps) {
    std::vector<std::string> asWant = asCommon;
    asWant.insert(asWant.end(), asStep.begin(), asStep.end());
    EXPECT_EQ(step(), asWant);
  }
  // GPS output off: depth, temperature and navigation only.
  setU("SNGE", FALSE);
  setU("INIP", 1);
  EXPECT_EQ(step(), (std::vector<std::string>{"$INDPT,,*", "$INAPB,A,V,,,,V,V,,,,,,,*", "$INBWR,,,,,,,,,,,,*",
                                              "$INMTW,,*"}));
}

TEST_F(NmeaOutputTest, ValidSentencesCarryTheStoreValues) {
  fix();
  set("IDEP", 12.5f);
  set("YDPO", 0.5f);
  set("ITMP", 18.25f);
  set("IHDC", 101.0f);
  set("IHDM", 113.0f);
  setU("ISAN", 9);
  set("IHDP", 1.5f);
  set("IALT", 20.0f);
  std::vector<std::string> as = step();
  EXPECT_EQ(as, (std::vector<std::string>{std::string("$INDPT,12.0,0.5*"), "$INHDG,113.0,,,12.0,W*", "$INHDT,101.0,T*",
                                          "$INGLL," + posField(-33.5, 151.25) + "114405,A*",
                                          "$INVTG,90.0,T,102.0,M,10.0,N,18.5,K*", "$INMTW,18.2,C*"}));
  as = step();
  EXPECT_EQ(as.back(), "$INRMC,114405,A," + posField(-33.5, 151.25) + "10.0,90.0,111225,12.0,W*");
  as = step();
  EXPECT_EQ(as[3], "$INGGA,114405," + posField(-33.5, 151.25) + "1,09,1.5,20.0,M,,,,*");
  EXPECT_EQ(as[4], "$INZDA,114405,11,12,2025,-05,00*");
  setU("SDST", 1);
  step();
  step();
  step();
  as = step();
  EXPECT_EQ(as[4], "$INZDA,114405,11,12,2025,-04,00*");
  // After an HDG the deviation fills in.
  parse("HCHDG,113.0,2.0,E,12.0,W");
  step();
  EXPECT_EQ(step()[1], "$INHDG,113.0,2.0,E,12.0,W*");
}

TEST_F(NmeaOutputTest, NavigationSentencesCapOnlyWhereTheyShould) {
  fix();
  setU("INIP", 1);
  setU("IOWP", 1);
  setU("IDWP", 2);
  TEST_NAV_vSetWaypoint(1, "HOME", 0);
  TEST_NAV_vSetWaypoint(2, "REEF", 0);
  POSITION pos = {-33.75, 151.5};
  POINT pt;
  nv_DegrToMeter(&pos, &pt);
  TEST_NAV_vSetWaypointPoint(2, pt);
  set("ITRK", 45.0f);
  set("IXTE", -12.0f * 1852.0f);
  set("IBRG", 5.0f);
  set("IDTG", 1200.0f * 1852.0f);
  set("IDCV", 0.0f);
  setU("IACE", 0);
  setU("IPPD", 1);
  std::vector<std::string> as = step();
  EXPECT_EQ(as[3], "$INAPB,A,A,12.000,R,N,V,A,45.0,T,REEF,5.0,T,5.0,T*");
  EXPECT_EQ(as[4], "$INBWR,114405," + posField(-33.75, 151.5) + "5.0,T,17.0,M,1200.000,N,REEF*");
  as = step();
  EXPECT_EQ(as[3], "$INRMB,A,9.990,R,HOME,REEF," + posField(-33.75, 151.5) + "999.900,5.0,0.0,A*");
  // Magnetic values stay within a turn for any variation.
  for (float fVar : {-179.0f, -5.0f, 0.0f, 5.0f, 179.0f}) {
    set("IMGV", fVar);
    for (int i = 0; i < 2; ++i) {
      for (const std::string &s : step()) {
        if (s.rfind("$INVTG", 0) != 0 && s.rfind("$INBWR", 0) != 0) continue;
        const double d = std::atof(s.substr(s.find(",T,") + 3).c_str());
        EXPECT_GE(d, 0.0) << s;
        EXPECT_LT(d, 360.0) << s;
      }
    }
  }
}

TEST(NmeaChecksum, EmptyBodyAndLowerCaseFree) {
  char ac[32] = "$*";
  T_NMEA_vAppendChecksum(ac);
  EXPECT_STREQ(ac, "$*00\r\n");
  char acHDT[32] = "$INHDT,,T*";
  T_NMEA_vAppendChecksum(acHDT);
  EXPECT_EQ(std::string(acHDT), checksummed("INHDT,,T"));
}

}  // namespace
