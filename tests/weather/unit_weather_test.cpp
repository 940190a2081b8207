// The running unit with the simulated weather receiver (skyvane_receiver.py, pymodbus's framer) on its accessory
// line, dev/ttyS1 under CORVAN_DEVROOT: the unit finds it at address 5 and polls it once a second; the scripted
// connection and alert statuses reach 'SWXA' and the alarm; a receiver of another version receives the firmware,
// the screen tells of the download and its success, and the receiver is found again with its new version. With a
// GPS fix, the blocks around the boat are read from the receiver's scripted weather picture and the weather near
// the boat reaches the summary keys and the warning announcement.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../accessory/unit_accessory_run.h"
#include "unit_gps.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "platform/png.h"
#include "golden.h"
#include "scaled_wait.h"
#include "test_paths.h"
#include "unit_settings.h"
#include "view/view.h"
#include "navmgr/nav_edit_draw.h"
#include "settings/database.h"
#include "ui/info/navbox.h"
#include "weather/satweather_boxes.h"
#include "weather/satweather_diagnostics.h"
#include "weather/satweather_status.h"
#include "weather/satweather_task.h"
#include "weather/satweather_view.h"

namespace {

constexpr unsigned short kExit = 30, kView = 28, kRight = 49, kDown = 108, kUp = 105, kInfo = 24;

class UnitWeather : public AccessoryUnitRun {
 protected:
  explicit UnitWeather(const char *pcLogKeys = "SWXA,SWLA,CMNU") : AccessoryUnitRun(pcLogKeys) {}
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
  // Booted (unless it has been), the receiver found, the item of the "Sat Weather" sub-menu of "Accessories"
  // opened: the unit logs the line.
  void openFromWeatherMenu(UnitProcess &unit, const std::string &sItem, const std::string &sOpened,
                           bool bBoot = true) {
    if (bBoot) boot(unit);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(unit.waitForLine("weather menus registered")) << unit.out();
    const auto press = [&](unsigned short u16Key) { m_keypad.tap(u16Key); };
    ASSERT_TRUE(TEST_openMainMenuTab(unit, press, "Accessories")) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { m_keypad.tap(kDown); }, "Sat Weather")) << unit.out();
    ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, "submenu drawn: ", 3000, 4)) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { m_keypad.tap(kDown); }, sItem)) << unit.out();
    ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, sOpened, 3000, 4)) << unit.out();
  }
  // The layer was among those of a screen shown since the line was seen.
  static bool shown(UnitProcess &unit, int nLayer) {
    bool bShown = TEST_bLastScreenHas(unit.out(), nLayer);
    while (!bShown && unit.waitForNext("showing view", TEST_scaledMs(10000))) {
      bShown = TEST_bLastScreenHas(unit.out(), nLayer);
    }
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

// The colour-table entry's pixels in a picture.
size_t pixelsOf(const std::string &sPng, U32 u32Colour) {
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  if (!PNG_bReadRgb565(sPng.c_str(), &pixels, &u32W, &u32H)) return 0;
  return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), gCOLOR_pcolColorTable[u32Colour]));
}

// Every pixel the drawing puts down whatever lies under it, in columns xMin to xMax and rows yMin to yMax of the
// bitmap (y up), is so in the picture, and there are at least szMin of them: what the drawing shows is there.
bool drawnIn(const std::string &sPng, const std::function<void(BITMAP *)> &draw, size_t szMin = 1, PIXEL xMin = 0,
             PIXEL xMax = 799, PIXEL yMin = 0, PIXEL yMax = 479) {
  TestBitmap a(800, 480, 0x0841), b(800, 480, 0xF81F);
  draw(a.p());
  draw(b.p());
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  if (!PNG_bReadRgb565(sPng.c_str(), &pixels, &u32W, &u32H) || u32W * u32H != 800u * 480u) return false;
  size_t szDrawn = 0;
  for (PIXEL y = yMin; y <= yMax; ++y) {
    for (PIXEL x = xMin; x <= xMax; ++x) {
      const COLOR c = a.at(x, y);
      if (c != b.at(x, y)) continue;  // not drawn, or blended with what lies under it
      if (pixels[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)] != c) return false;
      ++szDrawn;
    }
  }
  return szDrawn >= szMin;
}

// A register reply of the receiver as the bus task hands it over: address, function, byte count, the words.
std::vector<U8> registerReply(const std::vector<U16> &words) {
  std::vector<U8> bytes = {5, 3, static_cast<U8>(2 * words.size())};
  for (U16 u16 : words) bytes.insert(bytes.end(), {static_cast<U8>(u16 >> 8), static_cast<U8>(u16)});
  return bytes;
}

// This process's receiver status as the unit's receiver reports it: the poll's connection status and debug byte.
void receiverPolled(U16 u16Connection, U16 u16Debug) {
  T_SATWEATHER_DATA_vStorePoll(registerReply({0, u16Connection, 0, u16Debug, 1, 0}).data());
}

// The diagnostics screen as the unit draws it with this top line and item, the receiver's debug byte given.
void drawDiagnostics(BITMAP *pBitmap, U8 u8Top, U32 u32Item, U16 u16Debug) {
  T_SATWEATHER_vResetStateForTest();
  g_SatWeather.u8TopLine = u8Top;
  g_SatWeather.eDiagnosticInfo = u32Item;
  receiverPolled(0, u16Debug);
  WINDOW_SPECIFICATION window{};
  T_SATWEATHER_vDrawDiagnostics(pBitmap, &window);
}

// The debug line (the last of page 2) with the item highlighted shows the receiver's debug byte.
bool debugLineShows(const std::string &sPng, U16 u16Debug) {
  const S32 y = 47;  // screen row 14
  return drawnIn(
      sPng, [&](BITMAP *p) { drawDiagnostics(p, 15, SATD_DEBUG_VALUE, u16Debug); }, 100, 242, 557, y - 5, y + 18);
}

// A diagnostics page as a run ended on it shows it: the scroll tab with only its own arrow (down on page 1, up on
// page 2) and the top line's label, highlighted when it is the item.
void expectDiagnosticsPage(const std::string &sShot, U8 u8Top, U32 u32Item, const char *pcTopLabel) {
  const auto tab = [](BOOLEAN bUp, BOOLEAN bDown) {
    return [=](BITMAP *p) { T_NAV_vDrawScrollTab(p, POINT{559, 40}, bUp, bDown); };
  };
  const BOOLEAN bFirst = u8Top == 0 ? TRUE : FALSE;
  EXPECT_TRUE(drawnIn(sShot, tab(!bFirst, bFirst))) << int(u8Top);
  EXPECT_FALSE(drawnIn(sShot, tab(bFirst, !bFirst))) << int(u8Top);
  U32 u32LineItem = 0;
  char acValue[64];
  EXPECT_STREQ(T_SATWEATHER_pcDiagnosticLine(u8Top, &u32LineItem, acValue, sizeof acValue), pcTopLabel);
  const S32 nLabel = static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr.load(), pcTopLabel));
  const S32 y = 24 * 14 + 47;  // screen row 0
  EXPECT_TRUE(drawnIn(
      sShot, [&](BITMAP *p) { drawDiagnostics(p, u8Top, u32Item, 0); }, 20, 242, 250 + nLabel + 10, y - 5, y + 18))
      << pcTopLabel;
}

// "Sat Diagnostic" from the "Sat Weather" sub-menu of "Accessories": its second page, the debug toggle written to
// the receiver and shown once the next poll reports it, and the memory-clear question answered Yes, its success
// reported by the receiver's alert status. The run ends on page 2.
TEST_F(UnitWeather, TheDiagnosticsScreenTogglesDebugAndClearsTheReceiversMemory) {
  UnitProcess unit({}, m_sDir);
  std::unique_ptr<Slave> pReceiver = receiver({"2=2"});
  openFromWeatherMenu(unit, "Sat Diagnostic", "weather diagnostics opened");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown(unit, SATWEATHER_INFO_LAYER)) << unit.out();
  const std::string sPage1 = unit.picture();
  ASSERT_FALSE(sPage1.empty()) << unit.out();
  EXPECT_GT(pixelsOf(sPage1, 129), 80000u);  // the panel's inner fill
  // Down from "Signal Strength:" past "SYNC:" turns to the second page, on to "DEBUG", each step a click.
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(m_keypad.tapHeard(unit, kDown)) << i << unit.out();
  unit.waitForNext("showing view", 5000);
  const std::string sOff = unit.picture();
  EXPECT_TRUE(debugLineShows(sOff, 0)) << unit.out();
  EXPECT_FALSE(debugLineShows(sOff, 1));
  ASSERT_TRUE(m_keypad.tapHeard(unit, kRight)) << unit.out();
  ASSERT_TRUE(pReceiver->waitFor("write 35 1")) << pReceiver->out();
  // The receiver keeps the new mode; the next poll reads it back and the line follows (a few polls bound a slow
  // unit's redraw).
  std::string sOn;
  for (int i = 0; i < 10 && !debugLineShows(sOn, 1); ++i) {
    ASSERT_TRUE(pReceiver->waitFor("read 32 6")) << pReceiver->out();
    unit.waitForNext("showing view", 2000);
    sOn = unit.picture();
  }
  EXPECT_TRUE(debugLineShows(sOn, 1)) << unit.out();
  EXPECT_FALSE(debugLineShows(sOn, 0));
  // Up to "CLEAR NVM", right: the question; right again answers Yes.
  ASSERT_TRUE(m_keypad.tapHeard(unit, kUp)) << unit.out();
  ASSERT_TRUE(m_keypad.tapHeard(unit, kRight)) << unit.out();
  ASSERT_TRUE(shown(unit, SATWEATHER_CONF_LAYER)) << unit.out();
  ASSERT_TRUE(m_keypad.tapHeard(unit, kRight)) << unit.out();
  ASSERT_TRUE(pReceiver->waitFor("write 40 35224")) << pReceiver->out();  // 0x8998
  pReceiver->tell("set 36 4");
  ASSERT_TRUE(unit.waitForLine("Skyvane NVM Clear Successful")) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
  std::istringstream writes(pReceiver->out());
  int nClears = 0;
  for (std::string sLine; std::getline(writes, sLine);) nClears += sLine.rfind("write 40 ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(nClears, 1);
  expectDiagnosticsPage(m_sShot, 15, SATD_CLEAR_NVM, "AUD:");
}

TEST_F(UnitWeather, ARunEndedOnTheFirstDiagnosticsPageShowsIt) {
  UnitProcess unit({}, m_sDir);
  std::unique_ptr<Slave> pReceiver = receiver({"2=2"});
  openFromWeatherMenu(unit, "Sat Diagnostic", "weather diagnostics opened");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown(unit, SATWEATHER_INFO_LAYER)) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
  expectDiagnosticsPage(m_sShot, 0, SATD_SIGNAL_STRENGTH, "Signal Strength:");
}

// "Sat Info": the receiver's hardware id from its power-up record and its subscription state, under the title box.
TEST_F(UnitWeather, ARunEndedOnTheRadioIdScreenShowsTheReceiversIdAndSubscription) {
  UnitProcess unit({}, m_sDir);
  // Attention: the power-up record waits; its id "SV4K2Q7P" in registers 57 to 60; connected.
  std::unique_ptr<Slave> pReceiver =
      receiver({"2=2", "32=5", "33=3", "56=8", "57=0x5356", "58=0x344B", "59=0x3251", "60=0x3750"});
  boot(unit);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pReceiver->waitFor("read 48 13")) << pReceiver->out();
  openFromWeatherMenu(unit, "Sat Info", "weather radio id opened", false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown(unit, SATWEATHER_INFO_LAYER)) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
  receiverPolled(3, 0);
  std::vector<U16> record(13, 0);
  record[8] = 8;
  record[9] = 0x5356, record[10] = 0x344B, record[11] = 0x3251, record[12] = 0x3750;
  std::vector<U8> bytes = registerReply(record);
  MSG_SEND_2_ACCESSORY msg{};
  msg.pu8Receive = bytes.data();
  T_SATWEATHER_DATA_vProcessPowerUpConfirm(&msg);
  WINDOW_SPECIFICATION window{};
  EXPECT_TRUE(drawnIn(m_sShot, [&](BITMAP *p) { T_SATWEATHER_vDrawRadioID(p, &window); }, 5000));
  // Drawn with another id, the picture no longer matches: the id's own pixels were compared.
  bytes[3 + 2 * 12] = 'X';
  T_SATWEATHER_DATA_vProcessPowerUpConfirm(&msg);
  EXPECT_FALSE(drawnIn(m_sShot, [&](BITMAP *p) { T_SATWEATHER_vDrawRadioID(p, &window); }));
}

class UnitWeatherPicture : public UnitWeather {
 protected:
  UnitWeatherPicture() : UnitWeather("IXCC,IXCL,IXCV,IXCW,IXFW,IXFS,CMNU") {}
  // The GPS talking on the first line, past the quick set-up list of a first start, the receiver found.
  void runWithFix(UnitProcess &unit, TEST_GpsTalker &gps, bool bFirstStart = true) {
    ASSERT_TRUE(unit.waitForLine("linked as " + m_sDir + "/devroot/dev/ttyS0")) << unit.out();
    ASSERT_TRUE(gps.open());
    gps.keepTalking();
    if (bFirstStart) {
      ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
      ASSERT_TRUE(tapUntilSlow(m_keypad, unit, kExit, "key CMNU = 0 ")) << unit.out();
    }
    ASSERT_TRUE(unit.waitForLine("weather receiver version 2 found, polling")) << unit.out();
  }
  std::string m_sLastPicture;
  // VIEW taps through the view list until the view shows; a slow unit's answer is waited for, as a second tap
  // would pass the view.
  bool view(UnitProcess &unit, int nView) {
    const std::string sLine = "view task: showing view " + std::to_string(nView) + " ";
    for (int n = 0; n < 12; ++n) {
      const std::string &sOut = unit.out();
      const size_t at = sOut.rfind("view task: showing view ");
      if (at != std::string::npos && sOut.compare(at, sLine.size(), sLine) == 0) return true;
      const size_t screens = unit.lines("view task: showing view ");
      m_keypad.tap(kView);
      unit.waitForLines("view task: showing view ", screens + 1, 6000);
    }
    return false;
  }
};

TEST_F(UnitWeatherPicture, TheInnerBlocksAreReadAndTheWeatherNearTheBoatIsSummedUp) {
  // Not the simulator: the boat is where the GPS says.
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  // Near the boat: lightning and heavy rain, warning 0x12, a storm, visibility 3, forecast mixed, heavy wind.
  std::unique_ptr<Slave> pReceiver = receiver({"--area", "27.6,-80.6,27.4,-80.4,0x2C00,0x127A", "2=2"});
  TEST_GpsTalker gps(m_sDir + "/devroot/dev/ttyS0", "2730.000", "N", "08030.000", "W");
  runWithFix(unit, gps);
  if (HasFatalFailure()) return;
  // The nine blocks of the area of interest, each its load and 64 segment reads.
  ASSERT_TRUE(unit.waitForLines("weather data: block ", 9, TEST_scaledMs(40000))) << unit.out();  // bounds a hang
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(pReceiver->waitFor("read 10208 32")) << pReceiver->out();
  std::vector<std::string> loads;
  std::vector<std::vector<int>> segments;
  std::istringstream lines(pReceiver->out());
  for (std::string sLine; std::getline(lines, sLine);) {
    if (sLine.rfind("write 160 ", 0) == 0) {
      // A block given up on a loaded machine is loaded again and read from its first segment.
      if (!loads.empty() && loads.back() == sLine.substr(10)) {
        segments.back().clear();
        continue;
      }
      loads.push_back(sLine.substr(10));
      segments.emplace_back();
    }
    int nAddress = 0, nCount = 0;
    if (std::sscanf(sLine.c_str(), "read %d %d", &nAddress, &nCount) == 2 && nAddress >= 8192 && !segments.empty()) {
      EXPECT_EQ(nCount, 32);
      // A retry on a loaded machine reads the same segment again.
      if (segments.back().empty() || segments.back().back() != nAddress) segments.back().push_back(nAddress);
    }
  }
  const char *const kCorners[] = {"65455,28,2", "65453,30,2", "65453,28,2", "65453,26,2", "65455,30,2",
                                  "65455,26,2", "65457,30,2", "65457,28,2", "65457,26,2"};
  ASSERT_GE(loads.size(), 9u) << pReceiver->out();
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(loads[i], kCorners[i]);
    ASSERT_EQ(segments[i].size(), 64u) << i;
    for (int s = 0; s < 64; ++s) EXPECT_EQ(segments[i][s], 8192 + 32 * s);
  }
  for (const char *pcKey : {"key IXCC = 12 ", "key IXCL = 1 ", "key IXCV = 3 ", "key IXCW = 2 ", "key IXFW = 2 ",
                            "key IXFS = 1 "}) {
    EXPECT_TRUE(unit.waitForLine(pcKey)) << pcKey << unit.out();
  }
  unit.signal(SIGTERM);
  unit.wait();
  EXPECT_EQ(unit.lines("weather data: warning 18 announced"), 1u);
}

// Pixels of the weather picture in columns xMin to xMax: heavy rain blended over the chart (red), the hatch of
// "no data" blended (red and blue), and the lightning symbol's own yellow.
struct WeatherPixels {
  int nRain = 0, nHatch = 0, nLightning = 0;
};
bool rain(COLOR c) { return (c >> 11) >= 20 && ((c >> 5) & 0x3F) <= 30 && (c & 0x1F) <= 12; }

WeatherPixels weatherPixels(const std::string &sPng, U32 xMin, U32 xMax, U32 u32Rows = 480) {
  WeatherPixels counts;
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  if (!PNG_bReadRgb565(sPng.c_str(), &pixels, &u32W, &u32H) || u32W != 800u) return counts;
  for (U32 y = 0; y < u32H && y < u32Rows; ++y) {
    for (U32 x = xMin; x <= xMax && x < u32W; ++x) {
      const COLOR c = pixels[y * u32W + x];
      const int r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
      if (c == 0xFFE0) ++counts.nLightning;
      if (rain(c)) ++counts.nRain;
      if (r >= 12 && b >= 18 && g <= 30) ++counts.nHatch;
    }
  }
  return counts;
}

// Where things sit in a picture: the north-west corner of the alert square (its colour in a column at least 40
// pixels long; rows counted from the top) and, along a row, the first column of rain from xFrom eastward.
struct Placement {
  std::vector<COLOR> pixels;
  U32 w = 0, h = 0;
  explicit Placement(const std::string &sPng) {
    if (!PNG_bReadRgb565(sPng.c_str(), &pixels, &w, &h) || w * h != 800u * 480u) pixels.clear();
  }
  COLOR at(U32 x, U32 y) const { return pixels[y * w + x]; }
  bool alertCorner(int *pnX, int *pnY) const {
    for (U32 x = 0; x < w && !pixels.empty(); ++x) {
      U32 u32Run = 0;
      for (U32 y = 0; y < h; ++y) {
        u32Run = at(x, y) == SATWEATHER_ALERT_SQUARE_COLOR ? u32Run + 1 : 0;
        if (u32Run == 40) {
          *pnX = static_cast<int>(x);
          *pnY = static_cast<int>(y) - 39;
          return true;
        }
      }
    }
    return false;
  }
  int firstRain(U32 y, U32 xFrom) const {
    for (U32 x = xFrom; x < w && !pixels.empty(); ++x) {
      if (rain(at(x, y))) return static_cast<int>(x);
    }
    return -1;
  }
};

// The alert square's corner and where the rain starts in the rows 60 pixels above and below it.
struct Spot {
  int nX = -1, nY = -1, anRain[2] = {-1, -1};
  bool inPlace() const { return nX >= 0 && std::abs(anRain[0] - nX) <= 2 && std::abs(anRain[1] - nX) <= 2; }
};

// Screens shown with the alert banner among their layers.
size_t bannerScreens(const std::string &sOut) {
  const std::string sLayer = " " + std::to_string(SATWEATHER_ALERT_BANNER_LAYER);
  size_t n = 0;
  for (size_t at = sOut.find("showing view "); at != std::string::npos; at = sOut.find("showing view ", at + 1)) {
    std::string sLine = sOut.substr(at, sOut.find('\n', at) - at);
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    if ((sLine + " ").find(sLayer + " ") != std::string::npos) ++n;
  }
  return n;
}

class UnitWeatherView : public UnitWeatherPicture {
 protected:
  // Around the boat, cells of 1/16 degree: heavy rain with lightning to the east, snow to the north-west and no
  // data to the south-west. The boat's block read, the alert banner taken down, view 105 shown.
  void showWeather(UnitProcess &unit, bool bFirstStart = true) {
    m_pReceiver = receiver({"--area", "27.56,-80.5,27.44,-80.44,0x2C00,0x0000", "--area",
                            "27.56,-80.56,27.5,-80.5,0x0600,0x0000", "--area", "27.5,-80.56,27.44,-80.5,0x0700,0x0000",
                            "2=2"});
    m_pGps = std::make_unique<TEST_GpsTalker>(m_sDir + "/devroot/dev/ttyS0", "2730.000", "N", "08030.000", "W");
    runWithFix(unit, *m_pGps, bFirstStart);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(unit.waitForLines("weather data: block ", 9, TEST_scaledMs(40000))) << unit.out();
    // The weather alert banner holds the keys until EXIT takes it down. It may come with the first block.
    // A first-start EXIT tapped again on a loaded unit may come after the banner and take it down at once: a
    // banner already shown and gone is not waited for.
    const auto bannerGone = [&] {
      return bannerScreens(unit.out()) > 0 && !TEST_bLastScreenHas(unit.out(), SATWEATHER_ALERT_BANNER_LAYER);
    };
    bool bBanner = TEST_bLastScreenHas(unit.out(), SATWEATHER_ALERT_BANNER_LAYER);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(30000));
    while (!bBanner && !bannerGone() && std::chrono::steady_clock::now() < tEnd) {
      if (unit.waitForNext("showing view", 1000)) bBanner = TEST_bLastScreenHas(unit.out(), SATWEATHER_ALERT_BANNER_LAYER);
    }
    ASSERT_TRUE(bBanner || bannerGone()) << unit.out();
    // "Weather Alert: %s" in a dialog 426 pixels wide: a frame row at least 420 long (without the legend the
    // weather label may cover the other).
    if (bBanner) {
      EXPECT_GE(frameRows(unit.picture(), 420), 1);
    }
    // A tap that comes before the banner has taken the keys is lost without a click: tapped again.
    for (int i = 0; i < 5 && TEST_bLastScreenHas(unit.out(), SATWEATHER_ALERT_BANNER_LAYER); ++i) {
      for (int n = 0; n < 5 && !m_keypad.tapHeard(unit, kExit); ++n) {
      }
      unit.waitForNext("showing view", 5000);
    }
    ASSERT_FALSE(TEST_bLastScreenHas(unit.out(), SATWEATHER_ALERT_BANNER_LAYER)) << unit.out();
    ASSERT_TRUE(view(unit, 105)) << unit.out();
  }
  // The tiles fill as the data task answers, each answer a redraw; a change of scale shows "Retrieving Data" until
  // they are filled. The next data line or screen, a few seconds at most.
  static void waitForRedraw(UnitProcess &unit) {
    if (!unit.waitForNext("weather data: ", 2000)) unit.waitForNext("showing view", 2000);
  }
  // The tiles may still be filling: looked at again after each of the data task's answers until the rain starts
  // at the square's edge: block reads go on meanwhile, each a data line.
  static Spot placed(UnitProcess &unit) {
    Spot spot;
    // Bounded by time, not looks: a slow unit's data lines come quickly while its tiles fill slowly.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(90000));
    for (int i = 0; !spot.inPlace() && std::chrono::steady_clock::now() < tEnd; ++i) {
      if (i > 0) waitForRedraw(unit);
      const Placement picture(unit.picture());
      if (!picture.alertCorner(&spot.nX, &spot.nY)) continue;
      spot.anRain[0] = picture.firstRain(static_cast<U32>(spot.nY - 60), 0);
      spot.anRain[1] = picture.firstRain(static_cast<U32>(spot.nY + 60), 0);
    }
    return spot;
  }
  // The weather in the pictures from column x0 on, looked at again after each answer until it is all there; bounded
  // by time like the placement (a loaded unit filled the tiles after 12 looks). The last picture is kept.
  template <typename Done>
  WeatherPixels filled(UnitProcess &unit, U32 x0, Done done) {
    WeatherPixels pixels;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(90000));
    for (int i = 0; !done(pixels) && std::chrono::steady_clock::now() < tEnd; ++i) {
      if (i > 0) waitForRedraw(unit);
      m_sLastPicture = unit.picture();
      pixels = weatherPixels(m_sLastPicture, x0, 799);
    }
    return pixels;
  }
  std::unique_ptr<Slave> m_pReceiver;
  std::unique_ptr<TEST_GpsTalker> m_pGps;
};

TEST_F(UnitWeatherView, TheWeatherViewsShowTheColouredCellsSymbolsAndHatch) {
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  showWeather(unit);
  if (HasFatalFailure()) return;
  const WeatherPixels full = filled(unit, 0, [](const WeatherPixels &p) {
    return p.nRain >= 1000 && p.nLightning > 0 && p.nHatch >= 500;
  });
  EXPECT_GE(full.nRain, 1000);
  EXPECT_GT(full.nLightning, 0);
  EXPECT_GE(full.nHatch, 500);
  // In place: the alert square's corner at the boat, 80 pixels right of the centre, and the rain, which starts
  // at the boat's longitude, starting at the square's west edge north and south of its corner.
  const Spot spot = placed(unit);
  EXPECT_NEAR(spot.nX, 480, 2);
  EXPECT_NEAR(spot.nY, 240, 2);
  EXPECT_NEAR(spot.anRain[0], spot.nX, 2);
  EXPECT_NEAR(spot.anRain[1], spot.nX, 2);
  ASSERT_TRUE(view(unit, 106)) << unit.out();
  const WeatherPixels right = filled(unit, 400, [](const WeatherPixels &p) {
    return p.nRain >= 1000 && p.nHatch >= 500;
  });
  EXPECT_GE(right.nRain, 1000);
  EXPECT_GE(right.nHatch, 500);
  // The current legend's frame along the bottom from x 160 to the right edge.
  const Placement legend(m_sLastPicture);
  ASSERT_FALSE(legend.pixels.empty());
  for (U32 x : {160u, 400u, 799u}) EXPECT_EQ(legend.at(x, 479), gCOLOR_pcolColorTable[131]) << x;
  // The chart pane shows no weather above the legend, which spans the bottom 26 rows from x 160.
  EXPECT_EQ(weatherPixels(m_sLastPicture, 0, 399, 480 - 26).nHatch, 0);
  unit.signal(SIGTERM);
  unit.wait();
  ASSERT_TRUE(std::filesystem::exists(m_sShot));
  EXPECT_EQ(std::system(("pngcheck -q " + m_sShot + " >/dev/null").c_str()), 0);
}

TEST_F(UnitWeatherView, InfoAtTheCursorShowsTheWeatherThere) {
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  showWeather(unit);
  if (HasFatalFailure()) return;
  // The first cursor tap puts the cursor on the boat; INFO asks the receiver for the weather there.
  ASSERT_TRUE(m_keypad.tapHeard(unit, kRight)) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kInfo, "weather info page: ", 8000, 3)) << unit.out();
  int nLines = 0;
  const size_t at = unit.out().rfind("weather info page: ");
  ASSERT_EQ(std::sscanf(unit.out().c_str() + at, "weather info page: Grid Data, %d lines", &nLines), 1) << unit.out();
  EXPECT_GE(nLines, 6);  // heavy rain with lightning at the boat
  unit.waitForNext("showing view", 5000);
  unit.signal(SIGTERM);
  unit.wait();
  EXPECT_EQ(std::system(("pngcheck -q " + m_sShot + " >/dev/null").c_str()), 0);
}

TEST_F(UnitWeatherView, PanningTheCursorEastMovesThePictureByATileAndKeepsTheWeatherInPlace) {
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  showWeather(unit);
  if (HasFatalFailure()) return;
  const Spot before = placed(unit);
  ASSERT_TRUE(before.inPlace()) << before.nX << " " << before.anRain[0] << " " << before.anRain[1] << unit.out();
  // The first tap puts the cursor on the boat; held, it runs east and the picture, centred on it, runs west. Held
  // a little at a time until the picture moved a tile column or more: the keypad is polled in real time.
  ASSERT_TRUE(m_keypad.tapHeard(unit, kRight)) << unit.out();
  Spot after = before;
  for (int i = 0; i < 6 && before.nX - after.nX < 128; ++i) {
    m_keypad.hold(kRight, 2500);  // repeats after 500 ms, each 6 pixels in the weather view
    after = placed(unit);
  }
  EXPECT_GE(before.nX - after.nX, 128);
  EXPECT_GT(after.nX, 0);  // still on the screen
  EXPECT_EQ(after.nY, before.nY);
  // The tiles that left the area moved east and were filled again: the rain still starts at the square's edge.
  EXPECT_TRUE(after.inPlace()) << after.nX << " " << after.anRain[0] << " " << after.anRain[1];
  unit.signal(SIGTERM);
  unit.wait();
}

// The label's text, "Current Weather" in colour 131, drawn by the label box at its place for the legend shown or
// not: true when every one of its pixels is in the picture.
bool labelShown(const std::string &sPng, bool bLegend) {
  T_SATWEATHER_vResetStateForTest();
  g_SatWeather.bDisplayLegend = bLegend ? TRUE : FALSE;
  TestBitmap label(800, 480, 0xFFFF);
  WINDOW_SPECIFICATION window{};
  T_SATWEATHER_vDrawSignalStrengthandLabel(label.p(), &window);
  const Placement picture(sPng);
  const COLOR text = gCOLOR_pcolColorTable[131];
  const S32 nTextLeft = 800 - static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr.load(), "Current Weather"));
  size_t nPixels = 0;
  for (auto [x, y] : label.points(text)) {
    if (x < nTextLeft || picture.pixels.empty()) continue;
    if (picture.at(static_cast<U32>(x), static_cast<U32>(479 - y)) != text) return false;
    ++nPixels;
  }
  return nPixels > 0;
}

// The last value the unit logged for the key, -1 when it logged none.
long loggedValue(const std::string &sOut, const char *pcKey) {
  const std::string sMark = std::string("key ") + pcKey + " = ";
  const size_t at = sOut.rfind(sMark);
  return at == std::string::npos ? -1 : std::strtol(sOut.c_str() + at + sMark.size(), nullptr, 10);
}

// The two weather readout boxes in the first and third slots of the readout column, as drawn from the weather near
// the boat that the unit logged: their titles and icons in place.
bool readoutBoxesShown(const std::string &sPng, const std::string &sOut) {
  H_DATABASE_vEmptyForTest();
  const struct {
    FOURCHARID fcid;
    const char *pcName;
  } kKeys[] = {{FCID("IXCC"), "IXCC"}, {FCID("IXCL"), "IXCL"}, {FCID("IXCV"), "IXCV"},
               {FCID("IXCW"), "IXCW"}, {FCID("IXFW"), "IXFW"}, {FCID("IXFS"), "IXFS"}};
  for (const auto &key : kKeys) {
    const long nValue = loggedValue(sOut, key.pcName);
    if (nValue >= 0) {
      H_DATABASE_bUpdateEverythingU32(key.fcid, static_cast<U32>(nValue), P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
  }
  const auto box = [](INFOBOX_RENDER_FUNCTION *pfnRender, S32 y) {
    return [=](BITMAP *p) {
      POINT pt{0, y};
      pfnRender(p, &pt, VIBD_DOWN, 0);
    };
  };
  // Past the semi-transparent bar, the title and at least an icon are drawn whatever lies under them.
  return drawnIn(sPng, box(&T_SATWEATHER_vRenderSatWeatherCurrentInfoBox, 385), 400) &&
         drawnIn(sPng, box(&T_SATWEATHER_vRenderSatWeatherForecastInfoBox, 193), 400);
}

TEST_F(UnitWeatherView, WithoutTheLegendTheLabelSitsLowerAndPlaybackWithoutCapturedFramesShowsTheLivePicture) {
  {
    UnitProcess unit({"nodisclaimer"}, m_sDir);
    showWeather(unit);
    if (HasFatalFailure()) return;
    const Spot spot = placed(unit);
    ASSERT_TRUE(spot.inPlace()) << unit.out();
    EXPECT_TRUE(labelShown(unit.picture(), true));  // above the legend, 26 pixels up
    EXPECT_FALSE(labelShown(unit.picture(), false));
    unit.signal(SIGTERM);
    unit.wait();
  }
  ASSERT_TRUE(TEST_bWriteSavedKey(m_sDir, FCID("SWLL"), 0));
  ASSERT_TRUE(TEST_bWriteSavedKey(m_sDir, FCID("SWLP"), 1));
  // The weather readouts in the first and third slots of the column.
  ASSERT_TRUE(TEST_bWriteSavedKey(m_sDir, FCID("SIS1"), FCID("BWLC")));
  ASSERT_TRUE(TEST_bWriteSavedKey(m_sDir, FCID("SIS3"), FCID("BWLF")));
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  showWeather(unit, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(placed(unit).inPlace()) << unit.out();
  // Each draw takes a playback step; no frame was captured, so every step shows the live picture with its alert
  // square and the label on the bottom edge.
  for (int i = 0; i < 6; ++i) {
    if (i > 0) waitForRedraw(unit);
    const std::string sPicture = unit.picture();
    int nX = -1, nY = -1;
    EXPECT_TRUE(Placement(sPicture).alertCorner(&nX, &nY)) << i;
    EXPECT_TRUE(labelShown(sPicture, false)) << i;
  }
  // The readouts follow the weather near the boat as it is logged: looked at again after a redraw.
  bool bBoxes = false;
  for (int i = 0; i < 5 && !(bBoxes = readoutBoxesShown(unit.picture(), unit.out())); ++i) waitForRedraw(unit);
  EXPECT_TRUE(bBoxes) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
}

}  // namespace
