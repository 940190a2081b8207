// Outside references for the autopilot primitives: the Python script of data/ (python3-cryptography, crcmod,
// codecs) and command-line tools, fed and read through files in the test process's data directory.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "corvan/types.h"
#include "test_environment.h"
#include "test_paths.h"

inline std::string TEST_hex(const U8 *p, size_t n) {
  static const char acDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += acDigits[p[i] >> 4];
    s += acDigits[p[i] & 15];
  }
  return s;
}

inline std::vector<U8> TEST_unhex(const std::string &s) {
  std::vector<U8> v;
  for (size_t i = 0; i + 1 < s.size(); i += 2) v.push_back(static_cast<U8>(std::stoul(s.substr(i, 2), nullptr, 16)));
  return v;
}

inline std::vector<std::string> TEST_readLines(const std::string &sPath) {
  std::vector<std::string> lines;
  std::ifstream in(sPath);
  for (std::string s; std::getline(in, s);) lines.push_back(s);
  return lines;
}

// Runs a shell command; true when it exits with 0.
inline bool TEST_bRun(const std::string &sCommand) { return std::system(sCommand.c_str()) == 0; }

inline bool TEST_bHaveCommand(const char *pcName) {
  return TEST_bRun(std::string("command -v ") + pcName + " >/dev/null 2>&1");
}

// One answer line of data/oracle.py per request line (empty when the script fails).
inline std::vector<std::string> TEST_askOracle(const std::string &sMode, const std::vector<std::string> &requests) {
  const std::string sIn = TEST_dataDirectory() + "/oracle_" + sMode + ".in";
  const std::string sOut = TEST_dataDirectory() + "/oracle_" + sMode + ".out";
  {
    std::ofstream out(sIn);
    for (const std::string &s : requests) out << s << "\n";
  }
  const std::string sScript = CORVAN_TEST_DATA + "/oracle.py";
  if (!TEST_bRun("/usr/bin/python3 '" + sScript + "' " + sMode + " '" + sIn + "' '" + sOut + "'")) return {};
  return TEST_readLines(sOut);
}
