// A whole unit (`corvan`) in a network namespace of the test's own, its scanner the fake one
// (tests/radar/fake_scanner.py) in a second namespace on the same switch, unchanged with the broadcast. What
// passes on UDP port 10001 is captured on the unit's end and read back per datagram: source address and bytes.
// Driven by keys, the unit shows the radar view, transmits, goes to 0.75 nm and gets EBL/VRM 1; pictures of view
// 65 and then view 66 are taken while it runs (SIGUSR1), and the silenced scanner takes the radar views away.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "namespaces.h"
#include "platform/png.h"
#include "test_environment.h"
#include "test_paths.h"
#include "unit_keypad.h"

namespace {

constexpr const char *kUnit = "198.18.0.2";
constexpr const char *kMaster = "198.18.0.4";  // the radar master's address, labelled as the unit expects it
constexpr const char *kScanner = "198.18.0.3";
constexpr unsigned short kView = 28, kMenu = 50, kRight = 49, kDown = 108, kExit = 30, kInfo = 24, kZoomIn = 106,
                         kZoomOut = 103;

size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Whether the picture (rows top first) holds the colour within a pixel of the logical point (y up).
bool near(const std::vector<COLOR> &picture, int x, int y, COLOR c) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx, py = 479 - (y + dy);
      if (px >= 0 && px < 800 && py >= 0 && py < 480 && picture[py * 800 + px] == c) return true;
    }
  }
  return false;
}

// The unit's frames in the order the start-up sends them: status request, preset-values request, default-values
// sequence, preset-values request, set-up sequence.
std::vector<std::string> startUp() {
  const std::vector<std::string> preset = {"26a9110d", "26fd110d", "26a7110d", "2672ff0d", "244e110d"};
  const std::vector<std::string> data = {"26a002000d", "26a104000d", "26a2040d", "26a3040d",
                                         "2669220d",   "267801e00d", "267901e00d"};
  std::vector<std::string> v = {"269a110d"};
  v.insert(v.end(), preset.begin(), preset.end());
  v.insert(v.end(), data.begin(), data.end());
  for (const char *pc : {"2662000d", "26a5000d", "26ac000d", "26ff000d", "269b00000d", "26fb000d", "26fc010d"}) {
    v.push_back(pc);
  }
  v.insert(v.end(), preset.begin(), preset.end());
  for (const char *pc : {"26810b0d", "26820b0d", "2683000d", "2684000d", "2687000d", "2688040d", "2686dd0d",
                         "26b8060d"}) {
    v.push_back(pc);
  }
  v.insert(v.end(), data.begin(), data.end());
  // Range 0.125 nm; gain and STC from the tables of a unit that never heard a model code: 0.
  for (const char *pc : {"26a4000d", "262000e70d", "2441220d", "2649000d", "2645000d", "2652480d", "261000000d",
                         "2673000d", "26ff000d", "2467000d", "2480000d", "2447000d", "2453000d", "2646000d",
                         "2644a60d", "263000000d", "269c000000000d"}) {
    v.push_back(pc);
  }
  return v;
}

TEST(UnitRadarScanner, StartUpAgainstTheFakeScannerSendsTheSequencesInOrder) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << "no network namespaces here: " << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kUnit)) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kMaster, "eth0:serv")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, kScanner)) << spaces.error();
  // The limited broadcast leaves by the default route.
  for (int n : {0, 1}) ASSERT_TRUE(spaces.run(n, {"ip", "route", "add", "default", "dev", "eth0"})) << spaces.error();

  const std::string dir = TEST_dataDirectory();
  Capture capture(spaces, 0, dir + "/radar.pcap", "udp port 10001", 0);
  ASSERT_TRUE(capture.running()) << "tshark does not capture on the unit's end: " << capture.log();
  const std::string scannerLog = dir + "/fake_scanner.log";
  Child scanner{spaces.start(1,
                             {"/usr/bin/python3", TEST_sourcePath("tests/radar/fake_scanner.py"), "--listen",
                              "0.0.0.0:10001", "--model", "14", "--rings", "200",
                              "--block", "100,140", "--noise", "0"},
                             scannerLog, dir + "/fake_scanner.err")};
  ASSERT_GT(scanner.pid, 0);
  std::string text;
  ASSERT_TRUE(awaitText(scannerLog, "listening", scanner.pid, &text)) << contents(dir + "/fake_scanner.err");

  // Spawned with a fresh signal mask, its log in a file.
  const std::string unitLog = dir + "/unit.log";
  setenv("CORVAN_NET_ADDRESS", kUnit, 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_LOG_KEYS", "CCST,CRSE,SRMC,CRDR,CMNU,CRRG,CRE1,CRV1,CRXM,CRXT", 1);
  setenv("CORVAN_SCREENSHOT", (dir + "/radar.png").c_str(), 1);
  Keypad keypad(dir + "/keys");
  setenv("CORVAN_CWD", (dir + "/unit").c_str(), 1);
  Child unit{spaces.start(0, {CORVAN_BINARY, "nodisclaimer"}, unitLog)};
  setenv("CORVAN_CWD", dir.c_str(), 1);
  unsetenv("CORVAN_NET_ADDRESS");
  unsetenv("CORVAN_LOG_KEYS");
  unsetenv("CORVAN_SCREENSHOT");
  ASSERT_GT(unit.pid, 0);
  // The radar task registers its views once the radar is found.
  for (const char *pc : {"Radar state: Standby", "radar views set up", "Radar state: Ready", "key SRMC = 14 "}) {
    ASSERT_TRUE(awaitText(unitLog, pc, unit.pid, &text, 120)) << pc << "\n" << text;
  }
  // Two heartbeats and their answers.
  ASSERT_TRUE(capture.awaitPackets("data.data == 26:ab:11:0d", 2)) << contents(unitLog);
  ASSERT_TRUE(capture.awaitPackets("data.data == 23:ab", 2)) << contents(scannerLog);

  // The radar view, and transmission started from its hot menu.
  auto tapUntil = [&](unsigned short u16Key, const std::string &sLine, int nTaps) {
    for (int n = 0; n < nTaps; ++n) {
      if (awaitText(unitLog, sLine, unit.pid, &text, 0)) return true;
      keypad.tap(u16Key);
      if (awaitText(unitLog, sLine, unit.pid, &text, 2)) return true;
    }
    return false;
  };
  // The fresh unit's quick set-up (layer 329) is closed with EXIT first.
  auto lastFrame = [&] {
    const size_t at = text.rfind("showing view ");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  for (int n = 0; n < 10 && (lastFrame().empty() || lastFrame().find(" 329") != std::string::npos); ++n) {
    keypad.tap(kExit);
    awaitText(unitLog, "\x01", unit.pid, &text, 1);
  }
  ASSERT_EQ(lastFrame().find(" 329"), std::string::npos) << text;
  ASSERT_TRUE(tapUntil(kView, "view task: showing view 65 ", 30)) << text;
  ASSERT_TRUE(tapUntil(kMenu, "menu: hot menu drawn", 5)) << text;
  ASSERT_TRUE(tapUntil(kDown, "item Start Transmission", 8)) << text;
  ASSERT_TRUE(tapUntil(kRight, "Radar transmission on", 3)) << text;
  ASSERT_TRUE(awaitText(unitLog, "Radar state: Active", unit.pid, &text)) << text;
  // The menu closed, so that it covers nothing.
  const size_t szClosed = count(text, "key CMNU = 0");
  for (int n = 0; n < 5 && count(text, "key CMNU = 0") == szClosed; ++n) {
    keypad.tap(kExit);
    awaitText(unitLog, "\x01", unit.pid, &text, 1);
  }
  ASSERT_GT(count(text, "key CMNU = 0"), szClosed) << text;
  // Waits up to the seconds for the condition on the log, read afresh every 50 ms.
  auto waitFor = [&](const std::function<bool()> &done, int nSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!done() && std::chrono::steady_clock::now() < deadline && unit.pid > 0) {
      usleep(50000);
      awaitText(unitLog, "\x01", unit.pid, &text, 0);
    }
    return done();
  };
  // The value last logged for the key ("key CRRG = 1061158912 (0x3F400000)": the float's bits), empty if none.
  auto last = [&](const std::string &sKey) {
    const std::string sAt = "key " + sKey + " = ";
    const size_t at = text.rfind(sAt);
    if (at == std::string::npos) return std::string();
    const size_t from = at + sAt.size();
    return text.substr(from, text.find(' ', from) - from);
  };
  auto bits = [](float f) { return std::to_string(std::bit_cast<S32>(f)); };
  // Taps the key, then waits for the log to count one more of the line, a few times at most.
  auto tapNew = [&](unsigned short u16Key, const std::string &sLine, int nTaps, int nSeconds) {
    const size_t szBefore = count(text, sLine);
    for (int n = 0; n < nTaps; ++n) {
      keypad.tap(u16Key);
      if (waitFor([&] { return count(text, sLine) > szBefore; }, nSeconds)) return true;
    }
    return false;
  };

  // Range 0.75 nm with the zoom keys, each step logged before the next tap.
  for (int n = 0; n < 12 && last("CRRG") != bits(0.75f); ++n) {
    const std::string sRange = last("CRRG");
    const float fRange = sRange.empty() ? 0.125f : std::bit_cast<float>(std::stoi(sRange));
    tapNew(fRange < 0.75f ? kZoomOut : kZoomIn, "key CRRG = ", 1, 5);
  }
  ASSERT_EQ(last("CRRG"), bits(0.75f)) << text;
  // EBL/VRM 1 created from the hot menu: it starts at 10 degrees and a third of the range; INFO keeps it.
  ASSERT_TRUE(tapNew(kMenu, "key CMNU = ", 3, 5)) << text;
  auto hotRow = [&] {
    const size_t at = text.rfind("hot menu drawn");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  for (int n = 0; n < 20 && hotRow().find("item Create EBL/VRM1") == std::string::npos; ++n) {
    tapNew(kDown, "hot menu drawn", 1, 5);
  }
  ASSERT_NE(hotRow().find("item Create EBL/VRM1"), std::string::npos) << text;
  // The edit's overlay layer shown: a second RIGHT would turn the line.
  for (int n = 0; n < 3 && lastFrame().find(" 321") == std::string::npos; ++n) {
    keypad.tap(kRight);
    waitFor([&] { return lastFrame().find(" 321") != std::string::npos; }, 5);
  }
  ASSERT_NE(lastFrame().find(" 321"), std::string::npos) << text;
  ASSERT_TRUE(tapNew(kInfo, "key CRE1 = ", 3, 5)) << text;
  ASSERT_TRUE(waitFor([&] { return !last("CRV1").empty(); }, 10)) << text;
  EXPECT_EQ(last("CRE1"), bits(10.0f));
  EXPECT_EQ(last("CRV1"), bits(0.33f * 0.75f));
  ASSERT_TRUE(waitFor([&] { return lastFrame().find(" 321") == std::string::npos; }, 10)) << text;
  // The menus come back after the edit: closed again so that they cover nothing.
  for (int n = 0; n < 5 && last("CMNU") != "0"; ++n) tapNew(kExit, "key CMNU = ", 1, 3);
  ASSERT_EQ(last("CMNU"), "0") << text;

  // Pictures over several turns of the scanner, each drawn; pictures of the screen while it runs.
  auto turns = [&](size_t szTurns) {
    const size_t szPictures = count(text, "key CRDR");
    return waitFor([&] { return count(text, "key CRDR") >= szPictures + szTurns; }, 60);
  };
  int nPicture = 0;
  auto picture = [&](std::vector<COLOR> *pPicture) {
    char ac[32];
    std::snprintf(ac, sizeof ac, "/radar-%04d.png", ++nPicture);
    const std::string sPath = dir + ac;
    kill(unit.pid, SIGUSR1);
    if (!awaitText(unitLog, "picture written " + sPath, unit.pid, &text, 30)) return false;
    EXPECT_EQ(system(("pngcheck -q " + sPath + " >/dev/null").c_str()), 0) << sPath;
    U32 w = 0, h = 0;
    return PNG_bReadRgb565(sPath.c_str(), pPicture, &w, &h) && w == 800 && h == 480;
  };
  // Echo pixels of the first palette's strongest colour around the centre: on the ring 200 pixels out (one cell a
  // pixel), in the block where spokes 100 to 140 point, and elsewhere.
  struct Echoes {
    size_t szRing = 0, szBlock = 0, szElsewhere = 0;
    std::string sElsewhere;  // the first few, for the failure message
  };
  auto echoes = [](const std::vector<COLOR> &pic, int cx, int xLeft, double dSlack) {
    const double kPi = 3.141592653589793;
    Echoes e;
    for (int py = 0; py < 480; ++py) {
      for (int x = 0; x < 800; ++x) {
        if (pic[py * 800 + x] != 0x4F2B) continue;
        const double dx = x - cx, dy = (479 - py) - 240;
        const double d = std::hypot(dx, dy);
        double deg = std::atan2(dx, dy) * 180 / kPi;
        if (deg < 0) deg += 360;
        if (x >= xLeft && std::fabs(d - 200) <= dSlack) {
          ++e.szRing;
        } else if (x >= xLeft && d >= 198 && d <= 262 && deg >= 100 * 360.0 / 1024 - 1 &&
                   deg <= 140 * 360.0 / 1024 + 1) {
          ++e.szBlock;
        } else if (++e.szElsewhere <= 5) {
          e.sElsewhere += " (" + std::to_string(x) + ", " + std::to_string(479 - py) + ")";
        }
      }
    }
    return e;
  };
  // Every echo pixel on the ring or in the block, enough of each; the picture is taken again while a loaded machine
  // shows it only partly drawn.
  auto drawnPicture = [&](int cx, int xLeft, double dSlack, size_t szAtLeast, std::vector<COLOR> *pPic) {
    Echoes e;
    for (int n = 0; n < 5 && (e.szRing <= szAtLeast || e.szBlock <= szAtLeast); ++n) {
      if (n > 0) turns(2);
      if (!picture(pPic)) return false;
      e = echoes(*pPic, cx, xLeft, dSlack);
    }
    EXPECT_GT(e.szRing, szAtLeast);
    EXPECT_GT(e.szBlock, szAtLeast);
    EXPECT_EQ(e.szElsewhere, 0u) << e.sElsewhere;
    return true;
  };
  ASSERT_TRUE(turns(14)) << text;
  std::vector<COLOR> pic;
  ASSERT_TRUE(drawnPicture(480, 0, 1.5, 300, &pic)) << text;
  // Rings every 80 pixels (0.75 nm, 3 rings; marker 1's circle at 79 pixels covers the first), marker 1's line and
  // circle, its readout box at the bottom left and the range box at the bottom right.
  for (int r : {160, 240}) {
    EXPECT_TRUE(near(pic, 480 - r, 240, 0x8618) || near(pic, 480, 240 + r, 0x8618) || near(pic, 480, 240 - r, 0x8618))
        << r;
  }
  size_t szMarker = 0, szLeftBox = 0, szRightBox = 0;
  for (int py = 0; py < 480; ++py) {
    for (int x = 0; x < 800; ++x) {
      const COLOR c = pic[py * 800 + x];
      szMarker += c == 0x6E7E && py < 430 ? 1 : 0;
      if (py >= 432 && py < 478 && c != 0) {
        szLeftBox += x >= 161 && x < 290 ? 1 : 0;
        szRightBox += x >= 670 && x < 798 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(szMarker, 150u);
  EXPECT_GT(szLeftBox, 1000u);
  EXPECT_GT(szRightBox, 1000u);

  // View 66: the chart on the left, the radar in the right pane, its picture clipped there.
  ASSERT_TRUE(tapUntil(kView, "view task: showing view 66 ", 30)) << text;
  ASSERT_TRUE(turns(4)) << text;
  // (its ring lies up to 2.5 pixels off the pane's middle)
  ASSERT_TRUE(drawnPicture(608, 416, 2.5, 150, &pic)) << text;
  size_t szChart = 0;
  for (int py = 0; py < 430; ++py) {
    for (int x = 0; x < 400; ++x) szChart += pic[py * 800 + x] != 0 ? 1 : 0;
  }
  EXPECT_GT(szChart, 400u * 430 / 2);

  // The scanner silenced: the check every 10 s finds it lost once 31 s have passed without a word.
  kill(scanner.pid, SIGKILL);
  scanner.finished();
  const auto silenced = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return text.find("radar views removed") != std::string::npos; }, 90)) << text;
  const double dAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - silenced).count();
  // The last word came at most a moment before the kill; the loss is counted in whole seconds.
  EXPECT_GE(dAfter, 30.0);
  EXPECT_LE(dAfter, 43.0);
  kill(unit.pid, SIGTERM);
  unit.finished();

  const std::vector<std::string> lines = capture.read("-T fields -e ip.src -e data");
  std::vector<std::string> sent, heard;
  for (const std::string &line : lines) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string src = line.substr(0, tab), bytes = line.substr(tab + 1);
    if (src == kScanner) {
      heard.push_back(bytes.substr(0, 4));
    } else if (src == kUnit || src == kMaster) {
      if (bytes != "26ab110d") sent.push_back(bytes);  // heartbeats fall between the sequences
    }
  }
  // Settings the start-up reads back may go out as frames of their own before the scanner is asked for.
  sent.erase(sent.begin(), std::find(sent.begin(), sent.end(), "269a110d"));
  const std::vector<std::string> expected = startUp();
  ASSERT_GE(sent.size(), expected.size());
  sent.resize(expected.size());
  EXPECT_EQ(sent, expected);
  for (const char *pc : {"239a", "23a9", "23fd", "2372", "23ab"}) {
    EXPECT_NE(std::find(heard.begin(), heard.end(), pc), heard.end()) << pc;
  }
}

}  // namespace
