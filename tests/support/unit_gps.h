// A GPS receiver on a running unit's serial port 0 (the link in its device root): a fix once a second, as a
// receiver talks, and what the unit sends back read and dropped.
#pragma once
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

// An NMEA sentence: the start character, the body, its checksum and CR LF.
inline std::string TEST_nmeaSentence(const std::string &sBody, char cStart = '$') {
  unsigned u = 0;
  for (char c : sBody) u ^= static_cast<unsigned char>(c);
  char acSum[8];
  std::snprintf(acSum, sizeof acSum, "*%02X\r\n", u);
  return cStart + sBody + acSum;
}

class TEST_GpsTalker {
 public:
  // Latitude and longitude in NMEA's form: "4807.038", "N", "01131.000", "E".
  TEST_GpsTalker(const std::string &sLink, const std::string &sLat = "4807.038", const std::string &sNS = "N",
                 const std::string &sLon = "01131.000", const std::string &sEW = "E")
      : m_nFd(::open(sLink.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)), m_sLat(sLat + "," + sNS),
        m_sLon(sLon + "," + sEW) {
    struct termios t {};
    if (m_nFd >= 0 && tcgetattr(m_nFd, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(m_nFd, TCSANOW, &t);
    }
  }
  ~TEST_GpsTalker() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_nFd >= 0) close(m_nFd);
  }
  TEST_GpsTalker(const TEST_GpsTalker &) = delete;
  TEST_GpsTalker &operator=(const TEST_GpsTalker &) = delete;
  bool open() const { return m_nFd >= 0; }
  // From now on a thread of its own talks while the test waits for the unit (no other call of talk() then).
  void keepTalking() {
    m_thread = std::thread([this] {
      while (!m_bStop) {
        talk();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the receiver's pace, not a wait for the unit
      }
    });
  }
  // Called as often as the test likes: a fix (RMC and GGA) when a second has passed since the last.
  void talk() {
    const auto now = std::chrono::steady_clock::now();
    if (m_bTalked && now - m_tLast < std::chrono::seconds(1)) return;
    m_bTalked = true;
    m_tLast = now;
    const time_t t = time(nullptr);
    struct tm tmNow;
    gmtime_r(&t, &tmNow);
    char acTime[16], acDate[16];
    strftime(acTime, sizeof acTime, "%H%M%S", &tmNow);
    strftime(acDate, sizeof acDate, "%d%m%y", &tmNow);
    const std::string sLines = sentence("GPRMC," + std::string(acTime) + ",A," + m_sLat + "," + m_sLon +
                                        ",5.5,84.4," + acDate + ",003.1,W") +
                               sentence("GPGGA," + std::string(acTime) + "," + m_sLat + "," + m_sLon +
                                        ",1,08,0.9,545.4,M,46.9,M,,");
    if (write(m_nFd, sLines.data(), sLines.size()) < 0) return;
    char ac[4096];
    while (read(m_nFd, ac, sizeof ac) > 0) {
    }
  }

 private:
  static std::string sentence(const std::string &sBody) { return TEST_nmeaSentence(sBody); }
  int m_nFd;
  std::string m_sLat, m_sLon;
  bool m_bTalked = false;
  std::chrono::steady_clock::time_point m_tLast;
  std::atomic<bool> m_bStop{false};
  std::thread m_thread;
};
