// The running unit saves a snapshot: `corvan nodisclaimer` with a card in slot 0, Accessories > Screen Snapshot
// set On through the key FIFO, then MARK; the files checked as the snapshot tests check them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../sonar/unit_run.h"
#include "unit_card.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned short kExit = 30, kMenu = 50, kRight = 49, kDown = 108, kMark = 36;

std::string shell(const std::string &sCommand, int *pnStatus) {
  std::string sOut;
  FILE *p = popen(sCommand.c_str(), "r");
  char ac[4096];
  while (p != nullptr && std::fgets(ac, sizeof ac, p) != nullptr) sOut += ac;
  const int n = p != nullptr ? pclose(p) : -1;
  *pnStatus = WIFEXITED(n) ? WEXITSTATUS(n) : -1;
  return sOut;
}

TEST(UnitSnapshot, MarkSavesThePictureAndItsThumbnail) {
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-snapshot-devroot";
  fs::remove_all(sDevRoot);
  TEST_vInsertCard(sDevRoot);
  UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}}, "CMNU,SCSC,SFID,CSD0");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
  // The main menu, then its Accessories tab and the Screen Snapshot item.
  for (int n = 0; n < 3 && unit.out().find("tab Accessories") == std::string::npos; ++n) {
    run.press(kMenu);
    for (int k = 0; k < 12 && !unit.waitForNext("tab Accessories", 1500); ++k) run.press(kRight);
  }
  ASSERT_NE(unit.out().find("tab Accessories"), std::string::npos) << unit.out();
  for (int k = 0; k < 12 && !unit.waitForNext("item Screen Snapshot", 1500); ++k) run.press(kDown);
  ASSERT_NE(unit.out().find("item Screen Snapshot"), std::string::npos) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kRight, "key SCSC = 2 "));
  for (int n = 0; n < 4 && unit.out().rfind("key CMNU = 0 ") < unit.out().rfind("key SCSC = 2 "); ++n) run.press(kExit);
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kMark, "key SFID = 1 "));
  const std::string sPng = sDevRoot + "/slot0/SNAPSHOT/S00001.PNG", sDat = sDevRoot + "/slot0/SNAPSHOT/S00001.DAT";
  for (int n = 0; n < 100 && !(fs::exists(sDat) && fs::file_size(sDat) == 48032); ++n) unit.waitForNext("no line comes", 100);
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  int nStatus = -1;
  const std::string sCheck = shell("pngcheck -v " + sPng, &nStatus);
  EXPECT_EQ(nStatus, 0) << sCheck;
  EXPECT_NE(sCheck.find("800 x 480 image, 24-bit RGB, non-interlaced"), std::string::npos) << sCheck;
  ASSERT_TRUE(fs::exists(sDat));
  EXPECT_EQ(fs::file_size(sDat), 48032u);
  const std::string sPil = shell(std::string("/usr/bin/python3 ") + fs::path(__FILE__).parent_path().string() + "/check_png.py " + sPng + " " +
                                 sDat + " - 2>&1", &nStatus);
  EXPECT_EQ(nStatus, 0) << sPil;
}

}  // namespace
