// The NMEA 2000 data alarms: thresholds in the user's units, the shared temperature threshold, the engine
// enables with their write-back, and the total fuel level as integer or fraction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "n2k/n2k_alarm.h"
#include "n2k/nmea2k_source.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "test_environment.h"

namespace {

TEST_RUN_APART(N2kAlarm);

// What the alarm task was asked: "set <alarm> <text>" or "clear <alarm>".
std::vector<std::string> requests() {
  std::vector<std::string> as;
  while (void *pv = L_MBOX_Receive(M_DUMMY)) {
    const CMD_ID cmd = static_cast<GENERIC_MESSAGE *>(pv)->Cmd;
    if (cmd == CMD_ID_SET_ALARM) {
      const auto *p = static_cast<ALARM_SET_MESSAGE *>(pv);
      EXPECT_EQ(p->InitialToneID, TONE_GENERAL_ALERT);
      as.push_back("set " + std::to_string(p->Priority) + " " + p->pMessageString);
    } else if (cmd == CMD_ID_CLEAR_ALARM) {
      as.push_back("clear " + std::to_string(static_cast<ALARM_CLEAR_MESSAGE *>(pv)->Priority));
    }
    H_MEMORY_vFree(pv);
  }
  return as;
}

void receive(U32 u32Id, U32 u32Word, U32 u32Type) {
  char ac[N2K_SOURCE_INFO] = "N2K\nPVK,SIM\n1";
  U32 u32Index = 0;
  U8 u8Instance = 0;
  NMEA2kSource_bSaveSource(u32Id, ac, &u32Index, &u8Instance);
  NMEA2kSource_bUpdateData(u32Index, u8Instance, u32Id, u32Type, u32Word);
}
void receiveFloat(U32 u32Id, float f) {
  U32 u;
  std::memcpy(&u, &f, 4);
  receive(u32Id, u, D_FLOAT);
}
void setFloat(const char (&key)[5], float f, DATA_TYPE type) {
  H_DATABASE_bUpdateEverythingFloat(FCID(key), f, P_NORMAL, type, nullptr, DB_NO_TIMEOUT);
}
void setU32(const char (&key)[5], U32 u) {
  H_DATABASE_bUpdateEverythingU32(FCID(key), u, P_NORMAL, D_UNSIGNED32, nullptr, DB_NO_TIMEOUT);
}

class N2kAlarm : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bIsTestClock() && !PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull)) {
      GTEST_SKIP() << "the clock was read before this test; run it in a process of its own";
    }
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SUDP"), U_METRES, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), U_CELSIUS, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    NMEA2kSource_vRemoveAllSouceList();
    DataMgr_vRemoveAllData();
    NMEA2kSource_bInit();
    CAlarm::vReleaseAlarmInstance();
    requests();
  }
  void TearDown() override {
    CAlarm::vReleaseAlarmInstance();
    requests();
  }
  static std::vector<std::string> tick() {
    CAlarm::pGetInstance()->OnTick();
    return requests();
  }
};

using Requests = std::vector<std::string>;

TEST_F(N2kAlarm, ShallowWaterRisesOnceAndClearsOnlyAboveTheThreshold) {
  setFloat("SDA1", 2.0f, D_DEPTH);
  const struct {
    float fDepth;
    Requests expected;
  } kSteps[] = {
      {1.5f, {"set 8 NMEA2K Shallow Water Alarm"}}, {1.0f, {}}, {2.0f, {}}, {2.1f, {"clear 8"}}, {2.5f, {}},
  };
  for (const auto &s : kSteps) {
    SCOPED_TRACE(s.fDepth);
    receiveFloat(DI_DEPTH, s.fDepth);
    EXPECT_EQ(tick(), s.expected);
  }
  // The shallow alarm off, the deep alarm still works; in feet the threshold is converted, not the rule.
  setFloat("SDA1", 0.0f, D_DEPTH);
  setFloat("SDA2", 10.0f, D_DEPTH);
  H_DATABASE_bUpdateEverythingU32(FCID("SUDP"), U_FEET, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
  receiveFloat(DI_DEPTH, 1.0f);
  EXPECT_EQ(tick(), Requests{});
  receiveFloat(DI_DEPTH, 10.5f);
  EXPECT_EQ(tick(), Requests{"set 9 NMEA2K Deep Water Alarm"});
}

TEST_F(N2kAlarm, OneWaterThresholdDrivesTheHighAndTheLowAlarm) {
  setFloat("SWTP", 20.0f, D_TEMPERATURE);
  receiveFloat(DI_SEA_TEMPERATURE, 25.0f);
  EXPECT_EQ(tick(), Requests{"set 41 NMEA2K Temperature Alarm (Water)"});
  receiveFloat(DI_SEA_TEMPERATURE, 15.0f);
  EXPECT_EQ(tick(), (Requests{"clear 41", "set 42 NMEA2K Temperature Alarm (Water)"}));
  // No data: nothing changes.
  PLATFORM_CLOCK_vAdvanceTestClockMs(10001);
  EXPECT_EQ(tick(), Requests{});
  EXPECT_TRUE(CAlarm::pGetInstance()->bActivated(SEA_TEMPERATURE_LOW_ALARM));
}

TEST_F(N2kAlarm, EngineFlagsFollowTheirEnables) {
  setU32("SAI2", 1);
  receive(DI_CHECK_ENGINE, 1, D_UNSIGNED32);
  EXPECT_EQ(tick(), Requests{"set 49 Check Engine Alarm"});
  receive(DI_CHECK_ENGINE, 0, D_UNSIGNED32);
  EXPECT_EQ(tick(), Requests{"clear 49"});
  receive(DI_CHECK_ENGINE, 1, D_UNSIGNED32);
  EXPECT_EQ(tick(), Requests{"set 49 Check Engine Alarm"});
  setU32("SAI2", 0);  // the rule off: its alarm cleared
  EXPECT_EQ(tick(), Requests{"clear 49"});
  // An enable above 1 is written back as off and raises nothing.
  setU32("SAI4", 3);
  DB_DATA_TYPE v = {};
  v.u32Val = 1;  // the flag up
  CAlarm::pGetInstance()->vCheckNMEA2KAlarms(DI_ENGINE_OVER_TEMPERATORE, &v);
  EXPECT_EQ(requests(), Requests{});
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SAI4"), 99), 0u);
}

TEST_F(N2kAlarm, TotalFuelComparesAPercentageWhetherTheLevelIsAnIntegerOrAFraction) {
  // As the alarm menu's slider writes it: a whole percentage in the key's integer format.
  H_DATABASE_bUpdateEverythingS32(FCID("SAI1"), 10, P_NORMAL, D_PERCENT, nullptr, DB_NO_TIMEOUT);
  receiveFloat(DI_TOTAL_FUEL_LEVEL, 0.05f);
  EXPECT_EQ(tick(), Requests{"set 48 Total Fuel Alarm"});
  receiveFloat(DI_TOTAL_FUEL_LEVEL, 0.5f);
  EXPECT_EQ(tick(), Requests{"clear 48"});
  CAlarm::vReleaseAlarmInstance();
  DataMgr_vRemoveAllData();
  receive(DI_TOTAL_FUEL_LEVEL, 5, D_UNSIGNED32);
  EXPECT_EQ(tick(), Requests{"set 48 Total Fuel Alarm"});
  receive(DI_TOTAL_FUEL_LEVEL, 50, D_UNSIGNED32);
  EXPECT_EQ(tick(), Requests{"clear 48"});
}

}  // namespace
