// The fatal-error log a forked death test's child wrote into this test process's data directory.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "test_environment.h"

inline std::string WATER_TEST_sFatalLog() {
  std::ifstream in(TEST_dataDirectory() + "/FATAL.LOG");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
