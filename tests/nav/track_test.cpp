// The breadcrumb-track record: adding with splitting, wrap and gap markers, the full ring, cutting back, the
// scale table and the little-endian file layout.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nav/track.h"
#include "navdata/records/nav_records.h"

namespace {

struct Scanned {
  TRACKPOINT_TYPE eType;
  POINT pt;
  U16 u16Depth;
  U16 u16Iterator;  // after the call
};

std::vector<Scanned> scan(TRACK *pTrack) {
  std::vector<Scanned> out;
  U16 nIt = 0, u16Depth = 0;
  POINT pt{};
  for (;;) {
    TRACKPOINT_TYPE e = U_NAV_eScanTrack(pTrack, &nIt, &pt, &u16Depth);
    if (e == TRACKPOINT_INVALID) break;
    out.push_back({e, pt, u16Depth, nIt});
  }
  return out;
}

class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_p = std::make_unique<TRACK>();
    *m_p = TRACK{};
    U_NAV_vClearTrack(&m_p->sHeader);
  }
  void add(S32 x, S32 y, U16 u16Depth = 0, bool bGap = false) {
    U_NAV_vAddTrackPoint(m_p.get(), POINT{x, y}, u16Depth, bGap ? TRUE : FALSE);
  }
  const TRACK_DELTA_DEPTH_TRIPLE &delta(U32 k) const {
    return m_p->aDelta[(m_p->sHeader.u16FirstDelta + k) % NAV_TRACK_DELTAS];
  }
  std::unique_ptr<TRACK> m_p;
};

TEST_F(TrackTest, FirstPointStoresNoDeltaAndScansWithDepthZero) {
  add(1000, 2000, 77);
  EXPECT_EQ(m_p->sHeader.u16Count, 1);
  EXPECT_EQ(m_p->aDelta[0].x, 0);
  auto pts = scan(m_p.get());
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].eType, TRACKPOINT_NORMAL);
  EXPECT_EQ(pts[0].pt.x, 1000);
  EXPECT_EQ(pts[0].u16Depth, 0);
}

TEST_F(TrackTest, LongMovesSplitIntoSteps) {
  add(0, 0);
  add(40000, 0);
  ASSERT_EQ(m_p->sHeader.u16Count, 3);
  EXPECT_EQ(delta(0).x, 20000);
  EXPECT_EQ(delta(1).x, 20000);
  SetUp();
  add(0, 0);
  add(0, 65535);
  ASSERT_EQ(m_p->sHeader.u16Count, 4);
  EXPECT_EQ(delta(0).y, 32767);
  EXPECT_EQ(delta(1).y, 16384);
  EXPECT_EQ(delta(2).y, 16384);
  EXPECT_EQ(m_p->sHeader.ptLast.y, 65535);
}

TEST_F(TrackTest, StepsAcrossZeroAndTheWrapAreShort) {
  struct {
    S32 x0, x1, dx;
  } cases[] = {{-3, 4, 7}, {4, -3, -7}, {20038298, -20038297, 5}, {-20038297, 20038298, -5}};
  for (auto c : cases) {
    SetUp();
    add(c.x0, 100);
    add(c.x1, 102);
    ASSERT_EQ(m_p->sHeader.u16Count, 2) << c.x0;
    EXPECT_EQ(delta(0).x, c.dx);
    EXPECT_EQ(delta(0).y, 2);
    EXPECT_EQ(m_p->sHeader.ptLast.x, c.x1);
  }
}

TEST_F(TrackTest, GapMarkerPairMakesTheNextPointAGap) {
  add(0, 0);
  add(10, 0, 5);
  add(20, 10, 6, true);
  EXPECT_EQ(m_p->sHeader.u16Count, 5);
  EXPECT_TRUE(U_NAV_bTrackDeltaIsGapPoint(m_p.get(), 1));
  auto pts = scan(m_p.get());
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[1].eType, TRACKPOINT_NORMAL);
  EXPECT_EQ(pts[1].u16Iterator, 2);
  EXPECT_EQ(pts[2].eType, TRACKPOINT_GAP);
  EXPECT_EQ(pts[2].u16Iterator, 5);  // advanced by 3
  EXPECT_EQ(pts[2].pt.x, 20);
  EXPECT_EQ(pts[2].pt.y, 10);
  EXPECT_EQ(pts[2].u16Depth, 6);
}

TEST_F(TrackTest, FullRingDropsTheOldestDeltaOrPairWithItsStep) {
  add(0, 0);
  for (U32 i = 1; i <= NAV_TRACK_DELTAS; ++i) add(static_cast<S32>(i), 0);
  ASSERT_EQ(m_p->sHeader.u16Count, NAV_TRACK_DELTAS + 1);
  add(NAV_TRACK_DELTAS + 1, 0);
  EXPECT_EQ(m_p->sHeader.u16Count, NAV_TRACK_DELTAS + 1);
  EXPECT_EQ(m_p->sHeader.ptFirst.x, 1);
  EXPECT_EQ(m_p->sHeader.u16FirstDelta, 1);

  // A ring whose oldest entries are a marker pair: the pair goes with the step after it.
  SetUp();
  add(0, 0);
  add(5, 5, 0, true);
  for (U32 i = 1; m_p->sHeader.u16Count < NAV_TRACK_DELTAS + 1; ++i) add(5 + static_cast<S32>(i), 5);
  add(100000 / 4, 5);
  EXPECT_LE(m_p->sHeader.u16Count, NAV_TRACK_DELTAS + 1);
  EXPECT_EQ(m_p->sHeader.ptFirst.x, 5);
  EXPECT_EQ(m_p->sHeader.ptFirst.y, 5);
  EXPECT_EQ(m_p->sHeader.u16FirstDelta, 3);
  auto pts = scan(m_p.get());
  EXPECT_EQ(pts.back().pt.x, 25000);
}

TEST_F(TrackTest, CutBackToTheNewestStepOrNowhere) {
  add(0, 0);
  add(100, 0);
  add(200, 0);
  TRACK_HEADER before = m_p->sHeader;
  EXPECT_FALSE(U_NAV_bRemoveTrackPoint(m_p.get(), POINT{150, 40}));
  EXPECT_EQ(m_p->sHeader.u16Count, before.u16Count);
  EXPECT_EQ(m_p->sHeader.ptLast.x, 200);
  EXPECT_TRUE(U_NAV_bRemoveTrackPoint(m_p.get(), POINT{150, 0}));
  EXPECT_EQ(m_p->sHeader.u16Count, 2);
  EXPECT_EQ(m_p->sHeader.ptLast.x, 100);
  EXPECT_EQ(m_p->sHeader.ptUpperRight.x, 100);
}

TEST_F(TrackTest, CutBackToTheFirstPointOfATwoPointTrack) {
  // A step with a southward or westward part misses the sign test and the first point empties the track; a
  // step due north, due east or between matches itself and leaves the first point.
  struct {
    S32 dx, dy;
    U16 u16Count;
  } cases[] = {{0, -100, 0}, {-100, 0, 0}, {-50, -50, 0}, {100, -100, 0}, {0, 100, 1}, {100, 0, 1}, {70, 70, 1}};
  for (auto c : cases) {
    SetUp();
    add(1000, 1000);
    add(1000 + c.dx, 1000 + c.dy);
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(m_p.get(), POINT{1000, 1000})) << c.dx << "," << c.dy;
    EXPECT_EQ(m_p->sHeader.u16Count, c.u16Count) << c.dx << "," << c.dy;
    if (c.u16Count == 1) {
      EXPECT_EQ(m_p->sHeader.ptLast.y, 1000);
    }
  }
}

TEST_F(TrackTest, CutBackPassesOverAGapAndNeverLeavesAPairNewest) {
  add(0, 0);
  add(100, 0);
  add(200, 5000, 0, true);  // pair, then the step of the gap
  add(200, 5100);
  // A position far from everything except the first step: the pair is no step, whatever the position.
  EXPECT_TRUE(U_NAV_bRemoveTrackPoint(m_p.get(), POINT{50, 0}));
  EXPECT_EQ(m_p->sHeader.u16Count, 1);
  EXPECT_EQ(m_p->sHeader.ptLast.x, 0);
  // Cutting back onto the step after the pair takes the pair with it.
  SetUp();
  add(0, 0);
  add(100, 0);
  add(200, 5000, 0, true);
  EXPECT_TRUE(U_NAV_bRemoveTrackPoint(m_p.get(), POINT{150, 2500}));
  EXPECT_EQ(m_p->sHeader.u16Count, 2);
  EXPECT_EQ(m_p->sHeader.ptLast.x, 100);
  EXPECT_EQ(m_p->sHeader.ptLast.y, 0);
  EXPECT_EQ(m_p->sHeader.ptUpperRight.y, 0);
  auto pts = scan(m_p.get());
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[1].pt.x, 100);
  // Nowhere near a step: nothing changes.
  EXPECT_FALSE(U_NAV_bRemoveTrackPoint(m_p.get(), POINT{-9000, 7000}));
  EXPECT_EQ(m_p->sHeader.u16Count, 2);
}

TEST(TrackScale, ListedEntriesExactAndNeverDecreasing) {
  const int kIndex[] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 235, 240, 255};
  const int kValue[] = {1019, 1041, 1109, 1224, 1392, 1619, 1915, 2293, 2767, 3359, 4094, 5002, 5820, 6122, 7129};
  for (size_t n = 0; n < std::size(kIndex); ++n) {
    EXPECT_EQ(U_NAV_u16ScalingMMPerKm(kIndex[n] * 65536), kValue[n]) << kIndex[n];
    EXPECT_EQ(U_NAV_u16ScalingMMPerKm(-kIndex[n] * 65536), kValue[n]) << kIndex[n];
  }
  EXPECT_EQ(U_NAV_u16ScalingMMPerKm(0), 1019);
  EXPECT_EQ(U_NAV_u16ScalingMMPerKm(15433198), 5820);
  EXPECT_EQ(U_NAV_u16ScalingMMPerKm(0x7FFFFFFF), 7129);
  EXPECT_EQ(U_NAV_u16ScalingMMPerKm(-0x7FFFFFFF - 1), 7129);
  for (int i = 1; i < 256; ++i)
    EXPECT_GE(U_NAV_u16ScalingMMPerKm(i * 65536), U_NAV_u16ScalingMMPerKm((i - 1) * 65536)) << i;
  // Rounding to the nearest entry: half an entry below belongs to the entry.
  EXPECT_EQ(U_NAV_u16ScalingMMPerKm(20 * 65536 - 32768), 1041);
}

TEST_F(TrackTest, FileLayoutIsLittleEndianAtTheFixedOffsets) {
  add(-20000000, 15000000, 0x1234);
  add(-19990000, 14999000, 0xBEEF);
  m_p->sHeader.u32DateTime = 0x01020304;
  snprintf(m_p->sHeader.sName, sizeof m_p->sHeader.sName, "Harbour run");
  m_p->u16Reserved = 0xA55A;
  std::vector<U8> bytes(NAV_TRACK_BYTES);
  NAV_vPackTrack(m_p.get(), bytes.data());
  auto s32 = [&](size_t o) {
    return static_cast<S32>(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | static_cast<U32>(bytes[o + 3]) << 24);
  };
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 2);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 0);
  EXPECT_EQ(static_cast<U32>(s32(4)), 0x01020304u);
  EXPECT_EQ(s32(8), -20000000);
  EXPECT_EQ(s32(12), 15000000);
  EXPECT_EQ(s32(16), -19990000);
  EXPECT_EQ(s32(20), 14999000);
  EXPECT_EQ(s32(24), -20000000);
  EXPECT_EQ(s32(28), 14999000);
  EXPECT_EQ(s32(32), -19990000);
  EXPECT_EQ(s32(36), 15000000);
  EXPECT_STREQ(reinterpret_cast<const char *>(&bytes[40]), "Harbour run");
  EXPECT_EQ(static_cast<S16>(bytes[60] | bytes[61] << 8), 10000);
  EXPECT_EQ(static_cast<S16>(bytes[62] | bytes[63] << 8), -1000);
  EXPECT_EQ(bytes[64] | bytes[65] << 8, 0xBEEF);
  EXPECT_EQ(bytes[131070] | bytes[131071] << 8, 0xA55A);
  auto back = std::make_unique<TRACK>();
  NAV_vUnpackTrack(bytes.data(), back.get());
  EXPECT_EQ(back->sHeader.u16Count, 2);
  EXPECT_EQ(back->sHeader.ptLast.y, 14999000);
  EXPECT_EQ(back->aDelta[0].u16Depth, 0xBEEF);
  EXPECT_EQ(back->u16Reserved, 0xA55A);
  EXPECT_STREQ(back->sHeader.sName, "Harbour run");
}

}  // namespace
