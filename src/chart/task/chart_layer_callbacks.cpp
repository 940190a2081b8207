// The layer-code callback chain of a chart render and the port-services symbols. All of it runs in the chart
// task while it draws a chart image.
#include "chart/task/chart_layer_callbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_cache.h"
#include "chart/chart_lock.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_setup.h"
#include "chart/task/chart_render.h"
#include "chart/task/chart_task.h"
#include "chartlib/bp_services.h"
#include "chartlib/info/ap_photo.h"
#include "chartlib/nav/nv_navig.h"
#include "chartlib/reader/ch2_layer.h"
#include "draw/color.h"
#include "imaging/picture/iit_toolkit.h"
#include "imaging/picture/itl_kernels.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/u_nav.h"
#include "settings/database.h"
#include "view/buffers.h"

namespace {

constexpr S32 kRotW = 1280, kRotH = 1280;
constexpr S32 kW = CHART_IMAGE_WIDTH, kH = CHART_IMAGE_HEIGHT;
constexpr U32 kPhotoFillEntry = 151;
constexpr UCHAR kAreaLayer = 2;

// Degrees, by chart scale - 8.
constexpr double kSec = 1.0 / 3600.0, kMin = 1.0 / 60.0;
const double dLatLonLineSpacing[18] = {0.5 * kSec, kSec,      kSec,      2 * kSec,  5 * kSec,  10 * kSec,
                                       15 * kSec,  30 * kSec, kMin,      2 * kMin,  5 * kMin,  10 * kMin,
                                       15 * kMin,  30 * kMin, 1.0,       2.0,       5.0,       10.0};
const double dLatLonLineSpacingCartography[18] = {kSec,      2 * kSec,  3 * kSec,  6 * kSec,  15 * kSec, 30 * kSec,
                                                  kMin,      2 * kMin,  3 * kMin,  6 * kMin,  15 * kMin, 30 * kMin,
                                                  1.0,       2.0,       3.0,       6.0,       15.0,      30.0};

alignas(4) U16 s_aPhotoFinalBuffer[kW * kH];
alignas(4) U16 s_aPhotoRotateBuffer[kRotW * kRotH];
SINT s_aInverseMask[(kW + 31) / 32 * kH];
AP_TOPDOWN_INFO_PHOTOS s_ApTopDownInfo;

long long wrapX(long long x) { return nv_WrapX(x); }

void handOn(PLTK_WINDOWINFO *pWi, PL_LAYERCODE_CALLBACK pfnNext, UCHAR ucLayerCode) {
  pWi->LayerCodeCallback = pfnNext;
  pfnNext(pWi, ucLayerCode);
}

U32 photoAlphaSetting(void) {
  U32 u32Spot = 60;
  if (!H_DATABASE_bFetchU32(FCID("SPOT"), &u32Spot, nullptr, nullptr)) u32Spot = 60;
  return u32Spot;
}

struct Area {
  long long x0, y0, x1, y1;  // lower left, upper right (Mercator metres)
};

// Reads the visible part of one photo into the buffer; false when it was skipped or could not be read.
bool readPhoto(const AP_TOPDOWN_INFO &photo, const Area &area, S32 nApChart, const NAV_VIEW_INFO *pNVI,
               bool bRotating, U16 *pBuffer) {
  const long long pl = photo.sAreaCovered.sLowerLeft.ilongitude, pb = photo.sAreaCovered.sLowerLeft.ilatitude;
  const long long pr = photo.sAreaCovered.sUpperRight.ilongitude, pt = photo.sAreaCovered.sUpperRight.ilatitude;
  if (pr <= pl || pt <= pb) {
    // The covered size divides the source rectangle: an empty photo would stop the task.
    log_me("[%d]%s: photo %.40s covers no area, skipped\n", __LINE__, __func__,
           reinterpret_cast<const char *>(photo.ucFilePath));
    return false;
  }
  const long long x0 = std::max(area.x0, pl), y0 = std::max(area.y0, pb);
  const long long x1 = std::min(area.x1, pr), y1 = std::min(area.y1, pt);
  if (x1 <= x0 || y1 <= y0) {
    log_me("[%d]%s: photo %.40s not visible, skipped\n", __LINE__, __func__,
           reinterpret_cast<const char *>(photo.ucFilePath));
    return false;
  }
  const POINT centreOffset = bRotating ? POINT{kRotW / 2, kRotH / 2} : pNVI->CenterOffset;
  POINT ll = {static_cast<S32>(wrapX(x0 - pNVI->ptOffsetCenterMM.x)), static_cast<S32>(y0 - pNVI->ptOffsetCenterMM.y)};
  POINT ur = {static_cast<S32>(wrapX(x1 - pNVI->ptOffsetCenterMM.x)), static_cast<S32>(y1 - pNVI->ptOffsetCenterMM.y)};
  U_NAV_vConvertMMToPixelNoRotation(&ll, &centreOffset, pNVI->nPixelsPerMMM);
  U_NAV_vConvertMMToPixelNoRotation(&ur, &centreOffset, pNVI->nPixelsPerMMM);
  const S32 nH = bRotating ? kRotH : kH;
  const ItlRect dst = {ll.x, nH - ur.y, ur.x - ll.x, ur.y - ll.y};
  const unsigned long long w = static_cast<unsigned long long>(pr - pl), h = static_cast<unsigned long long>(pt - pb);
  const unsigned long long xres = photo.usXResolution, yres = photo.usYResolution;
  const ItlRect src = {static_cast<S32>(xres * static_cast<unsigned long long>(x0 - pl) / w),
                       static_cast<S32>(yres * static_cast<unsigned long long>(pt - y1) / h),
                       static_cast<S32>(xres * static_cast<unsigned long long>(x1 - x0) / w),
                       static_cast<S32>(yres * static_cast<unsigned long long>(y1 - y0) / h)};
  char *pcPath = U_CHART_CACHE_pComposeAerialPhotoName(nApChart, reinterpret_cast<const char *>(photo.ucFilePath));
  if (pcPath == nullptr) return false;
  ItlImage image = {pBuffer, bRotating ? kRotW : kW, nH, 2, static_cast<U32>((bRotating ? kRotW : kW) * nH * 2)};
  int nResult;
  {
    CHART_LOCK iit(RES_IIT);
    nResult = iitReadImage(pcPath, &image, &src, &dst);
  }
  if (nResult != 0) log_me("[%d]%s: photo %s not read (%d)\n", __LINE__, __func__, pcPath, nResult);
  H_MEMORY_vFree(pcPath);
  return nResult == 0;
}

// The best photos for the area in batches, retrying other ranges while the first query finds none; whether any
// photo was found.
bool queryAndRead(S32 nApChart, const Area &area, double dRange, const NAV_VIEW_INFO *pNVI, bool bRotating) {
  static const double kRetry[] = {0.5, 2.0, 0.25, 4.0, 0.125, 8.0};
  AP_VIEW_CORNERS corners = {{static_cast<SINT>(area.x0), static_cast<SINT>(area.y0)},
                             {static_cast<SINT>(area.x1), static_cast<SINT>(area.y1)}};
  AP_SECTIONCONTEXT cursor{};
  ERRORCODE e = ap_GetBestTopdownPhotosInfoInViewInDevice(nApChart, TRUE, dRange, corners, &cursor, &s_ApTopDownInfo);
  for (size_t n = 0; s_ApTopDownInfo.iNoOfPhotos == 0 && n < std::size(kRetry); ++n) {
    cursor = {};
    e = ap_GetBestTopdownPhotosInfoInViewInDevice(nApChart, TRUE, dRange * kRetry[n], corners, &cursor,
                                                  &s_ApTopDownInfo);
  }
  if (s_ApTopDownInfo.iNoOfPhotos == 0) return false;
  U16 *pBuffer = bRotating ? s_aPhotoRotateBuffer : s_aPhotoFinalBuffer;
  for (;;) {
    const U16 nPhotos = std::min<U16>(s_ApTopDownInfo.iNoOfPhotos, AP_PHOTOS_PER_CALL);
    for (U16 i = 0; i < nPhotos; ++i) readPhoto(s_ApTopDownInfo.sAp_TopDown_Info[i], area, nApChart, pNVI, bRotating, pBuffer);
    if (e != AP_WARN_CALL_AGAIN) break;
    e = ap_GetBestTopdownPhotosInfoInViewInDevice(nApChart, FALSE, dRange, corners, &cursor, &s_ApTopDownInfo);
    if (e != AP_WARN_CALL_AGAIN && e != CHART_RENDER_COMPLETE && e != AP_WARN_NO_PHOTOS) break;
  }
  return true;
}

void drawPhotos(const NAV_VIEW_INFO *pNVI, const CHART_IMAGE *pImage) {
  const S32 nApChart = U_CHART_CACHE_s32GetAPChartId(pImage->MapContext.sMapHeader.iChartDeviceId);
  if (nApChart < 0 || pNVI->nPixelsPerMMM <= 0) return;
  BITMAP finalBitmap;
  G_BUFFERS_pCreateBitmap(kW, kH, &finalBitmap, reinterpret_cast<U32 *>(s_aPhotoFinalBuffer));
  // The image's bounds, from its drawing context: the map view of its chart context is smaller than the image
  // when the chart library keeps its fixed window past a map's largest scale.
  const long long llCx = pNVI->ptOffsetCenterMM.x, llCy = pNVI->ptOffsetCenterMM.y, llPpm = pNVI->nPixelsPerMMM;
  const long long llLeft = pNVI->CenterOffset.x * (1LL << 20) / llPpm;
  const long long llRight = (kW - static_cast<long long>(pNVI->CenterOffset.x)) * (1LL << 20) / llPpm;
  const long long llBelow = pNVI->CenterOffset.y * (1LL << 20) / llPpm;
  const long long llAbove = (kH - static_cast<long long>(pNVI->CenterOffset.y)) * (1LL << 20) / llPpm;
  S32 s32Orientation = 0;
  H_DATABASE_bFetchS32(FCID("SCOR"), &s32Orientation, nullptr, nullptr);
  const bool bRotating = s32Orientation != 0;
  Area area = {wrapX(llCx - llLeft), llCy - llBelow, wrapX(llCx + llRight), llCy + llAbove};
  BITMAP *pTarget = pNVI->pBitmap;
  if (bRotating) {
    const POINT ll = {static_cast<S32>(area.x0), static_cast<S32>(area.y0)};
    const POINT ur = {static_cast<S32>(area.x1), static_cast<S32>(area.y1)};
    POINT mid = {0, 0};
    nv_MiddleMMPosition(&ll, &ur, &mid);
    long long w = area.x1 - area.x0;
    if (w < 0) w += NV_CIRCUMFERENCE_M;
    const long long h = area.y1 - area.y0;
    const long long half = static_cast<long long>((std::sqrt(static_cast<double>(w * w + h * h)) + 1.0) / 2.0);
    area = {wrapX(mid.x - half), mid.y - half, wrapX(mid.x + half), mid.y + half};
    std::fill(std::begin(s_aPhotoFinalBuffer), std::end(s_aPhotoFinalBuffer), gCOLOR_pcolColorTable[kPhotoFillEntry]);
    std::fill(std::begin(s_aPhotoRotateBuffer), std::end(s_aPhotoRotateBuffer), gCOLOR_pcolColorTable[kPhotoFillEntry]);
  } else {
    std::memcpy(s_aPhotoFinalBuffer, G_BITMAP_pcolPixels(pTarget), sizeof s_aPhotoFinalBuffer);
  }
  if (!queryAndRead(nApChart, area, pImage->MapContext.sMapView.fRange, pNVI, bRotating)) return;
  if (bRotating) {
    const ItlImage src = {s_aPhotoRotateBuffer, kRotW, kRotH, 2, sizeof s_aPhotoRotateBuffer};
    ItlImage dst = {s_aPhotoFinalBuffer, kW, kH, 2, sizeof s_aPhotoFinalBuffer};
    itlRotateImage(&src, &dst, kRotW / 2, kRotH / 2, kW / 2, kH / 2, static_cast<float>(pNVI->nChartRotation),
                   ITL_NEAREST);
  }
  const U8 u8Alpha = static_cast<U8>(photoAlphaSetting() * 255 / 100);
  COLOR *pChart = G_BITMAP_pcolPixels(pTarget);
  for (PIXEL y = pTarget->s32ClipBottom; y <= pTarget->s32ClipTop; ++y) {
    for (PIXEL x = pTarget->s32ClipLeft; x <= pTarget->s32ClipRight; ++x) {
      const size_t n = G_BITMAP_szIndex(pTarget, x, y);
      pChart[n] = T_CHART_colBlendPhoto(pChart[n], s_aPhotoFinalBuffer[G_BITMAP_szIndex(&finalBitmap, x, y)], u8Alpha);
    }
  }
}

}  // namespace

COLOR T_CHART_colBlendPhoto(COLOR colChart, COLOR colPhoto, U8 u8Alpha) {
  if (u8Alpha == 0) return colPhoto;
  const U32 a = u8Alpha, b = 256 - a, c = colChart, p = colPhoto;
  const U32 r = ((a * (c >> 11) + b * (p >> 11)) >> 8) & 0x1F;
  const U32 g = ((a * ((c >> 5) & 0x3F) + b * ((p >> 5) & 0x3F)) >> 8) & 0x3F;
  const U32 bl = ((a * (c & 0x1F) + b * (p & 0x1F)) >> 8) & 0x1F;
  return static_cast<COLOR>(r << 11 | g << 5 | bl);
}

VSCREENPTR T_CHART_LAYER_CALLBACKS_pInverseMask(void) { return s_aInverseMask; }

void T_CHART_vLayerCodeCallbackDrawAerialPhotos(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode) {
  const SUMMIT_OVERLAY_STYLE eStyle = T_CHART_eOverlayStyle();
  if (eStyle == SUMMIT_OVERLAY_LAND) {
    if (ucLayerCode == 62) return;
  } else if (eStyle == SUMMIT_OVERLAY_LAND_AND_WATER) {
    if (ch2_GetLayerTypeFromLayerCode(ucLayerCode) == kAreaLayer) return;
  } else {
    return;
  }
  const NAV_VIEW_INFO *pNVI = T_CHART_pRenderNVI();
  const CHART_IMAGE *pImage = T_CHART_pRenderImage();
  if (pNVI != nullptr && pImage != nullptr) drawPhotos(pNVI, pImage);
  handOn(pChartWinInfo,
         eStyle == SUMMIT_OVERLAY_LAND ? T_CHART_vLayerCodeCallbackFillUnfilledAreas : T_CHART_vLayerCodeCallbackLatLonLines,
         ucLayerCode);
}

void T_CHART_vLayerCodeCallbackFillUnfilledAreas(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode) {
  if (ucLayerCode == 62 || ucLayerCode == 38) return;
  GL_POLYFILL *pFill = T_CHART_pRenderPolyFill();
  NAV_VIEW_INFO *pNVI = T_CHART_pRenderNVI();
  if (pNVI != nullptr) {
    gr_PolyFillDrawInverseMask(pFill, &pNVI->GrContext, 15, nullptr);
  }
  pFill->inversefillmask = nullptr;
  handOn(pChartWinInfo, T_CHART_vLayerCodeCallbackLatLonLines, ucLayerCode);
}

void T_CHART_vLayerCodeCallbackLatLonLines(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode) {
  if (ch2_GetLayerTypeFromLayerCode(ucLayerCode) == kAreaLayer) return;
  BOOLEAN bGrid = FALSE;
  NAV_VIEW_INFO *pNVI = T_CHART_pRenderNVI();
  if (pNVI != nullptr && H_DATABASE_bFetchBoolean(FCID("SCLG"), &bGrid, nullptr, nullptr) && bGrid) {
    T_CHART_vRenderLatLonLines(pNVI, TRUE);
  }
  handOn(pChartWinInfo, T_CHART_vLayerCodeCallbackHidden, ucLayerCode);
}

double T_CHART_dLatLonLineSpacing(S32 nChartScale, BOOLEAN bHasCartography) {
  const S32 n = std::clamp<S32>(nChartScale - 8, 0, 17);
  return bHasCartography ? dLatLonLineSpacingCartography[n] : dLatLonLineSpacing[n];
}

U32 T_CHART_u32LatLonLineColour(double dDegrees) {
  constexpr double kEps = 1.0 / 7200.0;
  const double v = std::fabs(dDegrees);
  const double dDegree = std::fmod(v, 1.0);
  if (dDegree < kEps || dDegree > 1.0 - kEps) return 16;
  const double dMinute = std::fmod(v, kMin);
  if (dMinute < kEps || dMinute > kMin - kEps) return 17;
  return 18;
}

BOOLEAN T_CHART_bRenderLatLonPair(NAV_VIEW_INFO *pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum) {
  POSITION wgs = posStep;
  Datum_2_WGS84(Datum, posStep.lat, posStep.lon, &wgs.lat, &wgs.lon);
  POINT pt = {0, 0};
  if (CL_IsError(nv_DegrToMeter(&wgs, &pt)) || std::fabs(wgs.lat) > 90.0) return FALSE;
  GR_CONTEXT *gc = &pNVI->GrContext;
  const long long L = nLimitsMM;
  auto line = [&](POINT a, POINT b) {
    U_NAV_vConvertMMToPixel(&a, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    U_NAV_vConvertMMToPixel(&b, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    gr_SetAbsPenPos(gc, a.x, a.y);
    gr_DrawAbsLine(gc, b.x, b.y);
  };
  bool bLat = false;
  const long long dy = static_cast<long long>(pt.y) - pNVI->ptCenterMM.y;
  if (dy >= -L && dy <= L) {
    gr_SetColor(gc, T_CHART_u32LatLonLineColour(posStep.lat));
    line({nLimitsMM, static_cast<S32>(dy)}, {-nLimitsMM, static_cast<S32>(dy)});
    bLat = true;
  }
  const long long dx = wrapX(static_cast<long long>(pt.x) - pNVI->ptCenterMM.x);
  if (dx >= -L && dx <= L) {
    gr_SetColor(gc, T_CHART_u32LatLonLineColour(posStep.lon));
    line({static_cast<S32>(dx), nLimitsMM}, {static_cast<S32>(dx), -nLimitsMM});
    return TRUE;
  }
  return bLat ? TRUE : FALSE;
}

void T_CHART_vRenderLatLonLines(NAV_VIEW_INFO *pNVI, BOOLEAN bHasCartography) {
  if (pNVI->pBitmap == nullptr || pNVI->nPixelsPerMMM <= 0) return;
  const long long llSide = std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
  const long long llReach = llSide * (1LL << 20) / pNVI->nPixelsPerMMM;
  const S32 nReach = static_cast<S32>(std::min<long long>(llReach, NV_WORLD));
  POSITION centre = {0.0, 0.0};
  if (CL_IsError(nv_MeterToDegr(&pNVI->ptCenterMM, &centre))) return;
  if (U_CHART_GENERIC_bIsPOSMode()) return;
  const double s = T_CHART_dLatLonLineSpacing(pNVI->nChartScale, bHasCartography);
  DATUM_PLANE eDatum = static_cast<DATUM_PLANE>(0);
  U32 u32Datum = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, &bValid, nullptr) && bValid) {
    eDatum = static_cast<DATUM_PLANE>(u32Datum);
    WGS84_2_Datum(centre.lat, centre.lon, &centre.lat, &centre.lon, eDatum);
  }
  POSITION start = {centre.lat - std::fmod(centre.lat, s), centre.lon - std::fmod(centre.lon, s)};
  if (start.lon < -180.0) start.lon += 360.0;
  // A pair that draws nothing ends each direction; the count only guards against a reach past the world.
  constexpr int kMaxPairs = 100000;
  POSITION p = start;
  for (int n = 0; n < kMaxPairs && T_CHART_bRenderLatLonPair(pNVI, p, nReach, eDatum); ++n) {
    p.lat += s;
    p.lon += s;
    if (p.lon > 180.0) p.lon -= 360.0;
  }
  p = {start.lat - s, start.lon - s};
  if (p.lon < -180.0) p.lon += 360.0;
  for (int n = 0; n < kMaxPairs && T_CHART_bRenderLatLonPair(pNVI, p, nReach, eDatum); ++n) {
    p.lat -= s;
    p.lon -= s;
    if (p.lon < -180.0) p.lon += 360.0;
  }
}

ERRORCODE T_CHART_eRenderBluePageInfo(NAV_VIEW_INFO *pNVI) {
  const BOOLEAN bRead = U_CHART_CACHE_bWithRecovery([&] {
    if (pNVI->nChartScale > 18 || !T_CHART_bChartsAreLoaded() || pNVI->nPixelsPerMMM <= 0) return;
    const long long C = (1LL << 30) / pNVI->nPixelsPerMMM;
    GR_CONTEXT *gc = &pNVI->GrContext;
    const S32 nCharts = T_CHART_nNumCharts();
    for (S32 n = 0; n < nCharts; ++n) {
      BPTABLE *t = T_CHART_pPortPagesTable(T_CHART_nChartIdAt(n), FALSE);
      if (t == nullptr || CL_IsError(bp_SetSiteFilters(t, GENERIC_SITE, ALL_SITES, nullptr))) continue;
      // Site codes run from 1 to the number of sites.
      for (SINT code = 1; code <= t->SiteDataTab.nrecords; ++code) {
        SITE_QUALIFIER q = VOID_QUALIFIER;
        if (bp_GetSiteQualifier(t, code, &q) != CL_SUCCESS) continue;
        BMAPTYPE ucBitmap = 0;  // the icon table; each holds one symbol
        S32 nOffset = 0;
        if (q == TIDE_STATION) {
          ucBitmap = 11;
          nOffset = 10;
        } else if (q == CURRENT_STATION) {
          ucBitmap = 12;
          nOffset = 10;
        } else if (q == PORT && pNVI->nChartScale <= 15) {
          ucBitmap = 10;
          nOffset = 13;
        } else {
          continue;
        }
        POINT at = {0, 0};
        if (bp_GetPortCoord(t, code, &at) != CL_SUCCESS) continue;
        const long long dx = wrapX(static_cast<long long>(at.x) - pNVI->ptOffsetCenterMM.x);
        const long long dy = static_cast<long long>(at.y) - pNVI->ptOffsetCenterMM.y;
        if (dx <= -C || dx >= C || dy <= -C || dy >= C) continue;
        POINT px = {static_cast<S32>(dx), static_cast<S32>(dy)};
        U_NAV_vConvertMMToPixel(&px, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
        gr_SetAbsPenPos(gc, px.x - nOffset, px.y - nOffset);
        gr_PrintBitmapWithType(gc, ucBitmap, 0);
      }
    }
  });
  return bRead ? CHART_RENDER_COMPLETE : CHART_RENDER_ABANDONED;
}
