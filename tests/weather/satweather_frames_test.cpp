// The weather receiver's requests as they leave on the accessory line: the bus task on a pseudo-terminal, the
// accessory twin (pymodbus's ASCII framer, LRC checked) decoding every frame to the unit, function, start register
// and values the builders meant. And the LRC the download's first word uses against pymodbus's own.
#include <cstdio>
#include <random>

#include "../accessory/twin_fixture.h"
#include "weather/satweather_blocks.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_status.h"

namespace {

class SatWeatherFramesTest : public AccessoryTwinTest {
 protected:
  void TearDown() override {
    while (void *pvMsg = L_MBOX_Receive(M_SATWEATHER_DATA)) {
      U_ACCESSORY_vReleaseReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg));
    }
    AccessoryTwinTest::TearDown();
  }
};

TEST_F(SatWeatherFramesTest, EveryBuilderSendsTheRegistersOfTheMap) {
  READ_BLOCK_CONTROL *pBlock = T_SATWEATHER_DATA_pReadBlockControl();
  *pBlock = {45, -89, 2, 5, 3, nullptr, TRUE};
  READ_POINT_CONTROL *pPoint = T_SATWEATHER_DATA_pReadPointControl();
  *pPoint = {728, -1428, 0, 0, 0, ACTION_NONE, 0, {45.5, -89.25}};
  const struct {
    void (*pfnBuild)(U32);
    U32 u32Parameter;
    SATWEATHER_RESPONSE eCode;
    U32 u32Private2;
    const char *pcRequest;
  } kCases[] = {
      {T_SATWEATHER_DATA_vSendPoll, 2, REQUEST_MISC_REGISTERS, 2, "function=3 address=32 count=6 values="},
      {T_SATWEATHER_DATA_vRequestPowerUpConfirm, 0, REQUEST_POWER_UP_CFM, 0, "function=3 address=48 count=13 values="},
      {T_SATWEATHER_DATA_vRequestEnhancedSignalQuality, 1, REQUEST_ENHANCED_SIGNAL_QUALITY, 1,
       "function=3 address=80 count=29 values="},
      {T_SATWEATHER_DATA_vRequestSoftwareVersionInfo, 0, REQUEST_SOFTWARE_VERSION, 0,
       "function=3 address=112 count=9 values="},
      {T_SATWEATHER_DATA_vRequestHardwareVersionInfo, 0, REQUEST_HARDWARE_VERSION, 0,
       "function=3 address=128 count=2 values="},
      {T_SATWEATHER_DATA_vRequestSoftwareModuleVersionInfo, 0, REQUEST_SOFTWARE_MODULE_VERSION, 0,
       "function=3 address=144 count=4 values="},
      {T_SATWEATHER_DATA_vFetchNextCityData, 2, REQUEST_SELECTED_PLACES_DATA, 2,
       "function=3 address=326 count=28 values="},  // pair 5: 256 + 14 x 5
      // West -89 and north 45 as 16-bit words, the resolution code 32 / 16.
      {T_SATWEATHER_DATA_vRequestLoadWeatherDataBlock, 0, REQUEST_LOAD_WEATHER_DATA_BLOCK, 0,
       "function=16 address=160 count=3 values=65447,45,2"},
      {T_SATWEATHER_DATA_vRequestTileData, 1, REQUEST_READ_WEATHER_DATA_SEGMENT, 0,
       "function=3 address=8288 count=32 values="},  // segment 3
      {T_SATWEATHER_DATA_vRequestLoadPointData, 0, REQUEST_LOAD_POINT_DATA, 0,
       "function=16 address=176 count=2 values=64108,728"},  // -89.25 x 16, 45.5 x 16
      {T_SATWEATHER_DATA_vRequestPointData, 1, REQUEST_READ_POINT_DATA, 0, "function=3 address=176 count=4 values="},
      {T_SATWEATHER_DATA_vTransmitReset, 0, RESPONSE_RESETING, 0, "function=16 address=7 count=1 values=165"},
      {T_SATWEATHER_DATA_vClearAttentionFlag, 0x7D, RESPONSE_CLEAR_ATTENTION, 0x7D,
       "function=16 address=4 count=1 values=125"},
      {T_SATWEATHER_DATA_vSendDiagnosticModeChange, 1, RESPONSE_SET_DIAGNOSTIC_MODE, 1,
       "function=16 address=35 count=1 values=1"},
      {T_SATWEATHER_DATA_vSendClearNVM, 0, RESPONSE_CLEAR_NVM, 0, "function=16 address=40 count=1 values=35224"},
  };
  std::string sActions;
  for (const auto &c : kCases) sActions += std::string(c.pcRequest).rfind("function=16", 0) == 0 ? "write " : "regs ";
  startBus();
  if (!startTwin(sActions)) GTEST_SKIP() << "pymodbus is not installed";
  T_SATWEATHER_DATA_vSetAccessoryMailbox(M_ACC_COMM);
  T_SATWEATHER_DATA_vSetCityIndex(5);
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcRequest);
    c.pfnBuild(c.u32Parameter);
    EXPECT_EQ(twinLine(), std::string("request unit=5 ") + c.pcRequest);
    EXPECT_EQ(twinLine().rfind("reply ", 0), 0u);
    void *pvReply = nullptr;
    TEST_vWaitFor([&] { return (pvReply = L_MBOX_Receive(M_SATWEATHER_DATA)) != nullptr; });
    auto *pReply = static_cast<MSG_SEND_2_ACCESSORY *>(pvReply);
    EXPECT_EQ(pReply->error, ERROR_NO_ERROR);
    EXPECT_EQ(pReply->private1, static_cast<U32>(c.eCode));
    EXPECT_EQ(pReply->private2, c.u32Private2);
    U_ACCESSORY_vReleaseReply(pReply);
    advanceMs(5);
  }
  // The restarts set the block read's count to 0 and the point read's to 2.
  EXPECT_EQ(pBlock->u32Retries, 0u);
  EXPECT_EQ(pPoint->u32Retries, 2u);
}

TEST(SatWeatherLrc, MatchesPymodbus) {
  if (system("/usr/bin/python3 -c 'import pymodbus' 2> /dev/null") != 0) GTEST_SKIP() << "pymodbus is not installed";
  std::mt19937 random(124);
  std::string sScript = "from pymodbus.utilities import computeLRC\nfor h in [";
  std::vector<U32> ours;
  for (U32 u32Length : {0u, 1u, 2u, 7u, 64u, 255u, 1000u, 88460u}) {
    std::vector<U8> block(u32Length);
    for (U8 &u8 : block) u8 = static_cast<U8>(random());
    ours.push_back(U_ACCESSORY_u32CalculateLRC(block.data(), u32Length) & 0xFF);
    std::string sHex;
    char acByte[3];
    for (U8 u8 : block) {
      std::snprintf(acByte, sizeof(acByte), "%02x", u8);
      sHex += acByte;
    }
    sScript += "'" + sHex + "',";
  }
  sScript += "]:\n    print(computeLRC(bytes.fromhex(h)))\n";
  const std::string sPath = ::testing::TempDir() + "/lrc.py";
  FILE *pScript = std::fopen(sPath.c_str(), "w");
  ASSERT_NE(pScript, nullptr);
  std::fputs(sScript.c_str(), pScript);
  std::fclose(pScript);
  FILE *pOut = popen(("/usr/bin/python3 " + sPath).c_str(), "r");
  ASSERT_NE(pOut, nullptr);
  for (U32 u32Ours : ours) {
    unsigned u = 999;
    ASSERT_EQ(std::fscanf(pOut, "%u", &u), 1);
    EXPECT_EQ(u, u32Ours);
  }
  pclose(pOut);
}

}  // namespace
