// Software update from a card: the trailer search, exact version reading, which files are offered, the two
// questions answered through the card task's mailbox, the hand-off with its exit status, and the question box.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "card/mmc_update.h"
#include "card_fixture.h"
#include "draw/color.h"
#include "golden.h"
#include "nav/alarm/nav_alarm.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "ui/startup/startup_state.h"
#include "util/filename.h"

TEST_RUN_APART(CardUpdateTest);

namespace {

constexpr CURSOR_POSITION kNoCursor = static_cast<CURSOR_POSITION>(0);

// The test clock moves on its own (the hand-off waits a second before it shuts down).
void keepClockMoving() {
  std::thread([] {
    for (;;) {
      PLATFORM_CLOCK_vAdvanceTestClockMs(20);
      TIMER_vSyncForTest();
      usleep(300);
    }
  }).detach();
}

std::string trailerOf(const std::vector<std::string> &vStrings) {
  std::string s;
  for (const std::string &sPart : vStrings) s += sPart + '\0';
  s.resize(UPDATE_TRAILER_BYTES, '\0');
  return s;
}

TEST(CardUpdateTrailer, StringsAreSearchedUpToTheEmptyOneOrTheEndOfTheTrailer) {
  char acOut[UPDATE_VALUE_CHARS];
  const struct {
    const char *pcCase;
    std::string sTrailer;
    const char *pcKey;
    const char *pcWord;  // nullptr: not found
  } cases[] = {
      {"plain", trailerOf({"x=1", "model=CV-800", "version=7600", ""}), "model", "CV-800"},
      {"first word only", trailerOf({"model=CV-800 plus", ""}), "model", "CV-800"},
      {"after the empty string", trailerOf({"x=1", "", "model=CV-800"}), "model", nullptr},
      {"missing", trailerOf({"version=7600", ""}), "model", nullptr},
      {"other key with the name inside", trailerOf({"submodel=A", ""}), "model", nullptr},
      {"no terminator anywhere", std::string(UPDATE_TRAILER_BYTES, 'm'), "model", nullptr},
      {"cut at the end", std::string(UPDATE_TRAILER_BYTES - 8, 'a') + std::string("\0model=X", 8), "model",
       nullptr},
      {"last string ends exactly at the end",
       std::string("a") + '\0' + std::string(501, 'b') + '\0' + std::string("model=X\0", 8), "model", "X"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(c.sTrailer.size(), UPDATE_TRAILER_BYTES) << c.pcCase;
    // On the heap at its exact size, so a read past the end shows under the sanitizers.
    std::vector<char> vTrailer(c.sTrailer.begin(), c.sTrailer.end());
    const BOOLEAN bFound = bGetUpdateString(vTrailer.data(), c.pcKey, acOut);
    EXPECT_EQ(bFound != FALSE, c.pcWord != nullptr) << c.pcCase;
    if (c.pcWord != nullptr && bFound) {
      EXPECT_STREQ(acOut, c.pcWord) << c.pcCase;
    }
  }
  std::vector<char> vEnd(UPDATE_TRAILER_BYTES, '\0');
  std::memcpy(vEnd.data() + UPDATE_TRAILER_BYTES - 10, "model=XY", 9);
  std::memcpy(vEnd.data(), "a", 2);
  EXPECT_FALSE(bGetUpdateString(vEnd.data(), "model", acOut));  // the empty string after "a" ends it
}

TEST(CardUpdateVersion, EveryVersionTextReadsExactly) {
  for (U32 u32 = 0; u32 < 10000; u32++) {
    char ac[16];
    std::snprintf(ac, sizeof ac, "%u.%03u", u32 / 1000, u32 % 1000);
    ASSERT_EQ(T_MMC_u32VersionFromText(ac), u32) << ac;
  }
  EXPECT_EQ(T_MMC_u32VersionFromText("12.5"), 12500u);
  EXPECT_EQ(T_MMC_u32VersionFromText("7"), 7000u);
  EXPECT_EQ(T_MMC_u32VersionFromText("x"), 0u);
}

TEST(CardUpdateModels, TableHoldsTheUnitsModels) {
  EXPECT_EQ(T_MMC_u32ModelRowsForTest(), 98u);
  EXPECT_STREQ(T_MMC_pcModelName(292), "CV-800");
  EXPECT_STREQ(T_MMC_pcModelName(293), "CV-800i");
  EXPECT_EQ(T_MMC_pcModelName(1), nullptr);
}

class CardUpdateTest : public CardTaskTest {
 protected:
  void SetUp() override {
    CardTaskTest::SetUp();
    if (IsSkipped()) return;
    m_sHandOff = m_sRoot + "/handoff/up_fname.txt";
    std::filesystem::create_directories(m_sRoot + "/handoff");
    setenv("CORVAN_UPDATE_HANDOFF", m_sHandOff.c_str(), 1);
    H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), 292, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    NAV_ALARM_vResetForTest();
    HOST_CARD_vInsert(0, HOST_CARD());
    ASSERT_TRUE(DD_SD_bInitCard(0));
    char *pc = U_FILE_psCreateDeviceName("mmc", 0);
    m_sMount = pc;
    H_MEMORY_vFree(pc);
  }
  void TearDown() override {
    unsetenv("CORVAN_UPDATE_HANDOFF");
    CardTaskTest::TearDown();
  }
  void putUpdate(const std::string &sName, const std::string &sModel, const std::string &sVersion) {
    std::ofstream(HOST_CARD_sSlotDir(0) + "/" + sName, std::ios::binary)
        << std::string(3000, '\x7f') << trailerOf({"model=" + sModel, "version=" + sVersion, ""});
  }
  static void key(U32 u32Key, CURSOR_POSITION cursor = kNoCursor) {
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = u32Key;
    pMsg->state = KEY_DOWN;
    pMsg->cursor = cursor;
    ASSERT_EQ(L_MBOX_Send(M_MMC, pMsg, NORMAL_PRIORITY, 0), 0);
  }
  // The box as the view task draws it; while the text is being changed it draws nothing, so it is drawn again.
  static TestBitmap drawQuestion() {
    for (;;) {
      TestBitmap screen(800, 480, 0x1234);
      T_MMC_vDrawConfirmMessage(screen.p(), nullptr);
      if (!screen.points(gCOLOR_pcolColorTable[67]).empty()) return screen;
      usleep(200);
    }
  }
  static U32 ccst() { return csd(FCID("CCST")); }
  static void waitFor(REFLASH_STATUS eState) {
    TEST_vWaitFor([eState] { return T_MMC_eReflashStateForTest() == eState; });
  }
  std::string m_sHandOff, m_sMount;
};

TEST_F(CardUpdateTest, DowngradeAsksTwiceAndEveryWayOfDecliningPutsTheStateBack) {
  putUpdate("UPDATE.BIN", "CV-800", "7600");
  const struct {
    const char *pcCase;
    U32 u32FirstKey;
    CURSOR_POSITION firstCursor;
    U32 u32SecondKey;  // 0: the first key ends it
    CURSOR_POSITION secondCursor;
  } cases[] = {
      {"EXIT at the first", KEY_BIT_EXIT, kNoCursor, 0, kNoCursor},
      {"No at the first", KEY_BIT_CURSOR, CURSOR_WEST, 0, kNoCursor},
      {"EXIT at the second", KEY_BIT_CURSOR, CURSOR_EAST, KEY_BIT_EXIT, kNoCursor},
      {"Yes (abort) at the second", KEY_BIT_CURSOR, CURSOR_EAST, KEY_BIT_CURSOR, CURSOR_EAST},
  };
  for (const auto &c : cases) {
    std::thread task([] { T_MMC_vUpdateFlash(0); });
    waitFor(REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE);
    const std::string sFirst = T_MMC_pcReflashMessageForTest();
    EXPECT_NE(sFirst.find("Replace software version 7.660 with version 7.600 from MMC/SD card?"), std::string::npos)
        << c.pcCase << ": " << sFirst;
    EXPECT_EQ(ccst(), static_cast<U32>(STATE_UPDATING_CODE)) << c.pcCase;
    key(KEY_BIT_ZOOM_IN);  // a key without meaning here changes nothing
    key(c.u32FirstKey, c.firstCursor);
    if (c.u32SecondKey != 0) {
      waitFor(REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE);
      TEST_vWaitFor([] {
        return std::string(T_MMC_pcReflashMessageForTest()) ==
               "Abort replacing Software version 7.660 with older version 7.600";
      });
      key(c.u32SecondKey, c.secondCursor);
    }
    task.join();
    EXPECT_EQ(T_MMC_eReflashStateForTest(), REFLASH_ABORT) << c.pcCase;
    EXPECT_EQ(ccst(), 3u) << c.pcCase;
    EXPECT_FALSE(std::filesystem::exists(m_sHandOff)) << c.pcCase;
  }
}

TEST_F(CardUpdateTest, NewerVersionAsksToAbortTheUpdate) {
  putUpdate("UPDATE.BIN", "all", "7700");
  std::thread task([] { T_MMC_vUpdateFlash(0); });
  waitFor(REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE);
  // The question box on the 800 x 480 screen: text wrapped at 452 pixels, background 71, then 36.
  const TestBitmap first = drawQuestion();
  vExpectGolden(&first.bitmap, "update_question_first");
  key(KEY_BIT_CURSOR, CURSOR_EAST);
  waitFor(REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE);
  TEST_vWaitFor([] {
    return std::string(T_MMC_pcReflashMessageForTest()) == "Abort software update to version 7.700";
  });
  const TestBitmap second = drawQuestion();
  vExpectGolden(&second.bitmap, "update_question_second");
  key(KEY_BIT_EXIT);
  task.join();
}

TEST_F(CardUpdateTest, FilesNotMeantForThisUnitAreSkippedAndTheSameVersionOnlyNoted) {
  putUpdate("OTHER.BIN", "CV-500", "7600");
  putUpdate("UPDATE.TXT", "CV-800", "7600");
  putUpdate("NOVER.bin", "CV-800", "0");
  std::ofstream(HOST_CARD_sSlotDir(0) + "/SHORT.BIN") << "model=CV-800";
  putUpdate("SAME.BIN", "CV-800", "7660");
  T_MMC_vUpdateFlash(0);  // nothing to ask: returns at once
  EXPECT_STREQ(NAV_ALARM_sLastNoteForTest().c_str(),
               "Current software version 7.660, MMC/SD card version 7.660. No update required.");
  EXPECT_EQ(ccst(), 3u);

  // A model outside the table is never offered anything, "all" included.
  NAV_ALARM_vResetForTest();
  putUpdate("ALL.BIN", "all", "7600");
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 999, P_NORMAL);
  T_MMC_vUpdateFlash(0);
  EXPECT_STREQ(NAV_ALARM_sLastNoteForTest().c_str(), "");
}

TEST_F(CardUpdateTest, TwoFilesAreOfferedInDirectoryOrder) {
  putUpdate("A.BIN", "CV-800", "7601");
  putUpdate("B.BIN", "CV-800 extra", "7602");
  std::vector<std::string> vOrder;
  DIR *pDir = opendir(m_sMount.c_str());
  while (const struct dirent *p = readdir(pDir)) {
    if (std::strstr(p->d_name, ".BIN") != nullptr) vOrder.push_back(p->d_name);
  }
  closedir(pDir);
  ASSERT_EQ(vOrder.size(), 2u);
  const auto versionOf = [](const std::string &s) { return s == "A.BIN" ? "7.601" : "7.602"; };
  std::thread task([] { T_MMC_vUpdateFlash(0); });
  for (const std::string &sName : vOrder) {
    const std::string sWanted = std::string("with version ") + versionOf(sName) + " from";
    TEST_vWaitFor([&] {
      return T_MMC_eReflashStateForTest() == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE &&
             std::string(T_MMC_pcReflashMessageForTest()).find(sWanted) != std::string::npos;
    });
    key(KEY_BIT_EXIT);
  }
  task.join();
}

TEST_F(CardUpdateTest, ShutdownDuringAQuestionDeclinesAndUnmountsTheCards) {
  putUpdate("UPDATE.BIN", "CV-800", "7600");
  std::thread task([] { T_MMC_vUpdateFlash(0); });
  waitFor(REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE);
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pMsg->Cmd = CMD_ID_SHUTDOWN;
  ASSERT_EQ(L_MBOX_Send(M_MMC, pMsg, NORMAL_PRIORITY, 0), 0);
  task.join();
  EXPECT_EQ(T_MMC_eReflashStateForTest(), REFLASH_ABORT);
  EXPECT_FALSE(std::filesystem::exists(m_sMount + "UPDATE.BIN"));
  EXPECT_EQ(ccst(), 3u);
}

TEST_F(CardUpdateTest, ConfirmedUpdateHandsTheFileOverAndEndsWithTwentyPlusTheSlot) {
  putUpdate("UPDATE.BIN", "CV-800", "7600");
  // Both answers wait in the mailbox: right at the first question, left (proceed) at the second.
  EXPECT_EXIT(
      {
        keepClockMoving();
        key(KEY_BIT_CURSOR, CURSOR_EAST);
        key(KEY_BIT_CURSOR, CURSOR_WEST);
        T_MMC_vUpdateFlash(0);
      },
      ::testing::ExitedWithCode(20), "");
  std::ifstream in(m_sHandOff, std::ios::binary);
  const std::string sHandOff{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(sHandOff, m_sMount + "UPDATE.BIN");
}

TEST_F(CardUpdateTest, ConfirmedUpdateFromSlotOneEndsWithTwentyOne) {
  HOST_CARD_vInsert(1, HOST_CARD());
  ASSERT_TRUE(DD_SD_bInitCard(1));
  std::ofstream(HOST_CARD_sSlotDir(1) + "/FW.bin", std::ios::binary)
      << std::string(600, '\0') << trailerOf({"version=7661", "model=all", ""});
  EXPECT_EXIT(
      {
        keepClockMoving();
        key(KEY_BIT_CURSOR, CURSOR_EAST);
        key(KEY_BIT_CURSOR, CURSOR_WEST);
        T_MMC_vUpdateFlash(1);
      },
      ::testing::ExitedWithCode(21), "");
  char *pc = U_FILE_psCreateDeviceName("mmc", 1);
  const std::string sMount = pc;
  H_MEMORY_vFree(pc);
  std::ifstream in(m_sHandOff, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), sMount + "FW.bin");
}

}  // namespace
