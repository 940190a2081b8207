#include "unit_keypad.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/keyboard.h"
#include "test_environment.h"

namespace {
constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49;
constexpr useconds_t kTapUs = 150000;
}  // namespace

void Keypad::plugIn(const std::string &sFifo) {
  unplug();
  ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0) << sFifo;
  // Read and write: the open does not wait for the unit's key reader.
  m_nFd = open(sFifo.c_str(), O_RDWR);
  ASSERT_GE(m_nFd, 0) << sFifo;
  setenv("CORVAN_KEYS", sFifo.c_str(), 1);
}

void Keypad::unplug() {
  if (m_nFd < 0) return;
  close(m_nFd);
  m_nFd = -1;
  unsetenv("CORVAN_KEYS");
}

void Keypad::tap(unsigned short u16Code) {
  for (int nValue : {1, 0}) {
    ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nFd, u16Code, nValue));
    usleep(kTapUs);
  }
}

bool Keypad::write(unsigned short u16Code, int nValue) {
  return DD_KEYBOARD_bWriteKeyRecord(m_nFd, u16Code, nValue);
}

void Keypad::hold(unsigned short u16Code, int nMs) {
  ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nFd, u16Code, 1));
  usleep(static_cast<useconds_t>(nMs) * 1000);
  ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nFd, u16Code, 0));
  usleep(kTapUs);
}

bool Keypad::tapUntil(UnitProcess &unit, unsigned short u16Code, const std::string &sLine, int nWithinMs,
                      int nTaps) {
  for (int n = 0; n < nTaps; ++n) {
    tap(u16Code);
    if (unit.waitForNext(sLine, nWithinMs)) return true;
  }
  return false;
}

bool Keypad::tapHeard(UnitProcess &unit, unsigned short u16Code, int nTaps) {
  static const std::string kClick = "beeper: tone ";
  const size_t clicks = unit.lines(kClick);
  for (int n = 0; n < nTaps; ++n) {
    tap(u16Code);
    if (unit.waitForLines(kClick, clicks + 1, 5000)) return true;
  }
  return false;
}

void Keypad::bootToSimulator(UnitProcess &unit) {
  ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
  // The splash takes MENU only once the start-up task holds the keys, and only for a few seconds.
  ASSERT_TRUE(tapUntil(unit, kMenu, "start-up menu open")) << unit.out();
  tap(kDown);
  tap(kRight);
  ASSERT_TRUE(unit.waitForNext("showing the chart disclaimer", 60000)) << unit.out();
  tap(kExit);
}
