// The bus clients' side: the senders, the reply handling of each client variant and the firmware download,
// with the test standing in for the bus task and the test clock following the clients' pauses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "accessory/u_accessory.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "task_runner.h"

namespace {

constexpr TASK kClient = TEST_TASK_A;

class AccessoryClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    H_DATABASE_vInit();
    // The test stands in for the bus task.
    H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    drain();
  }
  void TearDown() override { drain(); }
  static void drain() {
    while (void *pvMsg = L_MBOX_Receive(M_ACC_COMM)) U_ACCESSORY_vReleaseReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg));
  }
  static MSG_SEND_2_ACCESSORY *take() { return static_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM)); }
};

TEST_F(AccessoryClientTest, SendersFillOneBufferForRequestAndReply) {
  const U32 u32Blocks = H_MEMORY_u32BlocksInUse();
  U_ACCESSORY_vSendReceiveMessage(7, 8, M_ACC_COMM, M_ACCESSORY, 16, 24, BAROMETER_ADDRESS);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Blocks + 2);  // the message and one buffer
  MSG_SEND_2_ACCESSORY *pRead = take();
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->header.Cmd, CMD_ID_SEND_2_ACCESSORY);
  EXPECT_EQ(std::vector<U8>(pRead->pu8Transmit, pRead->pu8Transmit + pRead->u32TxCount),
            (std::vector<U8>{0x01, 0x03, 0x00, 0x10, 0x00, 0x18}));
  EXPECT_EQ(pRead->pu8Receive, pRead->pu8Transmit);
  EXPECT_EQ(pRead->u32RxCount, 2u * 24 + 7);
  EXPECT_EQ(pRead->error, ERROR_NO_ERROR);
  EXPECT_EQ(pRead->replyMailbox, M_ACCESSORY);
  EXPECT_EQ(pRead->private1, 7u);
  EXPECT_EQ(pRead->private2, 8u);
  U_ACCESSORY_vReleaseReply(pRead);

  U8 *pu8Write = U_ACCESSORY_pu8GetTxMessageBuffer(2, GATEWAY_ADDRESS);
  U_ACCESSORY_vSendTransmitMessage(pu8Write, 3, 0, M_ACC_COMM, M_GATEWAY);
  MSG_SEND_2_ACCESSORY *pWrite = take();
  ASSERT_NE(pWrite, nullptr);
  EXPECT_EQ(pWrite->pu8Transmit, pu8Write);
  EXPECT_EQ(pWrite->pu8Receive, pu8Write);
  EXPECT_EQ(pWrite->u32TxCount, 11u);
  EXPECT_EQ(pWrite->u32RxCount, 11u);
  U_ACCESSORY_vReleaseReply(pWrite);

  // Reads whose reply could not fit a frame are refused.
  U_ACCESSORY_vSendReceiveMessage(0, 0, M_ACC_COMM, M_ACCESSORY, 0, ACC_MAX_READ_REGISTERS + 1, 1);
  U_ACCESSORY_vSendReceiveMessage(0, 0, M_ACC_COMM, M_ACCESSORY, 0, 0, 1);
  EXPECT_EQ(take(), nullptr);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Blocks);
}

// ---- Reply handling ----

struct Reply {
  ACC_COMM_ERROR error;
  U8 u8Function;
  U8 u8Byte2;
};
const Reply kGood = {ERROR_NO_ERROR, 0x03, 0x02};
const Reply kTimeout = {ERROR_TIMEOUT, 0x03, 0x00};
const Reply kException2 = {ERROR_NO_ERROR, 0x83, 2};
const Reply kException3 = {ERROR_NO_ERROR, 0x90, 3};
const Reply kBusy = {ERROR_NO_ERROR, 0x83, 6};
const Reply kLrcSix = {ERROR_LRC, 0x03, 6};           // a 3-register read whose sum failed: byte count 6
const Reply kTimeoutSix = {ERROR_TIMEOUT, 0x03, 6};   // the request's own start register 0x06xx
const Reply kOverrun = {ERROR_OVERRUN_ON_CONVERT, 0x03, 0x00};

struct Calls {
  U32 u32Sends = 0;
  U32 u32FollowOns = 0;
  U32 u32Errors = 0;
  std::vector<U64> gapsMs;  // clock time from the handler's call to each retry or error function
  U64 u64CallMs = 0;
  bool bRetried = false;
};
Calls s_calls;

void onRetry(U32 u32Parameter) {
  EXPECT_EQ(u32Parameter, 11u);
  s_calls.gapsMs.push_back(L_CLOCK_qwGetTimeInMillis() - s_calls.u64CallMs);
  s_calls.bRetried = true;
}
void onFollowOn(U32 u32Parameter) {
  EXPECT_EQ(u32Parameter, 22u);
  ++s_calls.u32FollowOns;
}
void onError(U32 u32Parameter) {
  EXPECT_EQ(u32Parameter, 33u);
  s_calls.gapsMs.push_back(L_CLOCK_qwGetTimeInMillis() - s_calls.u64CallMs);
  ++s_calls.u32Errors;
}

MSG_SEND_2_ACCESSORY *replyMessage(const Reply &reply) {
  auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
  auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvCalloc(1, 13));
  pu8Buffer[0] = 3;
  pu8Buffer[1] = reply.u8Function;
  pu8Buffer[2] = reply.u8Byte2;
  pMsg->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
  pMsg->pu8Transmit = pu8Buffer;
  pMsg->pu8Receive = pu8Buffer;
  pMsg->u32RxCount = 13;
  pMsg->error = reply.error;
  return pMsg;
}

// Serves the request through the replies of the script (its last reply repeating) until the handler stops
// retrying; the counter starts at the given value.
Calls serve(const ACC_CLIENT_RULES &rules, const std::vector<Reply> &script, U32 *pu32Counter, BOOLEAN *pbResult) {
  s_calls = Calls{};
  TEST_vRunAsTaskWithClock<kClient>([&] {
    for (size_t i = 0;; ++i) {
      ++s_calls.u32Sends;
      MSG_SEND_2_ACCESSORY *pMsg = replyMessage(script[std::min(i, script.size() - 1)]);
      s_calls.bRetried = false;
      s_calls.u64CallMs = L_CLOCK_qwGetTimeInMillis();
      *pbResult = U_ACCESSORY_bHandleResponse(&rules, pMsg, onRetry, 11, pu32Counter, onFollowOn, 22, onError, 33);
      if (!rules.bReleasesReply) U_ACCESSORY_vReleaseReply(pMsg);  // the caller's part in that variant
      if (!s_calls.bRetried || s_calls.u32Sends > 50) break;
    }
  });
  return s_calls;
}

TEST_F(AccessoryClientTest, EachVariantRetriesFailsAndFollowsOnByItsRules) {
  struct Variant {
    const char *pcName;
    const ACC_CLIENT_RULES *pRules;
    U32 u32Limit;
    bool bBusyRule;
  } const kVariants[] = {
      {"downrigger", &ACC_RULES_DOWNRIGGER, 2, false},
      {"gateway", &ACC_RULES_GATEWAY, 2, true},
      {"gateway nav", &ACC_RULES_GATEWAY_NAV, 4, true},
      {"weather", &ACC_RULES_SATWEATHER, 2, true},
  };
  for (const Variant &variant : kVariants) {
    SCOPED_TRACE(variant.pcName);
    const U32 u32Most = 1 + variant.u32Limit;
    struct Row {
      const char *pcName;
      std::vector<Reply> script;
      U32 u32Sends;
      bool bFollowOn;
    } const kRows[] = {
        {"good", {kGood}, 1, true},
        {"exception 2 is final", {kException2}, 1, false},
        {"exception 3 is final", {kException3}, 1, false},
        {"time-outs", {kTimeout}, u32Most, false},
        {"overruns", {kOverrun}, u32Most, false},
        {"failed sums that look busy", {kLrcSix}, u32Most, false},
        {"time-outs that look busy", {kTimeoutSix}, u32Most, false},
        {"time-out then good", {kTimeout, kGood}, 2, true},
        {"busy", {kBusy, kBusy, kBusy, kBusy, kBusy, kGood}, variant.bBusyRule ? 6u : u32Most, variant.bBusyRule},
    };
    for (const Row &row : kRows) {
      SCOPED_TRACE(row.pcName);
      U32 u32Counter = 0;
      BOOLEAN bResult = FALSE;
      const U32 u32Blocks = H_MEMORY_u32BlocksInUse();
      const Calls calls = serve(*variant.pRules, row.script, &u32Counter, &bResult);
      EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Blocks);  // every reply released, by the handler or its caller
      EXPECT_EQ(calls.u32Sends, row.u32Sends);
      EXPECT_EQ(calls.u32FollowOns, row.bFollowOn ? 1u : 0u);
      EXPECT_EQ(calls.u32Errors, row.bFollowOn ? 0u : 1u);
      EXPECT_EQ(bResult, row.bFollowOn ? TRUE : FALSE);
      EXPECT_EQ(u32Counter, 0u);
      for (U64 u64Gap : calls.gapsMs) EXPECT_EQ(u64Gap, 20u);
      EXPECT_EQ(calls.gapsMs.size(), row.u32Sends - 1 + (row.bFollowOn ? 0 : 1));
    }
  }
}

TEST_F(AccessoryClientTest, BusyLeavesTheCounterAndNavDataSharesOneCounter) {
  U32 u32Counter = 1;
  BOOLEAN bResult = FALSE;
  s_calls = Calls{};
  TEST_vRunAsTaskWithClock<kClient>([&] {
    bResult = U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY, replyMessage(kBusy), onRetry, 11, &u32Counter,
                                          onFollowOn, 22, onError, 33);
  });
  EXPECT_TRUE(bResult);
  EXPECT_EQ(u32Counter, 1u);
  // Nav data: a counter already at 3 of its 4 allows one more retry, then fails.
  u32Counter = 3;
  const Calls calls = serve(ACC_RULES_GATEWAY_NAV, {kTimeout}, &u32Counter, &bResult);
  EXPECT_EQ(calls.u32Sends, 2u);
  EXPECT_EQ(calls.u32Errors, 1u);
  // Without an error function a failure still answers FALSE.
  TEST_vRunAsTaskWithClock<kClient>([&] {
    bResult = U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY, replyMessage(kException2), nullptr, 0, &u32Counter,
                                          nullptr, 0, nullptr, 0);
  });
  EXPECT_FALSE(bResult);
}

// ---- Firmware download ----

struct Record {
  U16 u16Start;
  U16 u16Count;
  std::vector<U16> registers;
};

Record decodeWrite(const MSG_SEND_2_ACCESSORY *pMsg) {
  const U8 *pu8 = pMsg->pu8Transmit;
  Record record;
  EXPECT_EQ(pu8[1], 16);
  record.u16Start = static_cast<U16>(pu8[2] << 8 | pu8[3]);
  record.u16Count = static_cast<U16>(pu8[4] << 8 | pu8[5]);
  EXPECT_EQ(pu8[6], 2 * record.u16Count);
  EXPECT_EQ(pMsg->u32TxCount, 7u + 2 * record.u16Count);
  EXPECT_LE(pMsg->u32TxCount, static_cast<U32>(ACC_COMM_MAX_REQUEST));
  for (U16 i = 0; i < record.u16Count; ++i) record.registers.push_back(static_cast<U16>(pu8[7 + 2 * i] << 8 | pu8[8 + 2 * i]));
  return record;
}

struct Download {
  std::vector<Record> records;
  std::vector<U64> gapsMs;  // clock time between a reply and the next request
  E_STATUS eResult = DOWNLOAD_RUNNING;
};

// Runs a download, answering each request with the function's verdict (true: good).
Download download(const std::vector<U8> &image, DESTINATION_ENDIAN_MODE eEndian,
                  const std::function<bool(size_t)> &fnGood = [](size_t) { return true; }) {
  Download result;
  TEST_vRunAsTaskWithClock<kClient>([&] {
    void *pvControl = U_ACCESSORY_pvStartCodeDownload(DOWNRIGGER_ADDRESS, image.data(), static_cast<U32>(image.size()),
                                                      M_DOWNRIGGER, 0x11223344, 9, eEndian);
    ASSERT_NE(pvControl, nullptr);
    for (size_t i = 0; result.eResult == DOWNLOAD_RUNNING && i < 5000; ++i) {
      MSG_SEND_2_ACCESSORY *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
      ASSERT_NE(pMsg, nullptr);
      EXPECT_EQ(pMsg->pu8Transmit[0], DOWNRIGGER_ADDRESS);
      EXPECT_EQ(pMsg->private1, 9u);
      EXPECT_EQ(pMsg->private2, 0u);
      EXPECT_EQ(pMsg->replyMailbox, M_DOWNRIGGER);
      result.records.push_back(decodeWrite(pMsg));
      pMsg->error = fnGood(i) ? ERROR_NO_ERROR : ERROR_TIMEOUT;
      const U64 u64Start = L_CLOCK_qwGetTimeInMillis();
      result.eResult = U_ACCESSORY_eProcessProgramming(pvControl, pMsg);
      result.gapsMs.push_back(L_CLOCK_qwGetTimeInMillis() - u64Start);
    }
    EXPECT_EQ(L_MBOX_Receive(M_ACC_COMM), nullptr);
  });
  return result;
}

std::vector<U8> image(size_t szBytes) {
  std::vector<U8> bytes(szBytes);
  for (size_t i = 0; i < szBytes; ++i) bytes[i] = static_cast<U8>(i * 7 + 1);
  return bytes;
}

// The image bytes a record carries from the given register on, big-endian registers back to bytes.
std::vector<U8> carried(const Record &record, size_t szFrom) {
  std::vector<U8> bytes;
  for (size_t i = szFrom; i < record.registers.size(); ++i) {
    bytes.push_back(static_cast<U8>(record.registers[i] >> 8));
    bytes.push_back(static_cast<U8>(record.registers[i] & 0xFF));
  }
  return bytes;
}

TEST_F(AccessoryClientTest, DownloadsSendProgramModeRecordZeroDataAndTheLastRecord) {
  struct Row {
    size_t szImage;
    size_t szDataRecords;
    U16 u16LastSequence;
    U16 u16LastCount;  // registers of the last record, its sequence included
  } const kRows[] = {
      {60, 0, 1, 1},
      {124, 0, 1, 33},
      {125, 1, 2, 2},  // the odd final byte travels in a word padded with 0
      {60 + 64 * 3, 2, 3, 33},
      {61, 0, 1, 2},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.szImage);
    const std::vector<U8> bytes = image(row.szImage);
    const U32 u32Blocks = H_MEMORY_u32BlocksInUse();
    const Download run = download(bytes, DESTINATION_BIG_ENDIAN);
    EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Blocks);
    EXPECT_EQ(run.eResult, DOWNLOAD_SUCCESS);
    ASSERT_EQ(run.records.size(), 3 + row.szDataRecords);
    const Record &mode = run.records[0];
    EXPECT_EQ(mode.u16Start, 5);
    EXPECT_EQ(mode.registers, std::vector<U16>{2});
    EXPECT_EQ(run.gapsMs[0], 2000u);
    const Record &zero = run.records[1];
    EXPECT_EQ(zero.u16Start, 16);
    EXPECT_EQ(zero.u16Count, 33);
    EXPECT_EQ(zero.registers[0], 0);
    EXPECT_EQ(zero.registers[1], 0x1122);
    EXPECT_EQ(zero.registers[2], 0x3344);
    std::vector<U8> sent = carried(zero, 3);
    for (size_t i = 0; i < row.szDataRecords; ++i) {
      const Record &data = run.records[2 + i];
      EXPECT_EQ(data.u16Count, 33);
      EXPECT_EQ(data.registers[0], i + 1);
      const std::vector<U8> more = carried(data, 1);
      sent.insert(sent.end(), more.begin(), more.end());
    }
    const Record &last = run.records.back();
    EXPECT_EQ(last.u16Start, 16);
    EXPECT_EQ(last.u16Count, row.u16LastCount);
    EXPECT_EQ(last.registers[0], row.u16LastSequence | 0x8000);
    const std::vector<U8> tail = carried(last, 1);
    sent.insert(sent.end(), tail.begin(), tail.end());
    // Every image byte went out in order; an odd image ends with one pad byte of 0.
    std::vector<U8> expected = bytes;
    if (expected.size() % 2 != 0) expected.push_back(0);
    EXPECT_EQ(sent, expected);
  }
}

TEST_F(AccessoryClientTest, LittleEndianDestinationsGetSwappedWordsAndBadRepliesRetryThenFail) {
  const std::vector<U8> bytes = image(60);
  const Download little = download(bytes, DESTINATION_LITTLE_ENDIAN);
  ASSERT_EQ(little.eResult, DOWNLOAD_SUCCESS);
  const Record &zero = little.records[1];
  EXPECT_EQ(zero.registers[1], 0x3344);  // the first word's low half first
  EXPECT_EQ(zero.registers[2], 0x1122);
  EXPECT_EQ(zero.registers[3], bytes[1] << 8 | bytes[0]);

  // Record 0 fails twice and then succeeds: three sends, 250 ms before each repeat.
  const Download retried = download(bytes, DESTINATION_BIG_ENDIAN, [](size_t i) { return i != 1 && i != 2; });
  EXPECT_EQ(retried.eResult, DOWNLOAD_SUCCESS);
  ASSERT_EQ(retried.records.size(), 5u);
  EXPECT_EQ(retried.records[2].registers, retried.records[1].registers);
  EXPECT_EQ(retried.records[3].registers, retried.records[1].registers);
  EXPECT_EQ(retried.gapsMs[1], 250u);
  EXPECT_EQ(retried.gapsMs[2], 250u);

  // Three bad replies to one request end the download; everything is released.
  const U32 u32Blocks = H_MEMORY_u32BlocksInUse();
  const Download failed = download(image(200), DESTINATION_BIG_ENDIAN, [](size_t i) { return i < 2; });
  EXPECT_EQ(failed.eResult, DOWNLOAD_FAIL);
  ASSERT_EQ(failed.records.size(), 5u);
  EXPECT_EQ(failed.records[4].registers, failed.records[2].registers);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Blocks);

  // An image too small for record 0 is refused.
  const std::vector<U8> tiny = image(59);
  EXPECT_EQ(U_ACCESSORY_pvStartCodeDownload(4, tiny.data(), 59, M_DOWNRIGGER, 0, 9, DESTINATION_BIG_ENDIAN), nullptr);
  EXPECT_EQ(take(), nullptr);
}

}  // namespace
