#include "sonar/history/windows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/tick.h"
#include "sonar/analysis/depth.h"
#include "sonar/history/color_table.h"
#include "sonar/ping_plan.h"
#include "sonar/ping_server.h"
#include "sonar/process/process.h"
#include "sonar/transducer.h"
#include "view/view.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"

SONAR_VIEW_INFO SonarViewInfo = {};

namespace {

// Each ring is made 820 x 480 pixels and shaped 800 x 480, or 480 x 800 for a window that scrolls downwards.
constexpr U32 kRingBufferPixels = 820 * 480;
U32 s_au32RingPixels[SONAR_WINDOWS][kRingBufferPixels / 2];
BITMAP s_aRingBitmaps[SONAR_WINDOWS];

BEAM_WINDOWS s_aBeams[SONAR_BEAMS] = {
    {FALSE, BLENDED_BEAM, colorBlend83, nullptr, nullptr},   {FALSE, BLENDED_BEAM, colorBlend200, nullptr, nullptr},
    {FALSE, NO_BEAM, colorBlendZPLeft, nullptr, nullptr},    {FALSE, NO_BEAM, colorBlendZPRight, nullptr, nullptr},
    {FALSE, NO_BEAM, nullptr, nullptr, nullptr},
};

constexpr U8 u8ZoomLevelTable[4] = {2, 4, 6, 8};

LAYER_ID CurrentView = UNKNOWN_VIEW;
BEAM s_beamSelect = 1;
std::atomic<U32> s_u32UnZoomedWidth = 200;  // the view task draws by it while the history task sets it
float s_fCurrentDepth = 0.0f;
float s_fCurrentDisplayedLowerRange = 0.0f;
std::atomic<BOOLEAN> bRtsWindowUpdateable{FALSE};  // set under RES_S_INFO, read by the history task's loop without it
std::atomic<BOOLEAN> bForceResample{FALSE};  // set by the history and view tasks, taken by processing
float s_fOldUpperDisplayedDepthMetres = -1.0f;
float s_fOldLowerDisplayedDepthMetres = -1.0f;
U32 s_u32OldUpperZoomDepthDigits = 0xFFFFFFFFu;
U32 s_u32OldLowerZoomDepthDigits = 0xFFFFFFFFu;
float s_fUpperZoomDisplayedDepthMetres = 0.0f;
float s_fOldLeftLowerDisplayedMetres = -1.0f;
float s_fLastDepth = 0.0f;
float s_fDeepestDepth = 0.0f;
U32 s_TimeStamp = 0;

SONAR_WINDOW &window(U32 n) { return SonarViewInfo.Window[n]; }

U32 u32Digits(float fMetres) {
  const double d = std::lround(dConvertFromInternal(fMetres, D_DEPTH, SonarViewInfo.unitsDepth));
  return d > 0.0 ? static_cast<U32>(d) : 0u;
}
float fMetresOfDigits(U32 u32Digits) {
  return static_cast<float>(dConvertToInternal(u32Digits, D_DEPTH, SonarViewInfo.unitsDepth));
}

void vFlag(SONAR_WINDOW &w) {
  w.bTriggerTotalScreenUpdate = TRUE;
  bForceResample = TRUE;
}

void vCopyRange(const SONAR_WINDOW &from, SONAR_WINDOW &to) { HISTORY_vCopyRange(&from, &to); }

void vShapeRing(U32 n) {
  SONAR_WINDOW &w = window(n);
  BITMAP &b = s_aRingBitmaps[n];
  const S32 wide = w.bVerticalScroll ? 480 : 800, high = w.bVerticalScroll ? 800 : 480;
  b = BITMAP{};
  b.pBuffer = s_au32RingPixels[n];
  b.pixels_wide = b.pixels_wide_full_screen = wide;
  b.pixels_high = b.pixels_high_full_screen = high;
  b.s32ClipLeft = b.s32ClipLeft_full_screen = 0;
  b.s32ClipBottom = b.s32ClipBottom_full_screen = 0;
  b.s32ClipRight = b.s32ClipRight_full_screen = wide - 1;
  b.s32ClipTop = b.s32ClipTop_full_screen = high - 1;
  b.__u32PixelWidthOfBuffer = static_cast<U32>(wide);
  b.__u32PixelHeightOfBuffer = static_cast<U32>(high);
  w.ScreenHistory.pBmp = &b;
  // Written only the first time: the primitives read the ring's mutex before they hold it.
  if (w.ScreenHistory.Resource != RES_HISTORY) w.ScreenHistory.Resource = RES_HISTORY;
  if (w.ScreenHistory.u16NextFreeColumn >= wide) w.ScreenHistory.u16NextFreeColumn = 0;
}

void vShow(U32 n, BEAM Beam, U32 u32Height, U32 u32Lookback = 40) {
  SONAR_WINDOW &w = window(n);
  w.Beam = Beam;
  w.u32HistoryHeight = u32Height;
  w.u32DepthRangeLookback = u32Lookback;
  if (Beam < SONAR_BEAMS) s_aBeams[Beam].pMain = &w;
}

bool bTransducerKind15(void) {
  for (FOURCHARID Id : {FCID("YST1"), FCID("YST2"), FCID("YST3")}) {
    U32 u32 = 0;
    if (H_DATABASE_bFetchU32(Id, &u32, nullptr, nullptr) && u32 == 15) return true;
  }
  return false;
}

bool bWindowShows(BEAM Beam) {
  for (const SONAR_WINDOW &w : SonarViewInfo.Window) {
    if (w.Beam == Beam) return true;
  }
  return false;
}

}  // namespace

void HISTORY_vCopyRange(const SONAR_WINDOW *pFrom, SONAR_WINDOW *pTo) {
  pTo->bManualDepthRange = pFrom->bManualDepthRange;
  pTo->fUpperDisplayedMetres = pFrom->fUpperDisplayedMetres;
  pTo->fLowerDisplayedMetres = pFrom->fLowerDisplayedMetres;
  pTo->u32UpperDigits = pFrom->u32UpperDigits;
  pTo->u32LowerDigits = pFrom->u32LowerDigits;
  pTo->u32UpperSample = pFrom->u32UpperSample;
  pTo->u32LowerSample = pFrom->u32LowerSample;
}

BEAM_WINDOWS *HISTORY_pBeamWindows(BEAM Beam) { return Beam < SONAR_BEAMS ? &s_aBeams[Beam] : nullptr; }
LAYER_ID HISTORY_eCurrentView(void) { return CurrentView; }
void HISTORY_vSetBeamSelect(BEAM Beam) { s_beamSelect = Beam; }
void HISTORY_vSetCurrentDepth(float fMetres) { s_fCurrentDepth = fMetres; }
void HISTORY_vSetUnzoomedWidth(U32 u32Width) { s_u32UnZoomedWidth = u32Width; }
U32 HISTORY_u32UnzoomedWidth(void) { return s_u32UnZoomedWidth; }
BEAM HISTORY_BeamSelect(void) { return s_beamSelect; }
std::atomic<BOOLEAN> *HISTORY_pbForceResample(void) { return &bForceResample; }
BOOLEAN HISTORY_bRtsWindowUpdateable(void) { return bRtsWindowUpdateable; }
void HISTORY_vResetRangeTrackingForTest(void) {
  s_fDeepestDepth = s_fLastDepth = s_fUpperZoomDisplayedDepthMetres = s_fCurrentDisplayedLowerRange = 0.0f;
  s_TimeStamp = 0;
  s_fOldUpperDisplayedDepthMetres = s_fOldLowerDisplayedDepthMetres = s_fOldLeftLowerDisplayedMetres = -1.0f;
  s_u32OldUpperZoomDepthDigits = s_u32OldLowerZoomDepthDigits = 0xFFFFFFFFu;
}

BOOLEAN HISTORY_bSideRangeView(LAYER_ID eView) {
  switch (eView) {
    case SONAR_SIDESCAN_PLUS_2D_PRIORITY:
    case SONAR_SIDEVIEW_AND_DOWN:
    case SONAR_SIDEVIEW:
    case CHART_PLUS_SIDESCAN_VIEW_PRIORITY:
    case SONAR_2D_PLUS_ZF_VIEW_PRIORITY:
    case CHART_PLUS_ZF_VIEW_PRIORITY: return TRUE;
    default: return FALSE;
  }
}

U32 HISTORY_u32ZoomLevel(U32 u32StoredLevel) { return std::min<U32>(u32StoredLevel, 3); }
U8 HISTORY_u8ZoomFactor(U32 u32StoredLevel) { return u8ZoomLevelTable[HISTORY_u32ZoomLevel(u32StoredLevel)]; }

U32 u32CalculateSamples(U32 u32Digits) {
  const double dRoundTrip = fMetresOfDigits(u32Digits) * 2000000.0 / g_u32SpeedOfSoundInWater;
  return (static_cast<U32>(dRoundTrip) + 13) / 26;
}

U32 u32DepthToPixel(const SONAR_WINDOW *pSonarWindow, float fDepth, U32 u32ScreenHeight) {
  const float fTop = pSonarWindow->fUpperDisplayedMetres, fBottom = pSonarWindow->fLowerDisplayedMetres;
  if (fDepth <= fTop) return 0;
  if (fDepth > fBottom || fBottom <= fTop) return u32ScreenHeight;
  return static_cast<U32>(u32ScreenHeight * (fDepth - fTop) / (fBottom - fTop) + 0.5f);
}

void vSetupSonarWindows(void) {
  for (BEAM_WINDOWS &b : s_aBeams) b.pMain = b.pZoom = nullptr;
  SonarViewInfo.RTSBeam = NO_BEAM;
  for (U32 n = 0; n < SONAR_WINDOWS; ++n) {
    window(n).Beam = NO_BEAM;
    window(n).bVerticalScroll = FALSE;
  }
  switch (CurrentView) {
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case SONAR_VIEW_PRIORITY:
    case SONAR_FLASHER_PRIORITY:
    case SONAR_3D_PLUS_2D_VIEW_PRIORITY:
    case DOWNRIGGER_VIEW_PRIORITY:
    case CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY:
    case MEGA_DIGIT_VIEW_PRIORITY:
      vShow(0, s_beamSelect, 480);
      SonarViewInfo.RTSBeam = s_beamSelect == BLENDED_BEAM ? 1 : s_beamSelect;
      break;
    case SONAR_SIDEVIEW_AND_DOWN: {
      static const U32 au32Down[4] = {239, 239, 480, 267}, au32Side[4] = {318, 237, 480, 267};
      const U32 q = std::min<U32>(SonarViewInfo.eQuadLayout, 3);
      vShow(0, 1, au32Down[q]);
      vShow(1, 2, au32Side[q]);
      vShow(2, 3, au32Side[q]);
      if (SonarViewInfo.eQuadLayout == QUAD_LAYOUT_VERTICAL) window(1).bVerticalScroll = window(2).bVerticalScroll = TRUE;
      break;
    }
    case SONAR_ZOOM_VIEW_PRIORITY:
      vShow(0, s_beamSelect, 480, std::min<U32>(s_u32UnZoomedWidth.load(), 200));
      window(1).Beam = s_beamSelect;
      window(1).u32HistoryHeight = 480;
      if (s_beamSelect < SONAR_BEAMS) s_aBeams[s_beamSelect].pZoom = &window(1);
      break;
    case SONAR_DUAL_BEAM_VIEW_PRIORITY:
      vShow(0, 1, 480);
      vShow(1, bTransducerKind15() ? 2 : 0, 480);
      break;
    default: break;
  }
  const COLOR background = T_N_HISTORY_colorBackground();
  {
    // The view task reads the rings under RES_HISTORY: a ring half reshaped has no pixels yet.
    HistoryLock history(RES_HISTORY);
    for (U32 n = 0; n < SONAR_WINDOWS; ++n) {
      vShapeRing(n);
      COLOR *pc = reinterpret_cast<COLOR *>(s_au32RingPixels[n]);
      std::fill(pc, pc + kRingBufferPixels, background);
    }
  }
  H_DATABASE_bUpdateValueU32(FCID("CSRB"), SonarViewInfo.RTSBeam, P_NORMAL);
}

void vCalculateDisplayedDepthRanges(BOOLEAN bForceRecalculation) {
  SONAR_WINDOW &w = window(0);
  if (bForceRecalculation || std::fabs(w.fUpperDisplayedMetres - s_fOldUpperDisplayedDepthMetres) > 0.0001f) {
    w.u32UpperDigits = u32Digits(w.fUpperDisplayedMetres);
    w.u32UpperSample = u32CalculateSamples(w.u32UpperDigits);
    s_fOldUpperDisplayedDepthMetres = w.fUpperDisplayedMetres;
    vFlag(w);
  }
  if (bForceRecalculation || std::fabs(w.fLowerDisplayedMetres - s_fOldLowerDisplayedDepthMetres) > 0.0001f) {
    H_DATABASE_bUpdateValueFloat(FCID("CSLD"), w.fLowerDisplayedMetres, P_NORMAL);
    w.u32LowerDigits = u32Digits(w.fLowerDisplayedMetres);
    w.u32LowerSample = u32CalculateSamples(w.u32LowerDigits);
    s_fOldLowerDisplayedDepthMetres = w.fLowerDisplayedMetres;
    vFlag(w);
  }
}

void vAutoSelectLowerDepthRange(void) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (s_fCurrentDepth >= s_fDeepestDepth) {
    s_fDeepestDepth = s_fCurrentDepth;
    s_TimeStamp = u32Now;
  } else if (u32Now - s_TimeStamp > 5000) {
    s_fDeepestDepth = (s_fDeepestDepth - s_fCurrentDepth) * 5000.0f / static_cast<float>(u32Now - s_TimeStamp) +
                      s_fCurrentDepth;
  }
  SONAR_WINDOW &w = window(0);
  const U32 u32Depth = u32Digits(std::max(s_fDeepestDepth, w.fUpperDisplayedMetres));
  const U16 u16Range = S_DEPTH_u16SelectDepthRange(static_cast<U16>(std::min<U32>(u32Depth, 0xFFFF)),
                                                   SonarViewInfo.unitsDepth);
  s_fCurrentDisplayedLowerRange = fMetresOfDigits(u16Range);
  w.fLowerDisplayedMetres = s_fCurrentDisplayedLowerRange;
  vCalculateDisplayedDepthRanges(FALSE);
}

float T_N_HISTORY_fGetLowerRangeForDisplay(void) {
  float fSetting = 0.0f;
  H_DATABASE_bFetchFloat(FCID("YSLD"), &fSetting, nullptr, nullptr);
  if (T_N_PING_bAutoDepthRange(fSetting, SonarViewInfo.unitsDepth)) {
    log_me("[%d]%s: in auto, lower range = %f", __LINE__, __func__, s_fCurrentDisplayedLowerRange);
    return s_fCurrentDisplayedLowerRange;
  }
  log_me("[%d]%s: in manual, lower range = %f", __LINE__, __func__, fSetting);
  return fSetting;
}

void vSetupZoomRange(BOOLEAN bForceRecalculation) {
  if (!(s_fCurrentDepth > 0.0f)) return;
  SONAR_WINDOW &z = window(1);
  if (SonarViewInfo.bBottomLockZoom) {
    const U32 u32Digit = u32Digits(SonarViewInfo.fBottomRange);
    z.u32UpperDigits = u32Digit;
    if (!bForceRecalculation && u32Digit == s_u32OldUpperZoomDepthDigits) return;
    const U32 x = static_cast<U32>(fMetresOfDigits(u32Digit) * 2000000.0 / g_u32SpeedOfSoundInWater);
    z.u32UpperSample = (x + 13) / 26;
    z.u32LowerSample = (x + 13) / 130;
    z.u32LowerDigits = 0;
    z.fUpperDisplayedMetres = SonarViewInfo.fBottomRange;
    z.fLowerDisplayedMetres = 0.2f * SonarViewInfo.fBottomRange;
    s_u32OldUpperZoomDepthDigits = u32Digit;
    vFlag(z);
    return;
  }
  const SONAR_WINDOW &w = window(0);
  const U32 u32Height =
      u32Digits((w.fLowerDisplayedMetres - w.fUpperDisplayedMetres) / HISTORY_u8ZoomFactor(SonarViewInfo.u32ZoomLevel));
  const float H = fMetresOfDigits(u32Height);
  if (H > 0.0f) {  // the bottom's place in the zoom window
    const float g = (s_fCurrentDepth - s_fUpperZoomDisplayedDepthMetres) / H;
    if (g < 0.6f) {
      s_fUpperZoomDisplayedDepthMetres = s_fCurrentDepth - 0.85f * H;
    } else if (g > 0.9f) {
      s_fUpperZoomDisplayedDepthMetres = s_fCurrentDepth - 0.65f * H;
    }
  }
  if (!(s_fUpperZoomDisplayedDepthMetres > 0.0f)) s_fUpperZoomDisplayedDepthMetres = 0.0f;
  z.bManualDepthRange = FALSE;
  z.u32UpperDigits = u32Digits(s_fUpperZoomDisplayedDepthMetres);
  z.u32LowerDigits = z.u32UpperDigits + u32Height;
  if (bForceRecalculation || z.u32UpperDigits != s_u32OldUpperZoomDepthDigits ||
      z.u32LowerDigits != s_u32OldLowerZoomDepthDigits) {
    z.u32UpperSample = u32CalculateSamples(z.u32UpperDigits);
    z.u32LowerSample = u32CalculateSamples(z.u32LowerDigits);
    z.fUpperDisplayedMetres = fMetresOfDigits(z.u32UpperDigits);
    z.fLowerDisplayedMetres = fMetresOfDigits(z.u32LowerDigits);
    s_u32OldUpperZoomDepthDigits = z.u32UpperDigits;
    s_u32OldLowerZoomDepthDigits = z.u32LowerDigits;
    vFlag(z);
  }
}

void vSetSideBeamRange(BOOLEAN bForceRecalculation) {
  double dMax;
  switch (SonarViewInfo.unitsDepth) {
    case U_FEET: dMax = dConvertToInternal(160.0, D_DEPTH, U_FEET); break;
    case U_FATHOMS: dMax = dConvertToInternal(30.0, D_DEPTH, U_FATHOMS); break;
    case U_METRES: dMax = 50.0; break;
    default:
      ERROR_error(__FILE__, __LINE__, "Invalid Units");
      U_RESET_vReset();
  }
  SONAR_WINDOW &w0 = window(0), &w1 = window(1), &w2 = window(2);
  float fRange = static_cast<float>(dMax);
  if (fRange >= w0.fLowerDisplayedMetres) {
    fRange = w0.fLowerDisplayedMetres;
    w1.bManualDepthRange = w0.bManualDepthRange;
  } else {
    w1.bManualDepthRange = FALSE;
  }
  U32 u32Side = 0;
  bool bAutomatic = false;
  if (!(fRange > 2.0f) && !(H_DATABASE_bFetchU32(FCID("YST3"), &u32Side, nullptr, nullptr) && u32Side == 16)) {
    bAutomatic = true;
    if (std::fabs(s_fCurrentDepth - s_fLastDepth) >= 2.0f) s_fLastDepth = s_fCurrentDepth;
    const double d = dConvertFromInternal(s_fLastDepth, D_DEPTH, U_FEET);
    const double dFeet = d <= 10 ? 50 : d <= 20 ? 5 * d : d <= 25 ? 100 : d <= 40 ? std::min(4 * d, 150.0)
                         : d <= 50 ? 150 : std::min(3 * d, 240.0);
    fRange = static_cast<float>(dConvertToInternal(dFeet, D_DEPTH, U_FEET));
  }
  H_DATABASE_bUpdateValueFloat(FCID("CSIR"), bAutomatic ? fRange : 0.0f, P_NORMAL);
  if (bForceRecalculation || std::fabs(fRange - s_fOldLeftLowerDisplayedMetres) > 0.0001f) {
    w1.fUpperDisplayedMetres = 0.0f;
    w1.u32UpperDigits = w1.u32UpperSample = 0;
    w1.fLowerDisplayedMetres = fRange;
    w1.u32LowerDigits = u32Digits(fRange);
    w1.u32LowerSample = u32CalculateSamples(w1.u32LowerDigits);
    s_fOldLeftLowerDisplayedMetres = fRange;
    vFlag(w1);
    if (bForceRecalculation) vCopyRange(w1, w2);
  } else if (std::fabs(w2.fLowerDisplayedMetres - fRange) > 0.0001f) {
    vCopyRange(w1, w2);
    w2.bTriggerTotalScreenUpdate = TRUE;
  }
}

void vSelectPingMode(void) {
  float fDepth = 0.0f;
  const bool bDepth = H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, nullptr, nullptr);
  U32 u32State = 0;
  H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
  if (u32State == STATE_PLAYBACK) {
    U32 u32Mask = 0;
    H_DATABASE_bFetchU32(FCID("CSBP"), &u32Mask, nullptr, nullptr);
    for (U32 b = 0; b < 4; ++b) s_aBeams[b].bPinging = (u32Mask & (1u << b)) ? TRUE : FALSE;
    return;
  }
  const U32 u32Sources = T_N_PING_u32GetSourcesSelectedByLocal();
  const bool bSource0 = (u32Sources & 1) != 0, bSource12 = (u32Sources & 6) != 0;
  const bool bPos = u32State == STATE_POINT_OF_SALE;
  const bool bFlank = S_TRANSDUCER_bIsFlankscan(), bPlumb = S_TRANSDUCER_bIsPlumbscan();
  s_aBeams[0].bPinging = bSource0 && (s_beamSelect == 4 || s_beamSelect == 0 || bWindowShows(0) || bWindowShows(4));
  s_aBeams[1].bPinging = bSource0 && s_beamSelect != NO_BEAM;
  s_aBeams[2].bPinging = bSource0 && (bPos || bWindowShows(2) || bFlank ||
                                      (bPlumb && (s_beamSelect == 2 || (bDepth && fDepth <= 5.0f))));
  s_aBeams[3].bPinging = bSource12 && (bPos || bWindowShows(3) || bFlank || bPlumb);
}

void vTriggerAllTotalScreenUpdate(void) {
  HistoryLock lock(RES_S_INFO);
  for (SONAR_WINDOW &w : SonarViewInfo.Window) w.bTriggerTotalScreenUpdate = TRUE;
}

void vVerifyAndUpdateWindowSettings(LAYER_ID LayerId) {
  if (LayerId == CurrentView) return;
  CurrentView = LayerId;
  vSetupSonarWindows();
  bRtsWindowUpdateable = (LayerId == DIAGNOSTIC_A_SCOPE || LayerId == CHART_PLUS_2D_VIEW_PRIORITY ||
                          LayerId == SONAR_VIEW_PRIORITY || LayerId == SONAR_SIDESCAN_PLUS_2D_PRIORITY ||
                          LayerId == MEGA_DIGIT_VIEW_PRIORITY || LayerId == SONAR_FLASHER_PRIORITY)
                             ? TRUE
                             : FALSE;
  float fUpper = 0.0f;
  if (LayerId != SONAR_ZOOM_VIEW_PRIORITY) H_DATABASE_bFetchFloat(FCID("SSUD"), &fUpper, nullptr, nullptr);
  window(0).fUpperDisplayedMetres = fUpper;
  vCalculateDisplayedDepthRanges(TRUE);
  if (LayerId == SONAR_ZOOM_VIEW_PRIORITY) {
    vSetupZoomRange(TRUE);
  } else if (HISTORY_bSideRangeView(LayerId)) {
    vSetSideBeamRange(TRUE);
  } else if (LayerId == SONAR_DUAL_BEAM_VIEW_PRIORITY) {
    vCopyRange(window(0), window(1));
  }
  vTriggerAllTotalScreenUpdate();
  bForceResample = TRUE;
  vSelectPingMode();
}

const SONAR_HISTORY *HISTORY_pLiveRing(const SONAR_HISTORY *pRing) {
  for (const SONAR_WINDOW &w : SonarViewInfo.Window) {
    if (pRing->pBmp != nullptr && w.ScreenHistory.pBmp == pRing->pBmp) return &w.ScreenHistory;
  }
  return pRing;
}

void vCopyHistoryToBitmapGeneric(const BITMAP *pBmp, const SONAR_WINDOW *pWindow, const POINT *pDeepOldest,
                                 const POINT *pShallowYoungest) {
  if (pWindow->ScreenHistory.pBmp == nullptr) return;
  HistoryLock lock(pWindow->ScreenHistory.Resource);
  const SONAR_HISTORY &h = *HISTORY_pLiveRing(&pWindow->ScreenHistory);
  const S32 R = h.pBmp->pixels_wide, H = h.pBmp->pixels_high;
  const S32 dx = pDeepOldest->x >= pShallowYoungest->x ? 1 : -1, dy = pDeepOldest->y >= pShallowYoungest->y ? 1 : -1;
  const S32 nWide = std::abs(pDeepOldest->x - pShallowYoungest->x) + 1;
  const S32 nHigh = std::abs(pDeepOldest->y - pShallowYoungest->y) + 1;
  // Ring columns run along x (or y when scrolling downwards), ring rows across.
  const S32 nColumns = std::min(pWindow->bVerticalScroll ? nHigh : nWide, R);
  const S32 nRows = std::min(pWindow->bVerticalScroll ? nWide : nHigh, H);
  auto put = [&](S32 x, S32 y, COLOR c) {
    if (x >= 0 && y >= 0 && x < pBmp->pixels_wide && y < pBmp->pixels_high) {
      G_BITMAP_pcolPixels(pBmp)[G_BITMAP_szIndex(pBmp, x, y)] = c;
    }
  };
  for (S32 k = 0; k < nColumns; ++k) {
    const U32 u32Column = static_cast<U32>((h.u16NextFreeColumn + 2 * R - 1 - k) % R);
    if (pWindow->bVerticalScroll && T_VIEW_bViewUpdateCancelled()) return;
    for (S32 j = 0; j < nRows; ++j) {
      if (!pWindow->bVerticalScroll && T_VIEW_bViewUpdateCancelled()) return;
      const COLOR c = HISTORY_rPixel(h.pBmp, u32Column, static_cast<U32>(j));
      if (pWindow->bVerticalScroll) {
        put(pShallowYoungest->x + j * dx, pShallowYoungest->y + k * dy, c);
      } else {
        put(pShallowYoungest->x + k * dx, pShallowYoungest->y + j * dy, c);
      }
    }
  }
}
