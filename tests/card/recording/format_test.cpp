// The layouts read from hand-made files, byte for byte, and records that break off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "card/sonar/sonar_format.h"
#include "test_paths.h"

namespace {

const std::string kFixture = std::string(CORVAN_TEST_DATA) + "/R00005";

TEST(SonarFormat, HandMadeHeaderFile) {
  SONAR_RECORD_THUMB_HEADER h{};
  ASSERT_TRUE(SONAR_FORMAT_bReadHeaderFile((kFixture + ".DAT").c_str(), &h));
  EXPECT_EQ(h.u8Version, 193);
  EXPECT_EQ(h.u8WaterType, 1);
  EXPECT_EQ(h.u8BatteryVoltage, 124);
  EXPECT_EQ(h.bWaypointValid, 1);
  EXPECT_EQ(h.u32ModelNumber, 3u);
  EXPECT_EQ(h.u32Temperature, 18u);
  EXPECT_EQ(h.u32Pressure, 1013u);
  EXPECT_EQ(h.RecordingStartWaypoint.u32Time, 1700000000u);
  EXPECT_EQ(h.RecordingStartWaypoint.s32MercatorX, -1000);
  EXPECT_EQ(h.RecordingStartWaypoint.s32MercatorY, 2000);
  EXPECT_STREQ(h.RecordingStartWaypoint.sName, "R00005.SON");
  EXPECT_EQ(h.u32NumberOfPings, 2u);
  EXPECT_EQ(h.u32TotalTimeMs, 180u);
  EXPECT_EQ(h.u32PingSizeBytes, 70u);
  EXPECT_EQ(h.u32FirstPingPeriodMs, 180u);
  EXPECT_EQ(h.u32BeamMask, 0x4u);
  // Written back, the same 64 bytes.
  FILE *pFile = std::fopen((kFixture + ".DAT").c_str(), "rb");
  ASSERT_NE(pFile, nullptr);
  U8 au8File[64];
  ASSERT_EQ(std::fread(au8File, 1, 64, pFile), 64u);
  std::fclose(pFile);
  U8 au8[64];
  SONAR_FORMAT_vPackHeader(&h, au8);
  EXPECT_EQ(std::vector<U8>(au8, au8 + 64), std::vector<U8>(au8File, au8File + 64));
}

struct Parsed {
  SONAR_RECORD_RESULT eResult;
  PING_DESCRIPTOR ping;
  SONAR_RECORD_EXTRAS extras;
  std::vector<U8> samples;
};

Parsed parse(FILE *pFile) {
  static std::vector<U8> s_raw(PING_MAX_SAMPLES);
  Parsed p{};
  std::fill(s_raw.begin(), s_raw.end(), 0xEE);
  p.ping.pu8RawSonarData = s_raw.data();
  p.eResult = SONAR_FORMAT_eParseRecord(pFile, &p.ping, &p.extras);
  p.samples.assign(s_raw.begin(), s_raw.begin() + std::min(p.ping.u32NumberOfSamples, PING_MAX_SAMPLES));
  return p;
}

TEST(SonarFormat, HandMadeRecordsWithAnUnknownItem) {
  FILE *pFile = std::fopen((kFixture + "/B002.SON").c_str(), "rb");
  ASSERT_NE(pFile, nullptr);
  Parsed p = parse(pFile);
  EXPECT_EQ(p.eResult, SONAR_RECORD_ACCEPTED);
  EXPECT_EQ(p.ping.u32PingIndex, 0u);
  EXPECT_EQ(p.ping.Location.s32LongitudeMM, -1000);
  EXPECT_EQ(p.ping.Location.s32LatitudeMM, 2000);
  EXPECT_EQ(p.extras.u32Heading, 0x10389u);
  EXPECT_EQ(p.ping.Beam, 2);
  EXPECT_EQ(p.ping.u8Transducer, 1);
  EXPECT_EQ(p.ping.u32TransmitFrequencyHertz, 455000u);
  EXPECT_EQ(p.ping.u8TransmitCycles, 8);
  EXPECT_EQ(p.ping.u8TransmitPower, 3);
  EXPECT_EQ(p.ping.u32SamplePeriodMicroSeconds, 13u);
  EXPECT_EQ(p.ping.u8NoiseLevel, 20);
  EXPECT_EQ(p.ping.u8PeakNoiseLevel, 30);
  EXPECT_EQ(p.samples, (std::vector<U8>{10, 20, 30, 40, 50}));
  EXPECT_EQ(p.extras.u32Bytes, 72u);
  p = parse(pFile);
  EXPECT_EQ(p.eResult, SONAR_RECORD_ACCEPTED);
  EXPECT_EQ(p.ping.u32TimeStampMilliSeconds, 180u);
  EXPECT_EQ(p.samples, (std::vector<U8>{7, 8, 9})) << "the unknown item 0x4A and its byte skipped";
  EXPECT_EQ(p.extras.u32Bytes, 71u) << "the unknown tag counted, not its value";
  EXPECT_EQ(parse(pFile).eResult, SONAR_RECORD_STREAM_ERROR) << "nothing left";
  std::fclose(pFile);
}

// Records that break off anywhere: never a sample that is not in the file, never more than 55,000.
TEST(SonarFormat, RecordsThatBreakOff) {
  FILE *pFile = std::tmpfile();
  ASSERT_NE(pFile, nullptr);
  const U8 au8Head[] = {0xC0, 0xDE, 0xAB, 0x21, 0x50, 1, 0xA0, 0x00, 0x01, 0x11, 0x70, 0x21, 1, 2, 3, 4};
  std::fwrite(au8Head, 1, sizeof au8Head, pFile);
  std::rewind(pFile);
  Parsed p = parse(pFile);
  EXPECT_EQ(p.eResult, SONAR_RECORD_ACCEPTED);
  EXPECT_EQ(p.ping.u32NumberOfSamples, 4u) << "a count of 70,000 with four samples behind it";
  EXPECT_EQ(p.samples, (std::vector<U8>{1, 2, 3, 4}));
  for (size_t szCut = 0; szCut < sizeof au8Head; ++szCut) {
    SCOPED_TRACE(szCut);
    std::rewind(pFile);
    ASSERT_EQ(ftruncate(fileno(pFile), 0), 0);
    std::fwrite(au8Head, 1, szCut, pFile);
    std::fflush(pFile);
    std::rewind(pFile);
    p = parse(pFile);
    const SONAR_RECORD_RESULT eExpected = szCut < 6 ? SONAR_RECORD_STREAM_ERROR : SONAR_RECORD_ACCEPTED;
    EXPECT_EQ(p.eResult, eExpected);
    EXPECT_EQ(p.ping.u32NumberOfSamples, szCut > 12 ? szCut - 12 : 0u);
  }
  const U8 au8Bad[] = {0xC0, 0xDE, 0xAB, 0x22, 0x50, 1};
  std::rewind(pFile);
  std::fwrite(au8Bad, 1, sizeof au8Bad, pFile);
  std::rewind(pFile);
  EXPECT_EQ(parse(pFile).eResult, SONAR_RECORD_BAD_MAGIC);
  std::fclose(pFile);
}

}  // namespace
