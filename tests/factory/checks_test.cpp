// The hardware checks: the keypad sequence, the measured items and their limits, the backlight steps, the files
// on flash, the chart checksums and the network check.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "factory/inlinetest_checks.h"
#include "factory_fixture.h"
#include "kernel/task.h"
#include "run_apart.h"

namespace {

class FactoryChecks : public FactoryTest {};

MSG_KEY_CHANGE keyMessage(U32 u32Key, KEY_STATE eState, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) {
  MSG_KEY_CHANGE msg{};
  msg.key = u32Key;
  msg.state = eState;
  msg.count = 1;
  msg.cursor = eCursor;
  return msg;
}

TEST_F(FactoryChecks, KeypadStepsClicksAndTexts) {
  struct Event {
    U32 u32Key;
    KEY_STATE eState;
    CURSOR_POSITION eCursor;
    U32 u32StepAfter;
    char cClick;  // 'g' good, 'b' bad, '-' none
    const char *pcLastKey;
  };
  const struct {
    const char *pcCase;
    U32 u32Start;
    std::vector<Event> events;
  } cases[] = {
      {"a wrong key goes back to the press of the awaited key",
       0,
       {{KEY_BIT_VIEW, KEY_DOWN, CURSOR_ILLEGAL, 1, 'g', "View Key--Pressed"},
        {KEY_BIT_VIEW, KEY_UP, CURSOR_ILLEGAL, 2, '-', "View Key--Released"},
        {KEY_BIT_MENU, KEY_DOWN, CURSOR_ILLEGAL, 3, 'g', "Menu Key--Pressed"},
        {KEY_BIT_EXIT, KEY_DOWN, CURSOR_ILLEGAL, 2, 'b', "Exit Key--Pressed"},
        {KEY_BIT_MENU, KEY_DOWN, CURSOR_ILLEGAL, 3, 'g', "Menu Key--Pressed"},
        {KEY_BIT_MENU, KEY_UP, CURSOR_ILLEGAL, 4, '-', "Menu Key--Released"}}},
      {"an unassigned key bit", 6, {{0x0400, KEY_DOWN, CURSOR_ILLEGAL, 6, 'b', "Pressed"}}},
      {"the release of a key never pressed is ignored",
       22,
       {{KEY_BIT_ZOOM_IN, KEY_UP, CURSOR_ILLEGAL, 22, '-', "Zoom in Key--Released"},
        {KEY_BIT_ZOOM_IN, KEY_DOWN, CURSOR_ILLEGAL, 23, 'g', "Zoom in Key--Pressed"}}},
      {"cursor north and its release",
       24,
       {{KEY_BIT_CURSOR, KEY_UP, CURSOR_UP, 24, '-', "Cursor Key--Released"},
        {KEY_BIT_CURSOR, KEY_DOWN, CURSOR_NORTH, 25, 'g', "Cursor North Key--Pressed"},
        {KEY_BIT_CURSOR, KEY_UP, CURSOR_UP, 26, '-', "Cursor Key--Released"},
        {KEY_BIT_CURSOR, KEY_DOWN, CURSOR_NORTH_EAST, 26, '-', "Pressed"},
        {KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST, 26, 'b', "Cursor East Key--Pressed"}}},
      {"the last release completes the test; any key then starts again",
       30,
       {{KEY_BIT_CURSOR, KEY_DOWN, CURSOR_WEST, 31, 'g', "Cursor West Key--Pressed"},
        {KEY_BIT_CURSOR, KEY_UP, CURSOR_UP, 32, '-', "Cursor Key--Released"},
        {KEY_BIT_POWER, KEY_DOWN, CURSOR_ILLEGAL, 0, 'b', "Power Key--Pressed"}}},
      {"a wrong key at the release step of the first key", 1,
       {{KEY_BIT_MARK, KEY_UP, CURSOR_ILLEGAL, 0, '-', "Mark Key--Released"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pcCase);
    auto eStep = static_cast<TESTING_KEY>(c.u32Start);
    char acLast[INLINETEST_TEXT_SIZE] = "", acPrev[INLINETEST_TEXT_SIZE] = "";
    std::string sBefore;
    for (const Event &e : c.events) {
      const MSG_KEY_CHANGE msg = keyMessage(e.u32Key, e.eState, e.eCursor);
      H_INLINETEST_vHandleKeypadTest(&msg, &eStep, acLast, acPrev);
      EXPECT_EQ(eStep, e.u32StepAfter) << e.pcLastKey;
      const char cClick = taken(SEMA_KEYCLICK_GOOD) ? 'g' : taken(SEMA_KEYCLICK_BAD) ? 'b' : '-';
      EXPECT_EQ(cClick, e.cClick) << e.pcLastKey;
      EXPECT_STREQ(acLast, e.pcLastKey);
      EXPECT_EQ(acPrev, sBefore);
      sBefore = acLast;
    }
  }
}

TEST_F(FactoryChecks, ResetGoesBackToThePressOfTheAwaitedKey) {
  const std::pair<U32, U32> cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {19, 18}, {31, 30}, {32, 0}, {1000, 0}};
  for (auto [u32From, u32To] : cases) {
    auto eStep = static_cast<TESTING_KEY>(u32From);
    H_INLINETEST_vResetCurrentKeyTest(&eStep);
    EXPECT_EQ(eStep, u32To) << u32From;
  }
}

TEST_F(FactoryChecks, MeasuredItemsAgainstTheirLimits) {
  U32 u32Value = 1234;
  // Nothing read yet.
  EXPECT_EQ(H_INLINETEST_eTestSpeed(&u32Value, 5, 10), PENDING);
  EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Value, 13, 12), PENDING);
  EXPECT_EQ(H_INLINETEST_eTestTransducerWaterTemperatue(&u32Value, 0, 30), PENDING);
  EXPECT_EQ(H_INLINETEST_eTestSpeedWaterTemperatue(&u32Value, 0, 30), PENDING);
  EXPECT_EQ(H_INLINETEST_eAccessoryPort(&u32Value), PENDING);
  EXPECT_EQ(u32Value, 1234u);

  // Speed compares the unrounded value: 4.6 shows as 5 but lies below 5.
  setFloat("ISTW", 4.6f);
  EXPECT_EQ(H_INLINETEST_eTestSpeed(&u32Value, 5, 10), FAIL);
  EXPECT_EQ(u32Value, 5u);
  EXPECT_EQ(H_INLINETEST_eTestSpeed(&u32Value, 4, 10), PASS);
  // The battery compares the rounded value, its maximum first.
  setFloat("IVLT", 12.5f);
  EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Value, 13, 12), PASS);
  EXPECT_EQ(u32Value, 13u);
  EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Value, 12, 11), FAIL);
  EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Value, 13, -1), FAIL);  // -1 as unsigned is above every value
  // Water temperatures: the limits are unsigned; a negative reading shows as 0.
  setFloat("ITMT", 20.4f);
  EXPECT_EQ(H_INLINETEST_eTestTransducerWaterTemperatue(&u32Value, 10, 30), PASS);
  EXPECT_EQ(u32Value, 20u);
  EXPECT_EQ(H_INLINETEST_eTestTransducerWaterTemperatue(&u32Value, static_cast<U16>(-1), 30), FAIL);
  setFloat("ITMT", -3.0f);
  EXPECT_EQ(H_INLINETEST_eTestTransducerWaterTemperatue(&u32Value, 0, 30), FAIL);
  EXPECT_EQ(u32Value, 0u);
  setFloat("ITMS", 15.5f);
  EXPECT_EQ(H_INLINETEST_eTestSpeedWaterTemperatue(&u32Value, 10, 15), FAIL);
  EXPECT_EQ(u32Value, 16u);

  H_DATABASE_bUpdateEverythingBoolean(FCID("AC01"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(H_INLINETEST_eAccessoryPort(&u32Value), PASS);
  H_DATABASE_bUpdateValueBoolean(FCID("AC01"), FALSE, P_NORMAL);
  EXPECT_EQ(H_INLINETEST_eAccessoryPort(&u32Value), FAIL);
}

TEST_F(FactoryChecks, ValidityCountsForTheBatteryAndTheSpeedPortOnly) {
  U32 u32Value = 0;
  setFloat("ISTW", 7.0f, false);
  setFloat("ITMT", 20.0f, false);
  setFloat("ITMS", 20.0f, false);
  setFloat("IVLT", 12.0f, false);
  H_DATABASE_bUpdateEverythingBoolean(FCID("AC01"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, 1);
  PLATFORM_CLOCK_vAdvanceTestClockMs(2000);
  EXPECT_EQ(H_INLINETEST_eTestSpeed(&u32Value, 5, 10), PASS);
  EXPECT_EQ(H_INLINETEST_eTestTransducerWaterTemperatue(&u32Value, 10, 30), PASS);
  EXPECT_EQ(H_INLINETEST_eTestSpeedWaterTemperatue(&u32Value, 10, 30), PENDING);
  EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Value, 13, 11), PENDING);
  EXPECT_EQ(H_INLINETEST_eAccessoryPort(&u32Value), PENDING);
}

TEST_F(FactoryChecks, BacklightSequenceRunsOnAcrossTests) {
  std::vector<U32> levels;
  for (int nTest = 0; nTest < 2; nTest++) {
    for (int nTick = 0; nTick < (nTest == 0 ? 4 : 3); nTick++) {
      H_INLINETEST_eTestBackLight();
      EXPECT_TRUE(taken(SEMA_VIEW_UPDATE));
      levels.push_back(H_DATABASE_u32ValidOr(FCID("CBAK"), 0));
    }
  }
  EXPECT_EQ(levels, (std::vector<U32>{3, 6, 10, 3, 6, 10, 3}));
}

TEST_F(FactoryChecks, FlashFiles) {
  const std::string sThere = data("map.bin"), sMissing = data("sim.bin");
  std::ofstream(sThere) << "x";
  EXPECT_EQ(H_INLINETEST_eCheckNand(sThere.c_str(), sThere.c_str(), TRUE), PASS);
  EXPECT_EQ(H_INLINETEST_eCheckNand(sThere.c_str(), sMissing.c_str(), TRUE), FAIL);
  EXPECT_EQ(H_INLINETEST_eCheckNand(sMissing.c_str(), sThere.c_str(), FALSE), PASS);
  EXPECT_EQ(H_INLINETEST_eCheckNand(sMissing.c_str(), nullptr, FALSE), FAIL);
  EXPECT_EQ(H_INLINETEST_eCheckNand(nullptr, nullptr, FALSE), FAIL);
}

// The verdict of coreutils' own "md5sum -c" in the list's folder.
int md5sumVerdict(const std::string &sFolder, const std::string &sList) {
  return std::system(("cd '" + sFolder + "' && md5sum -c --status '" + sList + "'").c_str());
}

TEST_F(FactoryChecks, ChartChecksumsAgreeWithMd5sumAndLatch) {
  const std::string sCharts = data("DARAVAZO/CHARTS");
  std::filesystem::create_directories(sCharts);
  std::ofstream(sCharts + "/lake1.bin") << "contours of lake one";
  std::ofstream(sCharts + "/lake2.bin") << "contours of lake two";
  ASSERT_EQ(std::system(("cd '" + sCharts + "' && md5sum lake1.bin lake2.bin > isobrix.md5").c_str()), 0);
  const std::string sList = H_INLINETEST_pcMapChecksumList();
  EXPECT_EQ(sList, sCharts + "/isobrix.md5");

  // A changed chart file: both fail and 'SNMV' stays as it was.
  std::ofstream(sCharts + "/lake2.bin") << "changed";
  EXPECT_NE(md5sumVerdict(sCharts, "isobrix.md5"), 0);
  EXPECT_FALSE(H_INLINETEST_bVerifyMapChecksums(sList.c_str()));
  EXPECT_FALSE(H_DATABASE_bFetchBoolean(FCID("SNMV"), nullptr, nullptr, nullptr));
  H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_FALSE(H_INLINETEST_bVerifyMapChecksums(sList.c_str()));
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SNMV"), 7), 0u);

  // Put back: both pass, 'SNMV' is set and a save is asked for.
  std::ofstream(sCharts + "/lake2.bin") << "contours of lake two";
  EXPECT_EQ(md5sumVerdict(sCharts, "isobrix.md5"), 0);
  taken(SEMA_NVRAM_UPDATE);
  EXPECT_TRUE(H_INLINETEST_bVerifyMapChecksums(sList.c_str()));
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SNMV"), 0), 1u);
  EXPECT_TRUE(taken(SEMA_NVRAM_UPDATE));

  // Verified once: no checksum runs again, even with the files gone.
  std::filesystem::remove_all(sCharts);
  EXPECT_TRUE(H_INLINETEST_bVerifyMapChecksums(sList.c_str()));
  EXPECT_FALSE(taken(SEMA_NVRAM_UPDATE));
}

TEST_F(FactoryChecks, NetworkCheckPingsAndShowsTheStatusOnFailure) {
  if (std::system("ping -c 1 127.0.0.1 > /dev/null 2>&1") != 0) GTEST_SKIP() << "ping cannot reach loopback here";
  char acAddress[64] = "127.0.0.1";
  testing::internal::CaptureStdout();
  EXPECT_EQ(H_INLINETEST_eEthernetTest(acAddress, sizeof acAddress), PASS);
  EXPECT_STREQ(acAddress, "127.0.0.1");
  // An address ping refuses; as an argument of its own, shell characters and options reach nobody.
  char acBad[64] = "no.such.host.invalid;touch x";
  EXPECT_EQ(H_INLINETEST_eEthernetTest(acBad, sizeof acBad), FAIL);
  char acOption[64] = "-V";
  EXPECT_EQ(H_INLINETEST_eEthernetTest(acOption, sizeof acOption), FAIL);
  const std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(acBad, "512");  // ping's exit status 2 as system() reports it
  EXPECT_NE(sLog.find("system \"ping -c 1 127.0.0.1 > /dev/null\" result 0 "), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("system \"ping -c 1 no.such.host.invalid;touch x > /dev/null\" result 512 "),
            std::string::npos)
      << sLog;
  EXPECT_FALSE(std::filesystem::exists("x"));
}

}  // namespace
