// Segmented UDP multicast: cutting a stream message into datagrams, reassembly (also from hostile headers),
// and the receiver task's registrations and deliveries over loopback sockets.
#include "net/sudp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "net/ethernet_address.h"
#include "net/interface_double.h"
#include "net/gmsg.h"
#include "sudp_test_util.h"

namespace {

using Datagram = std::vector<U8>;

U32 word(const Datagram &d, size_t at) {
  U32 u;
  std::memcpy(&u, &d[at], 4);
  return u;
}
void setWord(Datagram *pd, size_t at, U32 u) { std::memcpy(&(*pd)[at], &u, 4); }

std::vector<U8> message(U32 u32Length, U32 u32Seed = 0) {
  std::vector<U8> m(u32Length);
  for (U32 i = 0; i < u32Length; ++i) m[i] = static_cast<U8>(i * 7 + i / 251 + u32Seed);
  return m;
}

std::vector<Datagram> cut(U32 u32Sequence, const std::vector<U8> &m) {
  std::vector<Datagram> parts;
  const U32 u32Length = static_cast<U32>(m.size());
  for (U32 p = 0; p * SUDP_PAYLOAD_SIZE < u32Length; ++p) {
    U8 au8[SUDP_DATAGRAM_SIZE];
    T_SUDP_OUT_vMakePart(au8, u32Sequence, p, m.data(), u32Length);
    parts.emplace_back(au8, au8 + sizeof au8);
  }
  return parts;
}

// A multi-part slot without a socket, fed datagram by datagram.
class Assembler {
 public:
  Assembler() {
    m_slot.readSocket = -1;
    T_SUDP_IN_vInitializeSlot(&m_slot);
    m_slot.isMultiPacket = 1;
  }
  ~Assembler() { T_SUDP_IN_vInitializeSlot(&m_slot); }
  // TRUE when this datagram completed a message, which is copied into message.
  bool take(const U8 *pu8Datagram, size_t szLength, std::vector<U8> *pMessage) {
    U32 u32Length = 0;
    U8 *pu8 = T_SUDP_IN_pu8TakePart(&m_slot, pu8Datagram, static_cast<U32>(szLength), &u32Length);
    if (pu8 == nullptr) return false;
    EXPECT_LE(u32Length, H_MEMORY_u32BlockSize(pu8)) << "delivered beyond the assembled buffer";
    pMessage->assign(pu8, pu8 + u32Length);
    H_MEMORY_vFree(pu8);
    return true;
  }
  const sudpReceiverContextType &slot() const { return m_slot; }

 private:
  sudpReceiverContextType m_slot{};
};

TEST(Sudp, AMessageIsCutIntoFixedDatagramsWithItsHeaderAndPutTogetherAgain) {
  for (U32 u32Length : {0u, 1u, 1024u, 1025u, 2500u, 276u + 55000u, 256u * 1024u}) {
    SCOPED_TRACE(u32Length);
    const std::vector<U8> m = message(u32Length);
    const std::vector<Datagram> parts = cut(41, m);
    ASSERT_EQ(parts.size(), (u32Length + 1023) / 1024);
    Assembler assembler;
    std::vector<U8> out;
    for (U32 p = 0; p < parts.size(); ++p) {
      ASSERT_EQ(parts[p].size(), 1040u);
      EXPECT_EQ(word(parts[p], 0), 41u);
      EXPECT_EQ(word(parts[p], 4), p);
      EXPECT_EQ(word(parts[p], 8), parts.size());
      EXPECT_EQ(word(parts[p], 12), u32Length);
      EXPECT_EQ(assembler.take(parts[p].data(), parts[p].size(), &out), p + 1 == parts.size());
    }
    if (!parts.empty()) {
      EXPECT_EQ(out, m);
    }
  }
  // 2,500 bytes: the third part carries the last 452, then filler.
  const std::vector<U8> m = message(2500);
  const std::vector<Datagram> parts = cut(0, m);
  EXPECT_EQ(std::memcmp(&parts[2][16], &m[2048], 452), 0);
  EXPECT_EQ(parts[2][16 + 452], 0);
}

TEST(Sudp, ALostOrForeignPartDropsTheMessageBeingAssembled) {
  const std::vector<U8> a = message(3000), b = message(2000);
  const auto pa = cut(1, a), pb = cut(2, b);
  Assembler assembler;
  std::vector<U8> out;
  // Part 1 of a lost part 0 starts nothing; a part of another message drops the one begun.
  EXPECT_FALSE(assembler.take(pa[1].data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pa[0].data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pb[0].data(), 1040, &out));
  EXPECT_TRUE(assembler.take(pb[1].data(), 1040, &out));
  EXPECT_EQ(out, b);
  // A datagram of another size, a header whose length does not fit its part count, a part beyond the count.
  EXPECT_FALSE(assembler.take(pa[0].data(), 1039, &out));
  Datagram bad = pa[0];
  bad[12] = 0xFF;
  bad[13] = 0xFF;  // 65,535 bytes in 3 parts
  EXPECT_FALSE(assembler.take(bad.data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pa[0].data(), 1040, &out));
  Datagram beyond = pa[1];
  beyond[4] = 3;
  EXPECT_FALSE(assembler.take(beyond.data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pa[1].data(), 1040, &out)) << "the message was dropped";
}

// One datagram of a reassembly case: part `part` of message `seq` (3 parts of 2,500 bytes unless changed).
constexpr U32 kZero = 0xFFFFFFFF;
struct Step {
  U32 seq;
  U32 part;
  U32 u32Count = 0;   // 0: as cut; kZero: 0
  U32 u32Length = 0;  // 0: as cut; kZero: 0
  U32 u32Size = 1040;
};
struct ReassemblyCase {
  const char *pcName;
  std::vector<Step> steps;
  std::vector<U32> delivered;  // the messages completed, in order
  const char *pcLogged;        // a line the case must log, or none
};

Datagram datagram(const Step &s) {
  Datagram d = cut(s.seq, message(2500, s.seq))[s.part < 3 ? s.part : 2];
  setWord(&d, 4, s.part);
  if (s.u32Count != 0) setWord(&d, 8, s.u32Count == kZero ? 0 : s.u32Count);
  if (s.u32Length != 0) setWord(&d, 12, s.u32Length == kZero ? 0 : s.u32Length);
  d.resize(s.u32Size);
  return d;
}

TEST(Sudp, PartsAreCheckedOffOnceAndOnlyAWholeMessageWhosePartsAgreeIsDelivered) {
  // Message 8 follows every case: the receiver carries on with the next whole message.
  const std::vector<ReassemblyCase> cases = {
      {"in order", {{6, 0}, {6, 1}, {6, 2}}, {6}, nullptr},
      {"out of order after part 0", {{6, 0}, {6, 2}, {6, 1}}, {6}, nullptr},
      {"parts 1 and 2 before part 0", {{6, 1}, {6, 2}, {6, 0}}, {}, nullptr},
      {"part 1 of message 7 while 6 waits", {{6, 0}, {6, 1}, {7, 1}, {6, 2}, {7, 0}, {7, 2}}, {},
       "sudpReceive: sequence mismatch!!"},
      {"a lost part and a repeated one", {{6, 0}, {6, 1}, {6, 1}}, {}, "part 1 of message 6 again"},
      {"a repeated part, then the missing one", {{6, 0}, {6, 0}, {6, 2}, {6, 1}}, {6}, nullptr},
      {"1,039 bytes", {{6, 0}, {6, 1}, {6, 2, 0, 0, 1039}}, {}, "sudpReceive: got wrong sized packet. n = 1039"},
      {"1,041 bytes", {{6, 0, 0, 0, 1041}}, {}, "got wrong sized packet. n = 1041"},
      {"part 0 with count 0", {{6, 0, kZero}, {6, 1}, {6, 2}}, {}, "announces 0 parts for 2500 bytes"},
      {"part 0 with count 0 and length 0", {{6, 0, kZero, kZero}, {6, 1}, {6, 2}}, {}, "announces 0 parts for 0"},
      {"part 0 with count 0x00FFFFFF", {{6, 0, 0x00FFFFFF}, {6, 1}, {6, 2}}, {}, "announces 16777215 parts"},
      {"part 0 with count 0x00FFFFFF for all its bytes", {{6, 0, 0x00FFFFFF, 0xFFFFFC00}}, {}, "announces"},
      {"part 0 with length above count x 1,024", {{6, 0, 0, 3073}, {6, 1}, {6, 2}}, {}, "for 3073 bytes"},
      {"part 0 with length 0", {{6, 0, 0, kZero}, {6, 1}, {6, 2}}, {}, "for 0 bytes"},
      {"part 0 with more parts than its length needs", {{6, 0, 4}}, {}, "announces 4 parts"},
      {"a later part announcing more parts", {{6, 0}, {6, 2, 300, 300 * 1024}, {6, 1}}, {}, "part 0 3 for 2500"},
      {"a later part announcing a longer message", {{6, 0}, {6, 1}, {6, 2, 0, 3072}}, {}, "part 0 3 for 2500"},
      {"a later part beyond the count", {{6, 0}, {6, 3}, {6, 1}, {6, 2}}, {}, ">= messageTotalPartsCount"},
  };
  for (const ReassemblyCase &c : cases) {
    SCOPED_TRACE(c.pcName);
    Assembler assembler;
    std::vector<U32> delivered;
    testing::internal::CaptureStdout();
    std::vector<Step> steps = c.steps;
    steps.insert(steps.end(), {{8, 0}, {8, 2}, {8, 1}});
    for (const Step &s : steps) {
      const Datagram d = datagram(s);
      std::vector<U8> out;
      if (assembler.take(d.data(), d.size(), &out)) {
        EXPECT_EQ(out, message(2500, s.seq)) << "message " << s.seq;
        delivered.push_back(s.seq);
      }
    }
    const std::string sLog = testing::internal::GetCapturedStdout();
    std::vector<U32> expected = c.delivered;
    expected.push_back(8);
    EXPECT_EQ(delivered, expected);
    if (c.pcLogged != nullptr) {
      EXPECT_NE(sLog.find(c.pcLogged), std::string::npos) << sLog;
    }
    EXPECT_EQ(assembler.slot().state, SUDP_RECEIVE_WAIT_START);
    EXPECT_EQ(assembler.slot().messageBuffer, nullptr);
  }
}

// ---- the receiver task over loopback ----

constexpr U32 kLoopback = 0x0100007F;  // 127.0.0.1, first octet in the lowest byte
constexpr MBOX kClient = M_NETPING;

class SudpReceiver : public testing::Test {
 protected:
  void SetUp() override {
    ETHERNET_DOUBLE_vSetInterface(kLoopback, TRUE, FALSE);
    T_SUDP_IN_vResetForTest();
    drainSudpMail(kClient);
    drainSudpMail(M_GMSG);
    m_nSend = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(m_nSend, 0);
  }
  void TearDown() override {
    T_SUDP_IN_vResetForTest();
    drainSudpMail(kClient);
    drainSudpMail(M_GMSG);
    close(m_nSend);
    ETHERNET_DOUBLE_vSetInterface(0, FALSE, FALSE);
    ETHERNET_DOUBLE_vUseSystemInterfaces();
  }
  // Posts a (un)registration and lets the task take it.
  static void request(U32 u32Do, U32 u32Port, const char *pcGroup, U32 u32MultiPacket = 1, U32 u32Raw = 1,
                      MBOX mailbox = kClient) {
    MSG_SUDP_IN_REGISTER *pReg = sudpRegistration(u32Do, u32Port, pcGroup, u32MultiPacket, u32Raw, mailbox);
    ASSERT_EQ(L_MBOX_Send(M_SUDPIN, pReg, 3, 0), 0);
    T_SUDP_IN_vRound();
  }
  static void command(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = cmd;
    ASSERT_EQ(L_MBOX_Send(M_SUDPIN, pMsg, 3, 0), 0);
    T_SUDP_IN_vRound();
  }
  void send(U32 u32Port, const void *pv, size_t sz) {
    const sockaddr_in dst = to(u32Port);
    ASSERT_EQ(sendto(m_nSend, pv, sz, 0, reinterpret_cast<const sockaddr *>(&dst), sizeof dst),
              static_cast<ssize_t>(sz));
  }
  static sockaddr_in to(U32 u32Port) {
    sockaddr_in dst = {};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(static_cast<uint16_t>(u32Port));
    dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return dst;
  }
  // Runs rounds until the mailbox has a message (bounded only against a hang).
  template <typename T>
  static T *awaitMail(MBOX mbox) {
    for (int n = 0; n < 600; ++n) {
      if (void *pv = L_MBOX_Receive(mbox)) return static_cast<T *>(pv);
      T_SUDP_IN_vRound();
    }
    return nullptr;
  }
  static std::vector<const sudpReceiverContextType *> used() {
    std::vector<const sudpReceiverContextType *> slots;
    for (U32 s = 0; s < SUDP_RECEIVE_SLOTS; ++s) {
      if (T_SUDP_IN_pSlotForTest(s)->readSocket >= 0) slots.push_back(T_SUDP_IN_pSlotForTest(s));
    }
    return slots;
  }

  int m_nSend = -1;
};

TEST_F(SudpReceiver, PlainDatagramsOfAnyLengthAndAssembledMessagesReachTheRegisteredMailbox) {
  const U32 u32Plain = 50977, u32Parts = 50978;
  request(1, u32Plain, "0.0.0.0", 0);
  request(1, u32Parts, "239.0.0.77");
  ASSERT_EQ(used().size(), 2u);
  EXPECT_EQ(used()[1]->s32Registered, 0) << "the group is joined on registration";

  send(u32Plain, "eleven byte", 11);
  auto *pPlain = awaitMail<MSG_SUDP_IN_RECEIVE>(kClient);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pPlain->header.Cmd, CMD_ID_SUDP_IN_RECEIVE);
  EXPECT_EQ(std::string(pPlain->cpMessageBody, pPlain->u32MessageLength), "eleven byte");
  EXPECT_EQ(pPlain->u32Port, u32Plain);
  EXPECT_STREQ(pPlain->mcastAddress, "0.0.0.0");
  H_MEMORY_vFree(pPlain->cpMessageBody);
  H_MEMORY_vDumpMail(pPlain);

  // A wrong-sized datagram, then a whole message through the sender's cutting.
  testing::internal::CaptureStdout();
  const std::vector<U8> m = message(2500);
  std::vector<U8> shortOne(1039, 1);
  send(u32Parts, shortOne.data(), shortOne.size());
  const sockaddr_in dst = to(u32Parts);
  ASSERT_EQ(T_SUDP_OUT_s32SudpSend(m.data(), 2500, 5, m_nSend, &dst), 0);
  auto *pWhole = awaitMail<MSG_SUDP_IN_RECEIVE>(kClient);
  const std::string sLog = testing::internal::GetCapturedStdout();
  ASSERT_NE(pWhole, nullptr);
  EXPECT_NE(sLog.find("sudpReceive: got wrong sized packet. n = 1039"), std::string::npos) << sLog;
  EXPECT_EQ(std::vector<U8>(pWhole->cpMessageBody, pWhole->cpMessageBody + pWhole->u32MessageLength), m);
  EXPECT_EQ(pWhole->u32Port, u32Parts);
  EXPECT_STREQ(pWhole->mcastAddress, "239.0.0.77");
  H_MEMORY_vFree(pWhole->cpMessageBody);
  H_MEMORY_vDumpMail(pWhole);
  EXPECT_EQ(L_MBOX_Receive(kClient), nullptr);

  // Unregistered by port (no group): the slot is free again.
  request(0, u32Plain, "0.0.0.0");
  ASSERT_EQ(used().size(), 1u);
  EXPECT_EQ(used()[0]->port, u32Parts);
}

TEST_F(SudpReceiver, ARegistrationForAJoinedGroupChangesNothingAndANewGroupOnAUsedPortReplacesThatSlot) {
  request(1, 50979, "239.0.0.78");
  request(1, 50980, "239.0.0.78", 1, 1, M_RADAR_CLIENT);
  ASSERT_EQ(used().size(), 1u);
  EXPECT_EQ(used()[0]->port, 50979u);
  EXPECT_EQ(used()[0]->mailBox, static_cast<U32>(kClient));
  EXPECT_EQ(used()[0]->s32Registered, 0);

  request(1, 50979, "239.0.0.79");
  ASSERT_EQ(used().size(), 1u);
  EXPECT_STREQ(used()[0]->mcastAddress, "239.0.0.79");
  EXPECT_EQ(used()[0]->s32Registered, 0);

  // A reset has every group joined anew in the next round.
  testing::internal::CaptureStdout();
  command(CMD_ID_SUDP_IN_MULTICAST_RESET);
  EXPECT_EQ(used()[0]->s32Registered, -1);
  T_SUDP_IN_vRound();
  const std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_EQ(used()[0]->s32Registered, 0);
  EXPECT_NE(sLog.find("T_SUDP_IN_s32DropMulticastMembership 239.0.0.79"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("T_SUDP_IN_s32AddMulticastMembership adding ... 239.0.0.79"), std::string::npos) << sLog;

  // Plain registrations on two ports are two slots; ten slots at most.
  request(1, 50981, "0.0.0.0", 0);
  request(1, 50982, "0.0.0.0", 0);
  EXPECT_EQ(used().size(), 3u);
  for (U32 p = 50983; p < 50993; ++p) request(1, p, "0.0.0.0", 0);
  EXPECT_EQ(used().size(), SUDP_RECEIVE_SLOTS);
  request(0, 0, "239.0.0.79");
  EXPECT_EQ(used().size(), SUDP_RECEIVE_SLOTS - 1);
}

TEST_F(SudpReceiver, ATypedMessageGoesToTheRoutingTaskNoLongerThanAssembled) {
  const U32 u32Port = 50994;
  request(1, u32Port, "0.0.0.0", 1, 0);
  // A header that announces a body of 3,000 bytes in a message of 1,500.
  std::vector<U8> m(1500, 0x5A);
  GMSG_HEADER header = {};
  std::memcpy(&header.u32MsgSignature, "GMSG", 4);
  header.u32MsgSize = 3000;
  std::memcpy(m.data(), &header, sizeof header);
  const sockaddr_in dst = to(u32Port);
  ASSERT_EQ(T_SUDP_OUT_s32SudpSend(m.data(), 1500, 9, m_nSend, &dst), 0);
  auto *pTyped = awaitMail<MSG_GMSG_NEW_MESSAGE_EXT>(M_GMSG);
  ASSERT_NE(pTyped, nullptr);
  EXPECT_EQ(pTyped->header.Cmd, CMD_ID_GMSG_NEW_MESSAGE_EXT);
  EXPECT_EQ(pTyped->Mailbox, static_cast<U32>(kClient));
  EXPECT_EQ(pTyped->u32MessageLength, 1500u);
  EXPECT_EQ(L_MBOX_Receive(kClient), nullptr);
  // The routing task's adoption of the block refuses the body it does not hold (and frees the block).
  GMSG_INFO info;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(GMSG_bReceiveSocketAdapter(pTyped->cpMessageBody, pTyped->u32MessageLength, &info));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("msg body size error"), std::string::npos);
  H_MEMORY_vDumpMail(pTyped);
}

}  // namespace
