// The water temperature task run message by message on the test thread: its notices come back through its own
// mailbox, and the alarm task, the menu task and the gateway are mailboxes the test reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/water/water_temp.h"
#include "sonar/water/water_temp_table.h"
#include "test_environment.h"
#include "ui/info/alarm.h"
#include "ui/info/info_request.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

namespace {

// The key as FCID packs it, for keys held in tables.
FOURCHARID fcidOf(const char *pc) {
  return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
}

constexpr U32 kOpenLine = 1023u << 6;  // reads -65 C: never published
U32 raw(U32 u32Index) { return u32Index << 6; }

struct Alarm {
  CMD_ID eCmd;
  S32 s32Priority;
  std::string sText;
  void (*pfnCancel)(void);
};

struct MenuItem {
  std::string sTitle;
  std::string sTab;
  U32 u32Priority;
  FOURCHARID fcid;
};

class WaterTemp : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vEmptyForTest();
    U_CONVERT_vInitialiseConversionUtility();
    U_INFO_vResetForTest();
    T_TEMP_vResetForTest();
    for (MBOX m : {M_WTEMP, M_DUMMY, M_MENU, M_GATEWAY}) drain(m);
    setU32("TALR", M_DUMMY, D_MAILBOX);
    setU32("TMNU", M_MENU, D_MAILBOX);
    for (const char *pc : {"SIS1", "SIS2", "SIS3", "SIS4", "SIS5"}) {
      H_DATABASE_bUpdateEverythingU32(fcidOf(pc), 0, P_NORMAL, D_FCID, nullptr, DB_NO_TIMEOUT);
    }
  }
  void TearDown() override {
    for (MBOX m : {M_WTEMP, M_DUMMY, M_MENU, M_GATEWAY}) drain(m);
  }
  static void drain(MBOX m) {
    while (void *pv = L_MBOX_Receive(m)) {
      auto *pHeader = static_cast<GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_GATEWAY_DATA) H_MEMORY_vFree(static_cast<GATEWAY_DATA_MESSAGE *>(pv)->gwdata);
      H_MEMORY_vDumpMail(pv);
    }
  }
  static void setU32(const char *pcKey, U32 u32, DATA_TYPE e = D_UNKNOWN) {
    H_DATABASE_bUpdateEverythingU32(fcidOf(pcKey), u32, P_NORMAL, e, nullptr, DB_NO_TIMEOUT);
  }
  static void setFloat(const char *pcKey, float f, DATA_TYPE e = D_TEMPERATURE) {
    H_DATABASE_bUpdateEverythingFloat(fcidOf(pcKey), f, P_NORMAL, e, nullptr, DB_NO_TIMEOUT);
  }
  // The task handles everything waiting in its mailbox.
  static void pump() {
    while (void *pv = L_MBOX_Receive(M_WTEMP)) T_TEMP_vHandleMessage(pv);
  }
  static void start(U32 u32Transducer, U32 u32PaddleWheel) {
    H_DATABASE_bUpdateEverythingU32(FCID("AD02"), u32Transducer, P_NORMAL, D_UNKNOWN, nullptr, 1);
    H_DATABASE_bUpdateEverythingU32(FCID("AD00"), u32PaddleWheel, P_NORMAL, D_UNKNOWN, nullptr, 1);
    T_TEMP_vInit();
    pump();
  }
  static void reading(const char *pcKey, U32 u32Raw) {
    H_DATABASE_bUpdateValueU32(fcidOf(pcKey), u32Raw, P_NORMAL);
    pump();
  }
  static void set(const char *pcKey, float f) {
    H_DATABASE_bUpdateValueFloat(fcidOf(pcKey), f, P_NORMAL);
    pump();
  }
  static void setValue(const char *pcKey, U32 u32) {
    H_DATABASE_bUpdateValueU32(fcidOf(pcKey), u32, P_NORMAL);
    pump();
  }
  static void pastStartDelay() {
    PLATFORM_CLOCK_vAdvanceTestClockMs(5001);
  }
  static float value(const char *pcKey) {
    float f = NAN;
    H_DATABASE_bFetchFloat(fcidOf(pcKey), &f, nullptr, nullptr);
    return f;
  }
  static U32 u32(const char *pcKey) {
    U32 u = 0xDEADBEEF;
    H_DATABASE_bFetchU32(fcidOf(pcKey), &u, nullptr, nullptr);
    return u;
  }
  static std::string name(const char *pcKey) {
    DB_ATTRIBUTES a{};
    if (!H_DATABASE_bFetch(fcidOf(pcKey), nullptr, nullptr, &a) || a.ppcText == nullptr) return "";
    return a.ppcText[0];
  }
  static std::vector<Alarm> alarms() {
    std::vector<Alarm> list;
    while (void *pv = L_MBOX_Receive(M_DUMMY)) {
      auto *pHeader = static_cast<GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_SET_ALARM) {
        auto *p = static_cast<ALARM_SET_MESSAGE *>(pv);
        EXPECT_EQ(p->InitialToneID, TONE_GENERAL_ALERT);
        list.push_back({CMD_ID_SET_ALARM, p->Priority, p->pMessageString, p->pFunctionAlarmCancel});
      } else {
        list.push_back({CMD_ID_CLEAR_ALARM, static_cast<ALARM_CLEAR_MESSAGE *>(pv)->Priority, "", nullptr});
      }
      H_MEMORY_vFree(pv);
    }
    return list;
  }
  // Registered items (and, when asked, the titles removed) since the last call.
  static std::vector<MenuItem> menus(std::vector<std::string> *pasRemoved = nullptr) {
    std::vector<MenuItem> list;
    while (void *pv = L_MBOX_Receive(M_MENU)) {
      auto *pHeader = static_cast<GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        auto *p = static_cast<MSG_ADD_MENU_ITEM *>(pv);
        list.push_back({(*p->descriptor.pMenuName)[0], (*p->pTabName)[0],
                        static_cast<U32>(p->descriptor.menuPriority), p->descriptor.parameters.slider.FourCharId});
      } else if (pHeader->Cmd == CMD_ID_UNREGISTER_MENU_ITEM && pasRemoved != nullptr) {
        pasRemoved->push_back((*static_cast<MSG_REMOVE_MENU *>(pv)->pMenuName)[0]);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return list;
  }
  static std::vector<U32> gateway() {
    std::vector<U32> list;
    while (void *pv = L_MBOX_Receive(M_GATEWAY)) {
      auto *p = static_cast<GATEWAY_DATA_MESSAGE *>(pv);
      EXPECT_EQ(p->header.Cmd, CMD_ID_GATEWAY_DATA);
      EXPECT_EQ(p->datasrc, 0u);
      EXPECT_EQ(*static_cast<U8 *>(p->gwdata), 1);
      list.push_back(p->datatype);
      H_MEMORY_vFree(p->gwdata);
      H_MEMORY_vFree(p);
    }
    return list;
  }
  static bool has(const std::vector<MenuItem> &list, const std::string &sTitle, const char *pcKey, U32 u32Priority) {
    for (const MenuItem &m : list) {
      if (m.sTitle == sTitle && m.fcid == fcidOf(pcKey) && m.u32Priority == u32Priority) return true;
    }
    return false;
  }
  static const TEMP_SENSOR_CONTROL &slot(int n) { return *T_TEMP_psSlotForTest(n); }
};

TEST(WaterTempTable, PassesThroughEveryCalibrationRowAndStaysNearTheChordsBetween) {
  const std::vector<std::pair<U32, float>> rows = {
      {67, 99.89f},  {92, 88.35f},  {122, 78.34f}, {152, 70.64f}, {182, 64.35f}, {212, 59.0f},   {242, 54.31f},
      {272, 50.12f}, {302, 46.29f}, {332, 42.76f}, {362, 39.45f}, {392, 36.32f}, {422, 33.34f},  {452, 30.46f},
      {482, 27.68f}, {512, 24.95f}, {542, 22.27f}, {572, 19.62f}, {602, 16.97f}, {632, 14.3f},   {662, 11.6f},
      {692, 8.84f},  {722, 6.0f},   {752, 3.04f},  {782, -0.07f}, {812, -3.4f},  {842, -7.03f},  {872, -11.05f},
      {902, -15.68f}, {932, -21.24f}, {962, -28.48f}, {992, -39.62f}, {1022, -83.96f}};
  for (U32 i = 0; i <= 66; ++i) ASSERT_EQ(s_fWaterTempLookup[i], 99.9f) << i;
  for (const auto &[u32Index, fC] : rows) EXPECT_EQ(s_fWaterTempLookup[u32Index], fC) << u32Index;
  EXPECT_EQ(s_fWaterTempLookup[1023], -65.0f);
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    const auto [x0, y0] = rows[r];
    const auto [x1, y1] = rows[r + 1];
    for (U32 i = x0; i <= x1; ++i) {
      ASSERT_LE(s_fWaterTempLookup[i + 1 <= x1 ? i + 1 : i], s_fWaterTempLookup[i]) << "rises at " << i;
      if (i < 117 || i > 925) continue;
      const double dChord = y0 + (y1 - y0) * static_cast<double>(i - x0) / (x1 - x0);
      const double dLimit = i >= 272 && i <= 752 ? 0.05 : 0.22;
      EXPECT_LE(std::fabs(s_fWaterTempLookup[i] - dChord), dLimit) << i;
    }
  }
  // The published range: strictly between -20 and 80 C from 117 to 925.
  EXPECT_GE(s_fWaterTempLookup[116], 80.0f);
  EXPECT_LT(s_fWaterTempLookup[117], 80.0f);
  EXPECT_GT(s_fWaterTempLookup[925], -20.0f);
  EXPECT_LE(s_fWaterTempLookup[926], -20.0f);
}

TEST(WaterTempSweep, GoesDownToItsTurnAndBackIn480Steps) {
  struct Case {
    U16 u16Step;
    U32 u32Raw;
  };
  const Case cases[] = {{0, 41600}, {1, 41574}, {120, 38400}, {240, 35200}, {241, 35226}, {479, 41573}};
  for (const Case &c : cases) EXPECT_EQ(T_TEMP_u32SweepRaw(c.u16Step), c.u32Raw) << c.u16Step;
}

TEST_F(WaterTemp, StartsOnTheReadingsPublishesThemAndSignalsItsStart) {
  start(raw(512), raw(542));
  EXPECT_EQ(u32("TTEM"), static_cast<U32>(M_WTEMP));
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_TEMP_INIT), -lsSEMA_DONE);
  L_SEMA_Wait(SEMA_TEMP_INIT);
  EXPECT_FLOAT_EQ(value("ITMT"), 24.95f);
  EXPECT_FLOAT_EQ(value("ITMP"), 24.95f);
  EXPECT_FLOAT_EQ(value("ITMS"), 22.27f);
  EXPECT_EQ(name("ITMP"), "Temperature");
  // Twice the raw reading's time-out (1 s here), but at least 3 s: readings come at most twice a second, only
  // with pings, and a reading or two late must not blank the readout.
  DB_ATTRIBUTES a{};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("ITMT"), nullptr, nullptr, &a));
  EXPECT_EQ(a.u32TimeOut, 3u);
  // The temperature readout is placed once, in box 1.
  EXPECT_EQ(u32("SIS1"), FCID("BTMP"));
  EXPECT_EQ(u32("BTMP"), FCID("ITMP"));
  BOOLEAN bPlaced = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("SFTM"), &bPlaced, nullptr, nullptr));
  EXPECT_TRUE(bPlaced);
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_TRANSDUCER));
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_PADDLEWHEEL));
  EXPECT_FALSE(T_TEMP_bIsSensorPresent(SENSOR_TEMP1));
  EXPECT_FALSE(T_TEMP_bIsSensorPresent(99));
  // The first reading of each local sensor goes to the gateway: the primary one as 24, the other as 25.
  EXPECT_EQ(gateway(), (std::vector<U32>{GW_TP_Sensor_OnOffLine, GW_TP_Aux_Sensor_OnOffLine}));
  const std::vector<MenuItem> list = menus();
  EXPECT_TRUE(has(list, "Units - Temp", "SUTE", MENU_UNITS_TEMP));
}

TEST_F(WaterTemp, OnlyReadingsStrictlyInsideMinus20To80ArePublished) {
  start(kOpenLine, kOpenLine);
  struct Case {
    U32 u32Index;
    bool bPublished;
  };
  const Case cases[] = {{116, false}, {117, true}, {925, true}, {926, false}, {1023, false}, {0, false}};
  for (const Case &c : cases) {
    H_DATABASE_vDeleteEntry(FCID("ITMT"));
    reading("AD02", raw(c.u32Index));
    EXPECT_EQ(H_DATABASE_bFetch(FCID("ITMT"), nullptr, nullptr, nullptr) != FALSE, c.bPublished) << c.u32Index;
  }
  // An invalid notice is skipped.
  H_DATABASE_vDeleteEntry(FCID("ITMT"));
  H_DATABASE_vRelinquishOwnership(FCID("AD02"));
  pump();
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("ITMT"), nullptr, nullptr, nullptr));
}

TEST_F(WaterTemp, APaddleWheelAloneIsTheMainSensorWithTheMainAlarm) {
  start(kOpenLine, raw(572));
  const std::vector<MenuItem> list = menus();
  EXPECT_TRUE(has(list, "Temp. Alarm", "SATM", MENU_TEMPERATURE_ALARM));
  EXPECT_TRUE(has(list, "Temp. Offset", "SCAT", MENU_TEMP_OFFSET));
  EXPECT_FALSE(has(list, "Aux. Temp. Alarm", "SATX", MENU_AUX_TEMPERATURE_ALARM));
  EXPECT_EQ(u32("BTMP"), FCID("ITMP"));
  EXPECT_FLOAT_EQ(value("ITMP"), 19.62f);
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("ITMT"), nullptr, nullptr, nullptr));
  EXPECT_EQ(gateway(), std::vector<U32>{GW_TP_Sensor_OnOffLine});
  EXPECT_EQ(slot(SENSOR_PADDLEWHEEL).fcidAlarmItem, FCID("SATM"));
  // Its alarm is the main one.
  pastStartDelay();
  set("SATM", 20.0f);
  reading("AD00", raw(602));
  reading("AD00", raw(572));
  const std::vector<Alarm> list2 = alarms();
  ASSERT_EQ(list2.size(), 1u);
  EXPECT_EQ(list2[0].eCmd, CMD_ID_SET_ALARM);
  EXPECT_EQ(list2[0].s32Priority, WATER_TEMPERATURE_ALARM);
  EXPECT_EQ(list2[0].sText, "Temp. Alarm");
  // The user's cancel goes to the linked unit.
  ASSERT_NE(list2[0].pfnCancel, nullptr);
  list2[0].pfnCancel();
  EXPECT_EQ(gateway(), std::vector<U32>{GW_TP_Cancel_Temp_Alarm});
}

TEST_F(WaterTemp, TheSecondLocalSensorToReadMakesThePaddleWheelTheAuxiliarySensor) {
  for (bool bTransducerFirst : {true, false}) {
    SetUp();
    if (bTransducerFirst) {
      start(raw(512), kOpenLine);
      reading("AD00", raw(542));
    } else {
      start(kOpenLine, raw(542));
      reading("AD02", raw(512));
    }
    const std::vector<MenuItem> list = menus();
    EXPECT_TRUE(has(list, "Aux. Temp. Alarm", "SATX", MENU_AUX_TEMPERATURE_ALARM)) << bTransducerFirst;
    EXPECT_TRUE(has(list, "Aux. Temp. Offset", "SCAX", MENU_TEMP_OFFSET)) << bTransducerFirst;
    EXPECT_EQ(slot(SENSOR_PADDLEWHEEL).fcidAlarmItem, FCID("SATX"));
    EXPECT_EQ(slot(SENSOR_PADDLEWHEEL).fcidCalibrationItem, FCID("SCAX"));
    EXPECT_EQ(slot(SENSOR_TRANSDUCER).fcidAlarmItem, FCID("SATM"));
    EXPECT_EQ(slot(SENSOR_TRANSDUCER).fcidCalibrationItem, FCID("SCAT"));
    EXPECT_EQ(u32("BTMX"), FCID("ITMS"));
    EXPECT_EQ(name("BTMX"), "Aux. Temperature");
    reading("AD00", raw(542));
    EXPECT_EQ(name("ITMS"), "Aux. Temperature");
    // The transducer is the primary sensor from its first reading on.
    reading("AD02", raw(512));
    EXPECT_FLOAT_EQ(value("ITMP"), 24.95f);
    EXPECT_FLOAT_EQ(value("ITMT"), 24.95f);
  }
}

TEST_F(WaterTemp, TheAlarmSoundsAtTheBandAndRearmsOnlyOutsideItsHysteresis) {
  start(raw(512), raw(542));
  pastStartDelay();
  set("SRTM", 20.0f);
  struct Step {
    float fC;
    bool bAlarm;
  };
  // Rising through 20 C it sounds at 19.5 and re-arms only above 21.0 or at 19.0 and below; falling, it sounds
  // below 20.5.
  const Step steps[] = {{15.0f, false},  {19.4f, false}, {19.5f, true},  {21.0f, false},  {19.01f, false},
                        {19.0f, false},  {19.49f, false}, {19.5f, true},  {21.01f, false}, {20.5f, false},
                        {20.49f, true},  {19.0f, false}, {18.99f, false}, {19.5f, true}};
  for (const Step &s : steps) {
    set("IRTP", s.fC);
    const std::vector<Alarm> list = alarms();
    ASSERT_EQ(list.size(), s.bAlarm ? 1u : 0u) << s.fC;
    if (s.bAlarm) {
      EXPECT_EQ(list[0].s32Priority, REMOTE_WATER_TEMPERATURE_ALARM);
      EXPECT_EQ(list[0].sText, "Remote Temp Alarm");
    }
  }
}

TEST_F(WaterTemp, AlarmsWaitFiveSecondsAfterTheStart) {
  start(raw(512), raw(542));
  set("SRTM", 20.0f);
  set("IRTP", 15.0f);
  set("IRTP", 19.8f);
  EXPECT_TRUE(alarms().empty());
  EXPECT_EQ(slot(SENSOR_REMOTE_TRANSDUCER).eTempAlarmState, INITIAL_STATE);
  PLATFORM_CLOCK_vAdvanceTestClockMs(4990);
  set("IRTP", 15.0f);
  EXPECT_EQ(slot(SENSOR_REMOTE_TRANSDUCER).eTempAlarmState, INITIAL_STATE);
  PLATFORM_CLOCK_vAdvanceTestClockMs(11);
  set("IRTP", 15.1f);
  set("IRTP", 19.8f);
  EXPECT_EQ(alarms().size(), 1u);
}

TEST_F(WaterTemp, ASetpointAtTheBottomTurnsTheAlarmOffAndClearsIt) {
  start(raw(512), raw(542));
  pastStartDelay();
  set("SATM", 25.0f);
  reading("AD02", raw(542));
  reading("AD02", raw(512));
  ASSERT_EQ(alarms().size(), 1u);
  set("SATM", 0.0f);
  EXPECT_FALSE(slot(SENSOR_TRANSDUCER).bAlarmEnabled);
  bool bCleared = false;
  for (const Alarm &a : alarms()) {
    bCleared = bCleared || (a.eCmd == CMD_ID_CLEAR_ALARM && a.s32Priority == WATER_TEMPERATURE_ALARM);
  }
  EXPECT_TRUE(bCleared);
  reading("AD02", raw(542));
  reading("AD02", raw(512));
  EXPECT_TRUE(alarms().empty());
}

TEST_F(WaterTemp, EachSlotsAlarmCarriesItsPriorityTextAndCancel) {
  start(raw(512), raw(542));
  pastStartDelay();
  struct Case {
    const char *pcSetpoint;
    const char *pcReading;  // a raw key, else a temperature key
    S32 s32Priority;
    const char *pcText;
    U32 u32Cancel;
  };
  const Case cases[] = {
      {"SATM", "AD02", WATER_TEMPERATURE_ALARM, "Temp. Alarm", GW_TP_Cancel_Temp_Alarm},
      {"SATX", "AD00", AUX_WATER_TEMPERATURE_ALARM, "Aux. Temp. Alarm", GW_TP_Cancel_Aux_Temp_Alarm},
      {"SRTM", "IRTP", REMOTE_WATER_TEMPERATURE_ALARM, "Remote Temp Alarm", GW_TP_Cancel_Remote_Temp_Alarm},
      {"SRTX", "IRTS", REMOTE_AUX_WATER_TEMPERATURE_ALARM, "Remote Aux Temp Alarm",
       GW_TP_Cancel_Remote_Aux_Temp_Alarm},
  };
  gateway();
  for (const Case &c : cases) {
    set(c.pcSetpoint, 25.0f);
    alarms();
    if (c.pcReading[0] == 'A') {
      reading(c.pcReading, raw(542));
      reading(c.pcReading, raw(512));
    } else {
      set(c.pcReading, 22.0f);
      set(c.pcReading, 24.9f);
    }
    const std::vector<Alarm> list = alarms();
    ASSERT_EQ(list.size(), 1u) << c.pcText;
    EXPECT_EQ(list[0].s32Priority, c.s32Priority);
    EXPECT_EQ(list[0].sText, c.pcText);
    ASSERT_NE(list[0].pfnCancel, nullptr);
    list[0].pfnCancel();
    EXPECT_EQ(gateway(), std::vector<U32>{c.u32Cancel});
    set(c.pcSetpoint, 0.0f);
  }
  // The linked unit's cancellations clear the alarms of slots 0-3.
  alarms();
  T_TEMP_vRemotelyCancelledTempAlarm();
  T_TEMP_vRemotelyCancelledAuxTempAlarm();
  T_TEMP_vRemotelyCancelledRemoteTempAlarm();
  T_TEMP_vRemotelyCancelledRemoteAuxTempAlarm();
  std::vector<S32> priorities;
  for (const Alarm &a : alarms()) {
    EXPECT_EQ(a.eCmd, CMD_ID_CLEAR_ALARM);
    priorities.push_back(a.s32Priority);
  }
  EXPECT_EQ(priorities, (std::vector<S32>{WATER_TEMPERATURE_ALARM, AUX_WATER_TEMPERATURE_ALARM,
                                          REMOTE_WATER_TEMPERATURE_ALARM, REMOTE_AUX_WATER_TEMPERATURE_ALARM}));
}

TEST_F(WaterTemp, FahrenheitNarrowsTheBandAndConvertsTheOffsets) {
  start(raw(512), raw(542));
  set("SCAT", 6.0f);
  set("SCAX", -3.0f);
  ASSERT_FLOAT_EQ(slot(SENSOR_TRANSDUCER).fAlarmWindow, 0.5f);
  setValue("SUTE", U_FAHRENHEIT);
  for (int n = SENSOR_TRANSDUCER; n <= SENSOR_REMOTE_PADDLEWHEEL; ++n) {
    EXPECT_EQ(slot(n).fAlarmWindow, 0.2777778f) << n;
    EXPECT_EQ(slot(n).fAlarmHysteresis, 0.2777778f) << n;
  }
  EXPECT_EQ(value("SCAT"), 10.0f);  // 6 x 1.8000001, clamped
  EXPECT_EQ(value("SCAX"), -3.0f * 1.8000001f);
  EXPECT_EQ(slot(SENSOR_TRANSDUCER).fCalibration, 10.0f);
  // An offset in Fahrenheit counts as 5/9 of a degree Celsius.
  reading("AD02", raw(512));
  EXPECT_NEAR(value("ITMT"), 24.95f + 10.0f * 0.5555556f, 1e-4f);
  setValue("SUTE", U_CELSIUS);
  EXPECT_NEAR(value("SCAT"), 5.555556f, 1e-5f);
  EXPECT_EQ(slot(SENSOR_TRANSDUCER).fAlarmWindow, 0.5f);
}

// A networked unit whose network slot 1 is fed by its own transducer.
class WaterTempNetwork : public WaterTemp {
 protected:
  void SetUp() override {
    WaterTemp::SetUp();
    if (IsSkipped()) return;
    setU32("SFEF", 1);
    setU32("SMAC", 0x00123456);
    setU32("SNT1", 0x00123456);
    setU32("SNT2", 0x01123456);
    setU32("ITMC", 0);
  }
};

TEST_F(WaterTempNetwork, ALocalSourceFeedsItsNetworkSlotWithTheLocalOffsetWhileTheLocalSlotStaysUnpublished) {
  setFloat("SCAT", 2.0f, D_FLOAT);
  start(raw(512), raw(542));
  EXPECT_EQ(slot(SENSOR_TEMP1).u32LocalSource, 0u);
  EXPECT_EQ(slot(SENSOR_TEMP1).fcidCalibrationItem, FCID("SCAT"));
  EXPECT_EQ(slot(SENSOR_TEMP2).u32LocalSource, 1u);
  EXPECT_EQ(u32("SFTM"), 0u);
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("ITMT"), nullptr, nullptr, nullptr));
  for (U32 u32Index : {512u, 542u}) {
    reading("AD02", raw(u32Index));
    EXPECT_FLOAT_EQ(value("ITMT"), s_fWaterTempLookup[u32Index] + 2.0f);
    EXPECT_FLOAT_EQ(value("ITMP"), s_fWaterTempLookup[u32Index] + 2.0f);
  }
  EXPECT_EQ(name("ITMT"), "Temp.1");
  DB_ATTRIBUTES a{};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("ITMT"), nullptr, nullptr, &a));
  EXPECT_EQ(a.u32TimeOut, 15u);
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_TEMP1));
  EXPECT_TRUE(gateway().empty());
  // The offset follows the local one.
  set("SCAT", 1.0f);
  reading("AD02", raw(512));
  EXPECT_FLOAT_EQ(value("ITMT"), 25.95f);
  // Another unit's sensor: no local readings any more.
  setValue("SNT1", 0x00654321);
  EXPECT_EQ(slot(SENSOR_TEMP1).u32LocalSource, TEMP_NO_SOURCE);
  reading("AD02", raw(542));
  EXPECT_FLOAT_EQ(value("ITMT"), 25.95f);
}

// A unit started on a network whose slots take another unit's sensors: its own sensors are not published, yet
// each is present (offered to the network, 'IFTS'/'IFTA' for its source lists) from its first good reading.
TEST_F(WaterTempNetwork, OwnSensorsThatReadArePresentThoughUnpublished) {
  setU32("SNT1", 0x00654321);
  setU32("SNT2", 0x01654321);
  start(kOpenLine, kOpenLine);
  reading("AD02", kOpenLine);
  reading("AD00", raw(542));
  EXPECT_FALSE(T_TEMP_bIsSensorPresent(SENSOR_TRANSDUCER));
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_PADDLEWHEEL));
  BOOLEAN bFound = FALSE;
  EXPECT_FALSE(H_DATABASE_bFetchBoolean(FCID("IFTS"), &bFound, nullptr, nullptr) && bFound);
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IFTA"), &bFound, nullptr, nullptr) && bFound);
  reading("AD02", raw(512));
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_TRANSDUCER));
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IFTS"), &bFound, nullptr, nullptr) && bFound);
  for (const char *pc : {"ITMT", "ITMS", "ITMP"}) {
    EXPECT_FALSE(H_DATABASE_bFetch(fcidOf(pc), nullptr, nullptr, nullptr)) << pc;
  }
  EXPECT_TRUE(gateway().empty());
}

TEST_F(WaterTempNetwork, FewerNetworkSlotsRemoveEveryNetworkSliderAndSetTheFirstUpAgain) {
  start(raw(512), raw(542));
  menus();
  setValue("ITMC", 3);
  std::vector<MenuItem> list = menus();
  EXPECT_TRUE(has(list, "Temp1 Alarm", "SATM", 496));
  EXPECT_TRUE(has(list, "Temp2 Alarm", "SATX", 497));
  EXPECT_TRUE(has(list, "Temp3 Alarm", "SRTM", 498));
  EXPECT_EQ(u32("BRTP"), FCID("IRTP"));
  setValue("ITMC", 1);
  std::vector<std::string> removed;
  list = menus(&removed);
  for (const char *pc : {"Temp1 Alarm", "Temp2 Alarm", "Temp3 Alarm", "Temp4 Alarm"}) {
    EXPECT_NE(std::find(removed.begin(), removed.end(), pc), removed.end()) << pc;
  }
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(has(list, "Temp1 Alarm", "SATM", 496));
  EXPECT_EQ(u32("BTMP"), FCID("ITMT"));
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("BRTP"), nullptr, nullptr, nullptr));
  // A count from the network beyond four slots uses four.
  setValue("ITMC", 9);
  EXPECT_TRUE(has(menus(), "Temp4 Alarm", "SRTX", 499));
}

TEST_F(WaterTempNetwork, TheLinkedUnitsTemperaturesAreIgnored) {
  start(raw(512), raw(542));
  pastStartDelay();
  set("SRTM", 20.0f);
  set("IRTP", 15.0f);
  set("IRTP", 19.8f);
  EXPECT_TRUE(alarms().empty());
  EXPECT_EQ(slot(SENSOR_REMOTE_TRANSDUCER).eTempAlarmState, INITIAL_STATE);
}

TEST_F(WaterTemp, ThePointOfSaleSweepReplacesTheReadingsAndComesBackAfter480) {
  start(raw(512), raw(542));
  setValue("CCST", 6);  // not yet watched: run-system registers it
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pMsg->Cmd = CMD_ID_RUN_SYSTEM;
  T_TEMP_vHandleMessage(pMsg);
  pump();
  reading("AD02", raw(512));
  const U32 u32First = slot(SENSOR_TRANSDUCER).u32RawCounts;
  EXPECT_EQ(u32First, T_TEMP_u32SweepRaw(34));
  U32 u32Low = u32First, u32High = u32First;
  for (int n = 1; n < 480; ++n) {
    reading("AD02", raw(n % 2 == 0 ? 512 : 513));
    u32Low = std::min(u32Low, slot(SENSOR_TRANSDUCER).u32RawCounts);
    u32High = std::max(u32High, slot(SENSOR_TRANSDUCER).u32RawCounts);
  }
  EXPECT_EQ(u32Low, 35200u);
  EXPECT_EQ(u32High, 41600u);
  reading("AD02", raw(512));
  EXPECT_EQ(slot(SENSOR_TRANSDUCER).u32RawCounts, u32First);
  EXPECT_FLOAT_EQ(value("ITMT"), s_fWaterTempLookup[u32First >> 6]);
}

TEST_F(WaterTemp, TheLinkedUnitsSensorsAddAndRemoveTheirSlidersAndReadouts) {
  start(raw(512), raw(542));
  menus();
  T_TEMP_vRemoteTempSensorFound(TRUE);
  T_TEMP_vRemoteAuxTempSensorFound(TRUE);
  const std::vector<MenuItem> list = menus();
  EXPECT_TRUE(has(list, "Remote Temp Alarm", "SRTM", 498));
  EXPECT_TRUE(has(list, "Remote Aux Temp Alarm", "SRTX", 499));
  EXPECT_EQ(u32("BRTP"), FCID("IRTP"));
  EXPECT_EQ(u32("BRTX"), FCID("IRTS"));
  EXPECT_EQ(name("BRTP"), "Remote Temp");
  T_TEMP_vRemoteTempSensorFound(FALSE);
  std::vector<std::string> removed;
  menus(&removed);
  EXPECT_EQ(removed, std::vector<std::string>{"Remote Temp Alarm"});
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("BRTP"), nullptr, nullptr, nullptr));
  EXPECT_TRUE(H_DATABASE_bFetch(FCID("BRTX"), nullptr, nullptr, nullptr));
}

TEST_F(WaterTemp, AfterShutdownMessagesAreOnlyReleased) {
  start(raw(512), raw(542));
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pMsg->Cmd = CMD_ID_SHUTDOWN;
  T_TEMP_vHandleMessage(pMsg);
  reading("AD02", raw(542));
  EXPECT_FLOAT_EQ(value("ITMT"), 24.95f);
}

}  // namespace
