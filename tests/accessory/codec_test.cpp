// The accessory frame codec: the request frame, the LRC, the reply machine fed character by character and the
// judging of a completed frame; register insert, extract and stuffing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/u_accessory.h"
#include "kernel/memory.h"

namespace {

std::string format(const std::vector<U8> &bytes) {
  char acFrame[ACC_COMM_FRAME_CHARS];
  const U32 u32Chars = ACC_COMM_u32FormatFrame(bytes.data(), static_cast<U32>(bytes.size()), acFrame);
  return std::string(acFrame, u32Chars);
}

TEST(AccessoryFrame, RequestFramesAndTheirLrc) {
  struct Row {
    std::vector<U8> bytes;
    const char *pcFrame;
  } const kRows[] = {
      {{}, ":00\r\n"},
      {{0x01, 0x03, 0x00, 0x10, 0x00, 0x18}, ":010300100018D4\r\n"},
      {{0x04, 0x10, 0x00, 0x05, 0x00, 0x01, 0x02, 0x00, 0x02}, ":041000050001020002E2\r\n"},
  };
  for (const Row &row : kRows) EXPECT_EQ(format(row.bytes), row.pcFrame);
  const U8 au8Read[] = {0x01, 0x03, 0x00, 0x10, 0x00, 0x18};
  EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(au8Read, sizeof(au8Read)), 0xFFFFFFD4u);
  EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(au8Read, 0), 0u);
  // The longest request fills the transmit buffer; a longer one is cut rather than overrunning it.
  const std::vector<U8> longest(ACC_COMM_MAX_REQUEST, 0x11);
  EXPECT_EQ(format(longest).size(), 2u * ACC_COMM_MAX_REQUEST + 5);
  EXPECT_EQ(format(std::vector<U8>(400, 0x11)), format(longest));
}

struct Fed {
  bool bComplete = false;
  ACC_COMM_VERDICT verdict = ACC_COMM_RETURN;
  ACC_COMM_ERROR error = ERROR_NOT_SENT;
  std::vector<U8> reply;
};

// Feeds the characters to the machine and judges a completed frame against a request to the address.
Fed feed(ACC_COMM_RECEIVER *pRx, const std::string &sChars, U8 u8Address, U32 u32RxCount) {
  Fed fed;
  pRx->bComplete = false;
  for (char c : sChars) ACC_COMM_vReceive(pRx, static_cast<U8>(c));
  fed.bComplete = pRx->bComplete;
  if (!fed.bComplete) return fed;
  std::vector<U8> buffer(u32RxCount + 4, 0xEE);
  MSG_SEND_2_ACCESSORY tMsg{};
  tMsg.pu8Receive = buffer.data();
  tMsg.u32RxCount = u32RxCount;
  fed.verdict = ACC_COMM_eJudge(pRx, u8Address, &tMsg);
  fed.error = tMsg.error;
  fed.reply.assign(buffer.begin(), buffer.begin() + u32RxCount);
  return fed;
}

TEST(AccessoryReceive, FramesFedCharacterByCharacter) {
  struct Row {
    const char *pcName;
    std::string sChars;
    U32 u32RxCount;
    bool bComplete;
    ACC_COMM_ERROR error;
    std::vector<U8> reply;  // the first u32RxCount bytes of the reply buffer
  } const kRows[] = {
      {"read reply", ":0103021234B4\r\n", 6, true, ERROR_NO_ERROR, {0x01, 0x03, 0x02, 0x12, 0x34, 0xB4}},
      {"lower case", ":010302abcd82\r\n", 6, true, ERROR_NO_ERROR, {0x01, 0x03, 0x02, 0xAB, 0xCD, 0x82}},
      {"noise before", "zz\r\n0:\r:0103021234B4\r\n", 6, true, ERROR_NO_ERROR, {0x01, 0x03, 0x02, 0x12, 0x34, 0xB4}},
      {"second colon", ":010302:0103021234B4\r\n", 6, true, ERROR_NO_ERROR, {0x01, 0x03, 0x02, 0x12, 0x34, 0xB4}},
      {"write reply", ":011000100001DE\r\n", 7, true, ERROR_NO_ERROR, {0x01, 0x10, 0x00, 0x10, 0x00, 0x01, 0xDE}},
      {"exception", ":0183027A\r\n", 4, true, ERROR_NO_ERROR, {0x01, 0x83, 0x02, 0x7A}},
      {"exact size", ":0103021234B4\r\n", 6, true, ERROR_NO_ERROR, {0x01, 0x03, 0x02, 0x12, 0x34, 0xB4}},
      {"one byte over", ":0103021234B4\r\n", 5, true, ERROR_OVERRUN_ON_CONVERT, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"bad sum", ":0103021234B5\r\n", 6, true, ERROR_LRC, {0x01, 0x03, 0x02, 0x12, 0x34, 0xB5}},
      {"count 0", ":010300FC\r\n", 6, false, ERROR_NOT_SENT, {}},
      {"count 251", ":0103FB" + std::string(502, '0') + "01\r\n", 6, false, ERROR_NOT_SENT, {}},
      {"function 4", ":0104021234B3\r\n", 6, false, ERROR_NOT_SENT, {}},
      {"CR inside LRC", ":0103021234B\r\n", 6, false, ERROR_NOT_SENT, {}},
      {"CR in data", ":01030212\r\n", 6, false, ERROR_NOT_SENT, {}},
      {"LF without CR", ":0103021234B4\n", 6, false, ERROR_NOT_SENT, {}},
      {"other character", ":0103021234B4 \r\n", 6, false, ERROR_NOT_SENT, {}},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcName);
    ACC_COMM_RECEIVER tRx;
    ACC_COMM_vResetReceiver(&tRx);
    const Fed fed = feed(&tRx, row.sChars, 1, row.u32RxCount);
    EXPECT_EQ(fed.bComplete, row.bComplete);
    if (!row.bComplete) continue;
    EXPECT_EQ(fed.verdict, ACC_COMM_RETURN);
    EXPECT_EQ(fed.error, row.error);
    EXPECT_EQ(fed.reply, row.reply);
    EXPECT_EQ(tRx.state, RECEIVING_HEADER);
  }
}

TEST(AccessoryReceive, AFrameOfAnotherUnitIsPassedOverAndLeftoversComeFirst) {
  ACC_COMM_RECEIVER tRx;
  ACC_COMM_vResetReceiver(&tRx);
  // Another address, and address 0, keep the task listening.
  for (const char *pcFrame : {":0203021234B3\r\n", ":0003021234B5\r\n"}) {
    const Fed fed = feed(&tRx, pcFrame, 1, 6);
    ASSERT_TRUE(fed.bComplete);
    EXPECT_EQ(fed.verdict, ACC_COMM_LISTEN);
    EXPECT_EQ(fed.error, ERROR_BAD_ID);
  }
  EXPECT_EQ(feed(&tRx, ":0003021234B5\r\n", 0, 6).verdict, ACC_COMM_LISTEN);
  // The machine is never reset between transactions: the rest of a frame that began earlier completes it.
  EXPECT_FALSE(feed(&tRx, ":010302", 1, 6).bComplete);
  EXPECT_EQ(tRx.state, RECEIVING_DATA);
  const Fed rest = feed(&tRx, "1234B4\r\n", 1, 6);
  ASSERT_TRUE(rest.bComplete);
  EXPECT_EQ(rest.error, ERROR_NO_ERROR);
  // A state outside the machine ends the frame on the next digit.
  tRx.state = 99;
  const Fed stray = feed(&tRx, "A", 1, 6);
  ASSERT_TRUE(stray.bComplete);
  EXPECT_EQ(stray.error, ERROR_INTERNAL_ERROR);
  EXPECT_EQ(tRx.state, RECEIVING_HEADER);
}

TEST(AccessoryRegisters, InsertExtractAndStuff) {
  // A float pair 0x3F80 0x0000 reads as 1.0; 16- and 32-bit values big-endian.
  const U8 au8Reply[] = {0x01, 0x03, 0x0C, 0x3F, 0x80, 0x00, 0x00, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x00};
  EXPECT_EQ(U_ACCESSORY_vExtractRegisterFloat(au8Reply, 0), 1.0f);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister(au8Reply, 2), 0x1234);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister32(au8Reply, 3), 0xDEADBEEFu);

  U8 *pu8Write = U_ACCESSORY_pu8GetTxMessageBuffer(6, DOWNRIGGER_ADDRESS);
  ASSERT_NE(pu8Write, nullptr);
  const std::vector<U8> header(pu8Write, pu8Write + 7);
  EXPECT_EQ(header[0], DOWNRIGGER_ADDRESS);
  EXPECT_EQ(header[1], 16);
  EXPECT_EQ(header[4], 0);
  EXPECT_EQ(header[5], 6);
  EXPECT_EQ(header[6], 12);
  const float fValue = -2.5f;
  U_ACCESSORY_vInsertRegister(pu8Write, 0, 0xA1B2);
  U_ACCESSORY_vInsertRegister32(pu8Write, 1, 0x01020304);
  U_ACCESSORY_vInsertRegisterFloat(pu8Write, 3, &fValue);
  const U8 au8Memory[] = {0x34, 0x12};
  U_ACCESSORY_vStuffBuffer(pu8Write, au8Memory, 5, 1, DESTINATION_LITTLE_ENDIAN);
  EXPECT_EQ(std::vector<U8>(pu8Write + 7, pu8Write + 19),
            (std::vector<U8>{0xA1, 0xB2, 0x01, 0x02, 0x03, 0x04, 0xC0, 0x20, 0x00, 0x00, 0x12, 0x34}));
  U_ACCESSORY_vStuffBuffer(pu8Write, au8Memory, 5, 1, DESTINATION_BIG_ENDIAN);
  EXPECT_EQ(pu8Write[17], 0x34);
  EXPECT_EQ(pu8Write[18], 0x12);
  H_MEMORY_vFree(pu8Write);
  // A write that could not fit one frame is refused.
  EXPECT_EQ(U_ACCESSORY_pu8GetTxMessageBuffer(ACC_MAX_WRITE_REGISTERS + 1, GATEWAY_ADDRESS), nullptr);
}

TEST(AccessoryRegisters, TransmitGoodNeedsAClearFunctionBitAndNoError) {
  U8 au8Reply[] = {0x01, 0x03, 0x02, 0x00, 0x00, 0x00};
  MSG_SEND_2_ACCESSORY tMsg{};
  tMsg.pu8Receive = au8Reply;
  tMsg.error = ERROR_NO_ERROR;
  EXPECT_TRUE(U_ACCESSORY_bTransmitGood(&tMsg));
  au8Reply[1] = 0x83;
  EXPECT_FALSE(U_ACCESSORY_bTransmitGood(&tMsg));
  au8Reply[1] = 0x03;
  tMsg.error = ERROR_LRC;
  EXPECT_FALSE(U_ACCESSORY_bTransmitGood(&tMsg));
}

}  // namespace
