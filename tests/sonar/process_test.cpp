// The processing task driven one message at a time from the test thread: pings from the pool, settings
// notices handled as the task's loop handles them, the history played by its stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "card/mmc.h"
#include "card/sonar/sonar_recorder.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/sema.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/history_task.h"
#include "sonar/history/sonar_cursor.h"
#include "sonar/history/sonar_draw.h"
#include "util/convert.h"
#include "sonar/process/depth_alarm.h"
#include "sonar/process/process.h"
#include "sonar/process/process_internal.h"
#include "kernel_test_util.h"
#include "ping_test_util.h"
#include "run_apart.h"
#include "test_environment.h"
#include "ui/info/alarm.h"

TEST_RUN_APART(Process);

namespace {

// Written as the menus write them.
void setU32(const char (&acKey)[5], U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void setFloat(const char (&acKey)[5], float fValue) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), fValue, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
}
U32 u32Of(const char (&acKey)[5]) {
  U32 u32 = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr);
  return u32;
}
bool floatOf(const char (&acKey)[5], float *pf) { return H_DATABASE_bFetchFloat(FCID(acKey), pf, nullptr, nullptr); }

// Handles every waiting message of mailbox 9 as the task's loop does.
void pump() {
  while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) T_N_PROCESS_bHandleMessage(pvMsg);
}

class Process : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    PING_TEST_vFreshPingTask();
    while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) PING_TEST_vReturnMessage(pvMsg);
    T_N_HISTORY_vResetColumnsForTest();
    PROCESS_vResetDepthStampForTest();
    T_N_PROCESS_vStartForTest();
    setU32("YST1", 1);
    setU32("SSSP", 5);
    pump();
  }
  void TearDown() override {
    pump();
    EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE)) << "every descriptor back in the pool";
  }
  // A pool descriptor with a quiet ping and one strong echo.
  PING_DESCRIPTOR *take(BEAM Beam, U32 u32Samples = 2000, U8 u8Cycles = 10) {
    PING_DESCRIPTOR *p = nullptr;
    EXPECT_EQ(L_QUEUE_Get(Q_PING, &p), 0);
    const auto keep = std::make_pair(p->pu8RawSonarData, p->pu8TvgdData);
    *p = PING_DESCRIPTOR{};
    p->pu8RawSonarData = keep.first;
    p->pu8TvgdData = keep.second;
    std::memset(p->pu8RawSonarData, 20, PING_MAX_SAMPLES);
    p->Beam = Beam;
    p->u32NumberOfSamples = u32Samples;
    p->u8TransmitCycles = u8Cycles;
    p->u32SamplePeriodMicroSeconds = 26;
    p->u32TransmitFrequencyHertz = Beam == 0 ? 83000 : 200000;
    p->u8Transducer = 1;
    p->bIsLocal = TRUE;
    p->u32TimeStampMilliSeconds = 1;
    return p;
  }
  void send(PING_DESCRIPTOR *p) {
    auto *pMsg = static_cast<PING_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(PING_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_SONAR_PROCESS_PING;
    pMsg->pReturnDescriptor = p;
    T_N_PROCESS_bHandleMessage(pMsg);
    pump();
  }
};

TEST_F(Process, RegistrationTableAndDefaults) {
  EXPECT_EQ(u32Of("TSNR"), 9u);
  EXPECT_EQ(u32Of("BDEP"), FCID("IDEP"));
  EXPECT_EQ(u32Of("CSRB"), 255u);
  EXPECT_EQ(u32Of("SSCL"), 5u);
  EXPECT_EQ(u32Of("SSN2"), 160u);
  EXPECT_EQ(u32Of("SSDB"), 1637u);
  float f = 0;
  ASSERT_TRUE(floatOf("SSSD", &f));
  EXPECT_NEAR(f, 0.3048f, 1e-4);
  // The defaults are weak (14): a saved value (13) wins; a factory reset writes them at 2.
  EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSCL"), 7, P_NVR, D_UNKNOWN, nullptr, DB_NO_TIMEOUT));
  T_N_PROCESS_vStartForTest();
  EXPECT_EQ(u32Of("SSCL"), 7u);
  // The value in force starts from a saved setting, so the settings exchange never copies a default over it.
  EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SSDA"), 5.0f, P_NVR, D_DEPTH, nullptr, DB_NO_TIMEOUT));
  H_DATABASE_vDeleteEntry(FCID("YSDA"));
  T_N_PROCESS_vStartForTest();
  ASSERT_TRUE(floatOf("YSDA", &f));
  EXPECT_EQ(f, 5.0f);
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pMsg->Cmd = CMD_ID_RESET_POS;
  T_N_PROCESS_bHandleMessage(pMsg);
  EXPECT_EQ(u32Of("SSCL"), 5u);
}

TEST_F(Process, ZeroCyclesAndDisabledLocalPings) {
  // No echo: nothing but the column step.
  send(take(1, 2000, 0));
  float f = 0;
  EXPECT_FALSE(floatOf("IDE2", &f));
  EXPECT_EQ(T_N_HISTORY_u32ColumnsAddedForTest(1), 1u);
  // Sonar disabled: a local ping goes straight back, a network ping is processed.
  setU32("ISEN", 0);
  pump();
  send(take(1));
  EXPECT_FALSE(floatOf("IDE2", &f));
  EXPECT_EQ(T_N_HISTORY_u32ColumnsAddedForTest(1), 1u);
  PING_DESCRIPTOR *p = take(1);
  p->bIsLocal = FALSE;
  send(p);
  EXPECT_TRUE(floatOf("IDE2", &f));
}

TEST_F(Process, RawPingIsRecordedBeforeProcessingAndARefusedRecordingIsUndone) {
  setU32("CSRE", 1);
  pump();
  EXPECT_EQ(u32Of("CSRE"), 0u) << "no card";
  EXPECT_FALSE(T_N_PROCESS_bRecording());
  EXPECT_EQ(T_MMC_eGetStatus(), MMC_CREATE_ERROR);
  // A card in slot 0, mounted by one poll of the card task's work.
  DD_SD_vInit();
  TEST_vWaitFor(DD_SD_bWatchingForTest);
  HOST_CARD_vInsert(0, HOST_CARD());
  T_MMC_vHandleTimer();
  ASSERT_TRUE(T_MMC_bIsCardWriteable(0));
  setU32("CSRE", 1);
  pump();
  EXPECT_TRUE(T_N_PROCESS_bRecording());
  setFloat("YDPO", 1.0f);  // moves the raw samples once processing runs
  PING_DESCRIPTOR *p = take(1);
  p->u32NumberOfSamples = 100;
  p->pu8RawSonarData[0] = 77;
  send(p);
  setU32("CSRE", 0);
  pump();
  EXPECT_FALSE(T_N_PROCESS_bRecording());
  std::ifstream in(HOST_CARD_sSlotDir(0) + "/RECORD/R00001/B001.SON", std::ios::binary);
  const std::vector<char> son{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(son.size(), 67u + 100);
  EXPECT_EQ(son[67], 77) << "the samples as received";
}

TEST_F(Process, DepthOffsetShiftsTheBuffers) {
  struct Case {
    float fOffset;
    U32 u32Samples;
    long lShift;  // deeper positive
  };
  for (const Case c : {Case{1.0f, 2000, 53}, Case{0.02f, 2000, 0}, Case{-1.0f, 2000, -53}, Case{-1.0f, 40, -53},
                       Case{1.0f, PING_MAX_SAMPLES, 53}}) {
    setFloat("YDPO", c.fOffset);
    pump();
    PING_DESCRIPTOR *p = take(1, c.u32Samples);
    for (U32 i = 0; i < c.u32Samples; ++i) p->pu8RawSonarData[i] = static_cast<U8>(i % 251 + 1);
    send(p);
    const U32 u32Expected = std::min<long>(PING_MAX_SAMPLES, std::max<long>(0, c.u32Samples + c.lShift));
    EXPECT_EQ(p->u32NumberOfSamples, u32Expected) << c.fOffset << " " << c.u32Samples;
    if (c.lShift > 0) {
      EXPECT_EQ(p->pu8RawSonarData[c.lShift - 1], 0);
      EXPECT_EQ(p->pu8RawSonarData[c.lShift], 1);
    } else if (c.lShift < 0 && u32Expected > 0) {
      EXPECT_EQ(p->pu8RawSonarData[0], static_cast<U8>(-c.lShift % 251 + 1));
      EXPECT_EQ(p->pu8RawSonarData[u32Expected], 0);
    } else if (c.lShift == 0) {
      EXPECT_EQ(p->pu8RawSonarData[0], 1);
    }
  }
}

TEST_F(Process, BeamKeysAndTheirTimeOut) {
  struct Case {
    BEAM Beam;
    U8 u8Transducer;
    const char *pcKey;
  };
  for (const Case c : {Case{1, 1, "IDE2"}, Case{0, 1, "IDE8"}, Case{0xFF, 1, "IDES"}, Case{0, 15, "IDE4"},
                       Case{0xFF, 15, "IDE4"}}) {
    H_DATABASE_vDeleteEntry(FCID("IDE2"));
    for (const char *pcKey : {"IDE8", "IDES", "IDE4"}) H_DATABASE_vDeleteEntry(FCID(reinterpret_cast<const char(&)[5]>(*pcKey)));
    PING_DESCRIPTOR *p = take(c.Beam);
    p->u8Transducer = c.u8Transducer;
    send(p);
    DB_ATTRIBUTES attr{};
    float f = -1;
    BOOLEAN bValid = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID(reinterpret_cast<const char(&)[5]>(*c.pcKey)), &f, &bValid, &attr))
        << c.pcKey;
    EXPECT_EQ(attr.u32TimeOut, 2u) << c.pcKey;
    EXPECT_EQ(attr.DataType, D_DEPTH);
    // A beam that stops pinging leaves a key that is no longer valid 2 s after its last depth.
    PLATFORM_CLOCK_vAdvanceTestClockMs(1999);
    H_DATABASE_bFetchFloat(FCID(reinterpret_cast<const char(&)[5]>(*c.pcKey)), &f, &bValid, nullptr);
    EXPECT_TRUE(bValid) << c.pcKey;
    PLATFORM_CLOCK_vAdvanceTestClockMs(1);
    H_DATABASE_bFetchFloat(FCID(reinterpret_cast<const char(&)[5]>(*c.pcKey)), &f, &bValid, nullptr);
    EXPECT_FALSE(bValid) << c.pcKey;
  }
}

TEST_F(Process, DepthIsPublishedAtMostEvery251MsNeverAtOrBelowZeroAndExpires) {
  struct Step {
    U32 u32AfterMs;  // since the step before
    float fDepth;
    float fExpected;  // 'IDEP' afterwards
  };
  const Step steps[] = {
      {0, 3.0f, 3.0f},   {100, 4.0f, 3.0f},  // too soon
      {151, 4.0f, 4.0f},                     // 251 ms after the last write
      {251, 0.0f, 4.0f}, {251, -1.0f, 4.0f}, // no bottom never shows
      {251, 5.0f, 5.0f},
  };
  for (const Step &st : steps) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(st.u32AfterMs);
    T_N_PROCESS_vUpdateDepthInDatabase(st.fDepth);
    float f = 0;
    ASSERT_TRUE(floatOf("IDEP", &f)) << st.fDepth;
    EXPECT_FLOAT_EQ(f, st.fExpected) << st.fDepth << " after " << st.u32AfterMs;
  }
  BOOLEAN bValid = FALSE;
  float f = 0;
  PLATFORM_CLOCK_vAdvanceTestClockMs(5999);
  H_DATABASE_bFetchFloat(FCID("IDEP"), &f, &bValid, nullptr);
  EXPECT_TRUE(bValid);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  H_DATABASE_bFetchFloat(FCID("IDEP"), &f, &bValid, nullptr);
  EXPECT_FALSE(bValid) << "6 s without a depth";
  // Switching the sonar off deletes the depth.
  T_N_PROCESS_vUpdateDepthInDatabase(6.0f);
  ASSERT_TRUE(floatOf("IDEP", &f));
  setU32("ISEN", 0);
  pump();
  EXPECT_FALSE(floatOf("IDEP", &f));
  // Played back depths never expire.
  setU32("CCST", STATE_PLAYBACK);
  pump();
  PLATFORM_CLOCK_vAdvanceTestClockMs(251);
  T_N_PROCESS_vUpdateDepthInDatabase(7.0f);
  DB_ATTRIBUTES attr{};
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("IDEP"), &f, &bValid, &attr));
  EXPECT_EQ(f, 7.0f);
  EXPECT_EQ(attr.u32TimeOut, DB_NO_TIMEOUT);
  PLATFORM_CLOCK_vAdvanceTestClockMs(60000);
  H_DATABASE_bFetchFloat(FCID("IDEP"), &f, &bValid, nullptr);
  EXPECT_TRUE(bValid);
}

TEST_F(Process, AProcessedPingOfTheStripBeamWakesTheStrip) {
  struct Case {
    U32 u32StripBeam;  // 'CSRB'
    BEAM Beam;
    bool bSignalled;
  };
  for (const Case c : {Case{1, 1, true}, Case{0, 0, true}, Case{0, 1, false}, Case{255, 1, false}}) {
    setU32("CSRB", c.u32StripBeam);
    L_SEMA_SetPending(SEMA_RTS);
    send(take(c.Beam));
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_RTS), c.bSignalled ? -5 : -4) << c.u32StripBeam << " " << int(c.Beam);
  }
}

TEST_F(Process, RemoteDepthIsComparedWithTheRemoteSetPoint) {
  S_DEPTHALARM_vResetForTest();
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  while (void *pv = L_MBOX_Receive(M_DUMMY)) H_MEMORY_vFree(pv);
  setFloat("CRDA", 2.0f);
  setFloat("IDER", 1.0f);
  pump();
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(L_MBOX_Receive(M_DUMMY));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->header.Cmd, CMD_ID_SET_ALARM);
  EXPECT_EQ(static_cast<int>(pMsg->Priority), 4);
  EXPECT_STREQ(pMsg->pMessageString, "Remote Depth Alarm");
  H_MEMORY_vFree(pMsg);
  EXPECT_EQ(L_MBOX_Receive(M_DUMMY), nullptr) << "one alarm";
  H_DATABASE_vDeleteEntry(FCID("TALR"));
}

TEST_F(Process, ColumnsFollowTheChartSpeed) {
  struct Case {
    U32 u32Speed;
    float fCurrentDepth;
    std::vector<U32> columns;  // after each ping
  };
  for (const Case &c : {Case{5, 0, {1, 2, 3}}, Case{3, 0, {0, 1, 1, 2, 3, 3, 4}}, Case{3, 60, {1, 2, 3}},
                        Case{0, 0, {0, 0}}}) {
    setU32("SSSP", c.u32Speed);
    T_N_HISTORY_vResetColumnsForTest();
    for (size_t i = 0; i < c.columns.size(); ++i) {
      T_N_PROCESS_vSetCurrentDepthForTest(c.fCurrentDepth);
      send(take(1, 2000, 0));
      EXPECT_EQ(T_N_HISTORY_u32ColumnsAddedForTest(1), c.columns[i]) << c.u32Speed << " ping " << i;
    }
  }
  // No columns for the short-transmit beam, nor without a 2-D transducer.
  setU32("SSSP", 5);
  send(take(0xFF, 2000, 0));
  setU32("YST1", 0);
  send(take(0, 2000, 0));
  EXPECT_EQ(T_N_HISTORY_u32ColumnsAddedForTest(0), 0u);
}

TEST_F(Process, PlaybackMultipliesTheColumns) {
  setU32("SSSP", 5);
  setU32("CCST", 11);
  pump();
  struct Case {
    U32 u32Mode;
    U32 u32PerPing;
  };
  bool bReverse = false;
  for (const Case c : {Case{8, 1}, Case{9, 2}, Case{10, 4}, Case{3, 2}, Case{2, 4}}) {
    T_N_PROCESS_vSetPlaybackMode(c.u32Mode);
    T_N_HISTORY_vResetColumnsForTest();
    if (bReverse != (c.u32Mode <= 5)) {
      // A change of direction: six pings refill the accumulators without adding columns.
      bReverse = !bReverse;
      for (int i = 0; i < 6; ++i) send(take(1, 2000, 0));
      EXPECT_EQ(T_N_HISTORY_u32ColumnsAddedForTest(1), 0u) << c.u32Mode;
    }
    send(take(1, 2000, 0));
    send(take(1, 2000, 0));
    EXPECT_EQ(T_N_HISTORY_u32ColumnsAddedForTest(1), 2 * c.u32PerPing) << c.u32Mode;
  }
}

TEST_F(Process, UnsoundPingsGoBackUnprocessed) {
  PING_DESCRIPTOR *p = take(7);
  send(p);
  p = take(1, PING_MAX_SAMPLES + 1);
  send(p);
  p = take(1);
  p->bSimulated = TRUE;
  p->SimulatedFishList.u8NumberOfTargets = 7;
  send(p);
  float f = 0;
  EXPECT_FALSE(floatOf("IDE2", &f));
  EXPECT_EQ(T_N_HISTORY_u32ColumnsAddedForTest(1), 0u);
}

TEST_F(Process, ClutterLevelOutsideOneToTenActsAsItsNearestEnd) {
  auto displayOf = [&](U32 u32Level) {
    setU32("SSCL", u32Level);
    setU32("YSNF", 0);
    pump();
    PING_DESCRIPTOR *p = take(1, 400);
    for (U32 i = 0; i < 400; ++i) p->pu8RawSonarData[i] = static_cast<U8>(100 + i % 100);
    send(p);
    const U8 *pu8 = T_N_PROCESS_pu8DisplayCopy();
    return std::vector<U8>(pu8, pu8 + 400);
  };
  EXPECT_EQ(displayOf(0), displayOf(1));
  EXPECT_EQ(displayOf(11), displayOf(10));
  EXPECT_EQ(displayOf(255), displayOf(10));
  EXPECT_NE(displayOf(1), displayOf(10));
}

TEST_F(Process, NoiseCutOffIsDamped) {
  struct Case {
    U32 F;
    U8 N, K;
    float fPrevious;
    float fExpected;
    U32 u32Zero;
    U32 u32Cutoff;
  };
  // target = N + F x 0.02 x (K - N); d limited to 20; alpha 0.04 when falling, 0.15 wide, 0.9 for 125, else 0.6.
  for (const Case c : {Case{25, 50, 70, 0, 12.0f, 0, 12}, Case{25, 50, 150, 0, 3.0f, 0, 3},
                       Case{125, 50, 60, 0, 18.0f, 0, 18}, Case{25, 50, 70, 100, 98.4f, 0, 98},
                       Case{25, 50, 70, 50, 56.0f, 60, 60}, Case{0, 50, 70, 80, 0.0f, 12, 12}}) {
    setU32("YSNF", c.F);
    setU32("SSZC", c.u32Zero);
    pump();
    T_N_PROCESS_vSetPreviousNoiseCutoff(1, c.fPrevious);
    PING_DESCRIPTOR *p = take(1, 100);
    p->u8NoiseLevel = c.N;
    p->u8PeakNoiseLevel = c.K;
    U32 u32Cutoff = 0;
    vFilterSonarData(p, &u32Cutoff);
    T_N_PING_vReturnDescriptor(p, "lost");
    EXPECT_NEAR(T_N_PROCESS_fPreviousNoiseCutoff(1), c.fExpected, 1e-3) << c.F << " " << +c.N << " " << +c.K;
    EXPECT_EQ(u32Cutoff, c.u32Cutoff) << c.F << " " << +c.N << " " << +c.K;
  }
}

TEST_F(Process, PingPeriodRingResetsOnAJump) {
  for (int i = 0; i < 70; ++i) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(100);
    send(take(1));
  }
  EXPECT_EQ(u32Of("CSPT"), 100u);
  PLATFORM_CLOCK_vAdvanceTestClockMs(500);
  send(take(1));
  EXPECT_EQ(u32Of("CSPT"), 500u);
  PLATFORM_CLOCK_vAdvanceTestClockMs(500);
  send(take(1));
  EXPECT_EQ(u32Of("CSPT"), 500u) << "the whole ring was 500";
}

TEST_F(Process, ShutDownReturnsQueuedDescriptorsAndEnds) {
  for (int i = 0; i < 3; ++i) {
    auto *pMsg = static_cast<PING_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(PING_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_SONAR_PROCESS_PING;
    pMsg->pReturnDescriptor = take(1);
    L_MBOX_Send(M_PROCESS, pMsg, 3, 0);
  }
  EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE - 3));
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pMsg->Cmd = CMD_ID_SHUTDOWN;
  EXPECT_FALSE(T_N_PROCESS_bHandleMessage(pMsg));
  EXPECT_EQ(L_MBOX_Receive(M_PROCESS), nullptr);
}

}  // namespace
