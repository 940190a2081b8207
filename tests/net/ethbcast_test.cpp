// The broadcast instrument-data receiver: the datagram checks, the hand-over to the source manager, the NMEA
// 2000 GPS table with its presence rule on the test clock, and the simulation's ramps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ethbcast_datagram.h"
#include "n2k/nmea2k_source.h"
#include "n2k/nmea_adaptor.h"
#include "kernel/memory.h"
#include "net/ethbcast.h"
#include "nmea/nmea_task.h"
#include "net/netsource_lists.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "settings/database.h"
#include "test_environment.h"

namespace {

const std::string kGpsA = "GATEWAY\nPVK,GPS2000,Instance 0\n1011020060";
const std::string kGpsB = "GATEWAY\nPVK,GPS3000,Instance 1\n1011020099";
const std::string kGpsC = "GATEWAY\nPVK,GPS4000,Instance 2\n1011020099";

void feed(const std::vector<U8> &a) { T_ETHBCAST_vHandleDatagram(a.data(), static_cast<S32>(a.size())); }

// The ground-truth speed the store answers; N2K_INVALID_VALUE when none was stored.
U32 storedSpeed() {
  DB_DATA_TYPE value = {};
  value.u32Val = N2K_INVALID_VALUE;
  DataMgr_bGetData(DI_SPEED_THROUGH_WATER, &value, nullptr);
  return value.u32Val;
}

// The instances of the greyed NMEA 2000 GPS entries.
std::vector<U32> greyedGps() {
  NETSOURCE_ITEM aItems[16];
  std::vector<U32> au32;
  const U32 n = T_ETHERNET_u32CopyList(NET_GPS_TAB, aItems, 16);
  for (U32 i = 0; i < n; ++i) {
    if (aItems[i].eModel == NET_MODEL_NMEA2K && aItems[i].bGrayed) au32.push_back(aItems[i].eCol4Val);
  }
  return au32;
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
    T_ETHBCAST_vResetDropLogForTest();  // the namespace runs before may have logged the same faults
    n2kStoreReset();
    T_ETHERNET_vResetSourcesForTest();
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
  // Each dropped one is logged with its fault (one line per fault in ten seconds: the second of a fault is left out).
  const struct {
    const char *pcWhat;
    std::vector<U8> datagram;
    const char *pcFault;  // nullptr: stored
  } kCases[] = {
      {"whole", good, nullptr},
      {"one payload byte changed", changed(40), "dropped: checksum mismatch"},
      {"crc changed", changed(4), "dropped: checksum mismatch"},
      {"start tag changed", changed(0), "dropped: no start tag"},
      {"95 bytes", std::vector<U8>(good.begin(), good.begin() + 95), "95 bytes dropped: wrong length"},
      {"28 bytes", std::vector<U8>(good.begin(), good.begin() + 28), "dropped: wrong length"},
      {"end tag not last", endTagInside, "dropped: no end tag at its end"},
      {"version 2", [&] {
         std::vector<U8> a = good;
         a[ETHBCAST_OFFSET_VERSION] = 2;
         U16 u16 = 0;
         U_CRC16_vCrc16(&u16, a.data() + 6, 86, TRUE);
         ethbcastPut(a, 4, u16, 2);
         return a;
       }(), "dropped: unknown version"},
      {"length 85", wrongLength, "dropped: wrong length field"},
      {"id 333 without the heartbeat value", ethbcastDatagram(DI_MAX, 7, kGpsA, 30),
       "dropped: data id 333 without the heartbeat value (data id 333, type 30, value 0x00000007)"},
      {"id 334", ethbcastDatagram(334, 1, kGpsA), "dropped: data id beyond 333"},
      {"data type 99", ethbcastDatagram(DI_SPEED_THROUGH_WATER, ethbcastFloat(12.5f), kGpsA, 99),
       "dropped: unknown data type (data id 1, type 99"},
      {"a float NaN", ethbcastDatagram(DI_SPEED_THROUGH_WATER, 0x7FC00000u, kGpsA, D_SPEED),
       "dropped: value not a number (data id 1, type 4, value 0x7FC00000)"},
      {"a float infinity", ethbcastDatagram(DI_SPEED_THROUGH_WATER, 0xFF800000u, kGpsA, D_FLOAT),
       "dropped: value not a number"},
  };
  testing::internal::CaptureStdout();
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    n2kStoreReset();
    feed(c.datagram);
    EXPECT_EQ(storedSpeed(), c.pcFault == nullptr ? ethbcastFloat(12.5f) : N2K_INVALID_VALUE);
    // Nothing dropped makes a source.
    if (c.pcFault != nullptr) {
      EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceSpeed), 1u);
    }
  }
  // The same word in an integer item is a number.
  n2kStoreReset();
  feed(ethbcastDatagram(DI_ENGINE_HOURS, 0x7FC00000u, "GATEWAY\nPVK,ENG500,Instance 0\n1", D_UNSIGNED32));
  DB_DATA_TYPE hours = {};
  EXPECT_TRUE(DataMgr_bGetData(DI_ENGINE_HOURS, &hours, nullptr));
  EXPECT_EQ(hours.u32Val, 0x7FC00000u);
  const std::string sLog = testing::internal::GetCapturedStdout();
  for (const auto &c : kCases) {
    if (c.pcFault != nullptr) {
      EXPECT_NE(sLog.find(c.pcFault), std::string::npos) << c.pcWhat << "\n" << sLog;
    }
  }
  EXPECT_EQ(sLog.find("dropped: unknown data type (data id 1, type 30"), std::string::npos) << sLog;
  // The heartbeat marks the gateway and is neither a source nor a value.
  n2kStoreReset();
  feed(ethbcastDatagram(DI_MAX, 0xAA55A55Au, kGpsA, 30));
  EXPECT_TRUE(NMEA2kSource_bIsNMEA2kGatewayConnected());
  for (U32 t = 0; t < e_NMEA2kSourceMAX; ++t) {
    EXPECT_EQ(NMEA2kSource_u32GetSourceCount(static_cast<E_SOURCE_TYPE>(t)), t <= e_NMEA2kSourceWind ? 1u : 0u) << t;
  }
}

TEST_F(EthbcastTest, OnlyTheSelectedGpsMovesThePositionAndGoesToTheAdaptor) {
  float fLat = 0, fLon = 0;
  EXPECT_FALSE(T_ETHBCAST_bFetctNMEA2kPosition(&fLat, &fLon));  // no NMEA 2000 GPS
  ethbcastFeedPosition(-43.5f, 170.25f);
  ASSERT_TRUE(T_ETHBCAST_bFetctNMEA2kPosition(&fLat, &fLon));
  EXPECT_EQ(fLat, -43.5f);
  EXPECT_EQ(fLon, 170.25f);
  n2kTakeNmeaMessages();
  // B is new to the store, which offers it to the GPS tab; the unit's own NMEA 2000 GPS stays chosen.
  U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
  feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(10.0f), kGpsB, 19));
  ASSERT_TRUE(T_ETHBCAST_bFetctNMEA2kPosition(&fLat, &fLon));
  EXPECT_EQ(fLat, -43.5f);
  EXPECT_TRUE(n2kTakeNmeaMessages().empty());
  ethbcastFeedPosition(-44.0f, 170.0f);
  const std::vector<NMEA2K_MESSAGE> aSent = n2kTakeNmeaMessages();
  ASSERT_EQ(aSent.size(), 2u);
  EXPECT_EQ(aSent[0].FourCharId, FCID("ILTD"));
  EXPECT_EQ(aSent[1].FourCharId, FCID("ILND"));
  EXPECT_EQ(aSent[1].dbValue.u32Val, ethbcastFloat(170.0f));
  U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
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
  U32 u32Index = 0;
  U8 u8Instance = 0;
  NMEA2kSource_bSaveSource(DI_POSITION_1, ac, &u32Index, &u8Instance);
  NMEA2kSource_vSelectNMEA2kGPS(ac, TRUE);
  U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
  T_ETHBCAST_vSwtichGPS();
  EXPECT_EQ(T_ETHBCAST_u32SelectedGPSForTest(), 1u);
  U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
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
    std::vector<U32> au32Greyed;
  } kCases[] = {
      {5000, {}},
      {5100, {0}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u64SilentMs);
    T_ETHBCAST_vRestoreDefault();
    n2kStoreReset();
    T_ETHERNET_vResetSourcesForTest();
    // The store lists each GPS when it first sends: B in slot 0, C in slot 1.
    feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(1.0f), kGpsB, 19));
    PLATFORM_CLOCK_vAdvanceTestClockMs(c.u64SilentMs);
    feed(ethbcastDatagram(DI_POSITION_2, 0, kGpsC, 19));  // no latitude: no presence check
    EXPECT_TRUE(greyedGps().empty());
    feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(2.0f), kGpsC, 19));
    // C sent its latitude just now; B has been silent for the whole advance.
    EXPECT_EQ(greyedGps(), c.au32Greyed);
  }
  // A lost receiver that sends again is connected again.
  feed(ethbcastDatagram(DI_POSITION_1, ethbcastFloat(3.0f), kGpsB, 19));
  EXPECT_TRUE(greyedGps().empty());
}

TEST(EthbcastClock, SimulatedItemsRampBetweenTheirBoundsAtTheirInterval) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  T_SIMULATION_vClearIDMAP();
  n2kStoreReset();
  EXPECT_FALSE(T_SIMULATION_bGetSimulationMode());
  // Row 1: step 1 from 10 to 30 every 10 ticks; row 56: from 5 down to -5.
  std::vector<float> afRise, afFall;
  std::vector<std::string> asFirst;
  for (U32 u32Tick = 1; u32Tick <= 500; ++u32Tick) {
    T_SIMULATION_vStep();
    if (u32Tick == 1) {
      char aac[2][N2K_SOURCE_INFO] = {};
      NMEA2kSource_u32GetSourceInfo(e_NMEA2kSourceSpeed, 1, aac);
      asFirst.push_back(aac[0]);
      EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceGPS), 1u);
      NMEA2kSource_u32GetSourceInfo(e_NMEA2kSourceGPS, 1, aac);
      asFirst.push_back(aac[0]);
      EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceGPS, 1), 0u);
    }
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
  // Every published row goes to the store: the speed sender (one source, its instance field dropped) and the
  // simulated GPS, chosen by the first ground speed.
  EXPECT_EQ(asFirst, (std::vector<std::string>{"SIMUDATA\nPVK,SPD2000\n1011020060",
                                                "SIMUDATA\nPVK,GPS2000,Instance 0\n1011020060"}));
}

}  // namespace
