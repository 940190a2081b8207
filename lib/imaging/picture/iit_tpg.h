// The toolkit's TPG reader: tiles through the tile caches, or one region decode when no cache has the reduced
// tile size.
#pragma once
#include "imaging/picture/iit_tiled.h"
#include "imaging/picture/tpg_decomp.h"

// 0, or -11 when the file does not open as a TPG picture.
S32 ReadTpgInfo(const char *path, TpgInfo *info);
// The decoding scale, the cache of the reduced tile size (NULL when none, or the picture is untiled) and the
// source widened to whole tiles.
void Tpg_GetCacheAndBounds(const TpgInfo *info, const ItlRect *srcRect, const ItlRect *dstRect, TileCache **ppCache,
                           DecodeScale *scale, ItlRect *aligned);
// The tile of the reduced rectangle (x, y, width, height at 1 / *factor) from the cache, decoded on a miss from the
// open picture: 0 (*ppImage NULL for a tile without data), -17 larger than the load buffer, -11 undecodable.
S32 LoadTpgTile(TileCache *cache, const char *path, const TpgInfo *info, const S32 *factor, S32 x, S32 y, S32 width,
                S32 height, const ItlImage **ppImage);
// Draws the source rectangle of the picture into the destination rectangle of dst: 0 when a piece was drawn,
// -2 the file does not open as TPG, -18 nothing drawn, or a failing tile's code when some tile was drawn before.
S32 ReadTpgImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
