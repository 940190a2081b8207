// The owner profile on cards: its text, the parser's rules, and what a mount
// does with cards of this unit, of another unit and of blank profile cards,
// with the NVRAM task keeping the personal lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "card/mmc_profile.h"
#include "card_fixture.h"
#include "run_apart.h"
#include "settings/nvram.h"
#include "settings/nvram_task.h"

TEST_RUN_APART(CardProfileTest);

namespace {

std::string unitProfileText(const std::string &sSerials,
                            const std::string &sLines) {
  std::string s =
      "Profile:Ver.1.000\r\nVer.7.660;Dat.May 27 2015;Rev.---;Spd.550Mhz\r\n" +
      sSerials;
  return s + sLines;
}

// The identity lines with the unit numbers 'SEDU', 'SEIU', 'SENU' given.
std::string idLines(U32 u32D, U32 u32I, U32 u32N) {
  char ac[512];
  std::snprintf(ac, sizeof ac,
                "SEDB;0x00000011\r\nSEDU;0x%08x\r\nSEIB;0x00000013\r\nSEIU;0x%"
                "08x\r\nSENB;0x00000015\r\n"
                "SENU;0x%08x\r\nSETB;0xffffffff\r\nSMDL;0x00000125\r\nSIMT;"
                "0x00000001\r\nWVER;0x00000003\r\n"
                "RVER;0x00000003\r\nTVER;0x00000003\r\n",
                u32D, u32I, u32N);
  return ac;
}

constexpr size_t kIdLine = 17; // "SEDB;0x00000011\r\n"

// The identity lines last to first, with an unknown key and a stray line
// between them.
std::string reordered(const std::string &sIds) {
  std::string s;
  for (size_t sz = 0; sz < sIds.size(); sz += kIdLine)
    s = sIds.substr(sz, kIdLine) +
        (sz == 68 ? "XXXX;0x1\r\njunk line\r\n" : "") + s;
  return s;
}

const std::string kFourLines = "P1;Ann\r\nP2;Quay 4\r\nP3;\r\nP4;Call 555\r\n";

TEST(CardProfileText, ParserTakesWhatTheFormatAllowsAndRefusesTheRest) {
  const std::string sGood =
      unitProfileText(idLines(0x12, 0x14, 0x16), kFourLines);
  const struct {
    const char *pcCase;
    std::string sText;
    bool bValid;
  } cases[] = {
      {"as written", sGood, true},
      {"keys reordered, others between",
       unitProfileText(reordered(idLines(0x12, 0x14, 0x16)), kFourLines), true},
      {"eleven known keys",
       unitProfileText(idLines(0x12, 0x14, 0x16).substr(kIdLine), kFourLines),
       false},
      {"line P5",
       unitProfileText(idLines(1, 2, 3), "P1;a\r\nP5;b\r\nP3;\r\nP4;\r\n"),
       false},
      {"line P0",
       unitProfileText(idLines(1, 2, 3), "P0;a\r\nP2;b\r\nP3;\r\nP4;\r\n"),
       false},
      {"empty line", unitProfileText(idLines(1, 2, 3) + "\r\n", kFourLines),
       false},
      {"last line without CR LF", sGood.substr(0, sGood.size() - 2), false},
      {"three personal lines",
       unitProfileText(idLines(1, 2, 3), "P1;a\r\nP2;b\r\nP3;c\r\n"), false},
      {"version line cut",
       "Profile:Ver.1.000\r\nVer.7.660;Dat.x\r\n" + idLines(1, 2, 3) +
           kFourLines,
       false},
      {"LF only", "Profile:Ver.1.000\nVer.7.660;Dat.a;Rev.b;Spd.c\n", false},
  };
  for (const auto &c : cases) {
    MMC_PROFILE_DATA s;
    EXPECT_EQ(T_MMC_bParseProfileText(c.sText.data(), c.sText.size(), &s) !=
                  FALSE,
              c.bValid)
        << c.pcCase;
  }
  MMC_PROFILE_DATA s;
  ASSERT_TRUE(T_MMC_bParseProfileText(sGood.data(), sGood.size(), &s));
  EXPECT_EQ(s.numVerNumX1000, 1000);
  EXPECT_STREQ(reinterpret_cast<const char *>(s.sVersionInfo.version), "7.660");
  EXPECT_STREQ(reinterpret_cast<const char *>(s.sVersionInfo.date),
               "May 27 2015");
  EXPECT_STREQ(reinterpret_cast<const char *>(s.sVersionInfo.rev), "---");
  EXPECT_STREQ(reinterpret_cast<const char *>(s.sVersionInfo.speed), "550Mhz");
  EXPECT_EQ(s.u32IdVals[1], 0x12u);
  EXPECT_EQ(s.u32IdVals[6], 0xFFFFFFFFu);
  EXPECT_STREQ(s.PersonalizationData[1], "Quay 4");
  EXPECT_STREQ(s.PersonalizationData[2], "");

  // Case, a missing "0x", an over-long number (its last eight digits) and
  // over-long texts stay in bounds.
  const std::string sOdd =
      "Profile:Ver.1.001\r\nVer.7.6601234567890123456789;Dat.d;Rev.r;Spd."
      "s\r\n" +
      idLines(1, 2, 3).substr(0, kIdLine) +
      "SEDU;ABCDEF\r\nSEIB;0x123456789abcdef0123\r\n" +
      idLines(1, 2, 3).substr(3 * kIdLine) +
      "P1;abcdefghijklmnopqrstuvwxyz\r\nP2;\r\nP3;\r\nP4;\r\n";
  ASSERT_TRUE(T_MMC_bParseProfileText(sOdd.data(), sOdd.size(), &s));
  EXPECT_EQ(s.numVerNumX1000, 1001);
  EXPECT_EQ(s.u32IdVals[1], 0xABCDEFu);
  EXPECT_EQ(s.u32IdVals[2], 0xbcdef0123u & 0xFFFFFFFFu);
  EXPECT_STREQ(s.PersonalizationData[0], "abcdefghijklmnopqrst");
  EXPECT_EQ(strnlen(reinterpret_cast<const char *>(s.sVersionInfo.version), 20),
            19u);
}

TEST(CardProfileText, ComposedTextReadsBackTheSame) {
  MMC_PROFILE_DATA s{};
  s.numVerNumX1000 = 1000;
  std::memcpy(s.sVersionInfo.version, "7.660", 5);
  std::memcpy(s.sVersionInfo.date, "May 27 2015", 11);
  std::memcpy(s.sVersionInfo.rev, "---", 3);
  std::memcpy(s.sVersionInfo.speed, "550Mhz", 6);
  const U32 au32[MMC_PROFILE_IDS] = {0x11,        0x12,  0x13, 0x14, 0x15, 0x16,
                                     0xFFFFFFFFu, 0x125, 1,    3,    3,    3};
  std::memcpy(s.u32IdVals, au32, sizeof au32);
  std::strcpy(s.PersonalizationData[0], "Ann");
  std::strcpy(s.PersonalizationData[1], "Quay 4");
  std::strcpy(s.PersonalizationData[3], "Call 555");
  char acText[MMC_PROFILE_MAX_BYTES + 1];
  const size_t sz = T_MMC_szComposeProfileText(&s, acText);
  EXPECT_EQ(std::string(acText, sz),
            unitProfileText(idLines(0x12, 0x14, 0x16), kFourLines));
  MMC_PROFILE_DATA back;
  ASSERT_TRUE(T_MMC_bParseProfileText(acText, sz, &back));
  EXPECT_EQ(std::memcmp(back.u32IdVals, s.u32IdVals, sizeof s.u32IdVals), 0);
  EXPECT_STREQ(back.PersonalizationData[3], "Call 555");
}

class CardProfileTest : public CardTaskTest {
protected:
  void SetUp() override {
    CardTaskTest::SetUp();
    if (IsSkipped())
      return;
    H_NVRAM_vSetDirectoriesForTest((m_sRoot + "/data").c_str(),
                                   (m_sRoot + "/tmp").c_str());
    // The unit's identity: serial numbers and model as written at the factory.
    const std::pair<FOURCHARID, U32> ids[] = {
        {FCID("SEDB"), 0x11},  {FCID("SEDU"), 0x12}, {FCID("SEIB"), 0x13},
        {FCID("SEIU"), 0x14},  {FCID("SENB"), 0x15}, {FCID("SENU"), 0x16},
        {FCID("SMDL"), 0x125}, {FCID("SIMT"), 1}};
    for (const auto &id : ids)
      H_DATABASE_bUpdateValueU32(id.first, id.second, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
    ASSERT_EQ(L_TASK_Start(NVRTASK), 0);
    TEST_vWaitFor([] {
      return H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr) !=
             FALSE;
    });
  }
  void TearDown() override {
    H_NVRAM_vSetDirectoriesForTest(nullptr, nullptr);
    CardTaskTest::TearDown();
  }
  // The unit's personal data as the NVRAM task holds it.
  static std::string personal() {
    PERSONALIZATION_DATA_BLOCK block{};
    exchange(CMD_ID_READ_PERSONALIZED, &block);
    return std::string(reinterpret_cast<const char *>(block.data));
  }
  static void setPersonal(const std::string &s) {
    PERSONALIZATION_DATA_BLOCK block{};
    std::memcpy(block.data, s.data(), s.size());
    exchange(CMD_ID_WRITE_PERSONALIZED, &block);
  }
  static void exchange(CMD_ID cmd, PERSONALIZATION_DATA_BLOCK *pBlock) {
    auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(
        H_MEMORY_pvCalloc(1, sizeof(MSG_READ_PERSONALIZED)));
    pMsg->Header.Cmd = cmd;
    pMsg->pPersonData = pBlock;
    ASSERT_EQ(L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_TEST_PARAMS),
              0);
    EXPECT_TRUE(pMsg->bSuccess);
    H_MEMORY_vFree(pMsg);
  }
  static std::string profileOn(U32 u32Slot) {
    std::ifstream in(HOST_CARD_sSlotDir(u32Slot) + "/profile.txt",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in),
            std::istreambuf_iterator<char>()};
  }
  static void writeProfile(U32 u32Slot, const std::string &s) {
    std::ofstream(HOST_CARD_sSlotDir(u32Slot) + "/profile.txt",
                  std::ios::binary)
        << s;
  }
  static struct timespec modified(U32 u32Slot) {
    struct stat st {};
    stat((HOST_CARD_sSlotDir(u32Slot) + "/profile.txt").c_str(), &st);
    return st.st_mtim;
  }
  // Takes the card out and puts it back (the same files), waiting for the
  // mount.
  void remount(U32 u32Slot, bool bWriteProtected = false) {
    HOST_CARD_vRemove(u32Slot);
    advanceUntil([u32Slot] {
      return csd(u32Slot == 0 ? FCID("CSD0") : FCID("CSD1")) == FALSE;
    });
    HOST_CARD card;
    card.bWriteProtected = bWriteProtected;
    HOST_CARD_vInsert(u32Slot, card);
    advanceUntil([u32Slot] {
      return csd(u32Slot == 0 ? FCID("CSD0") : FCID("CSD1")) == TRUE;
    });
  }
};

TEST_F(CardProfileTest,
       BlankCardReceivesTheUnitsProfileOnceAndTheUnitKeepsItsLines) {
  setPersonal("Ann\x03Quay 4"); // two lines: 3 and 4 are empty
  HOST_CARD_vInsert(0, HOST_CARD());
  startTask();
  const std::string sExpected = unitProfileText(
      idLines(0x12, 0x14, 0x16), "P1;Ann\r\nP2;Quay 4\r\nP3;\r\nP4;\r\n");
  const std::string sWritten = profileOn(0);
  // The unit's settings give the identity lines; 'SETB' was never written.
  EXPECT_EQ(sWritten.substr(0, 60), sExpected.substr(0, 60));
  EXPECT_NE(sWritten.find("SETB;0xffffffff\r\nSMDL;0x00000125\r\n"),
            std::string::npos);
  EXPECT_EQ(sWritten, sExpected);
  EXPECT_LE(sWritten.size(), 512u);
  const std::string sFile = HOST_CARD_sSlotDir(0) + "/profile.txt";
  if (system("command -v file > /dev/null") == 0) {
    FILE *p = popen(("file -b " + sFile).c_str(), "r");
    char ac[128] = {};
    ASSERT_NE(fgets(ac, sizeof ac, p), nullptr);
    pclose(p);
    EXPECT_EQ(std::string(ac), "ASCII text, with CRLF line terminators\n");
  }

  // The next mount finds the card current: nothing is written.
  const struct timespec before = modified(0);
  remount(0);
  EXPECT_EQ(profileOn(0), sExpected);
  const struct timespec after = modified(0);
  EXPECT_EQ(before.tv_sec, after.tv_sec);
  EXPECT_EQ(before.tv_nsec, after.tv_nsec);
  EXPECT_EQ(personal(), "Ann\x03Quay 4");
}

TEST_F(CardProfileTest, EachCardIsJudgedByItsSerialNumbers) {
  setPersonal("Unit one\x03Unit two\x03Unit three\x03Unit four");
  const std::string sUnitLines =
      "P1;Unit one\r\nP2;Unit two\r\nP3;Unit three\r\nP4;Unit four\r\n";
  const std::string sOwn =
      unitProfileText(idLines(0x12, 0x14, 0x16), sUnitLines);
  const std::string sCardLines = "P1;l1\r\nP2;l2\r\nP3;l3\r\nP4;l4\r\n";
  const std::string sLong(600, 'x');
  const struct {
    const char *pcCase;
    std::string sCard;
    bool bWriteProtected;
    std::string sPersonalAfter; // the unit's lines after the mount
    std::string sCardAfter;     // the card's profile after the mount
  } cases[] = {
      {"another unit", unitProfileText(idLines(1, 2, 3), sCardLines), false,
       "Unit one\x03Unit two\x03Unit three\x03Unit four",
       unitProfileText(idLines(1, 2, 3), sCardLines)},
      {"blank 0 0 0", unitProfileText(idLines(0, 0, 0), sCardLines), false,
       "l1\x03l2\x03l3\x03l4", unitProfileText(idLines(0, 0, 0), sCardLines)},
      {"blank 0 0 1", unitProfileText(idLines(0, 0, 1), sCardLines), false,
       "l1\x03l2\x03l3\x03l4",
       unitProfileText(idLines(0x12, 0x14, 0x16), sCardLines)},
      {"this unit, other lines, read-only",
       unitProfileText(idLines(0x12, 0x14, 0x16),
                       sUnitLines.substr(0, 13) +
                           "P2;New\r\nP3;Unit three\r\nP4;Unit four\r\n"),
       true, "Unit one\x03New\x03Unit three\x03Unit four",
       unitProfileText(idLines(0x12, 0x14, 0x16),
                       sUnitLines.substr(0, 13) +
                           "P2;New\r\nP3;Unit three\r\nP4;Unit four\r\n")},
      {"this unit, older version",
       "Profile:Ver.1.000\r\nVer.7.600;Dat.May 27 2015;Rev.---;Spd.550Mhz\r\n" +
           idLines(0x12, 0x14, 0x16) + sUnitLines,
       false, "Unit one\x03Unit two\x03Unit three\x03Unit four", sOwn},
      {"600 bytes", sLong, false,
       "Unit one\x03Unit two\x03Unit three\x03Unit four", sOwn},
      {"600 bytes, read-only", sLong, true,
       "Unit one\x03Unit two\x03Unit three\x03Unit four", sLong},
  };
  HOST_CARD_vInsert(0, HOST_CARD());
  startTask();
  for (const auto &c : cases) {
    setPersonal("Unit one\x03Unit two\x03Unit three\x03Unit four");
    writeProfile(0, c.sCard);
    const struct timespec before = modified(0);
    remount(0, c.bWriteProtected);
    EXPECT_EQ(personal(), c.sPersonalAfter) << c.pcCase;
    EXPECT_EQ(profileOn(0), c.sCardAfter) << c.pcCase;
    if (c.sCardAfter == c.sCard) {
      const struct timespec after = modified(0);
      EXPECT_TRUE(before.tv_sec == after.tv_sec &&
                  before.tv_nsec == after.tv_nsec)
          << c.pcCase << ": rewritten";
    }
  }
}

} // namespace
