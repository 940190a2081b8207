// The running unit records its own pings to a card in slot 0: recording started and stopped from the review
// view's menu, the recording's files checked byte for byte, read back by the player and played back in the unit
// from the review view; a card pulled while recording.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../../sonar/unit_run.h"
#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_player.h"
#include "card/sonar/sonar_progress.h"
#include "platform/png.h"
#include "view/capture.h"
#include "unit_card.h"
#include "unit_gps.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned short kExit = 30, kMenu = 50, kRight = 49;

// The GPS end of the unit's channel 0, raw: a fix now and then makes the unit detect a receiver.
class GpsEnd {
 public:
  explicit GpsEnd(const std::string &sLink) : m_nFd(::open(sLink.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    struct termios t {};
    if (m_nFd >= 0 && tcgetattr(m_nFd, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(m_nFd, TCSANOW, &t);
    }
  }
  ~GpsEnd() {
    if (m_nFd >= 0) close(m_nFd);
  }
  bool open() const { return m_nFd >= 0; }
  // One GGA; what the unit sent meanwhile is read and dropped, so its writes never block.
  void fix() {
    static const std::string sBody = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    unsigned u = 0;
    for (char c : sBody) u ^= static_cast<unsigned char>(c);
    char acSum[8];
    std::snprintf(acSum, sizeof acSum, "*%02X\r\n", u);
    const std::string sLine = "$" + sBody + acSum;
    if (write(m_nFd, sLine.data(), sLine.size()) < 0) return;
    char ac[4096];
    while (read(m_nFd, ac, sizeof ac) > 0) {
    }
  }

 private:
  int m_nFd;
};

// Shows the review view, opens its menu and takes its entry once the menu shows it, until the log shows the line.
void takeMenuEntry(UnitRun &run, const std::string &sEntry, const std::string &sLine) {
  UnitProcess &unit = run.unit();
  // The view after the start-up menu is the review view only while the sonar view is not yet offered; a loaded
  // unit may offer it first.
  ASSERT_TRUE(run.viewUntil("71")) << unit.out();
  for (int nTry = 0; nTry < 10; ++nTry) {
    run.press(kMenu);
    if (unit.waitForNext("item " + sEntry, 3000)) {
      // Held until the unit acts on it: a loaded unit's menu may take the key late.
      run.hold(kRight, true);
      const bool bDone = unit.waitForNext(sLine, 3000);
      run.hold(kRight, false);
      if (bDone) return;
    }
    run.press(kExit);
  }
  FAIL() << "no " << sLine << "\n" << unit.out();
}

TEST(UnitRecording, RecordedFromTheReviewMenuCheckedAndPlayedBack) {
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-recording-devroot";
  fs::remove_all(sDevRoot);
  TEST_vInsertCard(sDevRoot);
  std::string sRecord;
  {
    UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}, {"CORVAN_SONAR_BOTTOM", "20"}},
                "CMNU,CSRE,SFSR,CSD0,CVEW");
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.closeMenu());
    // The review view's menu is whole once the sonar's menu items are in.
    ASSERT_TRUE(unit.waitForLine("sonar menus: depth offset item registered")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(takeMenuEntry(run, "Start Recording", "key CSRE = 1 "));
    ASSERT_TRUE(unit.waitForLine("sonar recording on")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key SFSR = 1 ")) << unit.out();
    // About 20 s of pings.
    for (int n = 0; n < 200; ++n) unit.waitForNext("no line comes", 100);
    ASSERT_NO_FATAL_FAILURE(takeMenuEntry(run, "Stop Recording", "key CSRE = 0 "));
    ASSERT_TRUE(unit.waitForLine("sonar recording off")) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  sRecord = sDevRoot + "/slot0/RECORD";
  ASSERT_TRUE(fs::exists(sRecord + "/R00001.DAT"));
  const std::string sCommand =
      "python3 " + std::string(CORVAN_TEST_DATA) + "/../check_recording.py " + sRecord + " R00001";
  EXPECT_EQ(WEXITSTATUS(std::system(sCommand.c_str())), 0);

  // The player delivers every record but each beam's last, with the file's samples.
  SONAR_RECORD_THUMB_HEADER header{};
  ASSERT_TRUE(SONAR_FORMAT_bReadHeaderFile((sRecord + "/R00001.DAT").c_str(), &header));
  ASSERT_GT(header.u32NumberOfPings, 10u);
  U32 u32Beams = 0;
  for (U32 b = 0; b < 5; ++b) u32Beams += (header.u32BeamMask >> b) & 1;
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, (sRecord + "/R00001.SON").c_str()));
  std::vector<U8> raw(PING_MAX_SAMPLES), tvg(PING_MAX_SAMPLES);
  U32 u32Delivered = 0, u32Ended = 0;
  while (u32Ended < u32Beams) {
    PING_DESCRIPTOR p{};
    p.pu8RawSonarData = raw.data();
    p.pu8TvgdData = tvg.data();
    S32 s32Delay = 0;
    BOOLEAN bSeek = FALSE;
    const U32 u32Result = T_MMC_u32ReadPingFromMMC(&p, &s32Delay, PLAYBACK_MODE_FORWARD, &bSeek);
    ASSERT_TRUE(u32Result == 1 || u32Result == 2) << u32Result;
    if (u32Result == 2) {
      ++u32Ended;
      continue;
    }
    ++u32Delivered;
    // The samples as the record in the beam's file holds them.
    char acName[16];
    std::snprintf(acName, sizeof acName, "/B%03u.SON", unsigned(p.Beam));
    std::ifstream son(sRecord + "/R00001" + acName, std::ios::binary);
    son.seekg(static_cast<std::streamoff>(MMC_psSonarShared()->u32RecordOffset) + 67);
    std::vector<char> file(p.u32NumberOfSamples);
    son.read(file.data(), static_cast<std::streamsize>(file.size()));
    ASSERT_TRUE(std::equal(file.begin(), file.end(), raw.begin(), [](char c, U8 u) { return U8(c) == u; }));
  }
  EXPECT_EQ(u32Delivered, header.u32NumberOfPings - u32Beams);
  T_MMC_bOpenPlaybackFile(FALSE, nullptr);

  // Played back in the unit from the review view (RIGHT on its entry) with the model's bottom at 40 m: the
  // pings shown are the recording's 20 m ones, until the player pauses at its end. The chart-plus-sonar view
  // playback shows comes with the navigation views, once a GPS is heard on channel 0.
  const std::string sShot = TEST_dataDirectory() + "/unit-playback.png";
  fs::remove(sShot);
  {
    UnitRun run({"nodisclaimer"},
                {{"CORVAN_DEVROOT", sDevRoot}, {"CORVAN_SONAR_BOTTOM", "40"}, {"CORVAN_SCREENSHOT", sShot}},
                "CMNU,CSD0,CVEW,CPSP,IDEP");
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("linked as " + sDevRoot + "/dev/ttyS0")) << unit.out();
    GpsEnd gps(sDevRoot + "/dev/ttyS0");
    ASSERT_TRUE(gps.open());
    auto waitHearing = [&](const std::string &sLine, int nMs) {
      for (int n = 0; n < nMs / 250; ++n) {
        gps.fix();
        if (unit.waitForNext(sLine, 250)) return true;
      }
      return false;
    };
    ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.closeMenu());
    ASSERT_TRUE(waitHearing("GPS detected: navigation menus, views and update timer set up", 60000)) << unit.out();
    ASSERT_TRUE(run.viewUntil("71", [&] { gps.fix(); })) << unit.out();
    // RIGHT until playback takes the unit to view 35; the list may not hold the recording yet at the first.
    bool bPlaying = false;
    for (int nTry = 0; nTry < 10 && !bPlaying; ++nTry) {
      run.press(kRight);
      bPlaying = waitHearing("key CVEW = 35 ", 3000);
    }
    ASSERT_TRUE(bPlaying) << unit.out();
    const size_t szPlaying = unit.out().size();
    ASSERT_TRUE(waitHearing("key CPSP = 16 ", 120000)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    // Forward from the start, shown in view 35, then paused at the end, and nothing after it.
    const std::string sPlayed = unit.out().substr(szPlaying);
    EXPECT_NE(unit.out().find("key CPSP = 8 "), std::string::npos) << unit.out();
    const size_t szShown = unit.out().rfind("showing view ");
    ASSERT_NE(szShown, std::string::npos);
    EXPECT_EQ(unit.out().compare(szShown, 16, "showing view 35 "), 0) << sPlayed;
    EXPECT_EQ(sPlayed.find("key CPSP = ", sPlayed.find("key CPSP = 16 ") + 1), std::string::npos) << sPlayed;
    EXPECT_EQ(sPlayed.find("key CVEW = ", sPlayed.find("key CPSP = 16 ")), std::string::npos) << sPlayed;
    // The depth the unit took last is the recording's (the model's 20 m at the unit's sound speed), not the
    // model's 40 m it pings meanwhile.
    const size_t szDepth = sPlayed.rfind("key IDEP = ");
    ASSERT_NE(szDepth, std::string::npos) << sPlayed;
    const size_t szHex = sPlayed.find("(0x", szDepth);
    const unsigned uBits = static_cast<unsigned>(std::stoul(sPlayed.substr(szHex + 3, 8), nullptr, 16));
    float fDepth = 0;
    std::memcpy(&fDepth, &uBits, sizeof fDepth);
    EXPECT_NEAR(fDepth, 19.5f, 0.3f);
  }
  // The sonar pane (left of x 340, right of the readout boxes), on its automatic 0-25 m range: the bottom's band
  // at 19.5 m, row 374, across the pane, clear water above it (between the depth lines and the notice box).
  std::vector<COLOR> screen;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &screen, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  const COLOR water = screen[300 * 800 + 250];
  auto echoColumns = [&](U32 u32From, U32 u32To) {
    U32 u32Columns = 0;
    for (U32 x = 165; x < 340; ++x) {
      bool bEcho = false;
      for (U32 y = u32From; y < u32To && !bEcho; ++y) bEcho = screen[y * 800 + x] != water;
      u32Columns += bEcho ? 1 : 0;
    }
    return u32Columns;
  };
  EXPECT_GT(echoColumns(366, 396), 150u) << "no bottom band";
  EXPECT_EQ(echoColumns(130, 215), 0u) << "echoes above the bottom";
  EXPECT_EQ(echoColumns(262, 352), 0u) << "echoes above the bottom";
}

// While recording, the box beside the recording shows the boat where the GPS puts it, in the position format
// (degrees and minutes to the thousandth), and what is left of the card never as a negative size.
TEST(UnitRecording, TheRecordingBoxShowsTheBoatsPositionAndWhatIsLeft) {
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-box-devroot";
  fs::remove_all(sDevRoot);
  TEST_vInsertCard(sDevRoot);
  UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}, {"CORVAN_SONAR_BOTTOM", "20"}},
              "CMNU,CSRE,CSD0,CVEW");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("linked as " + sDevRoot + "/dev/ttyS0")) << unit.out();
  TEST_GpsTalker gps(sDevRoot + "/dev/ttyS0", "4807.038", "N", "01131.000", "W");
  ASSERT_TRUE(gps.open());
  gps.keepTalking();
  ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(unit.waitForLine("GPS detected: navigation menus, views and update timer set up")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("sonar menus: depth offset item registered")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(takeMenuEntry(run, "Start Recording", "key CSRE = 1 "));
  // A few seconds of the box (its time changes each second).
  const size_t szRecording = unit.out().size();
  for (int n = 0; n < 5; ++n) ASSERT_TRUE(unit.waitForNext("information box: ", 60000)) << unit.out();  // bounds a hang
  ASSERT_NO_FATAL_FAILURE(takeMenuEntry(run, "Stop Recording", "key CSRE = 0 "));
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  const std::string sBoxes = unit.out().substr(szRecording);
  const std::regex position("N 48.07\\.(\\d{3})' / W 011.(\\d{2})\\.(\\d{3})'");
  const std::regex minusSize("-[0-9.]+[MG]B");
  int nBoxes = 0;
  for (size_t at = sBoxes.find("information box: "); at != std::string::npos;
       at = sBoxes.find("information box: ", at + 1)) {
    const std::string sBox = sBoxes.substr(at, sBoxes.find('\n', at) - at);
    if (sBox.find("Remaining") == std::string::npos) continue;  // not yet the recording's box
    if (sBox.find("information box:  | ") != std::string::npos) continue;  // drawn before the first fix reached it
    ++nBoxes;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(sBox, m, position)) << sBox;
    // Within the format's last digit of 48°07.038' and 11°31.000'.
    EXPECT_NEAR(std::stoi(m[1]), 38, 1) << sBox;
    EXPECT_NEAR(std::stoi(m[2]) * 1000 + std::stoi(m[3]), 31000, 1) << sBox;
    EXPECT_EQ(sBox.find("nan"), std::string::npos) << sBox;
    EXPECT_FALSE(std::regex_search(sBox, minusSize)) << sBox;
  }
  EXPECT_GT(nBoxes, 0) << sBoxes;
}

// The card is pulled as the host models it: device entries and sysfs entry deleted, the slot's files gone. The
// files the recorder holds open stay writable, so the end comes through the slot's notice, not a failed write.
// The unit pings on, and with no card the next recording is refused on screen.
TEST(UnitRecording, CardPulledWhileRecordingEndsItAndTheNextIsRefused) {
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-pulled-devroot";
  fs::remove_all(sDevRoot);
  TEST_vInsertCard(sDevRoot);
  const std::string sShot = TEST_dataDirectory() + "/unit-pulled.png";
  fs::remove(sShot);
  UnitRun run({"nodisclaimer"},
              {{"CORVAN_DEVROOT", sDevRoot}, {"CORVAN_SONAR_BOTTOM", "20"}, {"CORVAN_SCREENSHOT", sShot}},
              "CMNU,CSRE,SFSR,CSD0,CVEW");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(unit.waitForLine("sonar menus: depth offset item registered")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(takeMenuEntry(run, "Start Recording", "key CSRE = 1 "));
  ASSERT_TRUE(unit.waitForLine("sonar recording on")) << unit.out();

  // Pulled once the recording holds a ping; the test keeps that beam file open, as the recorder does.
  const std::string sRecording = sDevRoot + "/slot0/RECORD/R00001";
  std::string sBeamFile;
  for (int n = 0; n < 200 && sBeamFile.empty(); ++n) {
    for (const char *pc : {"/B000.SON", "/B001.SON", "/B002.SON", "/B003.SON", "/B004.SON"}) {
      std::error_code ec;
      if (fs::file_size(sRecording + pc, ec) > 0 && !ec) sBeamFile = sRecording + pc;
    }
    if (sBeamFile.empty()) unit.waitForNext("no line comes", 100);
  }
  ASSERT_FALSE(sBeamFile.empty()) << unit.out();
  const int nBeamFile = open(sBeamFile.c_str(), O_RDONLY);
  ASSERT_GE(nBeamFile, 0);
  auto sizeOf = [](int nFd) {
    struct stat st {};
    return fstat(nFd, &st) == 0 ? st.st_size : -1;
  };
  const off_t ofPulled = sizeOf(nBeamFile);
  const size_t szPulled = unit.out().size();
  fs::remove(sDevRoot + "/dev/mmcblk1p1");
  fs::remove(sDevRoot + "/dev/mmcblk1");
  fs::remove_all(sDevRoot + "/sys/class/mmc_host/mmc1/mmc1:0001");
  fs::remove_all(sDevRoot + "/slot0");

  ASSERT_TRUE(unit.waitForNext("key CSD0 = 0 ", 30000)) << unit.out();
  ASSERT_TRUE(unit.waitForNext("key CSRE = 0 ", 30000)) << unit.out();
  ASSERT_TRUE(unit.waitForNext("sonar recording off", 30000)) << unit.out();
  EXPECT_EQ(unit.out().find("sonar recording: ", szPulled), std::string::npos) << "no write failed";
  // Pinging went on after the pull: records kept coming until the notice ended the recording (more than the
  // stream's buffer could have held back).
  const off_t ofEnded = sizeOf(nBeamFile);
  close(nBeamFile);
  EXPECT_GT(ofEnded, ofPulled + 8192) << ofPulled;

  // No card: the next recording is refused with the card task's box (layer 316).
  const size_t szFrom = unit.out().size();
  ASSERT_NO_FATAL_FAILURE(takeMenuEntry(run, "Start Recording", "key CSRE = 1 "));
  ASSERT_TRUE(unit.waitForNext("sonar recording could not be opened", 30000)) << unit.out();
  ASSERT_TRUE(unit.waitForNext("key CSRE = 0 ", 30000)) << unit.out();
  auto boxShown = [&] {
    const std::string &sOut = unit.out();
    for (size_t szAt = sOut.find("view task: showing view ", szFrom); szAt != std::string::npos;
         szAt = sOut.find("view task: showing view ", szAt + 1)) {
      const std::string sLine = sOut.substr(szAt, sOut.find('\n', szAt) - szAt);
      if (sLine.find(" 316", sLine.find("overlays")) != std::string::npos) return true;
    }
    return false;
  };
  bool bShown = boxShown();
  for (int n = 0; n < 100 && !bShown && unit.waitForNext("view task: showing view ", 10000); ++n) bShown = boxShown();
  ASSERT_TRUE(bShown) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);

  // "Error creating file.  Recording has stopped." as the card task's tests draw it.
  std::vector<COLOR> screen, box;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &screen, &u32W, &u32H));
  ASSERT_TRUE(PNG_bReadRgb565((CORVAN_TEST_DATA + "/../../data/recording_create_error.png").c_str(), &box, &u32W, &u32H));
  ASSERT_EQ(screen.size(), box.size());
  size_t szBox = 0, szSame = 0;
  for (size_t i = 0; i < box.size(); ++i) {
    if (box[i] == 0x1234) continue;  // the card tests' background
    ++szBox;
    if (screen[i] == box[i]) ++szSame;
  }
  ASSERT_GT(szBox, 0u);
  EXPECT_GT(szSame, szBox * 98 / 100);
}

}  // namespace
