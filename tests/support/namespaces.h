// Two or three network namespaces of the test's own, each with an end named "eth0" on one switch, and a tshark
// capture on one of them. The host's network is never touched: the switch is a bridge in a namespace of its
// own, each end is made there with its peer put straight into its namespace, and addresses, aliases and the
// multicast route exist only inside them. The namespaces end with the last process in them (the holders and
// the units started there), taking the ends with them.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

class NetNamespaces {
 public:
  static constexpr const char *kEnd = "eth0";
  static constexpr const char *kInterfacesVariable = "CORVAN_NET_INTERFACES";
  static constexpr const char *kInterfaces = "eth0,eth0:avahi";

  explicit NetNamespaces(int nCount = 2) : m_nCount(nCount < 2 ? 2 : nCount > kMax ? kMax : nCount) {
    // Holder m_nCount keeps the switch.
    for (int n = 0; n <= m_nCount; ++n) {
      if (!hold(n)) return;
    }
    const int nSwitch = m_nCount;
    if (!run(nSwitch, {"ip", "link", "add", "br0", "type", "bridge"}) ||
        !run(nSwitch, {"ip", "link", "set", "br0", "type", "bridge", "mcast_snooping", "0"}) ||
        !run(nSwitch, {"ip", "link", "set", "br0", "up"})) {
      return;
    }
    for (int n = 0; n < m_nCount; ++n) {
      if (!run(nSwitch, {"ip", "link", "add", port(n), "type", "veth", "peer", "name", kEnd, "netns",
                         std::to_string(m_holder[n])}) ||
          !run(nSwitch, {"ip", "link", "set", port(n), "master", "br0", "up"}) ||
          !run(n, {"ip", "link", "set", "lo", "up"}) || !run(n, {"ip", "link", "set", kEnd, "up"}) ||
          !run(n, {"ip", "route", "add", "239.0.0.0/8", "dev", kEnd})) {
        return;
      }
    }
    m_bReady = true;
  }
  ~NetNamespaces() {
    // Every holder reads its pipe until this end closes.
    for (int n = 0; n <= kMax; ++n) {
      if (m_life[n] >= 0) close(m_life[n]);
      if (m_ns[n] >= 0) close(m_ns[n]);
    }
    for (pid_t pid : m_holder) {
      if (pid > 0) waitpid(pid, nullptr, 0);
    }
  }
  NetNamespaces(const NetNamespaces &) = delete;
  NetNamespaces &operator=(const NetNamespaces &) = delete;

  // Whether the namespaces and the switch were made, and why not (or why a later step failed). A test skips
  // when the machine does not permit namespaces at all (not permitted()), and fails on any other error.
  bool ready() const { return m_bReady; }
  bool permitted() const { return m_bPermitted; }
  const std::string &error() const { return m_error; }

  // Gives the end in namespace n an address (with its /24), or an alias under a label ("eth0:avahi").
  bool address(int n, const std::string &sAddress, const std::string &sLabel = "") {
    std::vector<std::string> words = {"ip", "addr", "add", sAddress + "/24", "dev", kEnd};
    if (!sLabel.empty()) words.insert(words.end(), {"label", sLabel});
    return run(n, words);
  }
  // Takes the address (or alias) off the end in namespace n.
  bool removeAddress(int n, const std::string &sAddress) {
    return run(n, {"ip", "addr", "del", sAddress + "/24", "dev", kEnd});
  }
  // Plugs the cable of namespace n in or pulls it: the end there stays up but stops running.
  bool cable(int n, bool bIn) { return run(m_nCount, {"ip", "link", "set", port(n), bIn ? "up" : "down"}); }

  // Runs fn on this thread inside namespace n: processes it starts stay there. They, and the address
  // queries fn makes, are told the interface names of the namespaces (CORVAN_NET_INTERFACES) whatever this
  // process was told; fn may still name others for what it starts.
  void in(int n, const std::function<void()> &fn) {
    const int nOwn = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (nOwn < 0 || setns(m_ns[n], CLONE_NEWNET) != 0) {
      m_error = "cannot enter the test's network namespace";
      if (nOwn >= 0) close(nOwn);
      return;
    }
    const char *pcTold = getenv(kInterfacesVariable);
    const std::string sTold = pcTold != nullptr ? pcTold : "";
    setenv(kInterfacesVariable, kInterfaces, 1);
    fn();
    if (pcTold != nullptr) {
      setenv(kInterfacesVariable, sTold.c_str(), 1);
    } else {
      unsetenv(kInterfacesVariable);
    }
    setns(nOwn, CLONE_NEWNET);
    close(nOwn);
  }

  // Starts a program in namespace n with its output and errors going to files (none: /dev/null); its pid, or
  // -1. The caller waits for it.
  pid_t start(int n, const std::vector<std::string> &words, const std::string &sOutput,
              const std::string &sErrors = "") {
    pid_t pid = -1;
    in(n, [&] {
      std::vector<char *> argv;
      for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, sOutput.empty() ? "/dev/null" : sOutput.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&actions, 2, sErrors.empty() ? "/dev/null" : sErrors.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Signals as a fresh program has them: a test process whose signal thread blocks SIGINT would hand the
      // block on, and tshark would never hear that it is to stop.
      posix_spawnattr_t attr;
      posix_spawnattr_init(&attr);
      sigset_t none, stops;
      sigemptyset(&none);
      sigemptyset(&stops);
      sigaddset(&stops, SIGINT);
      sigaddset(&stops, SIGTERM);
      posix_spawnattr_setsigmask(&attr, &none);
      posix_spawnattr_setsigdefault(&attr, &stops);
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
      if (posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0) pid = -1;
      posix_spawnattr_destroy(&attr);
      posix_spawn_file_actions_destroy(&actions);
    });
    return pid;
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
  static constexpr int kMax = 3;
  static std::string port(int n) { return "sw" + std::to_string(n); }

  // A child that makes a namespace of its own and stays in it until the namespaces end.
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
    if (!bMade) {
      m_bPermitted = false;
      return fail("unshare(CLONE_NEWNET) refused: the test needs CAP_SYS_ADMIN for its namespaces");
    }
    m_ns[n] = open(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    return m_ns[n] >= 0 || fail("the namespace of the holder cannot be opened");
  }
  bool fail(const std::string &sWhy) {
    m_error = sWhy;
    return false;
  }

  int m_nCount;
  pid_t m_holder[kMax + 1] = {-1, -1, -1, -1};
  int m_life[kMax + 1] = {-1, -1, -1, -1};
  int m_ns[kMax + 1] = {-1, -1, -1, -1};
  bool m_bReady = false;
  bool m_bPermitted = true;
  std::string m_error;
};

// Reads the file a started program writes until it holds the text (true), the program ends (its pid is then
// reaped and set to -1) or the deadline, which only bounds a hang, passes. *psText gets what the file held.
inline bool awaitText(const std::string &sFile, const std::string &sText, pid_t &pid, std::string *psText,
                      int nSeconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
  while (pid > 0) {
    std::ifstream file(sFile);
    std::stringstream text;
    text << file.rdbuf();
    *psText = text.str();
    if (psText->find(sText) != std::string::npos) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    } else {
      usleep(20000);
    }
  }
  return false;
}

// A program started in a namespace, killed if the test leaves before it ended.
struct Child {
  pid_t pid;
  ~Child() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // Its exit status once it ended; -1 when it was killed or did not end within the deadline, which only
  // bounds a hang.
  int finished() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
      int nStatus = 0;
      if (waitpid(pid, &nStatus, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
      }
      usleep(10000);
    }
    return -1;
  }
};

// What a file holds (a started program's output), empty when it cannot be read.
inline std::string contents(const std::string &sFile) {
  std::ifstream file(sFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// tshark on the end in one namespace, writing the packets its capture filter passes to a file: by default the
// first bytes of the SYNs of the TCP connections and of the stream datagrams of the port. The file is read once
// the capture has stopped.
// A capture's file and its log in a folder of their own, removed when the test ends, early or not.
struct CaptureFolder {
  const char *pcDir;
  std::string sFile;
  ~CaptureFolder() {
    std::remove(sFile.c_str());
    std::remove((sFile + ".log").c_str());
    rmdir(pcDir);
  }
};

class Capture {
 public:
  Capture(NetNamespaces &spaces, int n, const std::string &sFile, unsigned uPort)
      : Capture(spaces, n, sFile,
                "(tcp[tcpflags] & tcp-syn != 0 and tcp[tcpflags] & tcp-ack == 0) or udp dst port " +
                    std::to_string(uPort),
                96) {}
  // Whole packets when nSnap is 0.
  Capture(NetNamespaces &spaces, int n, const std::string &sFile, const std::string &sFilter, int nSnap)
      : m_sFile(sFile) {
    const std::string sLog = sFile + ".log";
    std::vector<std::string> words = {"tshark", "-i", NetNamespaces::kEnd, "-n", "-q", "-f", sFilter, "-w", sFile};
    if (nSnap > 0) words.insert(words.end(), {"-s", std::to_string(nSnap)});
    m_pid = spaces.start(n, words, "", sLog);
    // Running once dumpcap has the interface open and its file started: tshark says "Capturing on" before
    // it starts dumpcap, which on a loaded machine can take seconds.
    m_bRunning = awaitText(sLog, "Capture started", m_pid, &m_sLog);
  }
  ~Capture() { end(); }

  bool running() const { return m_bRunning; }
  const std::string &log() const { return m_sLog; }

  // Stops the capture; per packet "ip.dst,tcp.dstport,udp.dstport,udp.length,udp.payload" (payload as far
  // as captured, in hex).
  std::vector<std::string> stop() {
    return read("-T fields -E separator=, -e ip.dst -e tcp.dstport -e udp.dstport -e udp.length -e udp.payload");
  }

  // Stops the capture and reads the file with tshark's further options; its output lines.
  std::vector<std::string> read(const std::string &sOptions) {
    end();
    return lines(sOptions);
  }

  // Until the file holds as many packets of tshark's display filter (true), or the capture ends or the
  // deadline passes, which only bounds a hang. The kernel hands dumpcap its packets in blocks and a stopped
  // dumpcap leaves the last block unread, so a test waits here for the last packet it needs before stopping.
  bool awaitPackets(const std::string &sDisplayFilter, size_t szCount, int nSeconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (m_pid > 0) {
      if (lines("-Y '" + sDisplayFilter + "' -T fields -e frame.number").size() >= szCount) return true;
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) m_pid = -1;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      usleep(100000);
    }
    return false;
  }

  // tshark says it captures a moment before it does: one-byte datagrams from namespace n to the group (or
  // address) and port, loop-back off, until one is in the file (true); the deadline only bounds a hang.
  bool awaitProbe(NetNamespaces &spaces, int n, const char *pcTo, unsigned uPort, int nSeconds = 30) {
    int nSocket = -1;
    spaces.in(n, [&] { nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); });
    const unsigned char ucLoop = 0;
    setsockopt(nSocket, IPPROTO_IP, IP_MULTICAST_LOOP, &ucLoop, sizeof ucLoop);
    sockaddr_in dst = {};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(static_cast<uint16_t>(uPort));
    inet_pton(AF_INET, pcTo, &dst.sin_addr);
    bool bIn = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!bIn && m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
      sendto(nSocket, "p", 1, 0, reinterpret_cast<const sockaddr *>(&dst), sizeof dst);
      bIn = !lines("-T fields -e frame.number").empty();
      if (!bIn) usleep(50000);
    }
    if (nSocket >= 0) close(nSocket);
    return bIn;
  }

  // Stops the capture and follows the first TCP connection: the bytes its client sent, in order, reassembled
  // by tshark, and how many segments carried them.
  std::string clientStream(size_t *pszSegments) {
    std::string sBytes;
    *pszSegments = 0;
    bool bData = false;
    for (const std::string &sLine : read("-q -o tcp.desegment_tcp_streams:TRUE -z follow,tcp,raw,0")) {
      // Between the node lines and the closing rule: one line per segment, the server's indented by a tab.
      if (sLine.rfind("Node 1:", 0) == 0) {
        bData = true;
        continue;
      }
      if (!bData || sLine.empty() || sLine[0] == '\t') continue;
      if (sLine[0] == '=') break;
      for (size_t i = 0; i + 1 < sLine.size(); i += 2) {
        sBytes.push_back(static_cast<char>(std::stoi(sLine.substr(i, 2), nullptr, 16)));
      }
      ++*pszSegments;
    }
    return sBytes;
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

  std::vector<std::string> lines(const std::string &sOptions) const {
    std::vector<std::string> lines;
    const std::string sCommand = "tshark -r '" + m_sFile + "' -n " + sOptions + " 2>/dev/null";
    if (FILE *pFile = popen(sCommand.c_str(), "r")) {
      std::string s;
      char ac[4096];
      while (std::fgets(ac, sizeof ac, pFile) != nullptr) {
        s += ac;
        if (s.back() != '\n') continue;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        lines.push_back(s);
        s.clear();
      }
      if (!s.empty()) lines.push_back(s);
      pclose(pFile);
    }
    return lines;
  }

  std::string m_sFile, m_sLog;
  pid_t m_pid = -1;
  bool m_bRunning = false;
};
