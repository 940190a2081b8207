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
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// Whether a fresh TCP socket can bind (or connect) to the IPv4 loopback port; the socket is closed again.
inline bool TEST_bOnLoopbackPort(int nPort, int (*fnCall)(int, const sockaddr *, socklen_t)) {
  const int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in tAddr = {};
  tAddr.sin_family = AF_INET;
  tAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  tAddr.sin_port = htons(static_cast<uint16_t>(nPort));
  const bool bDone = fnCall(nSocket, reinterpret_cast<sockaddr *>(&tAddr), sizeof tAddr) == 0;
  close(nSocket);
  return bDone;
}

// A loopback port for a replay's gpsd. A port the kernel hands out for bind(0) can be handed out again to the next
// asker once closed, so two replays running at once could both start a gpsd on it, and the second one's gpspipe would
// then listen to the first one's log. Ports below the ephemeral range are never handed out so; each test process
// starts at its own place among them (its pid, moved on by uSkip) and takes the first one that binds.
inline int TEST_nFreeLoopbackPort(unsigned uSkip = 0) {
  int nLow = 32768, nHigh = 60999;
  if (FILE *pRange = fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    if (fscanf(pRange, "%d %d", &nLow, &nHigh) != 2) nLow = 32768;
    fclose(pRange);
  }
  const int nFirst = nLow > 11024 ? nLow - 10000 : 1024, nCount = nLow > 11024 ? 10000 : nLow - 1024;
  if (nCount <= 0) return -1;
  for (int n = 0; n < nCount; ++n) {
    const int nPort = nFirst + static_cast<int>((static_cast<unsigned>(getpid()) + uSkip + static_cast<unsigned>(n)) %
                                                static_cast<unsigned>(nCount));
    if (TEST_bOnLoopbackPort(nPort, bind)) return nPort;
  }
  return -1;
}

// Whether something answers on the loopback port now.
inline bool TEST_bLoopbackPortAnswers(int nPort) { return TEST_bOnLoopbackPort(nPort, connect); }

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
      : m_sLog(sLog),
        m_sOutput(sOutput),
        m_fnPace(fnPace),
        m_tSpan(std::chrono::seconds(60) + std::chrono::milliseconds(3 * 200 * sentencesIn(sLog))) {
    start();
  }
  ~TEST_GpsReplay() { stop(); }
  bool started() const { return m_pidFake > 0 && m_pidPipe > 0; }
  bool timedOut() const { return m_bTimedOut; }
  // What gpsfake said (its errors), for a failing test's message.
  std::string output() const {
    std::ifstream in(m_sOutput);
    return "gpsfake on port " + std::to_string(m_nPort) + " said: " +
           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Hands each whole sentence gpspipe gave since the last call; false once gpspipe has closed or the deadline passed.
  // Tools that gave no sentence at all within 30 s, or closed without one, are started again (twice at most) on
  // another port, with a fresh deadline: nothing reached the unit yet, and a loaded machine now and then leaves
  // gpsfake's gpsd without its feed.
  bool take(const std::function<void(std::string &)> &fnSentence) {
    if (m_nPipe < 0) return false;
    if (std::chrono::steady_clock::now() > m_tStart + m_tSpan) {
      m_bTimedOut = true;
      return false;
    }
    const bool bOpen = TEST_bTakeSentences(m_nPipe, m_sPending, [&](std::string &sLine) {
      m_bAny = true;
      fnSentence(sLine);
    });
    if (m_bAny || m_nRestarts >= 2 ||
        (bOpen && std::chrono::steady_clock::now() < m_tStart + std::chrono::seconds(30))) {
      return bOpen;
    }
    fprintf(stderr, "gpspipe gave no sentence (%s), starting the tools again; %s\n",
            bOpen ? "30 s" : "closed", output().c_str());
    stop();
    ++m_nRestarts;
    start();
    return m_nPipe >= 0;
  }

 private:
  void start() {
    m_tStart = std::chrono::steady_clock::now();
    m_nPort = TEST_nFreeLoopbackPort(static_cast<unsigned>(m_nRestarts) * 101u);
    if (m_nPort <= 0) return;
    m_pidFake = spawn({"gpsfake", "-1", "-q", "-W", "5", "-c", "0.2", "-P", std::to_string(m_nPort), m_sLog},
                      open(m_sOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    for (int n = 0; n < 100 && !TEST_bLoopbackPortAnswers(m_nPort); ++n) m_fnPace();
    int anPipe[2];
    if (pipe2(anPipe, O_CLOEXEC) != 0) return;
    // The IPv4 address, as the port was chosen: "localhost" may mean ::1 first.
    m_pidPipe = spawn({"gpspipe", "-r", "127.0.0.1:" + std::to_string(m_nPort)}, anPipe[1]);
    m_nPipe = anPipe[0];
    fcntl(m_nPipe, F_SETFL, fcntl(m_nPipe, F_GETFL) | O_NONBLOCK);
  }
  void stop() {
    if (m_nPipe >= 0) close(m_nPipe);
    m_nPipe = -1;
    m_sPending.clear();
    // gpsfake ends by itself a few seconds after gpspipe; an interrupt lets it take its gpsd down too.
    for (pid_t pid : {m_pidPipe, m_pidFake}) {
      if (pid <= 0 || ended(pid, 10)) continue;
      kill(pid, SIGINT);
      if (ended(pid, 5)) continue;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    m_pidPipe = m_pidFake = -1;
  }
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
  std::string m_sLog, m_sOutput;
  std::function<void()> m_fnPace;
  std::chrono::steady_clock::duration m_tSpan;
  std::chrono::steady_clock::time_point m_tStart;
  bool m_bAny = false;
  int m_nRestarts = 0;
  int m_nPort = -1;
  pid_t m_pidFake = -1, m_pidPipe = -1;
  int m_nPipe = -1;
  std::string m_sPending;
  bool m_bTimedOut = false;
};
