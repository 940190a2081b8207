// Running units on the link-box twin: each unit's accessory line (CORVAN_SERIAL1) is one of the twin's two
// pseudo-terminals, each unit in a data directory of its own with its keypad plugged in.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "../nmea/unit_run.h"
#include "linkbox_twin.h"

class UnitLinkRun : public UnitRun {
 protected:
  // The units log these keys (CORVAN_LOG_KEYS).
  explicit UnitLinkRun(const char *pcLogKeys) : m_pcLogKeys(pcLogKeys) {}
  void SetUp() override {
    UnitRun::SetUp();
    if (!Slave::bAvailable()) GTEST_SKIP() << "pymodbus is not installed";
    setenv("CORVAN_LOG_KEYS", m_pcLogKeys, 1);
  }
  void TearDown() override {
    for (const char *pcName : {"CORVAN_LOG_KEYS", "CORVAN_SERIAL1", "CORVAN_DEVROOT", "CORVAN_SCREENSHOT"}) unsetenv(pcName);
    UnitRun::TearDown();
  }
  // The environment of a unit on the twin's endpoint; its data directory.
  std::string prepare(const LinkBoxTwin &twin, int nEndpoint, Keypad &keypad) {
    const std::string sDir = m_sDir + "/unit" + std::to_string(nEndpoint);
    std::filesystem::remove_all(sDir);
    std::filesystem::create_directories(sDir);
    setenv("CORVAN_DEVROOT", (sDir + "/devroot").c_str(), 1);
    setenv("CORVAN_SERIAL1", twin.pty(nEndpoint).c_str(), 1);
    keypad.plugIn(sDir + "/keys");
    return sDir;
  }

 private:
  const char *m_pcLogKeys;
};
