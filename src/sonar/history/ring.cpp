#include "sonar/history/ring.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "kernel/error.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "sonar/history/color_table.h"
#include "sonar/history/windows.h"
#include "sonar/process/process.h"

namespace {

std::atomic<BOOLEAN> s_bReverseScroll{FALSE};  // set by the processing task, read by the view task too

U32 u32Width(const SONAR_HISTORY *pHistory) { return static_cast<U32>(pHistory->pBmp->pixels_wide); }
U32 u32Height(const SONAR_HISTORY *pHistory) { return static_cast<U32>(pHistory->pBmp->pixels_high); }

U16 u16Step(const SONAR_HISTORY *pHistory, U32 u32Column, bool bForward) {
  const U32 w = u32Width(pHistory);
  return static_cast<U16>(bForward ? (u32Column + 1) % w : (u32Column + w - 1) % w);
}

// Rows U .. L of a column, as rows from the top, clipped to the ring.
struct Rows {
  U32 u32First;
  U32 u32Last;  // inclusive; below u32First when empty
};
Rows rows(const SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel) {
  const U32 h = u32Height(pHistory);
  if (u32UpperPixel >= h || u32LowerPixel > u32UpperPixel) return {1, 0};
  return {h - 1 - u32UpperPixel, h - 1 - u32LowerPixel};
}

void vFill(const SONAR_HISTORY *pHistory, U32 u32Column, U32 u32First, U32 u32Last, COLOR c) {
  for (U32 r = u32First; r <= u32Last && r < u32Height(pHistory); ++r) HISTORY_rPixel(pHistory->pBmp, u32Column, r) = c;
}

}  // namespace

HistoryLock::HistoryLock(RESOURCE Resource) : m_Resource(Resource) { L_MUTEX_LockWait(m_Resource); }
HistoryLock::~HistoryLock() { L_MUTEX_Unlock(m_Resource); }

void HISTORY_vSetRingsReversed(BOOLEAN bReverse) { s_bReverseScroll = bReverse ? TRUE : FALSE; }
BOOLEAN HISTORY_bRingsReversed(void) { return s_bReverseScroll; }

U16 u16GetFreeColumn(const SONAR_HISTORY *pHistory, BOOLEAN bNext) {
  return bNext ? u16Step(pHistory, pHistory->u16NextFreeColumn, !s_bReverseScroll) : pHistory->u16NextFreeColumn;
}

void vAdvanceHistory(SONAR_HISTORY *pHistory) {
  HistoryLock lock(pHistory->Resource);
  pHistory->u16NextFreeColumn = u16GetFreeColumn(pHistory, TRUE);
}

void vDrawColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel) {
  HistoryLock lock(pHistory->Resource);
  const U32 c = pHistory->u16NextFreeColumn;
  const Rows r = rows(pHistory, u32UpperPixel, u32LowerPixel);
  for (U32 i = r.u32First; i <= r.u32Last; ++i) HISTORY_rPixel(pHistory->pBmp, c, i) = pNewColumn[i - r.u32First];
  vFill(pHistory, c, r.u32Last + 1, u32Height(pHistory) - 1, T_N_HISTORY_colorBackground());
  vAdvanceHistory(pHistory);
}

void vDuplicateColumnInHistory(SONAR_HISTORY *pHistory, U32, U32) {
  HistoryLock lock(pHistory->Resource);
  const U32 c = pHistory->u16NextFreeColumn;
  const U32 from = u16Step(pHistory, c, s_bReverseScroll);
  for (U32 r = 0; r < u32Height(pHistory); ++r) HISTORY_rPixel(pHistory->pBmp, c, r) = HISTORY_rPixel(pHistory->pBmp, from, r);
  vAdvanceHistory(pHistory);
}

void vClearColumnInHistory(SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel) {
  HistoryLock lock(pHistory->Resource);
  const Rows r = rows(pHistory, u32UpperPixel, u32LowerPixel);
  vFill(pHistory, pHistory->u16NextFreeColumn, r.u32First, r.u32Last, T_N_HISTORY_colorBackground());
}

void vBlendColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel,
                           U32 u32UpperSample, U32 u32LowerSample, BLENDING_FUNCTION pfBlend, BOOLEAN bNoiseTooHigh) {
  HistoryLock lock(pHistory->Resource);
  const Rows r = rows(pHistory, u32UpperPixel, u32LowerPixel);
  if (r.u32Last < r.u32First) return;
  const U32 u32Rows = r.u32Last - r.u32First + 1;
  // Sample of row j in 8.8 fixed point.
  const U32 u32Step = u32Rows > 1 && u32LowerSample > u32UpperSample
                          ? ((u32LowerSample - u32UpperSample) << 8) / (u32Rows - 1)
                          : 0;
  const COLOR background = T_N_HISTORY_colorBackground();
  for (U32 j = 0; j < u32Rows; ++j) {
    const U32 u32Sample = ((u32UpperSample << 8) + j * u32Step) >> 8;
    const COLOR c = pfBlend(pNewColumn[j], u32Sample, bNoiseTooHigh);
    if (c != background) HISTORY_rPixel(pHistory->pBmp, pHistory->u16NextFreeColumn, r.u32First + j) = c;
  }
}

void vCopyHistoryToBitmap(const BITMAP *pBmp, const SONAR_HISTORY *pHistory, U32 u32DestinationWidthInPixels,
                          U32 u32XOffset) {
  const U32 W = u32DestinationWidthInPixels;
  if (W == 0 || u32XOffset < W - 1) {
    ERROR_error(__FILE__, __LINE__, "Invalid Columns/Offset");
    U_RESET_vReset();
  }
  HistoryLock lock(pHistory->Resource);
  const U32 R = u32Width(pHistory);
  const U32 N = HISTORY_pLiveRing(pHistory)->u16NextFreeColumn;
  const U32 u32Rows = std::min(u32Height(pHistory), static_cast<U32>(pBmp->pixels_high));
  // Ring columns from c on to frame columns from x on, ring rows from the top onto the frame's rows from the top:
  // both are stored by rows, so each row is one copy.
  auto columns = [&](U32 c, U32 x, U32 u32Count) {
    const U32 u32Wide = static_cast<U32>(pBmp->pixels_wide);
    if (u32Count == 0 || x >= u32Wide) return;
    u32Count = std::min(u32Count, u32Wide - x);
    for (U32 r = 0; r < u32Rows; ++r) {
      COLOR *pDest = &G_BITMAP_pcolPixels(pBmp)[G_BITMAP_szIndex(pBmp, static_cast<PIXEL>(x),
                                                                 pBmp->pixels_high - 1 - static_cast<PIXEL>(r))];
      std::memmove(pDest, &HISTORY_rPixel(pHistory->pBmp, c, r), u32Count * sizeof(COLOR));
    }
  };
  const U32 n = N == 0 ? std::min(R, W) : std::min(N, W);
  const U32 u32Newest = N == 0 ? R : N;  // one past the newest column
  columns(u32Newest - n, u32XOffset - n + 1, n);
  // Older columns from the end of the ring, left of them.
  const U32 u32Older = std::min(W - n, N == 0 ? 0 : R - N);
  columns(R - u32Older, u32XOffset - n + 1 - u32Older, u32Older);
}

COLOR colorBlend200(COLOR color, U32 u32DepthInSamples, BOOLEAN) {
  // The sample of 220 m.
  const U32 u32Limit = (440000000u / g_u32SpeedOfSoundInWater + 13) / 26;
  return u32DepthInSamples < u32Limit ? color : T_N_HISTORY_colorBackground();
}
COLOR colorBlend83(COLOR color, U32, BOOLEAN bNoiseTooHigh) {
  return bNoiseTooHigh ? T_N_HISTORY_colorBackground() : color;
}
COLOR colorBlendZPLeft(COLOR color, U32, BOOLEAN) { return color; }
COLOR colorBlendZPRight(COLOR color, U32, BOOLEAN) { return color; }

BOOLEAN T_N_HISTORY_bReverseScrollForMode(U32 u32PlaybackMode, BOOLEAN bReverseScroll) {
  if (u32PlaybackMode == 12 || (u32PlaybackMode >= 2 && u32PlaybackMode <= 5)) return TRUE;
  if (u32PlaybackMode == 13 || (u32PlaybackMode >= 7 && u32PlaybackMode <= 10)) return FALSE;
  return bReverseScroll;
}

BOOLEAN bVerticalScrollingWindow(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eSplit) {
  return eLayer == SONAR_SIDEVIEW || (eLayer == SONAR_SIDESCAN_PLUS_2D_PRIORITY && eSplit == SPLIT_RIGHT_WINDOW) ||
         (eLayer == CHART_PLUS_SIDESCAN_VIEW_PRIORITY && eSplit == SPLIT_LEFT_WINDOW);
}
