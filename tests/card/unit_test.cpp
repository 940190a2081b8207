// The running unit with a simulated card: in slot 0 at start, then pulled and put back through the host's device
// entries as a person would (README "Simulated devices"). Judged from the log and the final screen.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "golden.h"
#include "ui/menu/dialog.h"
#include "platform/png.h"
#include "test_environment.h"
#include "unit_card.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

class CardUnitRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(m_sDir);
    m_sDevRoot = m_sDir + "/devroot";
    setenv("CORVAN_HEADLESS", "1", 1);
    setenv("CORVAN_DEVROOT", m_sDevRoot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CSD0", 1);
    setenv("CORVAN_SCREENSHOT", (m_sDir + "/shot.png").c_str(), 1);
    unsetenv("CORVAN_KEYS");
  }
  void TearDown() override {
    for (const char *pc : {"CORVAN_DEVROOT", "CORVAN_LOG_KEYS", "CORVAN_SCREENSHOT", "CORVAN_KEYS"}) unsetenv(pc);
  }
  void insert() { TEST_vInsertCard(m_sDevRoot); }
  void remove() {
    fs::remove(m_sDevRoot + "/dev/mmcblk1p1");
    fs::remove(m_sDevRoot + "/dev/mmcblk1");
    fs::remove_all(m_sDevRoot + "/sys/class/mmc_host/mmc1/mmc1:0001");
  }
  std::string m_sDir;
  std::string m_sDevRoot;
};

// The count-th line of the output containing the text ("" when there is none yet).
std::string nthLine(const std::string &sOut, const std::string &sText, size_t count) {
  size_t at = std::string::npos;
  for (size_t n = 0, from = 0; n < count; ++n, from = at + 1) {
    at = sOut.find(sText, from);
    if (at == std::string::npos) return "";
  }
  const size_t start = sOut.rfind('\n', at);
  const size_t end = sOut.find('\n', at);
  return sOut.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// Waits for the next line of the view task's frames that contains (or, with bWith false, lacks) the text.
bool waitForFrame(UnitProcess &unit, size_t *pCount, const std::string &sText, bool bWith) {
  for (;;) {
    if (!unit.waitForLines("VIEWTASK view task: showing view ", ++*pCount)) return false;
    const std::string sLine = nthLine(unit.out(), "VIEWTASK view task: showing view ", *pCount);
    if ((sLine.find(sText) != std::string::npos) == bWith) return true;
  }
}

// How much of a card test picture's box (its pixels other than the plain 0x1234 background) the final screen shows.
struct BoxMatch {
  size_t szBox = 0, szSame = 0;
};
BoxMatch boxOnScreen(const std::string &sShot, const std::string &sPicture) {
  std::vector<COLOR> vPixels, vBox;
  U32 u32W = 0, u32H = 0;
  BoxMatch match;
  if (!PNG_bReadRgb565(sShot.c_str(), &vPixels, &u32W, &u32H) || u32W * u32H != 800u * 480u) return match;
  if (!PNG_bReadRgb565((CORVAN_TEST_DATA + "/" + sPicture).c_str(), &vBox, &u32W, &u32H) ||
      vBox.size() != vPixels.size()) {
    return match;
  }
  for (size_t i = 0; i < vBox.size(); ++i) {
    if (vBox[i] == 0x1234) continue;
    ++match.szBox;
    if (vPixels[i] == vBox[i]) ++match.szSame;
  }
  return match;
}

TEST_F(CardUnitRun, CardAtStartMountsAndPutBackHandsTheImportOverWhenNotNavigating) {
  // The card's files, with a navigation export in its "CORVAN" folder.
  fs::create_directories(m_sDevRoot + "/slot0/CORVAN");
  std::ofstream(m_sDevRoot + "/slot0/CORVAN/DATA.QWR") << "x";
  insert();
  const std::string sFifo = m_sDir + "/keys";
  ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
  const int nKeys = open(sFifo.c_str(), O_RDWR);
  setenv("CORVAN_KEYS", sFifo.c_str(), 1);
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  ASSERT_TRUE(unit.waitForLine("DD_SD: mounted " + m_sDevRoot + "/dev/mmcblk1p1 on " + m_sDevRoot + "/mnt/mmc0"));
  ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 "));
  EXPECT_TRUE(fs::is_symlink(m_sDevRoot + "/mnt/mmc0"));

  // The fresh unit's quick set-up (layer 329) is closed with EXIT first, so that nothing covers the card's box.
  // Its keys are registered by then: the start-up task asks for them before it sends the run-system command.
  size_t frames = 0;
  ASSERT_TRUE(waitForFrame(unit, &frames, " 329", true));
  ASSERT_TRUE(unit.waitForLine("run-system sent"));
  auto key = [&](int nValue) {
    ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(nKeys, 30, nValue));
  };
  key(1);
  ASSERT_TRUE(waitForFrame(unit, &frames, " 329", false));
  key(0);

  remove();
  ASSERT_TRUE(unit.waitForLines("key CSD0 = 0 ", 2));  // the first is the start's
  ASSERT_TRUE(unit.waitForLine("DD_SD: umount " + m_sDevRoot + "/mnt/mmc0 attempt 5 result 0"));
  EXPECT_FALSE(fs::is_symlink(m_sDevRoot + "/mnt/mmc0"));
  EXPECT_TRUE(fs::is_directory(m_sDevRoot + "/mnt/mmc0"));

  insert();
  ASSERT_TRUE(unit.waitForLines("DD_SD: mounted ", 2));
  // The navigation task publishes 'INIP' 0 from its start: not navigating, so the import is handed to the
  // navigation task's question instead of refused on screen (the refusal box, layer 316, is the card task tests'
  // picture).
  ASSERT_TRUE(unit.waitForLine("nav import: asking to load the card in slot 0"));
  ASSERT_TRUE(unit.waitForLines("key CSD0 = 1 ", 2));
  unit.signal(SIGTERM);
  unit.wait();
  close(nKeys);
  // The blank card got the unit's owner profile: 18 lines ended by CR LF, the unit's version on the second.
  std::ifstream profile(m_sDevRoot + "/slot0/profile.txt", std::ios::binary);
  const std::string sProfile{std::istreambuf_iterator<char>(profile), std::istreambuf_iterator<char>()};
  EXPECT_EQ(sProfile.rfind("Profile:Ver.1.000\r\nVer.7.660;Dat.", 0), 0u) << sProfile;
  size_t szLines = 0;
  for (size_t at = 0; (at = sProfile.find("\r\n", at)) != std::string::npos; at += 2) szLines++;
  EXPECT_EQ(szLines, 18u);
  EXPECT_NE(sProfile.find("\r\nSEDB;0x"), std::string::npos);
  EXPECT_NE(sProfile.find("\r\nP4;"), std::string::npos);
  EXPECT_EQ(nthLine(unit.out(), "navigation import from card", 2), "");  // once, never at start
  for (size_t n = 1; n <= frames; ++n) {
    const std::string sLine = nthLine(unit.out(), "VIEWTASK view task: showing view ", n);
    EXPECT_EQ(sLine.find(" 316", sLine.find("overlays")), std::string::npos) << sLine;
  }
}

// A software update file for this unit at 7.661, put in slot 0's files.
void putUpdateFile(const std::string &sSlot) {
  fs::create_directories(sSlot);
  std::string sTrailer;
  for (const char *pc : {"model=all", "version=7661", ""}) sTrailer += std::string(pc) + '\0';
  sTrailer.resize(512, '\0');
  std::ofstream(sSlot + "/UPDATE.BIN", std::ios::binary) << std::string(4096, '\x5a') << sTrailer;
}

// Closes the fresh unit's quick set-up with EXIT so that nothing covers what comes next.
void closeQuickSetUp(UnitProcess &unit, int nKeys, size_t *pFrames) {
  ASSERT_TRUE(waitForFrame(unit, pFrames, " 329", true));
  ASSERT_TRUE(unit.waitForLine("run-system sent"));
  ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(nKeys, 30, 1));
  ASSERT_TRUE(waitForFrame(unit, pFrames, " 329", false));
  ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(nKeys, 30, 0));
}

void pressAndRelease(int nKeys, DKEY_ID eKey) {
  ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(nKeys, DD_KEYBOARD_u16CodeOfIndex(eKey), 1));
  ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(nKeys, DD_KEYBOARD_u16CodeOfIndex(eKey), 0));
}

TEST_F(CardUnitRun, UpdateCardPutInAfterStartAsksAndRightThenLeftHandsItOver) {
  putUpdateFile(m_sDevRoot + "/slot0");
  const std::string sHandOff = m_sDir + "/handoff.txt";
  setenv("CORVAN_UPDATE_HANDOFF", sHandOff.c_str(), 1);
  for (const bool bAnswer : {false, true}) {
    SCOPED_TRACE(bAnswer ? "answered" : "left on the question");
    fs::remove(sHandOff);
    const std::string sFifo = m_sDir + (bAnswer ? "/keys2" : "/keys1");
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    const int nKeys = open(sFifo.c_str(), O_RDWR);
    setenv("CORVAN_KEYS", sFifo.c_str(), 1);
    // Each run on a fresh unit of its own (the quick set-up shows only there).
    const std::string sData = m_sDir + (bAnswer ? "/answered" : "/left");
    fs::create_directories(sData);
    UnitProcess unit({"nodisclaimer"}, sData);
    ASSERT_TRUE(unit.waitForLine("key CSD0 = 0 "));
    size_t frames = 0;
    ASSERT_NO_FATAL_FAILURE(closeQuickSetUp(unit, nKeys, &frames));
    insert();
    // The question opens with the warning about factory defaults; the log line is too short for its end.
    ASSERT_TRUE(unit.waitForLine("MMC: update offered: Replacing the software on this unit"));
    ASSERT_TRUE(waitForFrame(unit, &frames, " 316", true));
    if (!bAnswer) {
      unit.signal(SIGTERM);
      unit.wait();
      // The question box of the card tests' picture (asked there for 7.700: two digits of the text differ).
      const BoxMatch match = boxOnScreen(m_sDir + "/shot.png", "update_question_first.png");
      EXPECT_GT(match.szBox, 400u * 70u);
      EXPECT_GT(match.szSame, match.szBox * 98 / 100);
      EXPECT_LT(match.szSame, match.szBox);
    } else {
      pressAndRelease(nKeys, DKEY_CURSOR_RIGHT);
      ASSERT_TRUE(unit.waitForLine("MMC: update question: Abort software update to version 7.661"));
      pressAndRelease(nKeys, DKEY_CURSOR_LEFT);
      EXPECT_EQ(unit.wait(), 20);
      std::ifstream in(sHandOff, std::ios::binary);
      const std::string sNamed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_EQ(sNamed, m_sDevRoot + "/mnt/mmc0/UPDATE.BIN");
    }
    close(nKeys);
    remove();
  }
  unsetenv("CORVAN_UPDATE_HANDOFF");
}

TEST_F(CardUnitRun, StoreCompareCardShowsTheProgressViewThenStaysOnItsResult) {
  // The store (the data directory) holds a chart set; the card asks to compare a folder equal to it.
  const std::string sSignature = "MOVINAND_SIGNATURE_BICMAP 2026";
  std::ofstream(m_sDir + "/movinand.sig", std::ios::binary) << sSignature;
  fs::create_directories(m_sDevRoot + "/slot0/SET");
  std::ofstream(m_sDevRoot + "/slot0/SET/movinand.sig", std::ios::binary) << sSignature;
  std::ofstream(m_sDevRoot + "/slot0/movinand.inf") << "FILE=SET\nMETHOD=COMPARE\nSIGNATURE=" << sSignature << "\n";
  insert();
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  ASSERT_TRUE(unit.waitForLine("MOVINAND: compare of " + m_sDevRoot + "/mnt/mmc0/SET"));
  // The store's full-screen view (83) comes up while it works.
  size_t frames = 0;
  ASSERT_TRUE(waitForFrame(unit, &frames, "showing view 83 ", true));
  // The view draws the result (cut to 99 characters: this test's folder names are long).
  ASSERT_TRUE(unit.waitForLine("MOVINAND: on screen: DONE: "));
  const std::string sLine = nthLine(unit.out(), "MOVINAND: on screen: DONE: ", 1);
  std::string sShown = sLine.substr(sLine.find("DONE: "));
  if (!sShown.empty() && sShown.back() == '\r') sShown.pop_back();
  const std::string sDone = "DONE: Directory " + m_sDevRoot + "/mnt/mmc0/SET was compared successfully";
  EXPECT_EQ(sShown, sDone.substr(0, 99));
  // The result as the store's view draws it.
  TestBitmap expected(800, 480, 0x2080);
  U_DIALOG_vDrawDialog(expected.p(), sShown.c_str(), std_16x17_font_def_ptr, 2, 800 * 2 / 3, nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
  const COLOR *pcolExpected = reinterpret_cast<const COLOR *>(expected.vWords.data());
  // Stopped once the screen shows it (bounded): a loaded unit's page flip lags the drawing.
  unit.screenUntil(
      [&](const std::vector<COLOR> &shown) { return std::equal(shown.begin(), shown.end(), pcolExpected); });
  unit.signal(SIGTERM);
  unit.wait();
  EXPECT_EQ(unit.out().find("MOVINAND: ERROR"), std::string::npos);
  std::vector<COLOR> vPixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565((m_sDir + "/shot.png").c_str(), &vPixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  size_t szDiffer = 0;
  for (size_t i = 0; i < vPixels.size(); ++i) szDiffer += vPixels[i] != pcolExpected[i] ? 1 : 0;
  EXPECT_EQ(szDiffer, 0u);
}

TEST_F(CardUnitRun, FailedStoreCopyRunsOnceAndIsReportedAtTheNextStart) {
  // A copy script whose image is empty: the copy fails at its first read.
  fs::create_directories(m_sDevRoot + "/slot0");
  std::ofstream(m_sDevRoot + "/slot0/EMPTY.IMG").close();
  std::ofstream(m_sDevRoot + "/slot0/movinand.inf") << "FILE=EMPTY.IMG\nMETHOD=COPY\nSIGNATURE=MOVINAND_SIGNATURE_KARTVO 9\n";
  insert();
  // Texts are cut to 99 characters on screen (this test's folder names are long).
  const std::string sError =
      ("ERROR: Read failed on image copy from " + m_sDevRoot + "/mnt/mmc0/EMPTY.IMG").substr(0, 99);
  {
    UnitProcess unit({"nodisclaimer"}, m_sDir);
    ASSERT_TRUE(unit.waitForLine("MOVINAND: copy of " + m_sDevRoot + "/mnt/mmc0/EMPTY.IMG"));
    ASSERT_TRUE(unit.waitForLine("MOVINAND: on screen: " + sError));
    EXPECT_EQ(unit.wait(), 10);  // the restart after a copy, whatever its outcome
  }
  // The next start copies nothing, uses the card as usual and says why.
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  ASSERT_TRUE(unit.waitForLine("MOVINAND: copy of EMPTY.IMG already attempted (it failed); card used as usual"));
  ASSERT_TRUE(unit.waitForLine("MOVINAND: " + sError));
  ASSERT_TRUE(unit.waitForLine("key CSD0 = 1 "));
  EXPECT_EQ(unit.out().find("MOVINAND: copy of " + m_sDevRoot), std::string::npos);
  // Taking the card out and putting it back is the user's retry: the copy runs again.
  remove();
  ASSERT_TRUE(unit.waitForLine("MOVINAND: card taken out; a copy may be tried again"));
  insert();
  ASSERT_TRUE(unit.waitForLine("MOVINAND: copy of " + m_sDevRoot + "/mnt/mmc0/EMPTY.IMG"));
  ASSERT_TRUE(unit.waitForLine("MOVINAND: on screen: " + sError));
  EXPECT_EQ(unit.wait(), 10);
}

}  // namespace
