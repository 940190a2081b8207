// Messages over real sockets on loopback: whole messages over TCP in pieces, the refusals of a bad header with
// their log lines, a body in segments with pauses, datagrams taken in without header, and the send failures.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "net/gmsg.h"
#include "net/gsocket.h"
#include "platform/clock.h"
#include "test_environment.h"

namespace {

typedef std::vector<U8> Bytes;
constexpr U32 kLoopback = 0x0100007F;  // 127.0.0.1 as the socket layer holds it
constexpr auto kHang = std::chrono::seconds(60);  // only bounds a hang

const G_DATA_TYPE *const kBytesElement[] = {&DT_UNSIGNED8, nullptr};
const G_DATA_TYPE DT_BLOB = {.pTypeId = "DT_BLOB", .eDataFormat = G_DF_DYNAMIC_ARRAY,
                             .nSizeofType = sizeof(G_DYNAMIC_ARRAY), .DataTypes = kBytesElement};

GMSG_ADDRESS socketAddress(U32 u32Address, U32 u32Port) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, u32Address, u32Port);
  return a;
}

U32 boundPort(const GSOCKET &s) {
  sockaddr_in a = {};
  socklen_t len = sizeof a;
  getsockname(s.nSocket, reinterpret_cast<sockaddr *>(&a), &len);
  return ntohs(a.sin_port);
}

// A connected pair of non-blocking TCP sockets on loopback, made by the layer itself.
struct TcpPair {
  GSOCKET listener, client, server;
  TcpPair() {
    EXPECT_TRUE(GSOCKET_bCreate(&listener, kLoopback, 0, TRUE, 4, TRUE));
    const GMSG_ADDRESS to = socketAddress(kLoopback, boundPort(listener));
    EXPECT_TRUE(GMSG_bNewSocket(&client, &to));
    BOOLEAN bError = FALSE;
    EXPECT_EQ(GSOCKET_nWait(&listener, FALSE, 60000, &bError), 1);
    EXPECT_TRUE(GSOCKET_bAccept(&listener, &server, TRUE));
    EXPECT_EQ(server.Address.u32Address, kLoopback);
  }
  ~TcpPair() {
    for (GSOCKET *p : {&listener, &client, &server}) {
      if (p->nSocket >= 0) GSOCKET_bClose(p);
    }
  }
};

// A stream pair whose writing end the test drives byte by byte; the reading end goes to the layer.
struct RawPair {
  int anFd[2] = {-1, -1};
  GSOCKET reader = {};
  RawPair() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, anFd), 0);
    reader.nSocket = anFd[0];
    GSOCKET_bSetNonBlocking(&reader, TRUE);
  }
  ~RawPair() {
    if (anFd[1] >= 0) close(anFd[1]);
    close(anFd[0]);
  }
  void write(const Bytes &au8) { ASSERT_EQ(::send(anFd[1], au8.data(), au8.size(), 0), static_cast<ssize_t>(au8.size())); }
  void closeWriter() {
    close(anFd[1]);
    anFd[1] = -1;
  }
  // Until the reader took everything written (a hang is bounded).
  void waitTaken() {
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    int n = 1;
    while (ioctl(anFd[1], SIOCOUTQ, &n) == 0 && n > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    ASSERT_EQ(n, 0);
  }
};

Bytes header(U32 u32Size, const char *pcSignature = "GMSG") {
  GMSG_HEADER h = {};
  memcpy(&h.u32MsgSignature, pcSignature, 4);
  h.u32MsgId = GMSG_ID_TEST_01;
  h.u32MsgSize = u32Size;
  const auto *pu8 = reinterpret_cast<const U8 *>(&h);
  return Bytes(pu8, pu8 + sizeof h);
}

Bytes pattern(size_t szSize) {
  Bytes au8(szSize);
  for (size_t i = 0; i < szSize; ++i) au8[i] = static_cast<U8>(i * 7 + i / 251);
  return au8;
}

TEST(Wire, WholeMessagesCrossATcpConnectionAndComeBackEqual) {
  TcpPair pair;
  for (const U32 u32Bytes : {0u, 100u, 100000u, GMSG_BODY_LARGEST - 4}) {  // none, one piece, several, the largest
    SCOPED_TRACE(u32Bytes);
    const Bytes au8Data = pattern(u32Bytes);
    const G_DYNAMIC_ARRAY blob = {static_cast<S32>(u32Bytes), const_cast<U8 *>(au8Data.data())};
    const GMSG_ADDRESS dst = socketAddress(kLoopback, 1);
    auto *pSent = static_cast<GMSG_INFO *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_INFO)));
    ASSERT_TRUE(GMSG_bCompose(pSent, nullptr, &dst, GMSG_ID_TEST_01, u32Bytes != 0 ? &DT_BLOB : nullptr, &blob, 5,
                              GMSG_NO_TOKEN, GMSG_FLAG_REQUEST, FALSE, 0));
    const U32 u32Size = pSent->pMsgHeader->u32MsgSize;
    const Bytes au8Header(reinterpret_cast<U8 *>(pSent->pMsgHeader), reinterpret_cast<U8 *>(pSent->pMsgHeader) + 72);
    const U32 u32Before = H_MEMORY_u32BlocksInUse();
    // The sender waits for room while the receiver takes the pieces.
    auto sent = std::async(std::launch::async, [&] { return GMSG_bSendSocket(pSent, &pair.client, TRUE); });
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    while (!GMSG_bMsgAvailable(&pair.server, nullptr) && std::chrono::steady_clock::now() < deadline) {
      BOOLEAN bError = FALSE;
      GSOCKET_nWait(&pair.server, FALSE, 100, &bError);
    }
    GMSG_INFO got;
    ASSERT_TRUE(GMSG_bReceiveSocket(&pair.server, &got));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(Bytes(reinterpret_cast<U8 *>(got.pMsgHeader), reinterpret_cast<U8 *>(got.pMsgHeader) + 72), au8Header);
    EXPECT_EQ(got.pMsgHeader->u32MsgSize, u32Size);
    EXPECT_TRUE(got.bReceived);
    if (u32Bytes == 0) {
      EXPECT_EQ(got.pRawMsg, nullptr);
    } else {
      GMSG_bParse(&got, &DT_BLOB);
      const auto *pBlob = static_cast<const G_DYNAMIC_ARRAY *>(got.pStructMsg);
      ASSERT_NE(pBlob, nullptr);
      ASSERT_EQ(pBlob->nCount, static_cast<S32>(u32Bytes));
      EXPECT_EQ(memcmp(pBlob->pvElements, au8Data.data(), u32Bytes), 0);
    }
    GMSG_bFree(&got);
    EXPECT_EQ(got.pMsgHeader, nullptr);
    // The sent message and its record went after the send; the received one with its datum after the release.
    EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before - 2);
  }
}

TEST(Wire, ABadHeaderIsRefusedWithItsLineAndNothingMoreIsRead) {
  const Bytes au8Body = pattern(40);
  const struct {
    const char *pcCase;
    Bytes au8Stream;      // then the writer closes
    const char *pcLines;  // every line expected, separated by '|'
    size_t szLeft;        // bytes still unread afterwards
  } kCases[] = {
      {"first signature byte", header(40, "XMSG"), "GMSG_nReceiveSocket: msg header signature error", 0},
      {"second", header(40, "GXSG"), "GMSG_nReceiveSocket: msg header signature error", 0},
      {"third", header(40, "GMXG"), "GMSG_nReceiveSocket: msg header signature error", 0},
      {"fourth", header(40, "GMSX"), "GMSG_nReceiveSocket: msg header signature error", 0},
      {"short header", header(40), "GMSG_nReceiveSocket: msg header size error", 0},
      {"size beyond the largest body", header(GMSG_BODY_LARGEST + 1),
       "GMSG_nReceiveSocket: msg body receive size error|receive = 0, msg size = 262073", 0},
      {"2 GiB announced", header(0x80000000u), "GMSG_nReceiveSocket: msg body receive size error|msg size = 2147483648", 0},
      {"body cut short", header(100), "received 0 bytes on read-ready socket|msg body receive size error|receive = 40, msg size = 100", 0},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcCase);
    RawPair raw;
    Bytes au8 = c.au8Stream;
    const bool bSignature = std::string(c.pcLines).find("signature") != std::string::npos;
    au8.insert(au8.end(), au8Body.begin(), au8Body.end());
    if (std::string(c.pcCase) == "short header") au8.resize(30);  // then the peer went
    raw.write(au8);
    raw.closeWriter();
    const U32 u32Before = H_MEMORY_u32BlocksInUse();
    testing::internal::CaptureStdout();
    GMSG_INFO got;
    EXPECT_FALSE(GMSG_bReceiveSocket(&raw.reader, &got));
    const std::string sLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got.pMsgHeader, nullptr);
    EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before);
    std::string sLines = c.pcLines;
    for (size_t at = 0; at != std::string::npos;) {
      const size_t end = sLines.find('|', at);
      const std::string sLine = sLines.substr(at, end == std::string::npos ? end : end - at);
      EXPECT_NE(sLog.find(sLine), std::string::npos) << sLine << " in\n" << sLog;
      at = end == std::string::npos ? end : end + 1;
    }
    if (bSignature) {  // the body after a bad header stays where it was
      U8 au8Peek[64];
      EXPECT_EQ(GSOCKET_nDataAvailable(&raw.reader, au8Peek, sizeof au8Peek), 40);
    }
  }
}

// A body in three segments with pauses by the unit's clock: each under the receive's wait is fine, one over fails.
TEST(Wire, ABodyInSegmentsWaitsOutPausesUnderFiveSecondsButNotLonger) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  const Bytes au8Body = pattern(3000);
  for (const U64 u64PauseMs : {4000ull, 6000ull}) {
    SCOPED_TRACE(u64PauseMs);
    RawPair raw;
    Bytes au8First = header(3000);
    au8First.insert(au8First.end(), au8Body.begin(), au8Body.begin() + 1000);
    raw.write(au8First);
    testing::internal::CaptureStdout();
    GMSG_INFO got;
    auto received = std::async(std::launch::async, [&] { return GMSG_bReceiveSocket(&raw.reader, &got); });
    raw.waitTaken();
    if (u64PauseMs < GMSG_WAIT_DEFAULT_MS) {
      for (size_t szAt = 1000; szAt < 3000; szAt += 1000) {
        PLATFORM_CLOCK_vAdvanceTestClockMs(u64PauseMs);
        raw.write(Bytes(au8Body.begin() + static_cast<ptrdiff_t>(szAt), au8Body.begin() + static_cast<ptrdiff_t>(szAt + 1000)));
        raw.waitTaken();
      }
      ASSERT_EQ(received.wait_for(kHang), std::future_status::ready);
      EXPECT_TRUE(received.get());
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(memcmp(got.pRawMsg, au8Body.data(), au8Body.size()), 0);
      GMSG_bFree(&got);
    } else {
      // The receiver may start its wait after an advance: advance again until it gives up.
      const auto deadline = std::chrono::steady_clock::now() + kHang;
      while (received.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready &&
             std::chrono::steady_clock::now() < deadline) {
        PLATFORM_CLOCK_vAdvanceTestClockMs(u64PauseMs);
      }
      ASSERT_EQ(received.wait_for(kHang), std::future_status::ready);
      EXPECT_FALSE(received.get());
      const std::string sLog = testing::internal::GetCapturedStdout();
      EXPECT_NE(sLog.find("GMSG_nReceiveSocket: select timeout"), std::string::npos) << sLog;
      EXPECT_NE(sLog.find("receive = 1000, msg size = 3000"), std::string::npos) << sLog;
      EXPECT_EQ(got.pMsgHeader, nullptr);
    }
  }
}

TEST(Wire, ADatagramBecomesARadarMessageCutToItsBlock) {
  GSOCKET in, out;
  ASSERT_TRUE(GSOCKET_bCreateUdp(&in, kLoopback, 0, TRUE, 0, TRUE));
  ASSERT_TRUE(GSOCKET_bCreateUdp(&out, 0, 0, FALSE, 0, TRUE));
  const GMSG_ADDRESS to = socketAddress(kLoopback, boundPort(in));
  const Bytes au8 = pattern(5000);
  EXPECT_FALSE(GMSG_bSendSocketUDP(&out, au8.data(), 0, &to));  // nothing to send
  for (const U32 u32Length : {5000u, 4024u, 1u}) {
    SCOPED_TRACE(u32Length);
    ASSERT_TRUE(GMSG_bSendSocketUDP(&out, au8.data(), u32Length, &to));
    BOOLEAN bError = FALSE;
    ASSERT_EQ(GSOCKET_nWait(&in, FALSE, 60000, &bError), 1);
    EXPECT_TRUE(GMSG_bMsgAvailableAll(&in, nullptr, TRUE));
    GMSG_INFO got;
    ASSERT_TRUE(GMSG_bReceiveUDPSocket(&in, &got));
    EXPECT_EQ(got.pMsgHeader->u32MsgId, 0x000F0001u);
    EXPECT_EQ(got.pMsgHeader->u32MsgFlags, 0u);
    EXPECT_EQ(got.pMsgHeader->u32MsgSize, std::min(u32Length, 4024u));
    EXPECT_TRUE(got.bReceived);
    EXPECT_EQ(memcmp(got.pRawMsg, au8.data(), got.pMsgHeader->u32MsgSize), 0);
    GMSG_bFree(&got);
  }
  // Nothing waiting: no message, the block given back.
  const U32 u32Before = H_MEMORY_u32BlocksInUse();
  testing::internal::CaptureStdout();
  GMSG_INFO none;
  EXPECT_FALSE(GMSG_bReceiveUDPSocket(&in, &none));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GMSG_nReceiveSocket: msg body receive size error"),
            std::string::npos);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before);
  GSOCKET_bClose(&in);
  GSOCKET_bClose(&out);
}

TEST(Wire, FailedConnectsAndSendsSayWhy) {
  // Nobody listens on a port just given up.
  GSOCKET gone;
  ASSERT_TRUE(GSOCKET_bCreate(&gone, kLoopback, 0, TRUE, 1, TRUE));
  const GMSG_ADDRESS nobody = socketAddress(kLoopback, boundPort(gone));
  GSOCKET_bClose(&gone);
  testing::internal::CaptureStdout();
  GSOCKET s;
  EXPECT_FALSE(GMSG_bNewSocket(&s, &nobody));
  std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_NE(sLog.find("GSOCKET_bConnect: socket connect failure"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("GMSG_bNewSocket: connect to socket error"), std::string::npos) << sLog;
  EXPECT_EQ(s.nSocket, -1);

  const struct {
    const char *pcCase;
    bool bPeerGone;
    const char *pcLine;
  } kCases[] = {
      {"peer closed", true, "GMSG_bSendSocket: select() error on socket"},
      {"peer not reading", false, "GMSG_bSendSocket: select() timeout"},
  };
  const Bytes au8Data = pattern(200000);
  const G_DYNAMIC_ARRAY blob = {static_cast<S32>(au8Data.size()), const_cast<U8 *>(au8Data.data())};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcCase);
    RawPair raw;
    GSOCKET writer = {};
    writer.nSocket = raw.anFd[1];
    GSOCKET_bSetNonBlocking(&writer, TRUE);
    if (c.bPeerGone) {
      close(raw.anFd[0]);
      raw.anFd[0] = dup(raw.anFd[1]);  // keeps the destructor's close harmless
    }
    const int nSmall = 4096;  // far less room than the message needs
    setsockopt(writer.nSocket, SOL_SOCKET, SO_SNDBUF, &nSmall, sizeof nSmall);
    GMSG_INFO msg;
    ASSERT_TRUE(GMSG_bCompose(&msg, nullptr, &nobody, GMSG_ID_TEST_01, &DT_BLOB, &blob, 0, GMSG_NO_TOKEN, 0, FALSE, 0));
    msg.u32TimeoutInMs = 1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GMSG_bSendSocket(&msg, &writer, FALSE));
    sLog = testing::internal::GetCapturedStdout();
    EXPECT_NE(sLog.find(c.pcLine), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("GMSG_bSendSocket: msg send size error"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("msg size = 200076"), std::string::npos) << sLog;
    GMSG_bFree(&msg);
  }
}

// Connecting a listening socket or accepting on one that does not listen is a fault of the program: the unit stops.
void connectAListener() {
  GSOCKET listener;
  GSOCKET_bCreate(&listener, kLoopback, 0, TRUE, 1, TRUE);
  GSOCKET_bConnect(&listener);
}
void acceptOnAConnection() {
  GSOCKET plain;
  GSOCKET accepted;
  GSOCKET_bCreate(&plain, kLoopback, 0, FALSE, 0, TRUE);
  GSOCKET_bAccept(&plain, &accepted, TRUE);
}
TEST(WireDeathTest, ConnectOnAListenerAndAcceptOnAConnectionStopTheUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A child runs this body again from the start: it takes its parent's folder.
  const bool bChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
  const std::string sDir = testing::TempDir() + "wire_death_" + std::to_string(bChild ? getppid() : getpid());
  if (!bChild) {
    ASSERT_EQ(mkdir(sDir.c_str(), 0700), 0);
  }
  setenv("CORVAN_CWD", sDir.c_str(), 1);  // the children's record of the stop goes here
  EXPECT_EXIT(connectAListener(), testing::ExitedWithCode(10), "");
  EXPECT_EXIT(acceptOnAConnection(), testing::ExitedWithCode(10), "");
  unsetenv("CORVAN_CWD");
  std::ifstream fatal(sDir + "/FATAL.LOG");
  const std::string sRecord((std::istreambuf_iterator<char>(fatal)), std::istreambuf_iterator<char>());
  EXPECT_NE(sRecord.find("GSOCKET_bConnect: connect on listening socket"), std::string::npos) << sRecord;
  EXPECT_NE(sRecord.find("GSOCKET_bAccept: accept on non-listening socket"), std::string::npos) << sRecord;
  std::remove((sDir + "/FATAL.LOG").c_str());
  rmdir(sDir.c_str());
}

}  // namespace
