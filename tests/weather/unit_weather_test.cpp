// The running unit with the simulated weather receiver (skyvane_receiver.py, pymodbus's framer) on its accessory
// line, dev/ttyS1 under CORVAN_DEVROOT: the unit finds it at address 5 and polls it once a second; the scripted
// connection and alert statuses reach 'SWXA' and the alarm; a receiver of another version receives the firmware,
// the screen tells of the download and its success, and the receiver is found again with its new version.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../accessory/unit_accessory_run.h"
#include "draw/color.h"
#include "platform/png.h"
#include "test_paths.h"
#include "view/view.h"

namespace {

constexpr unsigned short kExit = 30;

class UnitWeather : public AccessoryUnitRun {
 protected:
  UnitWeather() : AccessoryUnitRun("SWXA,SWLA,CMNU") {}
  std::unique_ptr<Slave> receiver(std::vector<std::string> words) {
    words.insert(words.begin(), {"--device", device()});
    auto pReceiver = std::make_unique<Slave>(TEST_sourcePath("tests/weather/skyvane_receiver.py"), words);
    EXPECT_TRUE(pReceiver->waitFor("listening")) << pReceiver->out();
    return pReceiver;
  }
  // Past the splash and the quick set-up list: the system runs.
  void boot(UnitProcess &unit) {
    m_keypad.bootToSimulator(unit);
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_TRUE(tapUntilSlow(m_keypad, unit, kExit, "key CMNU = 0 ")) << unit.out();
  }
  // The layer was among those of a screen shown since the line was seen.
  static bool shown(UnitProcess &unit, int nLayer) {
    bool bShown = TEST_bLastScreenHas(unit.out(), nLayer);
    while (!bShown && unit.waitForNext("showing view", 5000)) bShown = TEST_bLastScreenHas(unit.out(), nLayer);
    return bShown;
  }
  // The picture's rows that hold a run of the dialog frame's colour (colour-table entry 130) at least u32Run long:
  // the top and bottom edges of a box that wide.
  static int frameRows(const std::string &sPng, U32 u32Run) {
    std::vector<COLOR> pixels;
    U32 u32W = 0, u32H = 0;
    if (!PNG_bReadRgb565(sPng.c_str(), &pixels, &u32W, &u32H) || u32W * u32H != 800u * 480u) return -1;
    const COLOR frame = gCOLOR_pcolColorTable[130];
    int nRows = 0;
    for (U32 y = 0; y < u32H; ++y) {
      U32 u32Length = 0, u32Longest = 0;
      for (U32 x = 0; x < u32W; ++x) {
        u32Length = pixels[y * u32W + x] == frame ? u32Length + 1 : 0;
        u32Longest = std::max(u32Longest, u32Length);
      }
      nRows += u32Longest >= u32Run ? 1 : 0;
    }
    return nRows;
  }
};

TEST_F(UnitWeather, FoundAndPolledEverySecondAndItsAntennaAlarmShown) {
  std::unique_ptr<Slave> pReceiver;
  {
    UnitProcess unit({}, m_sDir);
    pReceiver = receiver({"--delay", "5", "2=2"});
    boot(unit);
    ASSERT_TRUE(unit.waitForLine("accessory 5 online")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("weather receiver version 2 found, polling")) << unit.out();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pReceiver->waitFor("read 32 6")) << pReceiver->out();

    pReceiver->tell("set 33 5");
    ASSERT_TRUE(unit.waitForLine("key SWXA = 1 ")) << unit.out();
    pReceiver->tell("set 36 2");
    ASSERT_TRUE(unit.waitForLine("weather receiver alarm 59: Check Weather Antenna")) << unit.out();
    ASSERT_TRUE(unit.waitForNext("beeper: tone ", 10000)) << unit.out();
    EXPECT_TRUE(shown(unit, ALARM_LAYER)) << unit.out();
    unit.signal(SIGTERM);
    unit.wait();
    EXPECT_EQ(unit.lines("weather receiver alarm"), 1u);  // once per change
  }
  EXPECT_GE(frameRows(m_sShot, 300), 2);
}

TEST_F(UnitWeather, AnOlderReceiverReceivesTheFirmwareAndTheScreenSaysSo) {
  UnitProcess unit({}, m_sDir);
  std::unique_ptr<Slave> pReceiver = receiver({"--delay", "2", "2=4"});
  boot(unit);
  ASSERT_TRUE(unit.waitForLine("weather receiver version 4: firmware download started")) << unit.out();
  ASSERT_TRUE(pReceiver->waitFor("record 0")) << pReceiver->out();
  EXPECT_TRUE(shown(unit, SATWEATHER_MESSAGE_LAYER)) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
  EXPECT_EQ(unit.lines("firmware download complete"), 0u);
  // "Reprogramming Skyvane" in a box 800 - 190 pixels wide.
  EXPECT_GE(frameRows(m_sShot, 590), 2);
}

TEST_F(UnitWeather, AfterTheDownloadTheSuccessIsShownAndTheReceiverFoundAgain) {
  UnitProcess unit({}, m_sDir);
  // The receiver restarts on the reset without answering it; it comes back with version 3.
  std::unique_ptr<Slave> pReceiver = receiver({"--new-version", "3", "--silent-reset", "2=4"});
  boot(unit);
  ASSERT_TRUE(unit.waitForLine("firmware download started")) << unit.out();
  ASSERT_TRUE(pReceiver->waitFor("download complete")) << pReceiver->out();
  ASSERT_TRUE(pReceiver->waitFor("reset")) << pReceiver->out();
  ASSERT_TRUE(unit.waitForLine("weather receiver: reset not acknowledged")) << unit.out();
  EXPECT_TRUE(shown(unit, SATWEATHER_MESSAGE_LAYER)) << unit.out();
  const std::string sPicture = unit.picture();
  ASSERT_FALSE(sPicture.empty()) << unit.out();
  EXPECT_GE(frameRows(sPicture, 590), 2);
  // The success text's 3 s, then the restart: the accessory task finds the receiver again, now accepted.
  ASSERT_TRUE(unit.waitForLine("weather receiver: restarted after reset")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("weather receiver version 3 found, polling")) << unit.out();
  ASSERT_TRUE(pReceiver->waitFor("read 32 6")) << pReceiver->out();
  unit.signal(SIGTERM);
  unit.wait();
}

}  // namespace
