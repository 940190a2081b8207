// The screen tiles: built hatched over the map area, filled tile by tile from the data task's answers.
#include "weather/satweather_tiles.h"

#include <cstring>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "weather/u_satweather.h"

SATWEATHER_TILE_SET g_aSatWeatherTileSets[SATWEATHER_TILE_SETS];

namespace {

SATWEATHER_OVERLAY_TILE *tileSet(U32 u32DataSource) {
  return g_aSatWeatherTileSets[u32DataSource < SATWEATHER_LIVE_SET ? u32DataSource : U32{SATWEATHER_LIVE_SET}];
}

S32 metresPerPixel(S32 s32PixelsPerMM) { return s32PixelsPerMM > 0 ? (1 << 20) / s32PixelsPerMM : 1; }

void clearAndHatch(SATWEATHER_OVERLAY_TILE *pTile) {
  std::memset(pTile->aWeather, 0, sizeof pTile->aWeather);
  std::memset(pTile->aIcons, 0, sizeof pTile->aIcons);
  T_SATWEATHER_vHatchTile(pTile);
}

MSG_SATWEATHER_OVERLAY_DATA_REQUEST *newRequest(U32 u32DataSource, S32 s32PixelsPerMM) {
  auto *pMsg = static_cast<MSG_SATWEATHER_OVERLAY_DATA_REQUEST *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_OVERLAY_DATA_REQUEST, sizeof(MSG_SATWEATHER_OVERLAY_DATA_REQUEST)));
  if (pMsg == nullptr) return nullptr;
  pMsg->u32DataSource = u32DataSource;
  pMsg->s32PixelsPerMM = s32PixelsPerMM;
  pMsg->eSelection = T_SATWEATHER_eSelection();
  return pMsg;
}

void list(MSG_SATWEATHER_OVERLAY_DATA_REQUEST *pMsg, const SATWEATHER_OVERLAY_TILE &tile, U8 u8Idx) {
  const U8 n = pMsg->u8NumberOfTiles++;
  pMsg->ptULMM[n] = tile.Header.ptULMM;
  pMsg->ptLRMM[n] = tile.Header.ptLRMM;
  pMsg->aTileIdx[n] = u8Idx;
}

}  // namespace

S32 T_SATWEATHER_s32WrapX(S32 x) {
  if (x > SATWEATHER_MM_HALF_WRAP) return x - SATWEATHER_MM_WRAP;
  if (x < -SATWEATHER_MM_HALF_WRAP) return x + SATWEATHER_MM_WRAP;
  return x;
}

S32 T_SATWEATHER_s32ClampY(S32 y) {
  if (y > SATWEATHER_MM_MAX_Y) return SATWEATHER_MM_MAX_Y;
  if (y < -SATWEATHER_MM_MAX_Y) return -SATWEATHER_MM_MAX_Y;
  return y;
}

SATWEATHER_DATA_SELECTION T_SATWEATHER_eSelection(void) {
  return g_SatWeather.bDisplayCurrentData ? SATWEATHER_CURRENT_DATA : SATWEATHER_FORECAST_DATA;
}

void T_SATWEATHER_vHatchTile(SATWEATHER_OVERLAY_TILE *pTile) {
  for (int c = 0; c < SATWEATHER_TILE_PIXELS; ++c) {
    for (int r = 0; r < SATWEATHER_TILE_PIXELS; ++r) {
      if (((c ^ r) & 7) == 0) pTile->aWeather[c][r] = SATWEATHER_TYPE_NO_DATA;
    }
  }
}

U8 T_SATWEATHER_u8ChooseCondition(const U8 *pu8Values, SATWEATHER_DATA_SELECTION eSelection) {
  const int nTypes = eSelection == SATWEATHER_CURRENT_DATA ? SATWEATHER_CURRENT_TYPES : SATWEATHER_FORECAST_TYPES;
  U8 u8Chosen = 0, u8Value = 0, u8Severity = 0;
  for (int z = 0; z < nTypes; ++z) {
    const U8 v = pu8Values[z];
    if (v == 0) continue;
    const U8 s = U_SATWEATHER_u8GetWeatherSeverity(static_cast<U8>(z), eSelection);
    if (u8Value == 0 || v > u8Value || (v == u8Value && s > u8Severity)) {
      u8Chosen = static_cast<U8>(z);
      u8Value = v;
      u8Severity = s;
    }
  }
  return u8Chosen;
}

void T_SATWEATHER_vUpdateAllPixelTiles(U32 u32DataSourceIdx, S32 s32PixelsPerMM) {
  const S32 m = metresPerPixel(s32PixelsPerMM), T = SATWEATHER_TILE_PIXELS * m;
  const U32 u32Set = u32DataSourceIdx < SATWEATHER_LIVE_SET ? u32DataSourceIdx : U32{SATWEATHER_LIVE_SET};
  SATWEATHER_OVERLAY_TILE *pSet = tileSet(u32Set);
  g_SatWeather.bSavedBitmapValid = FALSE;
  const S32 s32Left = g_SatWeather.s32WeatherMapLeftBorder, s32Upper = g_SatWeather.s32WeatherMapUpperBorder;
  const POINT ptUL{T_SATWEATHER_s32WrapX(s32Left), T_SATWEATHER_s32ClampY(s32Upper)};
  const POINT ptLR{T_SATWEATHER_s32WrapX(g_SatWeather.s32WeatherMapRightBorder),
                   T_SATWEATHER_s32ClampY(g_SatWeather.s32WeatherMapLowerBorder)};
  T_SATWEATHER_DATA_u8CheckResolution(&ptUL, &ptLR);
  MSG_SATWEATHER_OVERLAY_DATA_REQUEST *pMsg = newRequest(u32Set, s32PixelsPerMM);
  for (int column = 0; column < SATWEATHER_TILE_COLUMNS; ++column) {
    for (int row = 0; row < SATWEATHER_TILE_ROWS; ++row) {
      const U8 i = static_cast<U8>(SATWEATHER_TILE_ROWS * column + row);
      SATWEATHER_OVERLAY_TILE &tile = pSet[i];
      std::memset(&tile, 0, sizeof tile);
      tile.Header.ptULMM = {T_SATWEATHER_s32WrapX(s32Left + column * T), T_SATWEATHER_s32ClampY(s32Upper - row * T)};
      tile.Header.ptLRMM = {T_SATWEATHER_s32WrapX(s32Left + (column + 1) * T),
                            T_SATWEATHER_s32ClampY(tile.Header.ptULMM.y - T)};
      tile.Header.s32PixelsPerMM = s32PixelsPerMM;
      T_SATWEATHER_vHatchTile(&tile);
      tile.Header.bValid = TRUE;
      if (pMsg != nullptr) list(pMsg, tile, i);
    }
  }
  if (pMsg != nullptr) T_SATWEATHER_vPost(M_SATWEATHER_DATA, pMsg);
}

void T_SATWEATHER_vUpdateTileData(U8 u8TileIdx, S32 s32MMPerPixel, S32 s32PixelsPerMM) {
  if (u8TileIdx >= SATWEATHER_MAX_TILES) return;
  SATWEATHER_OVERLAY_TILE &tile = tileSet(SATWEATHER_LIVE_SET)[u8TileIdx];
  const S32 T = SATWEATHER_TILE_PIXELS * s32MMPerPixel;
  const S32 s32Left = g_SatWeather.s32WeatherMapLeftBorder, s32Right = g_SatWeather.s32WeatherMapRightBorder;
  const S32 s32Upper = g_SatWeather.s32WeatherMapUpperBorder, s32Lower = g_SatWeather.s32WeatherMapLowerBorder;
  POINT ptUL = tile.Header.ptULMM, ptLR = tile.Header.ptLRMM;
  BOOLEAN bMoved = FALSE;
  if (ptUL.x < s32Left) {
    ptUL.x += s32Right - s32Left;
    bMoved = TRUE;
  } else if (ptUL.x >= s32Right) {
    ptUL.x -= s32Right - s32Left;
    bMoved = TRUE;
  }
  if (bMoved) ptLR.x = ptUL.x + T;
  BOOLEAN bMovedY = FALSE;
  if (ptUL.y > s32Upper) {
    ptUL.y -= s32Upper - s32Lower;
    bMovedY = TRUE;
  } else if (ptUL.y <= s32Lower) {
    ptUL.y += s32Upper - s32Lower;
    bMovedY = TRUE;
  }
  if (bMovedY) ptLR.y = ptUL.y - T;
  if (!bMoved && !bMovedY) return;
  tile.Header.bValid = FALSE;
  tile.Header.ptULMM = {T_SATWEATHER_s32WrapX(ptUL.x), T_SATWEATHER_s32ClampY(ptUL.y)};
  tile.Header.ptLRMM = {T_SATWEATHER_s32WrapX(ptLR.x), T_SATWEATHER_s32ClampY(ptLR.y)};
  clearAndHatch(&tile);
  tile.Header.s32PixelsPerMM = s32PixelsPerMM;
  tile.Header.bValid = TRUE;
  g_SatWeather.bSavedBitmapValid = FALSE;
  MSG_SATWEATHER_OVERLAY_DATA_REQUEST *pMsg = newRequest(SATWEATHER_LIVE_SET, s32PixelsPerMM);
  if (pMsg == nullptr) return;
  list(pMsg, tile, u8TileIdx);
  T_SATWEATHER_vPost(M_SATWEATHER_DATA, pMsg);
}

void T_SATWEATHER_vReDrawLoopPlaybackTiles(void) {
  for (U32 u32Frame = 0; u32Frame < SATWEATHER_LOOP_COPIES; ++u32Frame) {
    if (g_SatWeather.au32LoopPlaybackImageTimestamp[u32Frame] != 0) {
      T_SATWEATHER_vUpdateAllPixelTiles(u32Frame, g_SatWeather.s32WeatherChartPixelsPerMM);
    }
  }
}

void T_SATWEATHER_vFillTile(const MSG_SATWEATHER_OVERLAY_TILE_RESPONSE *pMsg) {
  if (pMsg->u8TileIdx >= SATWEATHER_MAX_TILES) {
    log_me("weather: answer for tile %u dropped, no such tile", static_cast<unsigned>(pMsg->u8TileIdx));
    return;
  }
  SATWEATHER_OVERLAY_TILE &tile = tileSet(pMsg->u32DataSource)[pMsg->u8TileIdx];
  SATWEATHER_DATA_HEADER header{};
  T_SATWEATHER_DATA_vReadOverlayTileHeader(&header);
  if (header.ptULMM.x != tile.Header.ptULMM.x || header.ptULMM.y != tile.Header.ptULMM.y ||
      header.ptLRMM.x != tile.Header.ptLRMM.x || header.ptLRMM.y != tile.Header.ptLRMM.y) {
    return;  // the tile moved since it was asked for; its new request is answered later
  }
  if (!tile.Header.bValid) clearAndHatch(&tile);
  const auto bound = [](S32 v) { return v < 0 ? 0 : (v > SATWEATHER_TILE_PIXELS ? SATWEATHER_TILE_PIXELS : v); };
  const S32 x0 = bound(pMsg->ptNewDataStart.x), x1 = bound(pMsg->ptNewDataEnd.x);
  const S32 y0 = bound(pMsg->ptNewDataStart.y), y1 = bound(pMsg->ptNewDataEnd.y);
  U8 au8Values[SATWEATHER_CURRENT_TYPES];
  for (S32 x = x0; x < x1; ++x) {
    for (S32 y = y0; y < y1; ++y) {
      if (pMsg->eSelection == SATWEATHER_CURRENT_DATA) {
        tile.aIcons[x][y] = 0;
        T_SATWEATHER_DATA_vGetPixelWeatherArray(x, y, au8Values, SATWEATHER_CURRENT_DATA);
        const U8 u8Condition = T_SATWEATHER_u8ChooseCondition(au8Values, SATWEATHER_CURRENT_DATA);
        if (u8Condition != SATWEATHER_TYPE_NO_DATA) tile.aWeather[x][y] = u8Condition;
        U8 u8Icons = 0;
        if (T_SATWEATHER_DATA_bGetPixelLightning(x, y)) u8Icons |= 0x01;
        if (T_SATWEATHER_DATA_bGetPixelHailNow(x, y)) u8Icons |= 0x08;
        if (T_SATWEATHER_DATA_bGetPixelHail(x, y)) u8Icons |= 0x02;
        if (T_SATWEATHER_DATA_bGetPixelShearNow(x, y)) u8Icons |= 0x10;
        if (T_SATWEATHER_DATA_bGetPixelShear(x, y)) u8Icons |= 0x04;
        const U8 u8Wind = T_SATWEATHER_DATA_u8GetPixelWind(x, y);
        if (u8Wind != 0) u8Icons |= static_cast<U8>((u8Wind & 3) << 5);
        tile.aIcons[x][y] |= u8Icons;
      } else if (pMsg->eSelection == SATWEATHER_FORECAST_DATA) {
        tile.aIcons[x][y] = 0;
        T_SATWEATHER_DATA_vGetPixelWeatherArray(x, y, au8Values, SATWEATHER_FORECAST_DATA);
        tile.aWeather[x][y] = T_SATWEATHER_u8ChooseCondition(au8Values, SATWEATHER_FORECAST_DATA);
        if (T_SATWEATHER_DATA_bGetPixelStorm(x, y)) tile.aIcons[x][y] |= 0x01;
      }
    }
  }
  tile.Header.bValid = TRUE;
  if (g_SatWeather.bDisplayRetrieveDataMsg && header.s32PixelsPerMM == g_SatWeather.s32ZoomPixelsPerMM) {
    T_SATWEATHER_vDisplayRetrievingDataMsg(FALSE);
    g_SatWeather.s32ZoomPixelsPerMM = 0;
  }
  g_SatWeather.bSavedBitmapValid = FALSE;
}

void T_SATWEATHER_vRequestNewData(const MSG_SATWEATHER_OVERLAY_NEW_DATA *pNew) {
  auto *pMsg = static_cast<MSG_SATWEATHER_OVERLAY_NEW_DATA_REQUEST *>(T_SATWEATHER_pvNewMessage(
      CMD_ID_SATWEATHER_OVERLAY_NEW_DATA_REQUEST, sizeof(MSG_SATWEATHER_OVERLAY_NEW_DATA_REQUEST)));
  if (pMsg == nullptr) return;
  pMsg->u8Resolution = pNew->u8Resolution;
  pMsg->u32DataIdx = pNew->u32DataIdx;
  pMsg->s32PixelsPerMM = g_SatWeather.s32WeatherChartPixelsPerMM;
  pMsg->eSelection = T_SATWEATHER_eSelection();
  const SATWEATHER_OVERLAY_TILE *pSet = tileSet(SATWEATHER_LIVE_SET);
  for (U8 i = 0; i < SATWEATHER_MAX_TILES; ++i) {
    const SATWEATHER_DATA_HEADER &h = pSet[i].Header;
    if (pNew->ptULMM.x <= h.ptLRMM.x && h.ptLRMM.y <= pNew->ptULMM.y && h.ptULMM.x <= pNew->ptLRMM.x &&
        pNew->ptLRMM.y <= h.ptULMM.y) {
      const U8 n = pMsg->u8NumberOfTiles++;
      pMsg->ptULMM[n] = h.ptULMM;
      pMsg->ptLRMM[n] = h.ptLRMM;
      pMsg->au8TileIdx[n] = i;
    }
  }
  if (pMsg->u8NumberOfTiles > 0) {
    T_SATWEATHER_vPost(M_SATWEATHER_DATA, pMsg);
  } else {
    H_MEMORY_vFree(pMsg);
  }
}
