// The sonar cursor over the scrolling views and what it publishes for the column under it.
#include "sonar/history/sonar_cursor.h"

#include <algorithm>

#include "chartlib/nav/nv_navig.h"
#include "kernel/error.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "nav/keys/nav_cursor.h"
#include "corvan/point.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/route/nav_route.h"
#include "nmea/ais/ais_nmea.h"
#include "view/view.h"
#include "settings/database.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/history/total_update.h"
#include "sonar/history/windows.h"
#include "ui/keys/keyboard.h"
#include "ui/startup/startup_state.h"
#include "util/datum.h"

namespace {

constexpr U32 kPausedMode = 6;
constexpr S32 kMaxStep = 200;

POINT s_CurrentCursorPosition = {0, 0};
BOOLEAN s_bCursorActive = FALSE;
U32 s_u32PlaybackModeBefore = 0;

BOOLEAN bPlayback(void) {
  U32 u32State = 0;
  return H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State == STATE_PLAYBACK;
}

LAYER_ID eView(void) {
  U32 u32 = NO_VIEW_PRIORITY;
  H_DATABASE_bFetchU32(FCID("CVEW"), &u32, nullptr, nullptr);
  return static_cast<LAYER_ID>(u32);
}

S32 s32ZoomEdge(void) { return 796 - static_cast<S32>(HISTORY_u32UnzoomedWidth()); }

// The right edge of the picture the cursor is in.
S32 s32RightEdge(S32 x, S32 s32WindowRight) {
  const LAYER_ID e = eView();
  if (e == SONAR_ZOOM_VIEW_PRIORITY && x <= s32ZoomEdge()) return s32ZoomEdge();
  if (e == SONAR_DUAL_BEAM_VIEW_PRIORITY && x < 478) return 477;
  return s32WindowRight;
}

const FULL_SCREEN_TSU *pWindowStore(void) {
  BEAM Beam = SonarViewInfo.Window[0].Beam;
  if (Beam == BLENDED_BEAM) {
    for (BEAM b = 0; b < BLENDED_BEAM; ++b) {
      if (HISTORY_pBeamWindows(b)->beamBlend == BLENDED_BEAM) {
        Beam = b;
        break;
      }
    }
  }
  return HISTORY_pTsuStore(Beam);
}

void vPublishDepth(void) {
  const WINDOW_LOCATION area = HISTORY_CursorWindow();
  const BOOLEAN bZoomPicture =
      eView() == SONAR_ZOOM_VIEW_PRIORITY && s_CurrentCursorPosition.x <= s32ZoomEdge() ? TRUE : FALSE;
  // The processing task sets the automatic range as pings come.
  float fUpper, fLower;
  BOOLEAN bBottomLockZoom;
  {
    HistoryLock info(RES_S_INFO);
    const SONAR_WINDOW &w = SonarViewInfo.Window[bZoomPicture ? 1 : 0];
    fUpper = w.fUpperDisplayedMetres;
    fLower = w.fLowerDisplayedMetres;
    bBottomLockZoom = SonarViewInfo.bBottomLockZoom;
  }
  const float fSpan = static_cast<float>(area.s32ClipTop - area.s32ClipBottom);
  const float fFromBottom = static_cast<float>(s_CurrentCursorPosition.y - area.s32ClipBottom);
  float fDepth = 0.0f;
  if (fSpan > 0.0f) {
    if (bZoomPicture && bBottomLockZoom) {
      fDepth = fFromBottom * (fUpper + fLower) / fSpan - fLower;
    } else {
      fDepth = fFromBottom * (fUpper - fLower) / fSpan + fLower;
    }
  }
  H_DATABASE_bUpdateEverythingFloat(FCID("ICCD"), fDepth, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
}

void vSetActive(BOOLEAN bActive) {
  s_bCursorActive = bActive;
  HISTORY_vSetCursorActive(bActive);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), bActive, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

S32 s32Sign(CURSOR_POSITION e, BOOLEAN bX) {
  if (bX) {
    if (e == CURSOR_NORTH_EAST || e == CURSOR_EAST || e == CURSOR_SOUTH_EAST) return 1;
    if (e == CURSOR_SOUTH_WEST || e == CURSOR_WEST || e == CURSOR_NORTH_WEST) return -1;
    return 0;
  }
  if (e == CURSOR_NORTH_WEST || e == CURSOR_NORTH || e == CURSOR_NORTH_EAST) return 1;
  if (e == CURSOR_SOUTH_EAST || e == CURSOR_SOUTH || e == CURSOR_SOUTH_WEST) return -1;
  return 0;
}

}  // namespace

BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  S32 s32View = eView, s32Side = eSplit;
  if (eView == UNKNOWN_VIEW) H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
  if (eSplit == UNKNOWN_SPLIT) H_DATABASE_bFetchS32(FCID("CVAS"), &s32Side, nullptr, nullptr);
  if (s32View >= SONAR_2D_PLUS_ZF_VIEW_PRIORITY && s32View <= SONAR_DUAL_BEAM_VIEW_PRIORITY) return TRUE;
  return (s32View == CHART_PLUS_2D_VIEW_PRIORITY || s32View == SONAR_SIDESCAN_PLUS_2D_PRIORITY ||
          s32View == SONAR_3D_PLUS_2D_VIEW_PRIORITY) &&
         s32Side == SPLIT_LEFT_WINDOW;
}

void HISTORY_vCursorKey(CURSOR_POSITION eDirection, U32 u32Count) {
  const WINDOW_LOCATION area = HISTORY_CursorWindow();
  POINT &p = s_CurrentCursorPosition;
  if (!s_bCursorActive) {
    S32 s32SirO = 1;
    const BOOLEAN bSideMiddle = eView() == SONAR_SIDEVIEW &&
                                H_DATABASE_bFetchS32(FCID("SIRO"), &s32SirO, nullptr, nullptr) && s32SirO == 0;
    p.x = area.s32ClipLeft > 159 || bSideMiddle ? (area.s32ClipLeft + area.s32ClipRight) / 2
                                                : (area.s32ClipRight + 160) / 2;
    p.y = (area.s32ClipTop + area.s32ClipBottom) / 2;
    vUpdateSonarCursorPositionHorizScroll(&p, area.s32ClipRight);
    U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_BIT_EXIT, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
    vSetActive(TRUE);
    if (bPlayback()) {
      H_DATABASE_bFetchU32(FCID("CPSP"), &s_u32PlaybackModeBefore, nullptr, nullptr);
      H_DATABASE_bUpdateValueU32(FCID("CPSP"), kPausedMode, P_NORMAL);
    }
  } else {
    const S32 s32Step = static_cast<S32>(std::min<U32>(u32Count, kMaxStep));
    const S32 dx = s32Step * s32Sign(eDirection, TRUE);
    p.x += dx;
    p.y += s32Step * s32Sign(eDirection, FALSE);
    const LAYER_ID e = eView();
    if (e == SONAR_ZOOM_VIEW_PRIORITY) {
      const S32 s32Left = s32ZoomEdge(), s32Right = s32Left + 4;
      if (p.x > s32Left && p.x < s32Right) p.x = dx > 0 ? s32Right : s32Left;
    } else if (e == SONAR_DUAL_BEAM_VIEW_PRIORITY) {
      if (p.x >= 478 && p.x <= 480) p.x = dx > 0 ? 481 : 477;
    }
    p.x = std::clamp(p.x, area.s32ClipLeft, area.s32ClipRight);
    p.y = std::clamp(p.y, area.s32ClipBottom, area.s32ClipTop);
    vUpdateSonarCursorPositionHorizScroll(&p, area.s32ClipRight);
  }
  if (u32Count == 1) L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void vUpdateSonarCursorPositionHorizScroll(const POINT *pCurrentCursorPosition, S32 s32RightPixel) {
  const S32 x = pCurrentCursorPosition->x;
  s32RightPixel = s32RightEdge(x, s32RightPixel);
  const FULL_SCREEN_TSU *pStore = pWindowStore();
  if (pStore == nullptr) {
    ERROR_error(__FILE__, __LINE__, "No TSUStore for Window 0");
    U_RESET_vReset();
    return;
  }
  H_DATABASE_bUpdateEverythingS32(FCID("ICPX"), x, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ICPY"), pCurrentCursorPosition->y, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
  TSU_STORE_COLUMN col{};
  {
    HistoryLock lock(RES_TSU);
    const S32 s32Sum = static_cast<S32>(pStore->u32NextFreeColumn) + x - s32RightPixel;
    const S32 s32Column = s32Sum <= 0 ? s32Sum + static_cast<S32>(TSU_STORE_COLUMNS) - 1 : s32Sum - 1;
    col = pStore->aTsuStore[std::clamp<S32>(s32Column, 0, TSU_STORE_COLUMNS - 1)];
  }
  vPublishDepth();
  const POINT cursor = {col.Location.s32LongitudeMM, col.Location.s32LatitudeMM};
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), cursor.x, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), cursor.y, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  S32 s32Lat = 0, s32Lon = 0;
  if (H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, nullptr, nullptr) &&
      H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, nullptr, nullptr)) {
    const POINT boat = {s32Lon, s32Lat};
    T_NAV_vUpdateCursorDistAndBearing(&boat, &cursor);
  }
  POSITION pos{};
  nv_MeterToDegr(&cursor, &pos);
  NAV_vPublishCursorDegrees(&pos);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICLV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICDP"), col.fDepthMetres, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void HISTORY_vCursorDepthChanged(void) {
  if (s_bCursorActive) vPublishDepth();
}

void HISTORY_vEndCursor(void) {
  if (!s_bCursorActive) return;
  U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_BIT_EXIT);
  if (bPlayback()) H_DATABASE_bUpdateValueU32(FCID("CPSP"), s_u32PlaybackModeBefore, P_NORMAL);
  vSetActive(FALSE);
}

BOOLEAN HISTORY_bCursorActive(void) { return s_bCursorActive; }
POINT HISTORY_CursorPosition(void) { return s_CurrentCursorPosition; }
