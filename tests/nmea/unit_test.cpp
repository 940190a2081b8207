// The running unit: `corvan` with a GPS tool on channel 0's pseudo-terminal. These runs take the unit's own
// 8 s splash in real time.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gpscat.h"
#include "nmea/nmea_task.h"
#include "platform/keyboard.h"
#include "draw/color.h"
#include "platform/png.h"
#include "gps_replay.h"
#include "namespaces.h"
#include "test_environment.h"
#include "unit_run.h"
#include "test_paths.h"
#include "unit_gps.h"

namespace {


// The test reads the terminal itself and frames the bytes afterwards: gpscat reading a live terminal under load
// has split the text commands into unframed pieces of its own making.
TEST_F(UnitRun, NormalRunSwitchesTheReceiverToNmeaWithOneSiRFFrame) {
  UnitProcess unit({"quit_sec", "60", "nodisclaimer"}, m_sDir);
  const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
  ASSERT_TRUE(unit.waitForLine("linked as " + sLink));
  const int nFd = openGpsEnd(sLink);
  ASSERT_GE(nFd, 0);
  std::string sAll;
  auto drain = [&] { drainGpsEnd(nFd, sAll); };
  const std::string sFrameStart("\xa0\xa2\x00\x18\x81\x02", 6);
  ASSERT_TRUE(unit.waitForLine("system state 3"));
  ASSERT_TRUE(unit.waitForLine("switch-to-NMEA frame sent on channel 0"));
  // A few more seconds of the unit's own pace: time for a second frame, had there been one.
  for (int i = 0; i < 12; ++i) {
    unit.waitForNext("(pacing only)", 250);
    drain();
  }
  unit.signal(SIGTERM);
  unit.wait();
  drain();
  close(nFd);

  const size_t szFrame = sAll.find(sFrameStart);
  ASSERT_NE(szFrame, std::string::npos);
  // One 32-byte frame: start, length 24, payload, checksum, end; no second one.
  ASSERT_GE(sAll.size(), szFrame + 32);
  const std::string sFrame = sAll.substr(szFrame, 32);
  EXPECT_EQ(sFrame.substr(30), std::string("\xb0\xb3", 2));
  EXPECT_NE(sFrame.find(std::string("\x96\x00\x01'", 4)), std::string::npos);
  EXPECT_EQ(sAll.find(sFrameStart, szFrame + 1), std::string::npos);
  // Before it only whole text commands of the output setting's baud-rate sweep ($PUBX,41 and $PSRF100).
  std::istringstream before(sAll.substr(0, szFrame));
  for (std::string sLine; std::getline(before, sLine);) {
    EXPECT_TRUE(sLine.rfind("$PUBX,41", 0) == 0 || sLine.rfind("$PSRF100", 0) == 0) << sLine;
  }
  EXPECT_TRUE(szFrame == 0 || sAll[szFrame - 1] == '\n');
  // gpsd's sniffer frames everything the unit sent as whole NMEA and SiRF packets, the frame its one SiRF packet.
  std::string sTool;
  const std::map<std::string, int> types = TEST_gpscatPacketTypes(sAll, m_sDir + "/sent.bin", &sTool);
  if (sTool.empty()) GTEST_SKIP() << "gpscat (gpsd-clients) is not installed";
  EXPECT_EQ(types.count("-1"), 0u) << sTool;
  EXPECT_EQ(types.count("4") ? types.at("4") : 0, 1) << sTool;
}

// An AIS transponder on the GPS port, as in gpsd's logs of such units: its first line is an AIS sentence, then its
// own GP sentences come between the AIS ones. For a minute the port stays the AIS port: none of its fixes moves the
// boat, it is never taken for a silent receiver, and the unit sends it no receiver command.
TEST_F(UnitRun, AisReceiverOnTheGpsPortStaysAisForAMinute) {
  const auto sentence = TEST_nmeaSentence;
  const std::string sAis = sentence("AIVDM,1,1,,A,13`dU0E2gvPBp2lN8@TN4?wp0000,0", '!');
  const std::string sOwn = sentence("GPRMC,120000,A,4807.038,N,01131.000,E,000.4,084.4,140625,003.1,W", '$') +
                           sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", '$');
  setenv("CORVAN_LOG_KEYS", "ILAT,ILON", 1);
  UnitProcess unit({"quit_sec", "150", "nodisclaimer"}, m_sDir);
  unsetenv("CORVAN_LOG_KEYS");
  const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
  ASSERT_TRUE(unit.waitForLine("linked as " + sLink));
  const int nFd = openGpsEnd(sLink);
  ASSERT_GE(nFd, 0);
  std::string sSent;
  auto drain = [&] { drainGpsEnd(nFd, sSent); };
  auto feed = [&](const std::string &s) { ASSERT_EQ(write(nFd, s.data(), s.size()), static_cast<ssize_t>(s.size())); };
  ASSERT_TRUE(unit.waitForLine("switch-to-NMEA frame sent on channel 0"));
  // Until the unit takes input, its first line is the AIS one.
  const std::string sMarked = "NMEA: port of source 6 carries AIS";
  for (int i = 0; i < 600 && unit.out().find(sMarked) == std::string::npos; ++i) {
    feed(sAis);
    unit.waitForNext("(pacing only)", 100);
  }
  ASSERT_NE(unit.out().find(sMarked), std::string::npos);
  const size_t szMarked = unit.out().find(sMarked);
  drain();
  sSent.clear();  // the start-up's own frame and sweeps came before the receiver
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; std::chrono::steady_clock::now() < tEnd; ++i) {
    feed(i % 4 == 1 ? sOwn : sAis);
    unit.waitForNext("(pacing only)", 250);
    drain();
  }
  unit.signal(SIGTERM);
  unit.wait();
  drain();
  close(nFd);
  const std::string sAfter = unit.out().substr(szMarked);
  EXPECT_NE(sAfter.find("NMEA: port of source 6 state"), std::string::npos) << "the port never went online";
  for (const char *pc : {"key ILAT = ", "key ILON = ", "port of source 6 silent", "state 10 -> 0",
                         "identifying the receiver on channel 0", "initialisation on channel 0"}) {
    EXPECT_EQ(sAfter.find(pc), std::string::npos) << pc;
  }
  for (const std::string &sCommand : {std::string("$PUBX"), std::string("$PSRF"), std::string("\xa0\xa2"),
                                      std::string("\xb5\x62")}) {
    EXPECT_EQ(sSent.find(sCommand), std::string::npos) << sSent.size() << " bytes sent to the receiver";
  }
}

TEST_F(UnitRun, BurnInSendsNoFrameAndLocksTheFourChannelsAt4800) {
  setenv("CORVAN_TRANSDUCER", "0", 1);
  UnitProcess unit({"quit_sec", "60", "nodisclaimer"}, m_sDir);
  ASSERT_TRUE(unit.waitForLine("system state 2"));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(unit.waitForLine("NMEA: channel " + std::to_string(i) + " locked at 4800 baud"));
  }
  unit.signal(SIGTERM);
  unit.wait();
  EXPECT_EQ(unit.out().find("switch-to-NMEA frame"), std::string::npos);
  EXPECT_NE(unit.out().find("NMEA: channel 0 to 4800 baud"), std::string::npos);
}



// The Setup tab of the main menu on a fresh unit: its eleventh row, after the sonar's "Depth Offset" and the
// temperature rows, is "NMEA 0183 Output" (switching it on and off again changes 'SNOE'), with "Off" at its lower right.
TEST_F(UnitRun, SetupTabShowsTheNmeaOutputItem) {
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  {
    Keypad keypad(m_sDir + "/keys");
    setenv("CORVAN_LOG_KEYS", "CMNU,SNOE", 1);
    setenv("CORVAN_SCREENSHOT", (m_sDir + "/shot.png").c_str(), 1);
    UnitProcess unit({"nodisclaimer"}, m_sDir);
    switchOutputOn(keypad, unit);
    EXPECT_TRUE(tapUntilSlow(keypad, unit, 23, "key SNOE = 0 "));  // left: off again
    unit.signal(SIGTERM);
    unit.wait();
    unsetenv("CORVAN_LOG_KEYS");
    unsetenv("CORVAN_SCREENSHOT");
  }
  ASSERT_TRUE(PNG_bReadRgb565((m_sDir + "/shot.png").c_str(), &pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]; };
  const COLOR background = at(166, 400);  // the highlighted row at the foot of the list, left of its title
  int nTitleInk = 0, nValueInk = 0;
  for (int y = 388; y < 412; ++y) {
    for (int x = 166; x < 330; ++x) nTitleInk += at(x, y) != background;
  }
  for (int y = 415; y < 440; ++y) {
    for (int x = 365; x < 400; ++x) nValueInk += at(x, y) != background;  // "Off"
  }
  EXPECT_GT(nTitleInk, 200);
  EXPECT_GT(nValueInk, 20);
}


// A GPS log replayed into channel 0's terminal moves the unit's position; with the output switched on through the
// menu, its own GLL, GGA and RMC sentences, read back from the same terminal and parsed by pynmea2, carry the log's
// recent positions, times and date, advancing with it.
TEST_F(UnitRun, ReplayedLogComesBackInTheUnitsOwnSentences) {
  if (system("/usr/bin/python3 -c 'import pynmea2' 2> /dev/null") != 0) GTEST_SKIP() << "pynmea2 is not installed";
  // gpsd lives in /usr/sbin, which a user's PATH may lack.
  setenv("PATH", (std::string(getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin") + ":/usr/sbin").c_str(), 1);
  if (system("(command -v gpsfake && command -v gpspipe && command -v gpsd) > /dev/null") != 0) {
    GTEST_SKIP() << "needs gpsfake and gpspipe (gpsd-clients) and gpsd";
  }
  const std::vector<Cycle> aCycles = cyclesOf(std::string(CORVAN_TEST_DATA) + "/coastal_gp.log");
  ASSERT_EQ(aCycles.size(), 120u);
  struct Heard {
    std::string sLine;
    size_t szCycle;  // the last cycle fed when it arrived
  };
  std::vector<Heard> aHeard;
  std::string sUnitLog;
  {
    Keypad keypad(m_sDir + "/keys");
    setenv("CORVAN_LOG_KEYS", "CMNU,SNOE,IPFI,ISPD,IHDG", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "250"}, m_sDir);
    unsetenv("CORVAN_LOG_KEYS");
    const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
    ASSERT_TRUE(unit.waitForLine("linked as " + sLink));
    const int nFd = openGpsEnd(sLink);
    ASSERT_GE(nFd, 0);
    switchOutputOn(keypad, unit);
    // gpsfake serves the log through its own gpsd on a loopback port, one sentence every 0.2 s; gpspipe's raw
    // sentences go into the unit's terminal, and what the unit sends is collected between them.
    // The first 75 cycles (90 s at six sentences a cycle); gpsfake ends 5 s after its last sentence.
    constexpr size_t kReplayed = 75;
    const std::string sLog = m_sDir + "/replay.log";
    {
      std::ofstream out(sLog);
      for (size_t i = 0; i < kReplayed; ++i) out << aCycles[i].sText;
    }
    TEST_GpsReplay gps(sLog, m_sDir + "/gpsfake.txt", [&] { unit.waitForNext("(pacing only)", 100); });
    ASSERT_TRUE(gps.started());
    std::string sPending;
    size_t szCycle = 0;
    for (bool bOpen = true; bOpen;) {
      unit.waitForNext("(pacing only)", 100);
      char ac[4096];
      ssize_t n;
      bOpen = gps.take([&](std::string &sLine) {
        if (sLine.rfind("$GPGGA,", 0) == 0) {
          for (size_t i = 0; i < aCycles.size(); ++i) {
            if (aCycles[i].sTime == sLine.substr(7, 6)) szCycle = i;
          }
        }
        sLine += "\r\n";
        ASSERT_EQ(write(nFd, sLine.data(), sLine.size()), static_cast<ssize_t>(sLine.size()));
      });
      while ((n = read(nFd, ac, sizeof ac)) > 0) sPending.append(ac, static_cast<size_t>(n));
      for (size_t szEnd; (szEnd = sPending.find("\r\n")) != std::string::npos; sPending.erase(0, szEnd + 2)) {
        // Only the unit's sentences: the switch-to-NMEA frame of its start is binary.
        const size_t szStart = sPending.rfind("$IN", szEnd);
        if (szStart != std::string::npos) aHeard.push_back({sPending.substr(szStart, szEnd - szStart), szCycle});
      }
    }
    EXPECT_FALSE(gps.timedOut()) << "gpspipe still open at the deadline; " << gps.output();
    EXPECT_EQ(szCycle, kReplayed - 1) << "gpsfake served the log only up to cycle " << szCycle << "; " << gps.output();
    close(nFd);
    unit.signal(SIGTERM);
    unit.wait();
    sUnitLog = keyLog(unit);
  }
  // pynmea2 reads each valid GLL, GGA and RMC: kind, latitude, longitude, time, date.
  const std::string sFile = m_sDir + "/heard.nmea", sScript = m_sDir + "/fields.py";
  {
    std::ofstream out(sFile);
    for (const Heard &h : aHeard) out << h.sLine << "\n";
  }
  std::ofstream(sScript) << "import pynmea2, sys\n"
                            "for line in open(sys.argv[1]):\n"
                            "    try:\n"
                            "        m = pynmea2.parse(line.strip(), check=True)\n"
                            "    except Exception as e:\n"
                            "        print('ERROR', e); continue\n"
                            "    if m.sentence_type not in ('GLL', 'GGA', 'RMC') or not m.lat:\n"
                            "        print('-'); continue\n"
                            "    date = m.datestamp.strftime('%d%m%y') if m.sentence_type == 'RMC' else '-'\n"
                            "    print(m.sentence_type, '%.8f %.8f' % (m.latitude, m.longitude),\n"
                            "          m.timestamp.strftime('%H%M%S'), date)\n";
  FILE *pTool = popen(("/usr/bin/python3 " + sScript + " " + sFile + " 2>&1").c_str(), "r");
  ASSERT_NE(pTool, nullptr);
  std::map<std::string, int> counts;
  double dFirstLat = 0, dLastLat = 0;
  char acLine[512];
  for (const Heard &h : aHeard) {
    ASSERT_NE(fgets(acLine, sizeof acLine, pTool), nullptr) << h.sLine;
    char acKind[8] = "", acTime[16] = "", acDate[16] = "";
    double dLat = 0, dLon = 0;
    if (std::sscanf(acLine, "%7s %lf %lf %15s %15s", acKind, &dLat, &dLon, acTime, acDate) != 5) {
      EXPECT_EQ(std::string(acLine), "-\n") << h.sLine;
      continue;
    }
    SCOPED_TRACE(h.sLine);
    // Within 2 m of one of the last eight fixes fed, with the time of one of them.
    bool bNear = false, bTime = false;
    for (size_t j = h.szCycle >= 8 ? h.szCycle - 8 : 0; j <= h.szCycle; ++j) {
      const double dNorth = (dLat - aCycles[j].dLat) * 111195.0;
      const double dEast = (dLon - aCycles[j].dLon) * 111195.0 * std::cos(dLat * M_PI / 180.0);
      bNear = bNear || std::hypot(dNorth, dEast) < 2.0;
      bTime = bTime || aCycles[j].sTime == acTime;
    }
    EXPECT_TRUE(bNear);
    EXPECT_TRUE(bTime) << acTime;
    if (std::string(acKind) == "RMC") {
      EXPECT_STREQ(acDate, "140625");
    }
    if (counts["GLL"] + counts["GGA"] + counts["RMC"] == 0) dFirstLat = dLat;
    dLastLat = dLat;
    ++counts[acKind];
  }
  pclose(pTool);
  // After the 20 s acquisition period, a GLL and a GGA every 4 s and an RMC every 2 s.
  EXPECT_GE(counts["GLL"], 5);
  EXPECT_GE(counts["GGA"], 5);
  EXPECT_GE(counts["RMC"], 10) << sUnitLog;
  EXPECT_GT(dLastLat - dFirstLat, 10.0 / 111195.0);  // the boat runs north-east at 3 m/s
}


std::vector<long> loggedValues(const UnitProcess &unit, const std::string &sKey) {
  std::vector<long> a;
  for (const std::string &sLine : unit.outLines()) {
    const size_t szAt = sLine.find("key " + sKey + " = ");
    if (szAt != std::string::npos) a.push_back(std::stol(sLine.substr(szAt + 11)));
  }
  return a;
}

// Two units in network namespaces of the test's own: the client, having taken the server's GPS at its first
// start, registers for its external GPS and asks for the chart detail at once; the GPS log replayed into the
// server's channel 0 comes to the client as its network GPS, whose position follows the server's; the client leaving
// at its end unregisters.
TEST_F(UnitRun, ClientUnitFollowsTheServersGpsOverTheNetwork) {
  const std::vector<Cycle> aCycles = cyclesOf(std::string(CORVAN_TEST_DATA) + "/coastal_gp.log");
  ASSERT_GE(aCycles.size(), 30u);
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  const std::string sNet = "198.18.0.";
  ASSERT_TRUE(spaces.address(0, sNet + "2")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, sNet + "3")) << spaces.error();
  const std::string sServerDir = m_sDir + "/server", sClientDir = m_sDir + "/client";
  std::filesystem::create_directories(sServerDir);
  std::filesystem::create_directories(sClientDir);
  setenv("CORVAN_LOG_KEYS", "ILAT,ILON", 1);
  setenv("CORVAN_NET_ADDRESS", (sNet + "2").c_str(), 1);
  std::optional<UnitProcess> oServer, oClient;
  spaces.in(0, [&] { oServer.emplace(std::vector<std::string>{"nodisclaimer", "quit_sec", "150"}, sServerDir); });
  ASSERT_TRUE(oServer) << spaces.error();
  UnitProcess &server = *oServer;
  ASSERT_TRUE(server.waitForLine("listens on " + sNet + "2:50560"));
  ASSERT_TRUE(server.waitForLine("linked as " + sServerDir + "/devroot/dev/ttyS0"));
  const int nFd = openGpsEnd(sServerDir + "/devroot/dev/ttyS0");
  ASSERT_GE(nFd, 0);
  // One receiver cycle into the server's channel 0, paced by the server taking its position (a cycle the
  // server skips while it identifies its receiver waits a second at most).
  size_t szNext = 0;
  auto feed = [&]() {
    const std::string &sText = aCycles[szNext++ % aCycles.size()].sText;
    ASSERT_EQ(write(nFd, sText.data(), sText.size()), static_cast<ssize_t>(sText.size()));
    server.waitForNext("key ILAT = ", 1000);
    char ac[4096];
    while (read(nFd, ac, sizeof ac) > 0) {
    }
  };
  // The server has its receiver and its position before the client comes: a server silent for 10 s is lost.
  while (szNext < 4 * aCycles.size() && loggedValues(server, "ILAT").size() < 3) feed();
  ASSERT_GE(loggedValues(server, "ILAT").size(), 3u) << server.out();
  setenv("CORVAN_NET_ADDRESS", (sNet + "3").c_str(), 1);
  spaces.in(1, [&] { oClient.emplace(std::vector<std::string>{"nodisclaimer", "quit_sec", "150"}, sClientDir); });
  ASSERT_TRUE(oClient) << spaces.error();
  UnitProcess &client = *oClient;
  unsetenv("CORVAN_NET_ADDRESS");
  unsetenv("CORVAN_LOG_KEYS");
  // The server's receiver goes on while the client starts, chooses and registers: a fresh client takes the first
  // GPS another unit offers by itself, two seconds after it appears.
  const std::string sRegistered = "T_NMEA_bRegisterForNetworkData: U_GMSG_bSendMsgNoReply OK!";
  while (client.lines(sRegistered) == 0 && szNext < 8 * aCycles.size()) {
    feed();
    client.waitForNext(sRegistered, 100);
  }
  ASSERT_TRUE(client.lines(sRegistered) != 0) << client.out();
  ASSERT_TRUE(server.waitForLine("nmeaRequest->registerFlag = 1 nmeaRequest->source = 6")) << server.out();
  // Until the client has taken a dozen positions, each after the server took its own.
  while (szNext < 8 * aCycles.size() && loggedValues(client, "ILAT").size() < 12) {
    feed();
    client.waitForNext("key ILAT = ", 1000);
  }
  // The next sharing line of the server after the registration is the detail request.
  const std::vector<std::string> asServer = server.outLines();
  std::string sAfter;
  for (size_t i = 0; i < asServer.size(); ++i) {
    if (asServer[i].find("registerFlag = 1") != std::string::npos) {
      for (size_t j = i + 1; j < asServer.size() && sAfter.empty(); ++j) {
        if (asServer[j].find("T_NMEA_") != std::string::npos) sAfter = asServer[j];
      }
    }
  }
  EXPECT_NE(sAfter.find("T_NMEA_bHandleBriefGPSData: pClientData = (6,0)"), std::string::npos) << sAfter;
  close(nFd);
  client.signal(SIGTERM);
  client.wait();
  EXPECT_TRUE(server.waitForNext("nmeaRequest->registerFlag = 0", 30000)) << client.out();
  server.signal(SIGTERM);
  server.wait();
  // Every position the client took is one the server took from its own receiver.
  for (const char *pcKey : {"ILAT", "ILON"}) {
    SCOPED_TRACE(pcKey);
    const std::vector<long> alServer = loggedValues(server, pcKey), alClient = loggedValues(client, pcKey);
    EXPECT_GE(alClient.size(), 12u) << client.out();
    for (long l : alClient) {
      EXPECT_NE(std::find(alServer.begin(), alServer.end(), l), alServer.end()) << l;
    }
  }
}


std::string checksummed(const std::string &sBody) { return TEST_nmeaSentence(sBody); }

// A receiver twin on channel 0 of a unit it starts: it talks a GGA each round (half a second of the unit's time)
// and reads whatever the unit sent, keeping all of it.
class ChannelZeroTwin {
 public:
  explicit ChannelZeroTwin(const std::string &sDir) : m_unit({"nodisclaimer", "quit_sec", "150"}, sDir) {
    const std::string sLink = sDir + "/devroot/dev/ttyS0";
    if (m_unit.waitForLine("linked as " + sLink)) m_nFd = openGpsEnd(sLink);
  }
  ~ChannelZeroTwin() {
    if (m_nFd >= 0) close(m_nFd);
  }
  bool open() const { return m_nFd >= 0; }
  UnitProcess &unit() { return m_unit; }
  void say(const std::string &s) { ASSERT_EQ(write(m_nFd, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // One round; the unit's lines completed in it.
  std::vector<std::string> round() {
    say(checksummed("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    m_unit.waitForNext("(pacing only)", 250);
    char ac[4096];
    for (ssize_t n; (n = read(m_nFd, ac, sizeof ac)) > 0;) m_sAll.append(ac, static_cast<size_t>(n));
    std::vector<std::string> asLines;
    for (size_t szEnd; (szEnd = m_sAll.find("\r\n", m_szSeen)) != std::string::npos; m_szSeen = szEnd + 2) {
      asLines.push_back(m_sAll.substr(m_szSeen, szEnd - m_szSeen));
    }
    return asLines;
  }
  const std::string &all() const { return m_sAll; }

 private:
  UnitProcess m_unit;
  int m_nFd = -1;
  std::string m_sAll;  // everything the unit sent
  size_t m_szSeen = 0;
};

// Whole packets only, of the kinds the unit sends (1 NMEA, 4 SiRF, 11 UBX); the count of each.
std::map<std::string, int> checkedWholePackets(const std::string &sBytes, const std::string &sFile) {
  std::string sTool;
  std::map<std::string, int> types = TEST_gpscatPacketTypes(sBytes, sFile, &sTool);
  for (const auto &[sType, nCount] : types) {
    EXPECT_TRUE(sType == "1" || sType == "4" || sType == "11") << sType << " x" << nCount << "\n" << sTool;
  }
  return types;
}

// A u-blox receiver and the remote's receiver on channel 0: the receiver's time reply names it and the unit sets it
// up; the remote says hello, its status request is acknowledged with the checksum the unit reported to the remote
// task, and its button arrives there as a press and a release. Everything the unit sent is whole packets for
// gpscat.
TEST_F(UnitRun, UbloxReceiverAndRemoteOnChannelZeroAreServedEndToEnd) {
  ChannelZeroTwin twin(m_sDir);
  ASSERT_TRUE(twin.open());
  UnitProcess &unit = twin.unit();
  const std::string sRate = {'\xB5', '\x62', '\x06', '\x08', '\x06', '\x00',
                             '\xFA', '\x00', '\x01', '\x00', '\x00', '\x00'};
  enum { kGps, kHello, kAcked, kPressed, kDone } eStep = kGps;
  std::string sStatusSum;
  auto say = [&](const std::string &s) { twin.say(s); };
  for (int nRound = 0; nRound < 240 && eStep != kDone; ++nRound) {
    for (const std::string &sLine : twin.round()) {
      if (sLine.find("$PUBX,04*") != std::string::npos) {
        say(checksummed("PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43"));
      }
      const size_t szStatus = sLine.find("$ZODI127,01*");
      if (szStatus != std::string::npos && eStep == kHello) {
        sStatusSum = sLine.substr(szStatus + 12, 2);
        std::string sUpper = sStatusSum;
        for (char &c : sUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        say(checksummed("ZODI125," + sUpper));
        eStep = kAcked;
      }
    }
    if (eStep == kGps && twin.all().find(sRate) != std::string::npos) {
      say(checksummed("ZODI102"));
      eStep = kHello;
    } else if (eStep == kAcked && unit.waitForNext("BLUETOOTH_TYPE_ACK", 5000)) {
      // A tap of the data button: press and release in one write, since the unit times the hold (1 s) from when
      // it parses each sentence, and a loaded machine may take longer than that to show the press's log line.
      say(checksummed("ZODI100,3E,01") + checksummed("ZODI100,3E,00"));
      ASSERT_TRUE(unit.waitForNext("BLUETOOTH_TYPE_BUTTON Key=5  press=1", 10000));
      ASSERT_TRUE(unit.waitForNext("BLUETOOTH_TYPE_BUTTON Key=5  press=0", 10000));
      eStep = kPressed;
    } else if (eStep == kPressed) {
      eStep = kDone;  // one more round collects the last output
    }
  }
  unit.signal(SIGTERM);
  unit.wait();
  const std::string &sAll = twin.all();
  ASSERT_EQ(eStep, kDone) << sAll;
  // The hello was acknowledged with its own checksum characters.
  EXPECT_NE(sAll.find("$ZODI125," + checksummed("ZODI102").substr(9, 2) + "*"), std::string::npos);
  // The remote task was told the status request's checksum and took the receiver's acknowledgement of it.
  ASSERT_EQ(sStatusSum.size(), 2u);
  const int nSum = std::stoi(sStatusSum, nullptr, 16);
  auto endsALine = [&](const std::string &sText) {
    for (std::string sLine : unit.outLines()) {
      if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
      if (sLine.size() >= sText.size() && sLine.compare(sLine.size() - sText.size(), sText.size(), sText) == 0) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(endsALine("BLUETOOTH_TYPE_CHECKSUM sent cs=" + std::to_string(nSum)));
  EXPECT_TRUE(endsALine("BLUETOOTH_TYPE_ACK cs=" + std::to_string(nSum)));
  EXPECT_NE(unit.out().find("s_eKey=4"), std::string::npos);  // a press of the data button
  EXPECT_NE(unit.out().find("press&hold=0"), std::string::npos);
  // The set-up of the receiver: the chart sentence set, 250 ms, and only whole packets.
  EXPECT_NE(sAll.find(checksummed("PUBX,40,RMC,0,1,0,0")), std::string::npos);
  std::map<std::string, int> types = checkedWholePackets(sAll, m_sDir + "/sent.bin");
  EXPECT_GE(types["11"], 5);  // rate, SBAS, notices, two message rates
}


std::string sirfFrame(const std::vector<U8> &au8Payload) {
  std::vector<U8> au8Frame(au8Payload.size() + 8);
  const U32 u32Length = T_NMEA_u32FrameSiRF(au8Payload.data(), static_cast<U32>(au8Payload.size()), au8Frame.data(),
                                            static_cast<U32>(au8Frame.size()));
  return std::string(au8Frame.begin(), au8Frame.begin() + u32Length);
}

// A SiRF receiver on channel 0: its text names it; switched to binary, its geodetic message makes the unit choose
// the SBAS source (message 0x85) and switch it back to NMEA (0x81), then send its chart sentence set. Everything the
// unit sent is whole packets for gpscat.
TEST_F(UnitRun, SiRFReceiverOnChannelZeroIsSetUpForSbasWithWholeFrames) {
  ChannelZeroTwin twin(m_sDir);
  ASSERT_TRUE(twin.open());
  UnitProcess &unit = twin.unit();
  std::vector<U8> au8Geodetic(91);
  au8Geodetic[0] = 41;
  bool bNamed = false, bBinary = false, bDone = false;
  for (int nRound = 0; nRound < 240 && !bDone; ++nRound) {
    const bool bSetUp = twin.all().find(checksummed("PSRF103,00,00,05,01")) != std::string::npos;
    for (const std::string &sLine : twin.round()) {
      // Identification asks for the time (u-blox) and warm-starts (SiRF); a SiRF receiver answers with its text.
      if (!bNamed && sLine.find("$PSRF101,0,0,0,0,0,0,12,1*") != std::string::npos) {
        twin.say(checksummed("PSRFTXT,SiRF Version GSW3"));
        bNamed = true;
      }
      if (!bBinary && sLine.find("$PSRF100,0,38400,8,1,0*") != std::string::npos) {
        twin.say(sirfFrame(au8Geodetic));
        bBinary = true;
      }
    }
    bDone = bSetUp;  // one more round after the set collects the last output
  }
  unit.signal(SIGTERM);
  unit.wait();
  const std::string &sAll = twin.all();
  ASSERT_TRUE(bDone) << sAll;
  EXPECT_NE(sAll.find(sirfFrame({0x85, 1, 0, 0, 0, 0, 0})), std::string::npos);
  U8 au8Frame[40];
  const U32 u32Frame = T_NMEA_u32SiRFSwitchToNMEA(38400, au8Frame, sizeof(au8Frame));
  const std::string sToNmea(au8Frame, au8Frame + u32Frame);
  EXPECT_NE(sAll.find(sToNmea, sAll.find(sirfFrame({0x85, 1, 0, 0, 0, 0, 0}))), std::string::npos);
  std::map<std::string, int> types = checkedWholePackets(sAll, m_sDir + "/sent.bin");
  EXPECT_GE(types["4"], 3);  // the start's switch to NMEA, the SBAS source, the switch back
}

}  // namespace
