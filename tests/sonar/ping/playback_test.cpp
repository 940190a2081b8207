// The playback step reading recordings laid out as the recorder writes them, run as the playback task on the
// test clock; processing is played by the test.
#include <gtest/gtest.h>

#include <vector>

#include <cstdio>
#include <filesystem>
#include <string>
#include <algorithm>
#include <utility>

#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_player.h"
#include "kernel/mbox.h"
#include "kernel/queue.h"
#include "kernel/tick.h"
#include "net/gmsg_standin.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/ping/playback.h"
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
  GMSG_STANDIN_SENT sent[4];
  EXPECT_EQ(GMSG_STANDIN_u32TakeSent(sent, 4), 0u);
}

}  // namespace
