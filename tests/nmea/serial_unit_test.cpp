// The running unit's serial terminals as tools meet them: links made before any task runs and taken away at a
// clean stop, and a port whose other end never reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "chartlib/nav/nv_navig.h"
#include "test_environment.h"
#include "unit_keypad.h"
#include "unit_run.h"
#include "view/view.h"
#include "test_paths.h"

namespace {

const char *const kLinks[] = {"ttyS0", "ttyS1", "ttySC0", "ttySC1"};

std::string linkTarget(const std::string &sLink) {
  char ac[256];
  const ssize_t n = readlink(sLink.c_str(), ac, sizeof ac - 1);
  return n > 0 ? std::string(ac, static_cast<size_t>(n)) : "";
}

// Links left by an earlier run (one to a file, one to a terminal the system has since given away) are replaced
// before the UART task logs a line, so no tool that waits for them finds the old ones; a clean stop, by a
// termination signal or by the unit's own end, takes every link away.
TEST_F(UnitRun, SerialLinksComeBeforeAnyTaskAndGoAtACleanStop) {
  const std::string sDev = m_sDir + "/devroot/dev";
  struct Stop {
    const char *pcWhat;
    std::vector<std::string> asWords;
    bool bSignal;
    int nStatus;  // the unit's exit status
  } const stops[] = {
      {"termination signal", {"nodisclaimer", "quit_sec", "120"}, true, 2},
      {"run time over", {"nodisclaimer", "quit_sec", "12"}, false, 4},
  };
  for (const Stop &stop : stops) {
    SCOPED_TRACE(stop.pcWhat);
    std::filesystem::create_directories(sDev);
    std::ofstream(m_sDir + "/stale").close();
    for (const char *pcLink : kLinks) std::filesystem::remove(sDev + "/" + pcLink);
    std::filesystem::create_symlink(m_sDir + "/stale", sDev + "/ttyS0");
    std::filesystem::create_symlink("/dev/pts/999999", sDev + "/ttySC1");
    UnitProcess unit(stop.asWords, m_sDir);
    ASSERT_TRUE(unit.waitForLine(" UARTTASK ")) << unit.out();
    const std::string sBefore = unit.out().substr(0, unit.out().find(" UARTTASK "));
    for (const char *pcLink : kLinks) {
      const std::string sLink = sDev + "/" + pcLink;
      const size_t szAt = sBefore.find(", linked as " + sLink + "\r");
      ASSERT_NE(szAt, std::string::npos) << pcLink << "\n" << unit.out();
      const size_t szPts = sBefore.rfind(" is the pseudo-terminal ", szAt);
      ASSERT_NE(szPts, std::string::npos);
      const std::string sPts = sBefore.substr(szPts + 24, szAt - szPts - 24);
      EXPECT_EQ(linkTarget(sLink), sPts) << pcLink;
    }
    ASSERT_TRUE(unit.waitForLine("system state")) << unit.out();
    if (stop.bSignal) unit.signal(SIGTERM);
    ASSERT_EQ(unit.wait(), stop.nStatus) << unit.out();
    for (const char *pcLink : kLinks) {
      struct stat tStat {};
      EXPECT_NE(lstat((sDev + "/" + pcLink).c_str(), &tStat), 0) << pcLink << " still there";
    }
  }
}

// A GPS that only talks, one receiver cycle a second, at its own pace whatever the test waits for.
class TalkingGps {
 public:
  TalkingGps(int nFd, const std::vector<Cycle> &aCycles) : m_nFd(nFd), m_aCycles(aCycles), m_thread([this] { run(); }) {}
  ~TalkingGps() { stop(); }
  void stop() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }
  // The cycles written so far.
  size_t fed() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_szFed;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (auto next = std::chrono::steady_clock::now(); !m_bStop; next += std::chrono::seconds(1)) {
      const std::string &sText = m_aCycles[m_szFed % m_aCycles.size()].sText;
      // Never read, this end's buffer never fills: each cycle goes whole.
      if (write(m_nFd, sText.data(), sText.size()) == static_cast<ssize_t>(sText.size())) ++m_szFed;
      m_wake.wait_until(lock, next + std::chrono::seconds(1), [this] { return m_bStop; });
    }
  }
  const int m_nFd;
  const std::vector<Cycle> &m_aCycles;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bStop = false;
  size_t m_szFed = 0;
  std::thread m_thread;
};

long lastLogged(const UnitProcess &unit, const std::string &sKey, size_t szFrom = 0) {
  const std::string sMark = "key " + sKey + " = ";
  const size_t at = unit.out().rfind(sMark);
  return at == std::string::npos || at < szFrom ? -1 : std::stol(unit.out().substr(at + sMark.size()));
}

// A GPS on channel 0 whose end is never read: its terminal's buffer toward the GPS is full before the unit
// starts (the test wrote into it from the unit's side), so everything the unit sends finds no room. For a minute
// with the chart shown, the unit's input goes on: no "No GPS Receiver Connected" comes, the port's drops are
// counted in the log, and the position the unit holds at the end is one of the last fixes fed.
TEST_F(UnitRun, GpsOnAPortNobodyReadsKeepsThePositionForAMinute) {
  constexpr unsigned short kExit = 30, kView = 28;
  const std::vector<Cycle> aCycles = cyclesOf(std::string(CORVAN_TEST_DATA) + "/coastal_gp.log");
  ASSERT_EQ(aCycles.size(), 120u);
  int nGps = -1, nUnitSide = -1;
  char acUnitSide[128] = "";
  ASSERT_EQ(openpty(&nGps, &nUnitSide, acUnitSide, nullptr, nullptr), 0);
  struct termios tRaw {};
  ASSERT_EQ(tcgetattr(nUnitSide, &tRaw), 0);
  cfmakeraw(&tRaw);
  ASSERT_EQ(tcsetattr(nUnitSide, TCSANOW, &tRaw), 0);
  fcntl(nUnitSide, F_SETFL, fcntl(nUnitSide, F_GETFL) | O_NONBLOCK);
  fcntl(nGps, F_SETFL, fcntl(nGps, F_GETFL) | O_NONBLOCK);
  const std::string sFill(4096, 'x');
  size_t szFilled = 0;
  for (ssize_t n; szFilled < (1u << 24) && (n = write(nUnitSide, sFill.data(), sFill.size())) > 0;) {
    szFilled += static_cast<size_t>(n);
  }
  ASSERT_GT(szFilled, 0u);
  setenv("CORVAN_SERIAL0", acUnitSide, 1);
  Keypad keypad(m_sDir + "/keys");
  setenv("CORVAN_LOG_KEYS", "CMNU,CVEW,ILAT,ILON", 1);
  UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
  unsetenv("CORVAN_LOG_KEYS");
  unsetenv("CORVAN_SERIAL0");
  const int nFd = nGps;
  TalkingGps gps(nFd, aCycles);
  ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 120000)) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_TRUE(keypad.tapUntil(unit, kExit, "key CMNU = 0 ", 8000, 6)) << unit.out();
  for (int n = 0; n < 40 && lastLogged(unit, "CVEW") != CHART_VIEW_PRIORITY; ++n) {
    keypad.tap(kView);
    unit.waitForNext("key CVEW = ", 5000);
  }
  ASSERT_EQ(lastLogged(unit, "CVEW"), CHART_VIEW_PRIORITY) << unit.out();
  const size_t szFrom = unit.out().size();
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < tEnd) unit.waitForNext("(pacing only)", 1000);
  const size_t szFed = gps.fed();
  gps.stop();
  unit.signal(SIGTERM);
  unit.wait();
  close(nGps);
  close(nUnitSide);
  const std::string sMinute = unit.out().substr(szFrom);
  EXPECT_EQ(sMinute.find("No GPS Receiver Connected"), std::string::npos) << sMinute;
  EXPECT_NE(unit.out().find("serial port 0: "), std::string::npos) << "no drop counted";
  // Where the unit is: one of the last three fixes fed, within 2 m.
  const long nLat = lastLogged(unit, "ILAT", szFrom), nLon = lastLogged(unit, "ILON", szFrom);
  bool bFollows = false;
  for (size_t k = szFed >= 3 ? szFed - 3 : 0; k < szFed; ++k) {
    const Cycle &c = aCycles[k % aCycles.size()];
    const POSITION pos{c.dLat, c.dLon};
    POINT pt{};
    ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &pt)));
    bFollows = bFollows || (std::labs(pt.y - nLat) <= 3 && std::labs(pt.x - nLon) <= 3);
  }
  EXPECT_TRUE(bFollows) << "the unit is at " << nLat << ", " << nLon << " after " << szFed << " cycles fed";
}

}  // namespace
