// 4 x 4 matrices in 16.16 fixed point (64-bit elements) for the 3-D chart renderer and its camera. Vectors are
// rows multiplied from the left: translation lives in row 3, the projection's w in column 3.
#pragma once
#include <cstdint>

typedef int64_t i64;
typedef int32_t i32;
typedef int16_t i16;
typedef uint32_t u32;
typedef uint16_t u16;
typedef uint8_t u8;

typedef struct {
  i64 m[4][4];
} tsMatrix;

// Sine and cosine in 2.30 fixed point.
typedef struct {
  i32 sin;
  i32 cos;
} TrigRec;

// Sine over one quadrant in 1.14 fixed point, 1,025 entries (generated at build time).
extern const i16 SinTab[1025];

// Angles are in 1/262,144 of a turn: 0x10000 is 90 degrees; only the low 18 bits count.
constexpr i32 TS_ANGLE_QUARTER = 0x10000;
constexpr i32 TS_ANGLE_TURN = 0x40000;

void tsMatrix_Identity(tsMatrix *m);
// Adds the 16.16 offsets to row 3; no multiplication.
void tsMatrix_Translatex(tsMatrix *m, i32 x, i32 y, i32 z);
// m0 = m2 x m1 with wrapping 64-bit sums; m0 may be one of the operands.
void tsMatrix_Multiply(tsMatrix *m0, const tsMatrix *m1, const tsMatrix *m2);
// Perspective from the vertical field of view in degrees; single-precision set-up, truncated to 16.16.
void tsMatrix_SetFOV(tsMatrix *m, float fov, float aspect, float zn, float zf);
// Camera from yaw (about the vertical axis) and pitch (about the first axis); roll is accepted and not used.
void tsMatrix_Set(tsMatrix *mat, i32 yaw, i32 pitch, i32 roll, const i32 center[3]);
void tsMatrix_Trig(i32 angle, TrigRec *t);
// Row by row: dst[4r + c] = m[r][c] / 65,536.
void tsMatrix_ToFloat(float dst[16], const tsMatrix *m);
// Row by row: the low 32 bits of each element.
void tsMatrix_ToFix(i32 dst[16], const tsMatrix *m);

// Wrapping 64-bit product and sum, as the fixed-point code forms them.
inline i64 tsMul64(i64 a, i64 b) { return static_cast<i64>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
inline i64 tsAdd64(i64 a, i64 b) { return static_cast<i64>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
