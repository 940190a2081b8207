// The weather data blocks around the boat, their segment reads and the screen tile built from them.
#include "weather/satweather_blocks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "chartlib/nav/nv_navig.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/u_nav.h"
#include "settings/database.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_data.h"
#include "weather/satweather_icons_size.h"
#include "weather/satweather_lock.h"
#include "weather/satweather_status.h"

namespace {

constexpr FOURCHARID kILAT = FCID("ILAT"), kILON = FCID("ILON");
constexpr int kTilePixels = SATWEATHER_TILE_PIXELS;
constexpr S32 kHalfWorld = 20038300, kWorld = 40076600;
constexpr double kCoverageWest = -132.0, kCoverageEast = -60.0, kCoverageSouth = 0.0, kCoverageNorth = 75.0;

// Latitude, longitude offsets of slots 0 to 34 from the base corner.
const struct {
  S8 s8Lat;
  S8 s8Lon;
} s_sDataBlockOffsets[SATWEATHER_BLOCKS_AROUND_BOAT] = {
    {0, 0},   {2, -2},  {0, -2},  {-2, -2}, {2, 0},   {-2, 0},  {2, 2},   {0, 2},   {-2, 2},
    {4, -4},  {2, -4},  {0, -4},  {-2, -4}, {-4, -4}, {4, -2},  {-4, -2}, {4, 0},   {-4, 0},
    {4, 2},   {-4, 2},  {4, 4},   {2, 4},   {0, 4},   {-2, 4},  {-4, 4},  {4, -6},  {2, -6},
    {0, -6},  {-2, -6}, {-4, -6}, {4, 6},   {2, 6},   {0, 6},   {-2, 6},  {-4, 6},
};

DATA_TILE s_aSatWeatherData[SATWEATHER_BLOCKS];
DATA_TILE s_aSatWeatherLoopPlaybackData[SATWEATHER_LOOP_COPIES][SATWEATHER_BLOCKS];
READ_BLOCK_CONTROL s_sReadBlockControl;
SCREEN_TILE s_SatWeatherTile;
std::atomic<U8> s_u8DataResolution{0};  // set by the weather task
SATWEATHER_ICON_SIZE s_sWindIcon, s_sLightningIcon, s_sHailNowIcon, s_sHailIcon, s_sStormIcon;
std::atomic<U32> s_u32Rebuilds{0};

DATA_TILE *dataSet(U32 u32Source) {
  return u32Source < SATWEATHER_LOOP_COPIES ? s_aSatWeatherLoopPlaybackData[u32Source] : s_aSatWeatherData;
}

POINT toMeters(double dLat, double dLon) {
  const POSITION pos{dLat, dLon};
  POINT pt{0, 0};
  nv_DegrToMeter(&pos, &pt);
  return pt;
}

bool insideCoverage(double dNorth, double dWest) {
  return dWest >= kCoverageWest && dWest <= kCoverageEast && dNorth >= kCoverageSouth && dNorth <= kCoverageNorth;
}

// The first slot waiting for a read, from index u32From upward with wrapping; null when none waits.
DATA_TILE *findPending(U32 u32From) {
  SatWeatherDataLock lock;
  for (U32 i = 0; i < SATWEATHER_BLOCKS; ++i) {
    DATA_TILE &slot = s_aSatWeatherData[(u32From + i) % SATWEATHER_BLOCKS];
    if (slot.bUpdate && slot.u8Resolution != 0) return &slot;
  }
  return nullptr;
}

void startNextPending(U32 u32From) {
  DATA_TILE *pNext = findPending(u32From);
  if (pNext != nullptr) T_SATWEATHER_DATA_bStartReadDataBlock(pNext);
}

void announceNewData(const DATA_TILE &slot) {
  auto *pMsg = static_cast<MSG_SATWEATHER_OVERLAY_NEW_DATA *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_OVERLAY_NEW_DATA, sizeof(MSG_SATWEATHER_OVERLAY_NEW_DATA)));
  if (pMsg == nullptr) return;
  const double dWidth = static_cast<double>(SATWEATHER_BLOCK_CELLS) / slot.u8Resolution;
  pMsg->u8Resolution = slot.u8Resolution;
  pMsg->ptULMM = toMeters(slot.posStart.lat, slot.posStart.lon);
  pMsg->ptLRMM = toMeters(slot.posStart.lat - dWidth, slot.posStart.lon + dWidth);
  pMsg->u32DataIdx = slot.u16Index;
  T_SATWEATHER_vPost(M_SATWEATHER, pMsg);
}

// A Mercator point relative to the tile's upper-left corner, x the short way round the world.
POINT relative(const POINT &pt, const POINT &ptUL) {
  S32 dx = pt.x - ptUL.x;
  if (dx > kHalfWorld) dx -= kWorld;
  if (dx < -kHalfWorld) dx += kWorld;
  return {dx, pt.y - ptUL.y};
}

POINT toPixel(POINT pt, S32 s32PixelsPerMM) {
  const POINT ptOffset{0, kTilePixels - 1};
  U_NAV_vConvertMMToPixel(&pt, nullptr, &ptOffset, s32PixelsPerMM);
  return pt;
}

bool onTile(S32 x, S32 y) { return x >= 0 && x < kTilePixels && y >= 0 && y < kTilePixels; }

// The slot of the range that holds the cell at (lat, lon); null when none does.
const DATA_TILE *containing(const DATA_TILE *pSet, U32 u32First, U32 u32Count, double dLat, double dLon) {
  for (U32 i = u32First; i < u32First + u32Count; ++i) {
    const DATA_TILE &slot = pSet[i];
    if (!slot.bValid || slot.u8Resolution == 0) continue;
    const double dWidth = static_cast<double>(SATWEATHER_BLOCK_CELLS) / slot.u8Resolution;
    if (slot.posStart.lon <= dLon && dLon < slot.posStart.lon + dWidth && slot.posStart.lat - dWidth < dLat &&
        dLat <= slot.posStart.lat) {
      return &slot;
    }
  }
  return nullptr;
}

struct Rect {
  bool bSet = false;
  S32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void widen(S32 xa, S32 ya, S32 xb, S32 yb) {
    if (!bSet) {
      *this = {true, xa, ya, xb, yb};
      return;
    }
    x0 = std::min(x0, xa);
    y0 = std::min(y0, ya);
    x1 = std::max(x1, xb);
    y1 = std::max(y1, yb);
  }
};

S32 clampEdge(S32 v) { return std::clamp<S32>(v, 0, kTilePixels); }

void declutter() {
  const struct {
    BOOLEAN DATA_DETAIL::*pFlag;
    const SATWEATHER_ICON_SIZE *pSize;
    SATEWATHER_ICON_TYPE eType;
  } kSymbols[] = {
      {&DATA_DETAIL::bLightning, &s_sLightningIcon, SAT_ICON_TYPE_LIGHTNING},
      {&DATA_DETAIL::bHail, &s_sHailIcon, SAT_ICON_TYPE_HAIL},
      {&DATA_DETAIL::bHailNow, &s_sHailNowIcon, SAT_ICON_TYPE_HAIL_NOW},
      {&DATA_DETAIL::bShear, &s_sHailIcon, SAT_ICON_TYPE_SHEAR},
      {&DATA_DETAIL::bShearNow, &s_sHailNowIcon, SAT_ICON_TYPE_SHEAR_NOW},
      {nullptr, &s_sWindIcon, SAT_ICON_TYPE_WIND},
      {&DATA_DETAIL::bStorm, &s_sStormIcon, SAT_ICON_TYPE_STORM},
  };
  for (S32 x = 0; x < kTilePixels; ++x) {
    for (S32 y = 0; y < kTilePixels; ++y) {
      const DATA_DETAIL &pixel = s_SatWeatherTile.aDetail[x][y];
      for (const auto &symbol : kSymbols) {
        const bool bSet = symbol.pFlag != nullptr ? pixel.*symbol.pFlag != 0 : pixel.u8Wind != 0;
        if (bSet) T_SATWEATHER_DATA_vPostProcessIcons(x, y, symbol.pSize->u8Height, symbol.pSize->u8Width, symbol.eType);
      }
    }
  }
}

// Counts one cell into the pixels it covers and sets its symbols at the centre pixel, that of the whole cell.
void markCell(const WEATHER_DATA &cell, SATWEATHER_DATA_SELECTION eSelection, const POINT &ptStart,
              const POINT &ptEnd, const POINT &ptCellEnd) {
  const bool bForecast = eSelection == SATWEATHER_FORECAST_DATA;
  const U8 u8Type = bForecast ? static_cast<U8>((cell.u16AdvisoryData >> 2) & 3)
                              : static_cast<U8>((cell.u16CurrentData >> 8) & 0xF);
  // A current type of 15 has no counter: it is counted nowhere.
  if (u8Type < SATWEATHER_CURRENT_TYPES) {
    for (S32 x = std::max<S32>(ptStart.x, 0); x < std::min<S32>(ptEnd.x, kTilePixels); ++x) {
      for (S32 y = std::min<S32>(ptStart.y, kTilePixels - 1); y > ptEnd.y && y >= 0; --y) {
        ++s_SatWeatherTile.aDetail[x][y].au8Weather[u8Type];
      }
    }
  }
  const S32 cx = ptStart.x + (ptCellEnd.x - ptStart.x) / 2;
  const S32 cy = ptStart.y - (ptStart.y - ptCellEnd.y) / 2;
  if (!onTile(cx, cy)) return;
  DATA_DETAIL &pixel = s_SatWeatherTile.aDetail[cx][cy];
  if (bForecast) {
    if ((cell.u16AdvisoryData & 0x40) != 0) pixel.bStorm = TRUE;
    return;
  }
  const U16 u16Current = cell.u16CurrentData;
  if ((u16Current & 0x2000) != 0) pixel.bLightning = TRUE;
  if ((u16Current & 0x0004) != 0) pixel.bHailNow = TRUE;
  if ((u16Current & 0x0008) != 0) pixel.bHail = TRUE;
  if ((u16Current & 0x0001) != 0) pixel.bShearNow = TRUE;
  if ((u16Current & 0x0002) != 0) pixel.bShear = TRUE;
  pixel.u8Wind = std::max<U8>(pixel.u8Wind, static_cast<U8>(cell.u16AdvisoryData & 3));
}

void sendTile(U8 u8TileIdx, U32 u32DataSource, SATWEATHER_DATA_SELECTION eSelection, U8 u8Resolution,
              const Rect &rect) {
  auto *pMsg = static_cast<MSG_SATWEATHER_OVERLAY_TILE_RESPONSE *>(T_SATWEATHER_pvNewMessage(
      CMD_ID_SATWEATHER_OVERLAY_TILE_RESPONSE, sizeof(MSG_SATWEATHER_OVERLAY_TILE_RESPONSE)));
  if (pMsg == nullptr) return;
  pMsg->u8TileIdx = u8TileIdx;
  pMsg->u32DataSource = u32DataSource;
  pMsg->eSelection = eSelection;
  pMsg->u8Resolution = u8Resolution;
  pMsg->ptNewDataStart = {clampEdge(rect.x0), clampEdge(rect.y0)};
  pMsg->ptNewDataEnd = {clampEdge(rect.x1), clampEdge(rect.y1)};
  // The single tile is not rebuilt until the weather task has read it and released the message.
  if (L_MBOX_SendWait(M_SATWEATHER, pMsg, NORMAL_PRIORITY, SEMA_SATWEATHER_1) != lsSUCCESS) {
    log_me("weather data: tile %u not handed over", static_cast<unsigned>(u8TileIdx));
  }
  H_MEMORY_vFree(pMsg);
}

template <typename FIELD>
FIELD pixelField(S32 x, S32 y, FIELD DATA_DETAIL::*pField) {
  SatWeatherDataLock lock;
  return s_SatWeatherTile.aDetail[x][y].*pField;
}

BOOLEAN pixelFlag(S32 x, S32 y, BOOLEAN DATA_DETAIL::*pField) {
  return pixelField(x, y, pField) != 0 ? TRUE : FALSE;
}

}  // namespace

READ_BLOCK_CONTROL *T_SATWEATHER_DATA_pReadBlockControl(void) { return &s_sReadBlockControl; }

DATA_TILE *T_SATWEATHER_DATA_pCurrentBlock(U32 u32Index) {
  return u32Index < SATWEATHER_BLOCKS ? &s_aSatWeatherData[u32Index] : nullptr;
}

void T_SATWEATHER_DATA_vResetBlocks(BOOLEAN bAborted) {
  SatWeatherDataLock lock;
  for (DATA_TILE &slot : s_aSatWeatherData) {
    std::memset(&slot, 0, sizeof(slot));
    slot.bAbort = bAborted ? 1 : 0;
  }
  s_sReadBlockControl.busy = FALSE;
  s_sReadBlockControl.psStorePointer = nullptr;
}

void T_SATWEATHER_DATA_vInitOverlayState(void) {
  T_SATWEATHER_DATA_vMeasureOverlayIcons(&s_sWindIcon, &s_sLightningIcon, &s_sHailNowIcon, &s_sHailIcon,
                                         &s_sStormIcon);
  T_SATWEATHER_DATA_vFreeAlerts();
}

int T_SATWEATHER_DATA_nScanStaleBlocks(void) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  int nCandidate = -1;
  SatWeatherDataLock lock;
  for (int i = 0; i < SATWEATHER_BLOCKS; ++i) {
    DATA_TILE &slot = s_aSatWeatherData[i];
    if (slot.u8Resolution == 0) continue;
    if (!slot.bUpdate && H_TICK_u32ElapsedTime(slot.u32Timestamp, u32Now) > SATWEATHER_STALE_BLOCK_MS) {
      slot.bUpdate = 1;
    }
    if (slot.bUpdate) nCandidate = i;
  }
  return nCandidate;
}

void T_SATWEATHER_DATA_vInitInfoBoxData(void) {
  ++s_u32Rebuilds;
  S32 s32Lat = 0, s32Lon = 0;
  if (!H_DATABASE_bFetchS32(kILAT, &s32Lat, nullptr, nullptr) || !H_DATABASE_bFetchS32(kILON, &s32Lon, nullptr, nullptr)) {
    return;
  }
  const POINT ptBoat{s32Lon, s32Lat};
  POSITION posBoat{0.0, 0.0};
  nv_MeterToDegr(&ptBoat, &posBoat);
  const int nBaseLat = static_cast<int>(posBoat.lat + 1.0), nBaseLon = static_cast<int>(posBoat.lon - 1.0);
  for (U16 i = 0; i < SATWEATHER_BLOCKS_AROUND_BOAT; ++i) {
    const double dNorth = nBaseLat + s_sDataBlockOffsets[i].s8Lat;
    const double dWest = nBaseLon + s_sDataBlockOffsets[i].s8Lon;
    DATA_TILE &slot = s_aSatWeatherData[i];
    const bool bInside = insideCoverage(dNorth, dWest);
    if (bInside) {
      {
        SatWeatherDataLock lock;
        if (slot.u8Resolution != 0 && slot.posStart.lat == dNorth && slot.posStart.lon == dWest) continue;
      }
      T_SATWEATHER_DATA_vResetAreaOfInterestBounds();
    }
    {
      // A running read of the slot is dropped; a slot outside the coverage is never read.
      SatWeatherDataLock lock;
      slot.bUpdate = bInside ? 1 : 0;
      slot.bAbort = 1;
      slot.bValid = 0;
      slot.u16Index = i;
      slot.posStart = {dNorth, dWest};
      slot.u8Resolution = bInside ? SATWEATHER_RESOLUTION : 0;
    }
    if (bInside) T_SATWEATHER_DATA_bStartReadDataBlock(&slot);
  }
}

BOOLEAN T_SATWEATHER_DATA_bStartReadDataBlock(DATA_TILE *pSlot) {
  {
    SatWeatherDataLock lock;
    READ_BLOCK_CONTROL &control = s_sReadBlockControl;
    if (control.busy) return FALSE;
    if (pSlot->u8Resolution == 0 || pSlot->u8Resolution > SATWEATHER_BLOCK_CELLS) {
      log_me("weather data: slot %u has no block to read", static_cast<unsigned>(pSlot->u16Index));
      return FALSE;
    }
    control.psStorePointer = pSlot;
    control.busy = TRUE;
    control.s16Lat = static_cast<S16>(pSlot->posStart.lat);
    control.s16Long = static_cast<S16>(pSlot->posStart.lon);
    control.u32Retries = 0;
    control.u16ReadSequence = 0;
    control.u16ResolutionCode = static_cast<U16>(SATWEATHER_BLOCK_CELLS / pSlot->u8Resolution);
    pSlot->bUpdate = 0;
    pSlot->bAbort = 0;
    pSlot->u32Timestamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  }
  T_SATWEATHER_DATA_vRequestLoadWeatherDataBlock(0);
  return TRUE;
}

void T_SATWEATHER_DATA_vProcessBlockData(const MSG_SEND_2_ACCESSORY *pMsg) {
  enum { NEXT_SEGMENT, ABORTED, NO_DATA, COMPLETE } eOutcome;
  DATA_TILE *pSlot = nullptr;
  {
    SatWeatherDataLock lock;
    READ_BLOCK_CONTROL &control = s_sReadBlockControl;
    pSlot = control.psStorePointer;
    if (!control.busy || pSlot == nullptr || control.u16ReadSequence >= SATWEATHER_SEGMENTS) {
      log_me("weather data: segment reply without a block read dropped");
      return;
    }
    if (pSlot->bAbort) {
      control.busy = FALSE;
      eOutcome = ABORTED;
    } else {
      const U8 *pu8Registers = pMsg->pu8Receive + 3;
      for (int k = 0; k < SATWEATHER_SEGMENT_CELLS; ++k) {
        const int nFlat = SATWEATHER_SEGMENT_CELLS * control.u16ReadSequence + k;
        WEATHER_DATA &cell = pSlot->aData[nFlat / SATWEATHER_BLOCK_CELLS][nFlat % SATWEATHER_BLOCK_CELLS];
        cell.u16CurrentData = static_cast<U16>(pu8Registers[4 * k] << 8 | pu8Registers[4 * k + 1]);
        cell.u16AdvisoryData = static_cast<U16>(pu8Registers[4 * k + 2] << 8 | pu8Registers[4 * k + 3]);
      }
      if (control.u16ReadSequence == 0 && pSlot->aData[0][0].u16CurrentData == SATWEATHER_NO_DATA_WORD) {
        control.busy = FALSE;
        pSlot->bUpdate = 1;
        pSlot->bValid = 0;
        eOutcome = NO_DATA;
      } else if (++control.u16ReadSequence < SATWEATHER_SEGMENTS) {
        eOutcome = NEXT_SEGMENT;
      } else {
        pSlot->bValid = 1;
        eOutcome = COMPLETE;
      }
    }
  }
  const U32 u32Index = pSlot->u16Index;
  switch (eOutcome) {
    case NEXT_SEGMENT: T_SATWEATHER_DATA_vRequestTileData(1); break;
    case ABORTED: startNextPending(u32Index < SATWEATHER_BLOCKS ? u32Index : 0); break;
    case NO_DATA:
      log_me("weather data: block %u has no data yet", static_cast<unsigned>(u32Index));
      startNextPending(u32Index + 1);
      break;
    case COMPLETE: {
      if (u32Index < SATWEATHER_AREA_OF_INTEREST) T_SATWEATHER_DATA_vUpdateAreaOfInterest(pSlot);
      DATA_TILE slot;
      {
        SatWeatherDataLock lock;
        pSlot->bUpdate = 0;
        s_sReadBlockControl.busy = FALSE;
        slot = *pSlot;
      }
      log_me("weather data: block %u read", static_cast<unsigned>(u32Index));
      announceNewData(slot);
      startNextPending(u32Index + 1);
      break;
    }
  }
}

void T_SATWEATHER_DATA_vRequestTileFailure(U32) {
  {
    SatWeatherDataLock lock;
    s_sReadBlockControl.busy = FALSE;
  }
  log_me("weather data: block read failed");
  startNextPending(0);
}

void T_SATWEATHER_DATA_vProcessOverlayTileData(const POINT *pptUL, const POINT *pptLR, const S32 *ps32PixelsPerMM,
                                               U8 u8TileIdx, SATWEATHER_DATA_SELECTION eSelection, U8,
                                               U32 u32DataSource, U32 u32Block) {
  const S32 s32PixelsPerMM = *ps32PixelsPerMM;
  if (s_u8DataResolution.load() == 0 || s32PixelsPerMM <= 0 || u32Block > SATWEATHER_ALL_BLOCKS) {
    log_me("weather data: tile %u not built (resolution %u, scale %d, block %u)", static_cast<unsigned>(u8TileIdx),
           static_cast<unsigned>(s_u8DataResolution.load()), static_cast<int>(s32PixelsPerMM),
           static_cast<unsigned>(u32Block));
    return;
  }
  const U8 u8Step = s_u8DataResolution;
  const double dStep = 1.0 / u8Step;
  const S32 s32Limit = ((1 << 20) / s32PixelsPerMM + 1) * kTilePixels;
  POSITION posUL{0.0, 0.0}, posLR{0.0, 0.0};
  nv_MeterToDegr(pptUL, &posUL);
  nv_MeterToDegr(pptLR, &posLR);
  if (posUL.lat == posLR.lat) posLR.lat = posUL.lat - dStep;
  if (posUL.lon == posLR.lon) posLR.lon = posUL.lon + dStep;
  {
    SatWeatherDataLock lock;
    std::memset(&s_SatWeatherTile, 0, sizeof(s_SatWeatherTile));
    for (auto &column : s_SatWeatherTile.aDetail) {
      for (DATA_DETAIL &pixel : column) pixel.au8Weather[SATWEATHER_TYPE_NO_DATA] = 1;
    }
    s_SatWeatherTile.Header = {*pptUL, *pptLR, s32PixelsPerMM, FALSE};
  }
  const U32 u32First = u32Block == SATWEATHER_ALL_BLOCKS ? 0 : u32Block;
  const U32 u32Count = u32Block == SATWEATHER_ALL_BLOCKS ? SATWEATHER_BLOCKS : 1;
  const DATA_TILE *pSet = dataSet(u32DataSource);
  Rect rect;
  U8 u8Resolution = 0;
  // Steps on the cells' own grid, from the cell that holds the tile's corner: stepped from the corner itself, a
  // cell would be painted where the corner is, up to one cell (more than a tile when zoomed in) east and south of
  // its place. Whole steps of a power of two keep the positions exact.
  const double dLon0 = std::floor(posUL.lon * u8Step) / u8Step, dLat0 = std::ceil(posUL.lat * u8Step) / u8Step;
  for (double dLon = dLon0; dLon < posLR.lon; dLon += dStep) {
    for (double dLat = dLat0; dLat > posLR.lat; dLat -= dStep) {
      SatWeatherDataLock lock;
      const DATA_TILE *pSlot = containing(pSet, u32First, u32Count, dLat, dLon);
      if (pSlot == nullptr) continue;
      const POINT ptStart = toPixel(relative(toMeters(dLat, dLon), *pptUL), s32PixelsPerMM);
      POINT ptEnd = relative(toMeters(dLat - dStep, dLon + dStep), *pptUL);
      // A cell reaching past the tile is cut for counting only: its symbol stays at its own centre, on one tile.
      const POINT ptCellEnd = toPixel(ptEnd, s32PixelsPerMM);
      // Unsigned comparisons: an end west of the tile is taken as far east.
      if (static_cast<U32>(ptEnd.x) > static_cast<U32>(s32Limit)) ptEnd.x = s32Limit;
      ptEnd.y = -static_cast<S32>(std::min(static_cast<U32>(std::abs(ptEnd.y)), static_cast<U32>(s32Limit)));
      ptEnd = toPixel(ptEnd, s32PixelsPerMM);
      const U8 u8Column = static_cast<U8>(static_cast<int>(std::fabs(pSlot->posStart.lon - dLon) * pSlot->u8Resolution));
      const U8 u8Row = static_cast<U8>(static_cast<int>((pSlot->posStart.lat - dLat) * pSlot->u8Resolution));
      if (u8Column >= SATWEATHER_BLOCK_CELLS || u8Row >= SATWEATHER_BLOCK_CELLS) continue;
      markCell(pSlot->aData[u8Column][u8Row], eSelection, ptStart, ptEnd, ptCellEnd);
      rect.widen(ptStart.x, ptEnd.y + 1, ptEnd.x, ptStart.y + 1);
      u8Resolution = pSlot->u8Resolution;
    }
  }
  if (!rect.bSet) return;
  {
    SatWeatherDataLock lock;
    declutter();
    s_SatWeatherTile.Header.bValid = TRUE;
  }
  sendTile(u8TileIdx, u32DataSource, eSelection, u8Resolution, rect);
}

void T_SATWEATHER_DATA_vPostProcessIcons(S32 x, S32 y, U8 u8Height, U8 u8Width, SATEWATHER_ICON_TYPE eType) {
  auto clear = [eType](DATA_DETAIL &pixel) {
    switch (eType) {
      case SAT_ICON_TYPE_LIGHTNING: pixel.bLightning = FALSE; break;
      case SAT_ICON_TYPE_WIND: pixel.u8Wind = 0; break;
      case SAT_ICON_TYPE_HAIL: pixel.bHail = FALSE; break;
      case SAT_ICON_TYPE_HAIL_NOW: pixel.bHailNow = FALSE; break;
      case SAT_ICON_TYPE_SHEAR: pixel.bShear = FALSE; break;
      case SAT_ICON_TYPE_SHEAR_NOW: pixel.bShearNow = FALSE; break;
      case SAT_ICON_TYPE_STORM: pixel.bStorm = FALSE; break;
    }
  };
  for (S32 i = 0; i <= u8Width && x + i < kTilePixels; ++i) {
    if (x + i < 0) continue;
    for (S32 j = 0; j <= u8Height; ++j) {
      if (i == 0 && j == 0) continue;
      if (y + j < kTilePixels && y + j >= 0) clear(s_SatWeatherTile.aDetail[x + i][y + j]);
      if (y - j >= 0 && y - j < kTilePixels) clear(s_SatWeatherTile.aDetail[x + i][y - j]);
    }
  }
}

void T_SATWEATHER_DATA_vBuildRequestedTiles(const MSG_SATWEATHER_OVERLAY_NEW_DATA_REQUEST *pMsg) {
  const U8 u8Tiles = std::min<U8>(pMsg->u8NumberOfTiles, SATWEATHER_MAX_TILES);
  for (U8 i = 0; i < u8Tiles; ++i) {
    T_SATWEATHER_DATA_vProcessOverlayTileData(&pMsg->ptULMM[i], &pMsg->ptLRMM[i], &pMsg->s32PixelsPerMM,
                                              pMsg->au8TileIdx[i], pMsg->eSelection, pMsg->u8Resolution,
                                              SATWEATHER_CURRENT_SOURCE, pMsg->u32DataIdx);
  }
}

void T_SATWEATHER_DATA_vRequestWeatherDataOverlay(const MSG_SATWEATHER_OVERLAY_DATA_REQUEST *pMsg) {
  if (T_SATWEATHER_DATA_s32ChartScale() == 0 || pMsg->u8NumberOfTiles == 0) return;
  DATA_TILE *pSet = dataSet(pMsg->u32DataSource);
  for (U32 i = 0; i < SATWEATHER_AREA_OF_INTEREST; ++i) {
    DATA_TILE slot;
    {
      SatWeatherDataLock lock;
      if (pSet[i].u8Resolution == 0 || !pSet[i].bValid) continue;
      pSet[i].bUpdate = 0;
      slot = pSet[i];
    }
    announceNewData(slot);
  }
  const U8 u8Tiles = std::min<U8>(pMsg->u8NumberOfTiles, SATWEATHER_MAX_TILES);
  for (U8 i = 0; i < u8Tiles; ++i) {
    T_SATWEATHER_DATA_vProcessOverlayTileData(&pMsg->ptULMM[i], &pMsg->ptLRMM[i], &pMsg->s32PixelsPerMM,
                                              pMsg->aTileIdx[i], pMsg->eSelection, pMsg->u8Resolution,
                                              pMsg->u32DataSource, SATWEATHER_ALL_BLOCKS);
  }
}

BOOLEAN T_SATWEATHER_DATA_bGetPixelStorm(S32 x, S32 y) { return pixelFlag(x, y, &DATA_DETAIL::bStorm); }
U8 T_SATWEATHER_DATA_u8GetPixelWind(S32 x, S32 y) { return pixelField(x, y, &DATA_DETAIL::u8Wind); }
BOOLEAN T_SATWEATHER_DATA_bGetPixelShear(S32 x, S32 y) { return pixelFlag(x, y, &DATA_DETAIL::bShear); }
BOOLEAN T_SATWEATHER_DATA_bGetPixelShearNow(S32 x, S32 y) { return pixelFlag(x, y, &DATA_DETAIL::bShearNow); }
BOOLEAN T_SATWEATHER_DATA_bGetPixelHail(S32 x, S32 y) { return pixelFlag(x, y, &DATA_DETAIL::bHail); }
BOOLEAN T_SATWEATHER_DATA_bGetPixelHailNow(S32 x, S32 y) { return pixelFlag(x, y, &DATA_DETAIL::bHailNow); }
BOOLEAN T_SATWEATHER_DATA_bGetPixelLightning(S32 x, S32 y) { return pixelFlag(x, y, &DATA_DETAIL::bLightning); }

void T_SATWEATHER_DATA_vGetPixelWeatherArray(S32 x, S32 y, U8 *pu8Out, SATWEATHER_DATA_SELECTION eSelection) {
  const size_t szCount = eSelection == SATWEATHER_FORECAST_DATA ? SATWEATHER_FORECAST_TYPES : SATWEATHER_CURRENT_TYPES;
  SatWeatherDataLock lock;
  std::memcpy(pu8Out, s_SatWeatherTile.aDetail[x][y].au8Weather, szCount);
}

void T_SATWEATHER_DATA_vReadOverlayTileHeader(SATWEATHER_DATA_HEADER *pHeader) {
  SatWeatherDataLock lock;
  *pHeader = s_SatWeatherTile.Header;
}

void T_SATWEATHER_DATA_vCaptureLoopPlaybackData(U32 u32Copy) {
  if (u32Copy >= SATWEATHER_LOOP_COPIES) {
    log_me("weather data: loop copy %u does not exist", static_cast<unsigned>(u32Copy));
    return;
  }
  SatWeatherDataLock lock;
  std::memcpy(s_aSatWeatherLoopPlaybackData[u32Copy], s_aSatWeatherData, sizeof(s_aSatWeatherData));
}

U8 T_SATWEATHER_DATA_u8CheckResolution(const POINT *pptUL, const POINT *pptLR) {
  s_u8DataResolution = SATWEATHER_RESOLUTION;
  POSITION posUL{0.0, 0.0}, posLR{0.0, 0.0};
  nv_MeterToDegr(pptUL, &posUL);
  nv_MeterToDegr(pptLR, &posLR);
  U_SATWEATHER_vSetWeatherDataBoundary(SATWEATHER_RESOLUTION, &posUL, &posLR);
  return SATWEATHER_RESOLUTION;
}

U32 T_SATWEATHER_DATA_u32BlockSetRebuildsForTest(void) { return s_u32Rebuilds; }

DATA_TILE T_SATWEATHER_DATA_CopyBlockForTest(U32 u32Source, U32 u32Index) {
  SatWeatherDataLock lock;
  return dataSet(u32Source)[u32Index % SATWEATHER_BLOCKS];
}

void T_SATWEATHER_DATA_vSetIconSizesForTest(U8 u8Height, U8 u8Width) {
  for (SATWEATHER_ICON_SIZE *pSize : {&s_sWindIcon, &s_sLightningIcon, &s_sHailNowIcon, &s_sHailIcon, &s_sStormIcon}) {
    *pSize = {u8Height, u8Width};
  }
}

void T_SATWEATHER_DATA_vSetTileHeaderForTest(const SATWEATHER_DATA_HEADER &header) {
  SatWeatherDataLock lock;
  s_SatWeatherTile.Header = header;
}

void T_SATWEATHER_DATA_vSetPixelForTest(S32 x, S32 y, const DATA_DETAIL &pixel) {
  SatWeatherDataLock lock;
  s_SatWeatherTile.aDetail[x][y] = pixel;
}
