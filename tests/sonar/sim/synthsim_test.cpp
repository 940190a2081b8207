// The simulator's recorded file pair and depth profile. The pairs are written into this process's data
// directory: the generated fixture, or records made here to damage them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/tick.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/sim/synthsim.h"
#include "test_environment.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string simDir() { return TEST_dataDirectory() + "/SONARSIM"; }

void installFixture() {
  fs::create_directories(simDir());
  for (const char *pcName : {"/200_83.SON", "/200_83.IDX"}) {
    fs::copy_file(TEST_buildPath(SONARSIM_FIXTURE_IN_BUILD) + pcName, simDir() + pcName, fs::copy_options::overwrite_existing);
  }
}

std::vector<U8> readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

void putU32(std::vector<U8> &out, U32 u32) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<U8>(u32 >> shift));
}

struct Record {
  U8 u8Beam;
  U32 u32Samples;
  U8 u8Fill;
  U32 u32Written = 0xFFFFFFFF;  // sample bytes in the file, when fewer than the count
};

// A pair of the given records; extra index entries (offsets) may point anywhere.
void writePair(const std::vector<Record> &records, const std::vector<U32> &extraOffsets = {}) {
  fs::create_directories(simDir());
  std::vector<U8> data, index;
  for (const Record &r : records) {
    putU32(index, static_cast<U32>(data.size()));
    data.push_back(r.u8Beam);
    putU32(data, 200000);
    putU32(data, static_cast<U32>(-1234));
    putU32(data, 5678);
    data.push_back(9);
    data.push_back(1);
    putU32(data, r.u32Samples);
    putU32(data, 26);
    data.insert(data.end(), r.u32Written < r.u32Samples ? r.u32Written : r.u32Samples, r.u8Fill);
  }
  for (U32 u32Offset : extraOffsets) putU32(index, u32Offset);
  std::ofstream(simDir() + "/200_83.SON", std::ios::binary).write(reinterpret_cast<const char *>(data.data()),
                                                                  static_cast<std::streamsize>(data.size()));
  std::ofstream(simDir() + "/200_83.IDX", std::ios::binary).write(reinterpret_cast<const char *>(index.data()),
                                                                  static_cast<std::streamsize>(index.size()));
}

class SynthSim : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);  // for the profile clock's test in the same process
    fs::remove_all(simDir());
    S_SYNTHSIM_vResetForTest();
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    H_DATABASE_vDeleteEntry(FCID("ILON"));
    m_raw.assign(PING_MAX_SAMPLES, 0);
    m_tvg.assign(PING_MAX_SAMPLES, 0);
    m_ping = PING_DESCRIPTOR{};
    m_ping.pu8RawSonarData = m_raw.data();
    m_ping.pu8TvgdData = m_tvg.data();
  }
  void TearDown() override {
    S_SYNTHSIM_vResetForTest();
    fs::remove_all(simDir());
  }
  PING_DESCRIPTOR m_ping{};
  std::vector<U8> m_raw, m_tvg;
};

// Every record as the file holds it, in index order, the first again after the last.
TEST_F(SynthSim, PlaysThePairInALoopWithTheLivePosition) {
  installFixture();
  const std::vector<U8> data = readAll(simDir() + "/200_83.SON");
  const std::vector<U8> index = readAll(simDir() + "/200_83.IDX");
  const U32 u32Records = static_cast<U32>(index.size() / 4);
  ASSERT_EQ(u32Records, 6u);
  auto be32 = [](const U8 *p) { return static_cast<U32>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; };
  for (U32 n = 0; n < 2 * u32Records + 1; ++n) {
    SCOPED_TRACE(n);
    const U8 *pu8 = &data[be32(&index[4 * (n % u32Records)])];
    m_ping.bSimulated = TRUE;
    m_ping.Location.bPositionValid = TRUE;
    EXPECT_EQ(S_SYNTHSIM_fSynthesizeReturn(&m_ping), 0.0f);
    EXPECT_EQ(m_ping.Beam, pu8[0]);
    EXPECT_EQ(m_ping.u32TransmitFrequencyHertz, be32(pu8 + 1));
    EXPECT_EQ(m_ping.u8TransmitCycles, pu8[13]);
    EXPECT_EQ(m_ping.u8TransmitPower, pu8[14]);
    ASSERT_EQ(m_ping.u32NumberOfSamples, be32(pu8 + 15));
    EXPECT_EQ(m_ping.u32SamplePeriodMicroSeconds, be32(pu8 + 19));
    EXPECT_EQ(std::memcmp(m_ping.pu8RawSonarData, pu8 + 23, m_ping.u32NumberOfSamples), 0);
    // Never the recorded position: without a fix none at all.
    EXPECT_FALSE(m_ping.Location.bPositionValid);
    EXPECT_EQ(m_ping.Location.s32LatitudeMM, 0);
    EXPECT_EQ(m_ping.Location.s32LongitudeMM, 0);
    EXPECT_FALSE(m_ping.bSimulated);
  }
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 4321, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -8765, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  S_SYNTHSIM_fSynthesizeReturn(&m_ping);
  EXPECT_TRUE(m_ping.Location.bPositionValid);
  EXPECT_EQ(m_ping.Location.s32LatitudeMM, 4321);
  EXPECT_EQ(m_ping.Location.s32LongitudeMM, -8765);
}

TEST_F(SynthSim, MissingFilesFillNothing) {
  for (bool bDataOnly : {false, true}) {
    SCOPED_TRACE(bDataOnly);
    if (bDataOnly) {
      writePair({{1, 50, 7}});
      fs::remove(simDir() + "/200_83.IDX");
    }
    m_ping.Beam = 0xFF;
    m_ping.u32NumberOfSamples = 1234;
    EXPECT_EQ(S_SYNTHSIM_fSynthesizeReturn(&m_ping), 0.0f);
    EXPECT_EQ(m_ping.Beam, 0xFF);
    EXPECT_EQ(m_ping.u32NumberOfSamples, 1234u);
  }
  // Once they are there, the next call plays them.
  writePair({{1, 50, 7}});
  S_SYNTHSIM_fSynthesizeReturn(&m_ping);
  EXPECT_EQ(m_ping.Beam, 1);
  EXPECT_EQ(m_ping.pu8RawSonarData[49], 7);
}

// Records that do not read are skipped; a pair of nothing but such records ends after one pass.
TEST_F(SynthSim, UnreadableRecordsAreSkipped) {
  // The second record claims 100 samples more than the file holds; an extra entry points past the end.
  writePair({{1, 40, 1}, {0, 40, 2}, {1, 200, 3, 100}}, {1000000});
  for (U8 u8Expect : {1, 2, 1, 2, 1}) {
    S_SYNTHSIM_fSynthesizeReturn(&m_ping);
    EXPECT_EQ(m_ping.pu8RawSonarData[0], u8Expect);
  }
  S_SYNTHSIM_vResetForTest();
  writePair({{1, 200, 4, 100}}, {999999});
  m_ping.Beam = 0xFF;
  EXPECT_EQ(S_SYNTHSIM_fSynthesizeReturn(&m_ping), 0.0f);
  EXPECT_EQ(m_ping.Beam, 0xFF);
}

TEST_F(SynthSim, CorruptRecordsAreFatal) {
  struct Case {
    Record record;
    const char *pcText;
  };
  for (const Case &c : {Case{{4, 10, 0}, "Invalid simulation Beam number"},
                        Case{{1, 55001, 0}, "Invalid Simulation sample size"}}) {
    SCOPED_TRACE(c.pcText);
    S_SYNTHSIM_vResetForTest();
    writePair({c.record});
    fs::remove(TEST_dataDirectory() + "/FATAL.LOG");
    EXPECT_EXIT(S_SYNTHSIM_fSynthesizeReturn(&m_ping), testing::ExitedWithCode(10), "");
    const std::vector<U8> log = readAll(TEST_dataDirectory() + "/FATAL.LOG");
    EXPECT_NE(std::string(log.begin(), log.end()).find(c.pcText), std::string::npos);
  }
  // 55,000 samples are allowed.
  S_SYNTHSIM_vResetForTest();
  writePair({{3, 55000, 9}});
  S_SYNTHSIM_fSynthesizeReturn(&m_ping);
  EXPECT_EQ(m_ping.Beam, 3);
}

TEST(SynthSimProfile, DepthAtItsWaypointsAndBetween) {
  struct Case {
    U32 u32Count;
    float fDepth;
  };
  const Case cases[] = {{0, 4.8f},    {7200, 4.8f}, {2875, 3.1f}, {2800, 3.0f}, {1100, 8.5f},
                        {1250, 8.5f}, {550, 6.65f}, {6000, 8.9f}, {6425, 7.75f}};
  for (const Case &c : cases) EXPECT_NEAR(S_SYNTHSIM_fProfileDepth(c.u32Count), c.fDepth, 0.001f) << c.u32Count;
}

// The profile clock: one count per 20 ms, nothing moved by calls less than 2 ms apart, wrapping after 7,200.
TEST(SynthSimProfile, ClockOnTheTestClock) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  S_SYNTHSIM_vResetForTest();
  S_SYNTHSIM_vSetCounterForTest(2800);
  const float fStart = S_SYNTHSIM_fSynthesizeReturn(nullptr);
  EXPECT_NEAR(fStart, 3.0f, 0.001f);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  EXPECT_EQ(S_SYNTHSIM_fSynthesizeReturn(nullptr), fStart);
  EXPECT_EQ(S_SYNTHSIM_u32CounterForTest(), 2800u);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1500);  // 75 counts: halfway to 2950
  EXPECT_NEAR(S_SYNTHSIM_fSynthesizeReturn(nullptr), 3.1f, 0.001f);
  EXPECT_EQ(S_SYNTHSIM_u32CounterForTest(), 2875u);
  S_SYNTHSIM_vSetCounterForTest(7199);
  PLATFORM_CLOCK_vAdvanceTestClockMs(60);  // 3 counts: 7202 becomes 2
  S_SYNTHSIM_fSynthesizeReturn(nullptr);
  EXPECT_EQ(S_SYNTHSIM_u32CounterForTest(), 2u);
}

}  // namespace
