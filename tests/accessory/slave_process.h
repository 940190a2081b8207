// A register slave script, a child of the test: by default the barometer slave (barometer_slave.py) serving a
// barometer's registers at address 1: name "Climtor" in 8-13, register 15 with bit 7 of its low byte set, samples
// 10130, 10120, ... in 16-39.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_paths.h"

class Slave {
 public:
  static bool bAvailable() { return system("/usr/bin/python3 -c 'import pymodbus' 2> /dev/null") == 0; }
  // The line: "--device PATH", or "--fd N" for a descriptor the child inherits.
  explicit Slave(const std::vector<std::string> &line)
      : Slave(TEST_sourcePath("tests/accessory/barometer_slave.py"), barometer(line)) {}
  // Another slave script with its words; its standard input is a pipe the test writes through tell().
  Slave(const std::string &sScript, std::vector<std::string> words) {
    words.insert(words.begin(), {"/usr/bin/python3", sScript});
    int anPipe[2], anInput[2];
    if (pipe(anPipe) != 0 || pipe(anInput) != 0) return;
    // A slave logs every request and is read only when the test looks: room for a long run's lines, so that it
    // never stalls in a write.
    fcntl(anPipe[0], F_SETPIPE_SZ, 1 << 20);
    m_pid = fork();
    if (m_pid == 0) {
      dup2(anPipe[1], 1);
      dup2(anInput[0], 0);
      for (int nFd : {anPipe[0], anPipe[1], anInput[0], anInput[1]}) close(nFd);
      std::vector<char *> argv;
      for (std::string &sWord : words) argv.push_back(sWord.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(anPipe[1]);
    close(anInput[0]);
    m_nInput = anInput[1];
    m_pPipe = fdopen(anPipe[0], "r");
  }
  ~Slave() { stop(); }
  Slave(const Slave &) = delete;
  Slave &operator=(const Slave &) = delete;
  // Ends the slave; what it printed before it ended is kept in out().
  void stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
    char acLine[256];
    while (m_pPipe != nullptr && std::fgets(acLine, sizeof(acLine), m_pPipe) != nullptr) m_sOut += acLine;
    if (m_pPipe != nullptr) fclose(m_pPipe);
    m_pPipe = nullptr;
    if (m_nInput >= 0) close(m_nInput);
    m_nInput = -1;
  }
  // A line to the slave's standard input.
  bool tell(const std::string &sLine) {
    const std::string sText = sLine + "\n";
    return m_nInput >= 0 && write(m_nInput, sText.data(), sText.size()) == static_cast<ssize_t>(sText.size());
  }
  // Reads the slave's lines until one holds the text.
  bool waitFor(const std::string &sText) {
    char acLine[256];
    while (m_pPipe != nullptr && std::fgets(acLine, sizeof(acLine), m_pPipe) != nullptr) {
      m_sOut += acLine;
      if (std::string(acLine).find(sText) != std::string::npos) return true;
    }
    return false;
  }
  const std::string &out() const { return m_sOut; }

 private:
  // The barometer's words: the line, its name, register 15 and the samples.
  static std::vector<std::string> barometer(const std::vector<std::string> &line) {
    std::vector<std::string> words = line;
    for (const char *pcPreset : {"8=s:Climtor", "14=0", "15=0x0080"}) words.push_back(pcPreset);
    for (int i = 0; i < 24; ++i) words.push_back(std::to_string(16 + i) + "=" + std::to_string(10130 - 10 * i));
    return words;
  }

  pid_t m_pid = -1;
  int m_nInput = -1;
  FILE *m_pPipe = nullptr;
  std::string m_sOut;
};
