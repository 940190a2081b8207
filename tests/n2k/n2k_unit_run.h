// A unit in normal run inside a network namespace of the test's own, the gateway scripts in a second one, and the
// unit's keypad: the running-unit tests of the NMEA 2000 data share it.
#pragma once
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "namespaces.h"
#include "test_environment.h"
#include "test_paths.h"
#include "unit_keypad.h"

// The unit at 198.18.0.2 in namespace 0, the gateway scripts at 198.18.0.3 in namespace 1.
class N2kUnitRun {
 public:
  N2kUnitRun(const std::string &sName, const std::string &sKeys, const std::string &sQuitSec) : m_sKeys(sKeys) {
    if (!m_spaces.permitted()) {
      m_sSkip = m_spaces.error();
      return;
    }
    if (!m_spaces.ready() || !m_spaces.address(0, "198.18.0.2") || !m_spaces.address(1, "198.18.0.3")) return;
    m_sDir = TEST_dataDirectory() + "/" + sName;
    std::filesystem::remove_all(m_sDir);
    std::filesystem::create_directories(m_sDir);
    m_keypad.plugIn(m_sDir + "/keys");
    start(sQuitSec);
  }
  ~N2kUnitRun() {
    for (pid_t pid : m_gateways) stopGateway(pid);
  }
  // Another unit in the same directory (its settings kept) once the last one has ended.
  void start(const std::string &sQuitSec) {
    m_oUnit.reset();
    setenv("CORVAN_HEADLESS", "1", 1);
    setenv("CORVAN_LOG_KEYS", m_sKeys.c_str(), 1);
    setenv("CORVAN_NET_ADDRESS", "198.18.0.2", 1);
    m_spaces.in(0, [&] { m_oUnit.emplace(std::vector<std::string>{"nodisclaimer", "quit_sec", sQuitSec}, m_sDir); });
    unsetenv("CORVAN_LOG_KEYS");
    unsetenv("CORVAN_NET_ADDRESS");
  }
  const std::string &skip() const { return m_sSkip; }
  bool started() const { return m_oUnit.has_value(); }
  std::string error() { return m_spaces.error(); }
  UnitProcess &unit() { return *m_oUnit; }
  Keypad &keypad() { return m_keypad; }
  const std::string &dir() const { return m_sDir; }
  // gateway.py with these words after the address; its pid, or -1.
  pid_t gateway(const std::vector<std::string> &words) {
    std::vector<std::string> all = {"/usr/bin/python3", TEST_sourcePath("tests/net/gateway.py"), "--to",
                                    "198.18.0.2"};
    all.insert(all.end(), words.begin(), words.end());
    const pid_t pid = m_spaces.start(1, all, "");
    if (pid > 0) m_gateways.push_back(pid);
    return pid;
  }
  // Its exit status once it has ended (-1 when killed).
  int waitGateway(pid_t pid) {
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    std::erase(m_gateways, pid);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  }
  void stopGateway(pid_t pid) {
    kill(pid, SIGTERM);
    waitGateway(pid);
  }

 private:
  NetNamespaces m_spaces;
  std::string m_sKeys;
  std::string m_sSkip;
  std::string m_sDir;
  Keypad m_keypad;
  std::optional<UnitProcess> m_oUnit;
  std::vector<pid_t> m_gateways;
};
