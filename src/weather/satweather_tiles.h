// The screen tiles of the weather view: four sets of 32 tiles of 128 x 128 pixels (three playback frames and the
// live set) over the weather map area, their requests to the weather data task, their filling from its answers
// and the move of single tiles while the map area scrolls.
#pragma once
#include "corvan/types.h"
#include "weather/satweather_messages.h"
#include "weather/satweather_task.h"

// Hatched (no data) where (column XOR row) AND 7 is 0.
void T_SATWEATHER_vHatchTile(SATWEATHER_OVERLAY_TILE *pTile);
// The condition index a pixel shows from its per-condition values.
U8 T_SATWEATHER_u8ChooseCondition(const U8 *pu8Values, SATWEATHER_DATA_SELECTION eSelection);
void T_SATWEATHER_vUpdateAllPixelTiles(U32 u32DataSourceIdx, S32 s32PixelsPerMM);
void T_SATWEATHER_vUpdateTileData(U8 u8TileIdx, S32 s32MMPerPixel, S32 s32PixelsPerMM);
void T_SATWEATHER_vReDrawLoopPlaybackTiles(void);
// Message 107: fills the tile, or drops an answer for a tile that moved since.
void T_SATWEATHER_vFillTile(const MSG_SATWEATHER_OVERLAY_TILE_RESPONSE *pMsg);
// Message 101: the live tiles the new data meets, asked for again.
void T_SATWEATHER_vRequestNewData(const MSG_SATWEATHER_OVERLAY_NEW_DATA *pMsg);
SATWEATHER_DATA_SELECTION T_SATWEATHER_eSelection(void);
