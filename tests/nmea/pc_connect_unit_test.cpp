// PC connect on a running unit: a personal computer on channel 0's terminal, once the NMEA task has released the
// idle channel, speaks the line protocol; lrzsz moves the navigation data over the same terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "../navdata/nav_fixture.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/streams/nav_stream.h"
#include "draw/color.h"
#include "platform/png.h"
#include "test_environment.h"
#include "unit_run.h"

namespace {

// The computer's end of channel 0.
class Computer {
 public:
  explicit Computer(const std::string &sLink) : m_nFd(openGpsEnd(sLink)) {}
  ~Computer() {
    if (m_nFd >= 0) close(m_nFd);
  }
  bool open() const { return m_nFd >= 0; }
  int fd() const { return m_nFd; }
  // The line's rate as the unit last set it (the pair of terminals shares one setting).
  speed_t speed() const {
    struct termios t {};
    return tcgetattr(m_nFd, &t) == 0 ? cfgetospeed(&t) : B0;
  }
  void say(const std::string &s) { ASSERT_EQ(write(m_nFd, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // Everything that arrives until the text does (or a minute of the unit's log passes); what was read.
  std::string readUntil(UnitProcess &unit, const std::string &sEnd) {
    std::string s;
    for (int n = 0; n < 600 && s.find(sEnd) == std::string::npos; ++n) {
      unit.waitForNext("(pacing only)", 100);
      char ac[4096];
      for (ssize_t r; (r = read(m_nFd, ac, sizeof ac)) > 0;) s.append(ac, static_cast<size_t>(r));
    }
    return s;
  }
  // Once the NMEA task has let the idle channel go, a '#' at the start of a line hands it to the PC-connect task;
  // the answer to the test line that does it. What the unit sent before (start-up sentences for a receiver) is
  // dropped.
  std::string connect(UnitProcess &unit) {
    if (!unit.waitForLine("NMEA: no GPS on channel 0, channel released")) return "";
    // The release goes through the UART task: bytes that come before it reach the NMEA task and are lost.
    if (!unit.waitForLine("uart task: channel 0 free")) return "";
    char ac[4096];
    while (read(m_nFd, ac, sizeof ac) > 0) {
    }
    // A person whose line got no answer types it again: once the mode is entered the first one is being answered.
    for (int nTry = 0; nTry < 3; ++nTry) {
      say("\r#T\r");
      if (unit.waitForNext("PC connect: mode entered", 10000)) break;
      while (read(m_nFd, ac, sizeof ac) > 0) {
      }
    }
    return readUntil(unit, "\r\n");
  }
  // Exactly the next count characters (what follows is the transfer's, for the file tool).
  std::string readCount(UnitProcess &unit, size_t szCount) {
    std::string s;
    for (int n = 0; n < 600 && s.size() < szCount; ++n) {
      char c;
      while (s.size() < szCount && read(m_nFd, &c, 1) == 1) s += c;
      if (s.size() < szCount) unit.waitForNext("(pacing only)", 100);
    }
    return s;
  }

 private:
  int m_nFd;
};

// The unit's lines about the transfers, for a failure's message.
std::string transferLog(const UnitProcess &unit) {
  std::string s;
  for (const std::string &sLine : unit.outLines()) {
    if (sLine.find("XMODEM") != std::string::npos || sLine.find("PC connect") != std::string::npos) s += sLine + "\n";
  }
  return s;
}

size_t lineOf(const UnitProcess &unit, const std::string &sText, size_t szFrom = 0) {
  const std::vector<std::string> asLines = unit.outLines();
  for (size_t i = szFrom; i < asLines.size(); ++i) {
    if (asLines[i].find(sText) != std::string::npos) return i;
  }
  return std::string::npos;
}

// The line protocol end to end, and the mode's view, state and keys.
TEST_F(UnitRun, ComputerOnChannelZeroSpeaksTheLineProtocol) {
  const std::string sShot = m_sDir + "/shot.png";
  std::string sOut;
  {
    Keypad keypad(m_sDir + "/keys");
    setenv("CORVAN_LOG_KEYS", "CCST,CVEW,SVPC,SAAA,SBBB,CMNU", 1);
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "240"}, m_sDir);
    unsetenv("CORVAN_LOG_KEYS");
    unsetenv("CORVAN_SCREENSHOT");
    const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
    ASSERT_TRUE(unit.waitForLine("linked as " + sLink));
    // The fresh unit's quick-setup list holds the keys above every mode: it is closed first, as a person would.
    constexpr unsigned short kExit = 30;
    ASSERT_TRUE(unit.waitForNext("key CMNU = 1 ", 60000));
    // Closed after the start-up's second factory reset, which would otherwise open it again at the next start.
    ASSERT_TRUE(unit.waitForLine("run-system sent"));
    ASSERT_TRUE(tapUntilSlow(keypad, unit, kExit, "key CMNU = 0 ")) << keyLog(unit);
    Computer pc(sLink);
    ASSERT_TRUE(pc.open());
    ASSERT_EQ(pc.connect(unit), "#1234567890\r\n") << unit.out();
    ASSERT_TRUE(unit.waitForLine("PC connect: mode entered (state 3 before)"));
    EXPECT_TRUE(unit.waitForLine("key CCST = 8 "));
    EXPECT_TRUE(unit.waitForLine("key SVPC = 1 "));
    struct Step {
      const char *pcLine;
      const char *pcPattern;  // the whole answer
      const char *pcEnd;      // how it ends
    };
    const Step aSteps[] = {
        {"#t\r", "#NAK\n\r", "\n\r"},
        {"#TX\r#T\r", "#1234567890\r\n", "\r\n"},  // nothing for the abandoned line
        {"#WXYZ\r#T\r", "#1234567890\r\n", "\r\n"},
        {"#sSMDL\r", "#SMDL0x[0-9A-F]{8}\r\n", "\r\n"},
        {"#RSMDL\r", "#SMDL0x[0-9A-F]{8}\r\n", "\r\n"},
        {"#M\r", "#[0-9A-F]{8}\r\n", "\r\n"},
        {"#sSAAA0x00000001,SBBB0x00000002\r", "#ACK\n\r#ACK\n\r", "#ACK\n\r#ACK\n\r"},
        {"#fFQQQ0x00000001\r", "#NAK\n\r", "\n\r"},
        {"#I\r", "#W:[0-9]+/3000,G:[0-9]+/[0-9]+,R:[0-9]+/50,T:[0-9]+/50\r\n", "\r\n"},
        {"#Phello\r", "#ACK\n\r", "\n\r"},
        {"#P\r", "#hello\r\n", "\r\n"},
        {"#b\r", "#ACK\n\r", "\n\r"},
        {"#n\r", "#ACK\n\r", "\n\r"},
    };
    std::string sModel;
    for (const Step &step : aSteps) {
      SCOPED_TRACE(step.pcLine);
      pc.say(step.pcLine);
      const std::string sAnswer = pc.readUntil(unit, step.pcEnd);
      EXPECT_TRUE(std::regex_match(sAnswer, std::regex(step.pcPattern))) << sAnswer;
      if (std::string(step.pcLine) == "#sSMDL\r") sModel = sAnswer.substr(7, 8);
      if (std::string(step.pcLine) == "#M\r") {
        EXPECT_EQ(sAnswer.substr(1, 8), sModel);
      }
    }
    EXPECT_TRUE(unit.waitForLine("key SAAA = 1 "));
    EXPECT_TRUE(unit.waitForLine("key SBBB = 2 "));
    EXPECT_EQ(unit.out().find("FQQQ = "), std::string::npos);
    // 'b' answers at the new rate, 'n' before it changes back.
    ASSERT_TRUE(unit.waitForLine("PC connect: channel 0 to 38400 baud"));
    const size_t szFast = lineOf(unit, "PC connect: channel 0 to 115200 baud");
    const size_t szFastAnswer = lineOf(unit, "PC connect: 'b' answered");
    const size_t szNormalAnswer = lineOf(unit, "PC connect: 'n' answered");
    const size_t szNormal = lineOf(unit, "PC connect: channel 0 to 38400 baud");
    ASSERT_NE(szNormal, std::string::npos);
    EXPECT_LT(szFast, szFastAnswer);
    EXPECT_LT(szFastAnswer, szNormalAnswer);
    EXPECT_LT(szNormalAnswer, szNormal);

    // Left at the fast rate for 'Q' below.
    pc.say("#b\r");
    EXPECT_EQ(pc.readUntil(unit, "\n\r"), "#ACK\n\r");
    EXPECT_EQ(pc.speed(), static_cast<speed_t>(B115200));

    // Keys only click, and badly: the bad click's two tones (at the normal pitch) follow the press.
    const size_t szPressed = unit.outLines().size();
    auto tonesSincePress = [&] {
      std::vector<std::string> asTones;
      const std::vector<std::string> asLines = unit.outLines();
      for (size_t i = szPressed; i < asLines.size(); ++i) {
        const size_t szAt = asLines[i].find("beeper: tone ");
        if (szAt == std::string::npos) continue;
        asTones.push_back(asLines[i].substr(szAt, asLines[i].find_last_not_of('\r') + 1 - szAt));
      }
      return asTones;
    };
    keypad.tap(kExit);
    for (int n = 0; n < 100 && tonesSincePress().size() < 2; ++n) unit.waitForNext("(pacing only)", 100);
    std::vector<std::string> asTones = tonesSincePress();
    asTones.resize(2);
    std::string sSincePress;
    const std::vector<std::string> asLines = unit.outLines();
    for (size_t i = szPressed; i < asLines.size(); ++i) sSincePress += asLines[i] + "\n";
    EXPECT_EQ(asTones, (std::vector<std::string>{"beeper: tone 1010 Hz", "beeper: tone 990 Hz"})) << sSincePress;
    // 'Q' brings the state of before back and frees the channel at its first rate.
    pc.say("#Q\r");
    EXPECT_EQ(pc.readUntil(unit, "\n\r"), "#ACK\n\r");
    ASSERT_TRUE(unit.waitForLine("PC connect: mode left (state 3 again)"));
    ASSERT_TRUE(unit.waitForLines("uart task: channel 0 free", 2));
    std::vector<std::string> asFreed;
    for (const std::string &sLine : unit.outLines()) {
      if (sLine.find("uart task: channel 0 free") != std::string::npos) asFreed.push_back(sLine);
    }
    EXPECT_NE(asFreed.back().find("free at 38400 baud"), std::string::npos) << asFreed.back();
    // The receiver search may take the freed channel on at its own rates at once: then it has logged so.
    const speed_t speedAfter = pc.speed();
    if (speedAfter != static_cast<speed_t>(B38400)) {
      unit.waitForNext("NMEA: ", 2000);
      const size_t szFreed = unit.out().find('\n', unit.out().rfind("uart task: channel 0 free"));
      EXPECT_TRUE(unit.out().find("NMEA: channel 0", szFreed) != std::string::npos ||
                  unit.out().find("NMEA: scanning channel 0", szFreed) != std::string::npos)
          << "channel 0 at speed " << speedAfter << " after it was freed at 38400 baud";
    }
    // The view of before the mode is back: the last view logged before the mode is the last one after it.
    unit.waitForNext("(pacing only)", 1000);
    std::vector<std::string> asViews;
    for (const std::string &sLine : unit.outLines()) {
      const size_t szAt = sLine.find("key CVEW = ");
      if (szAt != std::string::npos) asViews.push_back(sLine.substr(szAt + 11, sLine.find(' ', szAt + 11) - szAt - 11));
      if (sLine.find("key CCST = 8 ") != std::string::npos) asViews.push_back("entered");  // written first
    }
    const auto itEntered = std::find(asViews.begin(), asViews.end(), "entered");
    ASSERT_TRUE(itEntered != asViews.begin() && itEntered != asViews.end());
    EXPECT_EQ(asViews.back(), *(itEntered - 1));
    EXPECT_TRUE(unit.waitForLine("key CCST = 3 "));
    EXPECT_TRUE(unit.waitForLine("key SVPC = 0 "));
    // A '#' line later enters the mode again; the picture at the end shows its view.
    pc.say("\r#T\r");
    EXPECT_EQ(pc.readUntil(unit, "\r\n"), "#1234567890\r\n");
    ASSERT_TRUE(unit.waitForLines("PC connect: mode entered (state 3 before)", 2));
    unit.waitForNext("(pacing only)", 2000);
    unit.signal(SIGTERM);
    unit.wait();
    sOut = unit.out();
  }
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  // The title block across the top in colour 32 with its text, the rest of the page one colour.
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]; };
  const COLOR page = at(400, 300);
  int nTitle = 0, nOther = 0;
  for (int x = 0; x < 800; ++x) {
    for (int y = 0; y < 20; ++y) nTitle += at(x, y) != page;
    for (int y = 60; y < 480; ++y) nOther += at(x, y) != page;
  }
  EXPECT_GT(nTitle, 800 * 5);
  EXPECT_EQ(nOther, 0);
}

// Starts the unit on the data directory and connects a computer to its channel 0 at 115,200 baud; the unit's
// terminal.
std::string startConnected(std::optional<UnitProcess> &unit, std::optional<Computer> &pc, const std::string &sData) {
  unit.emplace(std::vector<std::string>{"nodisclaimer", "quit_sec", "240"}, sData);
  const std::string sLink = sData + "/devroot/dev/ttyS0";
  EXPECT_TRUE(unit->waitForLine("linked as " + sLink)) << "the unit ended (status " << unit->wait() << "):\n"
                                                       << unit->out();
  pc.emplace(sLink);
  EXPECT_TRUE(pc->open());
  EXPECT_EQ(pc->connect(*unit), "#1234567890\r\n");
  // The transfers go at the fast rate, as a computer's program asks for it: the unit paces the terminal at the
  // channel's rate.
  pc->say("#b\r");
  EXPECT_EQ(pc->readCount(*unit, 6), "#ACK\n\r");
  return sLink;
}

// `sx -k` sending the file through the test, which carries its bytes to and from the unit's terminal and kills
// it once the unit has acknowledged the given number of blocks: a transfer cut off half-way. With bStrayEot the
// test puts an EOT on the line there instead, between two blocks, and lets sx go on until it ends.
void sendAndCutOff(Computer &pc, const std::string &sFile, int nBlocks, bool bStrayEot = false) {
  int anToSx[2], anFromSx[2];
  ASSERT_EQ(pipe(anToSx), 0);
  ASSERT_EQ(pipe(anFromSx), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(anToSx[0], 0);
    dup2(anFromSx[1], 1);
    const int nNull = ::open("/dev/null", O_WRONLY);
    dup2(nNull, 2);
    for (int n : {anToSx[0], anToSx[1], anFromSx[0], anFromSx[1], nNull}) close(n);
    execlp("sx", "sx", "-k", "--xmodem", sFile.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  close(anToSx[0]);
  close(anFromSx[1]);
  // sx may end while its last bytes are on the way to it: that write must fail, not kill the test.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  int nAcks = 0;
  bool bSxEnded = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!bSxEnded && std::chrono::steady_clock::now() < deadline) {
    struct pollfd at[2] = {{pc.fd(), POLLIN, 0}, {anFromSx[0], POLLIN, 0}};
    if (poll(at, 2, 1000) <= 0) continue;
    char ac[4096];
    ssize_t r;
    if ((at[0].revents & POLLIN) && (r = read(pc.fd(), ac, sizeof ac)) > 0) {
      const int nBefore = nAcks;
      nAcks += static_cast<int>(std::count(ac, ac + r, '\x06'));
      if (bStrayEot && nBefore < nBlocks && nAcks >= nBlocks) {
        // Before sx hears the acknowledgement, so that its next block follows the EOT.
        EXPECT_EQ(write(pc.fd(), "\x04", 1), 1);
      } else if (!bStrayEot && nAcks >= nBlocks) {
        // The last acknowledgement never reaches sx, so nothing follows it.
        break;
      }
      bSxEnded = write(anToSx[1], ac, static_cast<size_t>(r)) != r;
    }
    if ((at[1].revents & POLLIN) && (r = read(anFromSx[0], ac, sizeof ac)) > 0) {
      bSxEnded = bSxEnded || write(pc.fd(), ac, static_cast<size_t>(r)) != r;
    } else if (at[1].revents & POLLHUP) {
      bSxEnded = true;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(anToSx[1]);
  close(anFromSx[0]);
  sigaction(SIGPIPE, &previous, nullptr);
  if (!bStrayEot) {
    EXPECT_EQ(nAcks, nBlocks);
  }
}

// The store's files that travel over the link (paths stay home).
std::map<std::string, std::vector<U8>> linkedFiles(const std::string &sData) {
  return NAVTEST_snapshot(sData, {"wpts", "routes", "tracks"});
}

// What "#e" sends of the store in a data directory: its record files loaded by this process as a unit loads them,
// the outgoing stream of it, padded with SUB to a whole block.
std::string paddedStreamOf(const std::string &sData, U16 u16UnitId) {
  const std::filesystem::path here(L_UTILS_cpGetPathnamePtr());
  for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
    std::filesystem::remove_all(here / pcDir);
    if (std::filesystem::exists(sData + "/" + pcDir)) std::filesystem::copy(sData + "/" + pcDir, here / pcDir);
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SUID"), u16UnitId, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_vInitTracksWaypointsRoutes();
  std::string sStream;
  T_NAV_DATA_vFillBufferInit();
  U8 au8Block[NAV_STREAM_BLOCK];
  for (U32 n; (n = T_NAV_DATA_u32FillBufferSegment(au8Block, nullptr)) != 0;) {
    sStream.append(reinterpret_cast<const char *>(au8Block), n);
  }
  sStream.resize((sStream.size() + NAV_STREAM_BLOCK - 1) / NAV_STREAM_BLOCK * NAV_STREAM_BLOCK, '\x1A');
  return sStream;
}

// The navigation store of a prepared data directory (a group tree, a route, a track) goes out after "#e" to
// `rx` and reads as the store's records; a fresh unit takes that file back after "#E" from `sx` into the same
// files; an upload whose `sx` is killed half-way leaves them as they were.
TEST_F(UnitRun, NavigationStoreTravelsThroughLrzsz) {
  if (system("command -v sx > /dev/null && command -v rx > /dev/null && command -v socat > /dev/null && "
             "command -v python3 > /dev/null") != 0) {
    GTEST_SKIP() << "needs lrzsz, socat and python3";
  }
  const std::string sFrom = m_sDir + "/from", sTo = m_sDir + "/to", sFile = m_sDir + "/store.bin";
  std::filesystem::create_directories(sFrom);
  std::filesystem::create_directories(sTo);
  U16 u16UnitId = 0;  // a group links the unit's own tracks with its id
  {
    // A first start makes the settings of a unit that keeps its data in groups.
    setenv("CORVAN_LOG_KEYS", "SUID", 1);
    UnitProcess unit({"nodisclaimer"}, sFrom);
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_TRUE(unit.waitForLine("nav: store loaded"));
    const size_t szAt = unit.out().find("key SUID = ");
    ASSERT_NE(szAt, std::string::npos);
    u16UnitId = static_cast<U16>(std::stoul(unit.out().substr(szAt + 11)));
    unit.signal(SIGTERM);
    unit.wait();
  }
  NAVTEST_vWritePreparedStore(sFrom, {NAV_LINK_ROUTE | 2, static_cast<U16>(NAV_LINK_TRACK | u16UnitId | 1)});
  ROUTE route{};
  route.nCount = 3;
  route.u32DateTime = 77;
  route.anWaypoint[0] = 4;
  route.anWaypoint[1] = 20;
  route.anWaypoint[2] = 36;
  std::strcpy(route.sName, "Outer");
  std::vector<U8> body(NAV_ROUTE_BYTES);
  NAV_vPackRoute(&route, body.data());
  writeFile(sFrom + "/routes/2", NAVTEST_fileRecord(NAV_FILE_ROUTE, 2, body));
  static TRACK track{};
  track.sHeader.u16Count = 3;
  track.sHeader.u32DateTime = 99;
  track.sHeader.ptFirst = POINT{10, 20};
  track.aDelta[1] = TRACK_DELTA_DEPTH_TRIPLE{3, -4, 5};
  track.aDelta[2] = TRACK_DELTA_DEPTH_TRIPLE{-6, 7, 8};
  std::strcpy(track.sHeader.sName, "Wake");
  body.assign(NAV_TRACK_BYTES, 0);
  NAV_vPackTrack(&track, body.data());
  writeFile(sFrom + "/tracks/1", NAVTEST_fileRecord(NAV_FILE_TRACK, 1, body));

  {
    std::optional<UnitProcess> unit;
    std::optional<Computer> pc;
    const std::string sLink = startConnected(unit, pc, sFrom);
    pc->say("#e\r");
    EXPECT_EQ(pc->readCount(*unit, 6), "#ACK\n\r");
    // socat carries rx's bytes: rx empties the terminal's queues as it ends, which could drop its last ACK.
    EXPECT_EQ(system(("cd " + m_sDir + " && socat -T 90 FILE:" + sLink +
                      ",raw,echo=0 EXEC:'rx --xmodem --with-crc -q store.bin' 2> /dev/null")
                         .c_str()),
              0);
    EXPECT_TRUE(unit->waitForNext("PC connect: download complete", 60000)) << transferLog(*unit);
    unit->signal(SIGTERM);
    unit->wait();
  }
  // rx holds the store's stream byte for byte, padded to a whole block.
  {
    const std::vector<U8> received = readFile(sFile);
    const std::string sWanted = paddedStreamOf(sFrom, u16UnitId);
    EXPECT_TRUE(std::string(received.begin(), received.end()) == sWanted)
        << received.size() << " bytes received, " << sWanted.size() << " wanted";
  }
  // Every record file of the store is one record of the stream, field for field, up to the SUB padding.
  const auto stored = linkedFiles(sFrom);
  // Waypoints, the root's header and bodies, its locked body, the route, the track.
  std::string sNames;
  for (const auto &[sName, bytes] : stored) sNames += sName + " ";
  ASSERT_EQ(stored.size(), 37u + 5u + 1u + 1u + 1u) << sNames;
  auto streamed = NAVTEST_parseRecords("stream", sFile);
  std::map<std::string, std::string> byRecord;  // "type/index" to the record's number in the stream
  size_t szRecords = 0;
  for (; streamed.count(std::to_string(szRecords) + ".type"); ++szRecords) {
    const std::string sAt = std::to_string(szRecords) + ".";
    byRecord[streamed[sAt + "type"] + "/" + streamed[sAt + "index"]] = sAt;
  }
  EXPECT_EQ(szRecords, stored.size());
  std::string sFiles;
  for (const auto &[sName, bytes] : stored) sFiles += " " + sFrom + "/" + sName;
  auto files = NAVTEST_parseRecords("flash", sFiles.substr(1));
  size_t n = 0;
  for (; files.count(std::to_string(n) + ".type"); ++n) {
    const std::string sAt = std::to_string(n) + ".";
    const std::string sKey = files[sAt + "type"] + "/" + files[sAt + "index"];
    SCOPED_TRACE(sKey);
    ASSERT_EQ(byRecord.count(sKey), 1u);
    for (const auto &[sField, sValue] : files) {
      if (sField.rfind(sAt, 0) != 0) continue;
      const std::string sOwn = sField.substr(sAt.size());
      if (sOwn == "version" || sOwn == "size" || sOwn == "reserved") continue;
      EXPECT_EQ(streamed[byRecord[sKey] + sOwn], sValue) << sOwn;
    }
  }
  EXPECT_EQ(n, stored.size());
  // The computer keeps the records without the padding, so sx ends the upload in 128-byte blocks.
  std::vector<U8> records = readFile(sFile);
  EXPECT_EQ(records.size() % 1024, 0u);
  while (!records.empty() && records.back() == 0x1A) records.pop_back();
  ASSERT_EQ(records.size(), NAV_STREAM_RECORD_MAX + 43u * 36u + 136u);
  ASSERT_LE(records.size() % 1024, 896u);
  const std::string sRecords = m_sDir + "/records.bin";
  writeFile(sRecords, records);

  {
    std::optional<UnitProcess> unit;
    std::optional<Computer> pc;
    const std::string sLink = startConnected(unit, pc, sTo);
    pc->say("#E\r");
    EXPECT_EQ(pc->readCount(*unit, 6), "#ACK\n\r");
    EXPECT_EQ(system(("sx -k --xmodem -q " + sRecords + " < " + sLink + " > " + sLink + " 2> /dev/null").c_str()), 0);
    ASSERT_TRUE(unit->waitForNext("PC connect: upload complete", 60000)) << transferLog(*unit);
    ASSERT_TRUE(unit->waitForLine("nav: store replaced by"));
    const auto restored = linkedFiles(sTo);
    EXPECT_TRUE(restored == stored);
    for (const auto &[sName, bytes] : stored) {
      EXPECT_TRUE(restored.count(sName) && restored.at(sName) == bytes) << sName;
    }
    // A second upload, cut off after ten blocks of the track.
    pc->say("#E\r");
    EXPECT_EQ(pc->readCount(*unit, 6), "#ACK\n\r");
    sendAndCutOff(*pc, sRecords, 10);
    EXPECT_TRUE(unit->waitForNext("PC connect: upload failed", 90000)) << transferLog(*unit);
    EXPECT_TRUE(unit->waitForLine("nav: incoming stream failed"));
    EXPECT_TRUE(linkedFiles(sTo) == restored);
    // A third, with an EOT between two blocks of the track: no end, the upload fails and no byte changes.
    pc->say("#E\r");
    EXPECT_EQ(pc->readCount(*unit, 6), "#ACK\n\r");
    sendAndCutOff(*pc, sRecords, 10, true);
    EXPECT_TRUE(unit->waitForNext("PC connect: upload failed", 90000)) << transferLog(*unit);
    EXPECT_NE(unit->out().find("after the end of transmission; the transfer is not whole"), std::string::npos)
        << transferLog(*unit);
    EXPECT_TRUE(linkedFiles(sTo) == restored);
    unit->signal(SIGTERM);
    unit->wait();
  }
  EXPECT_TRUE(linkedFiles(sTo) == stored);
}

// "#WNVR" wipes the settings and restarts: the process ends with status 10 and the settings files are gone.
TEST_F(UnitRun, WipeOfTheSettingsRestartsTheUnit) {
  UnitProcess unit({"nodisclaimer", "quit_sec", "120"}, m_sDir);
  const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
  ASSERT_TRUE(unit.waitForLine("linked as " + sLink));
  Computer pc(sLink);
  ASSERT_TRUE(pc.open());
  ASSERT_EQ(pc.connect(unit), "#1234567890\r\n") << unit.out();
  pc.say("#WNVR\r");
  EXPECT_EQ(unit.wait(), 10);
  EXPECT_NE(unit.out().find("PC connect: wipe NVR"), std::string::npos);
  int nFiles = 0;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(m_sDir)) {
    const std::string sName = entry.path().filename().string();
    nFiles += entry.is_regular_file() && (sName == "nvr_entries.dat" || sName == "nvr_statbit.dat");
  }
  EXPECT_EQ(nFiles, 0);
}

}  // namespace
