// Fixed-point matrices: the sine table and its rule, products, the projection and the camera, checked against
// exact values and a double-precision evaluation.
#include "chart/gl3d/ts_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(TsMatrixTrig, QuadrantsAndWrap) {
  const i32 diag = SinTab[512] << 16;
  struct Case {
    i32 angle;
    i32 sin, cos;
  } const cases[] = {
      {0, 0, 1 << 30},           {0x10000, 1 << 30, 0},      {0x8000, diag, diag},  {0x20000, 0, -(1 << 30)},
      {0x30000, -(1 << 30), 0},  {0x40000, 0, 1 << 30},      {-0x10000, -(1 << 30), 0},
      {0x18000, diag, -diag},    {INT32_MAX, 0, 1 << 30},
  };
  for (const Case &c : cases) {
    TrigRec t;
    tsMatrix_Trig(c.angle, &t);
    EXPECT_EQ(t.sin, c.sin) << c.angle;
    EXPECT_EQ(t.cos, c.cos) << c.angle;
  }
  // Only the low 18 bits count.
  for (const i32 a : {0x1234, 0x2ABCD, 0x3FFFF}) {
    TrigRec t1, t2, t3;
    tsMatrix_Trig(a, &t1);
    tsMatrix_Trig(a + 0x40000, &t2);
    tsMatrix_Trig(a - 0x40000, &t3);
    EXPECT_EQ(t1.sin, t2.sin);
    EXPECT_EQ(t1.cos, t3.cos);
  }
}

TEST(TsMatrixTrig, GeneratedTableFollowsTheTruncatedRule) {
  const struct {
    int index, value;
  } known[] = {{0, 0}, {256, 6275}, {341, 8192}, {512, 11594}, {1023, 16384}, {1024, 16384}};
  for (const auto &k : known) EXPECT_EQ(SinTab[k.index], k.value) << k.index;
  // Elsewhere: the integer part of the sine, evaluated here as a cosine in long double.
  for (int i = 1; i < 1023; i++) {
    if (i == 341) continue;
    const long double v = std::cos((1023 - i) * 3.14159265358979323846264338327950288L / 2046.0L) * 16384.0L;
    EXPECT_EQ(SinTab[i], static_cast<int>(std::floor(v))) << i;
  }
}

TEST(TsMatrixTrig, ThreeDChartPitchIs23DegreesBelowLevel) {
  const i32 pitch = 245396;
  EXPECT_NEAR(pitch * 360.0 / 262144.0, 337.0, 0.001);
  TrigRec t;
  tsMatrix_Trig(pitch, &t);
  EXPECT_NEAR(t.sin / 1073741824.0, std::sin(-23.0 * kPi / 180.0), 0.002);
  EXPECT_NEAR(t.cos / 1073741824.0, std::cos(-23.0 * kPi / 180.0), 0.002);
}

tsMatrix arbitrary() {
  tsMatrix m;
  uint64_t v = 0x12345;
  for (auto &row : m.m) {
    for (i64 &e : row) {
      v = v * 1103515245u + 12345u;
      e = static_cast<i64>(v % 400000) - 200000;
    }
  }
  return m;
}

TEST(TsMatrixProduct, IdentityOnEitherSideAndOperandAsResult) {
  const tsMatrix a = arbitrary();
  tsMatrix id, out;
  tsMatrix_Identity(&id);
  tsMatrix_Multiply(&out, &a, &id);
  EXPECT_EQ(0, std::memcmp(&out, &a, sizeof(a)));
  tsMatrix_Multiply(&out, &id, &a);
  EXPECT_EQ(0, std::memcmp(&out, &a, sizeof(a)));
  // m0 = m2 x m1, also when m0 is an operand.
  tsMatrix b = arbitrary();
  tsMatrix_Translatex(&b, 5 << 16, -3 << 16, 7);
  tsMatrix expected;
  tsMatrix_Multiply(&expected, &a, &b);
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      double sum = 0;
      for (int k = 0; k < 4; k++) sum += static_cast<double>(b.m[r][k]) * static_cast<double>(a.m[k][c]);
      EXPECT_EQ(expected.m[r][c], static_cast<i64>(std::floor(sum / 65536.0))) << r << c;
    }
  }
  tsMatrix inPlace = a;
  tsMatrix_Multiply(&inPlace, &inPlace, &b);
  EXPECT_EQ(0, std::memcmp(&inPlace, &expected, sizeof(a)));
}

TEST(TsMatrixConvert, ToFixKeepsLow32BitsAndToFloatScales) {
  tsMatrix m;
  tsMatrix_Identity(&m);
  m.m[0][1] = (static_cast<i64>(1) << 31) + 5;
  m.m[2][3] = (static_cast<i64>(3) << 32) - 7;
  m.m[3][0] = -(static_cast<i64>(1) << 40);
  i32 fix[16];
  tsMatrix_ToFix(fix, &m);
  EXPECT_EQ(fix[1], INT32_MIN + 5);
  EXPECT_EQ(fix[11], -7);
  EXPECT_EQ(fix[12], 0);
  EXPECT_EQ(fix[0], 65536);
  float f[16];
  tsMatrix_ToFloat(f, &m);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], static_cast<float>(m.m[0][1]) / 65536.0f);
  EXPECT_EQ(f[12], -16777216.0f);
}

TEST(TsMatrixProjection, SetFovOfTheThreeDChart) {
  tsMatrix m;
  tsMatrix_SetFOV(&m, 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
  EXPECT_EQ(m.m[0][0], 124712);
  EXPECT_EQ(m.m[1][1], 207853);
  EXPECT_EQ(m.m[2][2], 65536);
  EXPECT_EQ(m.m[2][3], 65536);
  EXPECT_EQ(m.m[3][2], -6553);
  EXPECT_EQ(m.m[3][3], 0);
  EXPECT_EQ(m.m[0][1] | m.m[1][0] | m.m[2][0] | m.m[3][0] | m.m[3][1] | m.m[0][3], 0);
}

TEST(TsMatrixCamera, RowThreeIsTheCentreTurnedByTheRotation) {
  const struct {
    i32 yaw, pitch;
    i32 center[3];
  } cases[] = {{0, 245396, {1000, -2560, 300000}},
               {0x9000, 245396, {-123456, -9000, 777777}},
               {0x3F000, 0x1000, {5, 6, 7}},
               {0x25555, 245396, {2000000, -100000, -3000000}}};
  for (const auto &c : cases) {
    tsMatrix m;
    tsMatrix_Set(&m, c.yaw, c.pitch, 0x1234, c.center);
    tsMatrix m2;
    tsMatrix_Set(&m2, c.yaw + 0x40000, c.pitch - 0x40000, 0, c.center);
    EXPECT_EQ(0, std::memcmp(&m, &m2, sizeof(m))) << "angles wrap, roll is unused";
    for (int col = 0; col < 3; col++) {
      double sum = 0;
      for (int k = 0; k < 3; k++) sum += static_cast<double>(c.center[k]) * static_cast<double>(m.m[k][col]) / 65536.0;
      // The rows are rounded to 16.16 on their own, row 3 from the exact sines: they agree to that rounding.
      const double scale = std::abs(c.center[0]) + std::abs(c.center[1]) + std::abs(c.center[2]);
      EXPECT_NEAR(static_cast<double>(m.m[3][col]), sum, 2.0 + scale * 4.0 / 65536.0) << c.yaw << " column " << col;
    }
    EXPECT_EQ(m.m[3][3], 65536);
    EXPECT_EQ(m.m[0][3] | m.m[1][3] | m.m[2][3] | m.m[1][0], 0);
  }
}

}  // namespace
