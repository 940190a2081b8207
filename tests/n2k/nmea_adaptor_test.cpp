// The NMEA 2000 GPS adaptor: items of the selected GPS as messages for the NMEA 0183 task, and the GSA and GSV
// sentences made from its satellite reports, on the test clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ethbcast_datagram.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "n2k/nmea_adaptor.h"
#include "nmea/nmea_task.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "test_environment.h"

namespace {

TEST_RUN_APART(N2kAdaptor);

void adapt(U32 u32Id, U32 u32Word) {
  DB_DATA_TYPE v = {};
  v.u32Val = u32Word;
  U_NMEA_Adaptor_vDataAdapt(FALSE, u32Id, 0, v);
}
void adaptFloat(U32 u32Id, float f) {
  DB_DATA_TYPE v = {};
  v.fVal = f;
  U_NMEA_Adaptor_vDataAdapt(FALSE, u32Id, 0, v);
}

// A satellite report for slot k (GNSS PRN k + 1, WAAS PRN k - 31).
void report(U32 u32Slot, bool bUsed, U32 u32Elevation = 10, U32 u32Azimuth = 100, float fSnr = 40) {
  adapt(DI_GNSS_PRN_1_STATUS + u32Slot, (bUsed ? 0x80000000u : 0) | u32Azimuth << 16 | u32Elevation << 8);
  adaptFloat(DI_GNSS_SNR_1 + u32Slot, fSnr);
}

struct Sentences {
  BOOLEAN bMade;
  std::string sGSA;
  std::vector<std::string> asGSV;
};

Sentences fetch() {
  char acGSA[N2K_SENTENCE_TEXT] = "";
  char aac[5][N2K_SENTENCE_TEXT] = {};
  Sentences s;
  s.bMade = U_NMEA_Adaptor_bFetchSatellites(acGSA, aac);
  s.sGSA = acGSA;
  for (const auto &ac : aac) {
    if (ac[0] != '\0') s.asGSV.emplace_back(ac);
  }
  return s;
}

class N2kAdaptor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bIsTestClock() && !PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull)) {
      GTEST_SKIP() << "the clock was read before this test; run it in a process of its own";
    }
    PLATFORM_CLOCK_vAdvanceTestClockMs(6000);  // earlier reports out of view, the 1.5 s passed
    n2kTakeNmeaMessages();
  }
};

TEST_F(N2kAdaptor, GpsItemsBecomeKeyedMessagesForTheNmeaTask) {
  adaptFloat(DI_SPEED_OVER_GROUND_GPS_SPEED, 36.0f);
  adapt(DI_POSITION_1, 0x12345678u);
  const struct {
    U32 u32Fix, u32Sent;
  } kFix[] = {{0, 1}, {9, 1}, {2, 3}, {1, 3}, {8, 3}, {18, 3}, {20, 3}, {21, 1}};
  for (const auto &c : kFix) adapt(DI_GPS_FIX_TYPE, c.u32Fix);
  adapt(DI_CURRENT_LOCAL_TIME, 4711);
  adapt(DI_SPEED_THROUGH_WATER, 1);  // not a GPS item
  adapt(DI_GNSS_PRN_5_STATUS, 0x80000000u);  // fills the table only
  const std::vector<NMEA2K_MESSAGE> a = n2kTakeNmeaMessages();
  ASSERT_EQ(a.size(), 3u + std::size(kFix));
  EXPECT_EQ(a[0].FourCharId, FCID("ISOG"));
  EXPECT_NEAR(a[0].dbValue.fVal, 10.0f, 1e-5);  // km/h to m/s
  EXPECT_EQ(a[1].FourCharId, FCID("ILTD"));
  EXPECT_EQ(a[1].dbValue.u32Val, 0x12345678u);  // the raw word
  for (size_t i = 0; i < std::size(kFix); ++i) {
    EXPECT_EQ(a[2 + i].FourCharId, FCID("IGSM"));
    EXPECT_EQ(a[2 + i].dbValue.u32Val, kFix[i].u32Sent) << kFix[i].u32Fix;
  }
  EXPECT_EQ(a.back().FourCharId, FCID("ITME"));
}

TEST_F(N2kAdaptor, SatellitesInViewAreWrittenFourPerSentence) {
  const struct {
    U32 u32InView;
    std::vector<std::string> asStarts;
    std::vector<size_t> aszPerSentence;
  } kCases[] = {
      {8, {"NMGSV,2,1,8,", "NMGSV,2,2,8,"}, {4, 4}},
      {5, {"NMGSV,2,1,5,", "NMGSV,2,2,5,"}, {4, 1}},
      {25, {"NMGSV,5,1,20,", "NMGSV,5,2,20,", "NMGSV,5,3,20,", "NMGSV,5,4,20,", "NMGSV,5,5,20,"}, {4, 4, 4, 4, 4}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u32InView);
    PLATFORM_CLOCK_vAdvanceTestClockMs(6000);
    for (U32 k = 0; k < c.u32InView; ++k) report(k, false);
    const Sentences s = fetch();
    ASSERT_TRUE(s.bMade);
    ASSERT_EQ(s.asGSV.size(), c.asStarts.size());
    for (size_t i = 0; i < s.asGSV.size(); ++i) {
      EXPECT_EQ(s.asGSV[i].rfind(c.asStarts[i], 0), 0u) << s.asGSV[i];
      EXPECT_EQ(s.asGSV[i].size(), c.asStarts[i].size() + 13 * c.aszPerSentence[i] + 3) << s.asGSV[i];
      EXPECT_EQ(s.asGSV[i].substr(s.asGSV[i].size() - 4), ",*55");
    }
    // The first 20 slots in slot order: the last listed of 25 is slot 19, PRN 20.
    if (c.u32InView == 25) {
      EXPECT_NE(s.asGSV[4].find("20,10,100,40,*55"), std::string::npos) << s.asGSV[4];
    }
    EXPECT_EQ(s.sGSA, "NMGSA,A,1,,,,,,,,,,,,,0.0,0.0,0.0*55");  // none used: twelve empty fields
  }
}

TEST_F(N2kAdaptor, SentencesComeAtMostEveryOneAndAHalfSecondsAndOnlyWithSatellites) {
  EXPECT_FALSE(fetch().bMade);  // none in view
  PLATFORM_CLOCK_vAdvanceTestClockMs(1500);
  report(0, true);
  adapt(DI_GPS_FIX_TYPE, 2);
  adaptFloat(DI_HORIZONTAL_DILUTION_OF_PRECISION, 1.25f);
  EXPECT_TRUE(fetch().bMade);
  report(1, true);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1499);
  const Sentences s = fetch();
  EXPECT_FALSE(s.bMade);
  EXPECT_TRUE(s.sGSA.empty());
  EXPECT_TRUE(s.asGSV.empty());
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  const Sentences t = fetch();
  EXPECT_TRUE(t.bMade);
  EXPECT_EQ(t.sGSA, "NMGSA,A,3,01,02,,,,,,,,,,,0.0,1.2,0.0*55");
  // Reports older than 5 s drop out.
  PLATFORM_CLOCK_vAdvanceTestClockMs(5001);
  EXPECT_FALSE(fetch().bMade);
}

// The sentences number satellites as NMEA 0183 does (GNSS 1-32, SBAS 33-64), not by their table slot: a slot
// number would make GNSS PRN 1 the non-existent satellite 0, which the NMEA 0183 GSA parser takes for the end
// of the used list.
TEST_F(N2kAdaptor, SatellitesCarryTheirNmea0183Numbers) {
  report(0, true, 12, 34, 45.9f);   // GNSS PRN 1
  report(32, true, 56, 78, 300.0f);  // WAAS PRN 1; the SNR kept in 8 bits
  const Sentences s = fetch();
  ASSERT_EQ(s.asGSV.size(), 1u);
  EXPECT_EQ(s.asGSV[0], "NMGSV,1,1,2,01,12,034,45,33,56,078,44,*55");
  EXPECT_EQ(s.sGSA.rfind("NMGSA,A,", 0), 0u);
  EXPECT_NE(s.sGSA.find(",01,33,,"), std::string::npos) << s.sGSA;
}

TEST_F(N2kAdaptor, TheSelectionDecidesWhetherTheNmea2000GpsIsTheUnitsGps) {
  U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
  EXPECT_TRUE(U_NMEA_Adaptor_bNMEA2kGPSSelected());
  U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
  EXPECT_FALSE(U_NMEA_Adaptor_bNMEA2kGPSSelected());
}

}  // namespace
