// The boat simulator on the test clock: the simulated receiver's items, the square, navigation and its end,
// the steering, and the start-position action.
#include <cmath>

#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "update_fixture.h"

namespace {

constexpr POINT kStart{-9346567, 4048494};

class SimulatorTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    if (IsSkipped()) return;
    putU32("CCST", 4);
    T_NAV_vInitSimulation();
  }
  // One second, one update.
  void step() {
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    T_NAV_vHandleUpdateTimer();
  }
  static POINT here() { return POINT{s("ILON"), s("ILAT")}; }
  static float metres(POINT a, POINT b) { return T_NAV_fRadarDistanceBetweenPoints(&a, &b); }
  // The clock moved on to the next multiple of 20 s of the free-running reading.
  static void toWeaveCycleStart() {
    PLATFORM_CLOCK_vAdvanceTestClockMs(20000 - H_TICK_u32ReadFreeRunningTimerInMilliSeconds() % 20000);
  }
};

// A mailbox no task of the unit uses in a test process: the settings store's notices of the init's writes.
constexpr MBOX kNoticeBox = M_SOCKET;

std::vector<std::string> notices() {
  std::vector<std::string> out;
  while (void *pv = L_MBOX_Receive(kNoticeBox)) {
    const auto *pMsg = static_cast<const MESSAGE_NEW_DATA *>(pv);
    if (pMsg->Header.Cmd == CMD_ID_NEW_DATA) out.emplace_back(reinterpret_cast<const char *>(&pMsg->FourCharId), 4);
    H_MEMORY_vDumpMail(pv);
  }
  return out;
}

TEST_F(SimulatorTest, InitPublishesTheReceiverAtTheBuiltInStart) {
  EXPECT_EQ(u("IPFI"), 2u);
  const U32 kSats[9] = {0xA67B4804, 0xA60DBF07, 0xA6472B1C, 0xA873A618, 0xA51B1814,
                        0x23911609, 0x9F9E8805, 0x002B0A02, 0xA89F3B08};
  const char *const kKeys[9] = {"ISA1", "ISA2", "ISA3", "ISA4", "ISA5", "ISA6", "ISA7", "ISA8", "ISA9"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(u(kKeys[i]), kSats[i]) << kKeys[i];
  EXPECT_EQ(u("IGSM"), 3u);
  EXPECT_FLOAT_EQ(f("IHDP"), 1.0f);
  EXPECT_FLOAT_EQ(f("IEPE"), 5.3f);
  EXPECT_FLOAT_EQ(f("IALT"), 330.0f);
  EXPECT_EQ(s("ILAT"), kStart.y);
  EXPECT_EQ(s("ILON"), kStart.x);
  EXPECT_EQ(s("ICLT"), kStart.y);
  EXPECT_EQ(u("CGPS"), 6u);
  EXPECT_NEAR(f("ILTD"), 34.325, 1e-5);
  EXPECT_NEAR(f("ILND"), -83.958333, 1e-5);
  EXPECT_FLOAT_EQ(f("IHDG"), 0.0f);
  EXPECT_FLOAT_EQ(f("ISOG"), 0.0f);
  EXPECT_TRUE(has("IMGV"));
  EXPECT_EQ(u("IDTM"), 1213461000u);
}

TEST_F(SimulatorTest, InitWritesTheReceiverItemsInOrder) {
  // The readers of a receiver take the position once 'CGPS' says there is one, and the time last.
  const std::vector<std::string> kOrder = {"IPFI", "ISA1", "ISA2", "ISA3", "ISA4", "ISA5", "ISA6", "ISA7", "ISA8",
                                           "ISA9", "IGSM", "IHDP", "IEPE", "IALT", "ILAT", "ILON", "CGPS", "ILTD",
                                           "ILND", "ICLT", "ICLN", "ICTD", "ICND", "IHDG", "ISOG", "IMGV", "IDTM"};
  notices();
  for (const std::string &sKey : kOrder) {
    ASSERT_TRUE(H_DATABASE_bRegisterForDataWithConditions(NAV_fcid(sKey.c_str()), kNoticeBox, FALSE, FALSE, TRUE));
  }
  T_NAV_vInitSimulation();
  EXPECT_EQ(notices(), kOrder);
}

TEST_F(SimulatorTest, LeftAloneItDrivesTheSquare) {
  step();
  EXPECT_DOUBLE_EQ(NAV_SIM_pBoat()->fHeadingDegrees, 90.0);  // speed 0: no turn
  EXPECT_EQ(u("IDTM"), 1213461001u);
  float fPrev = f("ISOG");
  int nSteps = 1;
  for (; nSteps < 1000 && NAV_SIM_u32AimIndex() == 0; ++nSteps) {
    step();
    const float fSog = f("ISOG");
    EXPECT_LE(fSog - fPrev, 0.1f + 1e-4f);
    EXPECT_LE(fSog, 2.5f);
    fPrev = fSog;
  }
  EXPECT_EQ(u("IDTM"), 1213461000u + static_cast<U32>(nSteps));
  ASSERT_EQ(NAV_SIM_u32AimIndex(), 1u);
  EXPECT_LT(metres(here(), POINT{kStart.x, kStart.y + 1000}), 15.0f + 2.5f);
  EXPECT_NEAR(f("ISOG"), 2.45f, 1e-4f);  // at 2.5 m/s, then the corner's first deceleration
  EXPECT_LT(std::fabs(NAV_SIM_pBoat()->fHeadingDegrees - 360.0 * (NAV_SIM_pBoat()->fHeadingDegrees > 180)), 10.0);
  EXPECT_FLOAT_EQ(NAV_SIM_pBoat()->fSpeedLimitMetresPerSecond, 2.0f);
  EXPECT_FLOAT_EQ(NAV_SIM_pBoat()->fAccelerationMetresPerSecondPerSecond, -0.05f);
  for (int i = 0; i < 30; ++i) step();
  EXPECT_FLOAT_EQ(f("ISOG"), 2.0f);  // floored at the new limit
  EXPECT_NEAR(f("IHDG"), 270.0f, 15.0f);
}

TEST_F(SimulatorTest, NavigationSetsFullSpeedAndTheBoatKeepsItsLastAim) {
  const POINT ptDest{kStart.x + 3000, kStart.y + 3000};
  waypoint(1, ptDest);
  putU32("INIP", 1);
  putU32("IDWP", 1);
  step();
  EXPECT_FLOAT_EQ(f("ISOG"), 2.5f);
  EXPECT_EQ(NAV_SIM_ptAim().x, ptDest.x);
  for (int i = 0; i < 30; ++i) step();
  putU32("INIP", 0);
  for (int i = 0; i < 30; ++i) step();
  EXPECT_EQ(NAV_SIM_ptAim().x, ptDest.x);  // not back to the square
  EXPECT_EQ(NAV_SIM_ptAim().y, ptDest.y);
  EXPECT_EQ(NAV_SIM_u32AimIndex(), 0u);
}

TEST_F(SimulatorTest, NavigatingItWeavesForFourSecondsOfEveryTwenty) {
  const POINT ptDest{kStart.x, kStart.y + 50000};
  waypoint(1, ptDest);
  putU32("INIP", 1);
  putU32("IDWP", 1);
  BOAT_DESCRIPTOR *pBoat = NAV_SIM_pBoat();
  toWeaveCycleStart();
  U32 u32Offset = 0;
  // Offsets in ms from a cycle's start; the boat heads straight for the aim, so the rudder is the weave alone.
  // The table advances only inside the window: 0, -7, -15, -7, 0, 7, 15, 7.
  const struct {
    U32 u32Offset;
    bool bNavigating;
    float fRudder;
  } cases[] = {{0, true, -7.0f},     {1000, true, -15.0f}, {3999, true, -7.0f},  {4000, true, 0.0f},
               {12000, true, 0.0f},  {19999, true, 0.0f},  {20000, true, 0.0f},  {21000, true, 7.0f},
               {22000, true, 15.0f}, {23000, true, 7.0f},  {23500, true, 0.0f},  {40000, true, -7.0f},
               {60000, false, 0.0f}};
  for (const auto &c : cases) {
    if (!c.bNavigating) putU32("INIP", 0);  // the boat keeps heading for the last destination
    PLATFORM_CLOCK_vAdvanceTestClockMs(c.u32Offset - u32Offset);
    u32Offset = c.u32Offset;
    pBoat->fHeadingDegrees = 0.0;
    pBoat->CurrentPositionDoubleMM.dX = ptDest.x;
    T_NAV_vHandleUpdateTimer();
    EXPECT_NEAR(pBoat->fRudderAngle, c.fRudder, 0.01f) << c.u32Offset;
  }
}

TEST_F(SimulatorTest, FactoryResetBringsBackTheSquare) {
  // The reset after a navigation has ended, and one that ends it.
  for (bool bNavigatingAtReset : {false, true}) {
    SetUp();
    const POINT ptDest{kStart.x + 3000, kStart.y - 3000};
    waypoint(1, ptDest);
    putU32("INIP", 1);
    putU32("IDWP", 1);
    for (int i = 0; i < 10; ++i) step();
    if (!bNavigatingAtReset) {
      putU32("INIP", 0);
      for (int i = 0; i < 10; ++i) step();
    }
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = CMD_ID_RESET_POS;
    NAV_vDispatch(pMsg);
    ASSERT_EQ(u("INIP"), 0u) << bNavigatingAtReset;
    const POINT ptStart{s("SNLN"), s("SNLT")};
    const POINT ptCorner{ptStart.x, ptStart.y + 1000};
    EXPECT_EQ(here().x, ptStart.x);
    step();
    EXPECT_EQ(NAV_SIM_ptAim().x, ptCorner.x) << bNavigatingAtReset;
    EXPECT_EQ(NAV_SIM_ptAim().y, ptCorner.y) << bNavigatingAtReset;
    int nSteps = 1;
    for (; nSteps < 1000 && NAV_SIM_u32AimIndex() == 0; ++nSteps) step();
    ASSERT_EQ(NAV_SIM_u32AimIndex(), 1u) << bNavigatingAtReset;  // the first corner reached, the next taken
    EXPECT_LT(metres(here(), ptCorner), 15.0f + 2.5f);
    EXPECT_EQ(NAV_SIM_ptAim().x, ptStart.x - 1000);
  }
}

TEST_F(SimulatorTest, HeadingErrorTakesTheShortWayRound) {
  BOAT_DESCRIPTOR *pBoat = NAV_SIM_pBoat();
  // An aim at bearing 350 with heading 10 steers left; bearing 10 with heading 350 steers right.
  for (auto [dHeading, dBearing, bLeft] : {std::tuple{10.0, 350.0, true}, std::tuple{350.0, 10.0, false}}) {
    const double dRad = dBearing * M_PI / 180.0;
    waypoint(1, POINT{kStart.x + static_cast<S32>(std::lrint(5000 * std::sin(dRad))),
                      kStart.y + static_cast<S32>(std::lrint(5000 * std::cos(dRad)))});
    putU32("INIP", 1);
    putU32("IDWP", 1);
    T_NAV_vInitSimulation();
    pBoat->fHeadingDegrees = dHeading;
    PLATFORM_CLOCK_vAdvanceTestClockMs(5000 - 1000);  // out of the weave window
    step();
    EXPECT_EQ(pBoat->fRudderAngle < 0.0f, bLeft) << dHeading;
    EXPECT_NEAR(pBoat->fRudderAngle, bLeft ? -20.0f : 20.0f, 0.01f);
    PLATFORM_CLOCK_vAdvanceTestClockMs(20000 - (H_TICK_u32ReadFreeRunningTimerInMilliSeconds() % 20000));
  }
}

TEST_F(SimulatorTest, SetStartPositionNeedsAnActiveCursor) {
  NAV_ALARM_vResetForTest();
  takeSignal(SEMA_KEYCLICK_BAD);
  T_NAV_vSetBoatSimulationStartPosition();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
  EXPECT_NE(NAV_ALARM_sLastNoteForTest().find("Set Simulation Position"), std::string::npos);
  EXPECT_FALSE(has("SNLT"));
  EXPECT_EQ(s("ILAT"), kStart.y);
  putBool("ICAC", true);
  putS32("ICLT", kStart.y + 7000);
  putS32("ICLN", kStart.x - 7000);
  takeSignal(SEMA_KEYCLICK_GOOD);
  T_NAV_vSetBoatSimulationStartPosition();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(s("SNLT"), kStart.y + 7000);
  EXPECT_EQ(s("ILAT"), kStart.y + 7000);  // the simulation restarted there
  EXPECT_EQ(s("ILON"), kStart.x - 7000);
}

}  // namespace
