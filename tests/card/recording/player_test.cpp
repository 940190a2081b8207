// The player on recordings the recorder made (and hand-made ones): pacing, ends, reverse, seeks, bad records.
#include "recording_fixture.h"
#include "run_apart.h"

TEST_RUN_APART(Player);

namespace {

namespace fs = std::filesystem;

class Player : public RecordingTest {
 protected:
  // Records the pings (beam, stamp) and opens the recording for playback.
  void recordAndOpen(const std::vector<std::pair<BEAM, U32>> &pings, U32 u32Samples = 100) {
    ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
    m_sRoot = fs::path(MMC_pcRecordingPathForTest()).filename().string();
    U8 u8Fill = 0;
    for (const auto &[Beam, u32Stamp] : pings) save(Beam, u32Stamp, u32Samples, u8Fill++);
    T_MMC_vCloseSonarMMCFiles(FALSE);
    ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, path(m_sRoot + ".DAT").c_str()));
  }
  static std::vector<std::pair<BEAM, U32>> alternating(U32 u32Count, U32 u32Step = 100) {
    std::vector<std::pair<BEAM, U32>> pings;
    for (U32 n = 0; n < u32Count; ++n) pings.emplace_back(static_cast<BEAM>(n % 2), 5000 + n * u32Step);
    return pings;
  }
  std::string m_sRoot;
};

TEST_F(Player, ForwardPlaysAtTheRecordedPaceAndEndsEachBeamBeforeItsLast) {
  recordAndOpen(alternating(10));
  std::vector<U32> results;
  std::vector<BEAM> beams;
  for (int n = 0; n < 10; ++n) {
    const Read r = read(PLAYBACK_MODE_FORWARD);
    results.push_back(r.u32Result);
    beams.push_back(r.Beam);
    if (r.u32Result == 1) {
      EXPECT_EQ(r.u32Stamp, static_cast<U32>(n * 100));
      EXPECT_EQ(r.s32Delay, n == 0 ? 0 : 100) << n;
      EXPECT_EQ(r.samples.size(), 100u);
      EXPECT_EQ(r.samples[0], static_cast<U8>(n)) << "the file's samples";
    } else {
      EXPECT_EQ(r.s32Delay, 10);
    }
  }
  EXPECT_EQ(results, (std::vector<U32>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(beams, (std::vector<BEAM>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(u32Of("CPFL"), 83000u);
  EXPECT_EQ(u32Of("CPF2"), 200001u);
  EXPECT_EQ(u32Of("CPTS"), 2u);
}

TEST_F(Player, FastForwardSkipsAndGapsAreCapped) {
  std::vector<std::pair<BEAM, U32>> pings = alternating(12);
  pings.emplace_back(0, 5000 + 12 * 100 + 10000);
  pings.emplace_back(0, 5000 + 12 * 100 + 10100);
  recordAndOpen(pings);
  std::vector<std::pair<U32, S32>> seen;
  for (int n = 0; n < 8; ++n) {
    const Read r = read(PLAYBACK_MODE_2XFORWARD);
    seen.emplace_back(r.u32Result, r.s32Delay);
  }
  // Each beam's first ping is delivered, its second skipped with 5 ms, and so on; delays halved.
  EXPECT_EQ(seen, (std::vector<std::pair<U32, S32>>{{1, 0}, {1, 50}, {0, 5}, {0, 5}, {1, 50}, {1, 50}, {0, 5}, {0, 5}}));
  // On at the recorded pace to the gap of 10 s, which plays as 2,000 ms.
  S32 s32Largest = 0;
  for (int n = 0; n < 6; ++n) s32Largest = std::max(s32Largest, read(PLAYBACK_MODE_FORWARD).s32Delay);
  EXPECT_EQ(s32Largest, 2000);
}

TEST_F(Player, ReversePastTheFirstRecordGivesBlankPings) {
  struct Case {
    U32 u32Records;
    S32 s32Blank;
  };
  // The mean of the first five intervals; 300 ms with fewer than six records.
  for (const Case &c : {Case{7, 120}, Case{5, 300}}) {
    SCOPED_TRACE(c.u32Records);
    std::vector<std::pair<BEAM, U32>> pings;
    for (U32 n = 0; n < c.u32Records; ++n) pings.emplace_back(0, 1000 + n * 120 + (n == 3 ? 30 : 0));
    recordAndOpen(pings);
    EXPECT_EQ(read(PLAYBACK_MODE_END).u32Result, 0u);
    std::vector<U32> stamps;
    for (U32 n = 0; n < c.u32Records; ++n) {
      const Read r = read(PLAYBACK_MODE_REVERSE);
      EXPECT_EQ(r.u32Result, 1u);
      stamps.push_back(r.u32Stamp);
    }
    EXPECT_EQ(stamps.front(), (c.u32Records - 1) * 120);
    EXPECT_EQ(stamps.back(), 0u) << "the first record is delivered too";
    for (int n = 0; n < 3; ++n) {
      const Read r = read(PLAYBACK_MODE_REVERSE);
      EXPECT_EQ(r.u32Result, 238u);
      EXPECT_EQ(r.Beam, 0);
      EXPECT_EQ(r.s32Delay, c.s32Blank);
    }
    EXPECT_EQ(read(PLAYBACK_MODE_4XREVERSE).s32Delay, c.s32Blank / 4);
  }
}

TEST_F(Player, EndStartsWithTheLatestBeamAndFillsWithoutPublishing) {
  recordAndOpen({{0, 0}, {1, 50}, {0, 100}, {1, 150}, {0, 200}, {1, 300}});
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  Read r = read(PLAYBACK_MODE_END);
  EXPECT_EQ(r.u32Result, 0u);
  EXPECT_EQ(r.s32Delay, 50);
  EXPECT_EQ(u32Of("CPSP"), static_cast<U32>(PLAYBACK_MODE_END_FILL));
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL);
  EXPECT_TRUE(T_MMC_bMessageShown());
  r = read(PLAYBACK_MODE_END_FILL);
  EXPECT_EQ(r.u32Result, 1u);
  EXPECT_EQ(r.Beam, 1) << "beam 1's last record is the latest";
  EXPECT_EQ(r.u32Stamp, 300u);
  EXPECT_EQ(r.s32Delay, 5);
  r = read(PLAYBACK_MODE_END_FILL);
  EXPECT_EQ(r.Beam, 0);
  EXPECT_EQ(r.u32Stamp, 200u);
  EXPECT_EQ(u32Of("ILAT"), 0xDEADu) << "no position published in the end fill";
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL);
  T_MMC_vSetEndFillDone();
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL_DONE);
  T_MMC_vSetEndFillDone();
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL_DONE) << "a final state";
}

TEST_F(Player, SeekWaitsForItsStampsAndPlacesEachBeam) {
  recordAndOpen(alternating(20));
  read(PLAYBACK_MODE_FORWARD);
  BOOLEAN bNeedSeek = TRUE;
  Read r = read(PLAYBACK_MODE_REVERSE, &bNeedSeek);
  EXPECT_EQ(r.u32Result, 0u);
  EXPECT_EQ(r.s32Delay, 100);
  U32 au32Stamps[4] = {650, 1250, 0, 0};
  T_MMC_vSeekPingsInPlaybackFile(au32Stamps);
  r = read(PLAYBACK_MODE_FORWARD, &bNeedSeek);
  EXPECT_FALSE(bNeedSeek);
  EXPECT_EQ(r.u32Result, 1u);
  EXPECT_EQ(r.Beam, 1) << "50 ms after its stamp, before beam 0's 150";
  EXPECT_EQ(r.u32Stamp, 1300u) << "beam 1's first record at or after 1,250";
  r = read(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(r.Beam, 0);
  EXPECT_EQ(r.u32Stamp, 800u) << "beam 0's first record at or after 650";
  EXPECT_EQ(r.s32Delay, 100);
}

TEST_F(Player, PublishedValuesAndTheirCleanup) {
  setU32("CRST", 1000);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  m_sRoot = fs::path(MMC_pcRecordingPathForTest()).filename().string();
  setFloat("IHDG", 123.4f);
  setFloat("ISPD", 2.5f);
  for (U32 n = 0; n < 4; ++n) {
    PING_DESCRIPTOR p = ping(n % 2 == 0 ? 2 : 3, 1000 * n + 500 * (n / 2), 10);
    p.Location = {TRUE, 1000, 2000};
    T_MMC_vSaveRawDataToMMC(&p);
  }
  T_MMC_vCloseSonarMMCFiles(FALSE);
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, path(m_sRoot + ".SON").c_str()));
  for (FOURCHARID Id : {FCID("CPFL"), FCID("CPF2"), FCID("CPFS"), FCID("ILAT"), FCID("IHDG")}) H_DATABASE_vDeleteEntry(Id);
  read(PLAYBACK_MODE_FORWARD);
  read(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(u32Of("CPFL"), 0xDEADu);
  EXPECT_EQ(u32Of("CPF2"), 0xDEADu);
  EXPECT_EQ(u32Of("CPFS"), 200003u) << "beams 2 and 3 share one key";
  S32 s32 = 0;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ILAT"), &s32, nullptr, nullptr));
  EXPECT_EQ(s32, 2000);
  float f = 0;
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("IHDG"), &f, nullptr, nullptr));
  EXPECT_NEAR(f, 123.4f, 0.01f);
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ISOG"), &f, nullptr, nullptr));
  EXPECT_NEAR(f, 2.5f, 0.01f);
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ILTD"), &f, nullptr, nullptr));
  EXPECT_EQ(u32Of("IDTM"), 1001u) << "'CRST' + 1,000 ms in whole seconds";
  T_MMC_vCleanupDatabaseAfterPlayback();
  for (FOURCHARID Id : {FCID("ILAT"), FCID("ILON"), FCID("ILTD"), FCID("ILND"), FCID("IHDG"), FCID("IDTM"),
                        FCID("ISOG"), FCID("ISPD")}) {
    DB_DATA_TYPE value{};
    EXPECT_FALSE(H_DATABASE_bFetch(Id, &value, nullptr, nullptr)) << std::hex << Id;
  }
}

TEST_F(Player, OpeningNeedsBothFilesOfABeam) {
  const std::string sDir = path("R00007");
  writeBytes(sDir + "/B001.SON", {});
  writeBytes(sDir + "/B001.IDX", {});
  EXPECT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, (sDir + ".DAT").c_str()));
  fs::remove(sDir + "/B001.IDX");
  writeBytes(sDir + "/B000.SON", {});
  EXPECT_FALSE(T_MMC_bOpenPlaybackFile(TRUE, (sDir + ".DAT").c_str())) << "B000.SON alone takes no part";
  EXPECT_FALSE(T_MMC_bOpenPlaybackFile(TRUE, nullptr));
  EXPECT_TRUE(T_MMC_bOpenPlaybackFile(FALSE, nullptr));
}

// A hand-made beam file: unknown items of one and eight bytes, a record with a bad magic, a record of another
// beam.
TEST_F(Player, BadRecordsArePassedOverAndOnlyTheFilesSamplesDelivered) {
  auto record = [](std::vector<U8> magic, BEAM Beam, U32 u32Time, U32 u32Count, std::vector<U8> samples) {
    std::vector<U8> r = magic;
    r.insert(r.end(), {0x81, U8(u32Time >> 24), U8(u32Time >> 16), U8(u32Time >> 8), U8(u32Time)});
    r.insert(r.end(), {0x4A, 0x77});  // unknown, one byte
    r.insert(r.end(), {0xC9, 1, 2, 3, 4, 5, 6, 7, 8});  // unknown, eight bytes
    r.insert(r.end(), {0x50, Beam, 0x53, 4});
    r.insert(r.end(), {0xA0, U8(u32Count >> 24), U8(u32Count >> 16), U8(u32Count >> 8), U8(u32Count), 0x21});
    r.insert(r.end(), samples.begin(), samples.end());
    return r;
  };
  const std::vector<U8> kGood = {0xC0, 0xDE, 0xAB, 0xC1};
  std::vector<std::vector<U8>> records = {
      record(kGood, 0, 0, 3, {1, 2, 3}),
      record({0, 0, 0, 0}, 0, 100, 3, {4, 5, 6}),
      record(kGood, 1, 200, 3, {7, 8, 9}),
      record(kGood, 0, 300, 2, {10, 11}),
      record(kGood, 0, 400, 4, {12, 13, 14, 15}),
      record(kGood, 0, 500, 1, {16}),
  };
  std::vector<U8> son;
  std::vector<U8> idx;
  U32 u32Time = 0;
  for (const std::vector<U8> &r : records) {
    const U32 u32Offset = static_cast<U32>(son.size());
    idx.insert(idx.end(), {U8(u32Time >> 24), U8(u32Time >> 16), U8(u32Time >> 8), U8(u32Time), U8(u32Offset >> 24),
                           U8(u32Offset >> 16), U8(u32Offset >> 8), U8(u32Offset)});
    son.insert(son.end(), r.begin(), r.end());
    u32Time += 100;
  }
  // The last record is cut inside its samples.
  son.resize(son.size() - 1);
  const std::string sDir = path("R00009");
  writeBytes(sDir + "/B000.SON", son);
  writeBytes(sDir + "/B000.IDX", idx);
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, (sDir + ".DAT").c_str()));
  const FOURCHARID kPublished[] = {FCID("ILAT"), FCID("ILON"), FCID("ILTD"), FCID("ILND"), FCID("IHDG")};
  for (FOURCHARID Id : kPublished) H_DATABASE_vDeleteEntry(Id);
  Read r = read(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(r.u32Result, 1u);
  EXPECT_EQ(r.samples, (std::vector<U8>{1, 2, 3}));
  // Records without x, y and heading publish neither position nor heading.
  for (FOURCHARID Id : kPublished) {
    DB_DATA_TYPE value{};
    EXPECT_FALSE(H_DATABASE_bFetch(Id, &value, nullptr, nullptr)) << std::hex << Id;
  }
  r = read(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(r.u32Result, 1u);
  EXPECT_EQ(r.u32Stamp, 300u) << "the bad magic and the other beam's record passed over";
  EXPECT_EQ(r.samples, (std::vector<U8>{10, 11}));
  r = read(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(r.u32Result, 1u);
  EXPECT_EQ(r.samples, (std::vector<U8>{12, 13, 14, 15}));
  EXPECT_EQ(read(PLAYBACK_MODE_FORWARD).u32Result, 2u);
}

// A recording cut at any byte of its last record, or inside an index entry, never yields a byte not in it.
TEST_F(Player, CutRecordingsAreReadWithinTheirFiles) {
  recordAndOpen({{0, 0}, {0, 100}, {0, 200}}, 40);
  T_MMC_bOpenPlaybackFile(FALSE, nullptr);
  const std::string sDir = path(m_sRoot);
  const std::vector<U8> son = bytes(sDir + "/B000.SON");
  const std::vector<U8> idx = bytes(sDir + "/B000.IDX");
  const size_t szLast = 2 * (67 + 40);
  for (size_t szCut = szLast; szCut < son.size(); ++szCut) {
    SCOPED_TRACE(szCut);
    writeBytes(sDir + "/B000.SON", std::vector<U8>(son.begin(), son.begin() + static_cast<long>(szCut)));
    for (size_t szIdx : {idx.size(), idx.size() - 3}) {
      writeBytes(sDir + "/B000.IDX", std::vector<U8>(idx.begin(), idx.begin() + static_cast<long>(szIdx)));
      ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, (sDir + ".DAT").c_str()));
      for (int n = 0; n < 4; ++n) {
        const Read r = read(PLAYBACK_MODE_FORWARD);
        if (r.u32Result != 1) continue;
        for (size_t s = 0; s < r.samples.size(); ++s) ASSERT_NE(r.samples[s], 0xEE);
        ASSERT_LE(r.u32Samples, 40u);
      }
    }
  }
  SONAR_RECORD_THUMB_HEADER header{};
  for (size_t sz : {0, 1, 63}) {
    writeBytes(path(m_sRoot + ".DAT"), std::vector<U8>(sz, 0x41));
    EXPECT_FALSE(SONAR_FORMAT_bReadHeaderFile(path(m_sRoot + ".DAT").c_str(), &header));
  }
}

}  // namespace
