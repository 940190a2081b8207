// The pixel kernels: rectangle copies with scaling, rotations and general 2 x 2 maps between two images, in
// integer fixed point. Each operation dispatches on source depth, destination depth and method; a combination
// without a kernel (16 to 24 bits, depth 1, unknown method) draws nothing.
#pragma once
#include "imaging/picture/iit_types.h"

// Resampling methods.
enum : S32 { ITL_NEAREST = 0, ITL_BILINEAR = 1, ITL_PLAIN = 2 };

// Images and rectangles of this many pixels a side or more overflow the 18-bit steps: refused.
constexpr S32 ITL_MAX_SIDE = 8192;

// Bilinear weights [fy][fx]: top-left, top-right, bottom-left, bottom-right, summing to 32. Filled by itlInit.
extern U8 gBiLin[8][8][4];
void itlInit(void);

ItlRect *itlSetRect(ItlRect *r, S32 left, S32 top, S32 width, S32 height);
// The intersection into out; 1 when it is at least one pixel each way.
S32 itlRectIntersect(const ItlRect *a, const ItlRect *b, ItlRect *out);
// 1 when the pixels (cleared on request) were allocated through the toolkit's allocator.
S32 itlAllocateImage(ItlImage *img, S32 width, S32 height, S32 depth, S32 clear);
void itlDeallocateImage(ItlImage *img);

// Clips both rectangles to their images, keeping their scale; 0 when nothing is left to draw.
S32 itlCheckRects(const ItlImage *src, const ItlImage *dst, ItlRect *srcRect, ItlRect *dstRect);

// Null rectangles stand for the whole image; the caller's rectangles are not changed.
void itlCopyImage(const ItlImage *src, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect, S32 method);
// Destination pixels whose source position falls outside the source keep their value.
void itlRotateImage(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy, float angleDeg,
                    S32 method);
void itlTransformImage(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy,
                       const float *m, S32 method);
void itlScaleRotateImage(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy,
                         float scaleX, float scaleY, float angleDeg, S32 method);
