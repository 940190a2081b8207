// Readers of tide and current tables in memory: signed and unsigned fields and IEEE singles with the
// no-value marker.
#include "chart/ch_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

bool IsMarker(DOUBLE d) {
  unsigned char bytes[sizeof d];
  std::memcpy(bytes, &d, sizeof d);
  for (unsigned char b : bytes) {
    if (b != 0xFF) return false;
  }
  return true;
}

TEST(ChCacheReaders, FieldsAreLittleEndianAndSignedWhereTheTypeSaysSo) {
  const UCHAR bytes[] = {0x34, 0x92, 0x00, 0x80, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x80};
  CH_MEM_CURSOR c = {bytes, 0, sizeof bytes};
  EXPECT_EQ(ch_ReadWordCache(&c), -28108);
  c.Pos = 2;
  EXPECT_EQ(ch_GetChUDblWordCache(&c), 32768u);
  c.Pos = 6;
  EXPECT_EQ(ch_GetChSDblWordCache(&c), -2);
  EXPECT_EQ(ch_ReadByteCache(&c), -128);
  EXPECT_EQ(c.Pos, 11u);
  // Past the end: zero bytes, the cursor still moves.
  EXPECT_EQ(ch_GetChUDblWordCache(&c), 0u);
  EXPECT_EQ(c.Pos, 15u);
}

TEST(ChCacheReaders, FloatsDecodeAsIeeeSinglesInsideTheExponentRangeElseTheMarker) {
  struct Case {
    UCHAR b[4];
    double expected;  // NaN: the marker
  };
  const double marker = std::nan("");
  for (const Case c : {Case{{0, 0, 0x80, 0x3F}, 1.0}, Case{{0, 0, 0, 0x80}, 0.0}, Case{{0, 0, 0x80, 0x7F}, marker},
                       Case{{1, 0, 0, 0}, 0.0}, Case{{0, 0, 0xC0, 0xBF}, -1.5}}) {
    CH_MEM_CURSOR cur = {c.b, 0, 4};
    const DOUBLE got = ch_ReadFloatCache(&cur);
    EXPECT_EQ(cur.Pos, 4u);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(IsMarker(got));
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
  std::mt19937 random(69);
  for (int i = 0; i < 4000; ++i) {
    const uint32_t w = static_cast<uint32_t>(random());
    UCHAR b[4] = {static_cast<UCHAR>(w), static_cast<UCHAR>(w >> 8), static_cast<UCHAR>(w >> 16),
                  static_cast<UCHAR>(w >> 24)};
    CH_MEM_CURSOR cur = {b, 0, 4};
    const DOUBLE got = ch_ReadFloatCache(&cur);
    ASSERT_EQ(cur.Pos, 4u);
    const uint32_t e = (w >> 23) & 0xFF;
    float f;
    std::memcpy(&f, &w, 4);
    if (e == 0) {
      EXPECT_EQ(got, 0.0);
    } else if (e >= 96 && e <= 158) {
      EXPECT_EQ(got, static_cast<double>(f)) << std::hex << w;
    } else {
      EXPECT_TRUE(IsMarker(got)) << std::hex << w;
    }
  }
}

}  // namespace
