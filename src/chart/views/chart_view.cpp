// The main chart view's frame: auto zoom and range, the centre (boat or cursor, chart offset, vessel offset), the
// saved-frame states, the cached image or the fast map, the corner texts and the navigation overlay.
#include "chart/views/chart_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_setup.h"
#include "chart/task/chart_layer_callbacks.h"
#include "chart/view/chart_fast_map.h"
#include "chart/view/chart_gps_notes.h"
#include "chart/view/chart_orientation.h"
#include "chart/view/chart_overlays.h"
#include "chart/view/chart_vessel_offset.h"
#include "chart/view/chart_view_choice.h"
#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "corvan/types.h"
#include "nav/render/nav_track_draw.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_view_info.h"
#include "nav/u_nav.h"
#include "ui/keys/keyboard.h"
#include "weather/satweather_nav.h"
#include "nav/render/nav_selected.h"
#include "nav/overlay/nav_chart_overlay.h"
#include "nav/overlay/nav_view_predicates.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"
#include "ui/info/info.h"
#include "util/convert.h"
#include "chartlib/nav/nv_navig.h"

const ARRAY_OF_STRING_PTRS Map_Offset_Active = SAME22("Map Offset Active");
const ARRAY_OF_STRING_PTRS Loading_Charts = SAME22("Loading Charts");
const ARRAY_OF_STRING_PTRS No_Chart = SAME22("No Chart");
const ARRAY_OF_STRING_PTRS Chart_Not_Read = SAME22("Chart Could Not Be Read");
const ARRAY_OF_STRING_PTRS Overzoom = SAME22("Overzoom");

namespace {

constexpr S32 kInfoBoxWidth = 160;
constexpr S32 kDataBoxWidth = 156;
constexpr U32 kBackground = 100;
constexpr PRIORITY kWritePriority = 2;

enum class Kind { Main, Popup, Weather };

// The saved-frame state of each saved picture; the pop-up chart shares the main pane's.
RENDERING_STATE s_aeState[CHART_PANES] = {SBS_NONE, SBS_NONE, SBS_NONE};

// What one view keeps between frames. The two panes of the two-chart view keep theirs apart, so that one pane's
// frame is never compared with the other's.
struct PaneState {
  CHART_PANE ePane = CHART_PANE_MAIN;
  RENDERING_STATE &state() { return s_aeState[ePane]; }
  NAV_VIEW_INFO NVI{};
  bool bOverzoom = false;
  bool bNoChart = false;
  bool bUnreadable = false;  // with bNoChart: the chart here is on a file that failed to read
  S32 nWindowWidth = -1;
  bool bChartTaskSleeping = false;
  MAPCONTEXT2 FastMapContext{};
};
PaneState s_aPane[2] = {{CHART_PANE_MAIN}, {CHART_PANE_LEFT}};
PaneState s_Popup{CHART_PANE_MAIN};
PaneState s_Weather{CHART_PANE_SAT_WEATHER};
LAYER_ID s_eView = UNKNOWN_VIEW;
BITMAP s_Frame;

void resetPanes() {
  for (RENDERING_STATE &e : s_aeState) e = SBS_NONE;
  s_aPane[CHART_PANE_MAIN] = PaneState{};
  s_aPane[CHART_PANE_LEFT] = PaneState{};
  s_aPane[CHART_PANE_LEFT].ePane = CHART_PANE_LEFT;
  s_Popup = PaneState{};
  s_Weather = PaneState{};
  s_Weather.ePane = CHART_PANE_SAT_WEATHER;
}

// What the pop-up chart was last given.
constexpr U32 kMaxPopupItems = 3151;
std::mutex s_PopupFrameLock;
CHART_POPUP_FRAME s_LastPopupFrame;
bool s_bHavePopupFrame = false;

S32 pixelsPerMMMOfScale(S32 nScale) {
  if (nScale >= 32) return 1;
  if (nScale <= 2) return 0x40000000;
  return static_cast<S32>(1u << (32 - nScale));
}

FOURCHARID fcid(const char (&k)[5]) { return FCID(k); }

bool fetchS32(FOURCHARID id, S32 *p) { return H_DATABASE_bFetchS32(id, p, nullptr, nullptr) != FALSE; }
bool fetchOn(FOURCHARID id) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr) && b;
}
float fetchFloat(FOURCHARID id, float fDefault) {
  float f = fDefault;
  return H_DATABASE_bFetchFloat(id, &f, nullptr, nullptr) ? f : fDefault;
}
void writeFloat(FOURCHARID id, float f) {
  H_DATABASE_bUpdateEverythingFloat(id, f, kWritePriority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void writeS32(FOURCHARID id, S32 n) {
  H_DATABASE_bUpdateEverythingS32(id, n, kWritePriority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// Integer degrees apart, folded to 0-180.
S32 angleApart(S32 a, S32 b) {
  S32 d = ((a - b) % 360 + 360) % 360;
  return d > 180 ? 360 - d : d;
}

void fillWindow(BITMAP *pBitmap, const WINDOW_LOCATION &w) {
  const POINT ptCorner{w.s32ClipLeft, w.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[kBackground], &ptCorner,
                    static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                    static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
}

void pauseChartTask(PaneState &p) {
  if (p.bChartTaskSleeping) return;
  p.bChartTaskSleeping = true;
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
}

void resumeChartTask(PaneState &p) {
  if (!p.bChartTaskSleeping) return;
  p.bChartTaskSleeping = false;
  L_SEMA_Signal(SEMA_CHART_AWAKE);
}

void wakeChartTask() {
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->Cmd = CMD_ID_CHART_WAKE_UP;
  if (L_MBOX_Send(M_CHART, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

void fastMapFinished(PaneState &p) {
  if (p.state() == SBS_FAST_IN_PROGRESS) p.state() = SBS_FAST_COMPLETE;
  if (p.state() == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS) p.state() = SBS_PARTIAL_PLUS_FAST_COMPLETE;
}

// The grid-only picture of a place or scale without a chart.
void noChartPicture(PaneState &p, NAV_VIEW_INFO *pNVI, bool bBorders, bool bTracks) {
  pNVI->nPixelsPerMMM = pixelsPerMMMOfScale(pNVI->nChartScale);
  T_CHART_vRenderLatLonLines(pNVI, FALSE);
  if (bBorders) T_CHART_vRenderMapBorders(nullptr, pNVI);
  if (bTracks) T_NAV_vRenderSavedTracks(pNVI, FALSE);
  p.bNoChart = true;
  p.bUnreadable = false;
  p.bOverzoom = false;
  resumeChartTask(p);
  p.state() = SBS_COMPLETE;
}

// A chart whose file failed to read while it was drawn: the grid-only picture, saying so.
bool unreadableNow(PaneState &p, NAV_VIEW_INFO *pNVI) {
  if (!U_CHART_CACHE_bIsUnreadable(p.FastMapContext.sMapHeader.iChartDeviceId)) return false;
  noChartPicture(p, pNVI, true, true);
  p.bUnreadable = true;
  return true;
}

void startFastMap(PaneState &p, NAV_VIEW_INFO *pNVI, Kind eKind) {
  const bool bLoaded = T_CHART_bChartsAreLoaded() != FALSE;
  if (!bLoaded || pNVI->nChartScale < 8) {
    // The pop-up chart shows only the grid while the charts are being set up.
    noChartPicture(p, pNVI, false, bLoaded || eKind != Kind::Popup);
    return;
  }
  pauseChartTask(p);
  T_CHART_vInitializeMapContext(&p.FastMapContext, 1024, 768);
  const ERRORCODE e = T_CHART_eChooseView(CHART_FILETYPE_NV2, pNVI->nChartScale, &pNVI->ptOffsetCenterMM,
                                          &p.FastMapContext, &pNVI->ptCenterRel, 6, nullptr, nullptr,
                                          eKind == Kind::Weather ? FALSE : TRUE);
  const MAPHEADER2 &h = p.FastMapContext.sMapHeader;
  const S64 llHeight = static_cast<S64>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
  if (e != CHART_VIEW_CHOSEN || llHeight == 0) {
    noChartPicture(p, pNVI, true, true);
    p.bUnreadable = T_CHART_bUnreadableChartHere() != FALSE;
    return;
  }
  S64 v = (static_cast<S64>(h.slResolutionY) * (S64{1} << 20) + llHeight / 2) / llHeight;
  const SINT s = p.FastMapContext.sMapZoom.iScaling;
  v = s >= 0 ? v >> (s > 62 ? 62 : s) : v;
  pNVI->nPixelsPerMMM = static_cast<S32>(v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < 1 ? 1 : v));
  if (fetchOn(fcid("SCLG"))) T_CHART_vRenderLatLonLines(pNVI, TRUE);
  RESOURCECONTEXT2 *pResources = nullptr;
  T_CHART_bGetResourceContext(&pResources, h.iChartDeviceId);
  const ERRORCODE eFast = T_CHART_eRenderFastMap(&p.FastMapContext, pResources, pNVI, FALSE);
  if (unreadableNow(p, pNVI)) return;
  if (eFast == CHART_FAST_MAP_DONE) {
    if (eKind == Kind::Main) T_CHART_vRenderMapBorders(nullptr, pNVI);
    resumeChartTask(p);
    wakeChartTask();
    fastMapFinished(p);
  } else {
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  p.bNoChart = false;
  p.bOverzoom = p.FastMapContext.sChartView.iScaling < 0;
}

void continueFastMap(PaneState &p, NAV_VIEW_INFO *pNVI, Kind eKind) {
  RESOURCECONTEXT2 *pResources = nullptr;
  T_CHART_bGetResourceContext(&pResources, p.FastMapContext.sMapHeader.iChartDeviceId);
  const ERRORCODE eFast = T_CHART_eRenderFastMap(&p.FastMapContext, pResources, pNVI, TRUE);
  if (unreadableNow(p, pNVI)) return;
  if (eFast == CHART_FAST_MAP_DONE) {
    if (eKind == Kind::Main) T_CHART_vRenderMapBorders(nullptr, pNVI);
    resumeChartTask(p);
    fastMapFinished(p);
  } else {
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
}

// The vessel offset of step "look ahead": the centre moved toward the window's edge; TRUE when applied.
bool applyVesselOffset(NAV_VIEW_INFO *pNVI, S32 nReducedWidth, S32 nPixelsPerMMM, bool bCourseUp, float fBoatHeading,
                       bool bLeftPane, const POINT &ptBase) {
  NAV_VIEW_INFO copy = *pNVI;
  copy.nWindowWidth = nReducedWidth;
  float fAngle = 0.0f;
  if (T_CHART_bGetVesselOffsetAngle(bCourseUp ? TRUE : FALSE, fBoatHeading, bLeftPane ? TRUE : FALSE, &fAngle)) {
    copy.fBoatHeading = fAngle;
  }
  float fX = 0.0f, fY = 0.0f;
  const FOURCHARID last = bLeftPane ? fcid("OLLC") : fcid("OMLC");
  bool bApplied = false;
  if (T_CHART_bGetVesselOffsetMMDistance(&copy, nPixelsPerMMM, &fX, &fY, bLeftPane ? TRUE : FALSE)) {
    pNVI->ptCenterMM.x = static_cast<S32>(static_cast<float>(ptBase.x) + fX);
    pNVI->ptCenterMM.y = static_cast<S32>(static_cast<float>(ptBase.y) + fY);
    T_CHART_vUpdateVesselOffset(fX, fY, bLeftPane ? TRUE : FALSE);
    writeFloat(last, copy.fBoatHeading);
    bApplied = true;
  } else {
    T_CHART_vUpdateVesselOffset(0.0f, 0.0f, bLeftPane ? TRUE : FALSE);
    writeFloat(last, -380.0f);
  }
  writeFloat(bLeftPane ? fcid("OLPC") : fcid("OMPC"), fBoatHeading);
  return bApplied;
}

}  // namespace

S32 T_CHART_s32AutoZoomScaleForMph(double dMph) {
  if (dMph < 6.0) return 0;
  if (dMph <= 20.0) return 13;
  if (dMph <= 49.0) return 14;
  return 15;
}

S32 T_CHART_s32AutoRangeScale(S32 nRoomX, S32 nRoomY, S64 llDistX, S64 llDistY) {
  auto axis = [](S32 nRoom, S64 llDist) {
    const U64 uDist = llDist == 0 ? 1 : static_cast<U64>(llDist < 0 ? -llDist : llDist);
    const U64 q = (static_cast<U64>(static_cast<U32>(nRoom < 0 ? 0 : nRoom)) << 20) / uDist;
    if (q <= 1) return 32;
    S32 nLog = 0;
    for (U64 v = q; v > 1; v >>= 1) ++nLog;
    return 32 - nLog;
  };
  S32 nScale = std::max(axis(nRoomX, llDistX), axis(nRoomY, llDistY));
  nScale = std::min(25, std::max(8, nScale));
  if (nScale <= 9) return 10;
  if (nScale <= 18) return nScale + 1;
  return nScale;
}

POINT T_CHART_ptApplyChartOffset(POINT ptCenterMM, S32 nOffsetEast, S32 nOffsetNorth) {
  return POINT{static_cast<S32>(nv_WrapX(static_cast<S64>(ptCenterMM.x) + nOffsetEast)),
               NAV_s32ClampY(static_cast<S64>(ptCenterMM.y) + nOffsetNorth)};
}

BOOLEAN T_CHART_bGetVesselOffsetAngle(BOOLEAN bCourseUp, float fBoatHeading, BOOLEAN bLeftPane,
                                      float *fVesselOffsetAngle) {
  if (bCourseUp) return FALSE;
  const FOURCHARID last = bLeftPane ? fcid("OLLC") : fcid("OMLC");
  const FOURCHARID previous = bLeftPane ? fcid("OLPC") : fcid("OMPC");
  const FOURCHARID counter = bLeftPane ? fcid("OLCC") : fcid("OMCC");
  const float fLast = fetchFloat(last, -380.0f);
  const float fPrevious = fetchFloat(previous, -380.0f);
  const S32 nHeading = static_cast<S32>(fBoatHeading);
  auto restart = [&] {
    *fVesselOffsetAngle = fBoatHeading;
    writeS32(counter, 0);
    return TRUE;
  };
  if (fLast <= -360.0f) return restart();
  const S32 nLastApart = angleApart(static_cast<S32>(fLast), nHeading);
  if (angleApart(static_cast<S32>(fPrevious), nHeading) >= 15 || nLastApart >= 15) return restart();
  S32 nCount = 0;
  fetchS32(counter, &nCount);
  ++nCount;
  writeS32(counter, nCount);
  if (nCount < 10 || nLastApart == 0 || nCount <= 9999) {
    *fVesselOffsetAngle = fLast;
    return TRUE;
  }
  return restart();
}

namespace {

// One frame of any of the three chart views; pptCentre and pItems only for the pop-up chart.
void drawFrame(Kind eKind, BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, const POINT *pptCentre,
               U16 *pItems) {
  const bool bMain = eKind == Kind::Main, bPopup = eKind == Kind::Popup, bWeather = eKind == Kind::Weather;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const bool bLeftPane = bMain && psWindowSpec->currentLayer == CHART_PLUS_CHART_VIEW_PRIORITY &&
                         psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW;
  PaneState &p = bPopup ? s_Popup : bWeather ? s_Weather : s_aPane[bLeftPane ? CHART_PANE_LEFT : CHART_PANE_MAIN];
  const CHART_PANE ePane = p.ePane;
  const FOURCHARID scaleKey = bPopup ? fcid("INCN") : bWeather ? fcid("SNCW") : bLeftPane ? fcid("SNCL") : fcid("SNCS");
  const bool bTwoPanes = bMain && psWindowSpec->currentLayer == CHART_PLUS_CHART_VIEW_PRIORITY;
  const bool bInactivePane = bTwoPanes && psWindowSpec->drawWindowType != psWindowSpec->activeWindow;

  if (bMain && fetchOn(fcid("SAZM")) && (fetchOn(fcid("IAZR")) || fetchOn(fcid("IARO")))) {
    // Auto zoom: a steady speed range picks the scale.
    const float fSog = fetchFloat(fcid("ISOG"), 0.0f);
    const S32 nAuto = T_CHART_s32AutoZoomScaleForMph(dGenericConvert(fSog * 3.6, U_KPH, U_MPH));
    if (nAuto != 0 && T_CHART_bTakeUpdateAutoZoomScale()) writeS32(scaleKey, nAuto);
  }
  // The pop-up chart owns the chart task's images while the group menu shows it.
  if (bMain && T_CHART_bHasChartInPopupWindow()) {
    U32 u32Menu = 0;
    if (!H_DATABASE_bFetchU32(fcid("CMNU"), &u32Menu, nullptr, nullptr) || u32Menu == 13) {
      fillWindow(pBitmap, w);
      return;
    }
    T_CHART_vEnableChartInPopupWindow(FALSE);
  }
  if (bWeather && T_CHART_bHasChartInPopupWindow()) {
    fillWindow(pBitmap, w);
    return;
  }
  const bool bCourseUp = bMain && T_INFO_bFCIDNonZero(fcid("SCOR")) != FALSE;
  S32 nScale = 0, nBoatLat = 0, nBoatLon = 0;
  float fBoatHeading = 0.0f;
  if (!fetchS32(scaleKey, &nScale) || !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &fBoatHeading)) {
    fillWindow(pBitmap, w);
    return;
  }

  s_Frame = *pBitmap;
  s_Frame.s32ClipLeft = s_Frame.s32ClipLeft_full_screen = w.s32ClipLeft;
  s_Frame.s32ClipRight = s_Frame.s32ClipRight_full_screen = w.s32ClipRight;
  s_Frame.s32ClipTop = s_Frame.s32ClipTop_full_screen = w.s32ClipTop;
  s_Frame.s32ClipBottom = s_Frame.s32ClipBottom_full_screen = w.s32ClipBottom;
  NAV_VIEW_INFO nvi{};
  NAV_VIEW_INFO *pNVI = &nvi;
  nvi.pBitmap = &s_Frame;
  gr_InitGC(&nvi.GrContext, static_cast<SINT>(pBitmap->__u32PixelWidthOfBuffer), pBitmap->pixels_high,
            reinterpret_cast<VSCREENPTR>(pBitmap->pBuffer));
  gr_SetPatternStatus(&nvi.GrContext, 0);
  gr_SetBitmapZoom(&nvi.GrContext, 1, 1);
  gr_SetBitmapDirection(&nvi.GrContext, 0);
  gr_SetTranspAttr(&nvi.GrContext, 0, 15);
  nvi.ptBoatMM = {nBoatLon, nBoatLat};
  nvi.fBoatHeading = fBoatHeading;
  nvi.nChartScale = nScale;

  // The cursor follows only the active pane of the split views; the pop-up chart has none.
  S32 nCursorLat = 0, nCursorLon = 0;
  float fCursorHeading = 0.0f;
  bool bCursor = false;
  if (!bPopup) {
    const BOOLEAN bMine = bWeather ? T_NAV_WEATHER_bIsMyWeatherCursorView(psWindowSpec->currentLayer,
                                                                           psWindowSpec->drawWindowType)
                                   : T_NAV_bIsMyChartCursorView(psWindowSpec->currentLayer,
                                                                psWindowSpec->drawWindowType);
    bCursor = bMine && fetchOn(fcid("ICAC")) && fetchS32(fcid("ICLT"), &nCursorLat) &&
              fetchS32(fcid("ICLN"), &nCursorLon) &&
              H_DATABASE_bFetchFloat(bWeather ? fcid("ICHD") : fcid("ICHH"), &fCursorHeading, nullptr, nullptr);
    if ((psWindowSpec->currentLayer == CHART_PLUS_SATWEATHER_VIEW_PRIORITY || bTwoPanes) &&
        psWindowSpec->drawWindowType != psWindowSpec->activeWindow) {
      bCursor = false;
    }
  }
  nvi.bCursorActive = bCursor ? TRUE : FALSE;
  nvi.ptCenterMM = bPopup ? *pptCentre : bCursor ? POINT{nCursorLon, nCursorLat} : nvi.ptBoatMM;
  nvi.fHeading = bCursor ? fCursorHeading : fBoatHeading;

  S32 nOffsetNorth = 0, nOffsetEast = 0;
  const bool bChartOffset = fetchS32(fcid("SCOT"), &nOffsetNorth) && fetchS32(fcid("SCON"), &nOffsetEast) &&
                            (nOffsetNorth != 0 || nOffsetEast != 0);
  auto offsetCentre = [&] {
    nvi.ptOffsetCenterMM =
        bChartOffset ? T_CHART_ptApplyChartOffset(nvi.ptCenterMM, nOffsetEast, nOffsetNorth) : nvi.ptCenterMM;
  };
  offsetCentre();

  gr_ResetRotationContext(&nvi.RotContext);
  S32 nRotation = bWeather ? 0 : T_CHART_s32GetChartOrientationAngle(bPopup ? FALSE : nvi.bCursorActive);
  if (nRotation > 359) nRotation -= 360;
  if (bMain && !bCursor) writeFloat(fcid("ICHH"), static_cast<float>(nRotation));
  nvi.nChartRotation = nRotation;
  if (nRotation != 0) gr_SetRotationAngle(&nvi.RotContext, nRotation);

  // Window geometry; the info column of 160 pixels lies left of a window that starts at the screen's edge.
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1;
  const S32 nHeight = bMain ? pBitmap->pixels_high : w.s32ClipTop - w.s32ClipBottom + 1;
  if (nWidth != p.nWindowWidth) p.state() = SBS_NONE;
  p.nWindowWidth = nWidth;
  nvi.nWindowWidth = nWidth;
  nvi.nWindowHeight = nHeight;
  if (bPopup) {
    nvi.CenterOffset = {w.s32ClipLeft + nWidth / 2, w.s32ClipBottom + nHeight / 2};
  } else {
    nvi.CenterOffset = {w.s32ClipLeft < kInfoBoxWidth ? (nWidth - kInfoBoxWidth) / 2 + kInfoBoxWidth
                                                      : w.s32ClipLeft + nWidth / 2,
                        w.s32ClipBottom + nHeight / 2};
  }
  gr_SetClipArea(&nvi.GrContext, w.s32ClipLeft, w.s32ClipBottom, nWidth, nHeight);
  if (bCursor) {
    writeS32(fcid("ICPX"), nvi.CenterOffset.x);
    writeS32(fcid("ICPY"), nvi.CenterOffset.y);
  }
  CHART_BORDER_PIXELS borders;
  if (bPopup) {
    borders.s_nBorderPixelsRight = w.s32ClipLeft + nWidth - nvi.CenterOffset.x;
    borders.s_nBorderPixelsTop = pBitmap->pixels_high - nvi.CenterOffset.y;
    borders.s_nBorderPixelsLeft = nvi.CenterOffset.x;
  } else {
    borders.s_nBorderPixelsRight = w.s32ClipRight + 1 - nvi.CenterOffset.x;
    borders.s_nBorderPixelsTop = nHeight - nvi.CenterOffset.y;
    borders.s_nBorderPixelsLeft = bWeather ? nvi.CenterOffset.x - w.s32ClipLeft
                                           : nvi.CenterOffset.x - (w.s32ClipLeft + kInfoBoxWidth);
  }
  borders.s_nBorderPixelsBottom = nvi.CenterOffset.y;
  T_CHART_vSetBorderPixels(borders);

  // Auto range: the scale that shows the boat and the destination.
  S32 nDestination = 0xFFFF;
  if (bMain && T_INFO_bFCIDNonZero(fcid("INIP")) && fetchS32(fcid("IDWP"), &nDestination) &&
      nDestination != 0xFFFF && fetchOn(fcid("SARS")) && !fetchOn(fcid("ICAC")) && !fetchOn(fcid("IARO"))) {
    const WAYPOINT *pWp = T_NAV_pGetWaypoint(static_cast<U32>(nDestination));
    if (pWp != nullptr) {
      const S32 nRange = T_CHART_s32AutoRangeScale(nWidth - kInfoBoxWidth, nHeight,
                                                   static_cast<S64>(pWp->pt.x) - nvi.ptBoatMM.x,
                                                   static_cast<S64>(pWp->pt.y) - nvi.ptBoatMM.y);
      if (nRange != nScale) {
        writeS32(scaleKey, nRange);
        fetchS32(scaleKey, &nScale);
        nvi.nChartScale = nScale;
      }
    }
  }

  // Vessel offset: the boat ahead of the centre, clear of the data boxes.
  bool bVesselOffset = false;
  S32 nReducedWidth = nWidth;
  const LAYER_ID eCurrent = U_VIEW_eCurrentView();
  if (bMain && ((eCurrent == CHART_PLUS_CHART_VIEW_PRIORITY && bLeftPane) || eCurrent == CHART_VIEW_PRIORITY)) {
    for (const char *k : {"SC50", "SC51", "SC52", "SC53", "SC54"}) {
      if (T_INFO_bFCIDNonZero(FCID(*reinterpret_cast<const char(*)[5]>(k)))) {
        nReducedWidth -= kDataBoxWidth;
        break;
      }
    }
  }
  const POINT ptUnmoved = nvi.ptCenterMM;
  if (bMain && bCursor) {
    T_CHART_vUpdateVesselOffset(0.0f, 0.0f, bLeftPane ? TRUE : FALSE);
  } else if (bMain) {
    bVesselOffset = applyVesselOffset(pNVI, nReducedWidth, pixelsPerMMMOfScale(nScale), bCourseUp, fBoatHeading,
                                      bLeftPane, ptUnmoved);
    offsetCentre();
  }

  if (psWindowSpec->currentLayer != s_eView) {
    if (bMain) {
      T_CHART_vInvalidateSavedBitmap(CHART_PANE_MAIN);
      T_CHART_vInvalidateSavedBitmap(CHART_PANE_LEFT);
    } else {
      // The pop-up chart and the weather view start their own picture afresh.
      p.state() = SBS_NONE;
      T_CHART_bTakeInvalidateSavedBitmap(ePane);
    }
    s_eView = psWindowSpec->currentLayer;
  }

  // The saved frame still fits a view that barely moved.
  if (T_CHART_bTakeInvalidateSavedBitmap(ePane)) {
    p.state() = SBS_NONE;
  } else if (p.state() != SBS_NONE) {
    const NAV_VIEW_INFO &s = p.NVI;
    const S32 nHalfPixel = s.nPixelsPerMMM > 0 ? (1 << 20) / s.nPixelsPerMMM / 2 : 0;
    if (angleApart(s.nChartRotation, nvi.nChartRotation) < 5 && s.nChartScale == nvi.nChartScale &&
        std::llabs(static_cast<S64>(s.ptCenterMM.x) - nvi.ptCenterMM.x) < nHalfPixel &&
        std::llabs(static_cast<S64>(s.ptCenterMM.y) - nvi.ptCenterMM.y) < nHalfPixel) {
      nvi.nChartRotation = s.nChartRotation;
      nvi.ptCenterMM = s.ptCenterMM;
      nvi.ptOffsetCenterMM = s.ptOffsetCenterMM;
      nvi.RotContext = s.RotContext;
    } else {
      p.state() = SBS_NONE;
    }
  }

  BITMAP *pSaved = T_CHART_pSavedBuffer();
  // The pop-up chart's window is a block of columns in the middle of the screen.
  auto copyFrame = [&](BITMAP *pTo, BITMAP *pFrom) {
    if (!bPopup) {
      T_CHART_vCopyBitmap(pTo, pFrom, psWindowSpec);
      return;
    }
    const S32 nLeft = std::max(0, w.s32ClipLeft);
    const S32 nRight = std::min({w.s32ClipRight, pTo->pixels_wide - 1, pFrom->pixels_wide - 1});
    if (nRight >= nLeft) G_BMP_vCopyRegion(pFrom, pTo, nLeft, nLeft, static_cast<U32>(nRight - nLeft + 1));
  };
  bool bBlankLake = false;
  const bool bUpdate = T_CHART_bTakeBitmapUpdateAvailable(ePane) != FALSE;
  const RENDERING_STATE eState = p.state();
  if (!bUpdate && (eState == SBS_FAST_COMPLETE || eState == SBS_PARTIAL_PLUS_FAST_COMPLETE || eState == SBS_COMPLETE)) {
    copyFrame(pBitmap, pSaved);
    nvi.nPixelsPerMMM = p.NVI.nPixelsPerMMM;
    nvi.ptCenterRel = p.NVI.ptCenterRel;
    if (!bMain) writeS32(bWeather ? fcid("IWPM") : fcid("ICPM"), nvi.nPixelsPerMMM);
  } else {
    const bool bLake = !bPopup && U_CHART_GENERIC_bIsChartCardOpen() != FALSE;
    const bool bHasOffset = bMain && (bVesselOffset || bCursor);
    const S32 nRequestedRotation = nvi.nChartRotation;
    const GP_ROTCONTEXT requestedRot = nvi.RotContext;
    BOOLEAN bOverzoom = FALSE, bCovered = FALSE, bComplete = FALSE;
    auto lookUp = [&] {
      return T_CHART_bRenderingAvailable(pNVI, w.s32ClipLeft, w.s32ClipBottom, &bOverzoom, &bCovered, &bComplete,
                                         bWeather ? FALSE : TRUE, bHasOffset ? TRUE : FALSE,
                                         bLeftPane ? 1u : 0u) != FALSE;
    };
    bool bFound = lookUp();
    if (bFound && bVesselOffset &&
        (nvi.nChartRotation != nRequestedRotation || nvi.nPixelsPerMMM != pixelsPerMMMOfScale(nScale))) {
      // The image found was drawn at another rotation or scale: the offset follows the image.
      applyVesselOffset(pNVI, nReducedWidth, nvi.nPixelsPerMMM, bCourseUp, fBoatHeading, bLeftPane, ptUnmoved);
      offsetCentre();
      nvi.nChartRotation = nRequestedRotation;
      nvi.RotContext = requestedRot;
      bFound = lookUp();
    }
    const RENDERING_STATE eNow = p.state();
    const bool bFastRunning = eNow == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS || eNow == SBS_PARTIAL_PLUS_FAST_COMPLETE;
    const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
    if (bFound && bCovered && !(bFastRunning && !bComplete)) {
      p.bOverzoom = bOverzoom != FALSE;
      p.bNoChart = false;
      resumeChartTask(p);
      p.state() = SBS_COMPLETE;
    } else if (bFound && !bCovered &&
               (eNow == SBS_NONE || eNow == SBS_FAST_COMPLETE || eNow == SBS_PARTIAL_PLUS_FAST_COMPLETE)) {
      if (!bLake) {
        p.state() = SBS_PARTIAL_PLUS_FAST_IN_PROGRESS;
        startFastMap(p, pNVI, eKind);
      }
    } else if (!bFound && eNow == SBS_NONE) {
      fillWindow(pBitmap, w);
      if (bLake && bWeather) return;  // the next frame starts afresh
      if (bLake) {
        nvi.nPixelsPerMMM =
            p.NVI.nChartScale == nvi.nChartScale ? p.NVI.nPixelsPerMMM : pixelsPerMMMOfScale(nvi.nChartScale);
        if (p.NVI.nChartScale == nvi.nChartScale) nvi.ptCenterRel = p.NVI.ptCenterRel;
        bBlankLake = true;
      } else {
        p.state() = SBS_FAST_IN_PROGRESS;
        startFastMap(p, pNVI, eKind);
      }
    } else {
      copyFrame(pBitmap, pSaved);
      nvi.nPixelsPerMMM = p.NVI.nPixelsPerMMM;
      nvi.ptCenterRel = p.NVI.ptCenterRel;
      if (eNow == SBS_FAST_IN_PROGRESS || eNow == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS) continueFastMap(p, pNVI, eKind);
    }
    T_CHART_vRenderChartScale(pNVI, w.s32ClipLeft + 2, w.s32ClipBottom + nHeight / 2, pFont);
    if (!bInactivePane) writeS32(bWeather ? fcid("IWPM") : fcid("ICPM"), nvi.nPixelsPerMMM);
    copyFrame(pSaved, pBitmap);
    p.NVI = nvi;
  }

  const ARRAY_OF_STRING_PTRS *pSecond = nullptr, *pThird = nullptr;
  if (!T_CHART_bChartsAreLoaded() || bBlankLake) {
    pSecond = &Loading_Charts;
  } else if (p.bNoChart) {
    pSecond = p.bUnreadable ? &Chart_Not_Read : &No_Chart;
  }
  if (p.bOverzoom && (bPopup || (!U_CHART_GENERIC_bIsChartCardOpen() && !U_CHART_GENERIC_bIsPOSMode()))) {
    pThird = &Overzoom;
  }
  T_CHART_vDrawUpperRightStrings(&s_Frame, psWindowSpec, nWidth, bChartOffset ? &Map_Offset_Active : nullptr, pSecond,
                                 pThird);
  if (bPopup) {
    T_NAV_vDrawChartTwrSelected(pNVI, pItems);
  } else if (bWeather) {
    T_NAV_WEATHER_vRenderWeatherNavOverlay(pNVI);
  } else {
    T_NAV_vDrawChartOverlay(pNVI, bInactivePane ? FALSE : TRUE, bLeftPane ? TRUE : FALSE);
  }
}

}  // namespace

void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  drawFrame(Kind::Main, pBitmap, psWindowSpec, nullptr, nullptr);
}

void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow) {
  if (pBitmap == nullptr || psWindowSpec == nullptr || pChartCenterPosition == nullptr) return;
  if (!T_CHART_bHasChartInPopupWindow()) return;
  T_CHART_vSetPopupCentre(pChartCenterPosition);
  {
    CHART_POPUP_FRAME frame;
    frame.ptCentre = *pChartCenterPosition;
    for (U32 i = 0; pTwrItemsToShow != nullptr && i < kMaxPopupItems && pTwrItemsToShow[i] != 0xFFFF; ++i) {
      frame.items.push_back(pTwrItemsToShow[i]);
    }
    frame.window = psWindowSpec->drawWindow;
    frame.layer = psWindowSpec->currentLayer;
    std::lock_guard<std::mutex> guard(s_PopupFrameLock);
    s_LastPopupFrame = frame;
    s_bHavePopupFrame = true;
  }
  drawFrame(Kind::Popup, pBitmap, psWindowSpec, pChartCenterPosition, pTwrItemsToShow);
}

void T_CHART_vDrawWeatherView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  drawFrame(Kind::Weather, pBitmap, psWindowSpec, nullptr, nullptr);
}

void T_CHART_vDrawChartOverlay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, U32 u32Width,
                               U32 u32Height) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  WINDOW_SPECIFICATION spec = *psWindowSpec;
  spec.drawWindow.s32ClipRight = static_cast<S32>(u32Width);
  T_CHART_vDrawChartView(pBitmap, &spec);
  const S32 nLeft = psWindowSpec->drawWindow.s32ClipLeft;
  const POINT ptOuter{nLeft - 4, static_cast<S32>(u32Height)};
  const POINT ptInner{nLeft - 3, static_cast<S32>(u32Height)};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[35], &ptOuter, 5, 480);
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[32], &ptInner, 3, 480);
}

namespace {
const PaneState &viewOf(CHART_PANE ePane) {
  return ePane == CHART_PANE_SAT_WEATHER ? s_Weather : s_aPane[ePane == CHART_PANE_LEFT ? 1 : 0];
}
}  // namespace

RENDERING_STATE T_CHART_eSavedBitmapState(CHART_PANE ePane) { return s_aeState[ePane]; }
const NAV_VIEW_INFO *T_CHART_pLastViewInfo(CHART_PANE ePane) { return &viewOf(ePane).NVI; }
BOOLEAN T_CHART_bChartTaskPausedByView(CHART_PANE ePane) { return viewOf(ePane).bChartTaskSleeping ? TRUE : FALSE; }
const NAV_VIEW_INFO *T_CHART_pLastPopupViewInfo(void) { return &s_Popup.NVI; }
BOOLEAN T_CHART_bChartTaskPausedByPopup(void) { return s_Popup.bChartTaskSleeping ? TRUE : FALSE; }
BOOLEAN T_CHART_bTakeLastPopupFrame(CHART_POPUP_FRAME *pFrame) {
  std::lock_guard<std::mutex> guard(s_PopupFrameLock);
  if (!s_bHavePopupFrame) return FALSE;
  *pFrame = s_LastPopupFrame;
  s_bHavePopupFrame = false;
  return TRUE;
}
void T_CHART_vResetChartViews(void) {
  resetPanes();
  s_eView = UNKNOWN_VIEW;
  std::lock_guard<std::mutex> guard(s_PopupFrameLock);
  s_bHavePopupFrame = false;
}

LAYER_ID T_CHART_eLastFrameView(void) { return s_eView; }
void T_CHART_vSetLastFrameView(LAYER_ID eView) { s_eView = eView; }
void T_CHART_vForgetMainSavedBitmap(void) { s_aPane[CHART_PANE_MAIN].state() = SBS_NONE; }
