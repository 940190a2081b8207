// The bus task on a pseudo-terminal, the test playing the accessory with literal frames: the frame on the wire,
// judging, the 40 ms wait between deliveries, the 5 ms gap, mailbox order, shut-down and the mailbox key.
#include "bus_fixture.h"

namespace {

const std::vector<U8> kRead24 = {0x01, 0x03, 0x00, 0x10, 0x00, 0x18};
const std::vector<U8> kRead1 = {0x01, 0x03, 0x00, 0x10, 0x00, 0x01};

std::vector<U8> received(const MSG_SEND_2_ACCESSORY *pMsg, size_t szCount) {
  return std::vector<U8>(pMsg->pu8Receive, pMsg->pu8Receive + szCount);
}

TEST_F(AccessoryBusTest, RepliesAreJudgedAfterTheUnitsOwnFrame) {
  startBus();
  // The request frame; a frame of another unit is passed over, the addressed unit's reply is delivered.
  post(request(kRead24, 2 * 24 + 7, 5));
  EXPECT_EQ(readFrame(), ":010300100018D4\r\n");
  waitListening();
  deliver(":0203021234B3\r\n");
  waitListening();
  deliver(":0103021234B4\r\n");
  MSG_SEND_2_ACCESSORY *pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_NO_ERROR);
  EXPECT_EQ(pReply->private1, 5u);
  EXPECT_EQ(received(pReply, 6), (std::vector<U8>{0x01, 0x03, 0x02, 0x12, 0x34, 0xB4}));
  U_ACCESSORY_vReleaseReply(pReply);
  advanceMs(5);

  // Results per reply: a bad sum, one byte too many, an exception; another unit followed by silence times out.
  struct Row {
    const char *pcName;
    const char *pcReply;
    U32 u32RxCount;
    ACC_COMM_ERROR error;
  } const kRows[] = {
      {"bad sum", ":0103021234B5\r\n", 6, ERROR_LRC},
      {"overrun", ":0103021234B4\r\n", 5, ERROR_OVERRUN_ON_CONVERT},
      {"exception", ":0183027A\r\n", 6, ERROR_NO_ERROR},
      {"other unit, then silence", ":0203021234B3\r\n", 6, ERROR_TIMEOUT},
      {"zero count, then silence", ":010300FC\r\n", 6, ERROR_TIMEOUT},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcName);
    post(request(kRead1, row.u32RxCount));
    EXPECT_EQ(readFrame(), ":010300100001EB\r\n");
    waitListening();
    deliver(row.pcReply);
    if (row.error == ERROR_TIMEOUT) {
      waitListening();
      advanceMs(40);
    }
    pReply = nextReply();
    EXPECT_EQ(pReply->error, row.error);
    U_ACCESSORY_vReleaseReply(pReply);
    if (row.error != ERROR_TIMEOUT) advanceMs(5);
  }
}

TEST_F(AccessoryBusTest, FortyMillisecondsBetweenDeliveriesAndFiveAfterEveryResultButATimeOut) {
  startBus();
  // Silence: 39 ms pass without a result, the 40th ends the wait; the next request follows at once.
  post(request(kRead1, 6, 1));
  post(request(kRead1, 6, 2));
  EXPECT_EQ(readFrame(), ":010300100001EB\r\n");
  waitListening();
  const U64 u64Sent = nowMs();
  advanceMs(39);
  waitListening();
  EXPECT_EQ(L_MBOX_u32Count(kReply), 0u);
  advanceMs(1);
  MSG_SEND_2_ACCESSORY *pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_TIMEOUT);
  EXPECT_EQ(nowMs() - u64Sent, 40u);
  U_ACCESSORY_vReleaseReply(pReply);
  EXPECT_EQ(readFrame(), ":010300100001EB\r\n");  // no clock moved: no pause after a time-out
  EXPECT_EQ(nowMs() - u64Sent, 40u);

  // A reply in pieces 30 ms apart succeeds though it takes 60 ms in all.
  waitListening();
  for (const char *pcPiece : {":0103021", "234B"}) {
    deliver(pcPiece);
    waitListening();
    advanceMs(30);
  }
  post(request(kRead1, 6, 3));
  deliver("4\r\n");
  pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_NO_ERROR);
  EXPECT_EQ(pReply->private1, 2u);
  U_ACCESSORY_vReleaseReply(pReply);

  // After a result the task pauses 5 ms before it sends the waiting request.
  TEST_vWaitFor([] { return TASK_u64SleepingUntilForTest(ACCCOMM) != 0; });
  struct timespec tNow;
  PLATFORM_CLOCK_vNow(&tNow);
  const U64 u64NowNs = static_cast<U64>(tNow.tv_sec) * 1000000000ull + static_cast<U64>(tNow.tv_nsec);
  EXPECT_EQ(TASK_u64SleepingUntilForTest(ACCCOMM) - u64NowNs, 5000000u);
  advanceMs(4);
  EXPECT_NE(TASK_u64SleepingUntilForTest(ACCCOMM), 0u);
  advanceMs(1);
  EXPECT_EQ(readFrame(), ":010300100001EB\r\n");
  waitListening();
  advanceMs(40);
  U_ACCESSORY_vReleaseReply(nextReply());
}

TEST_F(AccessoryBusTest, LeftoversOfATimedOutFrameComeFirst) {
  startBus();
  // The first request times out in the middle of a frame; the rest of it arrives while no request waits.
  post(request(kRead1, 6, 1));
  readFrame();
  waitListening();
  deliver(":010302");
  waitListening();
  advanceMs(40);
  MSG_SEND_2_ACCESSORY *pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_TIMEOUT);
  U_ACCESSORY_vReleaseReply(pReply);
  deliver("1234B4\r\n");
  // The next request is not preceded by emptying the queue: the completed leftover answers it at once.
  post(request(kRead1, 6, 2));
  EXPECT_EQ(readFrame(), ":010300100001EB\r\n");
  pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_NO_ERROR);
  EXPECT_EQ(pReply->private1, 2u);
  EXPECT_EQ(received(pReply, 6), (std::vector<U8>{0x01, 0x03, 0x02, 0x12, 0x34, 0xB4}));
  U_ACCESSORY_vReleaseReply(pReply);
  advanceMs(5);
}

TEST_F(AccessoryBusTest, MailboxOrderShutDownAndTheEmptyRequest) {
  startBus();
  // The task is busy with the first request while the others queue: the normal one goes before the low ones.
  post(request({0x09, 0x03, 0x00, 0x00, 0x00, 0x01}, 6));
  EXPECT_EQ(readFrame(), ":090300000001F3\r\n");
  for (U8 u8Address : {0x0A, 0x0B, 0x0C}) post(request({u8Address}, 6), LOW_PRIORITY);
  post(request({}, 6), NORMAL_PRIORITY);
  std::vector<std::string> frames;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) frames.push_back(readFrame());
    waitListening();
    advanceMs(40);
    MSG_SEND_2_ACCESSORY *pReply = nextReply();
    EXPECT_EQ(pReply->error, ERROR_TIMEOUT);
    U_ACCESSORY_vReleaseReply(pReply);
  }
  EXPECT_EQ(frames, (std::vector<std::string>{":00\r\n", ":0AF6\r\n", ":0BF5\r\n", ":0CF4\r\n"}));

  // Shut-down returns the channel; the task still serves requests, which time out.
  auto *pShutdown = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pShutdown->Cmd = CMD_ID_SHUTDOWN;
  ASSERT_EQ(L_MBOX_SendWait(M_ACC_COMM, pShutdown, SHUTDOWN_PRIORITY, SEMA_TEST_PARAMS), 0);
  H_MEMORY_vFree(pShutdown);
  TEST_vWaitFor([] { return T_UART_bChannelIsOwned(kPort) == FALSE; });
  post(request(kRead1, 6));
  EXPECT_EQ(readFrame(), ":010300100001EB\r\n");
  write(m_anMaster[kPort], ":0103021234B4\r\n", 15);
  TEST_vWaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX1) == ACCCOMM; });
  advanceMs(40);
  MSG_SEND_2_ACCESSORY *pReply = nextReply();
  EXPECT_EQ(pReply->error, ERROR_TIMEOUT);
  U_ACCESSORY_vReleaseReply(pReply);
  EXPECT_TRUE(T_ACC_COMM_bRunningForTest());
}

class AccessoryBusDeathTest : public AccessoryBusTest {};

TEST_F(AccessoryBusDeathTest, ASecondOwnerOfTheKeyResetsTheUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  H_DATABASE_bUpdateEverythingU32(FCID("TACC"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(T_ACC_COMM_vMain(), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the Accessory Communications Task Maibox"), std::string::npos);
}

}  // namespace
