// Saved tracks: slots and default names, the presentation words, delete and the scan for visible tracks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "nav_fixture.h"
#include "navdata/tracks/nav_tracks.h"

namespace {

class TracksTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    for (const char *pcKey : {"SNC1", "SNC2", "SNC3", "SNC4", "SNC5", "SNC6", "SNC7", "SNS1", "SNS2", "SNS3",
                              "SNS4", "SNS5", "SNS6", "SNS7", "SNTV", "SNV2", "SNDS", "SNRC", "SNDV"}) {
      const char acKey[5] = {pcKey[0], pcKey[1], pcKey[2], pcKey[3], 0};
      H_DATABASE_vDeleteEntry(FCID(acKey));
    }
  }

  static U32 word(const char (&acKey)[5]) {
    U32 u32 = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr)) << acKey;
    return u32;
  }

  // A small track of two points with its box.
  std::unique_ptr<TRACK> track(POINT ptLowerLeft = {0, 0}, POINT ptUpperRight = {10, 10}) {
    auto p = std::make_unique<TRACK>();
    *p = TRACK{};
    p->sHeader.u16Count = 2;
    p->sHeader.ptFirst = ptLowerLeft;
    p->sHeader.ptLast = ptUpperRight;
    p->sHeader.ptLowerLeft = ptLowerLeft;
    p->sHeader.ptUpperRight = ptUpperRight;
    return p;
  }

  static size_t trackFiles() {
    size_t n = 0;
    for (const auto &e : std::filesystem::directory_iterator(path("tracks"))) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

TEST_F(TracksTest, SlotsNamesAndFullTable) {
  auto t = track();
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 55, nullptr, FALSE), 0);
  EXPECT_STREQ(NAV_pTrackHeaderTable()[0].sName, "01");
  EXPECT_EQ(NAV_pTrackHeaderTable()[0].u32DateTime, 55u);
  EXPECT_EQ(readFile(path("tracks/0")).size(), 131080u);
  for (U32 i = 1; i < 10; ++i) ASSERT_EQ(T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE), i);
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE), 10);
  EXPECT_STREQ(NAV_pTrackHeaderTable()[10].sName, "11");
  // A given name keeps at most 19 characters and a terminator.
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 1, "A name far longer than twenty", FALSE), 11);
  EXPECT_STREQ(NAV_pTrackHeaderTable()[11].sName, "A name far longer t");
  while (T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE) != NAV_LINK_NONE) {
  }
  EXPECT_EQ(trackFiles(), NAV_TRACKS);
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE), NAV_LINK_NONE);
  EXPECT_EQ(trackFiles(), NAV_TRACKS);

  T_NAV_vRenameTrack(3, "Harbour run");
  EXPECT_STREQ(NAV_pTrackHeaderTable()[3].sName, "Harbour run");
  char acName[8];
  U16 u16Count = 0;
  U32 u32Date = 0;
  T_NAV_vCopyTrackInfo(3, acName, sizeof acName, &u16Count, &u32Date);
  EXPECT_STREQ(acName, "Harbour");
  EXPECT_EQ(u16Count, 2);
  // The new name is in the file too.
  TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(3);
  EXPECT_STREQ(pLoaded->sHeader.sName, "Harbour run");
  T_NAV_NVRAM_vReleaseTrack();
}

TEST_F(TracksTest, PresentationWords) {
  EXPECT_EQ(T_NAV_nGetTrackColor(20), 16);
  EXPECT_EQ(T_NAV_nGetTrackStyle(20), TRACK_STYLE_COLOR_BY_DEPTH);
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(40));
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(50));

  T_NAV_bSetTrackColor(9, 0x25);
  EXPECT_EQ(word("SNC2"), 0x50u);
  T_NAV_bSetTrackColor(37, 7);
  EXPECT_EQ(word("SNC5"), 7u << 20);
  EXPECT_EQ(T_NAV_nGetTrackColor(37), 7);
  T_NAV_bSetTrackStyle(37, TRACK_STYLE_WIDE_LINE);
  EXPECT_EQ(word("SNS5"), 3u << 20);
  T_NAV_vSetTrackVisibility(37, FALSE);
  EXPECT_EQ(word("SNV2"), ~(1u << 5));  // a missing word starts as all ones
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(37));
  T_NAV_vSetTrackVisibility(3, FALSE);
  EXPECT_EQ(word("SNTV"), ~(1u << 3));
}

TEST_F(TracksTest, NewTrackTakesDefaultsAndDeleteShowsItAgain) {
  H_DATABASE_bUpdateEverythingU32(FCID("SNDS"), TRACK_STYLE_THIN_LINE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SNRC"), 16, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SNDV"), 0x100, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);  // low byte 0
  auto t = track();
  for (U32 i = 0; i < 40; ++i) {
    ASSERT_EQ(T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE), i);
    EXPECT_GE(T_NAV_nGetTrackColor(i), 0);
    EXPECT_LE(T_NAV_nGetTrackColor(i), 14);
    EXPECT_EQ(T_NAV_nGetTrackStyle(i), TRACK_STYLE_THIN_LINE);
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(i));
  }
  // A missing visibility word counted as all ones: the slots never added stay visible.
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(45));
  T_NAV_vDeleteTrack(5, FALSE);
  EXPECT_EQ(NAV_pTrackHeaderTable()[5].u16Count, 0);
  EXPECT_FALSE(std::filesystem::exists(path("tracks/5")));
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(5));
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE), 5);
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(5));
}

TEST_F(TracksTest, ScanFindsVisibleTracksAcrossTheMeridian) {
  auto far = track({NAV_X_LIMIT - 500, 1000}, {NAV_X_LIMIT - 100, 2000});
  auto hidden = track({0, 0}, {10, 10});
  ASSERT_EQ(T_NAV_nAddTrack(far.get(), 1, nullptr, FALSE), 0);
  ASSERT_EQ(T_NAV_nAddTrack(hidden.get(), 1, nullptr, FALSE), 1);
  T_NAV_vSetTrackVisibility(1, FALSE);
  for (U32 i = 2; i < NAV_TRACKS; ++i) T_NAV_vSetTrackVisibility(i, FALSE);
  // Centre just across the meridian: 300 m from the box's right edge after the wrap.
  const POINT ptCenter{-NAV_X_LIMIT + 200, 1500};
  S32 nIndex = -1;
  TRACK_HEADER *pHeader = nullptr;
  ASSERT_TRUE(T_NAV_bScanVisibleTracks(&ptCenter, 400, &nIndex, &pHeader));
  EXPECT_EQ(nIndex, 0);
  EXPECT_EQ(pHeader, &NAV_pTrackHeaderTable()[0]);
  EXPECT_FALSE(T_NAV_bScanVisibleTracks(&ptCenter, 400, &nIndex, &pHeader));
  nIndex = -1;
  EXPECT_FALSE(T_NAV_bScanVisibleTracks(&ptCenter, 250, &nIndex, &pHeader));
  // A free visible slot (box all zero) qualifies when Mercator (0, 0) lies within the clip.
  T_NAV_vSetTrackVisibility(7, TRUE);
  const POINT ptOrigin{100, 100};
  nIndex = -1;
  ASSERT_TRUE(T_NAV_bScanVisibleTracks(&ptOrigin, 200, &nIndex, &pHeader));
  EXPECT_EQ(nIndex, 7);
}

TEST_F(TracksTest, DataSpaceVariants) {
  TRACK_HEADER aHeaders[NAV_TRACKS] = {};
  NAV_DATA_SPACE space{};
  space.pTrackHeader = aHeaders;
  space.nTrackCount = 3;
  auto t = track();
  EXPECT_EQ(T_NAV_nAddTrackEX(&space, t.get(), 9, nullptr, FALSE, 2), 2);
  EXPECT_STREQ(aHeaders[2].sName, "03");
  EXPECT_EQ(T_NAV_nAddTrackEX(&space, t.get(), 9, nullptr, FALSE, 3), NAV_LINK_NONE);  // past the space
  EXPECT_EQ(T_NAV_nAddTrackEX(&space, t.get(), 9, nullptr, FALSE, 50), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_pGetTrackHeaderEX(&space, 2), &aHeaders[2]);
  EXPECT_EQ(T_NAV_pGetTrackHeaderEX(&space, 3), nullptr);
  EXPECT_EQ(T_NAV_pGetTrackHeaderEX(nullptr, 49), &NAV_pTrackHeaderTable()[49]);
  T_NAV_vDeleteTrackEX(&space, 2, FALSE);
  EXPECT_EQ(aHeaders[2].u16Count, 0);
  EXPECT_EQ(NAV_pTrackHeaderTable()[0].u16Count, 0);  // the own table is untouched
  EXPECT_TRUE(T_NAV_bGetTrackVisibilityEX(&space, 49));
  EXPECT_FALSE(T_NAV_bGetTrackVisibilityEX(&space, 50));
}

}  // namespace
