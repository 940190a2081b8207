// The running unit records its own pings to a card in slot 0: recording started and stopped from the review
// view's menu, the recording's files checked byte for byte and read back by the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../sonar/unit_run.h"
#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_player.h"
#include "card/sonar/sonar_progress.h"
#include "view/capture.h"
#include "unit_card.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned short kExit = 30, kMenu = 50, kRight = 49;

// Opens the review view's menu and takes its entry once the menu shows it, until the log shows the line.
void takeMenuEntry(UnitRun &run, const std::string &sEntry, const std::string &sLine) {
  UnitProcess &unit = run.unit();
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
                "CMNU,CSRE,SFSR,CSD0");
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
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
}

}  // namespace
