// Two network namespaces of the test's own, joined by a veth pair, and a tshark capture on one end of it. The
// host's network is never touched: the pair is made inside the first namespace with its peer put straight into
// the second, and addresses and the multicast route exist only inside the two. The namespaces end with the last
// process in them (the holders and the units started there), taking the pair with them.
#pragma once
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

class NamespacePair {
 public:
  static constexpr const char *kEnd[2] = {"cvn0", "cvn1"};

  NamespacePair() {
    for (int n = 0; n < 2; ++n) {
      if (!hold(n)) return;
    }
    // Both ends are made in the first namespace, the second end moved to the holder of the other at once.
    const std::string sPeerPid = std::to_string(m_holder[1]);
    if (!run(0, {"ip", "link", "add", kEnd[0], "type", "veth", "peer", "name", kEnd[1], "netns", sPeerPid})) return;
    for (int n = 0; n < 2; ++n) {
      if (!run(n, {"ip", "link", "set", "lo", "up"}) || !run(n, {"ip", "link", "set", kEnd[n], "up"}) ||
          !run(n, {"ip", "route", "add", "239.0.0.0/8", "dev", kEnd[n]})) {
        return;
      }
    }
    m_bReady = true;
  }
  ~NamespacePair() {
    // Every holder reads its pipe until this end closes.
    for (int n = 0; n < 2; ++n) {
      if (m_life[n] >= 0) close(m_life[n]);
      if (m_ns[n] >= 0) close(m_ns[n]);
    }
    for (pid_t pid : m_holder) {
      if (pid > 0) waitpid(pid, nullptr, 0);
    }
  }
  NamespacePair(const NamespacePair &) = delete;
  NamespacePair &operator=(const NamespacePair &) = delete;

  // Whether the namespaces and the pair were made, and why not (or why a later step failed).
  bool ready() const { return m_bReady; }
  const std::string &error() const { return m_error; }

  // Gives the end in namespace n an address (with its /24).
  bool address(int n, const std::string &sAddress) {
    return run(n, {"ip", "addr", "add", sAddress + "/24", "dev", kEnd[n]});
  }

  // Runs fn on this thread inside namespace n: processes it starts stay there.
  void in(int n, const std::function<void()> &fn) {
    const int nOwn = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (nOwn < 0 || setns(m_ns[n], CLONE_NEWNET) != 0) {
      m_error = "cannot enter the test's network namespace";
      if (nOwn >= 0) close(nOwn);
      return;
    }
    fn();
    setns(nOwn, CLONE_NEWNET);
    close(nOwn);
  }

  // Runs a program in namespace n to its end; false (with the reason kept) when it fails.
  bool run(int n, const std::vector<std::string> &words) {
    bool bDone = false;
    in(n, [&] {
      pid_t pid = -1;
      std::vector<char *> argv;
      for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
      argv.push_back(nullptr);
      int nStatus = -1;
      bDone = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
              waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    });
    if (!bDone) {
      std::string sLine;
      for (const std::string &w : words) sLine += w + " ";
      m_error = "failed in the test's network namespace: " + sLine;
    }
    return bDone;
  }

 private:
  // A child that makes a namespace of its own and stays in it until the pair ends.
  bool hold(int n) {
    int aReady[2], aLife[2];
    if (pipe2(aReady, O_CLOEXEC) != 0 || pipe2(aLife, O_CLOEXEC) != 0) return fail("no pipes");
    const pid_t pid = fork();
    if (pid == 0) {
      // Only the test's copy of the write end may keep this holder alive.
      close(aLife[1]);
      for (int k = 0; k < n; ++k) close(m_life[k]);
      char c = unshare(CLONE_NEWNET) == 0 ? 1 : 0;
      if (write(aReady[1], &c, 1) != 1 || c == 0) _exit(1);
      while (read(aLife[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(aReady[1]);
    close(aLife[0]);
    m_life[n] = aLife[1];
    m_holder[n] = pid;
    char c = 0;
    const bool bMade = pid > 0 && read(aReady[0], &c, 1) == 1 && c == 1;
    close(aReady[0]);
    if (!bMade) return fail("unshare(CLONE_NEWNET) refused: the test needs CAP_SYS_ADMIN for its namespaces");
    m_ns[n] = open(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    return m_ns[n] >= 0 || fail("the namespace of the holder cannot be opened");
  }
  bool fail(const std::string &sWhy) {
    m_error = sWhy;
    return false;
  }

  pid_t m_holder[2] = {-1, -1};
  int m_life[2] = {-1, -1};
  int m_ns[2] = {-1, -1};
  bool m_bReady = false;
  std::string m_error;
};

// tshark on one end of the pair, writing the first bytes of each packet to a file: the SYNs of the TCP
// connections and the stream datagrams of the port. Its lines are read once it has stopped.
class Capture {
 public:
  Capture(NamespacePair &pair, int n, const std::string &sFile, unsigned uPort) : m_sFile(sFile) {
    const std::string sLog = sFile + ".log";
    const std::string sFilter = "(tcp[tcpflags] & tcp-syn != 0 and tcp[tcpflags] & tcp-ack == 0) or udp dst port " +
                                std::to_string(uPort);
    std::vector<std::string> words = {"tshark", "-i",   NamespacePair::kEnd[n], "-n", "-q", "-s", "96",
                                      "-f",     sFilter, "-w",                   sFile};
    pair.in(n, [&] {
      std::vector<char *> argv;
      for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, sLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
      posix_spawn_file_actions_destroy(&actions);
    });
    // Running once it says it captures (dumpcap's first line); at most 30 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream log(sLog);
      std::stringstream text;
      text << log.rdbuf();
      m_sLog = text.str();
      if (m_sLog.find("Capturing on") != std::string::npos) {
        m_bRunning = true;
        break;
      }
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      usleep(20000);
    }
  }
  ~Capture() { end(); }

  bool running() const { return m_bRunning; }
  const std::string &log() const { return m_sLog; }

  // Stops the capture; per packet "ip.dst,tcp.dstport,udp.dstport,udp.length,udp.payload" (payload as far
  // as captured, in hex).
  std::vector<std::string> stop() {
    end();
    std::vector<std::string> lines;
    const std::string sCommand = "tshark -r '" + m_sFile +
                                 "' -n -T fields -E separator=, -e ip.dst -e tcp.dstport -e udp.dstport "
                                 "-e udp.length -e udp.payload 2>/dev/null";
    if (FILE *pFile = popen(sCommand.c_str(), "r")) {
      char ac[4096];
      while (std::fgets(ac, sizeof ac, pFile) != nullptr) {
        std::string s(ac);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        lines.push_back(s);
      }
      pclose(pFile);
    }
    return lines;
  }

 private:
  // SIGINT lets tshark finish its file; one that has not ended 30 s later is killed.
  void end() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGINT);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        break;
      }
      usleep(20000);
    }
    m_pid = -1;
  }

  std::string m_sFile, m_sLog;
  pid_t m_pid = -1;
  bool m_bRunning = false;
};
