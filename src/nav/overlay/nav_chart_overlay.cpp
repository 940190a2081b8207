#include "nav/overlay/nav_chart_overlay.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/overlay/nav_view_predicates.h"
#include "chart/chart3d/chart3d.h"
#include "nav/ais/nav_ais.h"
#include "nav/render/nav_boat.h"
#include "nav/render/nav_draw.h"
#include "nav/render/nav_routes.h"
#include "nav/render/nav_track_draw.h"
#include "nav/render/nav_waypoints.h"
#include "nav/rings/nav_rings.h"
#include "nav/snapshot/nav_snapshot.h"
#include "navmgr/manager/nav_group_visible.h"
#include "nav/u_nav.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "nav/wendrix/nav_wendrix_draw.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

U16 s_ProxTable[NAV_PROX_TABLE_SLOTS];
U32 s_u32WPPCount = 0;
// The perspective pane's context and 3-D display, used for its outline.
NAV_VIEW_INFO NVI_3D;
tsDisplay Display_3D;
NAV_VIEW_INFO s_SnapshotNVI;
NAV_OVERLAY_LOCK_OBSERVER s_pfnLockObserver = nullptr;
NAV_OVERLAY_DRAWER_OBSERVER s_pfnDrawerObserver = nullptr;

void lock(MUTEX mutex) {
  L_MUTEX_LockWait(mutex);
  if (s_pfnLockObserver != nullptr) s_pfnLockObserver(mutex, TRUE);
}

void unlock(MUTEX mutex) {
  if (s_pfnLockObserver != nullptr) s_pfnLockObserver(mutex, FALSE);
  L_MUTEX_Unlock(mutex);
}

void tellDrawer(const char *pcDrawer, const NAV_VIEW_INFO *pNVI, const BOOLEAN *pbRadar = nullptr) {
  if (s_pfnDrawerObserver != nullptr) s_pfnDrawerObserver(pcDrawer, pNVI, pbRadar);
}

// A drawer's call with the arguments that tell its calls apart, composed only while a test observes.
[[gnu::format(printf, 2, 3)]] void tellDrawerCall(const NAV_VIEW_INFO *pNVI, const char *pcFormat, ...) {
  if (s_pfnDrawerObserver == nullptr) return;
  char acCall[96];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(acCall, sizeof acCall, pcFormat, args);
  va_end(args);
  s_pfnDrawerObserver(acCall, pNVI, nullptr);
}

void renderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bHighlighted) {
  tellDrawerCall(pNVI, "T_NAV_vRenderSavedRoute %.20s 0 %d", pRoute->sName, bHighlighted);
  T_NAV_vRenderSavedRoute(pRoute, pNVI, FALSE, bHighlighted);
}

void renderWaypoint(S32 nIndex, WAYPOINT *pWaypoint, NAV_VIEW_INFO *pNVI, S32 s32Declutter, BOOLEAN bCheck,
                    BOOLEAN bRadar = FALSE) {
  tellDrawerCall(pNVI, "T_NAV_vRenderWaypoint %d %d %d %d", nIndex, s32Declutter, bRadar, bCheck);
  T_NAV_vRenderWaypoint(nIndex, pWaypoint, pNVI, s32Declutter, bRadar, bCheck);
}

void renderCurrentRoute(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar = FALSE) {
  ROUTE *pRoute = T_NAV_pGetCurrentRoute();
  tellDrawerCall(pNVI, "T_NAV_vRenderRoute %.20s %d", pRoute->sName, bRadar);
  T_NAV_vRenderRoute(pRoute, pNVI, bRadar);
}

bool fetchOn(FOURCHARID fcid, bool bDefault) {
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) || !bValid) return bDefault;
  return u32Value != 0;
}

U32 fetchU32(FOURCHARID fcid, U32 u32Default) {
  U32 u32Value = 0;
  return H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr) ? u32Value : u32Default;
}

S32 fetchS32(FOURCHARID fcid, S32 s32Default) {
  S32 s32Value = 0;
  return H_DATABASE_bFetchS32(fcid, &s32Value, nullptr, nullptr) ? s32Value : s32Default;
}

// a - b with x brought into the half world on either side.
POINT wrappedOffset(POINT a, POINT b) {
  const S64 dx = nv_WrapX(static_cast<S64>(a.x) - b.x);
  return {static_cast<S32>(dx), static_cast<S32>(static_cast<S64>(a.y) - b.y)};
}

bool isWaypointStatus(U32 u8Status) {
  return u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_TEMPORARY || u8Status == WP_STATUS_MOB;
}

// Step 2: every AIS target, under the AIS pool's mutex, which is taken even when targets are not shown.
void drawAisTargets(NAV_VIEW_INFO *pNVI) {
  const bool bShow = fetchOn(FCID("SAIS"), false);
  lock(RES_AIS_DATA);
  if (bShow) {
    ais_DeviceInfo *pTarget = nullptr;
    for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pTarget); ++i) T_NAV_vRenderAIS(pTarget, pNVI, FALSE);
  }
  unlock(RES_AIS_DATA);
}

// Step 8: the saved routes that have points, are shown and are not being travelled.
void drawSavedRoutes(NAV_VIEW_INFO *pNVI) {
  const S32 s32Current = fetchS32(FCID("CCRT"), -1);
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    ROUTE *pRoute = T_NAV_pGetRoute(i);
    if (pRoute == nullptr || pRoute->nCount == 0 || pRoute->bHide || static_cast<S32>(i) == s32Current) continue;
    renderSavedRoute(pRoute, pNVI, FALSE);
  }
}

// Step 9: the newest visible route starting at the cursor waypoint, highlighted (also when it is travelled).
void drawCursorWaypointRoute(NAV_VIEW_INFO *pNVI) {
  const U32 u32Cursor = fetchU32(FCID("ICWP"), NAV_LINK_NONE);
  if (u32Cursor == NAV_LINK_NONE) return;
  const S32 s32Route = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(u32Cursor);
  if (s32Route < 0 || s32Route >= static_cast<S32>(NAV_ROUTES)) return;
  ROUTE *pRoute = T_NAV_pGetRoute(static_cast<U32>(s32Route));
  if (pRoute == nullptr || pRoute->nCount == 0 || pRoute->bHide) return;
  renderSavedRoute(pRoute, pNVI, TRUE);
}

// Step 11: the waypoints of every bank but the hidden ones, the Strelloq waypoint (drawn last) and own permanent
// waypoints outside every visible group.
void drawWaypoints(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane, U32 u32Strelloq, BOOLEAN *pbCheckForDuplicates) {
  const S32 *ps32Declutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
  S32 nIndex = -1;
  WAYPOINT *pWaypoint = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
    if (!isWaypointStatus(pWaypoint->u8Status) || pWaypoint->bHide) continue;
    if (static_cast<U32>(nIndex) == u32Strelloq) continue;
    if (T_NAV_TWR_bIsLocalWaypoint(static_cast<U32>(nIndex)) && pWaypoint->u8Status != WP_STATUS_TEMPORARY &&
        !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nIndex))) {
      continue;
    }
    if (*pbCheckForDuplicates && T_NAV_TWR_bIsDuplicateWaypoint(static_cast<U32>(nIndex))) {
      const S32 nTwin = T_NAV_TWR_nGetDuplicateWaypointIndex(static_cast<U32>(nIndex));
      const WAYPOINT *pTwin = T_NAV_pGetWaypoint(static_cast<U32>(nTwin));
      if (pTwin != nullptr && pTwin->u8Status != WP_STATUS_TEMPORARY &&
          !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nTwin))) {
        *pbCheckForDuplicates = FALSE;
      }
    }
    renderWaypoint(nIndex, pWaypoint, pNVI, ps32Declutter[nIndex & (NAV_LINK_TABLE - 1)], *pbCheckForDuplicates);
  }
}

bool isShownWendrix(const WENDRIX *pWendrix) {
  return pWendrix->tHeader.nCount > 0 && pWendrix->tHeader.u32Visible != 0;
}

// Step 12: the recorded paths, the one being moved or copied, the one under navigation and the contour path.
void drawWendrixPaths(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar = FALSE) {
  NAV_TASK_STATE &state = NAV_state();
  lock(RES_NAV_DATA);
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    WENDRIX *pWendrix = T_NAV_pGetWendrix(i);
    if (pWendrix == nullptr || !isShownWendrix(pWendrix)) continue;
    const BOOLEAN bMoveCopy = i == state.u32MoveCopyWndxId ? TRUE : FALSE;
    tellDrawerCall(pNVI, "T_NAV_vRenderWendrix %.12s %d 1 1 %d", pWendrix->tHeader.sName, bRadar, bMoveCopy);
    T_NAV_vRenderWendrix(pWendrix, pNVI, bRadar, TRUE, TRUE, bMoveCopy);
  }
  if (isShownWendrix(&state.tMoveCopyWndx)) {
    tellDrawerCall(pNVI, "T_NAV_vRenderWendrix %.12s %d 1 1 0", state.tMoveCopyWndx.tHeader.sName, bRadar);
    T_NAV_vRenderWendrix(&state.tMoveCopyWndx, pNVI, bRadar, TRUE, TRUE, FALSE);
    tellDrawerCall(pNVI, "T_NAV_vRenderMoveCopyWendrixOffsetArrow %d", bRadar);
    T_NAV_vRenderMoveCopyWendrixOffsetArrow(pNVI, bRadar);
  }
  const ST_NAV_WENDRIX_DATA &nav = state.tNavWndxData;
  if (nav.pWendrix != nullptr && nav.pWendrix->tHeader.nCount > 0) {
    if (nav.eWndxType == WENDRIX_TYPE_FTC) {
      tellDrawerCall(pNVI, "T_NAV_VANTREL_vRenderFTCWendrix %d", bRadar);
      T_NAV_VANTREL_vRenderFTCWendrix(pNVI, bRadar);
    } else if (nav.eWndxType == WENDRIX_TYPE_RECORDING) {
      tellDrawerCall(pNVI, "T_NAV_VANTREL_vRenderRecordingWendrix %d", bRadar);
      T_NAV_VANTREL_vRenderRecordingWendrix(pNVI, bRadar);
    } else if (nav.u16wpt != NAV_LINK_NONE) {
      tellDrawerCall(pNVI, "T_NAV_vRenderRouteToWendrix %d", bRadar);
      T_NAV_vRenderRouteToWendrix(pNVI, bRadar);
    }
  }
  if (state.tContourWendrix.tHeader.u32Visible != 0) {
    tellDrawerCall(pNVI, "T_NAV_vRenderWendrix %.12s %d 0 0 0", state.tContourWendrix.tHeader.sName, bRadar);
    T_NAV_vRenderWendrix(&state.tContourWendrix, pNVI, bRadar, FALSE, FALSE, FALSE);
  }
  unlock(RES_NAV_DATA);
}

// Rhumb-line distance in metres; -1 when a position cannot be converted.
float rhumbMetres(POINT ptFrom, POINT ptTo) {
  POSITION posFrom{}, posTo{};
  DOUBLE dCourse = 0.0, dNM = 0.0;
  if (CL_IsError(nv_MeterToDegr(&ptFrom, &posFrom)) || CL_IsError(nv_MeterToDegr(&ptTo, &posTo)) ||
      CL_IsError(nv_RouteAngle(&ptFrom, &ptTo, &dCourse)) ||
      CL_IsError(nv_CalcDistance(&posFrom, &posTo, dCourse, &dNM))) {
    return -1.0f;
  }
  return static_cast<float>(dConvertToInternal(dNM, D_DISTANCE, U_NAUT_MILES));
}

// Step 14: the ten waypoints of the proximity table nearest the view centre (cursor active) or the boat, the
// nearest drawn last.
void drawProximityFlags(NAV_VIEW_INFO *pNVI, bool bCursorActive) {
  const U32 u32Count = s_u32WPPCount < NAV_PROX_TABLE_SLOTS ? s_u32WPPCount : NAV_PROX_TABLE_SLOTS;
  if (u32Count == 0) return;
  auto *pNodes = static_cast<WP_NODE *>(H_MEMORY_pvMallocNoWait(u32Count * sizeof(WP_NODE)));
  if (pNodes == nullptr) {
    log_me("nav: no memory for %u proximity flags; none drawn this frame", static_cast<unsigned>(u32Count));
    return;
  }
  U32 u32Nodes = 0;
  for (U32 i = 0; i < u32Count; ++i) {
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(s_ProxTable[i]);
    if (pWaypoint == nullptr) continue;
    WP_NODE &node = pNodes[u32Nodes++];
    node.ptWyptMM = pWaypoint->pt;
    node.fDistToBoat = rhumbMetres(pNVI->ptBoatMM, pWaypoint->pt);
    node.fDistToCenter = rhumbMetres(pNVI->ptCenterMM, pWaypoint->pt);
  }
  qsort(pNodes, u32Nodes, sizeof(WP_NODE), bCursorActive ? T_NAV_iProximitySortCenter : T_NAV_iProximitySortBoat);
  for (U32 i = u32Nodes < NAV_PROX_FLAGS_DRAWN ? u32Nodes : NAV_PROX_FLAGS_DRAWN; i-- > 0;) {
    POINT pt = wrappedOffset(pNodes[i].ptWyptMM, pNVI->ptCenterMM);
    U_NAV_vConvertMMToPixel(&pt, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    T_NAV_vDrawProximityFlag(pNVI, &pt, bCursorActive ? pNodes[i].fDistToCenter : pNodes[i].fDistToBoat);
  }
  H_MEMORY_vFree(pNodes);
}

// Step 17: the orientation label in the north-up box.
void drawNorthUpLabel(NAV_VIEW_INFO *pNVI) {
  const char *pcLabel = nullptr;
  switch (fetchU32(FCID("SCOR"), 0)) {
    case 0:
      pcLabel = "N-up";
      break;
    case 1: {
      float fHeading = 0.0f;
      BOOLEAN bValid = FALSE;
      pcLabel = H_DATABASE_bFetchFloat(FCID("IHDC"), &fHeading, &bValid, nullptr) && bValid ? "H-up" : "COG";
      break;
    }
    case 2:
      pcLabel = "C-up";
      break;
    default:
      return;
  }
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const S32 nBoxWidth = static_cast<S32>(G_ICON_u32GetWidth(&NupBox));
  const S32 nBoxHeight = static_cast<S32>(G_ICON_u32GetHeight(&NupBox));
  POINT anchor;
  anchor.x = eView == RADAR_PLUS_CHART_VIEW_PRIORITY || eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY
                 ? pNVI->nWindowWidth - nBoxWidth - 4
                 : 796 - nBoxWidth;
  anchor.y = pNVI->pBitmap->s32ClipBottom + 25 + (eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY ? 26 : 0) +
             nBoxHeight / 2 - 6;
  const COLOR colour = gCOLOR_pcolColorTable[fetchU32(FCID("SPAL"), 0) == 2 ? 40 : 32];
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  if (pFont != nullptr) G_STRING_vPut(pNVI->pBitmap, colour, &anchor, pFont, pcLabel);
}

// Step 4 helpers: the perspective pane's ground, in metres right of and ahead of its centre, projected into it.
struct Outline {
  bool bSummit;
  POINT ptCentreMM;  // the pane's centre
  GP_ROTCONTEXT toWorld;  // turns the pane's frame into north-up metres (by -heading)
  S32 nRightColumn;
};

POINT projectOutlinePoint(const Outline &o, POINT pt) {
  if (o.bSummit) {
    POINT world;
    U_NAV_vRotatePoint(&o.toWorld, &pt, &world);
    T_CHART_3D_vProjectPoint(&world, 0, &NVI_3D.ptOffsetCenterMM, &NVI_3D.ptDataOrigin, &Display_3D);
    return world;
  }
  U_NAV_vConvertMMToHighwayViewPixel(&pt, 0, &NVI_3D.RotContext, &NVI_3D.CenterOffset, NVI_3D.nPixelsPerMMM,
                                     NVI_3D.nEyeOffsetMM);
  return pt;
}

// The ground point at distance H and angle a (degrees right of ahead): 16.16 products, rounded.
POINT horizonPoint(S32 H, S32 a) {
  return {static_cast<S32>((static_cast<S64>(H) * U_NAV_nIntSin(a) + 0x8000) >> 16),
          static_cast<S32>((static_cast<S64>(H) * U_NAV_nIntCos(a) + 0x8000) >> 16)};
}

void drawPerspectiveOutline(NAV_VIEW_INFO *pNVI, bool bCursorActive) {
  Outline o{};
  o.nRightColumn = fetchS32(FCID("IBCR"), 0);
  BOOLEAN bSummit = FALSE;
  o.bSummit = H_DATABASE_bFetchBoolean(FCID("IBP3"), &bSummit, nullptr, nullptr) && bSummit;
  float fHeading = 0.0f;
  if (o.bSummit) {
    if (!T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&NVI_3D, &Display_3D)) return;
    o.ptCentreMM = NVI_3D.ptOffsetCenterMM;
    fHeading = NVI_3D.fHeading;
  } else {
    NVI_3D.CenterOffset = {fetchS32(FCID("IBCX"), 0), fetchS32(FCID("IBCY"), 0)};
    NVI_3D.nEyeOffsetMM = fetchS32(FCID("IBEO"), 0);
    NVI_3D.nPixelsPerMMM = fetchS32(FCID("IBPM"), 0);
    gr_ResetRotationContext(&NVI_3D.RotContext);
    NVI_3D.nHorizonMM = 4 * NVI_3D.nEyeOffsetMM;
    S32 nLat = 0, nLon = 0;
    float fCursorHeading = 0.0f;
    if (bCursorActive && T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) &&
        H_DATABASE_bFetchS32(FCID("ICLN"), &nLon, nullptr, nullptr) &&
        H_DATABASE_bFetchS32(FCID("ICLT"), &nLat, nullptr, nullptr) &&
        H_DATABASE_bFetchFloat(FCID("ICHD"), &fCursorHeading, nullptr, nullptr)) {
      o.ptCentreMM = {nLon, nLat};
      fHeading = fCursorHeading;
    } else {
      o.ptCentreMM = pNVI->ptBoatMM;
      fHeading = pNVI->fBoatHeading;
    }
  }
  if (NVI_3D.nEyeOffsetMM <= 0) {
    // The pane has not published its geometry (yet): nothing to outline.
    static bool s_bLogged = false;
    if (!s_bLogged) log_me("nav: perspective outline skipped, eye offset %d", NVI_3D.nEyeOffsetMM);
    s_bLogged = true;
    return;
  }
  const POINT ptCentre = wrappedOffset(o.ptCentreMM, pNVI->ptCenterMM);
  gr_ResetRotationContext(&o.toWorld);
  gr_SetRotationAngle(&o.toWorld, -static_cast<double>(fHeading));

  // Near corner: the ground under the pane's bottom-right pixel.
  S32 M = NVI_3D.nEyeOffsetMM / 2;
  POINT ptNear = {M, -M};
  for (;;) {
    const POINT q = projectOutlinePoint(o, ptNear);
    M /= 2;
    if ((q.x == o.nRightColumn && q.y == 0) || M == 0) break;
    if (q.x != o.nRightColumn) ptNear.x += q.x < o.nRightColumn ? M : -M;
    if (q.y != 0) ptNear.y += q.y < 0 ? M : -M;
  }
  // Far corner: the angle of the pane's right edge at the horizon.
  const S32 H = NVI_3D.nHorizonMM;
  S32 a = 32;
  for (S32 nStep = 16; nStep > 0; nStep /= 2) {
    const POINT q = projectOutlinePoint(o, horizonPoint(H, a));
    if (q.x == o.nRightColumn) break;
    a += q.x < o.nRightColumn ? nStep : -nStep;
  }
  const S32 n = a / 8;
  const S32 nPoints = 2 * n + 6;
  // The search keeps a within 1..63 degrees: at most 2 x 7 + 6 points.
  POINT apt[2 * 7 + 6];
  if (nPoints > static_cast<S32>(sizeof apt / sizeof apt[0]) || nPoints < 6) return;
  S32 k = 0;
  apt[k++] = {-ptNear.x, ptNear.y};
  apt[k++] = ptNear;
  apt[k++] = horizonPoint(H, a);
  for (S32 d = 8 * n; d >= -8 * n; d -= 8) apt[k++] = horizonPoint(H, d);
  apt[k++] = horizonPoint(H, -a);
  apt[k++] = {-ptNear.x, ptNear.y};
  for (S32 i = 0; i < k; ++i) {
    POINT world;
    U_NAV_vRotatePoint(&o.toWorld, &apt[i], &world);
    apt[i] = {world.x + ptCentre.x, world.y + ptCentre.y};
  }
  GR_CONTEXT *gc = &pNVI->GrContext;
  gr_SetColor(gc, 32);
  gr_SetDrawingTool(gc, BRUSH);
  gr_SetPixelSize(gc, 2);
  T_NAV_vRenderPolyLineMM(apt, k, pNVI, FALSE);
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
}

}  // namespace

U16 *NAV_OVERLAY_pu16ProxTable(void) { return s_ProxTable; }
U32 *NAV_OVERLAY_pu32WPPCount(void) { return &s_u32WPPCount; }
const NAV_VIEW_INFO *NAV_OVERLAY_pSnapshotNVI(void) { return &s_SnapshotNVI; }
void NAV_OVERLAY_vSetLockObserverForTest(NAV_OVERLAY_LOCK_OBSERVER pfnObserver) { s_pfnLockObserver = pfnObserver; }
void NAV_OVERLAY_vSetDrawerObserverForTest(NAV_OVERLAY_DRAWER_OBSERVER pfnObserver) {
  s_pfnDrawerObserver = pfnObserver;
}

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane) {
  BOOLEAN bCursorActive = FALSE;
  H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursorActive, nullptr, nullptr);
  lock(RES_NAV_DATA);
  std::fill_n(s_ProxTable, NAV_PROX_TABLE_SLOTS, NAV_LINK_NONE);
  s_u32WPPCount = 0;

  drawAisTargets(pNVI);
  T_NAV_vRenderWaypointTarget(pNVI, FALSE);
  T_NAV_vRenderWaypointGrid(pNVI, FALSE);
  if (U_VIEW_eCurrentView() == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && fetchOn(FCID("SPVO"), true)) {
    drawPerspectiveOutline(pNVI, bCursorActive != FALSE);
  }
  constexpr BOOLEAN bChart = FALSE;
  tellDrawer("T_NAV_vRenderAlarmLimits", pNVI, &bChart);
  T_NAV_vRenderAlarmLimits(pNVI, bChart);
  renderCurrentRoute(pNVI);
  const U32 u32TrackStyle = fetchU32(FCID("SNCP"), 3), u32TrackColour = fetchU32(FCID("SNCC"), 7);
  tellDrawerCall(pNVI, "T_NAV_vRenderTrack 1 %u %u 0", u32TrackStyle, u32TrackColour);
  T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, u32TrackStyle, u32TrackColour, FALSE);
  drawSavedRoutes(pNVI);
  drawCursorWaypointRoute(pNVI);
  renderCurrentRoute(pNVI);

  const U32 u32Strelloq = fetchU32(FCID("IPSL"), NAV_LINK_NONE);
  BOOLEAN bCheckForDuplicates = TRUE;
  drawWaypoints(pNVI, bLeftPane, u32Strelloq, &bCheckForDuplicates);
  if (fetchOn(FCID("SIUF"), false)) drawWendrixPaths(pNVI);
  if (u32Strelloq != NAV_LINK_NONE) {
    WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Strelloq);
    if (pWaypoint != nullptr && isWaypointStatus(pWaypoint->u8Status)) {
      const S32 *ps32Declutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
      renderWaypoint(static_cast<S32>(u32Strelloq), pWaypoint, pNVI, ps32Declutter[u32Strelloq & (NAV_LINK_TABLE - 1)],
                     bCheckForDuplicates);
    }
  }
  drawProximityFlags(pNVI, bCursorActive != FALSE);
  if (bRenderCursorWaypoint) {
    tellDrawerCall(pNVI, "T_NAV_vRenderCurosrWendrix 0");
    T_NAV_vRenderCurosrWendrix(pNVI, FALSE);
    tellDrawerCall(pNVI, "T_NAV_vRenderCursorWaypoint 0");
    T_NAV_vRenderCursorWaypoint(pNVI, FALSE);
  }
  unlock(RES_NAV_DATA);

  tellDrawer("T_NAV_vRenderBoat", pNVI);
  T_NAV_vRenderBoat(pNVI);
  if (fetchOn(FCID("SNUP"), false)) {
    tellDrawer("T_NAV_vRenderNupArrow", pNVI);
    T_NAV_vRenderNupArrow(pNVI);
    drawNorthUpLabel(pNVI);
  }
  if (bRenderCursorWaypoint && NAV_SNAPSHOT_bThumbnailChosen()) {
    s_SnapshotNVI.RotContext = pNVI->RotContext;
    s_SnapshotNVI.CenterOffset = pNVI->CenterOffset;
    s_SnapshotNVI.ptCenterMM = pNVI->ptCenterMM;
    s_SnapshotNVI.nPixelsPerMMM = pNVI->nPixelsPerMMM;
    s_SnapshotNVI.GrContext = pNVI->GrContext;
    if (NAV_SNAPSHOT_bTakeRegisterThumbnailLayer()) {
      U_VIEW_bRegisterLayer(T_NAV_vDrawPreviewThumbnail, SNAPSHOT_THUMBNAIL_LAYER, U_VIEW_eCurrentView(), 0, 0, TRUE,
                            nullptr, nullptr, nullptr);
    }
  }
}

void T_NAV_vDrawRadarOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane) {
  constexpr BOOLEAN bRadar = TRUE;
  lock(RES_NAV_DATA);
  T_NAV_vRenderWaypointTarget(pNVI, bRadar);
  T_NAV_vRenderWaypointGrid(pNVI, bRadar);
  tellDrawer("T_NAV_vRenderAlarmLimits", pNVI, &bRadar);
  T_NAV_vRenderAlarmLimits(pNVI, bRadar);
  renderCurrentRoute(pNVI, bRadar);
  const U32 u32TrackStyle = fetchU32(FCID("SNCP"), 3), u32TrackColour = fetchU32(FCID("SNCC"), 7);
  tellDrawerCall(pNVI, "T_NAV_vRenderTrack 1 %u %u 1", u32TrackStyle, u32TrackColour);
  T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, u32TrackStyle, u32TrackColour, bRadar);

  // Every used slot but the Strelloq waypoint: the radar shows hidden waypoints and those outside visible groups.
  const U32 u32Strelloq = fetchU32(FCID("IPSL"), NAV_LINK_NONE);
  const S32 *ps32Declutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
  BOOLEAN bCheckForDuplicates = TRUE;
  S32 nIndex = -1;
  WAYPOINT *pWaypoint = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
    if (static_cast<U32>(nIndex) == u32Strelloq) continue;
    if (bCheckForDuplicates && T_NAV_TWR_bIsDuplicateWaypoint(static_cast<U32>(nIndex))) {
      const S32 nTwin = T_NAV_TWR_nGetDuplicateWaypointIndex(static_cast<U32>(nIndex));
      const WAYPOINT *pTwin = T_NAV_pGetWaypoint(static_cast<U32>(nTwin));
      if (pTwin != nullptr && pTwin->u8Status != WP_STATUS_TEMPORARY &&
          !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nTwin))) {
        bCheckForDuplicates = FALSE;
      }
    }
    renderWaypoint(nIndex, pWaypoint, pNVI, ps32Declutter[nIndex & (NAV_LINK_TABLE - 1)], bCheckForDuplicates,
                   bRadar);
  }
  if (fetchOn(FCID("SIUF"), false)) {
    drawWendrixPaths(pNVI, bRadar);
    if (u32Strelloq != NAV_LINK_NONE) {
      WAYPOINT *pStrelloq = T_NAV_pGetWaypoint(u32Strelloq);
      if (pStrelloq != nullptr) {
        renderWaypoint(static_cast<S32>(u32Strelloq), pStrelloq, pNVI,
                       ps32Declutter[u32Strelloq & (NAV_LINK_TABLE - 1)], bCheckForDuplicates, bRadar);
      }
    }
  }
  if (bRenderCursorWaypoint) {
    tellDrawerCall(pNVI, "T_NAV_vRenderCurosrWendrix 1");
    T_NAV_vRenderCurosrWendrix(pNVI, bRadar);
    tellDrawerCall(pNVI, "T_NAV_vRenderCursorWaypoint 1");
    T_NAV_vRenderCursorWaypoint(pNVI, bRadar);
  }
  unlock(RES_NAV_DATA);
}
