// Stand-in of the chart views' draw functions for the navigation task: no chart is drawn yet, the main chart view
// shows its background, describes its window and hands it to the navigation overlay, as the real view does last
// in each frame.
#include "chart/chart_view_standin.h"

#include "chart/view/chart_gps_notes.h"
#include "chart/view/chart_orientation.h"
#include "draw/box.h"
#include "draw/color.h"
#include "nav/overlay/nav_chart_overlay.h"
#include "nav/overlay/nav_view_predicates.h"
#include "settings/database.h"

namespace {
NAV_VIEW_INFO s_NVI;
BITMAP s_Frame;
}  // namespace

void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  const WINDOW_LOCATION &w = pWindow->drawWindow;
  // The background of a window without a chart; the frame's page still holds an earlier frame.
  const POINT ptCorner{w.s32ClipLeft, w.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[100], &ptCorner, static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                    static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
  const bool bLeftPane =
      pWindow->currentLayer == CHART_PLUS_CHART_VIEW_PRIORITY && pWindow->drawWindowType == SPLIT_LEFT_WINDOW;
  S32 nScale = 0, nBoatLat = 0, nBoatLon = 0;
  float fBoatHeading = 0.0f;
  if (!H_DATABASE_bFetchS32(FCID(bLeftPane ? "SNCL" : "SNCS"), &nScale, nullptr, nullptr) ||
      !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &fBoatHeading)) {
    return;
  }
  s_Frame = *pBitmap;
  s_Frame.s32ClipLeft = s_Frame.s32ClipLeft_full_screen = w.s32ClipLeft;
  s_Frame.s32ClipRight = s_Frame.s32ClipRight_full_screen = w.s32ClipRight;
  s_Frame.s32ClipTop = s_Frame.s32ClipTop_full_screen = w.s32ClipTop;
  s_Frame.s32ClipBottom = s_Frame.s32ClipBottom_full_screen = w.s32ClipBottom;
  NAV_VIEW_INFO &nvi = s_NVI;
  nvi = NAV_VIEW_INFO{};
  nvi.pBitmap = &s_Frame;
  gr_InitGC(&nvi.GrContext, pBitmap->pixels_wide, pBitmap->pixels_high, reinterpret_cast<VSCREENPTR>(pBitmap->pBuffer));
  nvi.ptBoatMM = {nBoatLon, nBoatLat};
  nvi.fBoatHeading = fBoatHeading;
  BOOLEAN bCursor = FALSE;
  S32 nCursorLat = 0, nCursorLon = 0;
  float fCursorHeading = 0.0f;
  bool bCursorActive = T_NAV_bIsMyChartCursorView(pWindow->currentLayer, pWindow->drawWindowType) &&
                       H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
                       H_DATABASE_bFetchS32(FCID("ICLT"), &nCursorLat, nullptr, nullptr) &&
                       H_DATABASE_bFetchS32(FCID("ICLN"), &nCursorLon, nullptr, nullptr) &&
                       H_DATABASE_bFetchFloat(FCID("ICHH"), &fCursorHeading, nullptr, nullptr);
  if ((pWindow->currentLayer == CHART_PLUS_SATWEATHER_VIEW_PRIORITY ||
       pWindow->currentLayer == CHART_PLUS_CHART_VIEW_PRIORITY) &&
      pWindow->drawWindowType != pWindow->activeWindow) {
    bCursorActive = false;
  }
  nvi.bCursorActive = bCursorActive ? TRUE : FALSE;
  nvi.ptCenterMM = bCursorActive ? POINT{nCursorLon, nCursorLat} : nvi.ptBoatMM;
  nvi.fHeading = bCursorActive ? fCursorHeading : fBoatHeading;
  nvi.ptOffsetCenterMM = nvi.ptCenterMM;
  gr_ResetRotationContext(&nvi.RotContext);
  nvi.nChartRotation = T_CHART_s32GetChartOrientationAngle(nvi.bCursorActive) % 360;
  if (nvi.nChartRotation != 0) gr_SetRotationAngle(&nvi.RotContext, nvi.nChartRotation);
  nvi.nWindowWidth = w.s32ClipRight - w.s32ClipLeft + 1;
  nvi.nWindowHeight = pBitmap->pixels_high;
  nvi.CenterOffset = {w.s32ClipLeft < 160 ? (nvi.nWindowWidth - 160) / 2 + 160 : w.s32ClipLeft + nvi.nWindowWidth / 2,
                      w.s32ClipBottom + nvi.nWindowHeight / 2};
  nvi.nChartScale = nScale;
  nvi.nPixelsPerMMM = nScale >= 2 && nScale <= 32 ? static_cast<S32>(1u << (32 - nScale)) : 0;
  const bool bInactivePane =
      pWindow->currentLayer == CHART_PLUS_CHART_VIEW_PRIORITY && pWindow->drawWindowType != pWindow->activeWindow;
  T_NAV_vDrawChartOverlay(&nvi, bInactivePane ? FALSE : TRUE, bLeftPane ? TRUE : FALSE);
}

void T_CHART_3D_vDrawSummit(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_HTML_vDrawHtmlView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_NAV_INFO_vReset(U32) {}
