// The poll tick: the zone alarm, parking bottom-trackers when the depth is lost and the demonstration's motion
// and sensor module.
#include "dr_fixture.h"

namespace {

class DownriggerTick : public DownriggerTest {
 protected:
  void SetUp() override {
    DownriggerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DOWNRIGGER_vResetState();
    s_dr.s_mboxAccTsk = kBus;
  }
  void TearDown() override {
    TEST_vSetEntry(DOWNRIGGERTASK, T_DOWNRIGGER_vMain);
    DownriggerTest::TearDown();
  }
  // Water and set point in feet, active weights at their depths in feet.
  static void zone(float fWaterFt, float fSetPointFt, const std::vector<U32> &weightsFt) {
    s_dr.s_u16DrAvgDepth = static_cast<U16>(fWaterFt * 4);
    s_dr.db_fDownriggerAlarm = static_cast<float>(dConvertToInternal(fSetPointFt, D_DEPTH, U_FEET));
    s_dr.s_u8NumDownRiggers = static_cast<U8>(weightsFt.size());
    for (size_t n = 0; n < weightsFt.size(); ++n) {
      s_dr.s_aDownrigger[n].bDownriggerActive = TRUE;
      s_dr.s_aDownrigger[n].u32CurrentDepthFtX4 = weightsFt[n] * 4;
    }
    T_DOWNRIGGER_vCompareDepthAgainstAlarmSetPoint();
  }
  static void runAsTask(const std::function<void()> &fnBody) { TEST_vRunAsTask<DOWNRIGGERTASK>(fnBody); }
};

TEST_F(DownriggerTick, TheZoneAlarmIsPostedAndWithdrawn) {
  zone(80, 10, {72});
  EXPECT_EQ(alarms(), (std::vector<std::string>{"set 10"}));
  zone(80, 10, {72});
  EXPECT_TRUE(alarms().empty());  // posted once
  zone(80, 10, {60});
  EXPECT_EQ(alarms(), (std::vector<std::string>{"clear 10"}));

  // Near the bottom but not in alarm: withdrawn only 5 s after the last tick in alarm.
  zone(80, 0.5f, {80});
  EXPECT_EQ(alarms(), (std::vector<std::string>{"set 10"}));
  zone(80, 0.5f, {76});
  advanceMs(5000);
  zone(80, 0.5f, {76});
  EXPECT_TRUE(alarms().empty());
  advanceMs(1);
  zone(80, 0.5f, {76});
  EXPECT_EQ(alarms(), (std::vector<std::string>{"clear 10"}));
}

TEST_F(DownriggerTick, WeightsBelowTheBottomAlarmAndParkedOnesNever) {
  zone(40, 2, {45});  // signed clearance: below the measured bottom
  EXPECT_EQ(alarms(), (std::vector<std::string>{"set 10"}));
  s_dr.s_aDownrigger[0].bDownriggerActive = FALSE;
  T_DOWNRIGGER_vCompareDepthAgainstAlarmSetPoint();
  EXPECT_EQ(alarms(), (std::vector<std::string>{"clear 10"}));
  s_dr.s_aDownrigger[0].u32CurrentDepthFtX4 = 39 * 4;
  T_DOWNRIGGER_vCompareDepthAgainstAlarmSetPoint();
  EXPECT_TRUE(alarms().empty());
}

TEST_F(DownriggerTick, SwitchingTheAlarmOffClearsItOnceAndANewAlarmIsPostedAgain) {
  zone(80, 10, {72});
  EXPECT_EQ(alarms(), (std::vector<std::string>{"set 10"}));
  zone(80, 0, {72});
  zone(80, 0, {72});
  EXPECT_EQ(alarms(), (std::vector<std::string>{"clear 10"}));
  zone(80, 10, {72});
  EXPECT_EQ(alarms(), (std::vector<std::string>{"set 10"}));
}

TEST_F(DownriggerTick, LostDepthParksBottomTrackersOnTheThirdTick) {
  s_dr.s_bAccessoryUnit = true;
  s_dr.s_u8NumDownRiggers = 3;
  s_dr.s_aDownrigger[0].u32Mode = DL_MODE_BOTTOM_TRACK;
  s_dr.s_aDownrigger[1].u32Mode = DL_MODE_MANUAL;
  s_dr.s_aDownrigger[2].u32Mode = DL_MODE_BOTTOM_TRACK;
  runAsTask([] {
    T_DOWNRIGGER_vHandleTimer();
    T_DOWNRIGGER_vHandleTimer();
  });
  EXPECT_EQ(describe(nextRequest()), "17:3:368:8");
  EXPECT_FALSE(s_dr.s_aDownrigger[0].bParkPending);
  s_dr.s_nActiveSequence = 0;
  runAsTask([] { T_DOWNRIGGER_vHandleTimer(); });
  EXPECT_TRUE(s_dr.s_aDownrigger[0].bParkPending);
  EXPECT_FALSE(s_dr.s_aDownrigger[1].bParkPending);
  EXPECT_TRUE(s_dr.s_aDownrigger[2].bParkPending);
  EXPECT_EQ(describe(nextRequest()), "11:16:82:1=0");  // the park starts on that tick
}

TEST_F(DownriggerTick, TheDepthAverageGoesToTheLinkEveryTick) {
  s_dr.s_bAccessoryUnit = true;
  MESSAGE_NEW_DATA notice{};
  notice.bValid = TRUE;
  for (float fFeet : {78.0f, 82.0f}) {
    notice.dbValue.fVal = static_cast<float>(dConvertToInternal(fFeet, D_DEPTH, U_FEET));
    DOWNRIGGER_vAccumulateDepth(&notice);
  }
  runAsTask([] { T_DOWNRIGGER_vHandleTimer(); });
  EXPECT_EQ(describe(nextRequest()), "1:16:32:1=320");
  runAsTask([] { T_DOWNRIGGER_vHandleTimer(); });  // no new reading: the average again
  EXPECT_EQ(describe(nextRequest()), "1:16:32:1=320");
}

TEST_F(DownriggerTick, TheDemonstrationCyclesAndSimulatesTheSensorModule) {
  s_dr.s_bSimulationStarted = true;
  s_dr.s_u8NumDownRiggers = 1;
  DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[0];
  r.bDownriggerActive = TRUE;
  r.u32Mode = DL_MODE_CYCLE;
  r.u32CycleTimeSeconds = 10;
  r.u32SpeedDown = 5;
  r.u32Reel = 1600;
  r.bCycleToLower = TRUE;
  r.u8TabNo = 2;
  s_aMenuTabs[2].fUpperLimit = DOWNRIGGER_fToDisplay(5 * 4);
  s_aMenuTabs[2].fLowerLimit = DOWNRIGGER_fToDisplay(20 * 4);
  H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), 13.8f, P_NORMAL, D_VOLTAGE, nullptr, DB_NO_TIMEOUT);
  std::vector<int> flips;
  runAsTask([&] {
    for (int i = 1; i <= 120; ++i) {
      const U8 bBefore = r.bCycleToLower;
      T_DOWNRIGGER_vHandleTimer();
      if (r.bCycleToLower != bBefore) flips.push_back(i);
    }
  });
  EXPECT_EQ(flips, (std::vector<int>{40, 80, 120}));
  EXPECT_EQ(s_dr.s_aKvxModules[0].u16BatteryVoltage, 98);
  EXPECT_EQ(s_dr.s_aKvxModules[0].u16Depth, r.u32CurrentDepthFtX4 * 10 / 4);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);  // no depth, no bus traffic

  r.u32Reel = 0;  // no division by zero: the line counts as all in
  runAsTask([] { T_DOWNRIGGER_vHandleTimer(); });
  EXPECT_EQ(s_dr.s_aKvxModules[0].u16Light, 100);
}

}  // namespace
