// The routing tasks between two network namespaces: this process is one unit, the routing peer the other.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "net/sudp.h"
#include "route_fixture.h"
#include "run_apart.h"

namespace route_test {
namespace {

TEST_RUN_APART(RouteNamespaces);

TEST_F(RouteNamespaces, OneWayAndRequestReplyTravelBothWaysThroughTheMaps) {
  const GMSG_ADDRESS to = peer();
  // This unit to the peer: one-way, echoed one-way back.
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "hello", 7); }));
  Got got;
  ASSERT_TRUE(takeText("echo:hello", &got)) << peerOutput();
  EXPECT_EQ(got.u32MsgId, GMSG_ID_NMEA_RECEIVE_DATA);
  EXPECT_EQ(got.u32Flags, 0u);
  EXPECT_FALSE(got.bReply);

  // A request, answered with its tokens; the reply carries the request's body copy.
  ASSERT_TRUE(call([&] { return U_GMSG_bRequest(kMailbox, &to, GMSG_ID_NMEA_REQUEST_DATA, &DT_STRING, "q1", 41); }));
  ASSERT_TRUE(takeText("re:q1", &got)) << peerOutput();
  EXPECT_EQ(got.u32Flags, static_cast<U32>(GMSG_FLAG_REPLY));
  EXPECT_TRUE(got.bReply);
  EXPECT_TRUE(got.bRequestCopy);
  EXPECT_EQ(got.u64Token, 41u);

  // The peer to this unit: a request answered by this unit's map, whose answer the peer takes.
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoWaitAsync(kMailbox, &to, GMSG_ID_NMEA_SEND_DIAG_GPS_DATA, &DT_STRING, "ask", 0, 500); }));
  ASSERT_TRUE(take([](const Got &g) { return g.u32MsgId == GMSG_ID_NAV_REQUEST_DATA; }, &got)) << peerOutput();
  EXPECT_EQ(got.sText, "from-peer");
  EXPECT_EQ(got.u32Flags, static_cast<U32>(GMSG_FLAG_REQUEST));
  EXPECT_TRUE(awaitPeer("peer: one-way self:from-peer")) << peerOutput();
  // One outgoing and one accepted connection each way, kept open: a second exchange opens nothing new.
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "again", 0); }));
  ASSERT_TRUE(takeText("echo:again", &got));
  EXPECT_EQ(peerCount("peer: disconnect"), 0u);
}

TEST_F(RouteNamespaces, SendingToItsOwnAddressGoesThroughTheMapAndUnhandledRequestsGetStatusTwo) {
  const GMSG_ADDRESS own = self();
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &own, GMSG_ID_NAV_RECEIVE_DATA, &DT_STRING, "me", 0); }));
  Got got;
  ASSERT_TRUE(takeText("me", &got));
  // A request to itself, answered by its own map through the same pair of connections.
  ASSERT_TRUE(call([&] { return U_GMSG_bRequest(kMailbox, &own, GMSG_ID_NAV_REQUEST_DATA, &DT_STRING, "mine", 5); }));
  ASSERT_TRUE(takeText("self:mine", &got));
  EXPECT_TRUE(got.bReply);

  // No map row: the default handler answers status 2 and logs the class and offset.
  ASSERT_TRUE(call([&] { return U_GMSG_bRequest(kMailbox, &own, kUnmappedNav9, &DT_STRING, "x", 99); }));
  ASSERT_TRUE(take([](const Got &g) { return g.u32MsgId == GMSG_ID_STATUS; }, &got)) << log();
  EXPECT_EQ(got.status.u32MsgStatus, GMSG_STATUS_NOT_HANDLED);
  EXPECT_EQ(got.status.u32MsgId, static_cast<U32>(kUnmappedNav9));
  EXPECT_EQ(got.status.u64Token, 99u);
  EXPECT_TRUE(got.bReply);
  EXPECT_NE(log().find("Unhandled Message - Class: Nav, Offset: 9"), std::string::npos) << log();
  // A handler that refuses a request: the same line, logged before the status reply.
  ASSERT_TRUE(call([&] { return U_GMSG_bRequest(kMailbox, &own, GMSG_ID_NMEA_REQUEST_DATA, &DT_STRING, "no", 0); }));
  ASSERT_TRUE(take([](const Got &g) { return g.u32MsgId == GMSG_ID_STATUS; }, &got));
  EXPECT_EQ(got.status.u32MsgStatus, GMSG_STATUS_NOT_HANDLED);
  const std::string sRefused = std::string("Unhandled Message - Class: ") +
                               s_cServiceClass[GMSG_ID_NMEA_REQUEST_DATA >> 16] + ", Offset: " +
                               std::to_string(GMSG_ID_NMEA_REQUEST_DATA & 0xFFFF);
  EXPECT_NE(log().find(sRefused), std::string::npos) << log();
  // Nothing was disconnected on the way.
  std::lock_guard<std::mutex> lock(owner().mutex);
  EXPECT_TRUE(owner().disconnects.empty());
}

TEST_F(RouteNamespaces, AnUnansweredRequestComesBackAsStatusThreeAndALateReplyIsUnmatched) {
  const GMSG_ADDRESS to = peer();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(call([&] { return U_GMSG_bRequest(kMailbox, &to, GMSG_ID_NMEA_REQUEST_DATA, &DT_STRING, "silent", 77); }));
  Got got;
  ASSERT_TRUE(take([](const Got &g) { return g.u32MsgId == GMSG_ID_STATUS; }, &got)) << log();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(got.status.u32MsgStatus, GMSG_STATUS_TIMED_OUT);
  EXPECT_EQ(got.status.u32MsgId, static_cast<U32>(GMSG_ID_NMEA_REQUEST_DATA));
  EXPECT_EQ(got.status.u64Token, 77u);
  EXPECT_TRUE(got.bReply);
  EXPECT_TRUE(got.bRequestCopy);
  // Between 11 and 12 sweeps of 250 ms (a loaded machine only makes it later).
  EXPECT_GE(waited, std::chrono::milliseconds(2700));
  // The peer answers now: delivered, but as an unmatched reply.
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_SEND_DIAG_GPS_DATA, &DT_STRING, "late", 0); }));
  ASSERT_TRUE(takeText("re:late", &got)) << peerOutput();
  EXPECT_FALSE(got.bReply);
  EXPECT_TRUE(awaitLog("GMSG_bHandleSynchronously: Got unmatched reply."));
}

TEST_F(RouteNamespaces, SendsFailWithoutAddressOrListenerAndAreTriedAgain) {
  // Nobody listens on this port of the peer: FALSE at once (refused), and the next send tries anew.
  const GMSG_ADDRESS nobody = address(kPeerAddress, 50999);
  for (int n = 0; n < 2; ++n) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &nobody, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "x", 0); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  const std::string sLog = log();
  size_t szTries = 0;
  for (size_t at = sLog.find("T_GMSG_vHandleSendMessage: Socket Node not found"); at != std::string::npos;
       at = sLog.find("T_GMSG_vHandleSendMessage: Socket Node not found", at + 1)) {
    ++szTries;
  }
  EXPECT_EQ(szTries, 2u) << sLog;
  // Not waiting: TRUE although it cannot arrive.
  EXPECT_TRUE(call([&] { return U_GMSG_bSendMsgNoWait(kMailbox, &nobody, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "y", 0, 500); }));
  EXPECT_TRUE(awaitLog("T_GMSG_vHandleSendMessage: Socket Node not found", 30));

  // Without an address on the interface: FALSE, and no connection is made.
  ASSERT_TRUE(m_spaces->removeAddress(0, kOwnAddress));
  const GMSG_ADDRESS to = peer();
  EXPECT_FALSE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "z", 0); }));
  EXPECT_EQ(peerCount("peer: one-way"), 0u);
  ASSERT_TRUE(m_spaces->address(0, kOwnAddress));
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "back", 0); }));
  Got got;
  EXPECT_TRUE(takeText("echo:back", &got));
  EXPECT_EQ(peerCount("peer: one-way"), 1u);
}

TEST_F(RouteNamespaces, ASecondMessageWaitsUnreadUntilTheFirstIsDispatched) {
  const GMSG_ADDRESS own = self();
  {
    std::lock_guard<std::mutex> lock(owner().mutex);
    owner().bHold = true;
  }
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &own, GMSG_ID_NAV_RECEIVE_DATA, &DT_STRING, "first", 0); }));
  ASSERT_TRUE(await([] {
    std::lock_guard<std::mutex> lock(owner().mutex);
    return owner().held.size() == 1;
  }));
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &own, GMSG_ID_NAV_RECEIVE_DATA, &DT_STRING, "second", 0); }));
  // The second waits in the socket while the first is with the owner. Four round trips through the peer,
  // each echoed to this mailbox (where the echoes wait as well), take many select rounds of both units.
  const GMSG_ADDRESS to = peer();
  for (int n = 1; n <= 4; ++n) {
    ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "ping", 0); }));
    ASSERT_TRUE(await([&] { return peerCount("peer: echo sent 1") == static_cast<size_t>(n); })) << peerOutput();
  }
  {
    std::lock_guard<std::mutex> lock(owner().mutex);
    EXPECT_EQ(owner().held.size(), 1u);
  }
  dispatchHeld();
  Got got;
  ASSERT_TRUE(takeText("first", &got));
  ASSERT_TRUE(takeText("second", &got));
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(takeText("echo:ping", &got));
}

TEST_F(RouteNamespaces, UnregisteringAMailboxInUseIsDeferredAndItsSendsFailAtOnce) {
  const GMSG_ADDRESS own = self();
  {
    std::lock_guard<std::mutex> lock(owner().mutex);
    owner().bHold = true;
  }
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &own, GMSG_ID_NAV_RECEIVE_DATA, &DT_STRING, "held", 0); }));
  ASSERT_TRUE(await([] {
    std::lock_guard<std::mutex> lock(owner().mutex);
    return owner().held.size() == 1;
  }));
  EXPECT_FALSE(call([] { return U_GMSG_bUnregisterMailbox(kMailbox); }));
  EXPECT_FALSE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &own, GMSG_ID_NAV_RECEIVE_DATA, &DT_STRING, "x", 0); }));
  EXPECT_FALSE(call([] { return U_GMSG_bGetMailboxAddress(nullptr, kMailbox); }));
  EXPECT_FALSE(call([] { return U_GMSG_bUnregisterMailbox(kMailbox); }));
  // The last use ends: the node goes, with its connections (told to the owner), and the port is free again.
  dispatchHeld();
  Got got;
  ASSERT_TRUE(takeText("held", &got));
  ASSERT_TRUE(await([] {
    std::lock_guard<std::mutex> lock(owner().mutex);
    return owner().disconnects.size() >= 2;
  }));
  ASSERT_TRUE(call([] { return U_GMSG_bRegisterMailbox(kMailbox, RES_NAV, SEMA_GMSG_NAV, s_map, kOwnPort); }));
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &own, GMSG_ID_NAV_RECEIVE_DATA, &DT_STRING, "again", 0); }));
  EXPECT_TRUE(takeText("again", &got));
  // An idle mailbox goes at once.
  EXPECT_TRUE(call([] { return U_GMSG_bUnregisterMailbox(kMailbox); }));
}

TEST_F(RouteNamespaces, ATypedSendFromADatagramMailboxFailsAndRawDatagramsTravel) {
  constexpr MBOX kDatagram = M_ALARM;
  constexpr U16 kDatagramPort = 50753;
  ASSERT_TRUE(call([] { return U_GMSG_bRegisterMailboxAll(kDatagram, RES_ALARM, SEMA_GMSG_ALARM, s_map, kDatagramPort, TRUE); }));
  const GMSG_ADDRESS to = address(kPeerAddress, 50770);
  EXPECT_FALSE(call([&] { return U_GMSG_bSendMsgNoReply(kDatagram, &to, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "t", 0); }));
  EXPECT_TRUE(awaitLog("T_GMSG_vHandleSendMessage: Handle UDP Send Failure"));
  // Raw bytes to the peer's namespace arrive as they are.
  int nSocket = -1;
  m_spaces->in(1, [&] { nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); });
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(50770);
  ASSERT_EQ(bind(nSocket, reinterpret_cast<const sockaddr *>(&sa), sizeof sa), 0);
  const U8 au8[5] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(call([&] { return U_GMSG_bSendUdpMsgNoReply(kDatagram, &to, GMSG_ID_DEFAULT_UNKNOWN, nullptr, au8, 0, 5); }));
  U8 au8In[16] = {};
  EXPECT_EQ(recv(nSocket, au8In, sizeof au8In, 0), 5);
  EXPECT_EQ(std::memcmp(au8In, au8, 5), 0);
  close(nSocket);
  EXPECT_TRUE(call([] { return U_GMSG_bUnregisterMailbox(kDatagram); }));
}

// A connection of this test straight to the peer's port, made in this unit's namespace.
int rawConnection(NetNamespaces &spaces) {
  int nSocket = -1;
  spaces.in(0, [&] { nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); });
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(kPeerPort);
  inet_pton(AF_INET, kPeerAddress, &sa.sin_addr);
  if (connect(nSocket, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0) {
    close(nSocket);
    return -1;
  }
  return nSocket;
}

GMSG_HEADER header(GMSG_ID_TYPE eId, U32 u32Size) {
  GMSG_HEADER h = {};
  h.u32MsgSignature = GMSG_SIGNATURE;
  h.u32MsgId = eId;
  h.u32MsgSize = u32Size;
  h.u64Token = GMSG_NO_TOKEN;
  h.u64ReplyToken = GMSG_NO_TOKEN;
  return h;
}

TEST_F(RouteNamespaces, HostileHeadersCloseTheirConnectionAndThePeerKeepsRunning) {
  const GMSG_ADDRESS to = peer();
  Got got;
  struct Case {
    const char *pcWhat;
    std::vector<U8> bytes;
    const char *pcPeerLine;  // what the peer logs about it
  };
  std::vector<Case> cases;
  {
    const GMSG_HEADER h = header(GMSG_ID_NMEA_RECEIVE_DATA, 0xFFFFFFF0u);
    const U8 *pu8 = reinterpret_cast<const U8 *>(&h);
    cases.push_back({"a header announcing 0xFFFFFFF0 body bytes", {pu8, pu8 + sizeof h},
                     "T_GMSG_vHandleNewMessage: Receive Message Failure"});
    cases.push_back({"a header cut after 40 bytes", {pu8, pu8 + 40}, "peer: disconnect 0.0.0.0:0"});
    const GMSG_HEADER counted = header(GMSG_ID_NMEA_SEND_DIAG_GPS_DATA, 6);
    std::vector<U8> body(reinterpret_cast<const U8 *>(&counted), reinterpret_cast<const U8 *>(&counted) + sizeof counted);
    for (char c : std::string("abcdef")) body.push_back(static_cast<U8>(c));  // a text whose end lies beyond the body
    cases.push_back({"a body whose text runs past its length", body, "DT_STRING body of 6 bytes not rebuilt"});
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].pcWhat);
    const int nSocket = rawConnection(*m_spaces);
    ASSERT_GE(nSocket, 0);
    ASSERT_EQ(send(nSocket, cases[i].bytes.data(), cases[i].bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(cases[i].bytes.size()));
    if (i == 1) shutdown(nSocket, SHUT_WR);  // the rest of the header never comes
    EXPECT_TRUE(awaitPeer(cases[i].pcPeerLine)) << peerOutput();
    close(nSocket);
    // The same mailbox still answers.
    const std::string sText = "after" + std::to_string(i);
    ASSERT_TRUE(call([&] { return U_GMSG_bRequest(kMailbox, &to, GMSG_ID_NMEA_REQUEST_DATA, &DT_STRING, sText.c_str(), 0); }));
    ASSERT_TRUE(takeText("re:" + sText, &got)) << peerOutput();
  }
}

TEST_F(RouteNamespaces, APeerThatBreaksItsConnectionIsReportedByCommand119) {
  const GMSG_ADDRESS to = peer();
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "hi", 0); }));
  Got got;
  ASSERT_TRUE(takeText("echo:hi", &got));
  // The peer ends: both of its connections with this unit break.
  kill(m_peer.pid, SIGKILL);
  waitpid(m_peer.pid, nullptr, 0);
  m_peer.pid = -1;
  ASSERT_TRUE(await([] {
    std::lock_guard<std::mutex> lock(owner().mutex);
    return !owner().disconnects.empty();
  }));
  std::lock_guard<std::mutex> lock(owner().mutex);
  // The accepted connection delivered the echo from the peer's mailbox: that is the address told.
  EXPECT_TRUE(GMSG_bAddressEqual(&owner().disconnects.front(), &to));
}

TEST_F(RouteNamespaces, TheTcpStreamsSplitIntoWholeMessages) {
  const std::string sCapture = m_sDir + "/capture.pcap";
  Capture capture(*m_spaces, 1, sCapture, "tcp port " + std::to_string(kPeerPort), 0);
  ASSERT_TRUE(capture.running()) << "tshark does not capture: " << capture.log();
  const GMSG_ADDRESS to = peer();
  // Bodies from a few bytes to beyond several 32 KiB writes and many segments.
  const std::vector<size_t> sizes = {1, 1023, 1024, 40000, 150000, 262000};
  for (size_t szSize : sizes) {
    const std::string sText(szSize, 'a' + static_cast<char>(szSize % 26));
    ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_SEND_CHART_GPS_DATA, &DT_STRING, sText.c_str(), 0); }));
  }
  ASSERT_TRUE(call([&] { return U_GMSG_bRequest(kMailbox, &to, GMSG_ID_NMEA_REQUEST_DATA, &DT_STRING, "end", 0); }));
  Got got;
  ASSERT_TRUE(takeText("re:end", &got)) << peerOutput();
  // The reply travelled on the peer's connection to this unit: once it is in the file, so is all before it.
  ASSERT_TRUE(capture.awaitPackets("tcp.srcport == " + std::to_string(kPeerPort) + " && tcp.len > 0", 1) ||
              capture.awaitPackets("tcp.dstport == " + std::to_string(kOwnPort) + " && tcp.len > 0", 1));
  size_t szSegments = 0;
  const std::string sStream = capture.clientStream(&szSegments);
  size_t at = 0, szMessages = 0;
  while (at + sizeof(GMSG_HEADER) <= sStream.size()) {
    GMSG_HEADER h;
    std::memcpy(&h, sStream.data() + at, sizeof h);
    ASSERT_EQ(std::memcmp(&h.u32MsgSignature, "GMSG", 4), 0) << "at byte " << at;
    at += sizeof h + h.u32MsgSize;
    ++szMessages;
  }
  EXPECT_EQ(at, sStream.size()) << "bytes left over";
  EXPECT_EQ(szMessages, sizes.size() + 1);
  EXPECT_GT(szSegments, szMessages);
}

}  // namespace
}  // namespace route_test

namespace route_test {
namespace {

// The alternate transport hands the whole composed message (or the caller's raw block) to the segmented
// multicast sender's mailbox.
TEST_F(RouteNamespaces, TheAlternateTransportHandsWholeMessagesToTheStreamSender) {
  const GMSG_ADDRESS group = address("239.0.0.5", 50700);
  const GMSG_ALT_TRANSPORT composed = {FALSE, 0, 1};
  ASSERT_TRUE(call([&] {
    return U_GMSG_bSendMsgNoReplyAlt(kMailbox, &group, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING,
                                     const_cast<char *>("alt"), 0, &composed);
  }));
  auto *pSend = static_cast<MSG_SUDP_OUT_SEND *>(L_MBOX_Receive(M_SUDPOUT));
  ASSERT_NE(pSend, nullptr);
  EXPECT_EQ(pSend->header.Cmd, CMD_ID_SUDP_OUT_SEND);
  EXPECT_EQ(pSend->u32MessageLength, sizeof(GMSG_HEADER) + 4);
  EXPECT_EQ(std::memcmp(pSend->ucpMessage, "GMSG", 4), 0);
  EXPECT_STREQ(reinterpret_cast<const char *>(pSend->ucpMessage) + sizeof(GMSG_HEADER), "alt");
  EXPECT_EQ(pSend->u32Address, group.uAddr.SocketAddress.u32Address);
  EXPECT_EQ(pSend->u32Port, 50700u);
  EXPECT_EQ(pSend->u32Raw, 0u);
  EXPECT_EQ(pSend->u32MultiPacket, 1u);
  H_MEMORY_vFree(pSend->ucpMessage);
  H_MEMORY_vFree(pSend);

  auto *pu8Raw = static_cast<U8 *>(H_MEMORY_pvMalloc(3));
  std::memcpy(pu8Raw, "raw", 3);
  const GMSG_ALT_TRANSPORT raw = {TRUE, 3, 0};
  ASSERT_TRUE(call([&] { return U_GMSG_bSendMsgNoReplyAlt(kMailbox, &group, GMSG_ID_DEFAULT_UNKNOWN, nullptr, pu8Raw, 0, &raw); }));
  pSend = static_cast<MSG_SUDP_OUT_SEND *>(L_MBOX_Receive(M_SUDPOUT));
  ASSERT_NE(pSend, nullptr);
  EXPECT_EQ(pSend->ucpMessage, pu8Raw);  // the caller's block itself, passed on
  EXPECT_EQ(pSend->u32MessageLength, 3u);
  EXPECT_EQ(pSend->u32Raw, 1u);
  H_MEMORY_vFree(pSend->ucpMessage);
  H_MEMORY_vFree(pSend);

  // From a mailbox that is not registered nothing is handed over.
  EXPECT_FALSE(call([&] {
    return U_GMSG_bSendMsgNoReplyAlt(M_ALARM, &group, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING,
                                     const_cast<char *>("x"), 0, &composed);
  }));
  EXPECT_EQ(L_MBOX_u32Count(M_SUDPOUT), 0u);
}

}  // namespace
}  // namespace route_test
