// XMODEM-CRC against a scripted peer on channel 0's kernel queues, on the test clock: the sender against a
// receiver, the receiver against a sender.
#include "nmea/xmodem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "kernel/tick.h"
#include "kernel_test_util.h"
#include "platform/clock.h"
#include "task_runner.h"
#include "xmodem_crc.h"

namespace {

constexpr U8 SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18, SUB = 0x1A;
constexpr QUEUE kTx = 1, kRx = 2;  // channel 0

// The receiving end: takes what the sender queued and answers each block and each EOT from its script (ACK when
// the script is used up).
struct Receiver {
  std::deque<U8> blockAnswers, eotAnswers;
  std::vector<std::string> asBlocks;  // whole blocks as sent
  int nEots = 0;
  std::string sIn;

  static void answer(U8 u8) {
    const U16 u16Entry = u8;
    ASSERT_EQ(L_QUEUE_Put(kRx, &u16Entry), lsSUCCESS);
  }
  static U8 next(std::deque<U8> &script) {
    if (script.empty()) return ACK;
    const U8 u8 = script.front();
    script.pop_front();
    return u8;
  }
  void step() {
    for (U8 u8 = 0; L_QUEUE_Get(kTx, &u8) == lsSUCCESS;) sIn += static_cast<char>(u8);
    while (!sIn.empty()) {
      if (sIn[0] == STX && sIn.size() >= 1029) {
        asBlocks.push_back(sIn.substr(0, 1029));
        sIn.erase(0, 1029);
        answer(next(blockAnswers));
      } else if (sIn[0] == EOT) {
        sIn.erase(0, 1);
        ++nEots;
        answer(next(eotAnswers));
      } else if (sIn[0] != STX) {
        ADD_FAILURE() << "unframed byte " << static_cast<int>(static_cast<U8>(sIn[0]));
        sIn.erase(0, 1);
      } else {
        break;
      }
    }
  }
};

class XmodemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    L_QUEUE_Purge(kTx);
    L_QUEUE_Purge(kRx);
  }

 public:
  // Runs the transfer as a task while the peer answers and the clock follows the task's waits.
  void run(const std::function<void()> &fnTransfer, const std::function<void()> &fnPeer) {
    m_u64StartMs = L_CLOCK_qwGetTimeInMillis();
    TEST_vRunAsTask<TEST_TASK_C>(fnTransfer, [&](const std::function<bool()> &fnDone) {
      TEST_vRunClockUntil(TEST_TASK_C, [&] {
        fnPeer();
        return fnDone();
      });
    });
  }
  BOOLEAN send(std::string &sData, TRANSMIT_BLOCK_FUNCTION pfn = nullptr, void *pParam = nullptr) {
    BOOLEAN bResult = FALSE;
    run([&] { bResult = U_XMODEM_bTransmit(0, sData.data(), static_cast<S32>(sData.size()), pfn, pParam); },
        [&] { m_receiver.step(); });
    return bResult;
  }
  U64 elapsedMs() const { return L_CLOCK_qwGetTimeInMillis() - m_u64StartMs; }
  Receiver m_receiver;
  U64 m_u64StartMs = 0;
};

std::string pattern(size_t szLength) {
  std::string s(szLength, '\0');
  for (size_t i = 0; i < szLength; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

// 1500 bytes: two numbered STX blocks, the second 476 data bytes and 548 SUB, each with its CRC; then EOT.
TEST_F(XmodemTest, BufferGoesInWholeBlocksPaddedWithSubThenEot) {
  std::string sData = pattern(1500);
  const std::string sCopy = sData;
  Receiver::answer('C');
  EXPECT_TRUE(send(sData));
  ASSERT_EQ(m_receiver.asBlocks.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const std::string &sBlock = m_receiver.asBlocks[i];
    EXPECT_EQ(static_cast<U8>(sBlock[1]), i + 1);
    EXPECT_EQ(static_cast<U8>(sBlock[2]), 254 - i);
    const std::string sPayload = sBlock.substr(3, 1024);
    const std::string sWanted = i == 0 ? sCopy.substr(0, 1024) : sCopy.substr(1024) + std::string(548, SUB);
    EXPECT_EQ(sPayload, sWanted) << i;
    const U16 u16Crc = TEST_u16XmodemCrc(sPayload);
    EXPECT_EQ(static_cast<U8>(sBlock[1027]), u16Crc >> 8);
    EXPECT_EQ(static_cast<U8>(sBlock[1028]), u16Crc & 0xFF);
  }
  EXPECT_EQ(m_receiver.nEots, 1);
  // The transfer lock is free again.
  EXPECT_EQ(L_MUTEX_Lock(RES_XMODEM), lsSUCCESS);
  L_MUTEX_Unlock(RES_XMODEM);
}

TEST_F(XmodemTest, ReceiverAnswersDecideTheOutcome) {
  struct Case {
    const char *pcName;
    bool bAsked;  // the receiver sends 'C'
    std::deque<U8> blockAnswers, eotAnswers;
    BOOLEAN bResult;
    size_t szBlocks;
    int nEots;
    U64 u64AtLeastMs;
  } const kCases[] = {
      {"block answered NAK is sent again", true, {NAK}, {}, TRUE, 3, 1, 0},
      {"EOT answered NAK, then ACK", true, {}, {NAK, ACK}, TRUE, 2, 2, 0},
      {"EOT answered NAK twice", true, {}, {NAK, NAK}, FALSE, 2, 2, 0},
      {"EOT unanswered", true, {}, {'x'}, FALSE, 2, 1, 0},
      {"receiver cancels", true, {CAN}, {}, FALSE, 1, 0, 0},
      {"ten NAKs", true, {NAK, NAK, NAK, NAK, NAK, NAK, NAK, NAK, NAK, NAK}, {}, FALSE, 10, 0, 81000},
      {"no 'C' in 120 s", false, {}, {}, FALSE, 0, 0, 120000},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    m_receiver = Receiver();
    m_receiver.blockAnswers = c.blockAnswers;
    m_receiver.eotAnswers = c.eotAnswers;
    L_QUEUE_Purge(kRx);
    if (c.bAsked) Receiver::answer('C');
    std::string sData = pattern(1500);
    EXPECT_EQ(send(sData), c.bResult);
    EXPECT_EQ(m_receiver.asBlocks.size(), c.szBlocks);
    EXPECT_EQ(m_receiver.nEots, c.nEots);
    EXPECT_GE(elapsedMs(), c.u64AtLeastMs);
    EXPECT_EQ(L_MUTEX_Lock(RES_XMODEM), lsSUCCESS);
    L_MUTEX_Unlock(RES_XMODEM);
  }
}

// With a callback the blocks are what it produces, numbered on, until it has nothing more.
TEST_F(XmodemTest, CallbackBlocksAreNumberedOnUntilItReturnsNothing) {
  struct Source {
    int nLeft = 3;
    static U32 fill(U8 *pu8, void *pv) {
      auto *p = static_cast<Source *>(pv);
      if (p->nLeft == 0) return 0;
      std::memset(pu8, 'a' + p->nLeft--, 100);
      return 100;
    }
  } source;
  std::string sBuffer(1024, '\0');
  Receiver::answer('C');
  EXPECT_TRUE(send(sBuffer, &Source::fill, &source));
  ASSERT_EQ(m_receiver.asBlocks.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<U8>(m_receiver.asBlocks[i][1]), i + 1);
    EXPECT_EQ(m_receiver.asBlocks[i].substr(3, 1024), std::string(100, static_cast<char>('a' + 3 - i)) +
                                                          std::string(924, SUB));
  }
}


std::string frame(U8 u8Header, U8 u8Number, const std::string &sData, bool bBadCrc = false) {
  const U16 u16Crc = static_cast<U16>(TEST_u16XmodemCrc(sData) ^ (bBadCrc ? 1 : 0));
  return std::string{static_cast<char>(u8Header), static_cast<char>(u8Number), static_cast<char>(255 - u8Number)} +
         sData + static_cast<char>(u16Crc >> 8) + static_cast<char>(u16Crc & 0xFF);
}

// The sending end: its first frame follows the receiver's first 'C', each next one the receiver's next answer.
struct Sender {
  std::vector<std::string> asFrames;
  std::string sAnswers;  // all the receiver sent
  size_t szNext = 0;
  void step() {
    for (U8 u8 = 0; L_QUEUE_Get(kTx, &u8) == lsSUCCESS;) {
      const bool bStart = sAnswers.empty() || sAnswers.find_first_not_of('C') == std::string::npos;
      sAnswers += static_cast<char>(u8);
      if ((u8 == 'C' && !bStart) || u8 == CAN || szNext >= asFrames.size()) continue;
      for (char c : asFrames[szNext]) Receiver::answer(static_cast<U8>(c));
      ++szNext;
    }
  }
};

TEST_F(XmodemTest, ReceiverTakesBlocksAndAnswersEachAsTheProtocolSays) {
  const std::string s1K = pattern(1024), sOther = pattern(2048).substr(1024), sA = pattern(128),
                    sB = pattern(129).substr(1), sC(128, 'c');
  const std::string sEot(1, static_cast<char>(EOT)), sAcks(2, static_cast<char>(ACK));
  const std::string sEnd = std::string{static_cast<char>(NAK), static_cast<char>(ACK)};
  const std::string sAbort(8, static_cast<char>(CAN)), sCancel(2, static_cast<char>(CAN));
  auto answers = [](std::initializer_list<U8> au8) { return std::string(au8.begin(), au8.end()); };
  struct Case {
    const char *pcName;
    std::vector<std::string> asFrames;
    S32 s32Buffer;
    BOOLEAN bResult;
    std::string sData;     // what the buffer holds
    std::string sAnswers;  // after the first 'C'
  } const kCases[] = {
      {"two 1K blocks", {frame(STX, 1, s1K), frame(STX, 2, sOther), sEot, sEot}, 4096, TRUE, s1K + sOther,
       sAcks + sEnd},
      {"128-byte blocks", {frame(SOH, 1, sA), frame(SOH, 2, sB), frame(SOH, 3, sC), sEot, sEot}, 384, TRUE,
       sA + sB + sC, answers({ACK, ACK, ACK, NAK, ACK})},
      {"bad CRC, then good", {frame(SOH, 1, sA, true), frame(SOH, 1, sA), sEot, sEot}, 384, TRUE, sA,
       answers({NAK, ACK, NAK, ACK})},
      {"wrong number, then right", {frame(SOH, 2, sA), frame(SOH, 1, sA), sEot, sEot}, 384, TRUE, sA,
       answers({NAK, ACK, NAK, ACK})},
      {"a repeat is acknowledged and kept once", {frame(SOH, 1, sA), frame(SOH, 1, sA), frame(SOH, 2, sB), sEot, sEot},
       384, TRUE, sA + sB, answers({ACK, ACK, ACK, NAK, ACK})},
      {"EOT at once", {sEot, sEot}, 384, TRUE, "", sEnd},
      // Every block has arrived once the sender ends: a cancel or silence after its first EOT is still success.
      {"cancel after the first EOT", {frame(SOH, 1, sA), sEot, sCancel}, 384, TRUE, sA,
       answers({ACK, NAK}) + sAbort},
      {"silence after the first EOT", {frame(SOH, 1, sA), sEot}, 384, TRUE, sA, answers({ACK, NAK}) + sAbort},
      {"cancel after an EOT at once", {sEot, sCancel}, 384, TRUE, "", answers({NAK}) + sAbort},
      // Anything else after it shows the EOT was a stray byte: the data is not whole.
      {"a block after the first EOT", {frame(SOH, 1, sA), sEot, frame(SOH, 2, sB), sEot, sEot}, 384, FALSE, sA,
       answers({ACK, NAK}) + sAbort},
      {"another byte after the first EOT", {frame(SOH, 1, sA), sEot, "x"}, 384, FALSE, sA, answers({ACK, NAK}) + sAbort},
      {"block larger than the buffer", {frame(SOH, 1, sA)}, 100, FALSE, "", sAbort},
      {"eleven errors", std::vector<std::string>(11, frame(SOH, 1, sA, true)), 384, FALSE, "",
       std::string(11, static_cast<char>(NAK)) + sAbort},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    L_QUEUE_Purge(kTx);
    L_QUEUE_Purge(kRx);
    Sender sender;
    sender.asFrames = c.asFrames;
    std::string sBuffer(static_cast<size_t>(c.s32Buffer), '\0');
    S32 s32Size = c.s32Buffer;
    BOOLEAN bResult = FALSE;
    run([&] { bResult = U_XMODEM_bReceive(0, sBuffer.data(), &s32Size, nullptr, nullptr); }, [&] { sender.step(); });
    sender.step();
    EXPECT_EQ(bResult, c.bResult);
    EXPECT_EQ(s32Size, static_cast<S32>(c.sData.size()));
    EXPECT_EQ(sBuffer.substr(0, c.sData.size()), c.sData);
    EXPECT_EQ(sender.sAnswers, "C" + c.sAnswers);
  }
}

TEST_F(XmodemTest, ReceiverGivesUpOnASilentSenderAfter120Seconds) {
  Sender sender;
  std::string sBuffer(128, '\0');
  S32 s32Size = 128;
  BOOLEAN bResult = TRUE;
  run([&] { bResult = U_XMODEM_bReceive(0, sBuffer.data(), &s32Size, nullptr, nullptr); }, [&] { sender.step(); });
  EXPECT_FALSE(bResult);
  EXPECT_EQ(s32Size, 0);
  EXPECT_GE(elapsedMs(), 120000u);
  EXPECT_EQ(sender.sAnswers, std::string(120, 'C'));
}

// What a receive with a callback handed over: each block's bytes, and "end" with the count of the last call.
struct BlockSink {
  std::vector<std::string> asCalls;
  static void take(U32 u32Count, U8 *pu8, void *pv) {
    static_cast<BlockSink *>(pv)->asCalls.push_back(pu8 == nullptr ? "end" + std::to_string(u32Count)
                                                                   : std::string(pu8, pu8 + u32Count));
  }
};

// Receives with a callback through a 1024-byte buffer from the sender; the result, and the count reported.
BOOLEAN receiveBlocks(XmodemTest &test, Sender &sender, BlockSink &sink, S32 *ps32Size) {
  static std::string sBuffer(1024, '\0');
  *ps32Size = 1024;
  BOOLEAN bResult = FALSE;
  test.run([&] { bResult = U_XMODEM_bReceive(0, sBuffer.data(), ps32Size, &BlockSink::take, &sink); },
           [&] { sender.step(); });
  return bResult;
}

// With a callback each block passes through the buffer; the count reported is the last block's, and the end is
// told with (0, NULL).
TEST_F(XmodemTest, ReceiverHandsEachBlockToItsCallback) {
  BlockSink sink;
  Sender sender;
  const std::string s1K = pattern(1024), sA = pattern(128);
  sender.asFrames = {frame(STX, 1, s1K), frame(SOH, 2, sA), std::string(1, static_cast<char>(EOT)),
                     std::string(1, static_cast<char>(EOT))};
  S32 s32Size = 0;
  EXPECT_TRUE(receiveBlocks(*this, sender, sink, &s32Size));
  EXPECT_EQ(s32Size, 128);
  EXPECT_EQ(sink.asCalls, (std::vector<std::string>{s1K, sA, "end0"}));
}

// Block numbers wrap after 255: a repeat of block 256 (number 0) is still known as a repeat and kept once.
TEST_F(XmodemTest, RepeatAcrossTheNumberWrapIsKeptOnce) {
  BlockSink sink;
  Sender sender;
  std::vector<std::string> asWanted;
  for (int i = 1; i <= 257; ++i) {
    asWanted.emplace_back(128, static_cast<char>(i));
    sender.asFrames.push_back(frame(SOH, static_cast<U8>(i), asWanted.back()));
    if (i == 256) sender.asFrames.push_back(sender.asFrames.back());
  }
  asWanted.emplace_back("end0");
  sender.asFrames.insert(sender.asFrames.end(), 2, std::string(1, static_cast<char>(EOT)));
  S32 s32Size = 0;
  EXPECT_TRUE(receiveBlocks(*this, sender, sink, &s32Size));
  EXPECT_TRUE(sink.asCalls == asWanted);
  const std::string sEnd = {static_cast<char>(NAK), static_cast<char>(ACK)};
  EXPECT_EQ(sender.sAnswers, "C" + std::string(258, static_cast<char>(ACK)) + sEnd);
}

}  // namespace
