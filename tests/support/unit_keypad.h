// The keypad of a running unit: key records written into a FIFO that the unit reads (CORVAN_KEYS), with the
// taps a person makes and the way through the start-up menu.
#pragma once
#include <string>

class UnitProcess;

class Keypad {
 public:
  Keypad() = default;
  explicit Keypad(const std::string &sFifo) { plugIn(sFifo); }
  ~Keypad() { unplug(); }
  Keypad(const Keypad &) = delete;
  Keypad &operator=(const Keypad &) = delete;

  // Makes the FIFO and points CORVAN_KEYS at it: units started after this read it.
  void plugIn(const std::string &sFifo);
  void unplug();

  // Down, then up, each held as long as a person's tap: the keypad is polled in real time, and a key pressed again
  // at once after its release reads as held.
  void tap(unsigned short u16Code);
  // One key record: down (1) or up (0), for a key held until the unit answers.
  bool write(unsigned short u16Code, int nValue);
  // A key held down for a while, as a person holds it to make it repeat.
  void hold(unsigned short u16Code, int nMs);
  // Taps the key until the unit logs the line, waiting nWithinMs after each tap: a key that comes while its owner is
  // still being set up is not taken. A key whose second tap would do harm waits longer between taps.
  bool tapUntil(UnitProcess &unit, unsigned short u16Code, const std::string &sLine, int nWithinMs = 1500,
                int nTaps = 20);
  // Taps the key until the unit has clicked for it (its "beeper: tone" line), a few times at most: on a busy
  // machine the real-time keypad poll can miss a tap, and a count of taps (letters, steps) must all land.
  bool tapHeard(UnitProcess &unit, unsigned short u16Code, int nTaps = 3);
  // The simulator chosen in the start-up menu, and its chart disclaimer passed.
  void bootToSimulator(UnitProcess &unit);

 private:
  int m_nFd = -1;
};
