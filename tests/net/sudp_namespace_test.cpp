// Segmented multicast between two network namespaces of the test's own: the sender's datagrams on the wire,
// the group joined by the receiver, and no copy of the stream for the sending unit itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "namespaces.h"
#include "net/interface_double.h"
#include "net/sudp.h"
#include "settings/database.h"
#include "sudp_test_util.h"

namespace {

constexpr const char *kGroup = "239.0.0.92";
constexpr U32 kPort = 50890;
constexpr MBOX kClient = M_NETPING;

std::vector<U8> message(U32 u32Length) {
  std::vector<U8> m(u32Length);
  for (U32 i = 0; i < u32Length; ++i) m[i] = static_cast<U8>(i * 13 + 1);
  return m;
}

// The bytes go to the sender as the alternate transport posts them.
void post(const std::vector<U8> &m, U32 u32MultiPacket = 1) {
  auto *pSend = static_cast<MSG_SUDP_OUT_SEND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_OUT_SEND)));
  pSend->header.Cmd = CMD_ID_SUDP_OUT_SEND;
  pSend->ucpMessage = static_cast<U8 *>(H_MEMORY_pvMalloc(std::max<U32>(static_cast<U32>(m.size()), 1)));
  if (!m.empty()) std::memcpy(pSend->ucpMessage, m.data(), m.size());
  pSend->u32MessageLength = static_cast<U32>(m.size());
  in_addr group = {};
  inet_pton(AF_INET, kGroup, &group);
  std::memcpy(&pSend->u32Address, &group.s_addr, 4);
  pSend->u32Port = kPort;
  pSend->u32Raw = 1;
  pSend->u32MultiPacket = u32MultiPacket;
  ASSERT_TRUE(T_SUDP_OUT_bHandleMail(pSend));
}

std::string groupsJoined(NetNamespaces &spaces, int n) {
  std::string sText;
  spaces.in(n, [&] {
    if (FILE *pFile = popen("ip maddr show dev eth0", "r")) {
      char ac[256];
      while (std::fgets(ac, sizeof ac, pFile) != nullptr) sText += ac;
      pclose(pFile);
    }
  });
  return sText;
}

U32 hexWord(const std::string &sHex, size_t szWord) {
  U32 u = 0;
  for (int b = 3; b >= 0; --b) u = u << 8 | std::stoul(sHex.substr(szWord * 8 + static_cast<size_t>(b) * 2, 2), nullptr, 16);
  return u;
}

std::vector<std::string> fields(const std::string &sLine) {
  std::vector<std::string> f;
  size_t from = 0;
  for (size_t comma; (comma = sLine.find(',', from)) != std::string::npos; from = comma + 1) {
    f.push_back(sLine.substr(from, comma - from));
  }
  f.push_back(sLine.substr(from));
  return f;
}

TEST(SudpNamespaces, AStreamGoesOutInWholeDatagramsToTheGroupAndOnlyTheOtherUnitTakesIt) {
  ETHERNET_DOUBLE_vUseSystemInterfaces();
  H_DATABASE_vEmptyForTest();
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, "198.18.0.2")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, "198.18.0.3")) << spaces.error();

  // The receiving unit: joined on registration.
  spaces.in(1, [] {
    T_SUDP_IN_vResetForTest();
    MSG_SUDP_IN_REGISTER *pReg = sudpRegistration(1, kPort, kGroup, 1, 1, kClient);
    T_SUDP_IN_vHandleMail(pReg);
  });
  EXPECT_NE(groupsJoined(spaces, 1).find(kGroup), std::string::npos) << groupsJoined(spaces, 1);
  EXPECT_EQ(T_SUDP_IN_pSlotForTest(0)->s32Registered, 0);

  // The sending unit, with a socket of its own in the group: its own stream must not come back to it.
  int nOwn = -1;
  spaces.in(0, [&] {
    T_SUDP_OUT_vOpen();
    nOwn = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int nOn = 1;
    setsockopt(nOwn, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(kPort);
    bind(nOwn, reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
    ip_mreq mreq = {};
    inet_pton(AF_INET, kGroup, &mreq.imr_multiaddr);
    inet_pton(AF_INET, "198.18.0.2", &mreq.imr_interface);
    ASSERT_EQ(setsockopt(nOwn, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq), 0);
  });
  ASSERT_GE(nOwn, 0);

  char acDir[] = "/tmp/sudp-namespaces-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sFile = std::string(acDir) + "/capture.pcap";
  // The capture's folder goes also when an assertion ends the test early.
  CaptureFolder folder{acDir, sFile};
  Capture capture(spaces, 1, sFile, kPort);
  ASSERT_TRUE(capture.running()) << "tshark does not capture: " << capture.log();
  ASSERT_TRUE(capture.awaitProbe(spaces, 0, kGroup, kPort)) << capture.log();
  const std::vector<U8> m2500 = message(2500), m1024 = message(1024);
  post(m2500);
  post(m1024);
  post({});
  // A plain datagram last: once dumpcap has written it, it has written everything sent before it.
  post({1, 2, 3, 4, 5}, 0);

  // Both whole messages reach the registered mailbox, in order (the deadline only bounds a hang).
  std::vector<std::vector<U8>> delivered;
  spaces.in(1, [&] {
    for (int n = 0; n < 300 && delivered.size() < 2; ++n) {
      T_SUDP_IN_vRound();
      while (auto *pMsg = static_cast<MSG_SUDP_IN_RECEIVE *>(L_MBOX_Receive(kClient))) {
        delivered.emplace_back(pMsg->cpMessageBody, pMsg->cpMessageBody + pMsg->u32MessageLength);
        H_MEMORY_vFree(pMsg->cpMessageBody);
        H_MEMORY_vDumpMail(pMsg);
      }
    }
  });
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0], m2500);
  EXPECT_EQ(delivered[1], m1024);

  // After a reset the group is joined anew.
  spaces.in(1, [] {
    auto *pReset = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pReset->Cmd = CMD_ID_SUDP_IN_MULTICAST_RESET;
    T_SUDP_IN_vHandleMail(pReset);
    T_SUDP_IN_vRound();
  });
  EXPECT_EQ(T_SUDP_IN_pSlotForTest(0)->s32Registered, 0);
  EXPECT_NE(groupsJoined(spaces, 1).find(kGroup), std::string::npos);

  // On the wire: three datagrams of one message, then one; nothing for the empty message. dumpcap may
  // write them a while after the receiver took them (the deadline only bounds a hang).
  EXPECT_TRUE(capture.awaitPackets("udp.length == 13", 1, 30)) << "the plain datagram was not captured";
  const std::vector<std::string> lines = capture.stop();
  std::vector<std::vector<U32>> headers;
  for (const std::string &sLine : lines) {
    const std::vector<std::string> f = fields(sLine);
    if (f.size() < 5 || f[2] != std::to_string(kPort) || f[3] == "9") continue;  // a probe
    if (f[3] == "13") {
      EXPECT_EQ(f[4], "0102030405") << "the plain datagram as it was given";
      continue;
    }
    EXPECT_EQ(f[0], kGroup) << sLine;
    EXPECT_EQ(f[3], "1048") << sLine;  // 8 bytes of UDP header and 1,040
    ASSERT_GE(f[4].size(), 32u) << sLine;
    headers.push_back({hexWord(f[4], 0), hexWord(f[4], 1), hexWord(f[4], 2), hexWord(f[4], 3)});
  }
  std::string sLines;
  for (const std::string &sLine : lines) sLines += sLine + "\n";
  ASSERT_EQ(headers.size(), 4u) << sLines << capture.log();
  const U32 u32First = headers[0][0];
  for (U32 p = 0; p < 3; ++p) {
    EXPECT_EQ(headers[p], (std::vector<U32>{u32First, p, 3, 2500})) << "part " << p;
  }
  EXPECT_EQ(headers[3], (std::vector<U32>{u32First + 1, 0, 1, 1024}));

  // Nothing came back to the sending unit.
  U8 au8[SUDP_DATAGRAM_SIZE];
  EXPECT_LT(recv(nOwn, au8, sizeof au8, MSG_DONTWAIT), 0);
  close(nOwn);
  spaces.in(1, [] { T_SUDP_IN_vResetForTest(); });
  ETHERNET_DOUBLE_vSetInterface(0, FALSE, FALSE);
  ETHERNET_DOUBLE_vUseSystemInterfaces();
}

}  // namespace
