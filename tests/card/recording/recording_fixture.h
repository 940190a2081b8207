// Sonar recordings made and played on a card in slot 0 that the card task mounted; each test runs in a
// process of its own on the test clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../card_fixture.h"
#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_player.h"
#include "card/sonar/sonar_recorder.h"
#include "view/capture.h"
#include "test_paths.h"

class RecordingTest : public CardTaskTest {
 protected:
  void SetUp() override {
    CardTaskTest::SetUp();
    if (IsSkipped()) return;
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    HOST_CARD_vInsert(0, HOST_CARD());
    startTask();
    ASSERT_TRUE(T_MMC_bIsCardWriteable(0));
    MMC_vSetPlaybackHistoryForTest(lookup, prepare);
    s_au32Edge[0] = s_au32Edge[1] = s_au32Edge[2] = s_au32Edge[3] = 0;
    m_raw.assign(PING_MAX_SAMPLES, 0);
    m_tvg.assign(PING_MAX_SAMPLES, 0);
  }
  void TearDown() override {
    T_MMC_vCloseSonarMMCFiles(FALSE);
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
    MMC_vSetRecorderTellForTest(nullptr);
    MMC_vSetRecorderWriteForTest(nullptr);
    T_MMC_vSetStatvfsForTest(nullptr);
    // The card task ends before the card's folders go and the process's statics are destroyed.
    if (L_TASK_Terminate(MMCTASK) == 0) {
      for (int n = 0; n < 10000 && L_TASK_WaitEnd(MMCTASK, 0) != 0; ++n) {
        PLATFORM_CLOCK_vAdvanceTestClockMs(20);
        usleep(300);
      }
    }
    CardTaskTest::TearDown();
  }

  // The sonar history's edge stamps in reverse playback.
  static inline U32 s_au32Edge[4];
  static inline U32 s_u32Prepared = 0;
  static void lookup(BOOLEAN, U32 *pu32) {
    for (int b = 0; b < 4; ++b) pu32[b] = s_au32Edge[b];
  }
  static void prepare() { ++s_u32Prepared; }

  static std::string recordDir() { return HOST_CARD_sSlotDir(0) + "/RECORD"; }
  static std::string path(const std::string &sRel) { return recordDir() + "/" + sRel; }
  static std::vector<U8> bytes(const std::string &sPath) {
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
  }
  static void writeBytes(const std::string &sPath, const std::vector<U8> &au8) {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char *>(au8.data()),
                                                 static_cast<std::streamsize>(au8.size()));
  }
  static U32 u32Of(const char (&acKey)[5], U32 u32Missing = 0xDEAD) {
    U32 u32 = u32Missing;
    H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr);
    return u32;
  }
  static void setU32(const char (&acKey)[5], U32 u32) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void setFloat(const char (&acKey)[5], float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  }
  static int check(const std::string &sRoot, const char *pcExtra = "") {
    const std::string sCommand = std::string("python3 ") + CORVAN_TEST_DATA + "/../check_recording.py " +
                                 recordDir() + " " + sRoot + " " + pcExtra;
    return WEXITSTATUS(std::system(sCommand.c_str()));
  }

  // A ping of the beam at the stamp whose samples are u8Fill + their index.
  PING_DESCRIPTOR ping(BEAM Beam, U32 u32Stamp, U32 u32Samples, U8 u8Fill = 0) {
    PING_DESCRIPTOR p{};
    p.pu8RawSonarData = m_raw.data();
    p.pu8TvgdData = m_tvg.data();
    p.Beam = Beam;
    p.u32TimeStampMilliSeconds = u32Stamp;
    p.u32NumberOfSamples = u32Samples;
    p.u8TransmitCycles = 5;
    p.u8Transducer = 2;
    p.u32TransmitFrequencyHertz = Beam == 0 ? 83000 : 200000 + Beam;
    p.u32SamplePeriodMicroSeconds = 26;
    for (U32 n = 0; n < std::min(u32Samples, PING_MAX_SAMPLES); ++n) m_raw[n] = static_cast<U8>(u8Fill + n);
    return p;
  }
  void save(BEAM Beam, U32 u32Stamp, U32 u32Samples = 100, U8 u8Fill = 0) {
    PING_DESCRIPTOR p = ping(Beam, u32Stamp, u32Samples, u8Fill);
    T_MMC_vSaveRawDataToMMC(&p);
  }

  // One read of the player into a descriptor of its own.
  struct Read {
    U32 u32Result;
    S32 s32Delay;
    BEAM Beam;
    U32 u32Stamp;
    U32 u32Samples;
    std::vector<U8> samples;
  };
  Read read(U32 u32Mode, BOOLEAN *pbNeedSeek = nullptr) {
    std::vector<U8> raw(PING_MAX_SAMPLES, 0xEE);
    std::vector<U8> tvg(PING_MAX_SAMPLES, 0);
    PING_DESCRIPTOR p{};
    p.pu8RawSonarData = raw.data();
    p.pu8TvgdData = tvg.data();
    p.Beam = 0xFF;
    BOOLEAN bNoSeek = FALSE;
    S32 s32Delay = -99;
    const U32 u32Result = T_MMC_u32ReadPingFromMMC(&p, &s32Delay, u32Mode, pbNeedSeek != nullptr ? pbNeedSeek : &bNoSeek);
    Read r{u32Result, s32Delay, p.Beam, p.u32TimeStampMilliSeconds, p.u32NumberOfSamples, {}};
    if (u32Result == 1) r.samples.assign(raw.begin(), raw.begin() + std::min(p.u32NumberOfSamples, PING_MAX_SAMPLES));
    return r;
  }

  std::vector<U8> m_raw;
  std::vector<U8> m_tvg;
};
