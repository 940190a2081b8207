// The PC-connect line protocol on channel 0's kernel queues, run as a task on the test clock: lines in, answers
// and settings out; the navigation data transfers against a scripted XMODEM peer and the store's stand-in.
#include "nmea/pc_connect.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "kernel/tick.h"
#include "kernel_test_util.h"
#include "navdata/files/navdata_stream_standin.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "task_runner.h"
#include "xmodem_crc.h"

namespace {

constexpr QUEUE kTx = 1, kRx = 2;  // channel 0
constexpr U8 SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, SUB = 0x1A;

void put(U8 u8) {
  const U16 u16Entry = u8;
  ASSERT_EQ(L_QUEUE_Put(kRx, &u16Entry), lsSUCCESS);
}

class PcConnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    H_DATABASE_vEmptyForTest();
    L_QUEUE_Purge(kTx);
    L_QUEUE_Purge(kRx);
    T_PCC_vResetForTest();
    write("SMDL", 0x201);
  }
  static void write(const char *pcKey, U32 u32Value, DATA_TYPE type = D_UNKNOWN) {
    H_DATABASE_bUpdateEverythingU32(FCID4(pcKey), u32Value, P_NORMAL, type, nullptr, DB_NO_TIMEOUT);
  }
  static FOURCHARID FCID4(const char *pc) {
    return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
           static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
  }
  static bool read(const char *pcKey, U32 *pu32) { return H_DATABASE_bFetchU32(FCID4(pcKey), pu32, nullptr, nullptr); }
  // Takes what the task sent.
  void drain() {
    for (U8 u8 = 0; L_QUEUE_Get(kTx, &u8) == lsSUCCESS;) m_sOut += static_cast<char>(u8);
  }
  // Feeds the text and runs the state machine as a task; the peer acts while the task waits.
  BOOLEAN feed(const std::string &sText, const std::function<void()> &fnPeer = [] {}) {
    m_sOut.clear();
    for (char c : sText) put(static_cast<U8>(c));
    BOOLEAN bResult = TRUE;
    TEST_vRunAsTask<TEST_TASK_C>([&] { bResult = T_PCC_bHandleReceived(); },
                                 [&](const std::function<bool()> &fnDone) {
                                   TEST_vRunClockUntil(TEST_TASK_C, [&] {
                                     drain();
                                     fnPeer();
                                     return fnDone();
                                   });
                                 });
    drain();
    return bResult;
  }
  std::string m_sOut;
};

TEST_F(PcConnectTest, LinesAreAnsweredAsTheProtocolSays) {
  write("SAAA", 7);
  write("FAAA", 5);
  write("FBBB", 0x100);
  struct Case {
    const char *pcLine;
    const char *pcAnswer;
    BOOLEAN bStays;
  };
  const Case aCases[] = {
      {"#T\r", "#1234567890\r\n", TRUE},
      {"#t\r", "#NAK\n\r", TRUE},
      {"#TX\r", "", TRUE},  // the command is abandoned at the 'X'
      {"noise#T\n", "#1234567890\r\n", TRUE},
      {"#RSMDL\r", "#SMDL0x00000201\r\n", TRUE},
      {"#sSMDL\r", "#SMDL0x00000201\r\n", TRUE},
      {"#RSQQQ\r", "#NAK\n\r", TRUE},
      {"#R\r", "#SMDL0x00000201,SAAA0x00000007\r\n", TRUE},  // in the store's order
      {"#M\r", "#00000201\r\n", TRUE},
      {"#S\r", "#SMDL0x00000201\r\n", TRUE},
      {"#C\r", "#2\r\n", TRUE},
      {"#c\r", "#3,3,3\r\n", TRUE},
      {"#F\r", "#FBBB0x00000100,FAAA0x00000005\r\n", TRUE},
      {"#f\r", "#FAAA0x00000005\r\n", TRUE},  // lowest value byte 0 left out
      {"#A\r", "#NAK\n\r", TRUE},
      {"#WXYZ\r", "", TRUE},
      {"#Phello\r", "#NAK\n\r", TRUE},  // no settings task to keep it
      {"#Q\r", "#ACK\n\r", FALSE},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcLine);
    EXPECT_EQ(feed(c.pcLine), c.bStays);
    EXPECT_EQ(m_sOut, c.pcAnswer);
  }
  EXPECT_FALSE(T_PCC_bWarningShownForTest());
  feed("#V\r");
  EXPECT_TRUE(std::regex_match(m_sOut, std::regex("#Ver\\.[^;]+;Dat\\.[^;]*;Rev\\.[^;]*;Spd\\.[^;]*\r\n"))) << m_sOut;
}

TEST_F(PcConnectTest, AccessoriesAreNamedByTheirSlots) {
  write("XX17", 1);
  write("XX03", 0);
  write("XYZW", 1);
  feed("#A\r");
  EXPECT_EQ(m_sOut, "#03,17\r\n");
}

// Writes: 's' creates, 'f' only changes what exists; task mailboxes, pointers and cut items are refused.
TEST_F(PcConnectTest, ItemsAreWrittenOnlyWhereTheLinkMay) {
  write("FAAA", 1);
  write("TNME", 12, D_MAILBOX);
  write("IPOS", 0x1234, D_POINTER);
  struct Case {
    const char *pcLine;
    const char *pcAnswer;
    const char *pcKey;
    bool bExists;
    U32 u32Value;
  };
  const Case aCases[] = {
      {"#sSAAA0x00000001,SBBB0x00000002\r", "#ACK\n\r#ACK\n\r", "SBBB", true, 2},
      {"#sSAAA0x0000000A\r", "#ACK\n\r", "SAAA", true, 10},
      {"#sSCCC0xabcdef01\r", "#ACK\n\r", "SCCC", true, 0xABCDEF01},
      {"#fFQQQ0x00000001\r", "#NAK\n\r", "FQQQ", false, 0},
      {"#fFAAA0x00000009,FQQQ0x00000001,FAAA0x00000003\r", "#ACK\n\r#NAK\n\r", "FAAA", true, 9},
      {"#sTNME0x00000001\r", "#NAK\n\r", "TNME", true, 12},
      {"#fTNME0x00000001\r", "#NAK\n\r", "TNME", true, 12},
      {"#sIPOS0x00000001\r", "#NAK\n\r", "IPOS", true, 0x1234},
      {"#sSDDD0x0000001\r", "#NAK\n\r", "SDDD", false, 0},  // 13 characters
      {"#sSDDD0x0000001G\r", "#NAK\n\r", "SDDD", false, 0},
      {"#sSEEE0x00000001,SDDD\r", "#ACK\n\r#NAK\n\r", "SDDD", false, 0},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcLine);
    EXPECT_TRUE(feed(c.pcLine));
    EXPECT_EQ(m_sOut, c.pcAnswer);
    U32 u32 = 0;
    ASSERT_EQ(read(c.pcKey, &u32), c.bExists);
    if (c.bExists) {
      EXPECT_EQ(u32, c.u32Value);
    }
  }
}

// An argument holds 511 characters: the 512th runs the command with them and is dropped.
TEST_F(PcConnectTest, FullArgumentRunsTheCommand) {
  EXPECT_TRUE(feed("#RSMDL" + std::string(507, 'x') + "YYY\r"));
  EXPECT_EQ(m_sOut, "#SMDL0x00000201\r\n");
  // The rest of the line was no command; the next one is heard.
  EXPECT_TRUE(feed("#T\r"));
  EXPECT_EQ(m_sOut, "#1234567890\r\n");
}

// 'G' is refused and ends the mode; the warning then flashes through the backlight levels 0 to 9, then 3 to 9.
TEST_F(PcConnectTest, RefusedGpsDataShowsTheFlashingWarning) {
  EXPECT_FALSE(feed("#G\r"));
  EXPECT_EQ(m_sOut, "#NAK\n\r");
  EXPECT_TRUE(T_PCC_bWarningShownForTest());
  std::string sLevels;
  for (int i = 0; i < 18; ++i) sLevels += std::to_string(T_PCC_u32NextWarningLevel());
  EXPECT_EQ(sLevels, "012345678934567893");
}

// 'e' sends the store's stream by XMODEM: each block as the stream fills it, padded with SUB.
TEST_F(PcConnectTest, DownloadSendsTheStoresStream) {
  std::string sStream(1500, '\0');
  for (size_t i = 0; i < sStream.size(); ++i) sStream[i] = static_cast<char>(i * 13 + 1);
  NAVDATA_STANDIN_vSetOutgoing(sStream);
  std::string sIn, sData;
  bool bAsked = false;
  EXPECT_TRUE(feed("#e\r", [&] {
    if (!bAsked && m_sOut == "#ACK\n\r") {
      put('C');
      bAsked = true;
      m_sOut.clear();
    }
    if (!bAsked) return;
    sIn += m_sOut;
    m_sOut.clear();
    while (!sIn.empty()) {
      if (sIn[0] == STX && sIn.size() >= 1029) {
        const std::string sPayload = sIn.substr(3, 1024);
        EXPECT_EQ(TEST_u16XmodemCrc(sPayload), static_cast<U8>(sIn[1027]) << 8 | static_cast<U8>(sIn[1028]));
        sData += sPayload;
        sIn.erase(0, 1029);
        put(ACK);
      } else if (sIn[0] == EOT) {
        sIn.erase(0, 1);
        put(ACK);
      } else {
        break;
      }
    }
  }));
  EXPECT_EQ(sData, sStream + std::string(548, SUB));
  // The store is free again.
  EXPECT_EQ(L_MUTEX_Lock(RES_NAV_DATA), lsSUCCESS);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

// A download nobody takes ends after 120 s without a 'C', and the store is free for other tasks.
TEST_F(PcConnectTest, FailedDownloadReleasesTheStore) {
  NAVDATA_STANDIN_vSetOutgoing(std::string(3000, 'x'));
  EXPECT_TRUE(feed("#g\r"));
  EXPECT_EQ(m_sOut, "#ACK\n\r");
  EXPECT_EQ(L_MUTEX_Lock(RES_NAV_DATA), lsSUCCESS);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

// 'E' hands each received block to the store in order and ends the stream with the transfer's outcome.
TEST_F(PcConnectTest, UploadReachesTheStoreWithItsOutcome) {
  struct Case {
    const char *pcName;
    std::vector<std::pair<U8, std::string>> blocks;  // header and data
    bool bEnd;                                       // EOT, or a sender that falls silent
    const char *pcBlocks;
    int nResult;
  };
  const Case aCases[] = {
      {"1K then 128", {{STX, std::string(1024, 'a')}, {SOH, std::string(128, 'b')}}, true, "1024,128", 1},
      {"silent sender", {{STX, std::string(1024, 'c')}}, false, "1024", 0},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcName);
    size_t szNext = 0;
    bool bAcked = false;
    std::string sExpected;
    for (const auto &[u8, s] : c.blocks) sExpected += s;
    EXPECT_TRUE(feed("#E\r", [&] {
      // After the command's "#ACK", each 'C' or ACK from the unit lets the next frame go.
      if (!bAcked) {
        if (m_sOut.size() < 6) return;
        EXPECT_EQ(m_sOut.substr(0, 6), "#ACK\n\r");
        m_sOut.erase(0, 6);
        bAcked = true;
      }
      while (!m_sOut.empty()) {
        const char cAnswer = m_sOut[0];
        m_sOut.erase(0, 1);
        if (cAnswer != 'C' && cAnswer != ACK) continue;
        if (cAnswer == 'C' && szNext > 0) continue;
        if (szNext < c.blocks.size()) {
          const auto &[u8Header, sData] = c.blocks[szNext];
          const U8 u8Number = static_cast<U8>(szNext + 1);
          put(u8Header);
          put(u8Number);
          put(static_cast<U8>(255 - u8Number));
          for (char ch : sData) put(static_cast<U8>(ch));
          const U16 u16 = TEST_u16XmodemCrc(sData);
          put(static_cast<U8>(u16 >> 8));
          put(static_cast<U8>(u16 & 0xFF));
          ++szNext;
        } else if (szNext == c.blocks.size() && c.bEnd) {
          put(EOT);
          ++szNext;
        }
      }
    }));
    EXPECT_EQ(NAVDATA_STANDIN_sIncoming(), sExpected);
    EXPECT_EQ(NAVDATA_STANDIN_sIncomingBlocks(), c.pcBlocks);
    EXPECT_EQ(NAVDATA_STANDIN_nIncomingResult(), c.nResult);
    EXPECT_EQ(L_MUTEX_Lock(RES_NAV_DATA), lsSUCCESS);
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
}

}  // namespace
