// The playback step with the card's reader scripted, run as the playback task on the test clock; processing is
// played by the test.
#include <gtest/gtest.h>

#include <vector>

#include "card/mmc_standin.h"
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
    MMC_STANDIN_vScriptReads(nullptr, 0);
  }
  void TearDown() override {
    drainProcessing();
    EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE)) << "every descriptor back in the pool";
    U_PING_vSetPlayback(FALSE);
  }
};

TEST_F(Playback, PausedOrOffStepsSleepHalfASecondAndReadNothing) {
  const MMC_STANDIN_READ read = {1, 40, 1, 100};
  struct Case {
    BOOLEAN bPlayback;
    U32 u32Mode;
  };
  for (const Case &c : {Case{TRUE, PLAYBACK_MODE_PAUSED}, Case{TRUE, PLAYBACK_MODE_PAUSED_BEGIN},
                        Case{TRUE, PLAYBACK_MODE_PAUSED_END}, Case{FALSE, PLAYBACK_MODE_FORWARD}}) {
    SCOPED_TRACE(c.u32Mode);
    U_PING_vSetPlayback(c.bPlayback);
    setMode(c.u32Mode);
    MMC_STANDIN_vScriptReads(&read, 1);
    EXPECT_EQ(step(), 500u);
    EXPECT_EQ(MMC_STANDIN_u32ScriptedReadsLeft(), 1u);
    EXPECT_TRUE(drainProcessing().empty());
  }
}

// Each result of the reader: what reaches processing, the delay slept, 'CSBP' after it.
TEST_F(Playback, ReaderResultsWithoutConnectedSources) {
  struct Case {
    MMC_STANDIN_READ read;
    U32 u32Sleep;
    std::vector<CMD_ID> processed;
    U32 u32Mask;
  };
  const Case cases[] = {
      {{0, 40, 0xFF, 0}, 40, {}, 0},
      {{1, 25, 1, 100}, 25, {CMD_ID_SONAR_PROCESS_PING}, 0x2},
      {{1, 25, 0, 100}, 25, {CMD_ID_SONAR_PROCESS_PING}, 0x3},
      {{238, 30, 1, 0}, 30, {CMD_ID_BLANK_SCROLL_PING}, 0x1},  // a blank ping clears its beam
      {{2, 10, 0, 0}, 300, {}, 0},                             // the last beam ends: paused at end, 300 ms
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.read.u32Result << " beam " << int(c.read.Beam));
    MMC_STANDIN_vScriptReads(&c.read, 1);
    EXPECT_EQ(step(), c.u32Sleep);
    std::vector<CMD_ID> processed;
    for (const Processed &p : drainProcessing()) {
      processed.push_back(p.Cmd);
      EXPECT_EQ(p.Beam, c.read.Beam);
      EXPECT_TRUE(p.bIsLocal);
    }
    EXPECT_EQ(processed, c.processed);
    EXPECT_EQ(u32Of("CSBP"), c.u32Mask);
  }
  EXPECT_EQ(u32Of("CPSP"), static_cast<U32>(PLAYBACK_MODE_PAUSED_END));
  EXPECT_EQ(step(), 500u) << "the next step is paused";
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
  const MMC_STANDIN_READ reads[] = {{1, 5, 1, 50}, {1, 5, 2, 50}, {2, 10, 1, 0}};
  MMC_STANDIN_vScriptReads(reads, 3);
  for (int n = 0; n < 3; ++n) step();
  EXPECT_EQ(u32Of("CSBP"), 0x4u);
  EXPECT_EQ(u32Of("CPSP"), static_cast<U32>(PLAYBACK_MODE_FORWARD));
}

// With network sonar shown too the step never sleeps: pings fall due by their recorded delays.
TEST_F(Playback, ConnectedSourcesPaceByTheRecordedDelays) {
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, SONAR_SOURCE_2D);
  const MMC_STANDIN_READ reads[] = {{1, 50, 1, 80}, {1, 50, 1, 80}, {0, 20, 0xFF, 0}};
  MMC_STANDIN_vScriptReads(reads, 3);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(drainProcessing().size(), 1u);
  EXPECT_EQ(step(), 0u) << "not yet due: nothing read";
  EXPECT_EQ(MMC_STANDIN_u32ScriptedReadsLeft(), 2u);
  PLATFORM_CLOCK_vAdvanceTestClockMs(49);
  step();
  EXPECT_EQ(MMC_STANDIN_u32ScriptedReadsLeft(), 2u);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(MMC_STANDIN_u32ScriptedReadsLeft(), 1u);
  // Played-back pings are processed as the unit's own and never copied to network clients.
  const std::vector<Processed> processed = drainProcessing();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_TRUE(processed[0].bIsLocal);
  GMSG_STANDIN_SENT sent[4];
  EXPECT_EQ(GMSG_STANDIN_u32TakeSent(sent, 4), 0u);
}

}  // namespace
