#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <thread>

#include "test_environment.h"
#include "platform/png.h"
#include "scaled_wait.h"
#include "test_paths.h"
#include "unit_settings.h"

namespace {

// The units this process runs now, in the order they started.
std::vector<UnitProcess *> &liveUnits() {
  static std::vector<UnitProcess *> s_units;
  return s_units;
}

// Three minutes, stretched by the load: a bound on a hang, not a pace.
std::chrono::steady_clock::time_point hangBound() {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(180000));
}

}  // namespace

UnitProcess::UnitProcess(const std::vector<std::string> &words, const std::string &dataDir) {
  // A unit on a network of its own has serial numbers, as one from the factory has: its own MAC and default name.
  if (const char *pcAddress = std::getenv("CORVAN_NET_ADDRESS")) TEST_bSeedSerialNumbersOfAddress(dataDir, pcAddress);
  int outPipe[2];
  int errPipe[2];
  // Units started later must not hold these read ends: one whose test has gone would block on its full pipe instead
  // of ending on a broken one. (dup2 leaves the unit's own ends open across its exec.)
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) std::abort();
  m_pid = fork();
  if (m_pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    setenv("CORVAN_CWD", dataDir.c_str(), 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(CORVAN_BINARY));
    for (const std::string &word : words) argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    execv(CORVAN_BINARY, argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  m_outFd = outPipe[0];
  m_errFd = errPipe[0];
  liveUnits().push_back(this);
}

UnitProcess::~UnitProcess() {
  std::vector<UnitProcess *> &units = liveUnits();
  units.erase(std::remove(units.begin(), units.end(), this), units.end());
  if (m_status < 0 && m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  // A sanitizer's report goes to the unit's stderr, which the tests' messages do not show.
  if (m_err.find("Sanitizer") != std::string::npos || m_err.find("runtime error") != std::string::npos) {
    std::fprintf(stderr, "the unit's stderr:\n%s\n", m_err.c_str());
  }
  if (m_outFd >= 0) close(m_outFd);
  if (m_errFd >= 0) close(m_errFd);
}

void UnitProcess::readPipe(int *pFd, std::string *pText) {
  char acBuffer[4096];
  const ssize_t n = read(*pFd, acBuffer, sizeof(acBuffer));
  if (n > 0) {
    pText->append(acBuffer, static_cast<size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close(*pFd);
    *pFd = -1;
  }
}

bool UnitProcess::pump(Deadline deadline) {
  struct Pipe {
    UnitProcess *pUnit;
    int *pFd;
    std::string *pText;
  };
  for (;;) {
    if (m_outFd < 0 && m_errFd < 0) return false;
    std::vector<Pipe> pipes;
    std::vector<pollfd> fds;
    for (UnitProcess *pUnit : liveUnits()) {
      for (Pipe pipe : {Pipe{pUnit, &pUnit->m_outFd, &pUnit->m_out}, Pipe{pUnit, &pUnit->m_errFd, &pUnit->m_err}}) {
        if (*pipe.pFd < 0) continue;
        pipes.push_back(pipe);
        fds.push_back({*pipe.pFd, POLLIN, 0});
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int nReady = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (nReady < 0 && errno == EINTR) continue;
    if (nReady <= 0) return false;
    bool bOwn = false;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      readPipe(pipes[i].pFd, pipes[i].pText);
      bOwn = bOwn || pipes[i].pUnit == this;
    }
    if (bOwn) return true;
  }
}

bool UnitProcess::waitForLine(const std::string &text) { return waitForLines(text, 1); }

size_t UnitProcess::lines(const std::string &text) const {
  size_t found = 0;
  for (size_t at = m_out.find(text); at != std::string::npos; at = m_out.find(text, at + text.size())) {
    if (m_out.find('\n', at) == std::string::npos) break;
    ++found;
  }
  return found;
}

bool UnitProcess::waitForLines(const std::string &text, size_t count, int withinMs) {
  const Deadline deadline =
      withinMs < 0 ? hangBound() : std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
  while (lines(text) < count) {
    if (!pump(deadline)) return false;
  }
  return true;
}

bool UnitProcess::waitForNext(const std::string &text, int withinMs) {
  // Not stretched: tests also pace their keys with it, and a longer pace lets the simulated boat sail further.
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
  for (;;) {
    const size_t at = m_out.find(text, m_seen);
    const size_t end = at == std::string::npos ? at : m_out.find('\n', at);
    if (end != std::string::npos) {
      m_seen = end + 1;
      return true;
    }
    if (!pump(deadline)) return false;
  }
}

void UnitProcess::signal(int sig) { kill(m_pid, sig); }

std::string UnitProcess::picture(int withinMs) {
  // Its own count of the unit's answers, so the other waits' place in the log stays where it was.
  static const std::string kWritten = "picture written ";
  const size_t before = lines(kWritten);
  kill(m_pid, SIGUSR1);
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
  while (lines(kWritten) == before) {
    if (!pump(deadline)) return "";
  }
  const size_t at = m_out.rfind(kWritten) + kWritten.size();
  std::string path = m_out.substr(at, m_out.find('\n', at) - at);
  if (!path.empty() && path.back() == '\r') path.pop_back();
  return path;
}

std::vector<unsigned short> UnitProcess::screenUntil(
    const std::function<bool(const std::vector<unsigned short> &)> &shows, int withinMs) {
  std::vector<COLOR> pixels;
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(withinMs));
  while (std::chrono::steady_clock::now() < deadline && !ended()) {
    const std::string sPath = picture();
    std::vector<COLOR> shown;
    U32 u32W = 0, u32H = 0;
    if (sPath.empty() || !PNG_bReadRgb565(sPath.c_str(), &shown, &u32W, &u32H) || u32W * u32H != 800u * 480u) continue;
    pixels.swap(shown);
    if (shows(pixels)) break;
  }
  return pixels;
}

int UnitProcess::wait() {
  const Deadline deadline = hangBound();
  while (pump(deadline)) {
  }
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    usleep(20000);
  }
  if (ended == 0) {
    std::fprintf(stderr, "the unit (pid %d) did not end in time: killed\n", static_cast<int>(m_pid));
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
  }
  m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m_status;
}

std::vector<std::string> UnitProcess::outLines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = m_out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(m_out.substr(start, end - start));
  }
  return lines;
}

bool TEST_bLastScreenHas(const std::string &sOut, int nLayer) {
  const size_t at = sOut.rfind("showing view");
  if (at == std::string::npos) return false;
  std::string sLine = sOut.substr(at, sOut.find('\n', at) - at);
  if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
  return (sLine + " ").find(" " + std::to_string(nLayer) + " ") != std::string::npos;
}

std::string TEST_lastMenuItem(const UnitProcess &unit) {
  // The main menu's and a view's menu's lines both end in the highlighted row's title.
  const std::string sMark = "menu drawn: ", sItem = ", item ";
  const std::string &sOut = unit.out();
  const size_t at = sOut.rfind(sMark);
  if (at == std::string::npos) return "";
  const size_t end = sOut.find('\n', at);
  if (end == std::string::npos) return "";
  const size_t item = sOut.find(sItem, at);
  if (item == std::string::npos || item > end) return "";
  std::string s = sOut.substr(item + sItem.size(), end - item - sItem.size());
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

bool TEST_stepMenuTo(UnitProcess &unit, const std::function<void()> &press, const std::string &title) {
  static const std::string kDrawn = "menu drawn: ", kClick = "beeper: tone ";
  // The menu ignores RIGHT and LEFT for 500 ms after an UP or DOWN: a row reached by a press is left only once
  // that has passed (from the drawing, which comes after the unit's stamp), or the next step would be lost.
  std::optional<std::chrono::steady_clock::time_point> tStepped;
  const auto reached = [&] {
    if (tStepped) std::this_thread::sleep_until(*tStepped + std::chrono::milliseconds(550));
    return true;
  };
  for (int n = 0; n < 40; ++n) {
    while (unit.waitForNext(kDrawn, 0)) {
    }  // drawings already logged: only one after this press counts
    if (TEST_lastMenuItem(unit) == title) return reached();
    // The real-time keypad poll of a loaded unit can miss a tap: one the unit neither clicked for nor answered is
    // made again; one it clicked for but did not answer is a fault.
    const size_t szDrawn = unit.lines(kDrawn);
    bool bDrawn = false;
    for (int nTap = 0; nTap < 3 && !bDrawn; ++nTap) {
      const size_t szClicks = unit.lines(kClick);
      press();
      bDrawn = unit.waitForLines(kDrawn, szDrawn + 1, TEST_scaledMs(10000));
      if (!bDrawn && unit.lines(kClick) > szClicks) return false;
    }
    if (!bDrawn) return false;
    tStepped = std::chrono::steady_clock::now();
  }
  while (unit.waitForNext(kDrawn, 0)) {
  }
  return TEST_lastMenuItem(unit) == title && reached();
}

namespace {

// The main menu's last logged drawing ("" when none).
std::string lastMainMenuLine(const UnitProcess &unit) {
  const std::string &sOut = unit.out();
  const size_t at = sOut.rfind("main menu drawn: tab ");
  return at == std::string::npos ? "" : sOut.substr(at, sOut.find('\n', at) - at);
}

std::string lastTab(const UnitProcess &unit) {
  static const std::regex tab("main menu drawn: tab ([^,]+),");
  std::smatch m;
  const std::string sLine = lastMainMenuLine(unit);
  return std::regex_search(sLine, m, tab) ? m[1].str() : "";
}

bool onTabBar(const UnitProcess &unit) { return lastMainMenuLine(unit).find(", tab bar ") != std::string::npos; }

}  // namespace

bool TEST_openMainMenu(UnitProcess &unit, const std::function<void(unsigned short)> &press) {
  constexpr unsigned short kMenu = 50;
  static const std::string kState = "key CMNU = ";
  auto open = [&] {
    const size_t at = unit.out().rfind(kState);
    return at != std::string::npos && unit.out().compare(at, kState.size() + 2, kState + "3 ") == 0;
  };
  // Each press waits for its own answer, so that a slow answer is never taken for a lost press.
  for (int n = 0; n < 4 && !open(); ++n) {
    const size_t before = unit.lines(kState);
    press(kMenu);
    unit.waitForLines(kState, before + 1, TEST_scaledMs(5000));
  }
  return open();
}

bool TEST_openMainMenuTab(UnitProcess &unit, const std::function<void(unsigned short)> &press, const std::string &tab) {
  constexpr unsigned short kExit = 30, kRight = 49;
  // From no menu open: MENU twice opens the main menu on its tab bar; RIGHT steps the tabs.
  for (int n = 0; n < 6 && unit.out().rfind("key CMNU = 0 ") < unit.out().rfind("key CMNU = "); ++n) {
    press(kExit);
    unit.waitForNext("key CMNU = 0 ", 3000);
  }
  // A drawing like the last one is not logged again: the last logged one tells where the menu stands.
  if (!TEST_openMainMenu(unit, press)) return false;
  unit.waitForNext("main menu drawn: tab ", 1000);
  // RIGHT on a row would move its control: from a row, EXIT goes up to the tab bar first.
  for (int n = 0; n < 3 && !onTabBar(unit); ++n) {
    press(kExit);
    unit.waitForNext("main menu drawn: tab ", 5000);
  }
  if (!onTabBar(unit)) return false;
  // Each RIGHT waits for the tab to change: a redraw of the same tab (another task adding a row) is not its answer,
  // and a second RIGHT sent before the first was taken would step past the tab.
  for (int n = 0; n < 10 && lastTab(unit) != tab; ++n) {
    const std::string before = lastTab(unit);
    press(kRight);
    for (int k = 0; k < 4 && lastTab(unit) == before; ++k) {
      if (!unit.waitForNext("main menu drawn: tab ", TEST_scaledMs(5000))) break;
    }
  }
  return lastTab(unit) == tab;
}

bool TEST_chooseNetworkSource(UnitProcess &unit, const std::function<void(unsigned short)> &press, int nTab,
                              const std::string &sAddress, int nKind) {
  constexpr unsigned short kExit = 30, kRight = 49, kDown = 108;
  static const std::string kDrawn = "network source menu drawn: tab ", kSaved = "T_ETHERNET_vSaveNetSource: ",
                           kClick = "beeper: tone ";
  // The menu logs a unit by the last three octets of its address.
  unsigned au[4] = {};
  if (std::sscanf(sAddress.c_str(), "%u.%u.%u.%u", &au[0], &au[1], &au[2], &au[3]) != 4) return false;
  char acUnit[32];
  const int nLen =
      std::snprintf(acUnit, sizeof acUnit, "unit 0x%02x%02x%02x", au[1] & 0xFF, au[2] & 0xFF, au[3] & 0xFF);
  std::snprintf(acUnit + nLen, sizeof acUnit - nLen, nKind >= 0 ? " kind %d " : " ", nKind);
  auto last = [&] {
    const std::string &sOut = unit.out();
    const size_t at = sOut.rfind(kDrawn);
    if (at == std::string::npos) return std::string();
    std::string s = sOut.substr(at, sOut.find('\n', at) - at);
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s + " ";  // the kind matched whole, at the line's end too
  };
  // A key pressed again while the menu draws nothing new for it: a loaded unit's keypad poll can miss a tap.
  auto step = [&](unsigned short u16Key) {
    for (int n = 0; n < 3; ++n) {
      const size_t sz = unit.lines(kDrawn);
      press(u16Key);
      if (unit.waitForLines(kDrawn, sz + 1, TEST_scaledMs(5000))) return true;
    }
    return false;
  };
  if (!TEST_openMainMenuTab(unit, press, "Network")) return false;
  if (!TEST_stepMenuTo(unit, [&] { press(kDown); }, "Network Source Setup")) return false;
  // RIGHT opens the source menu on its status page and steps its tab row; DOWN steps the tab's rows.
  const std::string sTab = kDrawn + std::to_string(nTab) + " state ";
  for (int n = 0; n < 12 && last().rfind(sTab + "4 ", 0) != 0; ++n) {
    if (!step(kRight)) return false;
  }
  for (int n = 0; n < 12 && !(last().rfind(sTab + "5 ", 0) == 0 && last().find(acUnit) != std::string::npos); ++n) {
    if (!step(kDown)) return false;
  }
  if (last().find(acUnit) == std::string::npos) return false;
  // RIGHT chooses (a unit may have chosen the entry itself: RIGHT would undo that); pressed again only when the
  // unit did not click for it.
  bool bSaved = last().find(" chosen") != std::string::npos;
  for (int n = 0; n < 3 && !bSaved; ++n) {
    const size_t szSaved = unit.lines(kSaved), szClicks = unit.lines(kClick);
    press(kRight);
    bSaved = unit.waitForLines(kSaved, szSaved + 1, TEST_scaledMs(10000));
    if (!bSaved && unit.lines(kClick) > szClicks) return false;
  }
  // EXIT leaves the rows, the source menu and the main menu.
  for (int n = 0; n < 8 && unit.out().rfind("key CMNU = 0 ") < unit.out().rfind("key CMNU = "); ++n) {
    press(kExit);
    unit.waitForNext("key CMNU = ", TEST_scaledMs(3000));
  }
  return bSaved && unit.out().rfind("key CMNU = 0 ") >= unit.out().rfind("key CMNU = ");
}
