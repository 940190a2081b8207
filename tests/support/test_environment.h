// Test helpers of the kernel tests: the per-process data directory and child runs of the built unit.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scaled_wait.h"

// The test clock has to be chosen before the first clock reading of the process; a test that cannot have it
// (other tests ran first in the same process) is skipped. The fresh form also needs the clock's first reading.
#define REQUIRE_TEST_CLOCK(startNs)                                                        \
  if (!PLATFORM_CLOCK_bIsTestClock() && !PLATFORM_CLOCK_bUseTestClock(startNs)) {           \
    GTEST_SKIP() << "the clock was read before this test; run it in a process of its own"; \
  }
#define REQUIRE_FRESH_TEST_CLOCK(startNs)                                                  \
  if (PLATFORM_CLOCK_bIsTestClock() || !PLATFORM_CLOCK_bUseTestClock(startNs)) {          \
    GTEST_SKIP() << "the clock was read before this test; run it in a process of its own"; \
  }

// The data directory ($CORVAN_CWD) of this test process.
const std::string &TEST_dataDirectory();

// The flash full as a process's writes see it: a file-size limit of 0 fails them as a full flash does (the unit
// ignores SIGXFSZ); false gives the room back (the limit up to its ceiling). pid 0 is this process. False when the
// limit cannot be set.
bool TEST_bFlashFull(pid_t pid, bool bFull);

// The unit (`corvan`) run as a child process with its output on pipes. Every wait on one unit also reads the pipes
// of the other units this process runs (all from one thread), so that none blocks on a full pipe, its tasks stalled
// in their log writes, while the test waits on another. Every wait ends at a deadline.
class UnitProcess {
 public:
  // Starts CORVAN_BINARY with the words; the environment gets CORVAN_CWD = dataDir.
  UnitProcess(const std::vector<std::string> &words, const std::string &dataDir);
  ~UnitProcess();
  UnitProcess(const UnitProcess &) = delete;
  UnitProcess &operator=(const UnitProcess &) = delete;

  // Reads standard output until a line containing the text arrives; false at end of output or after three minutes
  // (stretched by the load) without it, however much else the unit logs.
  bool waitForLine(const std::string &text);
  // The same for the count-th line containing the text; within withinMs when it is given.
  bool waitForLines(const std::string &text, size_t count, int withinMs = -1);
  // How many whole lines (ended by their line feed) so far contain the text.
  size_t lines(const std::string &text) const;
  // The same for a line after the last one this found; false at end of output or after withinMs.
  bool waitForNext(const std::string &text, int withinMs);
  void signal(int sig);
  // A picture of the screen as it is now (SIGUSR1; the unit must have logged a line): the PNG's path, "" when
  // none was written within withinMs.
  std::string picture(int withinMs = 30000);
  // Pictures of the screen until one's pixels (800 x 480, RGB 565) satisfy `shows`, within a bound stretched by
  // the load: a loaded unit shows a frame a while after it logs drawing it, so a test stops the unit only once its
  // screen shows what the test judges. The last picture's pixels; none when no picture came.
  std::vector<unsigned short> screenUntil(const std::function<bool(const std::vector<unsigned short> &)> &shows,
                                          int withinMs = 20000);
  // Waits for the end; the exit status, or 128 + signal when it was killed. Reads all remaining output. A unit that
  // has not ended within three minutes (stretched by the load) is killed (SIGKILL, status 137).
  int wait();

  pid_t pid() const { return m_pid; }
  // Whether its output has ended (both pipes closed): the unit has ended or is ending.
  bool ended() const { return m_outFd < 0 && m_errFd < 0; }
  const std::string &out() const { return m_out; }
  const std::string &err() const { return m_err; }
  // Standard output split at "\n" (each line keeps its "\r").
  std::vector<std::string> outLines() const;

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  // Reads what arrives on the pipes of every unit of this process until some of this unit's own arrives (true) or
  // the deadline passes; false too once both of its pipes are closed.
  bool pump(Deadline deadline);
  // Reads one chunk of the pipe; closes it at its end.
  void readPipe(int *pFd, std::string *pText);

  pid_t m_pid = -1;
  int m_outFd = -1;
  int m_errFd = -1;
  std::string m_out;
  std::string m_err;
  int m_status = -1;
  size_t m_seen = 0;  // where waitForNext looks from
};

// Whether the screen the view task showed last (its last "showing view" line in the log) has the layer among its
// overlays.
bool TEST_bLastScreenHas(const std::string &sOut, int nLayer);
// The title of the menu row (main menu or a view's menu; an open list's choice) the unit last logged as drawn
// highlighted ("" on the tab bar or before any).
std::string TEST_lastMenuItem(const UnitProcess &unit);
// Presses (through press) until the unit has drawn the main-menu row of this title highlighted: rows counted by
// presses land elsewhere whenever a task adds a row. False after 40 presses or 10 s without a drawing.
bool TEST_stepMenuTo(UnitProcess &unit, const std::function<void()> &press, const std::string &title);
// Opens the main menu on a tab from wherever the unit stands (no menu, a row, the tab bar), pressing keys through
// press; the unit must log 'CMNU'. False when the tab is not reached.
// Presses MENU until the unit reports the main menu open ("key CMNU = 3"), each press waiting for the unit's answer:
// MENU twice opens it, and on a busy machine the real-time keypad poll can miss one of the two. From no menu open.
bool TEST_openMainMenu(UnitProcess &unit, const std::function<void(unsigned short)> &press);
bool TEST_openMainMenuTab(UnitProcess &unit, const std::function<void(unsigned short)> &press, const std::string &tab);
// Chooses another unit (by its IPv4 address) as a source by keys, from no menu open: the "Network" tab's "Network
// Source Setup" opens the source menu, its tab row goes to tab nTab (0 "2D" … 4–7 "T1"–"T4", 8 "GPS"), its rows to
// that unit's entry, RIGHT chooses it unless it is chosen already, and EXITs close the menus; the unit must log
// 'CMNU' and list the source already. nKind, when given, picks among that unit's entries by the kind the menu logs
// (a temperature tab's 0 transducer, 1 paddle wheel). False when a step is not reached or the choice is not saved.
bool TEST_chooseNetworkSource(UnitProcess &unit, const std::function<void(unsigned short)> &press, int nTab,
                              const std::string &sAddress, int nKind = -1);
