// The route and recorded-path information windows of the group manager.
#include "navmgr/manager/nav_route_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chartlib/nav/nv_navig.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/u_nav.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/format.h"
#include "util/convert.h"

namespace {

enum : U32 { kInk = 32, kTrack = 33, kWhite = 35, kGrey = 129, kBlack = 131, kThumb = 155 };
constexpr U32 kKeysButCursor = 0xFFEF;

const ARRAY_OF_STRING_PTRS kRouteWindowTitle = SAME22("Show Route Information");
const ARRAY_OF_STRING_PTRS kRouteInfo = SAME22("Route Info");
const ARRAY_OF_STRING_PTRS kCurrentPosition = SAME22("Current Position");
const ARRAY_OF_STRING_PTRS kCreated = SAME22("Created");
const ARRAY_OF_STRING_PTRS kWaypoints = SAME22("Waypoints");
const ARRAY_OF_STRING_PTRS kWendrixInfo = SAME22("Wendrix Info");
const ARRAY_OF_STRING_PTRS kFirstPoint = SAME22("First Point");
const ARRAY_OF_STRING_PTRS kClosestPosition = SAME22("Closest Point-Position");
const ARRAY_OF_STRING_PTRS kClosestBearing = SAME22("Closest Point-BRG");
const ARRAY_OF_STRING_PTRS kClosestDistance = SAME22("Closest Point-DIST");
const ARRAY_OF_STRING_PTRS kWendrixPoints = SAME22("Wendrix Points");
const ARRAY_OF_STRING_PTRS kWendrixLength = SAME22("Wendrix Length");

NAV_ROUTE_INFO_STATE s_Info;
POPUP_EDIT_WINDOW s_RouteWindow, s_WendrixWindow;

const FONT_DEF *font() { return std_11x14_font_def_ptr; }
S32 fontHeight() { return static_cast<S32>(G_STRING_u32GetHeight(font())); }
S32 width(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(font(), pc)); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }
COLOR color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }
BOOLEAN click(BOOLEAN bGood) {
  L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  return TRUE;
}

void put(BITMAP *b, U32 u32Color, S32 x, S32 y, const char *pc) {
  POINT at{x, y};
  G_STRING_vPut(b, color(u32Color), &at, font(), pc);
}
void putEndingAt(BITMAP *b, U32 u32Color, S32 xEnd, S32 y, const char *pc) { put(b, u32Color, xEnd - width(pc), y, pc); }

// Two rounded outlines in the ink, the second a pixel inside, and the fill inside them.
void framedBox(BITMAP *b, S32 x, S32 y, S32 w, S32 h, U32 u32Fill) {
  const POINT a{x, y}, c{x + 1, y + 1}, d{x + 2, y + 2};
  G_BOX_vDrawRounded(b, color(kInk), &a, static_cast<U32>(w), static_cast<U32>(h), 2);
  G_BOX_vDrawRounded(b, color(kInk), &c, static_cast<U32>(w - 2), static_cast<U32>(h - 2), 2);
  G_BOX_vDrawRoundedFilled(b, color(u32Fill), &d, static_cast<U32>(w - 4), static_cast<U32>(h - 4), 2);
}

S32 windowHeight() { return 5 * fontHeight() + 270; }

void openWindow(POPUP_EDIT_WINDOW &w, const ARRAY_OF_STRING_PTRS *pTitle, POPUP_DRAW_FUNCTION *pDraw,
                POPUP_KEY_FUNCTION *pKeys, POPUP_DESTROY_FUNCTION *pDestroy, U16 u16Index) {
  // The view task draws the popup it finds active, under the data lock; the record may be the one on screen.
  NAV_LOCK lock;
  w = POPUP_EDIT_WINDOW{};
  POPUP_WINDOW &h = w.parent;
  h.strTitle = pTitle;
  h.nWidth = 384;
  h.nHeight = windowHeight();
  h.ptAnchor = POINT{288, (480 - h.nHeight) / 2};
  h.pDrawFunc = pDraw;
  h.pKeyHandleFunc = pKeys;
  h.pDestoryFunc = pDestroy;
  w.bDirty = FALSE;
  w.u32Index = u16Index;
  h.bActive = TRUE;
  NAV_GROUP_rState().s_pPopupWindow = &h;
}

// The bearing as the user reads it: magnetic when that is the heading unit and the variation is known.
float shownBearing(double dTrue) {
  float fVariation = 0.0f;
  if (H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC &&
      H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr)) {
    return static_cast<float>(std::fmod(360.0 + dTrue - fVariation, 360.0));
  }
  return static_cast<float>(dTrue);
}

void bearingText(float fBearing, char *pc, size_t sz) {
  const UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_HEADING);
  std::snprintf(pc, sz, "%03.0f%s", fBearing, H_DATABASE_pcUnitsString(eUnit, nCurrentLanguage()));
}

void distanceText(double dInternal, char *pc, size_t sz) {
  UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_DISTANCE);
  char acValue[32] = "";
  T_INFO_vFormatDistance(dInternal, &eUnit, acValue);
  std::snprintf(pc, sz, "%s%s", acValue, H_DATABASE_pcUnitsString(eUnit, nCurrentLanguage()));
}

// The title box at the top with its centred text, and the information box at the bottom with the creation line.
void titleBox(BITMAP *b, const POPUP_WINDOW &w, const char *pcText) {
  const S32 h = fontHeight(), X = w.ptAnchor.x, y = w.ptAnchor.y + w.nHeight - h - 6;
  framedBox(b, X, y, w.nWidth, h + 7, kWhite);
  put(b, kInk, X + (w.nWidth - width(pcText)) / 2, y + 9, pcText);
}

void infoBox(BITMAP *b, const POPUP_WINDOW &w, U32 u32DateTime) {
  const S32 h = fontHeight(), X = w.ptAnchor.x, Y = w.ptAnchor.y;
  framedBox(b, X, Y, w.nWidth, 2 * h + 19, kWhite);
  char acTime[32] = "", acDate[32] = "", acLine[96];
  T_INFO_vFormatTime(u32DateTime, TRUE, TRUE, acTime, acDate, nullptr);
  std::snprintf(acLine, sizeof acLine, "%s: %s", text(kCreated), acTime);
  put(b, kBlack, X + 3, Y + 9, acLine);
  put(b, kBlack, X + 3 + width(acLine) + 3, Y + 9, acDate);
}

void contentFrame(BITMAP *b, const POPUP_WINDOW &w) {
  const S32 h = fontHeight();
  framedBox(b, w.ptAnchor.x, w.ptAnchor.y + 3 * h + 18, w.nWidth, w.nHeight - 5 * h - 30, kGrey);
}

// The leg rows that fit the route window: one row of the list area is the "Current Position" line.
U16 legRowsThatFit(S32 nWindowHeight) {
  const S32 h = fontHeight(), A = nWindowHeight - 5 * h - 30;
  const S32 W = A / (h + 6);
  return static_cast<U16>(std::clamp<S32>(W - 1, 0, NAV_ROUTE_INFO_LEGS));
}

U16 legCount(void) { return s_Info.s_u16ListCountForRouteInfo > 0 ? s_Info.s_u16ListCountForRouteInfo - 1 : 0; }

U16 shownLegs(void) {
  const S32 nLeft = static_cast<S32>(legCount()) - s_Info.s_u16FirstShowItemIndexInListForRouteInfo;
  return static_cast<U16>(std::clamp<S32>(nLeft, 0, s_Info.s_u16MaxShowItemsForRouteInfo));
}

// Bearing and length of every leg whose ends are waypoints; the others keep their values.
void T_NAV_GROUP_vRouteInfoSetup(void) {
  const U32 nCount = std::min<U32>(s_Info.s_u16ListCountForRouteInfo, NAV_ROUTE_INFO_LEGS);
  for (U32 i = 0; i + 1 < nCount; ++i) {
    const WAYPOINT *a = NAV_GROUP_pWaypoint(s_Info.s_u16ListIDsForRouteInfo[i]);
    const WAYPOINT *b = NAV_GROUP_pWaypoint(s_Info.s_u16ListIDsForRouteInfo[i + 1]);
    if (a == nullptr || b == nullptr) continue;
    POSITION pa{}, pb{};
    DOUBLE dCourse = 0, dNM = 0;
    if (CL_IsError(nv_RouteAngle(&a->pt, &b->pt, &dCourse)) || CL_IsError(nv_MeterToDegr(&a->pt, &pa)) ||
        CL_IsError(nv_MeterToDegr(&b->pt, &pb)) || CL_IsError(nv_CalcDistance(&pa, &pb, dCourse, &dNM))) {
      continue;
    }
    s_Info.s_fDTGArray[i] = static_cast<float>(dConvertToInternal(dNM, D_DISTANCE, U_NAUT_MILES));
    s_Info.s_fBRGArray[i] = shownBearing(nv_RoundTo360(dCourse));
  }
}

BOOLEAN T_NAV_GROUP_bEnterRouteForRouteInfo(U16 v) {
  const ROUTE *r = NAV_GROUP_pRoute(v);
  if (r == nullptr) return FALSE;
  const U32 nCount = std::min<U32>(r->nCount, NAV_ROUTE_INFO_LEGS);
  s_Info.s_u16CurrentGroupIDForRouteInfo = v;
  std::copy(r->anWaypoint, r->anWaypoint + nCount, s_Info.s_u16ListIDsForRouteInfo);
  s_Info.s_u16ListCountForRouteInfo = static_cast<U16>(nCount);
  s_Info.s_u16HighlightIndexForRouteInfo = 0;
  s_Info.s_u16FirstShowItemIndexInListForRouteInfo = 0;
  s_Info.s_u16ShowItemsCountForRouteInfo = shownLegs();
  return TRUE;
}

bool validFix(void) {
  S32 s32Lat = 0, s32Lon = 0;
  float fLat = 0, fLon = 0;
  BOOLEAN b1 = FALSE, b2 = FALSE, b3 = FALSE, b4 = FALSE;
  return H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &b1, nullptr) && b1 &&
         H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &b2, nullptr) && b2 &&
         H_DATABASE_bFetchFloat(FCID("ILTD"), &fLat, &b3, nullptr) && b3 &&
         H_DATABASE_bFetchFloat(FCID("ILND"), &fLon, &b4, nullptr) && b4;
}

void routeScrollBar(BITMAP *b, const POPUP_WINDOW &w) {
  const S32 h = fontHeight(), X = w.ptAnchor.x, Y = w.ptAnchor.y;
  const S32 x = X + 6, yTrack = Y + 3 * h + 43, T = w.nHeight - 5 * h - 80;
  const POINT down{x, Y + 3 * h + 22};
  G_ICON_vPut(b, &scroll_down_arrow_icon, &down);
  const POINT track{x, yTrack};
  G_BOX_vDrawFilled(b, color(kTrack), &track, 21, static_cast<U32>(std::max<S32>(T, 0)));
  const S32 nLegs = legCount(), nShown = s_Info.s_u16ShowItemsCountForRouteInfo;
  if (nShown > 0 && nLegs > 0 && T > 0) {
    const S32 nThumb = T * nShown / nLegs;
    const S32 yThumb = yTrack + T * (nLegs - s_Info.s_u16FirstShowItemIndexInListForRouteInfo - nShown) / nLegs;
    const POINT outer{x + 1, yThumb}, inner{x + 2, yThumb + 1};
    G_BOX_vDrawRounded(b, color(kWhite), &outer, 19, static_cast<U32>(nThumb), 2);
    if (nThumb > 2) G_BOX_vDrawRoundedFilled(b, color(kThumb), &inner, 17, static_cast<U32>(nThumb - 2), 2);
  }
  const POINT up{x, yTrack + T + 3};
  G_ICON_vPut(b, &scroll_up_arrow_icon, &up);
}

void registerOutside(void) {
  U_KEYBOARD_bRegisterKeys(M_NAV, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_GROUP_vWendrixInfoSettingsRender, NAV_GROUP_MAIN_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
}

void positionText(S32 x, S32 y, DATA_TYPE eType, char *pc) {
  POSITION pos{};
  const POINT pt{x, y};
  nv_MeterToDegr(&pt, &pos);
  U32 u32Format = F_DD_MM_MMM;
  H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
  U_NAV_vFormatPosition(eType, eType == D_POSITION_LAT ? pos.lat : pos.lon, pc, static_cast<NAV_FORMAT_ENUM>(u32Format),
                        nCurrentLanguage(), IPS_SPACE);
}

}  // namespace

void NAV_ROUTE_INFO_vLegTexts(U32 k, char *pcLength, char *pcBearing, size_t szEach) {
  if (k >= NAV_ROUTE_INFO_LEGS) k = NAV_ROUTE_INFO_LEGS - 1;
  distanceText(s_Info.s_fDTGArray[k], pcLength, szEach);
  bearingText(s_Info.s_fBRGArray[k], pcBearing, szEach);
}

NAV_ROUTE_INFO_STATE &NAV_ROUTE_INFO_rState(void) { return s_Info; }
POPUP_EDIT_WINDOW &NAV_ROUTE_INFO_rRouteWindow(void) { return s_RouteWindow; }
POPUP_EDIT_WINDOW &NAV_ROUTE_INFO_rWendrixWindow(void) { return s_WendrixWindow; }

void T_NAV_GROUP_vRouteInfo(U32) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const U16 row = s.s_u16HighlightIndex;
  const U16 v = row < NAV_GROUP_PAGE_MAX && row < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[row] : 0xFFFF;
  // The rows are known before the first drawing, so the first key moves the highlight rather than scrolling.
  s_Info.s_u16MaxShowItemsForRouteInfo = legRowsThatFit(windowHeight());
  {
    // The menu already holds the store; the older dialogs take the edit lock outside it, never inside.
    NAV_LOCK lock;
    if (!T_NAV_GROUP_bEnterRouteForRouteInfo(v)) {
      log_me("route information: highlighted row %04x is no route", v);
      click(FALSE);
      return;
    }
    T_NAV_GROUP_vRouteInfoSetup();
  }
  openWindow(s_RouteWindow, &kRouteWindowTitle, T_NAV_GROUP_vRouteInfoWindowDraw, T_NAV_GROUP_vRouteInfoHandleKeys,
             nullptr, 0xFFFF);
  log_me("route information of %04x: %u waypoints", v, s_Info.s_u16ListCountForRouteInfo);
}

void T_NAV_GROUP_vRouteInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  const ROUTE *r = NAV_GROUP_pRoute(s_Info.s_u16CurrentGroupIDForRouteInfo);
  if (r == nullptr) return;
  const POPUP_WINDOW &w = *pWin;
  const S32 X = w.ptAnchor.x, Y = w.ptAnchor.y, Ww = w.nWidth, Hw = w.nHeight, h = fontHeight();
  char acName[NAV_GROUP_PATH_CHARS + 1], acLine[96];
  NAV_GROUP_vCopyName(acName, sizeof acName, r->sName, sizeof r->sName);
  std::snprintf(acLine, sizeof acLine, "%s: %s", text(kRouteInfo), acName);
  titleBox(pBitmap, w, acLine);
  contentFrame(pBitmap, w);
  routeScrollBar(pBitmap, w);

  const S32 A = Hw - 5 * h - 30, pitch = h + 6, W = A / pitch;
  s_Info.s_u16MaxShowItemsForRouteInfo = legRowsThatFit(Hw);
  const S32 V = Y + 3 * pitch + (A % pitch) / 2;
  auto base = [&](S32 r) { return V + (W - 1 - r) * pitch; };
  const S32 xText = X + 40;
  put(pBitmap, kBlack, xText, base(0) + 9, text(kCurrentPosition));

  const U16 hl = s_Info.s_u16HighlightIndexForRouteInfo;
  if (hl < s_Info.s_u16ShowItemsCountForRouteInfo && hl + 1 < W) {
    const S32 y = base(hl + 1);
    const POINT a{X + 34, y}, c{X + 35, y + 1}, d{X + 36, y + 2};
    G_BOX_vDrawRounded(pBitmap, color(kInk), &a, static_cast<U32>(Ww - 40), static_cast<U32>(h + 6), 3);
    G_BOX_vDrawRounded(pBitmap, color(kInk), &c, static_cast<U32>(Ww - 42), static_cast<U32>(h + 4), 3);
    G_BOX_vDrawRoundedFilled(pBitmap, color(kWhite), &d, static_cast<U32>(Ww - 44), static_cast<U32>(h + 2), 3);
  }

  const bool bFix = validFix();
  if (bFix) T_NAV_GROUP_vRouteInfoSetup();
  const S32 nLegs = legCount(), nFirst = s_Info.s_u16FirstShowItemIndexInListForRouteInfo;
  for (S32 row = 1; row < W; ++row) {
    const S32 k = nFirst + row - 1;
    if (k >= nLegs) break;
    const S32 y = base(row) + 9;
    const WAYPOINT *p = NAV_GROUP_pWaypoint(s_Info.s_u16ListIDsForRouteInfo[k]);
    if (p != nullptr) {
      NAV_GROUP_vCopyName(acName, sizeof acName, p->sName, sizeof p->sName);
      put(pBitmap, kBlack, xText, y, acName);
    }
    if (row == 1 && !bFix) continue;
    char acBearing[48];
    NAV_ROUTE_INFO_vLegTexts(static_cast<U32>(k), acLine, acBearing, sizeof acBearing);
    putEndingAt(pBitmap, kBlack, X + Ww - 82, y, acLine);
    putEndingAt(pBitmap, kBlack, X + Ww - 12, y, acBearing);
  }

  infoBox(pBitmap, w, r->u32DateTime);
  std::snprintf(acLine, sizeof acLine, "%d %s", static_cast<int>(r->nCount), text(kWaypoints));
  put(pBitmap, kBlack, X + 3, Y + h + 18, acLine);
}

BOOLEAN T_NAV_GROUP_vRouteInfoHandleKeys(POPUP_WINDOW *, const MSG_KEY_CHANGE *pMsg) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  NAV_ROUTE_INFO_STATE &i = s_Info;
  if (pMsg->key == KEY_BIT_EXIT) {
    {
      NAV_LOCK lock;
      s.s_InputState = STATE_ITEM_LIST;
      s.s_pPopupWindow = nullptr;
    }
    return click(TRUE);
  }
  if (pMsg->key != KEY_BIT_CURSOR) return click(FALSE);
  // The view task draws the rows under the data lock.
  NAV_LOCK lock;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
      if (i.s_u16HighlightIndexForRouteInfo > 0) {
        --i.s_u16HighlightIndexForRouteInfo;
        return click(TRUE);
      }
      if (i.s_u16FirstShowItemIndexInListForRouteInfo == 0) return click(FALSE);
      --i.s_u16FirstShowItemIndexInListForRouteInfo;
      i.s_u16ShowItemsCountForRouteInfo = shownLegs();
      return click(TRUE);
    case CURSOR_SOUTH:
      if (i.s_u16HighlightIndexForRouteInfo + 1 < i.s_u16ShowItemsCountForRouteInfo) {
        ++i.s_u16HighlightIndexForRouteInfo;
        return click(TRUE);
      }
      if (i.s_u16FirstShowItemIndexInListForRouteInfo + i.s_u16ShowItemsCountForRouteInfo >= legCount()) {
        return click(FALSE);
      }
      ++i.s_u16FirstShowItemIndexInListForRouteInfo;
      i.s_u16ShowItemsCountForRouteInfo = shownLegs();
      return click(TRUE);
    case CURSOR_EAST:
    case CURSOR_WEST: return click(FALSE);
    default: return TRUE;
  }
}

void T_NAV_GROUP_vWendrixInfo(U32) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const U16 row = s.s_u16HighlightIndex;
  const U16 v = row < NAV_GROUP_PAGE_MAX && row < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[row] : 0xFFFF;
  if ((v & 0xCE00) != 0x4C00 || (v & 0x1FF) > 49) return;
  T_NAV_GROUP_vSelectedWendrixInfo(v & 0x3F, TRUE);
}

void T_NAV_GROUP_vSelectedWendrixInfo(U32 nWendrixIndex, BOOLEAN bFromMenu) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  {
    NAV_LOCK lock;
    if (nWendrixIndex < NAV_WENDRIXS && T_NAV_pGetWendrix(nWendrixIndex) != nullptr) {
      T_NAV_vSetWendrixClosest(nWendrixIndex);
    }
  }
  openWindow(s_WendrixWindow, &kWendrixInfo, T_NAV_GROUP_vWendrixInfoWindowDraw, T_NAV_GROUP_vWendrixInfoHandleKeys,
             bFromMenu ? nullptr : NAV_EDITWIN_vExitDialogDestroy, static_cast<U16>(nWendrixIndex));
  log_me("recorded-path information of %u%s", nWendrixIndex, bFromMenu ? "" : " from the chart");
  if (bFromMenu) return;
  s.s_u16CurrentGroupID = 0xFFFF;
  registerOutside();
  s.s_InputState = STATE_ITEM_LIST;
  s.s_GroupMgrMode = MODE_WENDRIX_SETTINGS;
  click(TRUE);
}

void T_NAV_GROUP_vWendrixInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  const U32 n = reinterpret_cast<POPUP_EDIT_WINDOW *>(pWin)->u32Index;
  const WENDRIX *p = n < NAV_WENDRIXS ? T_NAV_pGetWendrix(n) : nullptr;
  if (p == nullptr) return;
  const WENDRIX_HEADER &hd = p->tHeader;
  const POPUP_WINDOW &w = *pWin;
  const S32 X = w.ptAnchor.x, Y = w.ptAnchor.y, Ww = w.nWidth, Hw = w.nHeight, h = fontHeight();
  char acName[16], acLine[96];
  NAV_GROUP_vCopyName(acName, sizeof acName, hd.sName, sizeof hd.sName);
  std::snprintf(acLine, sizeof acLine, "%s: %s", text(kWendrixInfo), acName);
  titleBox(pBitmap, w, acLine);
  contentFrame(pBitmap, w);

  const S32 y1 = Y + Hw - 2 * h - 36, xLabel = X + 8;
  struct Label {
    const ARRAY_OF_STRING_PTRS *pText;
    S32 y;
  };
  const Label labels[] = {{&kFirstPoint, y1}, {&kClosestPosition, y1 - 58}, {&kClosestBearing, y1 - 116},
                          {&kClosestDistance, y1 - 150}};
  S32 nWidest = 0;
  for (const Label &l : labels) {
    std::snprintf(acLine, sizeof acLine, "%s: ", text(*l.pText));
    put(pBitmap, kInk, xLabel, l.y, acLine);
    nWidest = std::max(nWidest, width(acLine));
  }
  const S32 L = xLabel + nWidest + 8;
  // The stored counts come from cards and peers too: points past the table are not read.
  const U32 nPoints = std::min<U32>(hd.nCount, NAV_WENDRIX_POINTS);
  if (nPoints > 0) {
    const POINT &first = p->aTrackPoints[0];
    positionText(first.x, first.y, D_POSITION_LAT, acLine);
    put(pBitmap, kInk, L, y1, acLine);
    positionText(first.x, first.y, D_POSITION_LON, acLine);
    put(pBitmap, kInk, L, y1 - 24, acLine);
  }
  if (hd.u32ClosestTP < nPoints) {
    const POINT &closest = p->aTrackPoints[hd.u32ClosestTP];
    positionText(closest.x, closest.y, D_POSITION_LAT, acLine);
    put(pBitmap, kInk, L, y1 - 58, acLine);
    positionText(closest.x, closest.y, D_POSITION_LON, acLine);
    put(pBitmap, kInk, L, y1 - 82, acLine);
  }
  bearingText(shownBearing(hd.u32ClosestBRG), acLine, sizeof acLine);
  put(pBitmap, kBlack, L, y1 - 116, acLine);
  distanceText(hd.u32ClosestDTG, acLine, sizeof acLine);
  put(pBitmap, kBlack, L, y1 - 150, acLine);

  infoBox(pBitmap, w, hd.u32DateTime);
  std::snprintf(acLine, sizeof acLine, "%d %s", static_cast<int>(hd.nCount), text(kWendrixPoints));
  put(pBitmap, kBlack, X + 3, Y + h + 18, acLine);
  char acLength[48];
  distanceText(dConvertToInternal(hd.u32TotalLengthFt, D_DISTANCE, U_FEET), acLength, sizeof acLength);
  std::snprintf(acLine, sizeof acLine, "%s %s", text(kWendrixLength), acLength);
  putEndingAt(pBitmap, kBlack, X + Ww - 7, Y + h + 18, acLine);
}

BOOLEAN T_NAV_GROUP_vWendrixInfoHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  if (pMsg->key != KEY_BIT_EXIT) return click(FALSE);
  {
    // The view task reads the state and the popup under the data lock.
    NAV_LOCK lock;
    s.s_InputState = STATE_ITEM_LIST;
    if (pWin->pDestoryFunc != nullptr) pWin->pDestoryFunc(pWin);
    s.s_pPopupWindow = nullptr;
  }
  return click(TRUE);
}

void T_NAV_GROUP_vWendrixInfoSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  NAV_LOCK lock;
  T_NAV_GROUP_vDrawPopups(pBitmap);
}
