// The sonar beam test and the tuning test against the simulator's coprocessor with a scripted echo.
#include <string>

#include "factory/inlinetest_sonar.h"
#include "kernel/options.h"
#include "platform/coproc.h"
#include "platform/host/sonar_model.h"
#include "protocol_fixture.h"
#include "run_apart.h"
#include "settings/database.h"

TEST_RUN_APART(FactorySonar);

namespace {

constexpr U32 kMenu = 0x0004;

class FactorySonar : public FactoryProtocol {
 protected:
  void SetUp() override {
    FactoryProtocol::SetUp();
    opt_noadc = 1;
    HOST_SONAR_vReset();
    HOST_SONAR_vSetPacing(false);
    H_COPROC_vInitialize();
    ASSERT_TRUE(H_COPROC_bCoprocessorReady());
  }
  static void tick() {
    asTask([] { T_INLINETEST_vHandleTimerTick(); });
  }
};

TEST_F(FactorySonar, BeamPassesAtTheFirstGoodPingAndReportsATickLater) {
  HOST_SONAR_vSetExactEcho(9, {{1600, 120}});
  EXPECT_EQ(test("7,3,455,1,1,100,200,90,110,10,2000"), "");
  EXPECT_NE(L_TIMER_GetRemaining(T_INLINETEST_ptUpdateTimer()), 0u);
  tick();
  EXPECT_EQ(state().eTestResult, PASS);
  EXPECT_EQ(state().sonarCurrentDisplayData.u16Depth, 100);
  EXPECT_EQ(sent(), "");  // not in the deciding tick
  tick();
  EXPECT_EQ(sent(), "Sonar Test Pass,120,100,9\n\r");
  EXPECT_EQ(passed() & (1u << 6), 1u << 6);
  EXPECT_EQ(state().eCurrentTest, TESTING_SONAR);
  tick();
  EXPECT_EQ(sent(), "");  // one report only
}

TEST_F(FactorySonar, BeamFailsWhenTheTimeoutHasPassed) {
  HOST_SONAR_vSetExactEcho(11, {{1600, 120}});
  EXPECT_EQ(test("7,3,455,1,1,100,200,90,110,10,2000"), "");
  for (int n = 1; n <= 2; ++n) {
    tick();
    EXPECT_EQ(state().eTestResult, PENDING) << n;
  }
  tick();
  EXPECT_EQ(state().eTestResult, FAIL);
  EXPECT_EQ(sent(), "");
  tick();
  EXPECT_EQ(sent(), "Sonar Test Fail,120,100,11\n\r");
  EXPECT_EQ(passed() & (1u << 6), 0u);
}

TEST_F(FactorySonar, FirstOfEqualMaximaAndRefusedBeams) {
  HOST_SONAR_vSetExactEcho(9, {{640, 150}, {880, 150}, {30, 250}});  // sample 30 lies before the checked ones
  EXPECT_EQ(test("7,3,455,1,1,100,200,0,100,10,0"), "");
  tick();
  EXPECT_EQ(state().sonarCurrentDisplayData.u16Signal, 150);
  EXPECT_EQ(state().sonarCurrentDisplayData.u16Depth, 40);
  const U32 u32Writes = HOST_SONAR_u32Writes();
  EXPECT_EQ(test("7,5,455,1,1,100,200,0,100,10,0"), "#NAK\n\r");
  EXPECT_EQ(test("21,5,455,1,1,100,100"), "#NAK\n\r");
  EXPECT_EQ(HOST_SONAR_u32Writes(), u32Writes);
}

TEST_F(FactorySonar, TuningListsTheWindowAroundTheDepth) {
  HOST_SONAR_vSetExactEcho(9, {{1591, 31}, {1600, 120}, {1609, 39}, {1610, 77}});
  std::string sWindow = "31, ";
  for (int n = 0; n < 8; ++n) sWindow += "9, ";
  sWindow += ">> 120 << ";
  for (int n = 0; n < 8; ++n) sWindow += "9, ";
  sWindow += "39, \n\r";
  EXPECT_EQ(test("21,3,455,1,1,100,100"), sWindow);
  EXPECT_EQ(test("21,3,455,1,1,100,0"), "120\n\r");
  // Clipped to the buffer at its start.
  std::string sStart = ">> 9 << ";
  for (int n = 0; n < 9; ++n) sStart += "9, ";
  EXPECT_EQ(test("21,3,455,1,1,0,100"), sStart + "\n\r");
  EXPECT_EQ(state().eCurrentTest, TEST_SONAR_TUNING);
  MSG_KEY_CHANGE msg{};
  msg.key = kMenu;
  msg.state = KEY_DOWN;
  asTask([&] { T_INLINETEST_vHandleKeys(&msg); });
  EXPECT_EQ(sent(), "Pass\n\r");
  EXPECT_EQ(state().eCurrentTest, WAITING_FOR_TEST);
}

}  // namespace
