// Tiled reading, shared by the tiled readers: the decoding scale, the cache choice, the walk over the tiles of the
// requested area and the whole-picture path when no cache has the reduced tile size.
#pragma once
#include "imaging/picture/iit_cache.h"

typedef struct {
  S32 factor;  // 1, 2, 4, ...
  S32 shift;   // log2 of the factor
  float ratioX;
  float ratioY;
} DecodeScale;

// The decoding scale of clipped rectangles: the picture is reduced by the factor until the remaining scaling
// lies between gIITResamplingThresh and twice it.
DecodeScale iitDecodeScale(const ItlRect *srcRect, const ItlRect *dstRect);
// The source widened to whole tiles of ts pixels.
ItlRect iitWidenToTiles(const ItlRect *srcRect, S32 ts);
// A full-resolution source column (or row) mapped into the destination.
S32 iitMapX(S32 x, const ItlRect *srcRect, const ItlRect *dstRect);
S32 iitMapY(S32 y, const ItlRect *srcRect, const ItlRect *dstRect);

// A tiled picture as its reader opened it.
typedef struct {
  const char *path;
  S32 width;     // full resolution
  S32 height;
  S32 depth;     // bytes a pixel as decoded
  S32 tileSize;  // full resolution
  // Decodes the full-resolution area reduced by the scale's factor into the load image: 0 with *pbPixels set when
  // pixels were delivered, 0 without them for an area that holds no data, else the reader's code.
  S32 (*pfDecodeArea)(void *pvContext, const ItlRect *pArea, const DecodeScale *pScale, ItlImage *pLoad,
                      S32 *pbPixels);
  void *pvContext;
  // Set: a failing tile skips the rest of its row and the walk goes on with the next (the cached tiles still
  // draw); the read still reports the failure.
  S32 bGoOnAfterFailure;
} IitTiledPicture;

// Draws the clipped source rectangle of the picture into the clipped destination rectangle of dst: 0, or the
// first failing tile's code (the walk stops there unless the picture asks to go on), -17 when the whole-picture
// path does not fit the load buffer.
// *pDrawn (when given) counts the pieces drawn: tiles, or 1 for the whole picture.
S32 iitReadTiled(const IitTiledPicture *pic, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect,
                 S32 *pDrawn = nullptr);
