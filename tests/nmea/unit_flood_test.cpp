// The running unit with all four serial ports fed at 38,400 baud (3,840 characters a second each) with garbage and
// the AIS position reports of 10,000 vessels: the MENU key still opens the menu at once. The time from each press to
// the menu's opening is measured and printed; the bound asserted only catches a unit that stops answering.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ais_test_util.h"
#include "unit_run.h"

namespace {

constexpr unsigned short kMenu = 50, kExit = 30;
constexpr size_t kCharsPerSecond = 3840;

// One port's stream: AIS sentences of one vessel after another between runs of random bytes.
std::string floodText(unsigned nSeed) {
  std::mt19937 rng(nSeed);
  std::string s;
  for (unsigned n = 0; s.size() < 200000; ++n) {
    for (int i = static_cast<int>(rng() % 60); i > 0; --i) s += static_cast<char>(rng() % 256);
    AisPosition p;
    p.nMMSI = 244000000 + (nSeed * 2500 + n) % 10000;
    p.dLat = 52.0 + (rng() % 1000) / 10000.0;
    p.dLon = 4.5 + (rng() % 1000) / 10000.0;
    p.nSog = rng() % 200;
    p.nCog = rng() % 3600;
    s += "!" + aisSingle(aisClassA(p)) + "\r\n";
  }
  return s;
}

size_t count(const std::string &sOut, const std::string &sText) {
  size_t sz = 0;
  for (size_t at = sOut.find(sText); at != std::string::npos; at = sOut.find(sText, at + 1)) ++sz;
  return sz;
}

// Times a menu (the view's or the main menu) has opened so far.
size_t opened(const UnitProcess &unit) { return count(unit.out(), "key CMNU = ") - count(unit.out(), "key CMNU = 0 "); }

TEST_F(UnitRun, MenuOpensPromptlyWhileEverySerialPortIsFlooded) {
  Keypad keypad(m_sDir + "/keys");
  setenv("CORVAN_LOG_KEYS", "CMNU", 1);
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  unsetenv("CORVAN_LOG_KEYS");
  const char *apcPorts[] = {"ttyS0", "ttyS1", "ttySC0", "ttySC1"};
  std::vector<int> fds;
  for (const char *pcPort : apcPorts) {
    const std::string sLink = m_sDir + "/devroot/dev/" + pcPort;
    ASSERT_TRUE(unit.waitForLine("linked as " + sLink)) << unit.out();
    fds.push_back(openGpsEnd(sLink));
    ASSERT_GE(fds.back(), 0) << sLink;
  }
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_TRUE(keypad.tapUntil(unit, kExit, "key CMNU = 0 ")) << unit.out();

  // The feeders: each port's characters at the line's rate, in tenths of a second.
  std::atomic<bool> bStop{false};
  std::vector<std::thread> feeders;
  for (size_t i = 0; i < fds.size(); ++i) {
    feeders.emplace_back([&, i] {
      const std::string s = floodText(static_cast<unsigned>(i));
      size_t at = 0;
      auto next = std::chrono::steady_clock::now();
      while (!bStop) {
        const size_t szChunk = kCharsPerSecond / 10;
        if (at + szChunk > s.size()) at = 0;
        // What the unit has not taken yet is lost, as on a line nobody reads.
        if (write(fds[i], s.data() + at, szChunk) < 0) {
          char ac[4096];
          while (read(fds[i], ac, sizeof ac) > 0) {
          }
        }
        at += szChunk;
        next += std::chrono::milliseconds(100);
        std::this_thread::sleep_until(next);  // the line's pace, not a wait for the unit
      }
    });
  }

  // Presses of MENU, each timed from the key's going down to the menu's opening in the log.
  std::vector<double> latencies;
  for (int n = 0; n < 12; ++n) {
    unit.waitForNext("(pacing only)", 1000);  // the flood for a while before each press
    const size_t szBefore = opened(unit);
    const auto start = std::chrono::steady_clock::now();
    keypad.tap(kMenu);
    const auto deadline = start + std::chrono::seconds(20);
    while (opened(unit) == szBefore && std::chrono::steady_clock::now() < deadline) {
      unit.waitForNext("key CMNU = ", 50);
    }
    const bool bOpened = opened(unit) > szBefore;
    const double dMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(bOpened) << "press " << n;
    if (!bOpened) break;
    latencies.push_back(dMs);
    ASSERT_TRUE(keypad.tapUntil(unit, kExit, "key CMNU = 0 ")) << unit.out();
  }
  bStop = true;
  for (std::thread &t : feeders) t.join();
  for (int fd : fds) close(fd);
  unit.signal(SIGTERM);
  unit.wait();
  ASSERT_FALSE(latencies.empty());
  std::sort(latencies.begin(), latencies.end());
  std::printf("MENU to menu under the flood: median %.0f ms, worst %.0f ms of %zu presses\n",
              latencies[latencies.size() / 2], latencies.back(), latencies.size());
  RecordProperty("menu_worst_ms", static_cast<int>(latencies.back()));
  EXPECT_LT(latencies.back(), 5000.0) << "the menu kept waiting behind the serial input";
}

}  // namespace
