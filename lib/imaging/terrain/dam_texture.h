// A tile's images (colour, height map, shading and their composite) read into the caller's buffers through the
// load buffer, and its validity bitmap: one bit per grid cell, row by row, most significant bit first.
#pragma once
#include "imaging/terrain/dam_lib.h"
#include "imaging/terrain/dam_tile.h"

constexpr U32 DAM_VALIDITY_STAGING_BYTES = 32768;
// Codes of the validity map loader.
constexpr S32 DAM_ERR_VALIDITY_LONG = -23;

// The composite's colours: entry 255 - h for height-map value h.
extern U8 gHeightColorMap[256][3];

// 0 for a kind other than 0 .. 3; else 1 with info filled (present 0 when the tile lacks the image).
S32 DamTile_GetTextureInfo(const DamTile *tile, S32 type, DamTextureInfo *info);
// Decodes into texture->image, width x width x bytesPerPixel bytes: non-zero on success. 0 for another kind, an
// absent image, a bytesPerPixel other than the kind's, an image larger than the load buffer or than the texture,
// or a failed decode. The tile file is closed on return.
S32 DamTile_ReadTexture(DamTile *tile, S32 type, DamTexture *texture);
S32 DamTile_ReadRGBTexture(DamTile *tile, DamTexture *texture);
S32 DamTile_ReadHeightMap(DamTile *tile, DamTexture *texture);
S32 DamTile_ReadShading(DamTile *tile, DamTexture *texture);
S32 DamTile_ReadCompositeTexture(DamTile *tile, DamTexture *texture);

// 0 when loaded or there is nothing to load; -23 compressed data above 32,768 bytes, -2 the file does not open,
// -11 inflation fails. The tile keeps no bitmap after a failure.
S32 DamTile_LoadValidityMap(DamTile *tile);
// Unpacks into texture->image, (gridSize - 1) squared pixels of 0xFF (valid) or 0: 1, or 0 when the tile has
// no bitmap, it does not load or the texture is not (gridSize - 1) square.
S32 DamTile_GetValidityMap(DamTile *tile, DamTexture *texture);
// 1 when grid cell (x, y) is valid; a tile without a bitmap has only valid cells. A cell outside the grid is not.
S32 DamTile_IsValidPoint(DamTile *tile, S32 x, S32 y);
void DamTile_ReleaseValidityMap(DamTile *tile);
