// Segmented multicast from a sender that loses, repeats, reorders and forges parts (the lossy peer in one
// namespace) to the receiver task in another: what is delivered, what is dropped with which log line, and that
// the receiver carries on with the next whole message; the datagrams as captured are the ones each case meant.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "namespaces.h"
#include "net/interface_double.h"
#include "net/gmsg.h"
#include "net/sudp.h"
#include "settings/database.h"
#include "sudp_test_util.h"
#include "test_paths.h"

namespace {

const char *const kPeerAddress = "198.18.0.2";
const char *const kUnitAddress = "198.18.0.3";
const char *const kGroup = "239.0.0.93";
const char *const kTypedGroup = "239.0.0.94";
const char *const kNewGroup = "239.0.0.95";
constexpr U32 kPort = 50891, kPlainPort = 50892, kTypedPort = 50893, kProbePort = 50899;
constexpr MBOX kClient = M_NETPING;
constexpr U32 kLength = 2500;  // three parts

std::vector<U8> message(U32 u32Length, U32 u32Seq) {
  std::vector<U8> m(u32Length);
  for (U32 i = 0; i < u32Length; ++i) m[i] = static_cast<U8>(i * 7 + u32Seq);
  return m;
}

// One datagram the peer is asked for, and what its header and size are on the wire.
struct Part {
  U32 u32Part;
  U32 u32Count = 3;
  U32 u32Length = kLength;
  U32 u32Size = SUDP_DATAGRAM_SIZE;
};
struct Burst {
  U32 u32Seq;
  std::vector<Part> parts;
};
std::string step(const Burst &b) {
  std::string s = std::to_string(b.u32Seq) + ":" + std::to_string(kLength) + ":";
  for (const Part &p : b.parts) {
    if (&p != &b.parts.front()) s += ".";
    s += std::to_string(p.u32Part);
    if (p.u32Count != 3) s += "c" + std::to_string(p.u32Count);
    if (p.u32Length != kLength) s += "l" + std::to_string(p.u32Length);
    if (p.u32Size != SUDP_DATAGRAM_SIZE) s += "s" + std::to_string(p.u32Size);
  }
  return s;
}
const Burst kWhole8 = {8, {{0}, {1}, {2}}};

struct Delivered {
  CMD_ID cmd;
  U32 u32Port;         // a raw delivery's port; a typed one's mailbox
  std::string sGroup;  // a raw delivery's group; whether the routing task adopted a typed one
  std::vector<U8> bytes;
};

class SudpLossyPeer : public testing::Test {
 protected:
  void SetUp() override {
    ETHERNET_DOUBLE_vUseSystemInterfaces();
    H_DATABASE_vEmptyForTest();
    if (!m_spaces.permitted()) GTEST_SKIP() << m_spaces.error();
    ASSERT_TRUE(m_spaces.ready()) << m_spaces.error();
    ASSERT_TRUE(m_spaces.address(0, kPeerAddress)) << m_spaces.error();
    ASSERT_TRUE(m_spaces.address(1, kUnitAddress)) << m_spaces.error();
    char acDir[] = "/tmp/corvan-sudp-lossy-XXXXXX";
    ASSERT_NE(mkdtemp(acDir), nullptr);
    m_sDir = acDir;
    m_spaces.in(1, [] { T_SUDP_IN_vResetForTest(); });
  }
  void TearDown() override {
    m_spaces.in(1, [] { T_SUDP_IN_vResetForTest(); });
    drainSudpMail(kClient);
    drainSudpMail(M_GMSG);
    if (!m_sDir.empty()) std::filesystem::remove_all(m_sDir);
    ETHERNET_DOUBLE_vSetInterface(0, FALSE, FALSE);
    ETHERNET_DOUBLE_vUseSystemInterfaces();
  }
  // A registration as a client task posts it, taken by the receiver in the unit's namespace.
  void registration(U32 u32Port, const char *pcGroup, U32 u32MultiPacket, U32 u32Raw, MBOX mailbox = kClient) {
    m_spaces.in(1, [&] {
      MSG_SUDP_IN_REGISTER *pReg = sudpRegistration(1, u32Port, pcGroup, u32MultiPacket, u32Raw, mailbox);
      ASSERT_EQ(L_MBOX_Send(M_SUDPIN, pReg, 3, 0), 0);
      T_SUDP_IN_vRound();
    });
  }
  std::string groupsJoined() {
    std::string sText;
    m_spaces.in(1, [&] {
      if (FILE *pFile = popen("ip maddr show dev eth0", "r")) {
        char ac[256];
        while (std::fgets(ac, sizeof ac, pFile) != nullptr) sText += ac;
        pclose(pFile);
      }
    });
    return sText;
  }
  static std::vector<const sudpReceiverContextType *> used() {
    std::vector<const sudpReceiverContextType *> slots;
    for (U32 s = 0; s < SUDP_RECEIVE_SLOTS; ++s) {
      if (T_SUDP_IN_pSlotForTest(s)->readSocket >= 0) slots.push_back(T_SUDP_IN_pSlotForTest(s));
    }
    return slots;
  }
  // The peer sends the steps to the address and port; then the receiver runs until `until` says the deliveries
  // are complete (the deadline only bounds a hang). What it delivered; its log lines in *psLog.
  std::vector<Delivered> exchange(const char *pcTo, U32 u32Port, const std::vector<std::string> &steps,
                                  const std::function<bool(const std::vector<Delivered> &)> &until,
                                  std::string *psLog = nullptr) {
    std::vector<std::string> words = {TEST_buildPath(CORVAN_SUDP_PEER_IN_BUILD), pcTo, std::to_string(u32Port)};
    words.insert(words.end(), steps.begin(), steps.end());
    Child peer{m_spaces.start(0, words, m_sDir + "/peer.out", m_sDir + "/peer.err")};
    EXPECT_EQ(peer.finished(), 0) << contents(m_sDir + "/peer.out") << contents(m_sDir + "/peer.err");
    EXPECT_EQ(contents(m_sDir + "/peer.err"), "");
    std::vector<Delivered> delivered;
    testing::internal::CaptureStdout();
    m_spaces.in(1, [&] {
      for (int n = 0; n < 600 && !until(delivered); ++n) {
        T_SUDP_IN_vRound();
        take(kClient, &delivered);
        take(M_GMSG, &delivered);
      }
    });
    const std::string sLog = testing::internal::GetCapturedStdout();
    if (psLog != nullptr) *psLog = sLog;
    return delivered;
  }
  static void take(MBOX mbox, std::vector<Delivered> *pDelivered) {
    while (void *pv = L_MBOX_Receive(mbox)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_SUDP_IN_RECEIVE) {
        auto *pMsg = static_cast<MSG_SUDP_IN_RECEIVE *>(pv);
        pDelivered->push_back({pHeader->Cmd, pMsg->u32Port, std::string(pMsg->mcastAddress, strnlen(pMsg->mcastAddress, 16)),
                               std::vector<U8>(pMsg->cpMessageBody, pMsg->cpMessageBody + pMsg->u32MessageLength)});
        H_MEMORY_vFree(pMsg->cpMessageBody);
      } else if (pHeader->Cmd == CMD_ID_GMSG_NEW_MESSAGE_EXT) {
        auto *pMsg = static_cast<MSG_GMSG_NEW_MESSAGE_EXT *>(pv);
        // The routing task adopts the block as a received typed message, or refuses (and frees) it.
        GMSG_INFO info;
        const BOOLEAN bAdopted = GMSG_bReceiveSocketAdapter(pMsg->cpMessageBody, pMsg->u32MessageLength, &info);
        pDelivered->push_back({pHeader->Cmd, pMsg->Mailbox, bAdopted ? "adopted" : "refused",
                               std::vector<U8>(pMsg->u32MessageLength)});
        if (bAdopted) GMSG_bFree(&info);
      }
      H_MEMORY_vDumpMail(pv);
    }
  }

  NetNamespaces m_spaces;
  std::string m_sDir;
};

bool hasMessage8(const std::vector<Delivered> &d) {
  return !d.empty() && d.back().bytes == message(kLength, 8);
}

TEST_F(SudpLossyPeer, LostRepeatedReorderedAndForgedPartsDeliverOnlyWholeMessagesAndTheReceiverCarriesOn) {
  registration(kPort, kGroup, 1, 1);
  ASSERT_EQ(used().size(), 1u);
  EXPECT_NE(groupsJoined().find(kGroup), std::string::npos) << groupsJoined();
  Capture capture(m_spaces, 1, m_sDir + "/lossy.pcap",
                  "udp dst port " + std::to_string(kPort) + " or udp dst port " + std::to_string(kProbePort), 96);
  ASSERT_TRUE(capture.running()) << capture.log();
  ASSERT_TRUE(capture.awaitProbe(m_spaces, 0, kGroup, kProbePort)) << capture.log();

  // Each case is followed by message 8, whole: the receiver takes it whatever came before.
  const struct {
    const char *pcName;
    std::vector<Burst> bursts;
    std::vector<U32> delivered;  // before message 8
    const char *pcLogged;
  } cases[] = {
      {"parts out of order after part 0", {{6, {{0}, {2}, {1}}}}, {6}, nullptr},
      {"parts 1 and 2 before part 0", {{6, {{1}, {2}, {0}}}}, {}, "sudpReceive: sequence mismatch!!"},
      // Message 6 would be whole with its part 2, and message 7 with its parts 0 and 2 had its part 1 started it.
      {"part 1 of message 7 while 6 waits drops 6", {{6, {{0}, {1}}}, {7, {{1}}}, {6, {{2}}}}, {},
       "sudpReceive: sequence mismatch!!"},
      {"part 1 of message 7 while 6 waits does not start 7", {{6, {{0}, {1}}}, {7, {{1}, {0}, {2}}}}, {},
       "sudpReceive: sequence mismatch!!"},
      {"a lost part and a repeated part", {{6, {{0}, {1}, {1}}}}, {}, "part 1 of message 6 again"},
      {"a datagram of 1,039 bytes", {{6, {{0}, {1}, {2, 3, kLength, 1039}}}}, {},
       "sudpReceive: got wrong sized packet. n = 1039"},
      {"part 0 with count 0", {{6, {{0, 0}, {1}, {2}}}}, {}, "announces 0 parts for 2500 bytes"},
      {"part 0 with count 0x00FFFFFF", {{6, {{0, 0x00FFFFFF}, {1}, {2}}}}, {}, "announces 16777215 parts"},
      {"part 0 with length above count x 1,024", {{6, {{0, 3, 3073}, {1}, {2}}}}, {}, "announces 3 parts for 3073"},
  };
  std::vector<Part> wire;  // every datagram of port kPort, as the cases meant them
  std::vector<U32> seqs;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pcName);
    std::vector<std::string> steps;
    std::vector<Burst> bursts = c.bursts;
    bursts.push_back(kWhole8);
    for (const Burst &b : bursts) {
      steps.push_back(step(b));
      for (const Part &p : b.parts) {
        wire.push_back(p);
        seqs.push_back(b.u32Seq);
      }
    }
    std::string sLog;
    const std::vector<Delivered> delivered = exchange(kGroup, kPort, steps, hasMessage8, &sLog);
    std::vector<std::vector<U8>> expected;
    for (U32 u32Seq : c.delivered) expected.push_back(message(kLength, u32Seq));
    expected.push_back(message(kLength, 8));
    std::vector<std::vector<U8>> got;
    for (const Delivered &d : delivered) {
      EXPECT_EQ(d.cmd, CMD_ID_SUDP_IN_RECEIVE);
      EXPECT_EQ(d.u32Port, kPort);
      EXPECT_EQ(d.sGroup, kGroup);
      got.push_back(d.bytes);
    }
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "delivered other messages than the whole ones";
    if (c.pcLogged != nullptr) {
      EXPECT_NE(sLog.find(c.pcLogged), std::string::npos) << sLog;
    }
  }

  // The capture (tshark -Y udp) holds each case's datagrams as it meant them, in order: the peer did lose,
  // repeat, reorder and forge.
  ASSERT_TRUE(capture.awaitPackets("udp.dstport == " + std::to_string(kPort), wire.size())) << capture.log();
  std::vector<std::string> lines =
      capture.read("-Y 'udp.dstport == " + std::to_string(kPort) + "' -T fields -E separator=, -e udp.length -e udp.payload");
  ASSERT_EQ(lines.size(), wire.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const size_t comma = lines[i].find(',');
    ASSERT_NE(comma, std::string::npos);
    EXPECT_EQ(std::stoul(lines[i].substr(0, comma)), wire[i].u32Size + 8) << "datagram " << i;
    const std::string sHex = lines[i].substr(comma + 1);
    ASSERT_GE(sHex.size(), 32u);
    std::vector<U32> header;
    for (size_t w = 0; w < 4; ++w) {
      U32 u = 0;
      for (int b = 3; b >= 0; --b) u = u << 8 | std::stoul(sHex.substr(w * 8 + static_cast<size_t>(b) * 2, 2), nullptr, 16);
      header.push_back(u);
    }
    EXPECT_EQ(header, (std::vector<U32>{seqs[i], wire[i].u32Part, wire[i].u32Count, wire[i].u32Length}))
        << "datagram " << i;
  }
}

TEST_F(SudpLossyPeer, PlainAndTypedRegistrationsAndRegisteringAgainForAGroupOrAPort) {
  registration(kPort, kGroup, 1, 1);
  registration(kPlainPort, "0.0.0.0", 0, 1);
  registration(kTypedPort, kTypedGroup, 1, 0);
  ASSERT_EQ(used().size(), 3u);

  // 11 bytes on a registration without parts are a message.
  std::vector<Delivered> delivered =
      exchange(kUnitAddress, kPlainPort, {"plain:11"}, [](const std::vector<Delivered> &d) { return !d.empty(); });
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].bytes, message(11, 0));
  EXPECT_EQ(delivered[0].u32Port, kPlainPort);
  EXPECT_EQ(delivered[0].sGroup, "0.0.0.0");

  // A typed message whose header announces more than was assembled reaches the routing task as long as it was
  // assembled, which refuses it; the next whole one is taken.
  std::string sLog;
  delivered = exchange(kTypedGroup, kTypedPort,
                       {"typed:9:1500:3000", "typed:10:1500:" + std::to_string(1500 - sizeof(GMSG_HEADER))},
                       [](const std::vector<Delivered> &d) { return d.size() == 2; }, &sLog);
  ASSERT_EQ(delivered.size(), 2u);
  for (const Delivered &d : delivered) {
    EXPECT_EQ(d.cmd, CMD_ID_GMSG_NEW_MESSAGE_EXT);
    EXPECT_EQ(d.u32Port, static_cast<U32>(kClient)) << "for the registered mailbox";
    EXPECT_EQ(d.bytes.size(), 1500u);
  }
  EXPECT_EQ(delivered[0].sGroup, "refused");
  EXPECT_EQ(delivered[1].sGroup, "adopted");
  EXPECT_NE(sLog.find("msg body size error"), std::string::npos) << sLog;

  // Registering again for a joined group changes nothing, even with another port and mailbox.
  registration(kPort + 10, kGroup, 1, 1, M_RADAR_CLIENT);
  ASSERT_EQ(used().size(), 3u);
  EXPECT_EQ(used()[0]->port, kPort);
  EXPECT_EQ(used()[0]->mailBox, static_cast<U32>(kClient));
  EXPECT_NE(groupsJoined().find(kGroup), std::string::npos);
  delivered = exchange(kGroup, kPort, {step(kWhole8)}, hasMessage8);
  EXPECT_EQ(delivered.size(), 1u);

  // A new group on a used port replaces that slot: the old group is left, the new one joined and delivered.
  registration(kPort, kNewGroup, 1, 1);
  ASSERT_EQ(used().size(), 3u);
  const std::string sGroups = groupsJoined();
  EXPECT_EQ(sGroups.find(kGroup), std::string::npos) << sGroups;
  EXPECT_NE(sGroups.find(kNewGroup), std::string::npos) << sGroups;
  // Message 6 to the old group first: taken, it would come before message 8 of the new one.
  exchange(kGroup, kPort, {step({6, {{0}, {1}, {2}}})}, [](const std::vector<Delivered> &) { return true; });
  delivered = exchange(kNewGroup, kPort, {step(kWhole8)}, hasMessage8);
  ASSERT_EQ(delivered.size(), 1u) << "the old group is no longer taken";
  EXPECT_EQ(delivered[0].sGroup, kNewGroup);
}

}  // namespace
