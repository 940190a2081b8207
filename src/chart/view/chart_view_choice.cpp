// The view choice: which map of which chart serves a scale around a centre, and the map context set up for it.
#include "chart/view/chart_view_choice.h"

#include <cmath>

#include "card/movinand.h"
#include "chart/chart_convert.h"
#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_setup.h"
#include "chartlib/nav/nv_navig.h"
#include "chartlib/reader/ch2_layer.h"
#include "settings/database.h"
#include "view/view.h"

namespace {

struct Walk {
  CHART_FILETYPE eType;
  U32 u32Source;
  bool bLakeOpen;
  POINT c;
};

// Whether the last choice of this task left out a chart file that failed to read with a map at its centre.
thread_local bool t_bUnreadableHere = false;

// A loaded chart of the requested kind whose source fits 'SCSL'; a file that failed to read is left out.
bool Qualifies(const Walk &w, SINT nChartId, MAPDIRECTORY2 **ppDirectory, const S32 **ppnBest) {
  if (nChartId < 0 || !T_CHART_bGetMapDirectory(ppDirectory, nChartId)) return false;
  if (U_CHART_CACHE_bIsUnreadable(nChartId)) {
    for (SINT j = 0; j < (*ppDirectory)->iNumOfMaps; ++j) {
      if (T_CHART_bMapContainsPoint(&(*ppDirectory)->sMapHeader[j], &w.c)) t_bUnreadableHere = true;
    }
    return false;
  }
  *ppnBest = T_CHART_pnBestChartScales(nChartId);
  if (*ppnBest == nullptr || U_CHART_CACHE_eGetChartFileType(nChartId) != w.eType) return false;
  return w.eType != CHART_FILETYPE_NV2 || w.bLakeOpen || T_CHART_bChartFitsSource(nChartId, w.u32Source);
}

// Map edge distance in MM a margin of pixels takes at the map's zoom: shifted by a count that can pass 31 or be
// negative, so in doubles.
double MarginMM(S32 nPixels, S32 nShift, long long llExtentMM, SLONG slResolution) {
  if (slResolution <= 0) return INFINITY;
  const double dPixels = nShift >= 0 ? std::ldexp(static_cast<double>(nPixels), nShift > 1000 ? 1000 : nShift)
                                     : static_cast<double>(nPixels >> (-nShift > 31 ? 31 : -nShift));
  return std::floor(dPixels * static_cast<double>(llExtentMM) / slResolution);
}

long long Wrapped(long long ll) { return ll < 0 ? ll + NV_WORLD : ll; }

bool Covers(const MAPHEADER2 &h, S32 nBest, S32 nChartScale, const POINT &c, const CHART_BORDER_PIXELS &b) {
  const S32 nShift = nChartScale - nBest + h.sEnvLim.iMaxOvz;
  const long long llWidth = Wrapped(static_cast<long long>(h.slRightInMercatorMeters) - h.slLeftInMercatorMeters);
  const long long llHeight = static_cast<long long>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
  const double dLeft = static_cast<double>(Wrapped(static_cast<long long>(c.x) - h.slLeftInMercatorMeters));
  const double dRight = static_cast<double>(Wrapped(static_cast<long long>(h.slRightInMercatorMeters) - c.x));
  const double dBottom = static_cast<double>(static_cast<long long>(c.y) - h.slBottomInMercatorMeters);
  const double dTop = static_cast<double>(static_cast<long long>(h.slTopInMercatorMeters) - c.y);
  return dLeft >= MarginMM(b.s_nBorderPixelsLeft, nShift, llWidth, h.slResolutionX) &&
         dRight >= MarginMM(b.s_nBorderPixelsRight, nShift, llWidth, h.slResolutionX) &&
         dBottom >= MarginMM(b.s_nBorderPixelsBottom, nShift, llHeight, h.slResolutionY) &&
         dTop >= MarginMM(b.s_nBorderPixelsTop, nShift, llHeight, h.slResolutionY);
}

bool AtCorrectScale(S32 nBest, S32 nChartScale, S32 nOverzoom) {
  if (nBest == CHART_NO_BEST_SCALE) return false;
  const long long b = nBest;
  return b - nOverzoom <= nChartScale && nChartScale <= b + nOverzoom;
}

// With the vendor's charts in the internal store and no chart preference, one chart serves the whole view:
// the one with a covering map at a correct scale (removable devices first) and the most maps at the centre.
SINT PickChart(const Walk &w, S32 nChartScale, const POINT &c, S32 nOverzoom, const CHART_BORDER_PIXELS &b) {
  SINT nCovering = -1, nCorrect = -1;
  S32 nCoveringMaps = 0, nCorrectMaps = 0;
  bool bCoveringRemovable = false;
  for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
    const SINT nId = T_CHART_nChartIdAt(n);
    MAPDIRECTORY2 *pDirectory = nullptr;
    const S32 *pnBest = nullptr;
    if (!Qualifies(w, nId, &pDirectory, &pnBest)) continue;
    S32 nContaining = 0;
    bool bCorrect = false, bCovering = false;
    for (SINT j = 0; j < pDirectory->iNumOfMaps; ++j) {
      const MAPHEADER2 &h = pDirectory->sMapHeader[j];
      if (T_CHART_bMapContainsPoint(&h, &c)) ++nContaining;
      if (!AtCorrectScale(pnBest[j], nChartScale, nOverzoom)) continue;
      bCorrect = true;
      if (Covers(h, pnBest[j], nChartScale, c, b)) bCovering = true;
    }
    if (nContaining == 0) continue;
    const bool bRemovable = T_CHART_bChartDeviceIsRemovable(nId) != FALSE;
    if (bCovering) {
      const bool bBetterDevice = bRemovable && !bCoveringRemovable;
      const bool bSameDevice = bRemovable == bCoveringRemovable;
      if (nCovering < 0 || bBetterDevice || (bSameDevice && nContaining > nCoveringMaps)) {
        nCovering = nId;
        nCoveringMaps = nContaining;
        bCoveringRemovable = bRemovable;
      }
    }
    if (bCorrect && (nCorrect < 0 || nContaining > nCorrectMaps)) {
      nCorrect = nId;
      nCorrectMaps = nContaining;
    }
  }
  return nCovering >= 0 ? nCovering : nCorrect;
}

struct Candidate {
  const MAPHEADER2 *pHeader = nullptr;
  S32 nBest = 0;
  S32 nSuitability = 0;
  bool bRemovable = false;
};

// A candidate on a removable device gives way only to another on a removable device.
bool Replaces(const Candidate &current, bool bRemovable) {
  return current.pHeader == nullptr || !current.bRemovable || bRemovable;
}

ERRORCODE SetUpContext(MAPCONTEXT2 *pMapContext, const MAPHEADER2 &h, S32 nBest, S32 nChartScale,
                       const POINT &c, POINT *pptCenterRel) {
  ch2_SetMapHeader(pMapContext, &h);
  const SINT nOvz = h.sEnvLim.iMaxOvz;
  ERRORCODE e = ch2_CalcMapZoom(pMapContext, nChartScale + nOvz - nBest, pMapContext->sVideoSize.iWidth,
                                pMapContext->sVideoSize.iHeight);
  if (CL_IsError(e)) return e;
  POINT abs = {0, 0};
  ch2_MeterToPixel(pMapContext, &c, &abs);
  const MAPZOOM2 &z = pMapContext->sMapZoom;
  const int nShift = nOvz < 0 ? 0 : (nOvz > 31 ? 31 : nOvz);
  auto origin = [nShift](long long llCentre, long long llWindow, long long llResolution) {
    long long o = llCentre - llWindow / 2;
    if (o < 0) o = 0;
    if (o > llResolution - llWindow) o = llResolution - llWindow;
    // Rounded down to a whole over-zoom step, as the chart view's origin is in map units.
    return static_cast<S32>((o >> nShift) * (1LL << nShift));
  };
  MAPVIEW2 &v = pMapContext->sMapView;
  const S32 ox = origin(abs.x, z.slGCSizeX, h.slResolutionX), oy = origin(abs.y, z.slGCSizeY, h.slResolutionY);
  v.sPointScreenOrg = {ox, oy};
  v.sPointLeftBottom = {ox, oy};
  v.sPointRightTop = {static_cast<S32>(static_cast<long long>(ox) + z.slGCSizeX),
                      static_cast<S32>(static_cast<long long>(oy) + z.slGCSizeY)};
  v.sPointMiddle = {static_cast<S32>((z.slGCSizeX + 2LL * ox) / 2), static_cast<S32>((z.slGCSizeY + 2LL * oy) / 2)};
  if (!CL_IsError(ch2_PixelToMeter(pMapContext, &v.sPointLeftBottom, &v.sLeftBottomInMM))) {
    ch2_PixelToMeter(pMapContext, &v.sPointRightTop, &v.sRightTopInMM);
  }
  v.fRange = static_cast<FLOAT>(static_cast<double>(h.fMinField) * z.fEle * CH2_RANGE_FACTOR);
  if (pptCenterRel != nullptr) T_CHART_vConvertMMtoRelPixel(pMapContext, &c, pptCenterRel);
  e = ch2_CalcChartView(pMapContext);
  if (CL_IsError(e)) return e;
  e = ch2_CountLayers(pMapContext);
  return CL_IsError(e) ? e : CHART_VIEW_CHOSEN;
}

}  // namespace

BOOLEAN T_CHART_bChartFitsSource(SINT nChartId, U32 u32Source) {
  const CHART_SELECT_FILE_TYPE eSource = T_CHART_eChartSelectFileType(nChartId);
  if (u32Source == CHART_SELECT_AUTO) {
    return eSource != CHART_SELECT_BOTTOMLAKECHIP && eSource != CHART_SELECT_TOPLAKECHIP ? TRUE : FALSE;
  }
  return static_cast<U32>(eSource) == u32Source ? TRUE : FALSE;
}

BOOLEAN T_CHART_bMapContainsPoint(const MAPHEADER2 *pHeader, const POINT *pptMM) {
  const MAPHEADER2 &h = *pHeader;
  if (pptMM->y < h.slBottomInMercatorMeters || pptMM->y > h.slTopInMercatorMeters) return FALSE;
  if (h.slRightInMercatorMeters < h.slLeftInMercatorMeters) {
    return pptMM->x <= h.slRightInMercatorMeters || pptMM->x >= h.slLeftInMercatorMeters ? TRUE : FALSE;
  }
  return pptMM->x >= h.slLeftInMercatorMeters && pptMM->x <= h.slRightInMercatorMeters ? TRUE : FALSE;
}

ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, const POINT *pptCenterMM,
                              MAPCONTEXT2 *pMapContext, POINT *pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN) {
  const POINT c = *pptCenterMM;
  Walk w = {eChartFileType, H_DATABASE_u32ValidOr(FCID("SCSL"), CHART_SELECT_AUTO),
            U_CHART_GENERIC_bIsChartCardOpen() != FALSE, c};
  t_bUnreadableHere = false;
  // One set of margins for the whole choice: the view task may lay out another pane meanwhile.
  const CHART_BORDER_PIXELS borders = T_CHART_sBorderPixels();
  SINT nOnly = -1;
  if (U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_BIC && H_DATABASE_u32ValidOr(FCID("SCNP"), 1) == 0 &&
      !w.bLakeOpen) {
    nOnly = PickChart(w, nChartScale, c, nAllowedOverzoomLevels, borders);
    if (nOnly < 0) return CHART_VIEW_NO_MAP;
  }
  Candidate lower, higher, uncovered;
  for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
    const SINT nId = T_CHART_nChartIdAt(n);
    MAPDIRECTORY2 *pDirectory = nullptr;
    const S32 *pnBest = nullptr;
    if ((nOnly >= 0 && nId != nOnly) || !Qualifies(w, nId, &pDirectory, &pnBest)) continue;
    const bool bRemovable = T_CHART_bChartDeviceIsRemovable(nId) != FALSE;
    for (SINT j = 0; j < pDirectory->iNumOfMaps; ++j) {
      const MAPHEADER2 &h = pDirectory->sMapHeader[j];
      const S32 b = pnBest[j];
      if (b == CHART_NO_BEST_SCALE || static_cast<long long>(nChartScale) < static_cast<long long>(b) - nAllowedOverzoomLevels) continue;
      if ((lower.pHeader != nullptr && b <= lower.nBest) || (higher.pHeader != nullptr && b >= higher.nBest)) continue;
      if (!T_CHART_bMapContainsPoint(&h, &c)) continue;
      if (!Covers(h, b, nChartScale, c, borders)) {
        if (uncovered.pHeader == nullptr || b > uncovered.nBest) uncovered = {&h, b, b - 25, bRemovable};
      } else if (nChartScale < b) {
        if (Replaces(higher, bRemovable)) higher = {&h, b, nChartScale - b, bRemovable};
      } else if (Replaces(lower, bRemovable)) {
        lower = {&h, b, b - nChartScale, bRemovable};
      }
    }
  }
  Candidate chosen;
  BOOLEAN bCovered = TRUE;
  if (lower.pHeader != nullptr) {
    chosen = lower;
    if (!chosen.bRemovable) chosen.nSuitability -= 25;
  } else if (higher.pHeader != nullptr) {
    chosen = higher;
    chosen.nSuitability -= chosen.bRemovable ? 50 : 75;
  } else if (uncovered.pHeader != nullptr) {
    chosen = uncovered;
    chosen.nSuitability -= 100;
    bCovered = FALSE;
  } else {
    return CHART_VIEW_NO_MAP;
  }
  if (pnSuitability != nullptr) *pnSuitability = chosen.nSuitability;
  if (pbCovered != nullptr) *pbCovered = bCovered;
  return SetUpContext(pMapContext, *chosen.pHeader, chosen.nBest, nChartScale, c, pptCenterRel);
}

BOOLEAN T_CHART_bUnreadableChartHere(void) { return t_bUnreadableHere ? TRUE : FALSE; }

void T_CHART_vConvertRelPixelToMM(const MAPCONTEXT2 *pMapContext, POINT *pPoint) {
  POINT abs = {0, 0};
  ch2_AbsolutePixels(pMapContext, pPoint, &abs);
  ch2_PixelToMeter(pMapContext, &abs, pPoint);
}

BOOLEAN T_CHART_bGetResourceContext(RESOURCECONTEXT2 **pResourceContext, SINT nChartId) {
  if (pResourceContext == nullptr) return FALSE;
  *pResourceContext = nChartId == -1 ? nullptr : T_CHART_pResourceContext(nChartId);
  return *pResourceContext != nullptr ? TRUE : FALSE;
}

BOOLEAN T_CHART_bGetCurrentMapContext(CHART_FILETYPE eChartFileType, const POINT *pptCenterMM,
                                      MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 **ppResourceContext) {
  T_CHART_vInitializeMapContext(pMapContext, 1024, 768);
  const bool bLeft = U_VIEW_eCurrentView() == CHART_PLUS_CHART_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW;
  S32 nScale = 0;
  if (!H_DATABASE_bFetchS32(bLeft ? FCID("SNCL") : FCID("SNCS"), &nScale, nullptr, nullptr) || nScale <= 7) return FALSE;
  POINT rel = {0, 0};
  const S32 nOverzoom = U_CHART_GENERIC_bIsChartCardOpen() ? 24 : 6;
  if (T_CHART_eChooseView(eChartFileType, nScale, pptCenterMM, pMapContext, &rel, nOverzoom, nullptr, nullptr, TRUE) !=
      CHART_VIEW_CHOSEN) {
    return FALSE;
  }
  T_CHART_bGetResourceContext(ppResourceContext, pMapContext->sMapHeader.iChartDeviceId);
  return TRUE;
}
