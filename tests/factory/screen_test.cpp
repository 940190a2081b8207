// The test screen: one picture per kind of page, compared with the golden pictures in data/.
#include <cstring>

#include "draw/color.h"
#include "factory/inlinetest_screen.h"
#include "factory/inlinetest_state.h"
#include "factory_fixture.h"
#include "golden.h"

namespace {

class FactoryScreen : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    T_INLINETEST_vResetState();
  }
  static INLINETEST_STATE &state() { return *T_INLINETEST_pState(); }
  void draw() { T_INLINETEST_vDrawTestLayer(m_bitmap.p(), nullptr); }
  // Every pixel of the picture in one colour.
  bool allOf(COLOR c) const { return m_bitmap.points(c).size() == 800u * 480u; }

  TestBitmap m_bitmap{800, 480};
};

TEST_F(FactoryScreen, DisplayTestPaintsRawColours) {
  state().eCurrentTest = TESTING_DISPLAY;
  const std::pair<S32, COLOR> cases[] = {{0, 0x001F}, {1, 0x07E0}, {6, 0xF800}, {7, 0x0000}, {-1, 0x0000}};
  for (auto [s32Counter, col] : cases) {
    state().s32DisplayNextColor = s32Counter;
    draw();
    EXPECT_TRUE(allOf(col)) << s32Counter;
  }
}

TEST_F(FactoryScreen, KeypadPageShowsThePromptAndBothKeyTexts) {
  state().eCurrentTest = TESTING_KEYPAD;
  state().eCurrentKey = TESTING_KEY_INFO_UP;
  std::strcpy(state().acLastKeyAction, "Info Key--Pressed");
  std::strcpy(state().acPrevKeyAction, "Mark Key--Released");
  draw();
  vExpectGolden(m_bitmap.p(), "keypad_step19");
  state().eCurrentKey = static_cast<TESTING_KEY>(LAST_KEY + 1);
  draw();
  EXPECT_TRUE(allOf(gCOLOR_pcolColorTable[35]));  // the test is over: an empty page
}

TEST_F(FactoryScreen, Pages) {
  const struct {
    const char *pcGolden;
    TEST_TYPE eTest;
    TEST_RESULT eResult;
    U32 u32Value;
    TEST_CONTROL eControl;
  } cases[] = {
      {"speed_pass_7", TESTING_SPEED, PASS, 7, PC_DRIVEN_TEST},
      {"speed_pass_7_bypass", TESTING_SPEED, PASS, 7, USER_TEST},
      {"speed_missing", TESTING_SPEED, PENDING, 0, PC_DRIVEN_TEST},
      {"card_right_not_found", TESTING_MMC, PENDING, 1, PC_DRIVEN_TEST},
      {"card_left_in_unit_bypass", TESTING_IF_MMC_CARD_PRESENT, PENDING, 0, USER_TEST},
      {"speed_port_temperature_fail_21", TESTING_SPEED_WATER_TEMPERATURE, FAIL, 21, PC_DRIVEN_TEST},
      {"battery_pending", TESTING_BATTERY_VOLTAGE, PENDING, 0, USER_TEST},
      {"ethernet_fail", TESTING_ETHERNET, FAIL, 0, PC_DRIVEN_TEST},
      {"testing_passed", TESTING_FINISHED_PASS, PASS, 0, PC_DRIVEN_TEST},
      {"waiting", WAITING_FOR_TEST, PENDING, 0, PC_DRIVEN_TEST},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pcGolden);
    state().eCurrentTest = c.eTest;
    state().eTestResult = c.eResult;
    state().u32DisplayValue = c.u32Value;
    state().eTestControl = c.eControl;
    draw();
    vExpectGolden(m_bitmap.p(), c.pcGolden);
  }
}

TEST_F(FactoryScreen, SonarPage) {
  state().eCurrentTest = TESTING_SONAR;
  state().eTestControl = USER_TEST;
  state().u8CurrentBeam = 3;
  state().testParams.aBeamData[3].s16TransmitFrequency = 455;
  state().sonarCurrentDisplayData = {120, TRUE, 85, FALSE, 12, TRUE};
  draw();
  vExpectGolden(m_bitmap.p(), "sonar_beam3");
  state().u8CurrentBeam = 200;  // beyond both tables: no beam data, nothing read outside them
  state().eTestControl = PC_DRIVEN_TEST;
  draw();
  vExpectGolden(m_bitmap.p(), "sonar_no_beam");
}

}  // namespace
