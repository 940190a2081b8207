// The side-looking ping against the simulator's coprocessor model, one call at a time from a task of the test
// on the test clock; processing is played by the test, which takes mailbox 9's messages and returns their
// descriptors.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/options.h"
#include "kernel/queue.h"
#include "kernel/tick.h"
#include "platform/clock.h"
#include "platform/coproc.h"
#include "platform/host/sonar_model.h"
#include "settings/database.h"
#include "sonar/ping/side_scan_ping.h"
#include "sonar/ping_source.h"
#include "sonar/ping_state.h"
#include "sonar/ping_task.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/startup/startup.h"
#include "../ping_test_util.h"

namespace {

void setU32(const char (&acKey)[5], U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void setFloat(const char (&acKey)[5], float fValue) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), fValue, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
}
float floatOf(const char (&acKey)[5]) {
  float f = -1.0f;
  H_DATABASE_bFetchFloat(FCID(acKey), &f, nullptr, nullptr);
  return f;
}

struct Handed {
  BEAM Beam;
  U32 u32Frequency;
  U32 u32Samples;
  U8 u8Transducer;
};

// What reached processing, in order; the descriptors go back to the pool.
std::vector<Handed> drainProcessing() {
  std::vector<Handed> handed;
  while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) {
    if (static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd == CMD_ID_SONAR_PROCESS_PING) {
      const PING_DESCRIPTOR *p = static_cast<PING_MESSAGE *>(pvMsg)->pReturnDescriptor;
      handed.push_back({p->Beam, p->u32TransmitFrequencyHertz, p->u32NumberOfSamples, p->u8Transducer});
    }
    PING_TEST_vReturnMessage(pvMsg);
  }
  return handed;
}

std::set<BEAM> beams(const std::vector<Handed> &handed) {
  std::set<BEAM> s;
  for (const Handed &h : handed) s.insert(h.Beam);
  return s;
}

// The command the model holds, one "frequency/output" per used pulse and " | " between sequences.
std::string command() {
  const std::vector<U8> block = HOST_SONAR_lastTransmitBlock();
  std::string text;
  for (U32 s = 0; block.size() == 187 && s < block[186]; ++s) {
    if (s > 0) text += " | ";
    for (U32 p = 0; p < 3; ++p) {
      const U8 *pu8 = &block[31 * s + 6 * p];
      const U32 u32Freq = static_cast<U32>(pu8[0] | pu8[1] << 8);
      if (u32Freq == 0) continue;
      if (p > 0) text += " ";
      text += std::to_string(u32Freq) + "/" + std::to_string(pu8[4]);
    }
  }
  return text;
}

// The side-looking ping run as the ping task; the test clock follows its sleeps. The kernel milliseconds it took.
U32 sidePing() {
  const U32 u32Start = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  TEST_vRunAsTaskWithClock<PINGTASK>([] { vPerformSideScanPing(); });
  return H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - u32Start;
}

class SideScan : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    PING_TEST_vFreshPingTask();
    S_SIDESCAN_vResetForTest();
    drainProcessing();
    for (U16 n = 0; n < 4; ++n) U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_INIT, n);
    U_PING_vSetBeamSelected(1);
    U_PING_vSetSystemState(STATE_NORMAL_RUN);
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, TRUE);
    setU32("CSFL", 83);
    setU32("CSF2", 200);
    setU32("CVEW", SONAR_VIEW_PRIORITY);
    setU32("SSSF", FCID("SSF4"));
    setU32("SSF4", 455);
    setU32("SSTS", 2);
    setU32("SSTP", 0);
    setU32("SSTC", 0);
    T_N_PING_vHandleNewData(FCID("SSTP"), DB_DATA_TYPE{.u32Val = 0}, TRUE);
    T_N_PING_vHandleNewData(FCID("SSTC"), DB_DATA_TYPE{.u32Val = 0}, TRUE);
    setFloat("SSSR", 30.0f);
    setFloat("CSIR", 0.0f);
    setFloat("IDEP", 8.0f);  // a known bottom: the depth to ping holds still
    setFloat("CSLD", 10.0f);
    T_N_PING_vSetStateForTest(TRUE, FALSE, 2, FALSE, 11);
    T_N_PING_vSetMasks(7, 0, 0);
    opt_sleeper = 1000;
  }
  void TearDown() override {
    drainProcessing();
    EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE)) << "every descriptor back in the pool";
  }
};

// The builder by the down beams wanted and the sources S, and the beams the first two pings of its command give.
TEST_F(SideScan, BuilderTableAndTheBeamsOfEachStep) {
  struct Case {
    BEAM BeamSelected;
    U32 u32View;
    U32 u32Sources;
    const char *pcCommand;
    std::set<BEAM> first, second;
  };
  const Case cases[] = {
      // Both down beams (beam selection 0 or 4, or the dual-beam view) with 2-D and imaging.
      {0, SONAR_VIEW_PRIORITY, 3, "455/6 200/1 | 455/6 83/1", {1, 2, 3}, {0, 2, 3}},
      {4, SONAR_VIEW_PRIORITY, 5, "455/6 200/1 | 455/6 83/1", {1, 2, 3}, {0, 2, 3}},
      {1, SONAR_DUAL_BEAM_VIEW_PRIORITY, 7, "455/6 200/1 | 455/6 83/1", {1, 2, 3}, {0, 2, 3}},
      // Both down, 2-D only.
      {1, SONAR_DUAL_BEAM_VIEW_PRIORITY, 1, "200/1 | 83/1", {1}, {0}},
      // One down beam.
      {1, SONAR_VIEW_PRIORITY, 3, "455/6 200/1", {1, 2, 3}, {1, 2, 3}},
      {1, SONAR_VIEW_PRIORITY, 1, "200/1", {1}, {1}},
      // Imaging only: the single side-looking builder, even in the dual-beam view.
      {1, SONAR_DUAL_BEAM_VIEW_PRIORITY, 2, "455/6", {2, 3}, {2, 3}},
      {0, SONAR_VIEW_PRIORITY, 4, "455/6", {2, 3}, {2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcCommand + std::string(" sources ") + std::to_string(c.u32Sources));
    S_SIDESCAN_vResetForTest();
    U_PING_vSetBeamSelected(c.BeamSelected);
    setU32("CVEW", c.u32View);
    T_N_PING_vSetMasks(c.u32Sources, 0, 0);
    sidePing();
    EXPECT_EQ(command(), c.pcCommand);
    const std::vector<Handed> first = drainProcessing();
    EXPECT_EQ(beams(first), c.first);
    for (const Handed &h : first) {
      EXPECT_EQ(h.u32Frequency, h.Beam == 0 ? 83000u : h.Beam == 1 ? 200000u : 455000u);
      EXPECT_EQ(h.u8Transducer, 2);
    }
    sidePing();
    EXPECT_EQ(beams(drainProcessing()), c.second);
  }
}

// A change reaches the coprocessor only at the command's next boundary, after n - 1 further pings at most.
TEST_F(SideScan, PowerChangeWaitsForTheSequenceBoundary) {
  for (const U32 u32Sources : {1u, 2u}) {  // a command of two sequences, and of one
    SCOPED_TRACE(u32Sources);
    S_SIDESCAN_vResetForTest();
    setU32("SSTP", 0);
    T_N_PING_vHandleNewData(FCID("SSTP"), DB_DATA_TYPE{.u32Val = 0}, TRUE);
    U_PING_vSetBeamSelected(0);
    T_N_PING_vSetMasks(u32Sources, 0, 0);
    sidePing();
    const S8 s8Sequences = S_SIDESCAN_s8SequencesForTest();
    EXPECT_EQ(s8Sequences, u32Sources == 1 ? 2 : 1);
    const U32 u32Writes = HOST_SONAR_u32Writes();
    setU32("SSTP", TXPOWER_LOW);
    T_N_PING_vHandleNewData(FCID("SSTP"), DB_DATA_TYPE{.u32Val = TXPOWER_LOW}, TRUE);
    int nPings = 0;
    while (HOST_SONAR_u32Writes() == u32Writes && nPings < 6) {
      sidePing();
      ++nPings;
    }
    EXPECT_EQ(nPings, s8Sequences) << "the boundary comes after n - 1 more pings, the rebuild with the next";
    EXPECT_EQ(HOST_SONAR_lastTransmitBlock()[18], TXPOWER_LOW);
    drainProcessing();
  }
}

// 'SSSR' and 'CSIR': the range to acquire, written to 'CSSD' with 'CSPD' on a rebuild.
TEST_F(SideScan, SideRangeRebuildsOnlyBeyondItsTolerance) {
  T_N_PING_vSetMasks(2, 0, 0);  // one sequence: every ping is a boundary
  sidePing();
  EXPECT_EQ(floatOf("CSSD"), 30.0f);
  EXPECT_GE(floatOf("CSPD"), 0.0f);
  struct Case {
    float fSideRange;
    float fAutoRange;
    bool bRebuild;
    float fAcquire;
  };
  const Case cases[] = {
      {30.05f, 0.0f, false, 30.0f},  // 0.05 m or less: nothing rebuilt
      {30.0f, 0.0f, false, 30.0f},   {30.2f, 0.0f, true, 30.2f},  {30.2f, 12.0f, true, 12.0f},
      {45.0f, 12.0f, false, 12.0f},  // 'CSIR' above 0 replaces 'SSSR'
      {45.0f, 0.0f, true, 45.0f},    // 'CSIR' 0 leaves 'SSSR' in force
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fSideRange);
    setFloat("SSSR", c.fSideRange);
    setFloat("CSIR", c.fAutoRange);
    const U32 u32Writes = HOST_SONAR_u32Writes();
    sidePing();
    EXPECT_EQ(HOST_SONAR_u32Writes() != u32Writes, c.bRebuild);
    if (c.bRebuild) {
      EXPECT_EQ(floatOf("CSSD"), c.fAcquire);
    }
    drainProcessing();
  }
}

// Echoed sequences written straight to the model: which channels give pings, with which beam.
TEST_F(SideScan, ChannelsFollowTheEchoedSequence) {
  T_N_PING_vSetMasks(3, 0, 0);
  sidePing();  // the command in force; nothing changes after it, so no call rebuilds it
  drainProcessing();
  struct Pulse {
    U16 u16Freq;
    U8 u8Output;
  };
  struct Case {
    U8 u8RxEnable;
    Pulse aPulse[3];
    std::set<BEAM> expected;
  };
  const Case cases[] = {
      {0xE9, {{455, 6}, {200, 1}, {0, 0}}, {1, 2, 3}},
      {0xE9, {{455, 6}, {83, 1}, {0, 0}}, {0, 2, 3}},
      {0xE9, {{455, 6}, {50, 1}, {0, 0}}, {0, 2, 3}},   // any other down frequency: the low beam
      {0xE9, {{455, 6}, {400, 1}, {0, 0}}, {2, 3}},     // the short-transmit pulse gives no ping
      {0xEB, {{455, 6}, {200, 1}, {0, 0}}, {2, 3}},     // 0x2 set: channel 0 not received
      {0xED, {{455, 6}, {200, 1}, {0, 0}}, {1, 3}},     // 0x4 set: channel 1 not received
      {0xF9, {{455, 6}, {200, 1}, {0, 0}}, {1, 2}},     // 0x10 set: channel 2 not received
      {0xE9, {{455, 2}, {200, 1}, {0, 0}}, {1, 2}},     // no pulse on output 4
      {0xE9, {{455, 4}, {0, 2}, {200, 1}}, {1, 3}},     // output 2 only on a pulse without frequency
      {0xE9, {{200, 1}, {455, 6}, {0, 0}}, {1, 2, 3}},  // the first matching pulse, wherever it lies
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.u8RxEnable) << std::dec << " " << c.aPulse[0].u16Freq << "/"
                                    << int(c.aPulse[0].u8Output) << " " << c.aPulse[1].u16Freq << "/"
                                    << int(c.aPulse[1].u8Output));
    std::vector<U8> block = HOST_SONAR_lastTransmitBlock();
    ASSERT_EQ(block.size(), 187u);
    block[186] = 1;
    for (U32 p = 0; p < 3; ++p) {
      vSetTxPulse(&block[6 * p], c.aPulse[p].u16Freq, 10, TXMODE_DMA, c.aPulse[p].u8Output, TRUE);
    }
    block[TXSEQ_RX_ENABLE] = c.u8RxEnable;
    H_COPROC_u32Transfer(block.data(), 187, SEND_TO_COPROC);
    sidePing();
    EXPECT_EQ(beams(drainProcessing()), c.expected);
  }
}

// Beams 2 and 3 belong to the imaging source, beam 2 of transducer kind 15 to the 2-D source: with the imaging
// source taken from a network server, only the 2-D source's pings are processed.
TEST_F(SideScan, SourceOfTheSideBeams) {
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, SONAR_SOURCE_ZP);
  for (const U32 u32Kind : {2u, 15u}) {
    SCOPED_TRACE(u32Kind);
    setU32("SSTS", u32Kind);
    T_N_PING_vSetStateForTest(TRUE, FALSE, u32Kind, FALSE, 11);
    sidePing();
    const std::set<BEAM> expected = u32Kind == 15 ? std::set<BEAM>{1, 2} : std::set<BEAM>{1};
    EXPECT_EQ(beams(drainProcessing()), expected);
  }
}

// In coprocessor simulation each used channel first sleeps the 'sleeper' time (1 ms by default).
TEST_F(SideScan, SimulatedChannelsSleepTheSleeperTime) {
  struct Case {
    S64 s64SleeperUs;
    U32 u32Sources;
    U32 u32ExpectMs;
  };
  const Case cases[] = {{1000, 3, 3}, {0, 3, 0}, {5000, 2, 10}, {1000, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.s64SleeperUs);
    opt_sleeper = c.s64SleeperUs;
    S_SIDESCAN_vResetForTest();
    T_N_PING_vSetStateForTest(TRUE, TRUE, 2, FALSE, 11);
    T_N_PING_vSetMasks(c.u32Sources, 0, 0);
    EXPECT_EQ(sidePing(), c.u32ExpectMs);
    drainProcessing();
  }
}

TEST_F(SideScan, FailedTransferAndNoSourcesReturnAllThreeDescriptors) {
  HOST_SONAR_DAMAGE damage;
  damage.u32DropCount = 200000;  // nothing arrives
  HOST_SONAR_vDamageNextRead(damage);
  EXPECT_EQ(sidePing(), 0u);
  EXPECT_TRUE(drainProcessing().empty());
  EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE));
  // No source wanted: nothing sent or received, and the call sleeps 100 ms.
  T_N_PING_vSetMasks(8, 0, 0);
  const U32 u32Reads = HOST_SONAR_u32Reads();
  EXPECT_EQ(sidePing(), 100u);
  EXPECT_EQ(HOST_SONAR_u32Reads(), u32Reads);
  EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE));
}

}  // namespace
