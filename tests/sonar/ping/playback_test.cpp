// The playback step reading recordings laid out as the recorder writes them, run as the playback task on the
// test clock; processing is played by the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <algorithm>
#include <utility>

#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_player.h"
#include "kernel/mbox.h"
#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/ping/playback.h"
#include "sonar/ping_exchange.h"
#include "sonar/ping_server.h"
#include "sonar/ping_source.h"
#include "sonar/ping_state.h"
#include "sonar/ping_task.h"
#include "task_runner.h"
#include "test_environment.h"
#include "view/capture.h"
#include "../ping_test_util.h"

namespace {

U32 u32Of(const char (&acKey)[5]) {
  U32 u32 = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr);
  return u32;
}
void setMode(U32 u32Mode) {
  H_DATABASE_bUpdateEverythingU32(FCID("CPSP"), u32Mode, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

struct Processed {
  CMD_ID Cmd;
  BEAM Beam;
  BOOLEAN bIsLocal;
};

// Writes a recording of the pings (beam, stamp), 80 samples each, as the recorder lays it out and opens it.
void playRecording(const std::vector<std::pair<BEAM, U32>> &pings) {
  static int s_nRecording = 0;
  const std::string sDir = TEST_dataDirectory() + "/R" + std::to_string(++s_nRecording);
  std::filesystem::create_directories(sDir);
  std::vector<U8> raw(PING_MAX_SAMPLES, 100);
  std::vector<U8> record(SONAR_RECORD_BUFFER_BYTES);
  FILE *apSon[5] = {};
  FILE *apIdx[5] = {};
  U32 u32Index = 0;
  for (const auto &[Beam, u32Stamp] : pings) {
    if (apSon[Beam] == nullptr) {
      char acName[16];
      std::snprintf(acName, sizeof acName, "/B%03u.SON", unsigned(Beam));
      apSon[Beam] = std::fopen((sDir + acName).c_str(), "wb");
      std::snprintf(acName, sizeof acName, "/B%03u.IDX", unsigned(Beam));
      apIdx[Beam] = std::fopen((sDir + acName).c_str(), "wb");
    }
    PING_DESCRIPTOR p{};
    p.Beam = Beam;
    p.pu8RawSonarData = raw.data();
    p.u32NumberOfSamples = 80;
    p.u8TransmitCycles = 5;
    p.u32TransmitFrequencyHertz = Beam == 0 ? 83000 : 200000;
    SONAR_RECORD_ITEMS items{u32Index++, u32Stamp, 0, 0, 0};
    U8 au8Entry[SONAR_INDEX_ENTRY_BYTES];
    SONAR_FORMAT_vPackIndex(u32Stamp, static_cast<U32>(std::ftell(apSon[Beam])), au8Entry);
    std::fwrite(record.data(), 1, SONAR_FORMAT_u32PackRecord(&p, &items, record.data()), apSon[Beam]);
    std::fwrite(au8Entry, 1, sizeof au8Entry, apIdx[Beam]);
  }
  for (int b = 0; b < 5; ++b) {
    if (apSon[b] != nullptr) std::fclose(apSon[b]);
    if (apIdx[b] != nullptr) std::fclose(apIdx[b]);
  }
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, (sDir + ".DAT").c_str()));
}

std::vector<Processed> drainProcessing() {
  std::vector<Processed> seen;
  while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) {
    const auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
    if (pHeader->Cmd == CMD_ID_SONAR_PROCESS_PING) {
      const PING_DESCRIPTOR *p = static_cast<PING_MESSAGE *>(pvMsg)->pReturnDescriptor;
      seen.push_back({pHeader->Cmd, p->Beam, p->bIsLocal});
    } else if (pHeader->Cmd == CMD_ID_BLANK_SCROLL_PING) {
      seen.push_back({pHeader->Cmd, static_cast<MSG_BLANK_SCROLL_PING *>(pvMsg)->Beam, TRUE});
    }
    PING_TEST_vReturnMessage(pvMsg);
  }
  return seen;
}

// One step as the playback task; the kernel milliseconds it took.
U32 step() {
  const U32 u32Start = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  TEST_vRunAsTaskWithClock<PINGRECORDREADTASK>([] { T_N_PING_vRecordPlayback(); });
  return H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - u32Start;
}

// As step(), also giving the fewest descriptors the pool held while the task slept: the clock is moved on only
// once the task is seen asleep, so every sleep is looked at.
U32 stepWatchingPool(ERC *pLeastInPool) {
  *pLeastInPool = L_QUEUE_Inquire(Q_PING);
  const U32 u32Start = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  TEST_vRunAsTask<PINGRECORDREADTASK>([] { T_N_PING_vRecordPlayback(); },
                                      [pLeastInPool](const std::function<bool()> &fnDone) {
                                        while (!fnDone()) {
                                          const U64 u64Until = TASK_u64SleepingUntilForTest(PINGRECORDREADTASK);
                                          struct timespec tNow;
                                          PLATFORM_CLOCK_vNow(&tNow);
                                          const U64 u64Now = static_cast<U64>(tNow.tv_sec) * 1000000000ull +
                                                             static_cast<U64>(tNow.tv_nsec);
                                          if (u64Until > u64Now) {
                                            *pLeastInPool = std::min(*pLeastInPool, L_QUEUE_Inquire(Q_PING));
                                            PLATFORM_CLOCK_vAdvanceTestClock(u64Until - u64Now);
                                            TIMER_vSyncForTest();
                                          }
                                          usleep(100);
                                        }
                                      });
  return H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - u32Start;
}

// Copies of pings the director sent towards network clients.
U32 u32PingCopiesSent() {
  U32 u32Copies = 0;
  GMSG_DOUBLE_SEGMENTED aSent[4];
  for (U32 n; (n = GMSG_DOUBLE_u32TakeSegmented(aSent, 4)) != 0;) {
    for (U32 i = 0; i < n; ++i) u32Copies += aSent[i].MsgId == GMSG_ID_SONAR_RECEIVE_DATA ? 1 : 0;
  }
  return u32Copies;
}

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    PING_TEST_vFreshPingTask();
    drainProcessing();
    for (U16 n = 0; n < 4; ++n) U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_INIT, n);
    U_PING_vSetSystemState(STATE_PLAYBACK);
    U_PING_vSetPlayback(TRUE);
    setMode(PLAYBACK_MODE_FORWARD);
    T_N_PING_vResetPlayback();
  }
  void TearDown() override {
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
    drainProcessing();
    EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE)) << "every descriptor back in the pool";
    U_PING_vSetPlayback(FALSE);
  }
};

TEST_F(Playback, PausedOrOffStepsSleepHalfASecondAndReadNothing) {
  playRecording({{1, 40}, {1, 80}});
  struct Case {
    BOOLEAN bPlayback;
    U32 u32Mode;
  };
  for (const Case &c : {Case{TRUE, PLAYBACK_MODE_PAUSED}, Case{TRUE, PLAYBACK_MODE_PAUSED_BEGIN},
                        Case{TRUE, PLAYBACK_MODE_PAUSED_END}, Case{FALSE, PLAYBACK_MODE_FORWARD}}) {
    SCOPED_TRACE(c.u32Mode);
    U_PING_vSetPlayback(c.bPlayback);
    setMode(c.u32Mode);
    EXPECT_EQ(step(), 500u);
    EXPECT_TRUE(drainProcessing().empty());
  }
  U_PING_vSetPlayback(TRUE);
  setMode(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(step(), 40u) << "the first record is still the one to play";
  EXPECT_EQ(drainProcessing().size(), 1u);
}

// Each result of the reader: what reaches processing, the delay slept, 'CSBP' after it.
TEST_F(Playback, ReaderResultsWithoutConnectedSources) {
  playRecording({{1, 0}, {0, 25}, {1, 55}, {0, 85}});
  struct Case {
    U32 u32Sleep;
    std::vector<CMD_ID> processed;
    BEAM Beam;
    U32 u32Mask;
  };
  const Case cases[] = {
      {0, {CMD_ID_SONAR_PROCESS_PING}, 1, 0x2},
      {25, {CMD_ID_SONAR_PROCESS_PING}, 0, 0x3},
      {10, {}, 0xFF, 0x1},  // beam 1 has ended: its last record is not played
      {300, {}, 0xFF, 0},   // the last beam ends: paused at end, 300 ms
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "sleep " << c.u32Sleep);
    EXPECT_EQ(step(), c.u32Sleep);
    std::vector<CMD_ID> processed;
    for (const Processed &p : drainProcessing()) {
      processed.push_back(p.Cmd);
      EXPECT_EQ(p.Beam, c.Beam);
      EXPECT_TRUE(p.bIsLocal);
    }
    EXPECT_EQ(processed, c.processed);
    EXPECT_EQ(u32Of("CSBP"), c.u32Mask);
  }
  EXPECT_EQ(u32Of("CPSP"), static_cast<U32>(PLAYBACK_MODE_PAUSED_END));
  EXPECT_EQ(step(), 500u) << "the next step is paused";
}

// Backwards past a beam's first record: blank pings at its interval clear the beam from the mask.
TEST_F(Playback, BlankPingsBackwardsPastTheStart) {
  MMC_vSetPlaybackHistoryForTest([](BOOLEAN, U32 *pu32) { std::fill(pu32, pu32 + 4, 0u); }, nullptr);
  playRecording({{1, 0}, {1, 30}});
  setMode(PLAYBACK_MODE_REVERSE_SLOW);
  EXPECT_EQ(step(), 200u) << "no interval yet: 100 ms, twice in slow reverse";
  std::vector<Processed> processed = drainProcessing();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_EQ(processed[0].Cmd, CMD_ID_BLANK_SCROLL_PING);
  EXPECT_EQ(processed[0].Beam, 1);
  EXPECT_EQ(step(), 600u) << "300 ms blank interval, twice in slow reverse";
  processed = drainProcessing();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_EQ(processed[0].Cmd, CMD_ID_BLANK_SCROLL_PING);
  EXPECT_EQ(u32Of("CSBP"), 0u);
  MMC_vSetPlaybackHistoryForTest(nullptr, nullptr);
}

// Reads that give no ping: the descriptor is held through the player's delay and only then goes back to the
// pool; nothing reaches processing and the mask of playing beams stays as it was.
TEST_F(Playback, AReadWithoutAPingReturnsTheDescriptorAfterTheDelay) {
  MMC_vSetPlaybackHistoryForTest(nullptr, [] {});
  struct Case {
    const char *pcWhat;
    U32 u32Mode;
    U32 u32PlayedFirst;  // steps that play a ping before the one looked at
    U32 u32Sleep;
    U32 u32ModeAfter;
  };
  const Case cases[] = {
      {"double speed passes over every other ping", PLAYBACK_MODE_2XFORWARD, 1, 5, PLAYBACK_MODE_2XFORWARD},
      {"the begin mode places the beams and pauses", PLAYBACK_MODE_BEGIN, 0, 300, PLAYBACK_MODE_PAUSED_BEGIN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcWhat);
    T_N_PING_vResetPlayback();
    playRecording({{1, 0}, {1, 40}, {1, 80}});
    setMode(c.u32Mode);
    for (U32 n = 0; n < c.u32PlayedFirst; ++n) {
      step();
      ASSERT_EQ(drainProcessing().size(), 1u);
    }
    const U32 u32Mask = u32Of("CSBP");
    ERC erLeastInPool = 0;
    EXPECT_EQ(stepWatchingPool(&erLeastInPool), c.u32Sleep);
    EXPECT_EQ(erLeastInPool, static_cast<ERC>(PING_POOL_SIZE) - 1) << "the descriptor is held through the delay";
    EXPECT_TRUE(drainProcessing().empty());
    EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE)) << "and back afterwards";
    EXPECT_EQ(u32Of("CSBP"), u32Mask);
    EXPECT_EQ(u32Of("CPSP"), c.u32ModeAfter);
  }
  MMC_vSetPlaybackHistoryForTest(nullptr, nullptr);
}

// A blank ping takes only its own beam out of the mask; a beam still playing stays in it.
TEST_F(Playback, ABlankPingClearsOnlyItsBeam) {
  MMC_vSetPlaybackHistoryForTest([](BOOLEAN, U32 *pu32) { std::fill(pu32, pu32 + 4, 0u); }, nullptr);
  playRecording({{1, 0}, {0, 25}, {1, 55}, {0, 85}});
  step();
  step();
  EXPECT_EQ(drainProcessing().size(), 2u);
  ASSERT_EQ(u32Of("CSBP"), 0x3u);
  // Backwards from the start of beam 1, and from 20 ms into beam 0: beam 1 has nothing before it.
  setMode(PLAYBACK_MODE_REVERSE);
  U32 au32Stamps[4] = {20, 0, 0, 0};
  T_MMC_vSeekPingsInPlaybackFile(au32Stamps);
  EXPECT_EQ(step(), 100u) << "no interval of beam 1 known yet";
  const std::vector<Processed> processed = drainProcessing();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_EQ(processed[0].Cmd, CMD_ID_BLANK_SCROLL_PING);
  EXPECT_EQ(processed[0].Beam, 1);
  EXPECT_EQ(u32Of("CSBP"), 0x1u);
  MMC_vSetPlaybackHistoryForTest(nullptr, nullptr);
}

TEST_F(Playback, ABeamStaysInTheMaskForTwelveFurtherReads) {
  vUpdateReadBeamPinging(3, FALSE, FALSE);
  EXPECT_EQ(u32Of("CSBP"), 0x8u);
  for (int n = 1; n <= 13; ++n) {
    vUpdateReadBeamPinging(0, FALSE, TRUE);
    EXPECT_EQ(u32Of("CSBP"), n <= 12 ? 0x8u : 0u) << n;
  }
  vUpdateReadBeamPinging(7, FALSE, FALSE);  // beams above 3 change nothing
  EXPECT_EQ(u32Of("CSBP"), 0u);
  // A beam that ends while another plays on leaves playback running.
  playRecording({{1, 0}, {2, 5}, {1, 10}, {2, 100}});
  for (int n = 0; n < 3; ++n) step();
  EXPECT_EQ(u32Of("CSBP"), 0x4u);
  EXPECT_EQ(u32Of("CPSP"), static_cast<U32>(PLAYBACK_MODE_FORWARD));
}

// With network sonar shown too the step never sleeps: pings fall due by their recorded delays.
TEST_F(Playback, ConnectedSourcesPaceByTheRecordedDelays) {
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, SONAR_SOURCE_2D);
  playRecording({{1, 50}, {1, 100}, {1, 150}, {1, 200}});
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(drainProcessing().size(), 1u);
  EXPECT_EQ(step(), 0u) << "not yet due: nothing read";
  EXPECT_TRUE(drainProcessing().empty());
  PLATFORM_CLOCK_vAdvanceTestClockMs(49);
  step();
  EXPECT_TRUE(drainProcessing().empty());
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  EXPECT_EQ(step(), 0u);
  // Played-back pings are processed as the unit's own and never copied to network clients.
  const std::vector<Processed> processed = drainProcessing();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_TRUE(processed[0].bIsLocal);
  GMSG_DOUBLE_SENT sent[4];
  EXPECT_EQ(GMSG_DOUBLE_u32TakeSent(sent, 4), 0u);
}

// A client registered for the 2-D source gets copies of the live pings, and none of a recording's.
TEST_F(Playback, PlayedBackPingsReachNoRegisteredClient) {
  constexpr U32 kClient = 0x0500000A;  // 10.0.0.5
  GMSG_ADDRESS client;
  GMSG_vMakeSocketAddress(&client, kClient, 50688);
  T_N_PING_vCreateNetworkDestinations();
  u32PingCopiesSent();
  L_MUTEX_LockWait(RES_SONAR_SHARE);
  const BOOLEAN bRegistered =
      T_N_PING_bRegisterNetworkDestination(T_N_PING_pvNetworkDestinations(), &client, TRUE, PING_MAX_SAMPLES);
  U_PING_vAddClientNode(T_N_PING_ppClientList(SONAR_SOURCE_2D), kClient);
  L_MUTEX_Unlock(RES_SONAR_SHARE);
  EXPECT_TRUE(bRegistered);

  PING_DESCRIPTOR *pLive = T_N_PING_pTakeDescriptor();
  pLive->Beam = 1;
  pLive->u32NumberOfSamples = 80;
  X_pingDataDirector(SONAR_SOURCE_2D, FALSE, NETWORK_SONAR_PROCESS, 0, pLive, nullptr, nullptr);
  EXPECT_EQ(u32PingCopiesSent(), 1u) << "a live ping reaches the client";

  playRecording({{1, 0}, {1, 30}, {1, 60}});
  step();
  step();
  EXPECT_EQ(drainProcessing().size(), 2u);
  EXPECT_EQ(u32PingCopiesSent(), 0u);
  GMSG_DOUBLE_SENT sent[4];
  EXPECT_EQ(GMSG_DOUBLE_u32TakeSent(sent, 4), 0u);

  L_MUTEX_LockWait(RES_SONAR_SHARE);
  T_N_PING_vSetClientLost(TRUE);
  T_N_PING_bRegisterNetworkDestination(T_N_PING_pvNetworkDestinations(), &client, FALSE, 0);
  T_N_PING_vDeleteAllClients();
  L_MUTEX_Unlock(RES_SONAR_SHARE);
}

}  // namespace
