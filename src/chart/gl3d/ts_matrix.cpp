// Fixed-point matrices of the 3-D chart renderer. Everything but the projection set-up and the float
// conversion is integer arithmetic.
#include "chart/gl3d/ts_matrix.h"

#include <cmath>
#include <cstring>

void tsMatrix_Identity(tsMatrix *m) {
  std::memset(m, 0, sizeof(*m));
  m->m[0][0] = m->m[1][1] = m->m[2][2] = m->m[3][3] = 0x10000;
}

void tsMatrix_Translatex(tsMatrix *m, i32 x, i32 y, i32 z) {
  m->m[3][0] = tsAdd64(m->m[3][0], x);
  m->m[3][1] = tsAdd64(m->m[3][1], y);
  m->m[3][2] = tsAdd64(m->m[3][2], z);
}

void tsMatrix_Multiply(tsMatrix *m0, const tsMatrix *m1, const tsMatrix *m2) {
  tsMatrix out;
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      i64 sum = 0;
      for (int k = 0; k < 4; k++) sum = tsAdd64(sum, tsMul64(m2->m[r][k], m1->m[k][c]));
      out.m[r][c] = sum >> 16;
    }
  }
  // Written last, so a product into one of its own operands still reads the operands whole.
  *m0 = out;
}

void tsMatrix_SetFOV(tsMatrix *m, float fov, float aspect, float zn, float zf) {
  const float h = 1.0f / std::tan(fov * 0.008726647f);
  const float w = h / aspect;
  const float q = zf / (zf - zn);
  std::memset(m, 0, sizeof(*m));
  m->m[0][0] = static_cast<i64>(w * 65536.0f);
  m->m[1][1] = static_cast<i64>(h * 65536.0f);
  m->m[2][2] = static_cast<i64>(q * 65536.0f);
  m->m[2][3] = 0x10000;
  m->m[3][2] = static_cast<i64>(-zn * 65536.0f * q);
  m->m[3][3] = 0;
}

namespace {

// The 2.30 sine of the table rule.
i32 sine(i32 angle) {
  const i32 a = angle & 0x3FFFF;
  switch (a >> 16) {
    case 0:
      return SinTab[a >> 6] << 16;
    case 1:
      return SinTab[(0x20000 - a) >> 6] << 16;
    case 2:
      return -(SinTab[(a - 0x20000) >> 6] << 16);
    default:
      return -(SinTab[(0x40000 - a) >> 6] << 16);
  }
}

}  // namespace

void tsMatrix_Trig(i32 angle, TrigRec *t) {
  t->sin = sine(angle);
  // The same rule a quarter turn on; computed unsigned so the largest angles wrap instead of overflowing.
  t->cos = sine(static_cast<i32>((static_cast<u32>(angle) + 0x10000u) & 0x3FFFFu));
}

void tsMatrix_Set(tsMatrix *mat, i32 yaw, i32 pitch, i32 roll, const i32 center[3]) {
  (void)roll;
  TrigRec y;
  TrigRec p;
  tsMatrix_Trig(yaw, &y);
  tsMatrix_Trig(pitch, &p);
  const i64 sY = y.sin >> 14, cY = y.cos >> 14, sP = p.sin >> 14, cP = p.cos >> 14;
  const i64 cx = center[0], cy = center[1], cz = center[2];
  i64(*m)[4] = mat->m;
  m[0][0] = cY;
  m[0][1] = (sY * sP) >> 16;
  m[0][2] = (sY * cP) >> 16;
  m[0][3] = 0;
  m[1][0] = 0;
  m[1][1] = cP;
  m[1][2] = -sP;
  m[1][3] = 0;
  m[2][0] = -sY;
  m[2][1] = (cY * sP) >> 16;
  m[2][2] = (cY * cP) >> 16;
  m[2][3] = 0;
  const i64 f = (cz * cY + cx * sY) >> 16;
  m[3][0] = (cx * cY - cz * sY) >> 16;
  m[3][1] = (cy * cP + f * sP) >> 16;
  m[3][2] = (f * cP - cy * sP) >> 16;
  m[3][3] = 0x10000;
}

void tsMatrix_ToFloat(float dst[16], const tsMatrix *m) {
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) dst[4 * r + c] = static_cast<float>(m->m[r][c]) * (1.0f / 65536.0f);
  }
}

void tsMatrix_ToFix(i32 dst[16], const tsMatrix *m) {
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) dst[4 * r + c] = static_cast<i32>(static_cast<u32>(m->m[r][c]));
  }
}
