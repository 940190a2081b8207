// What tile files hold, decoded: zlib blocks, JPEG textures (memory to memory, over the picture toolkit's JPEG
// glue) and JPEG 2000 textures (over the JPEG 2000 decoder, one image at a time).
#pragma once
#include "corvan/types.h"

// zlib's uncompress: *dstLength is the capacity in and the bytes produced out. zlib's status (0 success).
S32 Zipper_DecodeData(const U8 *src, U32 srcLength, U8 *dst, U32 *dstLength);
// zlib's compress2 at the level.
S32 Zipper_EncodeData(const U8 *src, U32 srcLength, U8 *dst, U32 *dstLength, S16 level);

typedef struct {
  S32 width;
  S32 height;
  S32 components;
  S32 quality;  // compression only
  U8 *input;
  S32 inputSize;
  U8 *output;
  S32 outputSize;  // capacity of output
  S32 outputUsed;  // bytes written by compression
} JpegParams;

// Width, height and components from the stream's header: 1, or 0 when the header cannot be read.
S32 JpegGetInfo(JpegParams *p);
// Decodes the stream scaled to the requested width into output: 1, or 0 for a component mismatch, an output too
// small for the requested size, a scaled picture larger than asked for, or a corrupt stream (the program goes on).
S32 JpegDecompress(JpegParams *p);
// Encodes rows of width x components bytes (1 grey, 3 RGB): 1 with outputUsed set; 0 for a zero size, other
// component counts, or an output too small for the result.
S32 JpegCompress(JpegParams *p);

typedef struct {
  U32 size;
  const U8 *data;
} JpxDecompInput;
typedef struct {
  U8 *pixels;
  S32 width, height, components;  // at the output scale
} JpxDecompOutput;

extern JpxDecompInput gJpxDecompInput;
extern JpxDecompOutput gJpxDecompOutput;

// Opens the decoding handle on the data: 1 with the image size, 0 on failure (no handle stays open).
S32 Jp2_DecodeImage(const U8 *data, U32 size, S32 *width, S32 *height);
// Decodes the opened image into pixels (width x width x components at the reduction) and ends the handle: 1 when
// every step succeeded, else 0.
S32 Jp2_GetImage(U8 *pixels, S32 reduction);
// Ends an opened image without decoding it.
void Jp2_EndImage(void);
// The decoder's callbacks.
U32 Jpx_Decomp_Read(U8 *dst, U32 offset, U32 length, void *source);
S32 Jpx_Decomp_Write(const void *samples, S16 channel, U32 row, U32 column, U32 count, void *output);
// The imaging allocator; larger requests than the unit's largest block are refused (null).
void *Jpx_Malloc(U32 size, void *param);
S32 Jpx_Free(void *block, void *param);
