// The scanner's command frames as they leave the unit, byte for byte, and the range and model tables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gmsg_double.h"
#include "radar/radar_protocol.h"
#include "radar_test_util.h"

namespace {

using Bytes = std::vector<U8>;

TEST(RadarFrames, RangeFtcHeartbeatAndParkAreByteExact) {
  struct Case {
    const char *pcName;
    void (*pfSend)();
    Bytes expected;
  } cases[] = {
      {"range 0", [] { U_RADAR_SERVER_vOnSetOpRange(0); }, {0x26, 0x20, 0x00, 0xE7, 0x0D}},
      {"range 15", [] { U_RADAR_SERVER_vOnSetOpRange(15); }, {0x26, 0x21, 0x04, 0x70, 0x0D}},
      {"range 16", [] { U_RADAR_SERVER_vOnSetOpRange(16); }, {0x26, 0x21, 0x5B, 0x40, 0x0D}},
      {"FTC 0", [] { U_RADAR_SERVER_vOnSetFTC(0); }, {0x26, 0x46, 0x00, 0x0D}},
      {"FTC 9", [] { U_RADAR_SERVER_vOnSetFTC(9); }, {0x26, 0x46, 0x00, 0x0D}},
      {"FTC 3", [] { U_RADAR_SERVER_vOnSetFTC(3); }, {0x26, 0x46, 0x33, 0x0D}},
      {"heartbeat", [] { U_RADAR_SERVER_vSendHeartBeat(); }, {0x26, 0xAB, 0x11, 0x0D}},
      {"park 256", [] { U_RADAR_SERVER_vOnParkPosition(256); }, {0x26, 0xAA, 0x01, 0x00, 0x0D}},
      {"sector 1000/20, SRHA 0",
       [] { U_RADAR_SERVER_vOnSectorTransmissionOff(1000, 20, 1024 - 0); },
       {0x26, 0x9C, 0x03, 0xE8, 0x00, 0x14, 0x0D}},
      {"sector 1000/20, SRHA 10",
       [] { U_RADAR_SERVER_vOnSectorTransmissionOff(1000, 20, 1024 - 10); },
       {0x26, 0x9C, 0x03, 0xD4, 0x00, 0x00, 0x0D}},
      {"status request", [] { U_RADAR_SERVER_vOnStatusRequest(); }, {0x26, 0x9A, 0x11, 0x0D}},
  };
  RADAR_TEST_vTakeFrames();
  for (const Case &c : cases) {
    c.pfSend();
    const auto frames = RADAR_TEST_vTakeFrames();
    ASSERT_EQ(frames.size(), 1u) << c.pcName;
    EXPECT_EQ(frames[0], c.expected) << c.pcName;
  }
}

TEST(RadarFrames, RangeTableIsFloorOfNauticalMilesInMetres) {
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    EXPECT_EQ(s_aOpRangeValues[i], static_cast<S32>(std::floor(s_RadarRangeInNMTable[i] * 1852.0))) << i;
    EXPECT_EQ(U_RADAR_SERVER_u32ConvertRangeToIdx(U_RADAR_fConvertIdxToRange(i)), i);
  }
  EXPECT_EQ(s_aOpRangeValues[0], 231);
  EXPECT_EQ(s_aOpRangeValues[16], 88896);
  EXPECT_EQ(U_RADAR_SERVER_u32ConvertRangeToIdx(5.0f), 17u);
  const U32 models[][2] = {{10, 16}, {14, 15}, {12, 13}, {6, 13}};
  for (const auto &m : models) EXPECT_EQ(U_RADAR_u32MaxOperationalRange(m[0]), m[1]) << m[0];
}

TEST(RadarFrames, BuildersRefuseValuesOutsideTheirSets) {
  struct Case {
    int nLength;
    int nExpected;
  } cases[] = {
      {U_RADAR_SERVER_nGainAdjustment(255), 4},    {U_RADAR_SERVER_nGainAdjustment(256), 0},
      {U_RADAR_SERVER_nSweepResolution(512), 5},   {U_RADAR_SERVER_nSweepResolution(500), 0},
      {U_RADAR_SERVER_nSweepsPerPacket(8), 4},     {U_RADAR_SERVER_nSweepsPerPacket(3), 0},
      {U_RADAR_SERVER_nPulseWidth(2), 0},          {U_RADAR_SERVER_nRadarImageSizeX(300), 0},
      {U_RADAR_SERVER_nFTCAdjustment(137), 0},     {U_RADAR_SERVER_nOperationRange(3, 100), 0},
      {U_RADAR_SERVER_nOperationRange(1, 100), 5}, {U_RADAR_SERVER_nSubnetMaskSetting(255, 255, 0, 0), 7},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_EQ(cases[i].nLength, cases[i].nExpected) << i;
}

// A refused value reaches the raw send with length 0, which sends nothing and fails: the failure line shows.
TEST(RadarFrames, GainOf300SendsNoFrameAndLogsTheFailure) {
  RADAR_TEST_vTakeFrames();
  const std::string log = RADAR_TEST_sLogOf([] { U_RADAR_SERVER_vOnSetGain(300); });
  EXPECT_TRUE(RADAR_TEST_vTakeFrames().empty());
  EXPECT_EQ(RADAR_TEST_u32Count(log, "vOnSetGain UDP Send failed"), 1u);
  EXPECT_EQ(RADAR_TEST_u32Count(log, "Radar gain set to 300"), 1u);
}

TEST(RadarFrames, PresetRequestSendsAllFiveWhenTheFirstFails) {
  RADAR_TEST_vTakeFrames();
  GMSG_DOUBLE_vFailNextSends(1);
  const std::string log = RADAR_TEST_sLogOf([] { U_RADAR_SERVER_vPresetValuesRequest(); });
  // The double records every attempt, the failed one too.
  const std::vector<Bytes> expected = {{0x26, 0xA9, 0x11, 0x0D},
                                       {0x26, 0xFD, 0x11, 0x0D},
                                       {0x26, 0xA7, 0x11, 0x0D},
                                       {0x26, 'r', 0xFF, 0x0D},
                                       {0x24, 'N', 0x11, 0x0D}};
  EXPECT_EQ(RADAR_TEST_vTakeFrames(), expected);
  EXPECT_EQ(RADAR_TEST_u32Count(log, "vOnPresetValuesRequest::IPAddress UDP Send failed"), 1u);
  EXPECT_EQ(RADAR_TEST_u32Count(log, "UDP Send failed"), 1u);
}

TEST(RadarFrames, ImageHeaderFieldsAreLittleEndian) {
  U8 a[44] = {'{'};
  a[15] = 0x05;
  a[37] = 4;
  a[38] = 0x00, a[39] = 0x02;  // 512
  a[40] = 0x00, a[41] = 0x04;  // 1024
  a[42] = 0xFF, a[43] = 0x03;  // 1023
  RADAR_IMAGE_HEADER h;
  ASSERT_TRUE(U_RADAR_bReadImageHeader(a, sizeof a, &h));
  EXPECT_EQ(h.u8ImageErrorMask, 5);
  EXPECT_EQ(h.u32Sweeps, 4u);
  EXPECT_EQ(h.u32Samples, 512u);
  EXPECT_EQ(h.u32SweepsPerRotation, 1024u);
  EXPECT_EQ(h.u32SweepNumber, 1023u);
  EXPECT_FALSE(U_RADAR_bReadImageHeader(a, 43, &h));
}

}  // namespace
