// The breadcrumb track in the running unit: a GPS log replayed into channel 0 by gpsfake (gpsd-clients) grows the
// ring file cr_track/track.2 in 6-byte steps while the boat moves and not while it lies still; the file begins at
// the track's first point, and after a restart on the same data directory new steps follow the old ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "platform/png.h"
#include "gps_replay.h"
#include "test_environment.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> bytesOf(const std::string &sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
S32 s32At(const std::vector<unsigned char> &a, size_t i) {
  return static_cast<S32>(a[i] | a[i + 1] << 8 | a[i + 2] << 16 | static_cast<U32>(a[i + 3]) << 24);
}
S16 s16At(const std::vector<unsigned char> &a, size_t i) { return static_cast<S16>(a[i] | a[i + 1] << 8); }

class TrackUnitRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PATH", (std::string(getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin") + ":/usr/sbin").c_str(),
           1);
    if (system("(command -v gpsfake && command -v gpspipe && command -v gpsd) > /dev/null") != 0) {
      GTEST_SKIP() << "needs gpsfake and gpspipe (gpsd-clients) and gpsd";
    }
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_sDir);
    fs::create_directories(m_sDir);
    setenv("CORVAN_HEADLESS", "1", 1);
    unsetenv("CORVAN_DEVROOT");
    unsetenv("CORVAN_KEYS");
    for (int i = 0; i < 4; ++i) unsetenv(("CORVAN_SERIAL" + std::to_string(i)).c_str());
  }
  std::string ring() const { return m_sDir + "/cr_track/track.2"; }
  size_t ringSize() const {
    std::error_code ec;
    const auto n = fs::file_size(ring(), ec);
    return ec ? 0 : static_cast<size_t>(n);
  }
  // Runs the unit in normal run while gpsfake serves the log through gpsd on loopback (two sentences a cycle,
  // 0.2 s a sentence) and gpspipe's raw sentences go into channel 0's terminal. Returns the ring file's size after
  // each receiver cycle, indexed by the seconds of its GGA time since the log's first (0 for cycles not seen).
  // fnGoOn, asked every 0.1 s, ends the run early (SIGTERM) by answering false.
  std::vector<size_t> replay(const std::string &sLog, size_t szCycles, int nFirstSecondOfDay,
                             const std::function<bool(UnitProcess &)> &fnGoOn = nullptr) {
    std::vector<size_t> aSizes(szCycles, 0);
    UnitProcess unit({"nodisclaimer", "quit_sec", "250"}, m_sDir);
    const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
    EXPECT_TRUE(unit.waitForLine("linked as " + sLink)) << unit.out();
    const int nFd = open(sLink.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct termios t;
    EXPECT_TRUE(nFd >= 0 && tcgetattr(nFd, &t) == 0);
    cfmakeraw(&t);
    tcsetattr(nFd, TCSANOW, &t);
    EXPECT_TRUE(unit.waitForLine("system state 3")) << unit.out();
    TEST_GpsReplay gps(sLog, m_sDir + "/gpsfake.txt", [&] { unit.waitForNext("(pacing only)", 100); });
    EXPECT_TRUE(gps.started());
    size_t szCycle = 0;
    std::vector<size_t> aBatch;  // the cycles whose GGA came in one read: a loaded machine hands several at once
    auto secondOfDay = [](const std::string &s) {
      return std::stoi(s.substr(0, 2)) * 3600 + std::stoi(s.substr(2, 2)) * 60 + std::stoi(s.substr(4, 2));
    };
    bool bEarly = false;
    for (bool bOpen = true; bOpen && !bEarly;) {
      unit.waitForNext("(pacing only)", 100);
      bEarly = fnGoOn && !fnGoOn(unit);
      bOpen = gps.take([&](std::string &sLine) {
        if (sLine.rfind("$GPGGA,", 0) == 0) {
          szCycle = static_cast<size_t>(secondOfDay(sLine.substr(7, 6)) - nFirstSecondOfDay);
          aBatch.push_back(szCycle);
        }
        sLine += "\r\n";
        EXPECT_EQ(write(nFd, sLine.data(), sLine.size()), static_cast<ssize_t>(sLine.size()));
      });
      char ac[4096];
      while (read(nFd, ac, sizeof ac) > 0) {
      }
      for (size_t szSeen : aBatch) {
        if (szSeen < szCycles) aSizes[szSeen] = ringSize();
      }
      aBatch.clear();
    }
    EXPECT_FALSE(gps.timedOut()) << "gpspipe still open at the deadline; " << gps.output();
    if (bEarly) unit.signal(SIGTERM);
    if (!bEarly) {
      EXPECT_EQ(szCycle, szCycles - 1) << "gpsfake served the log only up to cycle " << szCycle << "; " << gps.output();
    }
    close(nFd);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    m_sOut = unit.out();
    return aSizes;
  }
  std::string m_sDir;
  std::string m_sOut;  // the unit's log of the last run
};

TEST_F(TrackUnitRun, RingFileGrowsWhileMovingAndSurvivesARestart) {
  // 40 cycles at rest, 120 running north at 3 m/s, 60 at rest again.
  const std::vector<size_t> aSizes = replay(std::string(CORVAN_TEST_DATA) + "/north_then_still.log", 220, 14 * 3600);
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < aSizes.size(); ++i) {
    if (aSizes[i] != 0) {
      EXPECT_EQ((aSizes[i] - 10) % 6, 0u) << "cycle " << i << ": " << aSizes[i] << " bytes";
    }
  }
  // The size at the first cycle seen from i on: gpspipe may hand a cycle's GGA late or not at all.
  auto sizeFrom = [&](size_t i) {
    while (i < aSizes.size() && aSizes[i] == 0) ++i;
    return i < aSizes.size() ? aSizes[i] : 0;
  };
  // Growing while the boat runs, still once it has stopped (some cycles for the last fix to be taken on a loaded
  // machine).
  EXPECT_LT(sizeFrom(80), sizeFrom(120));
  EXPECT_LT(sizeFrom(120), sizeFrom(160));
  const std::vector<unsigned char> first = bytesOf(ring());
  EXPECT_EQ(sizeFrom(180), first.size());
  ASSERT_GE(first.size(), 10u + 6 * 20);
  // The file begins at the track's first point, where the boat lay at the start.
  const POSITION start{43.6512, -70.2235};
  POINT ptStart{};
  nv_DegrToMeter(&start, &ptStart);
  EXPECT_NEAR(s32At(first, 0), ptStart.x, 1);
  EXPECT_NEAR(s32At(first, 4), ptStart.y, 1);
  // Every step leads north; together they span the run.
  S32 s32North = 0;
  for (size_t i = 10; i + 6 <= first.size(); i += 6) {
    EXPECT_LE(std::abs(s16At(first, i)), 1) << "step at " << i;
    EXPECT_GT(s16At(first, i + 2), 0) << "step at " << i;
    s32North += s16At(first, i + 2);
  }
  // 360 m on the ground is about 497 m of the projection at 43.65 degrees.
  EXPECT_NEAR(s32North, 497, 15);

  // A restart on the same data directory: the boat runs on from where it stopped.
  replay(std::string(CORVAN_TEST_DATA) + "/north_again.log", 40, 14 * 3600 + 600);
  const std::vector<unsigned char> second = bytesOf(ring());
  ASSERT_GT(second.size(), first.size() + 18);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin()));
  EXPECT_EQ((second.size() - first.size()) % 6, 0u);
  // The first point after the restart starts a gap: the marker pair, then the step from the last old point.
  EXPECT_EQ(s16At(second, first.size()), 0x7FFF);
  EXPECT_EQ(s16At(second, first.size() + 2), 0x7FFF);
  EXPECT_EQ(s16At(second, first.size() + 6), -32768);
  EXPECT_EQ(s16At(second, first.size() + 8), -32768);
  EXPECT_GT(s16At(second, first.size() + 14), 0);
}

// A current track rebuilt nearly full (less than ten minutes of room at one point a second): the first recording
// tick shows the tracking-memory warning over the view (layer 259); it goes after eleven recording ticks.
TEST_F(TrackUnitRun, TrackingMemoryWarningShowsOverANearlyFullTrack) {
  constexpr int kWarningLayer = 259;
  // Origin and 21,299 steps: 21,300 points, room for 536 more.
  fs::create_directories(m_sDir + "/cr_track");
  {
    std::ofstream out(ring(), std::ios::binary);
    const POSITION start{43.6512, -70.2235};
    POINT pt{};
    nv_DegrToMeter(&start, &pt);
    pt.x -= 21299;
    const unsigned char au8Origin[10] = {
        static_cast<unsigned char>(pt.x), static_cast<unsigned char>(pt.x >> 8),
        static_cast<unsigned char>(pt.x >> 16), static_cast<unsigned char>(pt.x >> 24),
        static_cast<unsigned char>(pt.y), static_cast<unsigned char>(pt.y >> 8),
        static_cast<unsigned char>(pt.y >> 16), static_cast<unsigned char>(pt.y >> 24), 0, 0};
    out.write(reinterpret_cast<const char *>(au8Origin), sizeof au8Origin);
    const char acStep[6] = {1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 21299; ++i) out.write(acStep, sizeof acStep);
  }
  // The first 40 cycles of the log: the boat lies still.
  const std::string sLog = m_sDir + "/still.log";
  {
    std::ifstream in(std::string(CORVAN_TEST_DATA) + "/north_then_still.log");
    std::ofstream out(sLog);
    int nLines = 0;
    for (std::string sLine; std::getline(in, sLine) && nLines < 80;) {
      out << sLine << "\n";
      if (sLine.rfind("$", 0) == 0) ++nLines;
    }
  }
  const std::string sShot = m_sDir + "/warning.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  bool bShown = false;
  replay(sLog, 40, 14 * 3600, [&](UnitProcess &unit) {
    bShown = bShown || TEST_bLastScreenHas(unit.out(), kWarningLayer);
    return !bShown;
  });
  unsetenv("CORVAN_SCREENSHOT");
  ASSERT_TRUE(bShown) << m_sOut;
  // The picture taken at the end shows the box: its frame and fill in the middle of the screen.
  std::vector<COLOR> picture;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &picture, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  int nFill = 0;
  for (int y = 200; y < 280; ++y) {
    for (int x = 100; x < 700; ++x) nFill += picture[static_cast<size_t>(y) * 800 + x] == gCOLOR_pcolColorTable[128];
  }
  EXPECT_GT(nFill, 10000);

  // Again, to the end of the still log: the warning goes after eleven ticks and does not come back.
  fs::remove(m_sDir + "/cr_track/track.1");
  replay(sLog, 40, 14 * 3600);
  const size_t szShown = m_sOut.find(" " + std::to_string(kWarningLayer) + " ");
  ASSERT_NE(szShown, std::string::npos) << m_sOut;
  EXPECT_FALSE(TEST_bLastScreenHas(m_sOut, kWarningLayer)) << m_sOut;
}

}  // namespace
