// The speed task's polls on the test clock with a scripted wheel, its trip log and its messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "settings/model.h"
#include "sonar/water/water_speed.h"
#include "test_environment.h"
#include "ui/info/info_request.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

namespace {

// The key as FCID packs it, for keys held in tables.
FOURCHARID fcidOf(const char *pc) {
  return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
}

// The wheel the next poll reads: a speed in m/s, or none.
bool s_bWheel = false;
float s_fWheel = 0.0f;
BOOLEAN wheel(float *pfSpeed) {
  *pfSpeed = s_fWheel;
  return s_bWheel ? TRUE : FALSE;
}

class WaterSpeed : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vEmptyForTest();
    U_CONVERT_vInitialiseConversionUtility();
    U_INFO_vResetForTest();
    T_SPEED_vResetForTest();
    T_SPEED_vSetWheelForTest(wheel);
    s_bWheel = false;
    while (void *pv = L_MBOX_Receive(M_MENU)) H_MEMORY_vDumpMail(pv);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    for (const char *pc : {"SIS1", "SIS2", "SIS3", "SIS4", "SIS5"}) {
      H_DATABASE_bUpdateEverythingU32(fcidOf(pc), 0, P_NORMAL, D_FCID, nullptr, DB_NO_TIMEOUT);
    }
    T_SPEED_vSetDefaultSettings(FALSE);
    runSystem(3);
  }
  void TearDown() override {
    T_SPEED_vSetWheelForTest(nullptr);
    while (void *pv = L_MBOX_Receive(M_MENU)) H_MEMORY_vDumpMail(pv);
  }
  static void runSystem(U32 u32State) {
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = CMD_ID_RUN_SYSTEM;
    T_SPEED_vHandleMessage(pMsg);
  }
  static void newData(const char *pcKey, DB_DATA_TYPE value) {
    auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    pMsg->Header.Cmd = CMD_ID_NEW_DATA;
    pMsg->FourCharId = fcidOf(pcKey);
    pMsg->dbValue = value;
    pMsg->bValid = TRUE;
    T_SPEED_vHandleMessage(pMsg);
  }
  static void calibration(S32 s32Percent) {
    DB_DATA_TYPE v{};
    v.s32Val = s32Percent;
    newData("SCAS", v);
  }
  static void poll(bool bWheel, float fWheel = 0.0f) {
    s_bWheel = bWheel;
    s_fWheel = fWheel;
    T_SPEED_vPollSensor();
  }
  static void gps(float fSpeed) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), fSpeed, P_NORMAL, D_SPEED, nullptr, 60);
  }
  static bool exists(const char *pcKey) { return H_DATABASE_bFetch(fcidOf(pcKey), nullptr, nullptr, nullptr); }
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
  static std::vector<std::string> menus() {
    std::vector<std::string> list;
    while (void *pv = L_MBOX_Receive(M_MENU)) {
      if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        list.push_back((*static_cast<MSG_ADD_MENU_ITEM *>(pv)->descriptor.pMenuName)[0]);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return list;
  }
  static bool contains(const std::vector<std::string> &list, const std::string &s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

TEST_F(WaterSpeed, TheCalibrationScalesTheWheelSpeed) {
  struct Case {
    S32 s32Percent;
    float fWheel;
    float fWater;
  };
  const Case cases[] = {{10, 5.0f, 5.5f}, {0, 5.0f, 5.0f}, {-20, 5.0f, 4.0f}, {20, 2.5f, 3.0f}};
  for (const Case &c : cases) {
    SetUp();
    calibration(c.s32Percent);
    poll(true, c.fWheel);
    poll(true, c.fWheel);
    EXPECT_NEAR(value("ISTW"), c.fWater, 1e-5f) << c.s32Percent;
  }
}

TEST_F(WaterSpeed, TheSecondValidWheelReadingPublishesTheWaterSpeedAndAGapNeedsTwoAgain) {
  poll(true, 5.0f);
  EXPECT_FALSE(exists("ISTW"));
  EXPECT_FALSE(exists("BSTW"));
  EXPECT_FALSE(contains(menus(), "Speed Calibration"));
  poll(true, 5.0f);
  EXPECT_FLOAT_EQ(value("ISTW"), 5.0f);
  EXPECT_EQ(u32("BSTW"), FCID("ISTW"));
  DB_ATTRIBUTES a{};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("ISTW"), nullptr, nullptr, &a));
  EXPECT_EQ(a.u32TimeOut, 4u);
  EXPECT_EQ(a.DataType, D_SPEED);
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("BSTW"), nullptr, nullptr, &a));
  EXPECT_STREQ(a.ppcText[0], "Water Speed");
  EXPECT_TRUE(contains(menus(), "Speed Calibration"));
  poll(false);
  poll(true, 6.0f);
  EXPECT_FLOAT_EQ(value("ISTW"), 5.0f);
  poll(true, 7.0f);
  EXPECT_FLOAT_EQ(value("ISTW"), 7.0f);
  EXPECT_TRUE(menus().empty());
}

TEST_F(WaterSpeed, TheInLineTestPublishesFromTheFirstReading) {
  T_SPEED_vResetForTest();
  runSystem(9);
  poll(true, 5.0f);
  EXPECT_FLOAT_EQ(value("ISTW"), 5.0f);
}

TEST_F(WaterSpeed, BeforeRunSystemTheTickPollsOnlyInTheInLineTestState) {
  T_SPEED_vResetForTest();
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  gps(2.0f);
  T_SPEED_vTick();
  EXPECT_FALSE(exists("ISPD"));
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 9, P_NORMAL);
  T_SPEED_vTick();
  EXPECT_FLOAT_EQ(value("ISPD"), 2.0f);
}

TEST_F(WaterSpeed, TheFirstSpeedStartsTheTripLogAndItsReadouts) {
  gps(2.0f);
  poll(false);
  const std::vector<std::string> list = menus();
  for (const char *pc : {"Units - Speed", "Units - Distance", "Triplog Reset"}) EXPECT_TRUE(contains(list, pc)) << pc;
  void *pv = nullptr;
  ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("BTLX"), &pv, nullptr, nullptr));
  EXPECT_EQ(pv, reinterpret_cast<void *>(&IBRF_vRenderTripLogInfoBox));
  EXPECT_EQ(u32("BSPD"), FCID("ISPD"));
  EXPECT_EQ(u32("SIS4"), FCID("BSPD"));
  EXPECT_EQ(u32("SFSP"), 1u);
  EXPECT_FLOAT_EQ(value("ISPD"), 2.0f);
  // Polled each second: valid for three, so one late poll does not blank its readout.
  DB_ATTRIBUTES a{};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("ISPD"), nullptr, nullptr, &a));
  EXPECT_EQ(a.u32TimeOut, 3u);
  EXPECT_EQ(value("STLD"), 0.0f);
  EXPECT_EQ(u32("STLT"), 0u);
  EXPECT_EQ(value("ITLS"), 0.0f);
}

TEST_F(WaterSpeed, AValidGpsSpeedIsTheTripSpeedEvenWhileTheWheelReads) {
  gps(3.0f);
  poll(true, 5.0f);
  poll(true, 5.0f);
  EXPECT_FLOAT_EQ(value("ISPD"), 3.0f);
  EXPECT_FLOAT_EQ(value("ISTW"), 5.0f);
  // Without a valid GPS speed the water speed counts.
  H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 3.0f, P_NORMAL, D_SPEED, nullptr, 1);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
  poll(true, 5.0f);
  EXPECT_FLOAT_EQ(value("ISPD"), 5.0f);
}

TEST_F(WaterSpeed, WholeSecondsAreCountedAndTheRestCarriedOn) {
  struct Case {
    U32 u32FirstGapMs;
    U32 u32Time;
    U32 u32Uncounted;
  };
  const Case cases[] = {{750, 2, 0}, {250, 1, 500}};
  for (const Case &c : cases) {
    SetUp();
    gps(2.0f);
    poll(false);  // the first speed: the reference starts
    PLATFORM_CLOCK_vAdvanceTestClockMs(c.u32FirstGapMs);
    poll(false);
    EXPECT_EQ(u32("STLT"), 0u);
    EXPECT_EQ(value("ITLS"), 0.0f) << "no whole second yet";
    ASSERT_EQ(T_SPEED_u32UncountedMsForTest(), c.u32FirstGapMs);
    PLATFORM_CLOCK_vAdvanceTestClockMs(1250);
    poll(false);
    EXPECT_EQ(u32("STLT"), c.u32Time) << c.u32FirstGapMs;
    EXPECT_EQ(T_SPEED_u32UncountedMsForTest(), c.u32Uncounted) << c.u32FirstGapMs;
    const float fDistance = 2.0f * 0.001f * static_cast<float>(c.u32FirstGapMs + 1250);
    EXPECT_NEAR(value("STLD"), fDistance, 1e-4f);
    EXPECT_NEAR(value("ITLS"), fDistance / (c.u32Time + 0.001f * c.u32Uncounted), 1e-4f);
  }
}

TEST_F(WaterSpeed, PlaybackStopsThePollsAndTheNextStepSpansThePause) {
  gps(2.0f);
  poll(false);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 11, P_NORMAL);
  PLATFORM_CLOCK_vAdvanceTestClockMs(5000);
  gps(4.0f);
  poll(false);
  EXPECT_FLOAT_EQ(value("ISPD"), 2.0f);
  EXPECT_EQ(u32("STLT"), 0u);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  poll(false);
  EXPECT_EQ(u32("STLT"), 5u);
  EXPECT_NEAR(value("STLD"), 20.0f, 1e-4f);
}

TEST_F(WaterSpeed, TriplogResetZeroesDistanceAndTimeAndLeavesTheAverageUntilTheNextPoll) {
  gps(2.0f);
  poll(false);
  PLATFORM_CLOCK_vAdvanceTestClockMs(3000);
  poll(false);
  ASSERT_EQ(u32("STLT"), 3u);
  const float fAverage = value("ITLS");
  ASSERT_NEAR(fAverage, 2.0f, 1e-5f);
  while (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -lsSEMA_DONE) L_SEMA_Wait(SEMA_KEYCLICK_GOOD);
  T_SPEED_vResetTripLog();
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD), -lsSEMA_DONE);
  L_SEMA_Wait(SEMA_KEYCLICK_GOOD);
  EXPECT_EQ(value("STLD"), 0.0f);
  EXPECT_EQ(u32("STLT"), 0u);
  EXPECT_EQ(value("ITLS"), fAverage);
  // The next poll counts on from zero.
  PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
  poll(false);
  EXPECT_EQ(u32("STLT"), 1u);
  EXPECT_NEAR(value("STLD"), 2.0f, 1e-5f);
}

TEST_F(WaterSpeed, AResetFromAnotherTaskIsNeverUndoneByAPoll) {
  gps(2.0f);
  poll(false);
  // Resets and polls race; whatever the order, a reset is followed by a trip no longer than the polls after it.
  for (int n = 0; n < 200; ++n) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    std::thread reset([] { T_SPEED_vResetTripLog(); });
    poll(false);
    reset.join();
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    poll(false);
    ASSERT_LE(u32("STLT"), 2u) << n;
    ASSERT_LE(value("STLD"), 4.0f + 1e-4f) << n;
  }
}

TEST_F(WaterSpeed, TheTripIsRestoredFromItsStoredSettings) {
  H_DATABASE_bUpdateEverythingFloat(FCID("STLD"), 1200.0f, P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("STLT"), 600, P_NORMAL, D_TIME, nullptr, DB_NO_TIMEOUT);
  gps(2.0f);
  poll(false);
  EXPECT_FLOAT_EQ(value("ITLS"), 2.0f);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
  poll(false);
  EXPECT_EQ(u32("STLT"), 601u);
  EXPECT_FLOAT_EQ(value("STLD"), 1202.0f);
}

TEST_F(WaterSpeed, TheDemonstrationWandersBetween4And9Point9) {
  float fPrevious = 4.0f;
  const float afSteps[] = {1.25f, 1.0f, 0.75f, 0.5f, 0.25f, -0.25f, -0.5f, -0.75f, -1.0f, -1.25f};
  int nFallbacks = 0;
  for (int n = 0; n < 2000; ++n) {
    const float f = T_SPEED_fSimulateSpeed();
    ASSERT_GE(f, 4.0f);
    ASSERT_LE(f, 9.9f);
    bool bStep = false;
    for (float fStep : afSteps) bStep = bStep || f == fPrevious + fStep;
    if (!bStep) {
      ASSERT_EQ(f, 4.0f) << "from " << fPrevious;
      ++nFallbacks;
    }
    fPrevious = f;
  }
  EXPECT_GT(nFallbacks, 0);
  // Without a wheel the demonstration's speed is the water speed.
  T_SPEED_vResetForTest();
  runSystem(6);
  poll(false);
  poll(false);
  EXPECT_GE(value("ISTW"), 4.0f);
  EXPECT_LE(value("ISTW"), 9.9f);
}

TEST_F(WaterSpeed, DomesticModelsKeepOnlyTheirOwnUnits) {
  H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), MODEL_DOMESTIC, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateValueU32(FCID("SUSP"), U_KPH, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SUDS"), U_KM, P_NORMAL);
  T_SPEED_vSetDefaultSettings(FALSE);
  EXPECT_EQ(u32("SUSP"), static_cast<U32>(U_MPH));
  EXPECT_EQ(u32("SUDS"), static_cast<U32>(U_STAT_MILES));
  H_DATABASE_bUpdateValueU32(FCID("SUSP"), U_KNOTS, P_NORMAL);
  T_SPEED_vSetDefaultSettings(FALSE);
  EXPECT_EQ(u32("SUSP"), static_cast<U32>(U_KNOTS));
}

}  // namespace
