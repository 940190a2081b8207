// Shared set-up of the factory test's tests: a test clock, an empty settings store and a fresh data directory with
// the device root inside it; helpers for the clicks and the settings items the checks read.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "kernel/kernel_defs.h"
#include "kernel_test_util.h"
#include "kernel/sema.h"
#include "platform/clock.h"
#include "settings/database.h"

// A fresh data directory with the device root for this process (read once per process); its root.
inline std::string FACTORYTEST_sEnvironment() {
  PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull);
  // Death-test children and later tests of the same process find the first test's directories.
  std::string sRoot;
  if (const char *pcShared = getenv("CORVAN_FACTORY_TEST_ROOT")) {
    sRoot = pcShared;
  } else {
    char acTemplate[] = "/tmp/corvan-factory-XXXXXX";
    sRoot = mkdtemp(acTemplate);
    setenv("CORVAN_FACTORY_TEST_ROOT", sRoot.c_str(), 1);
  }
  setenv("CORVAN_CWD", (sRoot + "/data").c_str(), 1);
  setenv("CORVAN_TMP", (sRoot + "/tmp").c_str(), 1);
  setenv("CORVAN_DEVROOT", (sRoot + "/devroot").c_str(), 1);
  std::filesystem::create_directories(sRoot + "/data");
  return sRoot;
}

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sRoot = FACTORYTEST_sEnvironment();
    H_DATABASE_vInit();
    taken(SEMA_KEYCLICK_GOOD);
    taken(SEMA_KEYCLICK_BAD);
  }
  std::string data(const std::string &sSub) const { return m_sRoot + "/data/" + sSub; }

  // TRUE when the semaphore was signalled since the last look (and takes the signal).
  static bool taken(SEMA sema) {
    if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
    L_SEMA_Wait(sema);
    return true;
  }
  static void setFloat(const char (&acKey)[5], float fValue, bool bValid = true) {
    H_DATABASE_bUpdateEverythingFloat(FCID(acKey), fValue, P_NORMAL, D_UNKNOWN, nullptr, bValid ? DB_NO_TIMEOUT : 1);
    if (!bValid) PLATFORM_CLOCK_vAdvanceTestClockMs(2000);
  }

  // Runs the body while the test clock moves on in 5 ms steps, so its kernel sleeps pass.
  static void runAdvancing(const std::function<void()> &fnBody) { TEST_vRunAdvancing(fnBody, 5); }

  std::string m_sRoot;
};
