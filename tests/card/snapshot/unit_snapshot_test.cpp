// The running unit saves snapshots: `corvan nodisclaimer` with a card in slot 0, Accessories > Screen Snapshot
// set On through the key FIFO, then MARK; the files checked as the snapshot tests check them and the box of the
// outcome judged on the final screen. The review view opens the picture full size, and without a card MARK
// writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../sonar/unit_run.h"
#include "kernel/kernel_defs.h"
#include "platform/png.h"
#include "unit_card.h"
#include "test_paths.h"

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

// Waits for a frame that the view task logs from *pszFrom on whose overlays hold the card task's box (layer 316),
// or with bBox false lack it, for up to nMs. Only frames drawn while the screen is not frozen are logged.
bool waitForFrame(UnitProcess &unit, size_t *pszFrom, bool bBox, int nMs = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(nMs));
  for (;;) {
    const std::string &sOut = unit.out();
    for (size_t at; (at = sOut.find("view task: showing view ", *pszFrom)) != std::string::npos;) {
      const size_t end = sOut.find('\n', at);
      if (end == std::string::npos) break;
      *pszFrom = end + 1;
      const std::string sLine = sOut.substr(at, end - at);
      const size_t szBox = sLine.find(" 316", sLine.find("overlays"));
      const bool bShown = szBox != std::string::npos && (szBox + 4 == sLine.size() || !std::isdigit(sLine[szBox + 4]));
      if (bShown == bBox) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !unit.waitForNext("view task: showing view ", static_cast<int>(left.count()))) {
      return false;
    }
  }
}

// This test's folder (its scripts and the card tests' pictures beside it).
std::string sHere() { return fs::path(CORVAN_TEST_DATA).parent_path().string(); }

std::vector<COLOR> picture(const std::string &sPath) {
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  if (!PNG_bReadRgb565(sPath.c_str(), &pixels, &u32W, &u32H) || u32W != 800 || u32H != 480) pixels.clear();
  return pixels;
}

// The share of a card test picture's box (its pixels other than the card tests' 0x1234 background) that the
// screen shows.
double boxOnScreen(const std::vector<COLOR> &screen, const char *pcBox) {
  const std::vector<COLOR> box = picture(sHere() + "/../data/" + pcBox + ".png");
  if (box.empty() || screen.size() != box.size()) return 0;
  size_t szBox = 0, szSame = 0;
  for (size_t i = 0; i < box.size(); ++i) {
    if (box[i] == 0x1234) continue;
    ++szBox;
    if (screen[i] == box[i]) ++szSame;
  }
  return szBox == 0 ? 0 : static_cast<double>(szSame) / static_cast<double>(szBox);
}

TEST(UnitSnapshot, MarkSavesThePictureAndItsThumbnail) {
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-snapshot-devroot";
  const std::string sSaved = TEST_dataDirectory() + "/unit-snapshot-saved.png";
  const std::string sFull = TEST_dataDirectory() + "/unit-snapshot-full.png";
  const std::string sNoCard = TEST_dataDirectory() + "/unit-snapshot-no-card.png";
  fs::remove_all(sDevRoot);
  for (const std::string &s : {sSaved, sFull, sNoCard}) fs::remove(s);
  TEST_vInsertCard(sDevRoot);
  UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}, {"CORVAN_SCREENSHOT", sSaved}}, "CMNU,SCSC,SFID,CSD0,CVEW");
  const std::string sData = run.dir() + "/data";
  {
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    // Closed after the start-up's second factory reset, which would otherwise open it again at the next start.
    ASSERT_TRUE(unit.waitForLine("run-system sent")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.closeMenu());
    // The main menu (a view's own menu may open first: RIGHT there would take its first entry, in the review
    // view "Start Recording"), then its Accessories tab and the Screen Snapshot item.
    for (int n = 0; n < 4 && unit.out().find("key CMNU = 3 ") == std::string::npos; ++n) {
      run.press(kMenu);
      unit.waitForNext("key CMNU = 3 ", 1500);
    }
    ASSERT_NE(unit.out().find("key CMNU = 3 "), std::string::npos) << unit.out();
    for (int k = 0; k < 12 && !unit.waitForNext("tab Accessories", 1500); ++k) run.press(kRight);
    ASSERT_NE(unit.out().find("tab Accessories"), std::string::npos) << unit.out();
    for (int k = 0; k < 12 && !unit.waitForNext("item Screen Snapshot", 1500); ++k) run.press(kDown);
    ASSERT_NE(unit.out().find("item Screen Snapshot"), std::string::npos) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.keyUntil(kRight, "key SCSC = 2 "));
    for (int n = 0; n < 4 && unit.out().rfind("key CMNU = 0 ") < unit.out().rfind("key SCSC = 2 "); ++n) {
      run.press(kExit);
    }
    // A sonar view: a picture with plenty in it.
    ASSERT_TRUE(run.viewUntil("50")) << unit.out();
    size_t szFrom = unit.out().size();
    // Pressed again if the view being entered took the first press without a picture.
    ASSERT_TRUE(run.pressUntilKey(kMark, "SFID", 1)) << unit.out();
    // The box of the outcome over the released screen; the run ends at once, well within the box's 3 s.
    ASSERT_TRUE(waitForFrame(unit, &szFrom, true)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  EXPECT_GT(boxOnScreen(picture(sSaved), "snapshot_saved"), 0.98) << "no \"Successfully saved S00001.PNG\"";
  const std::string sPng = sDevRoot + "/slot0/SNAPSHOT/S00001.PNG", sDat = sDevRoot + "/slot0/SNAPSHOT/S00001.DAT";
  int nStatus = -1;
  const std::string sCheck = shell("pngcheck -v " + sPng, &nStatus);
  EXPECT_EQ(nStatus, 0) << sCheck;
  EXPECT_NE(sCheck.find("800 x 480 image, 24-bit RGB, non-interlaced"), std::string::npos) << sCheck;
  ASSERT_TRUE(fs::exists(sDat));
  EXPECT_EQ(fs::file_size(sDat), 48032u);
  const std::string sPil = shell(std::string("/usr/bin/python3 ") + sHere() + "/check_png.py " + sPng + " " +
                                 sDat + " - 2>&1", &nStatus);
  EXPECT_EQ(nStatus, 0) << sPil;

  ASSERT_FALSE(fs::exists(sDevRoot + "/slot0/RECORD")) << "a recording was made on the way";

  // The review view lists the picture first; RIGHT opens it full size. Screen Snapshot is still On (the same
  // data directory), and a MARK there is the card task's next request: its 'SFID' 2 comes once the picture was
  // loaded. The screen is judged when the box of that snapshot has gone.
  {
    UnitRun review({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}, {"CORVAN_SCREENSHOT", sFull}},
                   "SFID,CSD0,CVEW,CMNU", sData);
    UnitProcess &unit = review.unit();
    ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("run-system sent")) << unit.out();
    // The view task may log its first frame just before the start task's line: look from the beginning.
    size_t szStarted = 0;
    ASSERT_TRUE(waitForFrame(unit, &szStarted, false)) << unit.out();
    // A view's menu open (a key taken while the start settled) would refuse VIEW: closed first.
    auto lastAt = [&unit](const char *pc) {
      const size_t sz = unit.out().rfind(pc);
      return sz == std::string::npos ? -1L : static_cast<long>(sz);
    };
    for (int n = 0; n < 4; ++n) {
      const long lOpen = std::max(lastAt("key CMNU = 2 "), lastAt("key CMNU = 3 "));
      if (lOpen < 0 || lastAt("key CMNU = 0 ") > lOpen) break;
      review.press(kExit);
      unit.waitForNext("key CMNU = 0 ", 1500);
    }
    ASSERT_TRUE(review.viewUntil("71")) << unit.out();
    review.press(kRight);
    size_t szFrom = unit.out().size();
    ASSERT_TRUE(review.pressUntilKey(kMark, "SFID", 2)) << unit.out();
    ASSERT_TRUE(waitForFrame(unit, &szFrom, true)) << unit.out();
    ASSERT_TRUE(waitForFrame(unit, &szFrom, false)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  // Inside the review's border the screen is the picture, but for the view's arrows and the note of the mark's
  // missing fix; most of the picture is its plain background, so its other pixels are counted apart.
  const std::vector<COLOR> shown = picture(sFull), saved = picture(sPng);
  ASSERT_FALSE(shown.empty());
  ASSERT_FALSE(saved.empty());
  std::map<COLOR, size_t> counts;
  for (COLOR c : saved) ++counts[c];
  COLOR plain = 0;
  for (const auto &[c, n] : counts) {
    if (n > counts[plain]) plain = c;
  }
  size_t szInside = 0, szSame = 0, szInk = 0, szInkSame = 0;
  for (U32 y = 6; y < 474; ++y) {
    for (U32 x = 6; x < 794; ++x) {
      const size_t i = y * 800 + x;
      const bool bSame = shown[i] == saved[i];
      ++szInside;
      szSame += bSame ? 1 : 0;
      if (saved[i] == plain) continue;
      ++szInk;
      szInkSame += bSame ? 1 : 0;
    }
  }
  EXPECT_GT(szInk, 5000u) << "a picture with too little in it";
  EXPECT_GT(szSame, szInside * 95 / 100);
  EXPECT_GT(szInkSame, szInk * 95 / 100);

  // Without a card MARK shows the box of it over the released screen and nothing is written anywhere.
  const std::string sEmpty = TEST_dataDirectory() + "/unit-snapshot-empty-devroot";
  fs::remove_all(sEmpty);
  {
    UnitRun bare({"nodisclaimer"}, {{"CORVAN_DEVROOT", sEmpty}, {"CORVAN_SCREENSHOT", sNoCard}}, "SFID,CSD0", sData);
    UnitProcess &unit = bare.unit();
    ASSERT_TRUE(unit.waitForLine("view task: first frame shown")) << unit.out();
    // The settings task logs the stored number as it loads, beside the view task's first frame.
    ASSERT_TRUE(unit.waitForLine("key SFID = 2 ")) << unit.out();
    size_t szFrom = unit.out().size();
    bool bBox = false;
    for (int n = 0; n < 10 && !bBox; ++n) {
      bare.press(kMark);
      size_t szAt = szFrom;
      bBox = waitForFrame(unit, &szAt, true, 3000);
    }
    ASSERT_TRUE(bBox) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    EXPECT_EQ(unit.out().find("key SFID = ", szFrom), std::string::npos) << "no number is taken";
  }
  EXPECT_GT(boxOnScreen(picture(sNoCard), "snapshot_no_card"), 0.98) << "no \"No writable MMC/SD card found\"";
  for (const char *pc : {"mnt/mmc0", "mnt/mmc1", "slot0", "slot1"}) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(sEmpty + "/" + pc, ec), end; !ec && it != end; it.increment(ec)) {
      ADD_FAILURE() << it->path();
    }
  }
}

}  // namespace
