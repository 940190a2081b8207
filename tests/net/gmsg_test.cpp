// The typed message envelope in memory: the header's bytes, the reply tokens of requests, the body behind the
// header with the block grown as it needs, adopting an assembled message and the refusals of a bad one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "net/gmsg.h"

namespace {

typedef std::vector<U8> Bytes;

Bytes bytesOf(const void *pv, size_t szSize) {
  const auto *pu8 = static_cast<const U8 *>(pv);
  return Bytes(pu8, pu8 + szSize);
}

GMSG_ADDRESS socketAddress(U32 u32Address, U32 u32Port) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, u32Address, u32Port);
  return a;
}

// A body of any size: a dynamic array of bytes.
const G_DATA_TYPE *const kBytesElement[] = {&DT_UNSIGNED8, nullptr};
const G_DATA_TYPE DT_BLOB = {.pTypeId = "DT_BLOB", .eDataFormat = G_DF_DYNAMIC_ARRAY,
                             .nSizeofType = sizeof(G_DYNAMIC_ARRAY), .DataTypes = kBytesElement};

TEST(Envelope, TheHeaderCarriesItsFieldsWhereTheWireHasThem) {
  const GMSG_ADDRESS src = socketAddress(0x0302010A, 50688);  // 10.1.2.3
  GMSG_ADDRESS dst = socketAddress(0x0100000A, 50816);
  GMSG_INFO msg;
  ASSERT_TRUE(GMSG_bCompose(&msg, &src, &dst, GMSG_ID_NAV_REQUEST_DATA, nullptr, nullptr, 9, 0x55, 0, FALSE, 0));
  ASSERT_LT(H_MEMORY_u32BlockSize(msg.pMsgHeader), 4096u);  // no room taken for a body that is not there
  const Bytes au8 = bytesOf(msg.pMsgHeader, 72);
  EXPECT_EQ(Bytes(au8.begin(), au8.begin() + 16),
            (Bytes{'G', 'M', 'S', 'G', 0x01, 0x00, 0x1A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(au8.begin() + 16, au8.begin() + 36),
            (Bytes{0, 0, 0, 0, 0x0A, 0x01, 0x02, 0x03, 0x00, 0xC6, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(au8.begin() + 56, au8.end()), (Bytes{9, 0, 0, 0, 0, 0, 0, 0, 0x55, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(msg.pRawMsg, nullptr);
  GMSG_bFree(&msg);
  EXPECT_EQ(msg.pMsgHeader, nullptr);

  // Addresses compare by IPv4 address and port alone, and only as socket addresses.
  GMSG_ADDRESS other = src;
  other.uAddr.SocketAddress.u32Unused1 = 7;
  other.uAddr.SocketAddress.u32Unused2 = 8;
  EXPECT_TRUE(GMSG_bAddressEqual(&src, &other));
  EXPECT_FALSE(GMSG_bAddressEqual(&src, &dst));
  dst = src;
  dst.MsgAddressType = GMSG_ADDRESS_QUEUE;
  EXPECT_FALSE(GMSG_bAddressEqual(&dst, &dst));
}

// Composes a request, a reply and a request, prints their reply tokens and ends the process.
[[noreturn]] void composeThreeAndReport() {
  const GMSG_ADDRESS dst = socketAddress(0x0100000A, 1);
  GMSG_INFO a, b, c;
  GMSG_bCompose(&a, nullptr, &dst, GMSG_ID_TEST_PING, nullptr, nullptr, 0, 77, GMSG_FLAG_REQUEST, FALSE, 0);
  GMSG_bCompose(&b, nullptr, &dst, GMSG_ID_TEST_PONG, nullptr, nullptr, 0, 77, GMSG_FLAG_REPLY, FALSE, 0);
  GMSG_bCompose(&c, nullptr, &dst, GMSG_ID_TEST_PING, nullptr, nullptr, 0, 77, GMSG_FLAG_REQUEST, FALSE, 0);
  fprintf(stderr, "tokens %llu %llu %llu\n", static_cast<unsigned long long>(a.pMsgHeader->u64ReplyToken),
          static_cast<unsigned long long>(b.pMsgHeader->u64ReplyToken),
          static_cast<unsigned long long>(c.pMsgHeader->u64ReplyToken));
  exit(0);
}

TEST(Envelope, RequestsTakeTheProcessesNextReplyTokenAndOthersKeepTheirs) {
  // In a fresh process: the first request after start carries 1.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(composeThreeAndReport(), testing::ExitedWithCode(0), "tokens 1 77 2");
}

TEST(Envelope, TheBodyLiesBehindTheHeaderInABlockGrownAsItNeeds) {
  const struct {
    U32 u32Bytes;      // in the body: the count, then the bytes
    bool bComposed;
    U32 u32BlockSize;  // the block that holds header and body
  } kCases[] = {
      {100, true, 4096}, {4096 - 72 - 4, true, 4096}, {20000 - 4, true, 65536},
      {GMSG_BODY_LARGEST - 4, true, GMSG_BLOCK_LARGEST}, {300000 - 4, false, 0},
  };
  const GMSG_ADDRESS dst = socketAddress(0x0100000A, 1);
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u32Bytes);
    std::vector<U8> au8Data(c.u32Bytes);
    for (size_t i = 0; i < au8Data.size(); ++i) au8Data[i] = static_cast<U8>(i * 13);
    const G_DYNAMIC_ARRAY blob = {static_cast<S32>(c.u32Bytes), au8Data.data()};
    GMSG_INFO msg;
    testing::internal::CaptureStdout();
    const BOOLEAN bComposed =
        GMSG_bCompose(&msg, nullptr, &dst, GMSG_ID_TEST_01, &DT_BLOB, &blob, 0, GMSG_NO_TOKEN, 0, FALSE, 0);
    const std::string sLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bComposed, c.bComposed ? TRUE : FALSE);
    if (!c.bComposed) {
      EXPECT_EQ(msg.pMsgHeader, nullptr);
      EXPECT_NE(sLog.find("GMSG_bSerialize: serialization error"), std::string::npos);
      continue;
    }
    EXPECT_GE(H_MEMORY_u32BlockSize(msg.pMsgHeader), c.u32BlockSize);
    EXPECT_LT(H_MEMORY_u32BlockSize(msg.pMsgHeader), c.u32BlockSize * 4);
    ASSERT_EQ(msg.pMsgHeader->u32MsgSize, c.u32Bytes + 4);
    ASSERT_EQ(msg.pRawMsg, reinterpret_cast<U8 *>(msg.pMsgHeader) + 72);
    EXPECT_EQ(std::memcmp(static_cast<U8 *>(msg.pRawMsg) + 4, au8Data.data(), c.u32Bytes), 0);
    EXPECT_EQ(msg.pStructMsg, &blob);  // the sender's datum stays the sender's
    GMSG_bFree(&msg);
  }
}

TEST(Envelope, AnAssembledMessageIsAdoptedAndItsBodyRebuilt) {
  const GMSG_ADDRESS dst = socketAddress(0x0100000A, 1);
  U8 au8Data[] = {5, 6, 7};
  const G_DYNAMIC_ARRAY blob = {3, au8Data};
  GMSG_INFO sent;
  ASSERT_TRUE(GMSG_bCompose(&sent, nullptr, &dst, GMSG_ID_TEST_02, &DT_BLOB, &blob, 0, GMSG_NO_TOKEN, 0, FALSE, 0));
  const Bytes au8Whole = bytesOf(sent.pMsgHeader, 72 + sent.pMsgHeader->u32MsgSize);
  GMSG_bFree(&sent);

  auto block = [](const Bytes &au8) {
    void *pv = H_MEMORY_pvMalloc(static_cast<U32>(std::max<size_t>(au8.size(), 1)));
    std::memcpy(pv, au8.data(), au8.size());
    return pv;
  };
  GMSG_INFO got;
  ASSERT_TRUE(GMSG_bReceiveSocketAdapter(block(au8Whole), static_cast<U32>(au8Whole.size()), &got));
  EXPECT_TRUE(got.bReceived);
  EXPECT_FALSE(got.bReply);
  GMSG_bParse(&got, &DT_BLOB);
  ASSERT_NE(got.pStructMsg, nullptr);
  const auto *pGot = static_cast<const G_DYNAMIC_ARRAY *>(got.pStructMsg);
  ASSERT_EQ(pGot->nCount, 3);
  EXPECT_EQ(static_cast<const U8 *>(pGot->pvElements)[2], 7);
  GMSG_bFree(&got);  // the rebuilt datum goes with the message

  const struct {
    const char *pcCase;
    size_t szAt;  // a byte changed, or the length cut
    bool bCut;
    const char *pcLog;
  } kRefused[] = {
      {"first signature byte", 0, false, "msg header signature error"},
      {"last signature byte", 3, false, "msg header signature error"},
      {"shorter than a header", 71, true, "msg header size error"},
      {"shorter than its body", au8Whole.size() - 1, true, "msg body size error"},
  };
  for (const auto &c : kRefused) {
    SCOPED_TRACE(c.pcCase);
    Bytes au8 = au8Whole;
    if (c.bCut) {
      au8.resize(c.szAt);
    } else {
      au8[c.szAt] ^= 0x20;
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GMSG_bReceiveSocketAdapter(block(au8), static_cast<U32>(au8.size()), &got));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.pcLog), std::string::npos);
    EXPECT_EQ(got.pMsgHeader, nullptr);
  }
}

}  // namespace
