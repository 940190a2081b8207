// The bus task against the accessory twin (accessory_twin.py), whose frame side is pymodbus's ASCII framer: the
// twin decodes every request frame to the fields the client meant, and the task decodes every reply to the bytes
// pymodbus meant, exceptions, a failed sum and another unit's reply included.
#include <functional>

#include "twin_fixture.h"

namespace {

TEST_F(AccessoryTwinTest, RequestsAndRepliesAgreeWithAnIndependentFramer) {
  startBus();
  if (!startTwin("regs write exc:2 exc:3 exc:6 badlrc other silent")) GTEST_SKIP() << "pymodbus is not installed";

  // A read of 24 registers from 16 at address 1, as the sender builds it.
  U32 u32Handled = T_UART_u32HandledForTest(kPort);
  U_ACCESSORY_vSendReceiveMessage(1, 0, M_ACC_COMM, kReply, 16, 24, BAROMETER_ADDRESS);
  EXPECT_EQ(twinLine(), "request unit=1 function=3 address=16 count=24 values=");
  std::vector<U8> meant = twinReply(u32Handled);
  MSG_SEND_2_ACCESSORY *pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_NO_ERROR);
  EXPECT_EQ(std::vector<U8>(pReply->pu8Receive, pReply->pu8Receive + meant.size()), meant);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister(pReply->pu8Receive, 23), 0x1017);
  U_ACCESSORY_vReleaseReply(pReply);
  advanceMs(5);

  // A write of three registers from 16 at address 4.
  u32Handled = T_UART_u32HandledForTest(kPort);
  U8 *pu8Write = U_ACCESSORY_pu8GetTxMessageBuffer(3, DOWNRIGGER_ADDRESS);
  pu8Write[2] = 0;
  pu8Write[3] = 16;
  U_ACCESSORY_vInsertRegister(pu8Write, 0, 0x8001);
  U_ACCESSORY_vInsertRegister32(pu8Write, 1, 0x00020003);
  U_ACCESSORY_vSendTransmitMessage(pu8Write, 2, 0, M_ACC_COMM, kReply);
  EXPECT_EQ(twinLine(), "request unit=4 function=16 address=16 count=3 values=32769,2,3");
  meant = twinReply(u32Handled);
  pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_NO_ERROR);
  EXPECT_EQ(std::vector<U8>(pReply->pu8Receive, pReply->pu8Receive + meant.size()), meant);
  EXPECT_TRUE(U_ACCESSORY_bTransmitGood(pReply));
  U_ACCESSORY_vReleaseReply(pReply);
  advanceMs(5);

  // Exceptions come back as correct frames; a failed sum comes back converted.
  struct Row {
    U8 u8Code;
    ACC_COMM_ERROR error;
  } const kRows[] = {{2, ERROR_NO_ERROR}, {3, ERROR_NO_ERROR}, {6, ERROR_NO_ERROR}, {0, ERROR_LRC}};
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.u8Code);
    u32Handled = T_UART_u32HandledForTest(kPort);
    U_ACCESSORY_vSendReceiveMessage(3, 0, M_ACC_COMM, kReply, 40, 3, GATEWAY_ADDRESS);
    EXPECT_EQ(twinLine(), "request unit=3 function=3 address=40 count=3 values=");
    meant = twinReply(u32Handled);
    pReply = nextReply();
    EXPECT_EQ(pReply->error, row.error);
    EXPECT_EQ(std::vector<U8>(pReply->pu8Receive, pReply->pu8Receive + meant.size()), meant);
    EXPECT_FALSE(U_ACCESSORY_bTransmitGood(pReply));
    if (row.u8Code != 0) {
      EXPECT_EQ(pReply->pu8Receive[1], 0x83);
      EXPECT_EQ(pReply->pu8Receive[2], row.u8Code);
    }
    U_ACCESSORY_vReleaseReply(pReply);
    advanceMs(5);
  }

  // Another unit's reply and silence both end in a time-out 40 ms after the last character.
  for (bool bOther : {true, false}) {
    SCOPED_TRACE(bOther);
    u32Handled = T_UART_u32HandledForTest(kPort);
    U_ACCESSORY_vSendReceiveMessage(4, 0, M_ACC_COMM, kReply, 0, 1, GATEWAY_ADDRESS);
    EXPECT_EQ(twinLine(), "request unit=3 function=3 address=0 count=1 values=");
    if (bOther) twinReply(u32Handled);
    waitListening();
    advanceMs(40);
    pReply = nextReply();
    EXPECT_EQ(pReply->error, ERROR_TIMEOUT);
    U_ACCESSORY_vReleaseReply(pReply);
  }
}

}  // namespace

namespace {

TEST_F(AccessoryTwinTest, AnOddImageDownloadsThroughTheBusTaskWithEveryByte) {
  startBus();
  if (!startTwin("write write write write")) GTEST_SKIP() << "pymodbus is not installed";
  std::vector<U8> image(125);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<U8>(0xA0 + i);
  E_STATUS eResult = DOWNLOAD_RUNNING;
  TEST_vRunAsTask<TEST_TASK_A>(
      [&] {
        void *pvControl = U_ACCESSORY_pvStartCodeDownload(DOWNRIGGER_ADDRESS, image.data(), 125, kReply, 0x01020304,
                                                          77, DESTINATION_BIG_ENDIAN);
        while (eResult == DOWNLOAD_RUNNING) {
          void *pvMsg = nullptr;
          while ((pvMsg = L_MBOX_Receive(kReply)) == nullptr) usleep(200);
          EXPECT_EQ(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg)->private1, 77u);
          eResult = U_ACCESSORY_eProcessProgramming(pvControl, static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg));
        }
      },
      [](const std::function<bool()> &fnDone) { TEST_vRunClockUntil({TEST_TASK_A, ACCCOMM}, fnDone); });
  EXPECT_EQ(eResult, DOWNLOAD_SUCCESS);
  std::vector<std::string> lines;
  for (std::string sLine; !(sLine = twinLine()).empty();) {
    if (sLine.rfind("request", 0) == 0) lines.push_back(sLine);
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "request unit=4 function=16 address=5 count=1 values=2");
  EXPECT_EQ(lines[1].rfind("request unit=4 function=16 address=16 count=33 values=0,258,772,41121,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("request unit=4 function=16 address=16 count=33 values=1,", 0), 0u) << lines[2];
  // The last record: sequence 2 with bit 15, the final image byte and a zero pad byte.
  EXPECT_EQ(lines[3], "request unit=4 function=16 address=16 count=2 values=32770," + std::to_string(image[124] << 8));
}

}  // namespace
