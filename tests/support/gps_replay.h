// Helpers of the running-unit tests that replay a receiver log with gpsfake (its gpsd on a loopback port) and
// gpspipe into a unit's serial terminal.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// A loopback port nobody listens on at the moment of asking.
inline int TEST_nFreeLoopbackPort() {
  const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in tAddr = {};
  tAddr.sin_family = AF_INET;
  tAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tLength = sizeof tAddr;
  int nPort = -1;
  if (bind(nSocket, reinterpret_cast<sockaddr *>(&tAddr), sizeof tAddr) == 0 &&
      getsockname(nSocket, reinterpret_cast<sockaddr *>(&tAddr), &tLength) == 0) {
    nPort = ntohs(tAddr.sin_port);
  }
  close(nSocket);
  return nPort;
}

// Whether something answers on the loopback port now.
inline bool TEST_bLoopbackPortAnswers(int nPort) {
  const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in tAddr = {};
  tAddr.sin_family = AF_INET;
  tAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  tAddr.sin_port = htons(static_cast<uint16_t>(nPort));
  const bool bAnswers = connect(nSocket, reinterpret_cast<sockaddr *>(&tAddr), sizeof tAddr) == 0;
  close(nSocket);
  return bAnswers;
}

// Takes what the descriptor (non-blocking) has into sPending and hands each whole NMEA sentence, its line end taken
// off, to fnSentence; other lines (gpsd's own reports) are dropped. False once the writer has closed.
inline bool TEST_bTakeSentences(int nFd, std::string &sPending, const std::function<void(std::string &)> &fnSentence) {
  char ac[4096];
  ssize_t n;
  while ((n = read(nFd, ac, sizeof ac)) > 0) sPending.append(ac, static_cast<size_t>(n));
  for (size_t szEnd; (szEnd = sPending.find('\n')) != std::string::npos; sPending.erase(0, szEnd + 1)) {
    std::string sLine = sPending.substr(0, szEnd);
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    if (!sLine.empty() && sLine[0] == '$') fnSentence(sLine);
  }
  return n != 0;
}

// gpsfake serving a log through its own gpsd on a free loopback port (one sentence every 0.2 s, ending 5 s after
// the last), and gpspipe's raw sentences of it. Both tools are ended when the replay goes, and take() gives up at
// a deadline: a tool that hangs on a loaded machine fails the test instead of holding it until ctest's limit.
class TEST_GpsReplay {
 public:
  // fnPace waits a little (the caller's unit paces the loop); sOutput takes gpsfake's own messages. The deadline is
  // three times the log's own pace and a minute more: a loaded two-core machine slows gpsfake's pacing well past it.
  TEST_GpsReplay(const std::string &sLog, const std::string &sOutput, const std::function<void()> &fnPace)
      : m_tDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(60) +
                    std::chrono::milliseconds(3 * 200 * sentencesIn(sLog))) {
    m_nPort = TEST_nFreeLoopbackPort();
    if (m_nPort <= 0) return;
    m_pidFake = spawn({"gpsfake", "-1", "-q", "-W", "5", "-c", "0.2", "-P", std::to_string(m_nPort), sLog},
                      open(sOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    for (int n = 0; n < 100 && !TEST_bLoopbackPortAnswers(m_nPort); ++n) fnPace();
    int anPipe[2];
    if (pipe2(anPipe, O_CLOEXEC) != 0) return;
    m_pidPipe = spawn({"gpspipe", "-r", "localhost:" + std::to_string(m_nPort)}, anPipe[1]);
    m_nPipe = anPipe[0];
    fcntl(m_nPipe, F_SETFL, fcntl(m_nPipe, F_GETFL) | O_NONBLOCK);
  }
  ~TEST_GpsReplay() {
    if (m_nPipe >= 0) close(m_nPipe);
    // gpsfake ends by itself a few seconds after gpspipe; an interrupt lets it take its gpsd down too.
    for (pid_t pid : {m_pidPipe, m_pidFake}) {
      if (pid <= 0 || ended(pid, 10)) continue;
      kill(pid, SIGINT);
      if (ended(pid, 5)) continue;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  bool started() const { return m_pidFake > 0 && m_pidPipe > 0; }
  bool timedOut() const { return m_bTimedOut; }
  // Hands each whole sentence gpspipe gave since the last call; false once gpspipe has closed or the deadline passed.
  bool take(const std::function<void(std::string &)> &fnSentence) {
    if (m_nPipe < 0) return false;
    if (std::chrono::steady_clock::now() > m_tDeadline) {
      m_bTimedOut = true;
      return false;
    }
    return TEST_bTakeSentences(m_nPipe, m_sPending, fnSentence);
  }

 private:
  static long sentencesIn(const std::string &sLog) {
    std::ifstream in(sLog);
    long n = 0;
    for (std::string sLine; std::getline(in, sLine);) n += !sLine.empty() && sLine[0] == '$';
    return n;
  }
  // Whether the child has ended within nSeconds (polled every 50 ms).
  static bool ended(pid_t pid, int nSeconds) {
    for (int n = 0; n < nSeconds * 20; ++n) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
      usleep(50000);
    }
    return false;
  }
  // Starts the tool with stdout and stderr on nOut (closed here); -1 when it could not start.
  static pid_t spawn(const std::vector<std::string> &asArgs, int nOut) {
    if (nOut < 0) return -1;
    std::vector<char *> apcArgs;
    for (const std::string &s : asArgs) apcArgs.push_back(const_cast<char *>(s.c_str()));
    apcArgs.push_back(nullptr);
    posix_spawn_file_actions_t tActions;
    posix_spawn_file_actions_init(&tActions);
    posix_spawn_file_actions_adddup2(&tActions, nOut, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&tActions, nOut, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, apcArgs[0], &tActions, nullptr, apcArgs.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&tActions);
    close(nOut);
    return pid;
  }
  std::chrono::steady_clock::time_point m_tDeadline;
  int m_nPort = -1;
  pid_t m_pidFake = -1, m_pidPipe = -1;
  int m_nPipe = -1;
  std::string m_sPending;
  bool m_bTimedOut = false;
};
