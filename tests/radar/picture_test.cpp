// The picture built from the spoke store, against a reference that decides every element on its own, and the
// store's way in: sweeps, sector blank and the unpacking of control lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "radar/radar_data.h"
#include "radar_test_util.h"

namespace {

struct Raw {
  U8 a[RADAR_SPOKES][RADAR_CELLS];
};
struct Picture {
  U8 a[RADAR_PICTURE][RADAR_PICTURE];
};

// Every pair of the eighth on its own: the distance by its square root, the sector by a search of the whole
// table from its start.
void reference(const Raw &raw, Picture &pic) {
  for (S32 y = 1; y <= 511; ++y) {
    for (S32 x = 0; x <= y; ++x) {
      const S32 d2 = x * x + y * y;
      if (d2 < 4 || d2 > 262144) continue;
      const U32 r = std::min<U32>(511, static_cast<U32>(std::sqrt(static_cast<double>(d2))));
      if (x == 0) {
        pic.a[511][511 + y] = raw.a[0][r];
        pic.a[511 + y][511] = raw.a[256][r];
        pic.a[511][511 - y] = raw.a[512][r];
        pic.a[511 - y][511] = raw.a[768][r];
        continue;
      }
      const float t = static_cast<float>((y * 65536) / x);
      S32 k = 0;
      for (S32 j = 1; j <= 127; ++j) {
        if (t <= fpTangentTable4096[4 * j]) k = j;
      }
      const S32 spokes[8][3] = {{x, y, k},         {-x, y, 1023 - k}, {-x, -y, 512 + k}, {x, -y, 511 - k},
                                {y, x, 255 - k},   {-y, x, 768 + k},  {-y, -x, 767 - k}, {y, -x, 256 + k}};
      for (S32 i = 0; i < (x == y ? 4 : 8); ++i) {
        pic.a[511 + spokes[i][0]][511 + spokes[i][1]] = raw.a[spokes[i][2]][r];
      }
    }
  }
}

TEST(RadarPicture, TangentTableIsWithinFiveHundredthsOfAPercent) {
  RADAR_DATA_vInitTangentTable();
  EXPECT_EQ(fpTangentTable4096[0], 2147483648.0f);
  for (int i = 1; i < 512; ++i) {
    const double exact = 65536.0 / std::tan(2.0 * M_PI * i / 4096.0);
    EXPECT_NEAR(fpTangentTable4096[i], exact, std::fabs(exact) * 0.0005) << i;
  }
}

TEST(RadarPicture, BuildEqualsThePerElementRuleAndLeavesTheRestAlone) {
  RADAR_DATA_vInitTangentTable();
  std::mt19937 rng(107);
  auto raw = std::make_unique<Raw>();
  for (auto &row : raw->a) {
    for (U8 &c : row) c = static_cast<U8>(rng() % 16);
  }
  auto built = std::make_unique<Picture>();
  for (auto &row : built->a) {
    for (U8 &c : row) c = static_cast<U8>(0x40 + rng() % 16);  // content no sample can have
  }
  auto expected = std::make_unique<Picture>(*built);
  const auto before = std::make_unique<Picture>(*built);
  RADAR_DATA_vBuildPicture(raw->a, built->a);
  reference(*raw, *expected);
  EXPECT_EQ(std::memcmp(built->a, expected->a, sizeof built->a), 0);
  for (U32 a = 0; a < RADAR_PICTURE; ++a) {
    for (U32 b = 0; b < RADAR_PICTURE; ++b) {
      ASSERT_EQ(built->a[a][b], expected->a[a][b]) << a << "," << b;
    }
  }
  EXPECT_EQ(built->a[511][1022], raw->a[0][511]);
  EXPECT_EQ(built->a[1022][511], raw->a[256][511]);
  struct Kept {
    U32 a, b;
  } kept[] = {{511, 511}, {510, 512}, {512, 510}, {1023, 511}, {511, 1023}, {0, 0}, {1022, 1022}, {100, 1023}};
  for (const Kept &k : kept) EXPECT_EQ(built->a[k.a][k.b], before->a[k.a][k.b]) << k.a << "," << k.b;
}

TEST(RadarPicture, SectorBlankFillsAllButTheLastSpokeBeforeTheEnd) {
  struct Case {
    U32 s, e;
    std::vector<U32> rows;
  } cases[] = {
      {10, 20, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {1020, 4, {0, 1, 2, 1020, 1021, 1022, 1023}},  // rows in index order
      {0, 1, {}},
      {300, 300, {}},
      {1024, 3, {0, 1}},
  };
  auto raw = std::make_unique<Raw>();
  for (const Case &c : cases) {
    std::memset(raw->a, 0, sizeof raw->a);
    RADAR_DATA_vBlankSector(raw->a, c.s, c.e);
    std::vector<U32> rows;
    for (U32 r = 0; r < RADAR_SPOKES; ++r) {
      if (raw->a[r][0] == RADAR_BLANK_VALUE) {
        rows.push_back(r);
        EXPECT_EQ(raw->a[r][511], RADAR_BLANK_VALUE);
      }
    }
    EXPECT_EQ(rows, c.rows) << c.s << "→" << c.e;
  }
}

MSG_RADAR_DATA packet(U32 u32Position, U32 u32Sweeps, U32 u32BytesPerSweep) {
  MSG_RADAR_DATA m{};
  m.header.Cmd = CMD_ID_RADAR_DATA;
  m.u32Step = 4;
  m.u32SweepPosition = u32Position;
  m.u32SweepsPerRevolution = 1024;
  m.u32SweepsPerPacket = u32Sweeps;
  m.u32DataLen = 44 + u32Sweeps * u32BytesPerSweep;
  U8 *pu8 = reinterpret_cast<U8 *>(m.u32Data);
  pu8[0] = '{';
  for (U32 i = 0; i < u32Sweeps * u32BytesPerSweep && 44 + i < RADAR_DATA_AREA; ++i) {
    pu8[44 + i] = static_cast<U8>((i / u32BytesPerSweep + 1) << 4 | (i % 16));
  }
  return m;
}

TEST(RadarPicture, SweepsBecomeControlLinesAndRows) {
  auto store = std::make_unique<RADAR_RAW_DATA_STRUCT>();
  const MSG_RADAR_DATA m = packet(100, 4, 256);
  ASSERT_EQ(m.u32DataLen, 1068u);
  RADAR_DATA_vTakeSweeps(store.get(), &m);
  ASSERT_EQ(store->s32Line, 4);
  for (U32 i = 0; i < 4; ++i) {
    EXPECT_EQ(store->BufLine[i].s32BytesInLine, 256);
    EXPECT_EQ(store->BufLine[i].u32SweepPosition, 100 + i);
  }
  RADAR_DATA_vUnpackLines(store.get());
  EXPECT_EQ(store->s32Line, 0);
  for (U32 i = 0; i < 4; ++i) {
    for (U32 j = 0; j < 256; ++j) {
      ASSERT_EQ(store->u8Data[100 + i][2 * j], i + 1);
      ASSERT_EQ(store->u8Data[100 + i][2 * j + 1], j % 16);
    }
  }
}

// Sweeps that do not fit the store are clipped or dropped instead of written past it.
TEST(RadarPicture, LongSweepsAreClippedAndPositionsPastTheStoreDropped) {
  struct Case {
    U32 u32Position, u32Sweeps, u32Bytes;
    S32 s32Lines, s32BytesInLine;
    U32 u32Clipped, u32Dropped;
  } cases[] = {
      {0, 4, 512, 4, 256, 4, 0},     // 512 samples of 1,024 per sweep: half of each
      {1023, 4, 256, 1, 256, 0, 3},  // the last spoke, then three beyond it
      {0, 0, 256, 0, 0, 0, 0},       // no sweeps in the packet
  };
  for (const Case &c : cases) {
    auto store = std::make_unique<RADAR_RAW_DATA_STRUCT>();
    const MSG_RADAR_DATA m = packet(c.u32Position, c.u32Sweeps, c.u32Bytes);
    const std::string log = RADAR_TEST_sLogOf([&] { RADAR_DATA_vTakeSweeps(store.get(), &m); });
    EXPECT_EQ(store->s32Line, c.s32Lines) << c.u32Position << "/" << c.u32Sweeps;
    if (store->s32Line > 0) {
      EXPECT_EQ(store->BufLine[0].s32BytesInLine, c.s32BytesInLine);
    }
    EXPECT_EQ(RADAR_TEST_u32Count(log, "clipped"), c.u32Clipped);
    EXPECT_EQ(RADAR_TEST_u32Count(log, "beyond the store"), c.u32Dropped);
    RADAR_DATA_vUnpackLines(store.get());
  }
}

TEST(RadarPicture, RecordsAreWrittenFieldByFieldAndReadBack) {
  MSG_RADAR_DATA m = packet(7, 4, 256);
  m.u32RangeIdx = 5;
  m.u32Gain = 200;
  std::vector<U8> record(RADAR_MSG_BYTES);
  RADAR_DATA_vWriteRecord(&m, record.data());
  for (U32 i = 0; i < 16; ++i) EXPECT_EQ(record[i], 0) << i;
  const U8 head[] = {131, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 0x2C, 0x04, 0, 0};
  EXPECT_EQ(std::memcmp(record.data() + 16, head, sizeof head), 0);
  EXPECT_EQ(record[48], '{');
  MSG_RADAR_DATA back{};
  ASSERT_TRUE(RADAR_DATA_bReadRecord(record.data(), &back));
  EXPECT_EQ(back.u32RangeIdx, 5u);
  EXPECT_EQ(back.u32Gain, 200u);
  EXPECT_EQ(std::memcmp(back.u32Data, m.u32Data, RADAR_DATA_AREA), 0);
  record[28 + 1] = 0x20;  // a data length of 8,192 + 44
  EXPECT_FALSE(RADAR_DATA_bReadRecord(record.data(), &back));
}

}  // namespace
