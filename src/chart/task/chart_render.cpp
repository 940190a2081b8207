// The background render. The chart library keeps its state in globals: only the chart task calls it here, and
// the view task borrows it only while the render is parked at a checkpoint.
#include "chart/task/chart_render.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/chart_cache.h"
#include "chart/chart_convert.h"
#include "chart/chart_lock.h"
#include "chart/lake/chart_generic.h"
#include "chart/layers/chart_layer.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/task/chart_layer_callbacks.h"
#include "weather/satweather_nav.h"
#include "chart/view/chart_orientation.h"
#include "chart/view/chart_overlays.h"
#include "chart/view/chart_task_state.h"
#include "chart/view/chart_view_choice.h"
#include "draw/color.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "lakechart/lake_lib.h"
#include "corvan/types.h"
#include "nav/render/nav_track_draw.h"
#include "navdata/records/nav_records.h"
#include "nav/overlay/nav_view_predicates.h"
#include "weather/satweather_nav.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "util/convert.h"
#include "view/view.h"
#include "chartlib/nav/nv_navig.h"

namespace {

constexpr UCHAR kLastLayerCode = 92;
constexpr COLOR kMagenta = 0xF81F;

std::atomic<bool> s_bDetailedRenderingInProgress{false};
std::atomic<bool> s_bAbortDetailedRender{false};
std::atomic<CHART_IMAGE *> s_pChartImage{nullptr};
std::atomic<NAV_VIEW_INFO *> s_pNVI{nullptr};
S32 s_ePrevView = -1;

// The chart library's window of the current (or last) detailed render.
PLTK_WINDOWINFO s_ChartWinInfo;
BOOLEAN (*s_pfnResourceContext)(RESOURCECONTEXT2 **, SINT) = T_CHART_bGetResourceContext;

// The chart work plane of the polygon filler, one bit a pixel.
SINT s_aWorkPlane[(CHART_IMAGE_WIDTH + 31) / 32 * CHART_IMAGE_HEIGHT];
GL_POLYFILL s_PolyFill_Chart;

S32 foldRotation(S32 a, S32 b) {
  long long d = (static_cast<long long>(a) - b) % 360;
  if (d < 0) d = -d;
  return static_cast<S32>(d > 180 ? 360 - d : d);
}

BOOL checkpointForLibrary(void) { return T_CHART_bCheckpointDetailed() ? 1 : 0; }

void setUpdateFlags(BOOLEAN bChartView) {
  if (bChartView) {
    T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_MAIN);
    T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_LEFT);
  } else {
    T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_SAT_WEATHER);
  }
}

bool readS32(const char (&acKey)[5], S32 *p) { return H_DATABASE_bFetchS32(FCID(acKey), p, nullptr, nullptr) != FALSE; }
bool readFloat(const char (&acKey)[5], float *p) {
  return H_DATABASE_bFetchFloat(FCID(acKey), p, nullptr, nullptr) != FALSE;
}
bool readBool(const char (&acKey)[5], BOOLEAN *p) {
  return H_DATABASE_bFetchBoolean(FCID(acKey), p, nullptr, nullptr) != FALSE;
}

// The graphics context of a render over the drawing bitmap; the image gets its pixels when they are published.
void prepareContext(NAV_VIEW_INFO *pNVI, S32 nRotation) {
  BITMAP *pBitmap = T_CHART_pDrawingBitmap();
  pNVI->pBitmap = pBitmap;
  pNVI->GrContext = {};
  gr_InitGC(&pNVI->GrContext, static_cast<SINT>(pBitmap->__u32PixelWidthOfBuffer), pBitmap->pixels_high,
            reinterpret_cast<VSCREENPTR>(pBitmap->pBuffer));
  gr_SetPatternStatus(&pNVI->GrContext, 0);
  gr_SetBitmapZoom(&pNVI->GrContext, 1, 1);
  gr_SetBitmapDirection(&pNVI->GrContext, 0);
  gr_SetTranspAttr(&pNVI->GrContext, 0, 15);
  gr_ResetRotationContext(&pNVI->RotContext);
  gr_SetCenterOfRotation(&pNVI->RotContext, CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2);
  if (nRotation != 0) gr_SetRotationAngle(&pNVI->RotContext, nRotation);
  pNVI->nChartRotation = nRotation;
  pNVI->nWindowWidth = CHART_IMAGE_WIDTH;
  pNVI->nWindowHeight = CHART_IMAGE_HEIGHT;
  pNVI->CenterOffset = {CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2};
}

// Draws every switched-on layer of the map, the checkpoint after each layer past the first.
ERRORCODE drawLayers(PLTK_WINDOWINFO *pWi, MAPCONTEXT2 *pMap, RESOURCECONTEXT2 *pResources, PLT_CONSTDBASE *pDb,
                     BOOLEAN bChartView) {
  PL_DRAW_FLAGS flags{};
  ERRORCODE e = pltr_DrawLayer(pWi, pMap, pResources, pDb, 1, &flags);
  while (e == CHART_RENDER_COMPLETE) {
    e = pltr_DrawLayer(pWi, pMap, pResources, pDb, 2, &flags);
    if (CL_IsError(e)) return e;
    if (pWi->LayerCodeCallback == nullptr && flags.bRequiredRedraw) {
      T_CHART_vPublishDrawing(s_pChartImage);
      setUpdateFlags(bChartView);
    }
    if (T_CHART_bCheckpointDetailed()) return CHART_RENDER_ABANDONED;
  }
  return CL_IsError(e) ? e : CHART_RENDER_COMPLETE;
}

// The layers of a sibling file of the chart (panoramic photos, services guide) over the same view.
ERRORCODE drawSibling(CHART_FILETYPE eType, S32 nSiblingId, PLTK_WINDOWINFO *pWi, PLT_CONSTDBASE *pDb,
                      NAV_VIEW_INFO *pNVI, BOOLEAN bChartView) {
  if (nSiblingId < 0) return CHART_RENDER_COMPLETE;
  MAPCONTEXT2 ctx;
  T_CHART_vInitializeMapContext(&ctx, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
  POINT rel = {0, 0};
  if (T_CHART_eChooseView(eType, pNVI->nChartScale, &pNVI->ptOffsetCenterMM, &ctx, &rel, 6, nullptr, nullptr,
                          bChartView) != CHART_VIEW_CHOSEN) {
    return CHART_RENDER_COMPLETE;
  }
  const ERRORCODE eOn = plt_SetLayerOnOff(pWi, &ctx, 2, nullptr, nullptr);
  if (CL_IsError(eOn)) return eOn;
  RESOURCECONTEXT2 *pResources = nullptr;
  T_CHART_bGetResourceContext(&pResources, ctx.sMapHeader.iChartDeviceId);
  // The sibling's view has an origin of its own: its layers are placed by where the render centre lies in it,
  // or they would be shifted against the chart's by the difference of the two origins.
  POINT *pChartCentreRel = pWi->ptrCenterRel;
  pWi->ptrCenterRel = &rel;
  const ERRORCODE e = drawLayers(pWi, &ctx, pResources, pDb, bChartView);
  pWi->ptrCenterRel = pChartCentreRel;
  return e;
}

PL_DEPTHUNIT depthUnit(void) {
  switch (H_DATABASE_CurrentUnits(D_DEPTH)) {
    case U_FEET:
      return PL_FEET;
    case U_FATHOMS:
      return PL_FATHOMS;
    default:
      return PL_METERS;
  }
}

UCHAR safetyContour(void) {
  float fMetres = 0.0f;
  if (!readFloat("SCSD", &fMetres)) return 0;
  UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_DEPTH);
  const double d = eUnit == U_METRES ? fMetres : dGenericConvert(fMetres, U_METRES, eUnit);
  if (!(d > 0.0)) return 0;
  return d >= 255.0 ? 255 : static_cast<UCHAR>(d);
}

void fillBitmap(BITMAP *pBitmap, COLOR c) {
  COLOR *p = G_BITMAP_pcolPixels(pBitmap);
  const size_t n = static_cast<size_t>(pBitmap->__u32PixelWidthOfBuffer) * pBitmap->pixels_high;
  for (size_t i = 0; i < n; ++i) p[i] = c;
}

// The pane's centre, heading and offset as the render decision reads them.
struct PaneView {
  POINT centre;
  float fCursorHeading;
  bool bOffset;
  bool bCursor;
};

bool paneView(CHART_TYPE eType, PaneView *pView) {
  float fOffX = 0.0f, fOffY = 0.0f;
  BOOLEAN (*pfnCursor)(void) = nullptr;
  switch (eType) {
    case CHART_TYPE_MAIN:
      readFloat("OSXS", &fOffX);
      readFloat("OSYS", &fOffY);
      if (!T_CHART_bChartsAreLoaded() || !T_NAV_bIsMyChartView(UNKNOWN_VIEW)) return false;
      pfnCursor = [] { return T_NAV_bIsMyChartMainView(UNKNOWN_VIEW, UNKNOWN_SPLIT); };
      break;
    case CHART_TYPE_LEFT:
      readFloat("OSXL", &fOffX);
      readFloat("OSYL", &fOffY);
      if (!T_CHART_bChartsAreLoaded() || !T_NAV_bIsMyChartPlusChartView(UNKNOWN_VIEW)) return false;
      pfnCursor = [] { return T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT); };
      break;
    case CHART_TYPE_WEATHER:
      if (!T_CHART_bChartsAreLoaded() || !T_NAV_WEATHER_bIsMyWeatherView(UNKNOWN_VIEW)) return false;
      pfnCursor = [] { return T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT); };
      break;
    case CHART_TYPE_POPUP:
      if (!T_CHART_bChartsAreLoaded()) return false;
      break;
  }
  pView->bOffset = fOffX != 0.0f || fOffY != 0.0f;
  S32 s32Lat = 0, s32Lon = 0;
  if (!readS32("ILAT", &s32Lat) || !readS32("ILON", &s32Lon)) return false;
  BOOLEAN bCursorActive = FALSE;
  S32 s32CursorLat = 0, s32CursorLon = 0;
  pView->bCursor = pfnCursor != nullptr && pfnCursor() && readBool("ICAC", &bCursorActive) && bCursorActive &&
                   readS32("ICLT", &s32CursorLat) && readS32("ICLN", &s32CursorLon) &&
                   readFloat("ICHH", &pView->fCursorHeading);
  if (eType == CHART_TYPE_POPUP) {
    pView->centre = T_CHART_ptPopupCentre();
  } else if (pView->bCursor) {
    pView->centre = {s32CursorLon, s32CursorLat};
  } else {
    pView->centre = {static_cast<S32>(s32Lon + static_cast<long long>(std::lround(fOffX))),
                     static_cast<S32>(s32Lat + static_cast<long long>(std::lround(fOffY)))};
  }
  return true;
}

// One render of the decision: the taken image, its drawing context and its header's key.
struct RenderJob {
  CHART_IMAGE *pImage;
  NAV_VIEW_INFO *pNVI;
  CHART_TYPE eType;
  BOOLEAN bChartView;
  POINT chartOffset;  // 'SCON', 'SCOT'
  S32 nSuitability;
  char acPath[8];
  U8 u8Transparency;
};

void fillHeader(const RenderJob &j) {
  CHART_LOCK lock(RES_CHART_IMAGES);
  CHART_IMAGE *p = j.pImage;
  p->bRenderComplete = FALSE;
  p->nPixelsPerMMM = j.pNVI->nPixelsPerMMM;
  p->ptCenterRel = j.pNVI->ptCenterRel;
  p->RotContext = j.pNVI->RotContext;
  p->nSuitability = j.nSuitability;
  p->bChartView = j.bChartView;
  p->nChartRotation = j.pNVI->nChartRotation;
  std::memcpy(p->PathID, j.acPath, sizeof p->PathID);
  p->MappelinTransparency = j.u8Transparency;
  p->Chart_Type = static_cast<U8>(j.eType);
}

BOOLEAN renderChosen(RenderJob &j) {
  NAV_VIEW_INFO *pNVI = j.pNVI;
  MAPCONTEXT2 *pMap = &j.pImage->MapContext;
  const bool bLake = U_CHART_GENERIC_bIsChartCardOpen() != FALSE;
  pNVI->nPixelsPerMMM = T_CHART_nPixelsPerMMMOfHeader(pMap, bLake ? U_CHART_GENERIC_fScaleAdjustment(pNVI) : 1.0);
  s_bDetailedRenderingInProgress = true;
  POINT renderCentre = pNVI->ptOffsetCenterMM;
  if (!bLake) {
    POINT middle = {CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2};
    T_CHART_vConvertRelPixelToMM(pMap, &middle);
    renderCentre = middle;
  }
  pNVI->ptOffsetCenterMM = renderCentre;
  T_CHART_vConvertMMtoRelPixel(pMap, &renderCentre, &pNVI->ptCenterRel);
  pNVI->ptCenterMM = {static_cast<S32>(nv_WrapX(static_cast<long long>(renderCentre.x) - j.chartOffset.x)),
                      NAV_s32ClampY(static_cast<long long>(renderCentre.y) - j.chartOffset.y)};
  fillHeader(j);
  s_pChartImage = j.pImage;
  s_pNVI = pNVI;
  RESOURCECONTEXT2 *pResources = nullptr;
  if (!s_pfnResourceContext(&pResources, pMap->sMapHeader.iChartDeviceId) && !bLake) {
    log_me("[%d]%s: no resource context for chart %d\n", __LINE__, __func__, pMap->sMapHeader.iChartDeviceId);
    s_bDetailedRenderingInProgress = false;
    T_CHART_vReturnUnusedChartImage(j.pImage);
    return FALSE;
  }
  const ERRORCODE e = T_CHART_eRenderDetailedMap(pMap, pResources, pNVI, j.bChartView);
  if (e == CHART_RENDER_COMPLETE) {
    if (j.bChartView) {
      T_CHART_vRenderMapBorders(nullptr, pNVI);
      if (j.eType != CHART_TYPE_POPUP) {
        gr_SetTranspAttr(&pNVI->GrContext, 0, 15);
        T_NAV_vRenderSavedTracks(pNVI, FALSE);
        gr_SetTranspAttr(&pNVI->GrContext, 1, 7);
      }
    }
    {
      CHART_LOCK lock(RES_CHART_IMAGES);
      T_CHART_vPublishDrawing(j.pImage);
      j.pImage->bRenderComplete = TRUE;
    }
    setUpdateFlags(j.bChartView);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    if (!bLake) T_CHART_eRenderBluePageInfo(pNVI);
    T_CHART_vPublishDrawing(j.pImage);
    setUpdateFlags(j.bChartView);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  } else {
    // What was drawn stays with the image, as far as it got.
    T_CHART_vPublishDrawing(j.pImage);
    log_me("[%d]%s: render ended with 0x%X\n", __LINE__, __func__, e);
  }
  s_bDetailedRenderingInProgress = false;
  return TRUE;
}

// Chooses the view for the taken image; FALSE (image given back) when there is nothing to draw.
bool chooseView(RenderJob &j, S32 nChartScale, BOOLEAN *pbCoveredByView) {
  const S32 nOverzoom = U_CHART_GENERIC_bIsChartCardOpen() ? 24 : 6;
  const ERRORCODE e = T_CHART_eChooseView(CHART_FILETYPE_NV2, nChartScale, &j.pNVI->ptOffsetCenterMM,
                                          &j.pImage->MapContext, &j.pNVI->ptCenterRel, nOverzoom, &j.nSuitability,
                                          pbCoveredByView, j.bChartView);
  const MAPVIEW2 &v = j.pImage->MapContext.sMapView;
  if (e != CHART_VIEW_CHOSEN || v.sLeftBottomInMM.y == v.sRightTopInMM.y) {
    T_CHART_vReturnUnusedChartImage(j.pImage);
    return false;
  }
  return true;
}

void openPath(const char *pcPath) {
  char acCurrent[16] = {};
  U_CHART_GENERIC_vGetCurrentPathName(acCurrent);
  if (std::strncmp(acCurrent, pcPath, 8) == 0) return;
  S32 nDevice = 0, nIndex = 0;
  U_CHART_GENERIC_vGetDeviceAndFolderPath(pcPath, &nDevice, &nIndex);
  U_CHART_GENERIC_vChartCardOpen(nDevice, nIndex, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
}

void markInvalid(CHART_IMAGE *p, const char *pcWhat) {
  if (p == nullptr) return;
  CHART_LOCK lock(RES_CHART_IMAGES);
  std::memcpy(p->PathID, "INVALID", 8);
  log_me("[%d]%s: %s image made invalid in the first pass\n", __LINE__, __func__, pcWhat);
}

// The user depth chart with an overlay: the blend of a rendered overlay over a rendered base, each rendered
// in a pass of its own.
BOOLEAN overlayMode(RenderJob &j, S32 nChartScale, const CHART_MAPPELIN_PANE &pane, U32 u32Satellite,
                    BOOLEAN bHasOffset) {
  const NAV_VIEW_INFO saved = *j.pNVI;
  const char *pcCombined = j.acPath;
  bool bInvalidating = false;
  const U8 u8Type = static_cast<U8>(j.eType);
  for (S32 nPass = 1; nPass <= 4; ++nPass) {
    if (nPass > 1) *j.pNVI = saved;
    const POINT centre = j.pNVI->ptOffsetCenterMM;
    if (nPass == 1) {
      CHART_IMAGE *pBlended = T_CHART_pGetChartImage(&centre, j.pNVI->nChartRotation, nChartScale, nullptr, nullptr,
                                                     j.bChartView, bHasOffset, pcCombined, j.u8Transparency,
                                                     u8Type);
      if (pBlended != nullptr) {
        // Only the view choice is asked of it: a record outside the cache, so no cached image is taken for it.
        CHART_IMAGE probe{};
        T_CHART_vInitializeMapContext(&probe.MapContext, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
        const BOOLEAN bOk = T_CHART_bIsChartImageSuitable(j.pNVI, &probe, pBlended, 0, 0, FALSE, j.bChartView, TRUE);
        *j.pNVI = saved;
        if (bOk) {
          setUpdateFlags(j.bChartView);
          L_SEMA_Signal(SEMA_VIEW_UPDATE);
          return TRUE;
        }
        log_me("QY Not suitable Invalidate all images\n");
        bInvalidating = true;
      }
    }
    CHART_IMAGE *pOverlay = T_CHART_pGetChartImage(&centre, j.pNVI->nChartRotation, nChartScale, nullptr, nullptr,
                                                   j.bChartView, bHasOffset, pane.sOverlay_MappelinPath,
                                                   pane.u8MappelinUserDataAlpha, u8Type);
    CHART_IMAGE *pBase = T_CHART_pGetChartImage(&centre, j.pNVI->nChartRotation, nChartScale, nullptr, nullptr,
                                                j.bChartView, bHasOffset, pane.sBase_MappelinPath, 0,
                                                u8Type);
    if (nPass == 1 && bInvalidating) {
      markInvalid(pOverlay, "overlay");
      markInvalid(pBase, "base");
      continue;
    }
    RenderJob pass = j;
    pass.pImage = T_CHART_pGetUnusedChartImage();
    prepareContext(pass.pNVI, saved.nChartRotation);
    pass.pNVI->ptOffsetCenterMM = saved.ptOffsetCenterMM;
    pass.pNVI->nChartScale = nChartScale;
    T_CHART_vInitializeMapContext(&pass.pImage->MapContext, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
    if (pOverlay != nullptr && pBase != nullptr) {
      T_CHART_bIsChartImageSuitable(pass.pNVI, pass.pImage, nullptr, 0, 0, FALSE, j.bChartView, FALSE);
      pass.pNVI->nPixelsPerMMM = T_CHART_nPixelsPerMMMOfHeader(&pass.pImage->MapContext,
                                                               U_CHART_GENERIC_fScaleAdjustment(pass.pNVI));
      fillHeader(pass);
      T_CHART_vBlendImages(G_BITMAP_pcolPixels(pBase->pBitmap), G_BITMAP_pcolPixels(pOverlay->pBitmap),
                           G_BITMAP_pcolPixels(pass.pImage->pBitmap), pane.u8MappelinUserDataAlpha);
      {
        CHART_LOCK lock(RES_CHART_IMAGES);
        pass.pImage->nChartScale = nChartScale;
        pass.pImage->bRenderComplete = TRUE;
      }
      if (T_CHART_pGetChartImage(&centre, j.pNVI->nChartRotation, nChartScale, nullptr, nullptr, j.bChartView,
                                 bHasOffset, pcCombined, j.u8Transparency, u8Type) != nullptr) {
        *j.pNVI = saved;
        setUpdateFlags(j.bChartView);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return TRUE;
      }
      continue;
    }
    CHART_LOCK qv(RES_TRQ_QVIMAGE);
    s_bDetailedRenderingInProgress = true;
    if (nPass == 1) {
      markInvalid(pOverlay, "overlay");
      markInvalid(pBase, "base");
    }
    const bool bRenderOverlay = nPass == 1 || pOverlay == nullptr;
    SetOverlayInProgressQT(bRenderOverlay ? TRUE : FALSE);
    ClSetLayerType(u32Satellite);
    if (bRenderOverlay) {
      openPath(pane.sOverlay_MappelinPath);
      std::memcpy(pass.acPath, pane.sOverlay_MappelinPath, 8);
      pass.u8Transparency = pane.u8MappelinUserDataAlpha;
    } else {
      openPath(pane.sBase_MappelinPath);
      std::memcpy(pass.acPath, pane.sBase_MappelinPath, 8);
      pass.u8Transparency = 0;
    }
    BOOLEAN bCovered = FALSE;
    if (!chooseView(pass, nChartScale, &bCovered)) {
      s_bDetailedRenderingInProgress = false;
      continue;
    }
    renderChosen(pass);
    s_bDetailedRenderingInProgress = false;
  }
  *j.pNVI = saved;
  return FALSE;
}

NAV_VIEW_INFO s_NVI;  // the render's drawing context

}  // namespace

S32 T_CHART_nPixelsPerMMMOfHeader(const MAPCONTEXT2 *pMapContext, double dLakeAdjustment) {
  const MAPHEADER2 &h = pMapContext->sMapHeader;
  const long long llHeight = static_cast<long long>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
  if (llHeight <= 0) return 0;
  long long v = (static_cast<long long>(h.slResolutionY) * (1LL << 20) + llHeight / 2) / llHeight;
  const SINT s = pMapContext->sMapZoom.iScaling;
  if (s > 0) v >>= (s > 62 ? 62 : s);
  const double d = static_cast<double>(v) * dLakeAdjustment;
  if (!(d < 2147483647.0)) return 0x7FFFFFFF;
  return d > 0.0 ? static_cast<S32>(d) : 0;
}

void T_CHART_vBlendImages(const COLOR *pBase, const COLOR *pOverlay, COLOR *pTarget, U8 u8Alpha) {
  for (S32 y = 0; y < CHART_IMAGE_HEIGHT; ++y) {
    const size_t nIn = static_cast<size_t>(y) * CHART_IMAGE_WIDTH;
    const size_t nOut = static_cast<size_t>(CHART_IMAGE_HEIGHT - 1 - y) * CHART_IMAGE_WIDTH;
    for (S32 x = 0; x < CHART_IMAGE_WIDTH; ++x) {
      const COLOR o = pOverlay[nIn + x], g = pBase[nIn + x];
      pTarget[nOut + x] = o == kMagenta ? g : T_CHART_colBlendPhoto(o, g, u8Alpha);
    }
  }
}

BOOLEAN T_CHART_bBackgroundRender(S32 nChartScale, CHART_TYPE eChartType, BOOLEAN bChartView) {
  PaneView view = {};
  if (!paneView(eChartType, &view)) return FALSE;
  S32 s32Orientation = 0;
  float fHeading = 0.0f;
  if (!readS32("SCOR", &s32Orientation) || nChartScale <= 7 || !readFloat("IHDG", &fHeading)) return FALSE;
  readFloat("IHDC", &fHeading);
  if (view.bCursor) fHeading = view.fCursorHeading;
  S32 s32Offset[2] = {0, 0};  // 'SCON' x, 'SCOT' y
  POINT centre = view.centre;
  if (readS32("SCOT", &s32Offset[1]) && readS32("SCON", &s32Offset[0]) && (s32Offset[0] != 0 || s32Offset[1] != 0)) {
    centre = {static_cast<S32>(nv_WrapX(static_cast<long long>(centre.x) + s32Offset[0])),
              NAV_s32ClampY(static_cast<long long>(centre.y) + s32Offset[1])};
  } else {
    s32Offset[0] = s32Offset[1] = 0;
  }
  const S32 s32View = U_VIEW_eCurrentView();
  S32 nRotation = 0;
  if (!T_NAV_WEATHER_bIsMyWeatherView(UNKNOWN_VIEW)) {
    nRotation = T_CHART_s32GetChartOrientationAngle(view.bCursor ? TRUE : FALSE);
    if (nRotation >= 360) nRotation -= 360;
  }
  if ((s32View == CHART_PLUS_CHART_VIEW_PRIORITY || s32View == CHART_VIEW_PRIORITY) && s32View != s_ePrevView) {
    T_CHART_vInvalidateChartImages();
  }
  s_ePrevView = s32View;

  const BOOLEAN bRight = s32View == CHART_PLUS_CHART_VIEW_PRIORITY && eChartType == CHART_TYPE_MAIN;
  CHART_MAPPELIN_PANE pane;
  T_CHART_vGetMappelinPane(bRight, &pane);
  ClSetLayerType(pane.u32SatelliteMapOption);
  SetOverlayInProgressQT(FALSE);
  const bool bFolders = T_CHART_vGetMappelinMask(0) != 0 || T_CHART_vGetMappelinMask(1) != 0;
  RenderJob j = {};
  j.eType = eChartType;
  j.bChartView = bChartView;
  j.chartOffset = {s32Offset[0], s32Offset[1]};
  bool bOverlay = false;
  if (bFolders && pane.u32OverlayLayeridx != 0 && pane.u8MappelinUserDataAlpha != 0) {
    char acPath[32];
    std::snprintf(acPath, sizeof acPath, "%.7s%.7sO", pane.sBase_MappelinPath, pane.sOverlay_MappelinPath);
    std::memcpy(j.acPath, acPath, 7);
    j.u8Transparency = pane.u8MappelinUserDataAlpha;
    bOverlay = true;
  } else if (bFolders) {
    std::memcpy(j.acPath, pane.sBase_MappelinPath, 7);
  } else {
    char acCurrent[16] = {};
    U_CHART_GENERIC_vGetCurrentPathName(acCurrent);
    std::memcpy(j.acPath, acCurrent, 7);
  }

  NAV_VIEW_INFO *pNVI = &s_NVI;
  *pNVI = {};
  pNVI->nChartScale = nChartScale;
  pNVI->nPixelsPerMMM = nChartScale >= 32 ? 1 : static_cast<S32>(1u << (32 - nChartScale > 30 ? 30 : 32 - nChartScale));
  pNVI->ptCenterMM = view.centre;
  pNVI->ptOffsetCenterMM = centre;
  pNVI->fHeading = fHeading;
  pNVI->bCursorActive = view.bCursor ? TRUE : FALSE;
  j.pNVI = pNVI;
  if (bOverlay) {
    prepareContext(pNVI, nRotation);
    return overlayMode(j, nChartScale, pane, pane.u32SatelliteMapOption, view.bOffset ? TRUE : FALSE);
  }
  j.pImage = T_CHART_pGetUnusedChartImage();
  prepareContext(pNVI, nRotation);
  T_CHART_vInitializeMapContext(&j.pImage->MapContext, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
  if (bFolders) openPath(j.acPath);
  BOOLEAN bCoveredByImage = FALSE;
  CHART_IMAGE *pExisting = T_CHART_pGetChartImage(&centre, nRotation, nChartScale, nullptr, &bCoveredByImage,
                                                  bChartView, view.bOffset ? TRUE : FALSE, j.acPath,
                                                  j.u8Transparency, static_cast<U8>(eChartType));
  BOOLEAN bCoveredByView = FALSE;
  if (!chooseView(j, nChartScale, &bCoveredByView)) return FALSE;
  if (pExisting != nullptr && pExisting != j.pImage && (bCoveredByImage || !bCoveredByView) &&
      foldRotation(pExisting->nChartRotation, nRotation) <= 5 && pExisting->nSuitability >= j.nSuitability) {
    T_CHART_vReturnUnusedChartImage(j.pImage);
    return TRUE;
  }
  return renderChosen(j);
}

ERRORCODE T_CHART_eRenderDetailedMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 *pResourceContext,
                                     NAV_VIEW_INFO *pNVI, BOOLEAN bChartView) {
  ERRORCODE eResult = CHART_RENDER_COMPLETE;
  const BOOLEAN bRead = U_CHART_CACHE_bWithRecovery([&] {
    const U32 u32Opacity = T_CHART_u32PhotoOpacity();
    const SUMMIT_OVERLAY_STYLE eStyle = T_CHART_eOverlayStyle();
    const bool bLandPhotos = eStyle == SUMMIT_OVERLAY_LAND && u32Opacity <= 99;
    if (!bLandPhotos) fillBitmap(pNVI->pBitmap, gCOLOR_pcolColorTable[100]);
    PLTK_WINDOWINFO &wi = s_ChartWinInfo;
    wi = {};
    pltr_InitWL(&wi, &pNVI->GrContext, &pNVI->RotContext, &pNVI->ptCenterRel, &pNVI->CenterOffset);
    wi.pCheckpointFunction = checkpointForLibrary;
    ERRORCODE e = CL_SUCCESS;
    U32 u32Detail = 3;
    const bool bDetail = H_DATABASE_bFetchU32(FCID("SCDL"), &u32Detail, nullptr, nullptr) != FALSE;
    if (!bDetail) u32Detail = 3;
    if (bChartView && T_CHART_bIsDecluttered()) {
      T_CHART_LAYERS_vSetupChartDeclutterLayer();
      e = plt_SetLayerOnOff(&wi, pMapContext, 3, T_CHART_LAYERS_pu8GetGroupListPointer(),
                            T_CHART_LAYERS_pu8GetLayerListPointer());
    } else if (bChartView && u32Detail == 3) {
      e = plt_SetLayerOnOff(&wi, pMapContext, 2, nullptr, nullptr);
    } else {
      LAYER_TOKENS eToken = GRP_WEATHER;
      if (bChartView) {
        eToken = u32Detail == 2   ? GRP_UNDERWATER
                 : u32Detail == 1 ? GRP_NAVIGATION
                 : u32Detail == 4 ? (T_CHART_LAYER_bIsCustomNeeded() ? GRP_CUSTOM : GRP_BASIC)
                                  : GRP_BASIC;
      }
      T_CHART_LAYERS_vSetupLayers(eToken);
      e = plt_SetLayerOnOff(&wi, pMapContext, 3, T_CHART_LAYERS_pu8GetGroupListPointer(),
                            T_CHART_LAYERS_pu8GetLayerListPointer());
    }
    if (CL_IsError(e)) {
      eResult = e;
      return;
    }
    BOOLEAN bSoundings = FALSE;
    if (readBool("SCSS", &bSoundings) && bSoundings) {
      ch2_SetLayerOn(pMapContext, 140);
      wi.pltGroupOn[0] = 1;
    } else {
      ch2_SetLayerOff(pMapContext, 140);
      wi.pltGroupOn[0] = 0;
    }
    e = gr_PolyFillInit(&s_PolyFill_Chart, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT, s_aWorkPlane);
    if (CL_IsError(e)) {
      eResult = e;
      return;
    }
    if (eStyle == SUMMIT_OVERLAY_LAND && u32Opacity <= 99) {
      s_PolyFill_Chart.inversefillmask = T_CHART_LAYER_CALLBACKS_pInverseMask();
      gr_PolyFillClearInverseMask(&s_PolyFill_Chart);
    } else {
      s_PolyFill_Chart.inversefillmask = nullptr;
    }
    const BOOLEAN bDay = TRUE;
    PLT_CONSTDBASE db{};
    db.DepthUnit = depthUnit();
    db.ucDepthContour = 255;
    db.ucSafetyContour = safetyContour();
    db.pRotateInfo = &pNVI->RotContext;
    db.pPolyFillDescr = &s_PolyFill_Chart;
    db.LightSectorsOn = PL_TOGGLE_ON;
    db.PresentationType = PL_TOGGLE_INT;
    db.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
    db.DispMode = bDay ? PL_DISPMODE_DAY : PL_DISPMODE_NIGHT;
    db.ChartDetail = u32Detail == 3 ? PL_DETAILED : PL_USER;
    wi.LayerCodeCallback = eStyle != SUMMIT_OVERLAY_HIDDEN && u32Opacity < 100
                               ? T_CHART_vLayerCodeCallbackDrawAerialPhotos
                               : T_CHART_vLayerCodeCallbackLatLonLines;
    if (U_CHART_GENERIC_bIsChartCardOpen() || U_CHART_GENERIC_bIsPOSMode()) {
      ERRORCODE eLake;
      {
        CHART_LOCK qv(RES_TRQ_QVIMAGE);
        eLake = U_CHART_GENERIC_vRenderChart(pNVI);
      }
      if (eLake != CHART_GENERIC_DONE) {
        eResult = eLake;
        return;
      }
    } else {
      e = drawLayers(&wi, pMapContext, pResourceContext, &db, bChartView);
      if (e != CHART_RENDER_COMPLETE) {
        eResult = e;
        return;
      }
      const S32 nChart = pMapContext->sMapHeader.iChartDeviceId;
      e = drawSibling(CHART_FILETYPE_PP, U_CHART_CACHE_s32GetPPChartId(nChart), &wi, &db, pNVI, bChartView);
      if (e != CHART_RENDER_COMPLETE) {
        eResult = e;
        return;
      }
      if (u32Detail == 3) {
        e = drawSibling(CHART_FILETYPE_PSG, U_CHART_CACHE_s32GetPSGChartId(nChart), &wi, &db, pNVI, bChartView);
        if (e != CHART_RENDER_COMPLETE) {
          eResult = e;
          return;
        }
      }
    }
    // Each link removes itself or installs the next; a chain longer than its four links is a fault.
    for (int n = 0; n < 8 && wi.LayerCodeCallback != nullptr; ++n) wi.LayerCodeCallback(&wi, kLastLayerCode);
    wi.LayerCodeCallback = nullptr;
  });
  if (!bRead) {
    log_me("[%d]%s: chart read failed, render abandoned\n", __LINE__, __func__);
    return CHART_RENDER_ABANDONED;
  }
  return eResult;
}

U32 T_CHART_u32PhotoOpacity(void) {
  U32 u32Opacity = 60;
  if (!H_DATABASE_bFetchU32(FCID("SPOT"), &u32Opacity, nullptr, nullptr)) u32Opacity = 60;
  BOOLEAN bPhotos = FALSE;
  if (!readBool("IPEN", &bPhotos) || !bPhotos || U_CHART_GENERIC_bIsChartCardOpen()) u32Opacity = 100;
  return u32Opacity;
}

BOOLEAN T_CHART_bCheckpointDetailed(void) {
  // Asked every few dozen words of a fill: the lock-free look keeps the checks from costing a fifth of a redraw.
  if (L_SEMA_bDone(SEMA_MBOX_CHART)) {
    L_SEMA_SetPending(SEMA_MBOX_CHART);
    T_CHART_vHandleMail(TRUE);
    if (s_bAbortDetailedRender.exchange(false)) return TRUE;
  }
  if (L_SEMA_bDone(SEMA_CHART_SLEEP)) {
    L_SEMA_SetPending(SEMA_CHART_SLEEP);
    if (L_SEMA_WaitTicks(SEMA_CHART_AWAKE, CHART_SLEEP_TICKS) == -1) {
      log_me("[%d]%s: chart library not given back, render abandoned\n", __LINE__, __func__);
      return TRUE;
    }
  }
  return FALSE;
}

BOOLEAN T_CHART_bAbortDetailedRender(void) { return s_bAbortDetailedRender ? TRUE : FALSE; }
BOOLEAN T_CHART_bRendering(void) { return s_bDetailedRenderingInProgress ? TRUE : FALSE; }
void T_CHART_vRequestAbort(void) { s_bAbortDetailedRender = true; }

void T_CHART_vLayerCodeCallbackHidden(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode) {
  if (ch2_GetLayerTypeFromLayerCode(ucLayerCode) == 2 || ucLayerCode == 61) return;
  CHART_IMAGE *pImage = s_pChartImage;
  NAV_VIEW_INFO *pNVI = s_pNVI;
  if (pImage != nullptr && pNVI != nullptr) {
    {
      CHART_LOCK lock(RES_CHART_IMAGES);
      T_CHART_vPublishDrawing(pImage);
      pImage->nChartScale = pNVI->nChartScale;
    }
    setUpdateFlags(pImage->bChartView);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  pChartWinInfo->LayerCodeCallback = nullptr;
}

CHART_IMAGE *T_CHART_pRenderImage(void) { return s_pChartImage; }
NAV_VIEW_INFO *T_CHART_pRenderNVI(void) { return s_pNVI; }
GL_POLYFILL *T_CHART_pRenderPolyFill(void) { return &s_PolyFill_Chart; }
const PLTK_WINDOWINFO *T_CHART_pRenderWindowInfo(void) { return &s_ChartWinInfo; }

void CHART_RENDER_vSetResourceLookupForTest(BOOLEAN (*pfnLookup)(RESOURCECONTEXT2 **, SINT)) {
  s_pfnResourceContext = pfnLookup != nullptr ? pfnLookup : T_CHART_bGetResourceContext;
}

void CHART_RENDER_vResetForTest(void) {
  s_ePrevView = -1;
  s_bAbortDetailedRender = false;
  s_bDetailedRenderingInProgress = false;
  s_pChartImage = nullptr;
  s_pNVI = nullptr;
  s_pfnResourceContext = T_CHART_bGetResourceContext;
}
