// One run of the unit (`corvan`) on a fresh data directory, with a key FIFO, headless, and the settings keys
// whose changes it should log.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "test_environment.h"

class UnitRun {
 public:
  // The unit inherits the environment; the variables of the host device models not named in env are unset.
  // The data directory is a fresh one unless dataDir names one an earlier run left.
  UnitRun(const std::vector<std::string> &words, const std::map<std::string, std::string> &env,
          const std::string &loggedKeys, const std::string &dataDir = "") {
    m_dir = TEST_dataDirectory() + "/unit-XXXXXX";
    if (mkdtemp(m_dir.data()) == nullptr) std::abort();
    const std::string fifo = m_dir + "/keys";
    mkfifo(fifo.c_str(), 0600);
    m_keys = open(fifo.c_str(), O_RDWR);  // does not wait for the unit's reader
    std::map<std::string, std::string> all = env;
    all["CORVAN_HEADLESS"] = "1";
    all["CORVAN_KEYS"] = fifo;
    all["CORVAN_LOG_KEYS"] = loggedKeys;
    for (const char *pcName : {"CORVAN_DEVROOT", "CORVAN_TRANSDUCER", "CORVAN_SONAR_ADC", "CORVAN_SONAR_BOTTOM",
                               "CORVAN_SCREENSHOT", "CORVAN_PADDLE_WHEEL"}) {
      unsetenv(pcName);
    }
    for (const auto &[name, value] : all) setenv(name.c_str(), value.c_str(), 1);
    m_unit.emplace(words, dataDir.empty() ? m_dir + "/data" : dataDir);
    for (const auto &entry : all) unsetenv(entry.first.c_str());
  }
  ~UnitRun() {
    if (m_keys >= 0) close(m_keys);
  }
  UnitProcess &unit() { return *m_unit; }
  const std::string &dir() const { return m_dir; }
  // Steps VIEW (key 28) until the view key ('CVEW', which the run must log) reports the view. Each press waits,
  // 15 s at most, for a change after it: a loaded machine may take seconds to show the next view, and a second
  // press before then would step past the view wanted.
  // meanwhile, when given, runs while a press is awaited (to read other units' output).
  bool viewUntil(const std::string &view, const std::function<void()> &meanwhile = {}) {
    // The views shown so far and the last one, read on from where the last look stopped: the whole log is long
    // by now and is looked at every 100 ms.
    auto views = [this](std::string *pLast) {
      const std::string &out = m_unit->out();
      for (size_t at; (at = out.find("key CVEW = ", m_szViewScan)) != std::string::npos;) {
        const size_t end = out.find('\n', at);
        if (end == std::string::npos) break;
        m_sLastView = out.substr(at, end - at);
        ++m_szViews;
        m_szViewScan = end + 1;
      }
      *pLast = m_sLastView;
      return m_szViews;
    };
    const size_t started = m_unit->out().size();
    for (int n = 0; n < 30; ++n) {
      std::string last;
      const size_t count = views(&last);
      if (last.rfind("key CVEW = " + view + " ", 0) == 0) return true;
      // A press that a unit busy starting up read as held opens a menu, which takes every later VIEW: closed
      // first (for a run that logs 'CMNU'). Only a menu opened by these presses: one the test was closing before
      // them closes by its own EXITs, and a further EXIT would reach the view.
      const size_t menu = m_unit->out().rfind("key CMNU = ");
      if (menu != std::string::npos && menu >= started && m_unit->out().compare(menu, 13, "key CMNU = 0 ") != 0) {
        pressUntilKey(30, "CMNU", 0, 4);
      }
      press(28);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (views(&last) == count && std::chrono::steady_clock::now() < deadline) {
        m_unit->waitForNext("key CVEW = ", 100);
        if (meanwhile) meanwhile();
      }
    }
    return false;
  }
  // The start-up menu's Simulator chosen during the splash and the quick-setup menu closed. The start-up keys are
  // filed by the time the transducer test sends its pings, within the splash; a key already held when they are
  // filed would never be seen pressed.
  void startSimulator() {
    constexpr unsigned short kMenu = 50, kDown = 108, kRight = 49;
    ASSERT_TRUE(m_unit->waitForLine("kHz mode 2 samples 32]")) << m_unit->out();
    ASSERT_NO_FATAL_FAILURE(keyUntil(kMenu, "start-up menu open"));
    press(kDown);
    ASSERT_NO_FATAL_FAILURE(keyUntil(kRight, "system state 4"));
    ASSERT_TRUE(m_unit->waitForLine("key CMNU = 1 ")) << m_unit->out();
    ASSERT_NO_FATAL_FAILURE(closeMenu());
  }
  // EXIT until the menu state logged last is closed: the menu task logs "key CMNU = 0 " as it starts, and that line
  // must not count for a menu opened since (the EXIT would be let go at once and the menu stay open). Not before
  // the start-up is over: a first start's factory reset runs after the quick-setup menu shows and marks the
  // defaults restored again, so an earlier EXIT would leave the menu to show again at the next start.
  void closeMenu() {
    constexpr unsigned short kExit = 30;
    ASSERT_TRUE(m_unit->waitForLine("run-system sent to ")) << m_unit->out();
    // The menu task opens the quick-setup menu after the start-up asked for it: until it logs the menu open, the
    // menu task's first "key CMNU = 0 " would pass for a closed menu.
    if (m_unit->out().find("opening the quick-setup menu") != std::string::npos) {
      ASSERT_TRUE(m_unit->waitForLine("key CMNU = 1 ")) << m_unit->out();
    }
    ASSERT_TRUE(pressUntilKey(kExit, "CMNU", 0, 8)) << m_unit->out();
  }
  // Presses the key until the settings key (which the run must log) is logged at the value, at most tries presses.
  // Each press waits for the key's next change before the next: a slow unit (a sanitizer build, a loaded machine)
  // takes a press seconds late, and a second press sent before then would step past the value.
  bool pressUntilKey(unsigned short code, const std::string &key, int value, int tries = 4) {
    const std::string logged = "key " + key + " = ", wanted = logged + std::to_string(value) + " ";
    auto reached = [&] {
      const std::string &out = m_unit->out();
      const size_t last = out.rfind(logged);
      return last != std::string::npos && out.compare(last, wanted.size(), wanted) == 0;
    };
    for (int n = 0; n < tries && !reached(); ++n) {
      while (m_unit->waitForNext(logged, 0)) {
      }  // changes already logged: only one after this press counts
      press(code);
      m_unit->waitForNext(logged, TEST_scaledMs(30000));
    }
    return reached();
  }
  // Presses the key until the unit's log holds one more line with the text than before the press (each press
  // given 10 s, 8 presses at most); false at once when the unit has ended. Every wait on a unit reads the other
  // units' output too (UnitProcess), so none stalls on a full pipe.
  bool pressUntilLogged(unsigned short code, const std::string &text) {
    auto count = [&] {
      size_t found = 0;
      for (size_t at = m_unit->out().find(text); at != std::string::npos; at = m_unit->out().find(text, at + 1)) ++found;
      return found;
    };
    for (int n = 0; n < 8 && !m_unit->ended(); ++n) {
      const size_t before = count();
      press(code);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline && !m_unit->ended()) {
        if (count() > before) return true;
        m_unit->waitForNext("\x01", 50);
      }
    }
    return false;
  }
  // Press and release in one write each, for keys the unit takes from a menu it polls for them.
  void key(unsigned short code) {
    send(code, 1);
    send(code, 0);
  }
  // A key held until the unit logs what it does, then let go.
  void keyUntil(unsigned short code, const std::string &line) {
    send(code, 1);
    ASSERT_TRUE(m_unit->waitForLine(line)) << m_unit->out();
    send(code, 0);
  }
  // A key pressed as a hand presses it: held longer than the keypad's 40 ms scan, for keys whose effect the
  // log does not show.
  void press(unsigned short code) {
    send(code, 1);
    usleep(100000);
    send(code, 0);
    usleep(100000);
  }
  // A key put down (bDown) or let go, for a key held until the log shows what it does.
  void hold(unsigned short code, bool bDown) { send(code, bDown ? 1 : 0); }

 private:
  void send(unsigned short code, int value) {
    ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_keys, code, value));
  }

  std::string m_dir;
  int m_keys = -1;
  std::optional<UnitProcess> m_unit;
  size_t m_szViewScan = 0, m_szViews = 0;
  std::string m_sLastView;
};
