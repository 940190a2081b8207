// The broadcast instrument-data receiver: the datagram checks, the hand-over to the source manager, the NMEA
// 2000 GPS table with its presence rule on the test clock, and the simulation's ramps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ethbcast_datagram.h"
#include "n2k/nmea2k_source_standin.h"
#include "n2k/nmea_adaptor_standin.h"
#include "net/ethbcast.h"
#include "net/ethernet_standin.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "settings/database.h"
#include "test_environment.h"

namespace {

const std::string kGpsA = "GATEWAY\nPVK,GPS2000,Instance 0\n1011020060";
const std::string kGpsB = "GATEWAY\nPVK,GPS3000,Instance 1\n1011020099";
const std::string kGpsC = "GATEWAY\nPVK,GPS4000,Instance 2\n1011020099";

void feed(const std::vector<U8> &a) { T_ETHBCAST_vHandleDatagram(a.data(), static_cast<S32>(a.size())); }

std::vector<std::string> records(const char *pcKind) {
  std::vector<std::string> asOut;
  for (const std::string &s : N2K_SOURCE_STANDIN_asTake()) {
    if (s.rfind(pcKind, 0) == 0) asOut.push_back(s);
  }
  return asOut;
}

void addGps(const std::string &sName, U32 u32Serial, U8 u8Slot) {
  char ac[N2K_SOURCE_INFO] = {};
  std::memcpy(ac, sName.data(), sName.size());
  T_ETHBCAST_vAddGPSinfo(ac, u32Serial, u8Slot);
}

class EthbcastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    T_ETHBCAST_vRestoreDefault();
    N2K_SOURCE_STANDIN_vReset();
    ETHERNET_STANDIN_asTakeNMEA2kStatus();
  }
};

TEST_F(EthbcastTest, TheSystemStateChoosesNetworkOrSimulationAndSaysWhetherDataAreSimulated) {
  const struct {
    U32 u32State;  // 0: not written
    U32 u32Mode;
    int nSimulated;  // -1: 'CSIM' not written
  } kCases[] = {
      {0, ETHBCAST_MODE_NONE, -1},       {1, ETHBCAST_MODE_NONE, -1},      {3, ETHBCAST_MODE_NETWORK, 0},
      {12, ETHBCAST_MODE_NETWORK, 0},    {4, ETHBCAST_MODE_SIMULATION, 1}, {6, ETHBCAST_MODE_SIMULATION, 1},
      {5, ETHBCAST_MODE_NONE, -1},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u32State);
    H_DATABASE_vEmptyForTest();
    if (c.u32State != 0) {
      H_DATABASE_bUpdateEverythingU32(FCID("CCST"), c.u32State, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    EXPECT_EQ(T_ETHBCAST_u32ChooseMode(), c.u32Mode);
    BOOLEAN bSimulated = FALSE;
    const bool bWritten = H_DATABASE_bFetchBoolean(FCID("CSIM"), &bSimulated, nullptr, nullptr);
    EXPECT_EQ(bWritten ? (bSimulated ? 1 : 0) : -1, c.nSimulated);
  }
  H_DATABASE_vEmptyForTest();
}

TEST_F(EthbcastTest, OnlyAWholeCheckedDatagramIsStoredAndTheHeartbeatIsOnlyChecked) {
  const std::vector<U8> good = ethbcastDatagram(DI_SPEED_THROUGH_WATER, ethbcastFloat(12.5f), kGpsA);
  auto changed = [&](size_t szAt) {
    std::vector<U8> a = good;
    a[szAt] ^= 0x01;
    return a;
  };
  std::vector<U8> endTagInside = good;  // the tag at 92, the last four bytes zero
  endTagInside.resize(100, 0);
  std::vector<U8> wrongLength = ethbcastDatagram(1, 0, kGpsA);
  wrongLength[ETHBCAST_OFFSET_LEN] = 85;  // CRC made again below: only the length is wrong
  U16 u16Crc = 0;
  U_CRC16_vCrc16(&u16Crc, wrongLength.data() + 6, 86, TRUE);
  ethbcastPut(wrongLength, 4, u16Crc, 2);
  const struct {
    const char *pcWhat;
    std::vector<U8> datagram;
    size_t szChecks, szUpdates;
  } kCases[] = {
      {"whole", good, 1, 1},
      {"one payload byte changed", changed(40), 0, 0},
      {"crc changed", changed(4), 0, 0},
      {"start tag changed", changed(0), 0, 0},
      {"95 bytes", std::vector<U8>(good.begin(), good.begin() + 95), 0, 0},
      {"28 bytes", std::vector<U8>(good.begin(), good.begin() + 28), 0, 0},
      {"end tag not last", endTagInside, 0, 0},
      {"version 2", [&] {
         std::vector<U8> a = good;
         a[ETHBCAST_OFFSET_VERSION] = 2;
         U16 u16 = 0;
         U_CRC16_vCrc16(&u16, a.data() + 6, 86, TRUE);
         ethbcastPut(a, 4, u16, 2);
         return a;
       }(), 0, 0},
      {"length 85", wrongLength, 0, 0},
      {"heartbeat", ethbcastDatagram(DI_MAX, 0xAA55A55Au, kGpsA, 30), 1, 0},
      {"id 333 without the heartbeat value", ethbcastDatagram(DI_MAX, 7, kGpsA, 30), 1, 1},
      {"id 334", ethbcastDatagram(334, 1, kGpsA), 0, 0},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    feed(c.datagram);
    const std::vector<std::string> asAll = N2K_SOURCE_STANDIN_asTake();
    auto count = [&](const char *pcKind) {
      return static_cast<size_t>(std::count_if(asAll.begin(), asAll.end(),
                                               [&](const std::string &s) { return s.rfind(pcKind, 0) == 0; }));
    };
    EXPECT_EQ(count("check"), c.szChecks);
    EXPECT_EQ(count("update"), c.szUpdates);
    EXPECT_EQ(count("refresh"), c.szUpdates);
  }
  feed(good);
  EXPECT_EQ(records("update"), std::vector<std::string>{"update 0 1 1 28 " + std::to_string(ethbcastFloat(12.5f))});
}

TEST_F(EthbcastTest, OnlyTheSelectedGpsMovesThePositionAndGoesToTheAdaptor) {
  float fLat = 0, fLon = 0;
  EXPECT_FALSE(T_ETHBCAST_bFetctNMEA2kPosition(&fLat, &fLon));  // no NMEA 2000 GPS
  ethbcastFeedPosition(-43.5f, 170.25f);
  ASSERT_TRUE(T_ETHBCAST_bFetctNMEA2kPosition(&fLat, &fLon));
  EXPECT_EQ(fLat, -43.5f);
  EXPECT_EQ(fLon, 170.25f);
  N2K_STANDIN_vTakeAdapted();
  feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(10.0f), kGpsB, 19));
  ASSERT_TRUE(T_ETHBCAST_bFetctNMEA2kPosition(&fLat, &fLon));
  EXPECT_EQ(fLat, -43.5f);
  EXPECT_TRUE(N2K_STANDIN_vTakeAdapted().empty());
  ethbcastFeedPosition(-44.0f, 170.0f);
  const std::vector<N2K_ADAPT_RECORD> aAdapted = N2K_STANDIN_vTakeAdapted();
  ASSERT_EQ(aAdapted.size(), 2u);
  EXPECT_FALSE(aAdapted[0].bToNMEA2k);
  EXPECT_EQ(aAdapted[0].u32DataId, DI_POSITION_1);
  EXPECT_EQ(aAdapted[1].dbValue.u32Val, ethbcastFloat(170.0f));
}

TEST_F(EthbcastTest, WithNoneSelectedTheGreaterSerialWinsAndOnEqualSerialsTheFirstAdded) {
  const struct {
    const char *pcWhat;
    U32 au32Serial[2];
    U32 u32Chosen;
  } kCases[] = {
      {"second greater", {100, 200}, 1},
      {"first greater", {300, 200}, 0},
      {"equal", {200, 200}, 0},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    T_ETHBCAST_vRestoreDefault();
    addGps(kGpsB, c.au32Serial[0], 1);
    addGps(kGpsC, c.au32Serial[1], 2);
    T_ETHBCAST_vSwtichGPS();
    EXPECT_EQ(T_ETHBCAST_u32SelectedGPSForTest(), c.u32Chosen);
  }
  // The unit's NMEA 2000 GPS, when present, is chosen over any serial number.
  T_ETHBCAST_vRestoreDefault();
  addGps(kGpsB, 900, 1);
  addGps(kGpsA, 100, 0);
  char ac[N2K_SOURCE_INFO] = {};
  std::memcpy(ac, kGpsA.data(), kGpsA.size());
  NMEA2kSource_vSelectNMEA2kGPS(ac, TRUE);
  N2K_STANDIN_vSetGPSSelected(TRUE);
  T_ETHBCAST_vSwtichGPS();
  EXPECT_EQ(T_ETHBCAST_u32SelectedGPSForTest(), 1u);
  N2K_STANDIN_vSetGPSSelected(FALSE);
}

TEST_F(EthbcastTest, AnEleventhReceiverIsRefusedAndTheTableKept) {
  for (U32 n = 0; n < ETHBCAST_GPS_MAX; ++n) addGps(kGpsB + std::to_string(n), n, static_cast<U8>(n));
  addGps(kGpsA, 9999, 10);
  EXPECT_EQ(T_ETHBCAST_u32GPSCountForTest(), ETHBCAST_GPS_MAX);
  T_ETHBCAST_vSwtichGPS();
  EXPECT_EQ(T_ETHBCAST_u32SelectedGPSForTest(), ETHBCAST_GPS_MAX - 1);  // the greatest serial of the ten
}

// The presence rule and the simulation read the kernel clock: the test clock, in a process of their own.
TEST_RUN_APART(EthbcastClock);

TEST(EthbcastClock, ASilentReceiverIsLostAfterMoreThanFiveSecondsAtTheNextLatitudeOfAnyReceiver) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  const struct {
    U64 u64SilentMs;
    std::vector<std::string> asReports;
  } kCases[] = {
      {5000, {}},
      {5100, {"lost 1"}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u64SilentMs);
    T_ETHBCAST_vRestoreDefault();
    N2K_SOURCE_STANDIN_vReset();
    ETHERNET_STANDIN_asTakeNMEA2kStatus();
    addGps(kGpsB, 100, 1);
    addGps(kGpsC, 200, 2);
    feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(1.0f), kGpsB, 19));
    PLATFORM_CLOCK_vAdvanceTestClockMs(c.u64SilentMs);
    feed(ethbcastDatagram(DI_POSITION_2, 0, kGpsC, 19));  // no latitude: no presence check
    EXPECT_TRUE(ETHERNET_STANDIN_asTakeNMEA2kStatus().empty());
    feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(2.0f), kGpsC, 19));
    // C sent its latitude just now; B has been silent for the whole advance.
    EXPECT_EQ(ETHERNET_STANDIN_asTakeNMEA2kStatus(), c.asReports);
  }
  // A lost receiver that sends again is connected again.
  feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(3.0f), kGpsB, 19));
  EXPECT_EQ(ETHERNET_STANDIN_asTakeNMEA2kStatus(), std::vector<std::string>{"connected 1"});
}

TEST(EthbcastClock, SimulatedItemsRampBetweenTheirBoundsAtTheirInterval) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  T_SIMULATION_vClearIDMAP();
  N2K_SOURCE_STANDIN_vReset();
  EXPECT_FALSE(T_SIMULATION_bGetSimulationMode());
  // Row 1: step 1 from 10 to 30 every 10 ticks; row 56: from 5 down to -5.
  std::vector<float> afRise, afFall;
  std::vector<std::string> asFirst;
  for (U32 u32Tick = 1; u32Tick <= 500; ++u32Tick) {
    T_SIMULATION_vStep();
    if (u32Tick == 1) asFirst = N2K_SOURCE_STANDIN_asTake();
    afRise.push_back(T_SIMULATION_fValueForTest(1));
    afFall.push_back(T_SIMULATION_fValueForTest(56));
  }
  EXPECT_TRUE(T_SIMULATION_bGetSimulationMode());
  for (U32 i = 0; i < 9; ++i) EXPECT_EQ(afRise[i], 10.0f) << i;
  const struct {
    U32 u32Tick;
    float fRise, fFall;
  } kCases[] = {
      {10, 11, 5},  // the fall is held at its start for one step
      {19, 11, 5},   {20, 12, 4},   {110, 21, -5}, {120, 22, -5}, {130, 23, -4}, {200, 30, 3},
      {210, 30, 4},  {220, 29, 5},  {230, 28, 5},  {410, 10, 2},  {420, 10, 3},  {430, 11, 4},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u32Tick);
    EXPECT_FLOAT_EQ(afRise[c.u32Tick - 1], c.fRise);
    EXPECT_FLOAT_EQ(afFall[c.u32Tick - 1], c.fFall);
  }
  // Every published row goes to the source manager; the first ground speed chooses the simulated GPS.
  const std::vector<std::string> &asAll = asFirst;
  EXPECT_EQ(std::count(asAll.begin(), asAll.end(), "select SIMUDATA|PVK,GPS2000,Instance 0|1011020060 0"), 1);
  EXPECT_NE(std::find(asAll.begin(), asAll.end(), "save 1 SIMUDATA|PVK,SPD2000,Instance 0|1011020060"), asAll.end());
  EXPECT_EQ(std::count_if(asAll.begin(), asAll.end(), [](const std::string &s) { return s.rfind("save 333", 0) == 0; }),
            0);
}

}  // namespace
