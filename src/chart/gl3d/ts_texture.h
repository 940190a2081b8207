// Pixel kernels that build the 3-D chart's 512 x 512 RGB565 tile textures from the terrain's shade and height
// maps and aerial photographs. Lighting and averaging work on the spread form of a pixel (green moved to
// bits 21..26), so one multiply lights all three channels.
#pragma once
#include "chart/gl3d/ts_matrix.h"

inline u32 tsSpread(u16 p) { return (static_cast<u32>(p) * 65537u) & 0x07E0F81Fu; }
inline u16 tsFold(u32 s) { return static_cast<u16>(s | (s >> 16)); }

// dst[y][x] = colorMap[h * 256 + s], h and s from row 511 - y of the 512 x 512 maps (stored bottom row first).
void tsDisplay_FuseShadeHeight(u16 *dst, const u8 *shadeMap, const u8 *heightMap, const u16 *colorMap);
// As above for water (height below 129); land takes the photo pixel lit by the shade. The photo is read top
// row first: 512 x 512, or 256 x 256 with enlarge (each pixel covering 2 x 2 texels).
void tsDisplay_FusePhotoShadeHeight(u16 *dst, const u16 *photoMap, const u8 *shadeMap, const u8 *heightMap,
                                    const u16 *colorMap, i32 enlarge);
// Lights the 256 x 256 image from the 512 x 512 shade map at (2x, 2y).
void tsDisplay_Shade(u16 *land, const u8 *shade);
// Halves a width x height image into (width / 2) x (height / 2).
void tsDisplay_DownScale(u16 *dst, i32 width, i32 height, const u16 *pixels);
// Appends `levels` successive halvings of the width x height image in dst right after it.
void tsDisplay_CreateMipMap(u16 *dst, i32 width, i32 height, const u16 *pixels, i32 levels);
// A 512 x 512 RGB565 image point-sampled from width x height 3-byte RGB pixels; the flipped form writes the
// output rows from 511 down to 0.
void tsDisplay_DownScale24(u16 *dst, i32 width, i32 height, const u8 *pixels);
void tsDisplay_FlipDownScale24(u16 *final, i32 width, i32 height, const u8 *pixels);
// width x height RGB565 pixels to 3-byte RGB.
void tsDisplay_UpScale24(u8 *dst, i32 width, i32 height, const u16 *pixels);
