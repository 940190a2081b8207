// The beam accumulators, the best-depth choice and the beam selection, on pings with buffers of their own.
#include <gtest/gtest.h>

#include <vector>

#include "analysis_ping.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "sonar/process/process.h"
#include "sonar/process/process_internal.h"
#include "run_apart.h"

TEST_RUN_APART(Accumulator);

namespace {

class Accumulator : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    g_u32SpeedOfSoundInWater = 1463;
    PROCESS_vInitializeAccumulators();
    PROCESS_vResetDepthHistory();
    PROCESS_rSettings() = PROCESS_SETTINGS();
  }
  static void place(AnalysisPing &p, const std::vector<U8> &samples, float fDepth = 0.0f) {
    p.d.u32NumberOfSamples = static_cast<U32>(samples.size());
    p.d.fDepthMetres = fDepth;
    PROCESS_vPlaceInAccumulator(&p.d, samples.data(), nullptr);
  }
};

TEST_F(Accumulator, TwoPingsGiveOneColumnOfTheirMaximumAndTheStripShowsTheSecond) {
  AnalysisPing p(1, 200000, 4);
  p.d.u32TimeStampMilliSeconds = 111;
  p.d.u32PingIndex = 5;
  place(p, {10, 50, 30, 0});
  p.d.u32TimeStampMilliSeconds = 222;
  p.d.u32PingIndex = 6;
  place(p, {40, 20, 30, 9, 7});
  std::vector<U8> store(16), strip(5);
  TSU_STORE_COLUMN col{};
  col.au8Data = store.data();
  col.u32TSUDataLength = 16;
  BOOLEAN bNoise = TRUE;
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, FALSE, &bNoise),
            ACCUMULATOR_HAD_NEW_DATA);
  EXPECT_EQ(col.u32SamplesInStore, 5u);
  EXPECT_EQ(std::vector<U8>(store.begin(), store.begin() + 5), (std::vector<U8>{40, 50, 30, 9, 7}));
  EXPECT_EQ(col.u32TimeStamp, 111u) << "the first ping's";
  EXPECT_EQ(col.u32PingIndex, 5u);
  EXPECT_FALSE(bNoise);
  T_N_PROCESS_vGetRtsDataForDisplay(1, strip.data(), 0, 5, 5);
  EXPECT_EQ(strip, (std::vector<U8>{40, 20, 30, 9, 7}));

  // Nothing new: no data unless forced; a forced read returns the last half and swaps nothing.
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, FALSE, &bNoise),
            ACCUMULATOR_HAD_NO_NEW_DATA);
  for (int i = 0; i < 2; ++i) {
    std::fill(store.begin(), store.end(), 0);
    EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, TRUE, &bNoise),
              ACCUMULATOR_HAD_NEW_DATA);
    EXPECT_EQ(store[1], 50);
    EXPECT_EQ(col.u32TimeStamp, 0u) << "stamps cleared by the first read";
  }
  // The next ping starts a fresh peak hold.
  place(p, {1, 1});
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, FALSE, &bNoise),
            ACCUMULATOR_HAD_NEW_DATA);
  EXPECT_EQ(col.u32SamplesInStore, 2u);
  EXPECT_EQ(store[0], 1);
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(2, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, FALSE, &bNoise),
            ACCUMULATOR_HAD_NO_DATA);
}

TEST_F(Accumulator, FullPingIntoAStoreColumnAndTheDisplayAndZoomReads) {
  AnalysisPing p(0, 83000, PING_MAX_SAMPLES);
  std::vector<U8> samples(PING_MAX_SAMPLES, 3);
  samples[PING_MAX_SAMPLES - 1] = 200;
  place(p, samples);
  std::vector<U8> store(2048), display(100), zoom(10);
  TSU_STORE_COLUMN col{};
  col.au8Data = store.data();
  col.u32TSUDataLength = 2048;
  BOOLEAN bNoise = FALSE;
  ASSERT_EQ(T_N_PROCESS_eGetDataForDisplay(0, &col, display.data(), 0, PING_MAX_SAMPLES, zoom.data(),
                                           PING_MAX_SAMPLES - 10, 20, nullptr, 100, 10, FALSE, &bNoise),
            ACCUMULATOR_HAD_NEW_DATA);
  EXPECT_EQ(col.u8SampleFactor, 27);
  EXPECT_EQ(col.u32SamplesInStore, 2037u);
  EXPECT_EQ(display[0], 3);
  // The zoom asks for 20 samples of which 10 exist: the strong last one is kept, the rest is 0.
  EXPECT_EQ(zoom[4], 200);
  EXPECT_EQ(zoom[9], 0);
}

TEST_F(Accumulator, SmoothedDepthFollowsSevenEighthsOfTheOld) {
  AnalysisPing p(1, 200000, 10);
  place(p, std::vector<U8>(10), 10.0f);  // 0 before: taken as is
  const U32 u32First = T_N_PROCESS_u32GetSmoothedDepthInSamples(1);
  EXPECT_EQ(u32First, ((static_cast<U32>(10.0 * 2000000 / 1463) + 13) / 26));
  place(p, std::vector<U8>(10), 20.0f);
  const U32 u32New = (static_cast<U32>(20.0 * 2000000 / 1463) + 13) / 26;
  EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(1), (u32New + 7 * u32First) / 8);
  place(p, std::vector<U8>(10), 0.0f);  // no depth keeps it
  EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(1), (u32New + 7 * u32First) / 8);
  p.d.bSimulated = TRUE;
  place(p, std::vector<U8>(10), 20.0f);
  EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(1), u32New);
}

TEST_F(Accumulator, BestDepthSequenceInSaltDeepWater) {
  PROCESS_rSettings().db_u32WaterType = 1;
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 108, 0), 100);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 160, 0), 160);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 160, 0), 160);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 160, 0), 160);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 160, 0), 160);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 160, 0), 100) << "sixth: the 200 kHz run";
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 160, 0), 100) << "seventh";
  EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(100, 160, 0), 160) << "eighth: both count again";
}

TEST_F(Accumulator, BeamSelectionFallsBackForASingleBeamTransducer) {
  PROCESS_rSettings().s_u32SupportedBeams = 0xFFFF;
  struct Case {
    U32 u32Kind;
    U32 u32Selection;
    BEAM expected;
  };
  H_DATABASE_bUpdateEverythingU32(FCID("YST1"), 0, P_HIGHEST, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  for (const Case c : {Case{0, 0, 1}, Case{0, 4, 1}, Case{0, 7, 1}, Case{0, 1, 1}}) {
    PROCESS_vSelectBeam(c.u32Selection);
    EXPECT_EQ(PROCESS_rSettings().s_BeamSelected, c.expected) << c.u32Selection;
  }
}

}  // namespace
