// The running-unit navigation tests: a data directory of the test's own, the key FIFO plugged in, headless.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "test_environment.h"
#include "unit_keypad.h"

class NavUnitFixture : public ::testing::Test, public Keypad {
 protected:
  void SetUp() override {
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_sDir);
    std::filesystem::create_directories(m_sDir);
    ASSERT_NO_FATAL_FAILURE(plugIn(m_sDir + "/keys"));
    setenv("CORVAN_HEADLESS", "1", 1);
    unsetenv("CORVAN_DEVROOT");
  }
  void TearDown() override { unplug(); }
  std::string m_sDir;
};
