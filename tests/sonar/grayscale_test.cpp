// Resampling, the sample-to-colour tables and the stored-column copy and reset.
#include <gtest/gtest.h>

#include <vector>

#include "draw/color.h"
#include "settings/database.h"
#include "sonar/display/grayscale.h"
#include "sonar/display/resample.h"
#include "sonar/display/tsu_column.h"

namespace {

std::vector<U8> resample(const std::vector<U8> &in, U32 u32Extent, U32 u32Out) {
  std::vector<U8> out(u32Out, 0xEE);
  S_FRESAMPLE_vFastResample(in.data(), static_cast<U32>(in.size()), u32Extent, out.data(), u32Out);
  return out;
}

TEST(Resample, ShrinkKeepsRunMaximaAndStretchRepeats) {
  struct Case {
    std::vector<U8> in;
    U32 u32Extent;
    std::vector<U8> out;
  };
  const std::vector<U8> ten = {1, 2, 9, 3, 4, 8, 5, 6, 7, 0};
  for (const Case &c : {Case{ten, 10, {9, 8, 7}}, Case{{1, 2, 3}, 3, {1, 1, 2, 2, 3, 3}},
                        Case{{1, 2, 3}, 2, {1, 1, 2, 2, 0, 0}}, Case{{1, 2, 3}, 0, {0, 0, 0, 0, 0, 0}},
                        Case{ten, 0, {0, 0, 0}}, Case{ten, 5, {9, 4, 0}}, Case{{5, 6}, 1, {5, 0}}}) {
    EXPECT_EQ(resample(c.in, c.u32Extent, static_cast<U32>(c.out.size())), c.out);
  }
  EXPECT_EQ(S_FRESAMPLE_u8FindMax(&ten[3], &ten[2]), 0);
}

COLOR entry(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

class Grayscale : public ::testing::Test {
 protected:
  void SetUp() override { H_DATABASE_vInit(); }
  GRAYSCALE_TABLE table{};
};

TEST_F(Grayscale, PlainAndWhiteLineTables) {
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(&table, POST_PROCESS_NONE, 20, 200, 0);
  EXPECT_EQ(table.acColor[20], entry(0));
  EXPECT_EQ(table.acColor[21], entry(1));
  EXPECT_EQ(table.acColor[200], entry(31));
  EXPECT_EQ(table.acColor[201], entry(31));
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(&table, POST_PROCESS_WHITE_LINE, 20, 200, 230);
  EXPECT_EQ(table.acColor[229], entry(31));
  EXPECT_EQ(table.acColor[230], entry(35));
  EXPECT_EQ(table.acColor[65], entry(15));
  // Equal clips: no middle range, no division.
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(&table, POST_PROCESS_WHITE_LINE, 0, 0, 255);
  EXPECT_EQ(table.acColor[0], entry(0));
  EXPECT_EQ(table.acColor[1], entry(31));
}

TEST_F(Grayscale, DownLookingClipsBySensitivityKindAndGainCurve) {
  struct Case {
    U8 u8Sensitivity;
    U32 u32Kind;
    BOOLEAN bTvg;
    U8 lo, hi;
  };
  for (const Case c : {Case{10, 1, TRUE, 43, 123}, Case{10, 11, TRUE, 18, 112}, Case{10, 1, FALSE, 63, 143},
                       Case{10, 15, TRUE, 32, 112}, Case{30, 1, TRUE, 0, 0}, Case{0, 1, FALSE, 126, 206}}) {
    U8 lo = 0, hi = 0;
    S_GRAYSCALE_vDownLookingClips(c.u8Sensitivity, c.u32Kind, c.bTvg, &lo, &hi);
    EXPECT_EQ(lo, c.lo) << +c.u8Sensitivity << " kind " << c.u32Kind;
    EXPECT_EQ(hi, c.hi) << +c.u8Sensitivity << " kind " << c.u32Kind;
  }
  // The table from the sensitivity in the unit's context: kind 1, gain curve on.
  H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  S_GRAYSCALE_vRecalulateGrayScaleTable(&table, 30, 10, 10, POST_PROCESS_NONE, 0, 0);
  EXPECT_EQ(table.acColor[0], entry(0));
  EXPECT_EQ(table.acColor[1], entry(31));
}

TEST_F(Grayscale, BottomBlackColoursBelowTheBottom) {
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(&table, POST_PROCESS_BOTTOM_BLACK, 20, 200, 0);
  const std::vector<U8> samples = {0, 100, 250, 100};
  std::vector<COLOR> out(4);
  S_GRAYSCALE_vCategorize(samples.data(), out.data(), 4, &table, 2, 0);
  EXPECT_EQ(out, (std::vector<COLOR>{entry(0), table.acColor[100], entry(32), entry(32)}));
  S_GRAYSCALE_vCategorize(samples.data(), out.data(), 4, &table, 0, 0);
  EXPECT_EQ(out[3], table.acColor[100]);
  // A gain shift leaves 0 alone and limits the rest.
  S_GRAYSCALE_vCategorize(samples.data(), out.data(), 4, &table, 0, 10);
  EXPECT_EQ(out[0], entry(0));
  EXPECT_EQ(out[1], table.acColor[110]);
  EXPECT_EQ(out[2], table.acColor[255]);
}

TEST_F(Grayscale, SideLookingTables) {
  auto side = [](U8 lo, U8 hi, U8 g, U8 c) {
    std::vector<COLOR> t(256);
    S_GRAYSCALE_vCreateSideScanTable(t.data(), 32, lo, hi, g, c);
    return t;
  };
  for (const auto &t : {side(20, 200, 10, 9), side(20, 200, 5, 10), side(20, 200, 15, 10), side(20, 200, 10, 15),
                        side(20, 200, 10, 3), side(0, 255, 255, 10)}) {
    EXPECT_EQ(t[0], entry(231));
    EXPECT_EQ(t[255], entry(200));
    for (U32 v = 0; v < 256; ++v) {
      bool bFound = false;
      for (U32 e = 200; e < 232; ++e) bFound = bFound || t[v] == entry(e);
      EXPECT_TRUE(bFound) << v;
    }
  }
  // Contrast 9: the straight scale.
  const std::vector<COLOR> straight = side(20, 200, 10, 9);
  EXPECT_EQ(straight[21], entry(201 + (31 * 179) / 180));
  EXPECT_EQ(straight[199], entry(201));
  // Sensitivities beyond the clip tables read as 20.
  for (FOURCHARID freq : {FCID("SSF4"), FCID("SSF5")}) {
    for (U8 s : {21, 255}) {
      EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(freq, s), S_GRAYSCALE_pu8GetSSSensitivityLE(freq, 20));
      EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(freq, s), S_GRAYSCALE_pu8GetSSSensitivityUE(freq, 20));
    }
  }
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(FCID("SSF5"), 1), 168);
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(FCID("SSF4"), 1), 250);
  H_DATABASE_bUpdateEverythingU32(FCID("YSSF"), FCID("SSF5"), P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  GRAYSCALE_TABLE a{}, b{};
  S_GRAYSCALE_vRecalulateGrayScaleTable(&a, 255, 10, 9, POST_PROCESS_SIDESCAN, 0, 0);
  S_GRAYSCALE_vRecalulateGrayScaleTable(&b, 20, 10, 9, POST_PROCESS_SIDESCAN, 0, 0);
  EXPECT_EQ(std::vector<COLOR>(a.acColor, a.acColor + 256), std::vector<COLOR>(b.acColor, b.acColor + 256));
}

TEST(TsuColumn, CopyKeepsTheDestinationBufferAndResetKeepsTheSmoothedDepth) {
  std::vector<U8> src(8, 7), dst(8, 0);
  TSU_STORE_COLUMN a{}, b{};
  a.au8Data = src.data();
  a.u32TSUDataLength = 8;
  a.u32SamplesInStore = 8;
  a.fDepthMetres = 4.0f;
  a.u32SmoothedDepthInSamples = 99;
  b.au8Data = dst.data();
  b.u32TSUDataLength = 8;
  S_TSU_vCopyTsuColumn(&b, &a);
  EXPECT_EQ(b.au8Data, dst.data());
  EXPECT_EQ(dst, src);
  EXPECT_EQ(b.fDepthMetres, 4.0f);
  S_TSU_vResetColumn(&b);
  EXPECT_EQ(b.u32SmoothedDepthInSamples, 99u);
  EXPECT_EQ(b.u8SampleFactor, 1);
  EXPECT_EQ(b.u32SamplesInStore, 0u);
  EXPECT_EQ(dst, std::vector<U8>(8, 0));
  // A smaller destination is never overrun.
  std::vector<U8> small(4, 0);
  b.au8Data = small.data();
  b.u32TSUDataLength = 4;
  S_TSU_vCopyTsuColumn(&b, &a);
  EXPECT_EQ(b.u32TSUDataLength, 4u);
  EXPECT_EQ(small, std::vector<U8>(4, 7));
}

}  // namespace
