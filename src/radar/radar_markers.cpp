// EBL/VRM markers, the blanked-sector edit and the heading-line edit: their menus, modal key handling on
// layer 321 with its instruction boxes, and the drawing of the markers.
#include <cmath>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/arc.h"
#include "draw/line.h"
#include "draw/pixel.h"
#include "draw/string.h"
#include "radar/radar_internal.h"
#include "ui/info/info.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/convert.h"

const ARRAY_OF_STRING_PTRS Sector_Blanking = SAME22("Sector Blanking");
const ARRAY_OF_STRING_PTRS Clear_Blank_Sector = SAME22("Clear Blank Sector");
const ARRAY_OF_STRING_PTRS Adjust_Heading_Line = SAME22("Adjust Heading Line");

namespace {

const ARRAY_OF_STRING_PTRS Create_EblVrm1 = SAME22("Create EBL/VRM1");
const ARRAY_OF_STRING_PTRS Create_EblVrm2 = SAME22("Create EBL/VRM2");
const ARRAY_OF_STRING_PTRS Edit_EblVrm = SAME22("Edit EBL/VRM");
const ARRAY_OF_STRING_PTRS Delete_EblVrm = SAME22("Delete EBL/VRM");
const ARRAY_OF_STRING_PTRS One = SAME22("1");
const ARRAY_OF_STRING_PTRS Two = SAME22("2");
const ARRAY_OF_STRING_PTRS Set_Angle = SAME22("Set Angle");
const ARRAY_OF_STRING_PTRS Adjust_VRM = SAME22("Adjust VRM");
const ARRAY_OF_STRING_PTRS Adjust_EBL = SAME22("Adjust EBL");
const ARRAY_OF_STRING_PTRS Adjust_Angle = SAME22("Adjust Angle");

const MENU_TITLE kOneTwo[] = {&One, &Two};
const MENU_FUNCTION kEditFns[] = {T_RADAR_vHandleEditEblVrm1, T_RADAR_vHandleEditEblVrm2};
const MENU_FUNCTION kDeleteFns[] = {T_RADAR_vHandleDeleteEblVrm1, T_RADAR_vHandleDeleteEblVrm2};
const float s_fEblVrmDashLength[2] = {14.0f, 5.0f};
const float s_fEblVrmDashPlusSpaceLength[2] = {18.0f, 10.0f};
constexpr double kTwoPi = 6.283185307179586;
constexpr U32 kEditKeys = KEY_BIT_EXIT | KEY_BIT_INFO;
constexpr U32 kModeKeys = KEY_BIT_EXIT | KEY_BIT_CURSOR | KEY_BIT_INFO;

const char (&eblKey(U32 n))[5] {
  static const char k[2][5] = {"CRE1", "CRE2"};
  return k[n];
}
const char (&vrmKey(U32 n))[5] {
  static const char k[2][5] = {"CRV1", "CRV2"};
  return k[n];
}

void writeMarker(U32 i) {
  RADAR_vWriteFloat(eblKey(i), g_radar.fEbl[i]);
  RADAR_vWriteFloat(vrmKey(i), g_radar.fVrm[i]);
}

// Layer 321 on the radar view on screen and the edit keys; FALSE (bad click) on another view.
BOOLEAN enterMode(void) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  if (eView == RADAR_VIEW_PRIORITY) {
    U_VIEW_bRegisterLayer(T_RADAR_vDrawRadarOverlayLayer, RADAR_OVERLAY_LAYER, RADAR_VIEW_PRIORITY, 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
  } else if (eView == RADAR_PLUS_CHART_VIEW_PRIORITY) {
    U_VIEW_bRegisterLayerSplit(T_RADAR_vDrawRadarOverlayLayer, RADAR_OVERLAY_LAYER, RADAR_PLUS_CHART_VIEW_PRIORITY, 0,
                               0, TRUE, nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, FCID("SZRC"));
  } else {
    RADAR_vBadClick();
    return FALSE;
  }
  U_KEYBOARD_bRegisterKeys(M_RADAR, kEditKeys, KEY_DOWN, TRUE, TRUE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_DIALOG_BOX);
  RADAR_vGoodClick();
  return TRUE;
}

void leaveMode(void) {
  U_MENU_vRestoreMenus();
  U_KEYBOARD_bUnregisterKeys(M_RADAR, kModeKeys);
  U_VIEW_bUnRegisterLayer(RADAR_OVERLAY_LAYER);
  U_VIEW_bUnRegisterLayerSplit(RADAR_OVERLAY_LAYER, SPLIT_RIGHT_WINDOW);
}

void editEblVrm(U32 n) {
  if (g_radar.bEblVrmInProgress) return;
  const U32 i = n - 1;
  g_radar.u8EblVrm = static_cast<U8>(n);
  g_radar.fSavedEbl = g_radar.fEbl[i];
  g_radar.fSavedVrm = g_radar.fVrm[i];
  g_radar.bEblVrmInProgress = TRUE;
  if (g_radar.fEbl[i] == RADAR_NONE) g_radar.fEbl[i] = 10.0f;
  if (g_radar.fVrm[i] == RADAR_NONE) g_radar.fVrm[i] = 0.33f * g_radar.fRadarRangeInNM;
  U_MENU_vHideMenus();
  if (!enterMode()) {
    g_radar.fEbl[i] = g_radar.fSavedEbl;
    g_radar.fVrm[i] = g_radar.fSavedVrm;
    g_radar.bEblVrmInProgress = FALSE;
    g_radar.u8EblVrm = 0;
    U_MENU_vRestoreMenus();
  }
}

void deleteEblVrm(U32 n) {
  const U32 i = n - 1;
  g_radar.fEbl[i] = RADAR_NONE;
  g_radar.fVrm[i] = RADAR_NONE;
  writeMarker(i);
  RADAR_vSetupEblVrmMenus();
  RADAR_vGoodClick();
}

// +c east side, -c west side, 0 north and south.
S32 sideStep(const MSG_KEY_CHANGE *pKey) {
  const S32 c = static_cast<S32>(pKey->count);
  switch (pKey->cursor) {
    case CURSOR_NORTH_EAST:
    case CURSOR_EAST:
    case CURSOR_SOUTH_EAST:
      return c;
    case CURSOR_SOUTH_WEST:
    case CURSOR_WEST:
    case CURSOR_NORTH_WEST:
      return -c;
    default:
      return 0;
  }
}

S32 wrapSegment(S32 s) {
  if (s < 0) s += 1024;
  if (s > 1024) s -= 1024;
  return s;
}

void finishSector(void) {
  g_radar.bSectorBlankingInProgress = FALSE;
  leaveMode();
  if (g_radar.s8SectorFillDirection < 0) {
    RADAR_vWriteU32("SRSB", static_cast<U32>(g_radar.s32SectorBlankingEnd));
    RADAR_vWriteU32("SRSE", static_cast<U32>(g_radar.s32SectorBlankingStart));
  } else {
    RADAR_vWriteU32("SRSB", static_cast<U32>(g_radar.s32SectorBlankingStart));
    RADAR_vWriteU32("SRSE", static_cast<U32>(g_radar.s32SectorBlankingEnd));
  }
}

BOOLEAN sectorKey(const MSG_KEY_CHANGE *pKey) {
  switch (pKey->key) {
    case KEY_BIT_CURSOR: {
      const S32 s = sideStep(pKey);
      if (g_radar.eSectorBlankingState == SECTOR_BLANKING_STATE_BEGIN) {
        g_radar.s32SectorBlankingStart = wrapSegment(g_radar.s32SectorBlankingStart + s);
        g_radar.s32SectorDelta = 0;
      } else if (g_radar.eSectorBlankingState == SECTOR_BLANKING_STATE_END) {
        g_radar.s32SectorBlankingEnd = wrapSegment(g_radar.s32SectorBlankingEnd + s);
        g_radar.s32SectorDelta += s;
        if (g_radar.s32SectorBlankingEnd == g_radar.s32SectorBlankingStart) {
          g_radar.s8SectorFillDirection = 0;
        } else if (g_radar.s32SectorDelta > 0) {
          g_radar.s8SectorFillDirection = 1;
          g_radar.s32SectorDelta %= 1024;
        } else if (g_radar.s32SectorDelta < 0) {
          g_radar.s8SectorFillDirection = -1;
          g_radar.s32SectorDelta = -((-g_radar.s32SectorDelta) % 1024);
        }
      }
      RADAR_vGoodClick();
      break;
    }
    case KEY_BIT_INFO:
      if (g_radar.eSectorBlankingState == SECTOR_BLANKING_STATE_END) {
        finishSector();
      } else {
        g_radar.eSectorBlankingState = SECTOR_BLANKING_STATE_END;
        g_radar.s32SectorBlankingEnd = g_radar.s32SectorBlankingStart;
      }
      RADAR_vGoodClick();
      break;
    case KEY_BIT_EXIT:
      g_radar.s32SectorBlankingStart = g_radar.s32SavedSectorBlankingStart;
      g_radar.s32SectorBlankingEnd = g_radar.s32SavedSectorBlankingEnd;
      g_radar.s8SectorFillDirection = 0;
      finishSector();
      RADAR_vGoodClick();
      break;
    default:
      RADAR_vBadClick();
      break;
  }
  RADAR_vRedraw();
  return TRUE;
}

BOOLEAN headingKey(const MSG_KEY_CHANGE *pKey) {
  switch (pKey->key) {
    case KEY_BIT_CURSOR:
      g_radar.s32HeadingLineAdjustment = wrapSegment(g_radar.s32HeadingLineAdjustment + sideStep(pKey));
      break;
    case KEY_BIT_INFO:
      g_radar.bHeadingLineAdjustmentInProgress = FALSE;
      leaveMode();
      break;
    case KEY_BIT_EXIT:
      g_radar.s32HeadingLineAdjustment = g_radar.s32SavedHeadingLineAdjustment;
      g_radar.bHeadingLineAdjustmentInProgress = FALSE;
      leaveMode();
      break;
    default:
      RADAR_vBadClick();
      RADAR_vRedraw();
      return TRUE;
  }
  // The scanner follows every step, not only the end.
  RADAR_vWriteU32("SRHA", static_cast<U32>(g_radar.s32HeadingLineAdjustment));
  RADAR_vGoodClick();
  RADAR_vRedraw();
  return TRUE;
}

BOOLEAN eblVrmKey(const MSG_KEY_CHANGE *pKey) {
  const U32 i = g_radar.u8EblVrm - 1;
  switch (pKey->key) {
    case KEY_BIT_CURSOR: {
      const float c = static_cast<float>(pKey->count);
      BOOLEAN bClamped = FALSE;
      switch (pKey->cursor) {
        case CURSOR_EAST:
          g_radar.fEbl[i] += c * 0.3515625f;
          break;
        case CURSOR_WEST:
          g_radar.fEbl[i] -= c * 0.3515625f;
          break;
        case CURSOR_NORTH:
          g_radar.fVrm[i] += c * g_radar.fRadarRangeInNM * 0.004166667f;
          break;
        case CURSOR_SOUTH:
          g_radar.fVrm[i] -= c * g_radar.fRadarRangeInNM * 0.004166667f;
          break;
        default:
          break;
      }
      if (g_radar.fEbl[i] > 360.0f) g_radar.fEbl[i] -= 360.0f;
      if (g_radar.fEbl[i] < 0.0f) g_radar.fEbl[i] += 360.0f;
      if (g_radar.fVrm[i] < 0.0f) {
        g_radar.fVrm[i] = 0.0f;
        bClamped = TRUE;
      } else if (g_radar.fVrm[i] > g_radar.fRadarRangeInNM) {
        g_radar.fVrm[i] = g_radar.fRadarRangeInNM;
        bClamped = TRUE;
      }
      bClamped ? RADAR_vBadClick() : RADAR_vGoodClick();
      break;
    }
    case KEY_BIT_INFO:
    case KEY_BIT_EXIT:
      if (pKey->key == KEY_BIT_EXIT) {
        g_radar.fEbl[i] = g_radar.fSavedEbl;
        g_radar.fVrm[i] = g_radar.fSavedVrm;
      }
      g_radar.bEblVrmInProgress = FALSE;
      writeMarker(i);
      g_radar.u8EblVrm = 0;
      leaveMode();
      RADAR_vSetupEblVrmMenus();
      U_MENU_vClearMenus();
      RADAR_vGoodClick();
      break;
    default:
      RADAR_vBadClick();
      break;
  }
  RADAR_vRedraw();
  return TRUE;
}

// ---- Drawing of the overlay ----

void instructionBox(BITMAP *pBitmap, S32 x, S32 y, U32 w, U32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilled(pBitmap, RADAR_colTable(35), &p, w, h);
  const COLOR f = RADAR_colTable(32);
  G_BOX_vDrawFilled(pBitmap, f, &p, w, 3);
  p = {x, y + static_cast<S32>(h) - 3};
  G_BOX_vDrawFilled(pBitmap, f, &p, w, 3);
  p = {x, y};
  G_BOX_vDrawFilled(pBitmap, f, &p, 3, h);
  p = {x + static_cast<S32>(w) - 3, y};
  G_BOX_vDrawFilled(pBitmap, f, &p, 3, h);
}

void row(BITMAP *pBitmap, S32 x, S32 y, const ICON *pIcon, const ICON *pIcon2, const ARRAY_OF_STRING_PTRS *pText) {
  POINT p{x + 6, y};
  G_ICON_vPut(pBitmap, pIcon, &p);
  S32 tx = x + 26;
  if (pIcon2 != nullptr) {
    p = {x + 24, y};
    G_ICON_vPut(pBitmap, pIcon2, &p);
    tx = x + 44;
  }
  T_INFO_vDrawText(pBitmap, tx, y + 2, pText, std_11x14_font_def_ptr.load(), nCurrentLanguage());
}

void headingLineBox(BITMAP *pBitmap, S32 x) {
  instructionBox(pBitmap, x, 426, 166, 60);
  row(pBitmap, x, 456, &RadarCheck_icon, nullptr, &Set_Angle);
  row(pBitmap, x, 432, &RadarLeft_icon, nullptr, &Adjust_Angle);
  POINT p{x + 166 - 22, 432};
  G_ICON_vPut(pBitmap, &RadarRight_icon, &p);
}

void dashedLine(BITMAP *pBitmap, POINT c, double a, float fDash, float fPeriod, COLOR col) {
  const double sx = std::sin(a), cy = std::cos(a);
  for (S32 k = 0;; ++k) {
    const double d0 = k * fPeriod, d1 = d0 + fDash;
    POINT p0{c.x + static_cast<S32>(d0 * sx), c.y + static_cast<S32>(d0 * cy)};
    POINT p1{c.x + static_cast<S32>(d1 * sx), c.y + static_cast<S32>(d1 * cy)};
    if (p1.x < pBitmap->s32ClipLeft || p1.x > pBitmap->s32ClipRight || p1.y < pBitmap->s32ClipBottom ||
        p1.y > pBitmap->s32ClipTop || k > 100) {
      break;
    }
    G_LINE_vDraw(pBitmap, col, &p0, &p1);
    const bool bHorizontal = p0.y == p1.y;
    p0.x += bHorizontal ? 0 : 1;
    p1.x += bHorizontal ? 0 : 1;
    p0.y += bHorizontal ? 1 : 0;
    p1.y += bHorizontal ? 1 : 0;
    G_LINE_vDraw(pBitmap, col, &p0, &p1);
  }
}

void dashedCircle(BITMAP *pBitmap, POINT c, float fR, float fDash, float fPeriod, COLOR col) {
  if (fR <= 0.0f || fPeriod > fR) return;
  const float fCirc = static_cast<float>(kTwoPi) * fR;
  const float fStep = fPeriod / fCirc * 360.0f, fArc = fDash / fCirc * 360.0f;
  for (float t = 0.0f; t < 360.0f; t += fStep) {
    G_ARC_vDraw(pBitmap, col, &c, static_cast<U32>(fR), t, t + fArc);
    G_ARC_vDraw(pBitmap, col, &c, static_cast<U32>(fR) + 1, t, t + fArc);
  }
}

// Segment (1/1024 turn clockwise from up) of the offset (dx, dy).
S32 segmentOf(S32 dx, S32 dy) {
  double a = std::atan2(static_cast<double>(dx), static_cast<double>(dy));
  if (a < 0) a += kTwoPi;
  return static_cast<S32>(a * 1024.0 / kTwoPi) % 1024;
}

void sectorFill(BITMAP *pBitmap, POINT c) {
  S32 s = g_radar.s32SectorBlankingStart % 1024, e = g_radar.s32SectorBlankingEnd % 1024;
  if (g_radar.s8SectorFillDirection < 0) std::swap(s, e);
  if (e < s) e += 1024;
  const U8 u8Alpha = T_INFO_u8ConvertAlphaVector(0x8C8C56);
  for (S32 dy = -240; dy <= 240; ++dy) {
    for (S32 dx = -240; dx <= 240; ++dx) {
      const S32 d2 = dx * dx + dy * dy;
      if (d2 < 4 || d2 > 240 * 240) continue;
      S32 seg = segmentOf(dx, dy);
      if (seg < s) seg += 1024;
      if (seg > e) continue;
      const S32 x = c.x + dx, y = c.y + dy;
      if (x < pBitmap->s32ClipLeft || x > pBitmap->s32ClipRight || y < pBitmap->s32ClipBottom ||
          y > pBitmap->s32ClipTop) {
        continue;
      }
      G_PIXEL_vPutAlpha(pBitmap, x, y, 0xFFFF, u8Alpha);
    }
  }
}

}  // namespace

// ---- Menus ----

void RADAR_vSetupEblVrmMenus(void) {
  const BOOLEAN b1 = g_radar.fEbl[0] != RADAR_NONE, b2 = g_radar.fEbl[1] != RADAR_NONE;
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    for (MENU_TITLE p : {&Create_EblVrm1, &Create_EblVrm2, &Edit_EblVrm, &Delete_EblVrm}) {
      U_MENU_bUnregisterHotMenuItem(p, v.eView, v.eSplit);
    }
    if (!b1) {
      U_MENU_bRegisterHotActionMenu(&Create_EblVrm1, nullptr, MENU_RADAR_CREATEEBLVRM1, T_RADAR_vHandleEblVrm1, FALSE,
                                    M_BASIC, v.eView, v.eSplit);
    } else if (!b2) {
      U_MENU_bRegisterHotActionMenu(&Create_EblVrm2, nullptr, MENU_RADAR_CREATEEBLVRM2, T_RADAR_vHandleEblVrm2, FALSE,
                                    M_BASIC, v.eView, v.eSplit);
    }
    if (b1 && b2) {
      U_MENU_bRegisterHotActionListMenu(&Edit_EblVrm, nullptr, MENU_RADAR_EDITEBLVRM, kOneTwo, kEditFns, 2, M_BASIC,
                                        v.eView, v.eSplit, 0, nullptr);
      U_MENU_bRegisterHotActionListMenu(&Delete_EblVrm, nullptr, MENU_RADAR_DELETEEBLVRM, kOneTwo, kDeleteFns, 2,
                                        M_BASIC, v.eView, v.eSplit, 0, nullptr);
    } else if (b1 || b2) {
      U_MENU_bRegisterHotActionMenu(&Edit_EblVrm, nullptr, MENU_RADAR_EDITEBLVRM, T_RADAR_vHandleEditEblVrm, FALSE,
                                    M_BASIC, v.eView, v.eSplit);
      U_MENU_bRegisterHotActionMenu(&Delete_EblVrm, nullptr, MENU_RADAR_DELETEEBLVRM, T_RADAR_vHandleDeleteEblVrm,
                                    FALSE, M_BASIC, v.eView, v.eSplit);
    }
  }
}

void T_RADAR_vHandleEblVrm1(void) { editEblVrm(1); }
void T_RADAR_vHandleEblVrm2(void) { editEblVrm(2); }
void T_RADAR_vHandleEditEblVrm(void) { editEblVrm(g_radar.fEbl[0] != RADAR_NONE ? 1 : 2); }
void T_RADAR_vHandleEditEblVrm1(void) { editEblVrm(1); }
void T_RADAR_vHandleEditEblVrm2(void) { editEblVrm(2); }
void T_RADAR_vHandleDeleteEblVrm(void) {
  if (g_radar.bEblVrmInProgress) return;
  deleteEblVrm(g_radar.fEbl[0] != RADAR_NONE ? 1 : 2);
}
void T_RADAR_vHandleDeleteEblVrm1(void) { deleteEblVrm(1); }
void T_RADAR_vHandleDeleteEblVrm2(void) { deleteEblVrm(2); }

void RADAR_vCreateEblVrmAtCursor(void) {
  BOOLEAN bActive = TRUE;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) && !bActive) {
    RADAR_vBadClick();
    return;
  }
  float fDistance = 0.0f, fBearing = 0.0f, fHeading = 0.0f, f = 0.0f;
  RADAR_bFetchFloat("ICBD", &fDistance);
  RADAR_bFetchFloat("ICBH", &fBearing);
  RADAR_bFetchFloat("IHDG", &fHeading);
  if (RADAR_bFetchFloat("IHDC", &f)) fHeading = f;
  const float fVrm = static_cast<float>(dConvertFromInternal(fDistance, D_DISTANCE, U_NAUT_MILES));
  float fEbl = fBearing - fHeading;
  if (fEbl < 0.0f) fEbl += 360.0f;
  if (fEbl > 360.0f) fEbl -= 360.0f;
  U32 i = 0;
  if (g_radar.fEbl[0] == RADAR_NONE) {
    i = 0;
  } else if (g_radar.fEbl[1] == RADAR_NONE) {
    i = 1;
  } else {
    RADAR_vBadClick();
    return;
  }
  g_radar.fEbl[i] = fEbl;
  g_radar.fVrm[i] = fVrm;
  writeMarker(i);
  RADAR_vSetupEblVrmMenus();
  RADAR_vGoodClick();
}

void RADAR_vToggleSectorBlankingMenu(void) {
  if (g_radar.eSectorBlankingState != SECTOR_BLANKING_STATE_NONE) {
    U_MENU_bUnregisterSubMenuItem(&Installation, &Sector_Blanking);
    U_MENU_bRegisterSubMenuActionMenu(&Clear_Blank_Sector, &Installation, nullptr, MENU_PRIORITY_4,
                                      T_RADAR_vHandleClearSectorBlanking, FALSE, M_BASIC);
  } else {
    U_MENU_bUnregisterSubMenuItem(&Installation, &Clear_Blank_Sector);
    U_MENU_bRegisterSubMenuActionMenu(&Sector_Blanking, &Installation, nullptr, MENU_PRIORITY_3,
                                      T_RADAR_vHandleSectorBlanking, FALSE, M_BASIC);
  }
}

void RADAR_vSectorKeyChanged(void) {
  S32 s32Start = 0, s32End = 0;
  RADAR_bFetchS32("SRSB", &s32Start);
  RADAR_bFetchS32("SRSE", &s32End);
  if (!g_radar.bSectorBlankingInProgress) {
    g_radar.s32SectorBlankingStart = s32Start;
    g_radar.s32SectorBlankingEnd = s32End;
  }
  const SECTOR_BLANKING_STATE e =
      s32Start != 0 || s32End != 0 ? SECTOR_BLANKING_STATE_EXIST : SECTOR_BLANKING_STATE_NONE;
  const bool bChanged = (e == SECTOR_BLANKING_STATE_NONE) != (g_radar.eSectorBlankingState == SECTOR_BLANKING_STATE_NONE);
  if (!g_radar.bSectorBlankingInProgress) g_radar.eSectorBlankingState = e;
  if (bChanged && g_radar.bInstallationMenuSetup) RADAR_vToggleSectorBlankingMenu();
  RADAR_vRedraw();
}

void T_RADAR_vHandleSectorBlanking(void) {
  if (g_radar.bSectorBlankingInProgress) return;
  S32 s32Start = 0, s32End = 0;
  RADAR_bFetchS32("SRSB", &s32Start);
  RADAR_bFetchS32("SRSE", &s32End);
  g_radar.s32SectorBlankingStart = g_radar.s32SavedSectorBlankingStart = s32Start;
  g_radar.s32SectorBlankingEnd = g_radar.s32SavedSectorBlankingEnd = s32End;
  g_radar.s8SectorFillDirection = 0;
  g_radar.s32SectorDelta = 0;
  g_radar.eSectorBlankingState = SECTOR_BLANKING_STATE_BEGIN;
  g_radar.bSectorBlankingInProgress = TRUE;
  U_MENU_vHideMenus();
  if (!enterMode()) {
    g_radar.bSectorBlankingInProgress = FALSE;
    U_MENU_vRestoreMenus();
  }
}

void T_RADAR_vHandleClearSectorBlanking(void) {
  g_radar.bSectorBlankingInProgress = FALSE;
  g_radar.s8SectorFillDirection = 0;
  g_radar.s32SectorBlankingStart = g_radar.s32SectorBlankingEnd = 0;
  RADAR_vWriteU32("SRSB", 0);
  RADAR_vWriteU32("SRSE", 0);
  RADAR_vGoodClick();
}

void T_RADAR_vHandleAdjustHeadingLine(void) {
  if (g_radar.bHeadingLineAdjustmentInProgress) return;
  S32 s32 = 0;
  RADAR_bFetchS32("SRHA", &s32);
  g_radar.s32HeadingLineAdjustment = g_radar.s32SavedHeadingLineAdjustment = s32;
  g_radar.bHeadingLineAdjustmentInProgress = TRUE;
  U_MENU_vHideMenus();
  if (!enterMode()) {
    g_radar.bHeadingLineAdjustmentInProgress = FALSE;
    U_MENU_vRestoreMenus();
  }
}

BOOLEAN RADAR_bHandleEditKey(const MSG_KEY_CHANGE *pKey) {
  if (g_radar.bHeadingLineAdjustmentInProgress) return headingKey(pKey);
  if (g_radar.bSectorBlankingInProgress) return sectorKey(pKey);
  if (g_radar.bEblVrmInProgress) return eblVrmKey(pKey);
  return FALSE;
}

// ---- Layer 321 ----

void T_RADAR_vDrawRadarOverlayLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  const WINDOW_LOCATION &w = pWindow->drawWindow;
  const POINT c = RADAR_ptCentre(w);
  // The info column keeps the left 160 pixels.
  const PIXEL s32SavedClipLeft = pBitmap->s32ClipLeft;
  if (w.s32ClipLeft < 160 && pBitmap->s32ClipLeft < 160) pBitmap->s32ClipLeft = 160;
  const S32 x = std::max(w.s32ClipLeft, 160);
  if (g_radar.bEblVrmInProgress && g_radar.u8EblVrm != 0) {
    const U32 i = g_radar.u8EblVrm - 1;
    instructionBox(pBitmap, x, 399, 166, 87);
    row(pBitmap, x, 456, &RadarCheck_icon, nullptr, &Set_Angle);
    row(pBitmap, x, 432, &RadarDown_icon, &RadarUp_icon, &Adjust_VRM);
    row(pBitmap, x, 408, &RadarLeft_icon, &RadarRight_icon, &Adjust_EBL);
    const COLOR col = s_u32EblVrmColor[i];
    if (g_radar.fEbl[i] != RADAR_NONE) {
      dashedLine(pBitmap, c, g_radar.fEbl[i] * kTwoPi / 360.0, s_fEblVrmDashLength[i], s_fEblVrmDashPlusSpaceLength[i],
                 col);
    }
    if (g_radar.fVrm[i] != RADAR_NONE && g_radar.fRadarRangeInNM > 0.0f) {
      dashedCircle(pBitmap, c, 240.0f * g_radar.fVrm[i] / g_radar.fRadarRangeInNM, s_fEblVrmDashLength[i],
                   s_fEblVrmDashPlusSpaceLength[i], col);
    }
  } else if (g_radar.bSectorBlankingInProgress) {
    headingLineBox(pBitmap, x);
    if (g_radar.eSectorBlankingState == SECTOR_BLANKING_STATE_END && g_radar.s8SectorFillDirection != 0) {
      sectorFill(pBitmap, c);
      POINT e = RADAR_ptAlong(c, g_radar.s32SectorBlankingEnd * kTwoPi / 1024.0, 500.0);
      G_LINE_vDraw(pBitmap, 0xFFFF, &c, &e);
    }
    POINT s = RADAR_ptAlong(c, g_radar.s32SectorBlankingStart * kTwoPi / 1024.0, 500.0);
    G_LINE_vDraw(pBitmap, 0xFFFF, &c, &s);
  } else if (g_radar.bHeadingLineAdjustmentInProgress) {
    headingLineBox(pBitmap, x);
    POINT a{c.x - 1, c.y}, b{c.x - 1, w.s32ClipTop};
    G_LINE_vDraw(pBitmap, 0x0700, &a, &b);
    a = {c.x, c.y};
    b = {c.x, w.s32ClipTop};
    G_LINE_vDraw(pBitmap, 0x0700, &a, &b);
    const S32 d = g_radar.s32HeadingLineAdjustment - g_radar.s32SavedHeadingLineAdjustment;
    if (d != 0) {
      POINT e = RADAR_ptAlong(c, -d * kTwoPi / 1024.0, 500.0);
      G_LINE_vDraw(pBitmap, 0xB596, &c, &e);
    }
  }
  if (g_radar.ReadoutBoxDraw == READOUTBOX_DRAW_IN_WAYPOINTBOX) {
    g_radar.ReadoutBoxDraw = READOUTBOX_NOT_DRAWING;
  } else if (RADAR_bEditRunning()) {
    T_RADAR_vDrawReadoutInfoBox(pBitmap, w.s32ClipLeft, -1);
  }
  pBitmap->s32ClipLeft = s32SavedClipLeft;
}
