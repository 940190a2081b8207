// The toolkit's JPEG 2000 reader: the whole file at the end of the load buffer, the decoder of lib/jp2 started on
// that memory, square tiles through the tile caches or the requested area in one region decode. The Jw functions
// keep the one decoder handle and supply its callbacks; they return 1 or 0, the reader 0 or an iitError.
#pragma once
#include <cstdio>

#include "imaging/picture/iit_tiled.h"
#include "jp2/jp2_decoder.h"

typedef struct {
  S32 width;
  S32 height;
  S32 components;
  S32 precision;  // bits a sample of the first channel
  S32 isSigned;
  S32 colourSpace;  // 10 grey, 20 sRGB, +1 with a palette
  S32 numTiles;     // an untiled picture counts as one tile of its size
  S32 tileWidth;
  S32 tileHeight;
} JwInfo;

// What the line callback writes into: the target image's fields.
typedef struct {
  S32 width;
  S32 height;
  S32 depth;
  unsigned char *data;
} JwLineTarget;

typedef struct {
  U32 size;
  const unsigned char *data;
} JwMemInput;

extern JP2_Decomp_Handle gLwHandle;
extern JwMemInput gDecompMemInput;
extern FILE *gDecompInput;

S32 JwMemOpen(const char *path);
void JwMemClose(void);
S32 JwFileOpen(const char *path);
S32 JwFileClose(void);
S32 JwGetInfo(JwInfo *info);
// Only 8-bit unsigned three-component grey or sRGB pictures without a palette can be drawn.
S32 JwCompatible(const JwInfo *info);
// Decodes the region (in the grid reduced by the factor) into target, one byte a sample, channels interleaved.
S32 JwDecompress(ItlImage *target, const ItlRect *region, S32 reduction);

void *Jw_Malloc(U32 size, void *param);
S32 Jw_Free(void *block, void *param);
U32 Jw_Decomp_Read(U8 *dest, U32 offset, U32 count, void *input);
U32 Jw_Decomp_MemRead(U8 *dest, U32 offset, U32 count, void *input);
S32 Jw_Decomp_Write(const void *samples, S16 channel, U32 row, U32 column, U32 count, void *target);

// 0 with the picture's size and component count, -2 when the file does not fit the load buffer, -11 when the
// decoder does not start on it or the picture cannot be drawn.
S32 ReadJP2Info(const char *path, JwInfo *info);
void GetCacheAndBounds(const JwInfo *info, const ItlRect *srcRect, const ItlRect *dstRect, TileCache **ppCache,
                       DecodeScale *scale, ItlRect *aligned);
// Draws the source rectangle of the picture into the destination rectangle of dst: 0 (also when nothing is left
// to draw), -3 unreadable or of a kind that cannot be drawn, -17 an area larger than the room before the file's
// bytes, -11 when any decode failed.
S32 ReadJP2Image(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
