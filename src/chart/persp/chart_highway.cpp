// The highway view's frame: centre and heading, the saved frame when nothing moved, otherwise ground, chart,
// grid and sky; then the compass, the overlay and the 3-D dataset's tile outlines.
#include "chart/persp/chart_highway.h"

#include <algorithm>
#include <iterator>

#include "chart/chart3d/chart3d.h"
#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/persp/chart_perspective.h"
#include "chart/setup/chart_setup.h"
#include "chart/view/chart_gps_notes.h"
#include "chart/view/chart_task_state.h"
#include "chart/view/chart_view_choice.h"
#include "chart/views/chart_view.h"
#include "chartlib/nav/nv_navig.h"
#include "chartlib/reader/ch2_layer.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/line.h"
#include "nav/persp/nav_highway.h"
#include "nav/overlay/nav_view_predicates.h"
#include "settings/database.h"

namespace {

constexpr U32 kGround = 96, kSky = 97, kEmpty = 100;
constexpr U32 kTileOutlineEntry = 179;
constexpr S32 kMapW = 2048, kMapH = 1536;
constexpr S32 kOverzoomLevels = 8;
constexpr S32 kMaxTiles = 16384;
constexpr S32 kTopRow = 479;
constexpr S32 kMaxY = 15433198;

const U32 au32SkyStepX_BirdsEye[] = {328, 308, 288, 269, 245, 218, 188, 154, 117, 36};
const U32 au32SkyStepX_Summit[] = {315, 312, 307, 298, 290, 281, 278, 273, 265, 256, 248, 240, 232,
                                   215, 207, 199, 191, 176, 168, 152, 137, 121, 106, 83,  45};

NAV_VIEW_INFO s_NVI;
S32 s_nCenterOffsetX = -1;
bool s_bReused = false;
BITMAP s_Frame;
MAPCONTEXT2 s_MapContext;
MAPCONTEXT2 s_OverlayMapContext;
BOX_BOUNDS s_aTiles[kMaxTiles];

bool fetchS32(const char (&key)[5], S32 *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(FCID(key), p, &bValid, nullptr) && bValid;
}
bool fetchFloat(const char (&key)[5], float *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(FCID(key), p, &bValid, nullptr) && bValid;
}
bool fetchNonZero(const char (&key)[5]) {
  U32 u = 0;
  return H_DATABASE_bFetchU32(FCID(key), &u, nullptr, nullptr) && u != 0;
}

void fillWindow(BITMAP *pBitmap, const WINDOW_LOCATION &w, U32 u32Entry) {
  const POINT ptCorner{w.s32ClipLeft, w.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[u32Entry], &ptCorner,
                    static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                    static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
}

void initGc(NAV_VIEW_INFO *pNVI, BITMAP *pBitmap) {
  gr_InitGC(&pNVI->GrContext, static_cast<SINT>(pBitmap->__u32PixelWidthOfBuffer), pBitmap->pixels_high,
            reinterpret_cast<VSCREENPTR>(pBitmap->pBuffer));
  gr_SetPatternStatus(&pNVI->GrContext, 0);
  gr_SetBitmapZoom(&pNVI->GrContext, 1, 1);
  gr_SetBitmapDirection(&pNVI->GrContext, 0);
  gr_SetTranspAttr(&pNVI->GrContext, 0, 15);
}

// The map for the picture, two scales coarser so that it reaches the horizon; FALSE when there is none to draw.
bool chooseMap(MAPCONTEXT2 *pMap, NAV_VIEW_INFO *pNVI) {
  const ERRORCODE e = T_CHART_eChooseView(CHART_FILETYPE_NV2, pNVI->nChartScale - 2, &pNVI->ptOffsetCenterMM, pMap,
                                          &pNVI->ptCenterRel, kOverzoomLevels, nullptr, nullptr, TRUE);
  return e == CHART_VIEW_CHOSEN && pMap->sMapHeader.slResolutionX != 0 && pMap->sMapHeader.slResolutionY != 0;
}

void drawTileOutlines(NAV_VIEW_INFO *pNVI) {
  if (!fetchNonZero("SCMB")) return;
  U32 u32Palette = 1;
  if (!H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr)) u32Palette = 1;
  gCOLOR_pcolColorTable[kTileOutlineEntry] = u32Palette == 2 || u32Palette == 3 ? 0xFFF5 : 0xC5F7;
  gr_SetColor(&pNVI->GrContext, 31);
  S32 nTiles = 0;
  T_CHART_3D_vGetTilesInCurrentDataset(s_aTiles, kMaxTiles, &nTiles);
  const POINT &c = pNVI->ptOffsetCenterMM;
  auto rel = [&](S32 x, S32 y) {
    const S64 dx = nv_WrapX(static_cast<S64>(x) - c.x);
    return POINT{static_cast<S32>(dx), static_cast<S32>(static_cast<S64>(y) - c.y)};
  };
  for (S32 n = 0; n < nTiles; ++n) {
    const BOX_BOUNDS &b = s_aTiles[n];
    const POINT outline[5] = {rel(b.s32West, b.s32South), rel(b.s32East, b.s32South), rel(b.s32East, b.s32North),
                              rel(b.s32West, b.s32North), rel(b.s32West, b.s32South)};
    T_CHART_vDrawPerspectivePolylineMM(outline, 5, pNVI);
  }
}

}  // namespace

void T_CHART_vDrawHighwaySky(BITMAP *pBitmap, S32 s32Left, S32 s32Right, S32 nCenterX, BOOLEAN bSummit) {
  const U32 *pTable = bSummit ? au32SkyStepX_Summit : au32SkyStepX_BirdsEye;
  const size_t nRows = bSummit ? std::size(au32SkyStepX_Summit) : std::size(au32SkyStepX_BirdsEye);
  S32 y = bSummit ? 360 : 375;
  const COLOR colSky = gCOLOR_pcolColorTable[kSky];
  for (size_t n = 0; n < nRows; ++n, ++y) {
    const S32 w = static_cast<S32>(pTable[n]);
    if (nCenterX - w > 159) {
      const POINT a{s32Left, y}, b{nCenterX - w, y};
      G_LINE_vDraw(pBitmap, colSky, &a, &b);
    }
    if (nCenterX + w - 1 <= s32Right) {
      const POINT a{nCenterX + w - 1, y}, b{s32Right, y};
      G_LINE_vDraw(pBitmap, colSky, &a, &b);
    }
  }
  const POINT ptCorner{s32Left, y};
  G_BOX_vDrawFilled(pBitmap, colSky, &ptCorner, static_cast<U32>(s32Right - s32Left + 1),
                    static_cast<U32>(kTopRow - y + 1));
}

void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  s_bReused = false;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  S32 nScale = 0, nBoatLat = 0, nBoatLon = 0;
  float fBoatHeading = 0.0f;
  if (T_CHART_bHasChartInPopupWindow() || !fetchS32("SNBS", &nScale) ||
      !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &fBoatHeading)) {
    fillWindow(pBitmap, w, kEmpty);
    return;
  }
  float fCompass = 0.0f;
  if (fetchFloat("IHDC", &fCompass)) fBoatHeading = fCompass;

  s_Frame = *pBitmap;
  s_Frame.s32ClipLeft = s_Frame.s32ClipLeft_full_screen = w.s32ClipLeft;
  s_Frame.s32ClipRight = s_Frame.s32ClipRight_full_screen = w.s32ClipRight;
  s_Frame.s32ClipTop = s_Frame.s32ClipTop_full_screen = w.s32ClipTop;
  s_Frame.s32ClipBottom = s_Frame.s32ClipBottom_full_screen = w.s32ClipBottom;
  NAV_VIEW_INFO nvi{};
  nvi.pBitmap = &s_Frame;
  nvi.ptBoatMM = {nBoatLon, nBoatLat};
  nvi.fBoatHeading = fBoatHeading;
  nvi.nChartScale = nScale;

  S32 nCursorLat = 0, nCursorLon = 0;
  float fCursorHeading = 0.0f;
  const bool bCursor = T_NAV_bIsMyBirdsEyeCursorView(psWindowSpec->currentLayer, psWindowSpec->drawWindowType) &&
                       fetchNonZero("ICAC") && fetchS32("ICLT", &nCursorLat) && fetchS32("ICLN", &nCursorLon) &&
                       fetchFloat("ICHD", &fCursorHeading);
  nvi.bCursorActive = bCursor ? TRUE : FALSE;
  nvi.ptCenterMM = bCursor ? POINT{nCursorLon, nCursorLat} : nvi.ptBoatMM;
  nvi.fHeading = bCursor ? fCursorHeading : fBoatHeading;
  S32 nOffsetNorth = 0, nOffsetEast = 0;
  nvi.ptOffsetCenterMM = nvi.ptCenterMM;
  if (fetchS32("SCOT", &nOffsetNorth) && fetchS32("SCON", &nOffsetEast)) {
    const S64 x = nv_WrapX(static_cast<S64>(nvi.ptCenterMM.x) + nOffsetEast);
    const S64 y = std::clamp<S64>(static_cast<S64>(nvi.ptCenterMM.y) + nOffsetNorth, -kMaxY, kMaxY);
    nvi.ptOffsetCenterMM = {static_cast<S32>(x), static_cast<S32>(y)};
  }

  gr_ResetRotationContext(&nvi.RotContext);
  gr_SetRotationAngle(&nvi.RotContext, nvi.fHeading);
  initGc(&nvi, pBitmap);
  gr_SetClipArea(&nvi.GrContext, w.s32ClipLeft, w.s32ClipBottom, w.s32ClipRight - w.s32ClipLeft + 1,
                 w.s32ClipTop - w.s32ClipBottom + 1);
  T_CHART_vCalculateHighwayParameters(&nvi, w.s32ClipLeft, w.s32ClipRight, psWindowSpec->currentLayer);

  bool bFresh = false;
  if (nvi.CenterOffset.x != s_nCenterOffsetX) {
    s_nCenterOffsetX = nvi.CenterOffset.x;
    bFresh = true;
  }
  if (psWindowSpec->currentLayer != T_CHART_eLastFrameView()) {
    T_CHART_vInvalidateSavedBitmap(CHART_PANE_MAIN);
    T_CHART_vSetLastFrameView(psWindowSpec->currentLayer);
  }
  if (T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN)) {
    T_CHART_vForgetMainSavedBitmap();
    bFresh = true;
  }
  BITMAP *pSaved = T_CHART_pSavedBuffer();
  if (!bFresh && s_NVI.nChartScale == nvi.nChartScale && s_NVI.ptCenterMM.x == nvi.ptCenterMM.x &&
      s_NVI.ptCenterMM.y == nvi.ptCenterMM.y && s_NVI.fHeading == nvi.fHeading) {
    T_CHART_vCopyBitmap(pBitmap, pSaved, psWindowSpec);
    nvi.ptCenterRel = s_NVI.ptCenterRel;
    s_bReused = true;
  } else {
    fillWindow(pBitmap, w, kGround);
    bool bChart = false;
    if (T_CHART_bChartsAreLoaded() && nvi.nChartScale >= 8) {
      T_CHART_vInitializeMapContext(&s_MapContext, kMapW, kMapH);
      bChart = !psWindowSpec->bExpedited && chooseMap(&s_MapContext, &nvi);
    }
    if (bChart) {
      T_CHART_eRenderPerspectiveLand(&s_MapContext, &nvi);
      T_CHART_vRenderPerspectiveLatLonLines(&nvi);
      const bool bNavaids = fetchNonZero("SCSN");
      T_CHART_eRenderPerspectiveLandLineAndNavaids(&s_MapContext, &nvi, TRUE, bNavaids ? TRUE : FALSE);
    } else {
      T_CHART_vRenderPerspectiveLatLonLines(&nvi);
    }
    T_CHART_vDrawHighwaySky(pBitmap, w.s32ClipLeft, w.s32ClipRight, nvi.CenterOffset.x, nvi.bSummitRender);
    T_CHART_vCopyBitmap(pSaved, pBitmap, psWindowSpec);
    s_NVI = nvi;
  }
  T_NAV_vDrawHighwayCompass(&nvi);
  T_NAV_vDrawHighwayOverlay(&nvi);
  drawTileOutlines(&nvi);
}

void T_CHART_vDrawSummitHighwayViewOverlay(NAV_VIEW_INFO *pNVI, LAYER_ID) {
  initGc(pNVI, pNVI->pBitmap);
  T_CHART_vRenderPerspectiveLatLonLines(pNVI);
  const BITMAP *b = pNVI->pBitmap;
  T_CHART_vDrawHighwaySky(pNVI->pBitmap, b->s32ClipLeft, b->s32ClipRight, pNVI->CenterOffset.x, pNVI->bSummitRender);
  T_NAV_vDrawHighwayCompass(pNVI);
  T_NAV_vDrawHighwayOverlay(pNVI);
  if (!fetchNonZero("SCSN")) return;
  MAPCONTEXT2 *pMap = &s_OverlayMapContext;
  ch2_ClearMapHeader(pMap);
  ch2_ClearMapZoom(pMap);
  ch2_ClearMapView(pMap);
  ch2_ClearChartView(pMap);
  ch2_SetAllLayersOff(pMap);
  pMap->sVideoSize = {kMapW, kMapH};
  if (chooseMap(pMap, pNVI)) T_CHART_eRenderPerspectiveLandLineAndNavaids(pMap, pNVI, FALSE, TRUE);
}

BOOLEAN T_CHART_bHighwayFrameReused(void) { return s_bReused ? TRUE : FALSE; }

void T_CHART_vResetHighwayView(void) {
  s_NVI = NAV_VIEW_INFO{};
  s_nCenterOffsetX = -1;
  s_bReused = false;
}
