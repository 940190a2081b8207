// The weather data task's link to the receiver: which versions it accepts, the notice before run-system, the
// firmware download with its reset and restart, the loss of the receiver, and the retry rules of its requests.
#include "run_apart.h"
#include "satweather_fixture.h"
#include "view/buffers.h"

namespace {

// Each test starts the weather data task with its own state and clock.
TEST_RUN_APART(SatWeatherTest);
TEST_RUN_APART(SatWeatherDownloadTest);

bool isDownloadStart(const MSG_SEND_2_ACCESSORY *pMsg) {
  return pMsg->private1 == RESPONSE_PROGRAMMING && pMsg->pu8Transmit[1] == 16 && pMsg->pu8Transmit[3] == 5;
}

TEST_F(SatWeatherTest, AcceptedVersionsPollAndOthersStartTheDownload) {
  command(CMD_ID_RUN_SYSTEM);
  settle();
  const struct {
    U16 u16Version;
    bool bAccepted;
  } kCases[] = {{0, true},  {1, true},     {2, true},     {3, true},      {1020, true},
                {4, false}, {1019, false}, {1021, false}, {0xFFFF, false}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u16Version);
    unitFound(true, c.u16Version);
    settle();
    EXPECT_EQ(T_SATWEATHER_u16FetchSoftwareVersionx1000(), c.u16Version);
    EXPECT_EQ(T_SATWEATHER_DATA_bPollTimerRunningForTest() == TRUE, c.bAccepted);
    if (c.bAccepted) {
      EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_FOUND);
      tick();
      MSG_SEND_2_ACCESSORY *pPoll = expect(REQUEST_MISC_REGISTERS);
      EXPECT_EQ(startRegister(pPoll), SATREG_MISC);
      EXPECT_EQ(pPoll->private2, 2u);
      MSG_SEND_2_ACCESSORY *pCity = expect(REQUEST_SELECTED_PLACES_DATA);
      EXPECT_EQ(startRegister(pCity), SATREG_CITY);
      EXPECT_EQ(pCity->private2, 2u);
      release(pPoll);
      release(pCity);
    } else {
      EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_PROGRAMMING);
      MSG_SEND_2_ACCESSORY *pStart = request();
      EXPECT_TRUE(isDownloadStart(pStart));
      release(pStart);
    }
    unitFound(false, 0);
    settle();
    EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_NOT_FOUND);
    EXPECT_FALSE(T_SATWEATHER_DATA_bPollTimerRunningForTest());
  }
  // Each notice was passed on to the weather task.
  EXPECT_EQ(countAndFree(M_SATWEATHER), 2 * std::size(kCases));
}

TEST_F(SatWeatherTest, ANoticeBeforeRunSystemIsRecordedAndReplayedOnce) {
  EXPECT_EQ(positionNoticesHandled(1), 0u);
  unitFound(true, 1020);
  settle();
  // The position notices come with the receiver, before run-system too.
  EXPECT_EQ(positionNoticesHandled(2), 1u);
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_FOUND);
  EXPECT_FALSE(T_SATWEATHER_DATA_bPollTimerRunningForTest());
  EXPECT_EQ(T_SATWEATHER_u16FetchSoftwareVersionx1000(), 0);
  tick();
  EXPECT_EQ(requestIfAny(), nullptr);
  EXPECT_EQ(countAndFree(M_SATWEATHER), 1u);

  command(CMD_ID_RUN_SYSTEM);
  settle();
  EXPECT_TRUE(T_SATWEATHER_DATA_bPollTimerRunningForTest());
  EXPECT_EQ(T_SATWEATHER_u16FetchSoftwareVersionx1000(), 1020);
  const std::vector<void *> passed = takeAll(M_SATWEATHER);
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(static_cast<MSG_UNIT_FOUND *>(passed[0])->versionSoftware, 1020);
  H_MEMORY_vDumpMail(passed[0]);
  // The first tick a second after the start, then one a second.
  for (int i = 0; i < 3; ++i) {
    advanceMs(999);
    EXPECT_EQ(requestIfAny(), nullptr);
    advanceMs(1);
    release(expect(REQUEST_MISC_REGISTERS));
    release(expect(REQUEST_SELECTED_PLACES_DATA));
  }
  tick();
  release(expect(REQUEST_MISC_REGISTERS));
  release(expect(REQUEST_SELECTED_PLACES_DATA));
  unitFound(false, 0);
  settle();
  EXPECT_EQ(positionNoticesHandled(3), 0u);
}

TEST_F(SatWeatherTest, InPointOfSaleModeTheDataAgeMessageIsNotShown) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 6, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  runWith(2);
  poll(0, 3, 1, 15);
  EXPECT_FALSE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
  EXPECT_EQ(T_SATWEATHER_DATA_nDataAgeTicksForTest(), 0);
  newS32(FCID("CVEW"), 105);
  settle();
  EXPECT_FALSE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
}

class SatWeatherDownloadTest : public SatWeatherTest {
 protected:
  void startDownload() {
    runWith(4);
    ASSERT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_PROGRAMMING);
  }
  // The reprogramming message as the view task draws it.
  void draw() {
    static std::vector<U32> s_words(800 * 480 / 2);
    BITMAP bitmap{};
    G_BUFFERS_pCreateBitmap(800, 480, &bitmap, s_words.data());
    T_SATWEATHER_DATA_vDrawMessage(&bitmap, nullptr);
  }
  // Takes the download from its start to the reset it ends with, answering every step well, or the step at
  // u32FailAt with exceptions until it gives up. Returns the reset request.
  static MSG_SEND_2_ACCESSORY *download(U32 u32FailAt, U32 *pu32Steps, std::vector<U8> *pImage) {
    for (U32 u32Step = 0;; ++u32Step) {
      MSG_SEND_2_ACCESSORY *pMsg = request();
      if (pMsg->private1 != RESPONSE_PROGRAMMING) {
        *pu32Steps = u32Step;
        return pMsg;
      }
      const U32 u32Words = pMsg->pu8Transmit[6] / 2;
      if (startRegister(pMsg) == 16) {
        // Record 0: sequence, the first word, 30 words of image; the rest: sequence and image words.
        for (U32 w = (U32(pMsg->pu8Transmit[7] << 8 | pMsg->pu8Transmit[8]) & 0x7FFF) == 0 ? 3 : 1; w < u32Words; ++w) {
          // Little-endian destination: the two bytes of every word swapped.
          pImage->push_back(pMsg->pu8Transmit[7 + 2 * w + 1]);
          pImage->push_back(pMsg->pu8Transmit[7 + 2 * w]);
        }
      }
      if (u32Step >= u32FailAt) {
        answerException(pMsg, ERROR_SLAVE_DEVICE_ERROR);
      } else {
        answerWrite(pMsg);
      }
    }
  }
  static MSG_UNIT_RESET *takeReset() {
    const std::vector<void *> resets = takeAll(M_ACCESSORY);
    EXPECT_EQ(resets.size(), 1u);
    if (resets.empty()) return nullptr;
    auto *pReset = static_cast<MSG_UNIT_RESET *>(resets[0]);
    EXPECT_EQ(pReset->header.Cmd, CMD_ID_UNIT_RESET);
    EXPECT_EQ(pReset->unitID, WEATHERLINK_ADDRESS);
    return pReset;
  }
};

TEST_F(SatWeatherDownloadTest, SuccessResetsTheReceiverAndStartsTheLinkOver) {
  startDownload();
  U32 u32Steps = 0;
  std::vector<U8> image;
  MSG_SEND_2_ACCESSORY *pReset = download(~0u, &u32Steps, &image);
  // The download part of the image, whole and in order, in 1 + ceil((88,460 - 60) / 64) records.
  const U8 *pu8Code = T_SATWEATHER_DATA_pu8Code() + SATWEATHER_CODE_SKIPPED;
  const U32 u32Part = SATWEATHER_CODE_BYTES - SATWEATHER_CODE_SKIPPED;
  ASSERT_GE(image.size(), u32Part);
  EXPECT_TRUE(std::equal(pu8Code, pu8Code + u32Part, image.begin()));
  EXPECT_EQ(u32Steps, 1 + 1 + (u32Part - 60 + 63) / 64);
  // The reset: register 7 := 0xA5.
  EXPECT_EQ(pReset->private1, static_cast<U32>(RESPONSE_RESETING));
  EXPECT_EQ(startRegister(pReset), SATREG_RESET);
  EXPECT_EQ(pReset->pu8Transmit[7] << 8 | pReset->pu8Transmit[8], SAT_RESET_VALUE);
  settle();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_PROGRAMMING_SUCCESSFUL);
  EXPECT_TRUE(T_SATWEATHER_DATA_bPollTimerRunningForTest());
  draw();
  // A tick outside ACCESSORY_FOUND stops the timer and polls nothing.
  tick();
  EXPECT_EQ(requestIfAny(), nullptr);
  EXPECT_FALSE(T_SATWEATHER_DATA_bPollTimerRunningForTest());

  // The reset's acknowledgement: the restart, and the accessory task asked to find address 5 again.
  answerWrite(pReset);
  settle();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_NOT_FOUND);
  H_MEMORY_vDumpMail(takeReset());
}

TEST_F(SatWeatherDownloadTest, TheSuccessTextEndsAfterThreeSecondsInTheRestart) {
  startDownload();
  U32 u32Steps = 0;
  std::vector<U8> image;
  MSG_SEND_2_ACCESSORY *pReset = download(~0u, &u32Steps, &image);
  settle();
  draw();
  advanceMs(2900);
  draw();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_PROGRAMMING_SUCCESSFUL);
  EXPECT_TRUE(takeAll(M_ACCESSORY).empty());
  advanceMs(200);
  draw();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_NOT_FOUND);  // READY, then the restart
  H_MEMORY_vDumpMail(takeReset());
  release(pReset);
}

TEST_F(SatWeatherDownloadTest, AResetGivenUpShowsTheSuccessTextAndRestarts) {
  startDownload();
  U32 u32Steps = 0;
  std::vector<U8> image;
  MSG_SEND_2_ACCESSORY *pReset = download(~0u, &u32Steps, &image);
  for (int i = 0; i < 3; ++i) {
    answerTimeout(pReset);
    if (i < 2) pReset = expect(RESPONSE_RESETING);
  }
  settle();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_FATAL_ERROR_RESETING);
  EXPECT_EQ(requestIfAny(), nullptr);
  draw();
  advanceMs(3100);
  draw();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_NOT_FOUND);
  H_MEMORY_vDumpMail(takeReset());
}

TEST_F(SatWeatherDownloadTest, FailureShowsTheFailureTextThenFoundWithoutPolling) {
  startDownload();
  U32 u32Steps = 0;
  std::vector<U8> image;
  // The fifth step answered with an exception three times: the download gives up.
  MSG_SEND_2_ACCESSORY *pReset = download(4, &u32Steps, &image);
  EXPECT_EQ(pReset->private1, static_cast<U32>(RESPONSE_RESETING));
  settle();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_FATAL_ERROR_REPROGRAMMING);
  EXPECT_FALSE(T_SATWEATHER_DATA_bPollTimerRunningForTest());
  answerTimeout(pReset);  // a receiver left in program mode does not answer the reset
  for (int i = 0; i < 2; ++i) answerTimeout(expect(RESPONSE_RESETING));
  settle();
  draw();
  advanceMs(3100);
  draw();
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_FOUND);
  EXPECT_FALSE(T_SATWEATHER_DATA_bPollTimerRunningForTest());
  EXPECT_TRUE(takeAll(M_ACCESSORY).empty());
}

TEST_F(SatWeatherDownloadTest, RepliesAfterTheReceiverWasLostAreDropped) {
  startDownload();
  MSG_SEND_2_ACCESSORY *pStart = request();
  ASSERT_TRUE(isDownloadStart(pStart));
  unitFound(false, 0);
  settle();
  const U32 u32Blocks = H_MEMORY_u32BlocksInUse();
  answerWrite(pStart);
  settle();
  EXPECT_EQ(requestIfAny(), nullptr);
  EXPECT_EQ(T_SATWEATHER_DATA_eLinkState(), ACCESSORY_NOT_FOUND);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse() + 2, u32Blocks);  // the reply's buffer and mail freed
}

// ---- Retry rules ----

struct RetryCase {
  const char *pcName;
  CMD_ID trigger;                               // 109, or 0 for a status read asked for by the attention word
  std::vector<SatWeatherTest::Answer> answers;  // one per request that goes out
};

TEST_F(SatWeatherTest, EachRequestIsTriedAsItsRulesSay) {
  runWith(2);
  const RetryCase kCases[] = {
      {"three tries", CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM, {TIMEOUT, TIMEOUT, TIMEOUT}},
      {"good on the third", CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM, {TIMEOUT, TIMEOUT, GOOD}},
      {"busy uncounted", CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM, {BUSY, BUSY, BUSY, BUSY, TIMEOUT, TIMEOUT, TIMEOUT}},
      {"illegal address", CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM, {EXC2}},
      {"illegal value", CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM, {EXC3}},
      {"status read, three tries", CMD_ID(0), {TIMEOUT, TIMEOUT, TIMEOUT}},
      {"status read, busy", CMD_ID(0), {BUSY, TIMEOUT, TIMEOUT}},
  };
  for (const RetryCase &c : kCases) {
    SCOPED_TRACE(c.pcName);
    MSG_SEND_2_ACCESSORY *pMsg = nullptr;
    if (c.trigger != 0) {
      command(c.trigger);
      pMsg = request();
    } else {
      // Attention with the power-up bit: the power-up read goes out with private2 0, then the clearing write.
      tick();
      MSG_SEND_2_ACCESSORY *pPoll = expect(REQUEST_MISC_REGISTERS);
      release(expect(REQUEST_SELECTED_PLACES_DATA));
      answerPoll(pPoll, SAT_ATTENTION_PENDING | SAT_ATTENTION_POWER_UP, 3, 1, 0);
      pMsg = expect(REQUEST_POWER_UP_CFM);
      MSG_SEND_2_ACCESSORY *pClear = expect(RESPONSE_CLEAR_ATTENTION);
      EXPECT_EQ(pClear->private2, static_cast<U32>(SAT_ATTENTION_PENDING | SAT_ATTENTION_POWER_UP));
      answerWrite(pClear);
    }
    const U32 u32Code = pMsg->private1;
    U32 u32Expected2 = pMsg->private2;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      ASSERT_NE(pMsg, nullptr) << "try " << i;
      EXPECT_EQ(pMsg->private1, u32Code);
      // Codes 8 to 14 carry their count: each retry goes out with one more, after a busy reply too.
      if (c.trigger == 0) {
        EXPECT_EQ(pMsg->private2, u32Expected2++) << "try " << i;
      }
      const U64 u64Answered = L_CLOCK_qwGetTimeInMillis();
      answerWith(pMsg, c.answers[i]);
      pMsg = i + 1 < c.answers.size() ? request() : requestIfAny();
      // Every retry after a 20 ms pause in the task.
      if (pMsg != nullptr && i + 1 < c.answers.size()) {
        EXPECT_EQ(L_CLOCK_qwGetTimeInMillis() - u64Answered, 20u);
      }
    }
    EXPECT_EQ(pMsg, nullptr) << "one try too many";
    if (pMsg != nullptr) release(pMsg);
  }
}

TEST_F(SatWeatherTest, AFailedPollIsNotRetried) {
  runWith(2);
  for (Answer eAnswer : {TIMEOUT, BUSY}) {
    tick();
    MSG_SEND_2_ACCESSORY *pPoll = expect(REQUEST_MISC_REGISTERS);
    MSG_SEND_2_ACCESSORY *pCity = expect(REQUEST_SELECTED_PLACES_DATA);
    answerWith(pCity, TIMEOUT);
    if (eAnswer == TIMEOUT) {
      answerWith(pPoll, eAnswer);
      EXPECT_EQ(requestIfAny(), nullptr);
    } else {
      // A busy poll is sent again, with 3: its next failure ends it.
      answerWith(pPoll, eAnswer);
      MSG_SEND_2_ACCESSORY *pAgain = expect(REQUEST_MISC_REGISTERS);
      EXPECT_EQ(pAgain->private2, 3u);
      answerWith(pAgain, TIMEOUT);
      EXPECT_EQ(requestIfAny(), nullptr);
    }
  }
}

}  // namespace

namespace {

// The task's fatal errors, each in a child of its own.
class SatWeatherDeathTest : public FakeBusTest {};

TEST_F(SatWeatherDeathTest, ASecondOwnerOfTheKeyResetsTheUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  H_DATABASE_bUpdateEverythingU32(FCID("TWDA"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(T_SATWEATHER_DATA_vMain(), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the SatWeather Data Task Maibox"), std::string::npos);
}

TEST_F(SatWeatherDeathTest, NoTimerForThePollResetsTheUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  L_MBOX_DefineSema(M_SATWEATHER_DATA, SEMA_MBOX_SATWEATHER_DATA);
  EXPECT_EXIT(
      {
        while (L_TIMER_Allocate() != nullptr) {
        }
        SatWeatherTest::command(CMD_ID_RUN_SYSTEM);
        SatWeatherTest::unitFound(true, 2);
        T_SATWEATHER_DATA_vMain();
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("SATWEATHER_DATA no timers"), std::string::npos);
}

}  // namespace
