// The running unit with a slave script on its accessory line (dev/ttyS1 under CORVAN_DEVROOT): its keypad through a
// FIFO, the page on display written to m_sShot when it ends, and the keys named logged.
#pragma once
#include <filesystem>
#include <string>

#include "../nmea/unit_run.h"
#include "slave_process.h"

class AccessoryUnitRun : public UnitRun {
 protected:
  explicit AccessoryUnitRun(const char *pcLogKeys) : m_pcLogKeys(pcLogKeys) {}
  void SetUp() override {
    UnitRun::SetUp();
    if (!Slave::bAvailable()) GTEST_SKIP() << "pymodbus is not installed";
    setenv("CORVAN_DEVROOT", (m_sDir + "/devroot").c_str(), 1);
    std::filesystem::remove(device());
    m_sShot = m_sDir + "/shot.png";
    std::filesystem::remove(m_sShot);
    setenv("CORVAN_SCREENSHOT", m_sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", m_pcLogKeys, 1);
    m_keypad.plugIn(m_sDir + "/keys");
  }
  void TearDown() override {
    m_keypad.unplug();
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    unsetenv("CORVAN_DEVROOT");
    UnitRun::TearDown();
  }
  std::string device() const { return m_sDir + "/devroot/dev/ttyS1"; }

  std::string m_sShot;
  Keypad m_keypad;

 private:
  const char *m_pcLogKeys;
};
