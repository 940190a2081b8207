// The motor simulator (tests/autopilot/data/motor_sim.py) beside a running unit: its authentication key and the
// wait for its lines.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>

#include "namespaces.h"
#include "scaled_wait.h"
#include "test_environment.h"

// The motor's authentication key, the same for unit and simulator.
inline void TEST_vWriteMotorKey(const std::string &sKey) {
  std::ofstream out(sKey, std::ios::binary);
  for (int i = 0; i < 32; ++i) out.put(static_cast<char>(0x40 + i));
}

// Waits (load-scaled, bounding a hang) until the motor's output file holds the text, reading the unit's output
// meanwhile: a unit whose pipe fills up stalls.
inline bool TEST_bAwaitMotor(UnitProcess &unit, const std::string &sFile, const std::string &sText, pid_t &pid,
                             std::string *psText, int nSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(nSeconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    if (awaitText(sFile, sText, pid, psText, 0)) return true;
    if (pid <= 0) return false;
    unit.waitForNext("\x01 no such line", 200);
  }
  return false;
}
