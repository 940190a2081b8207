// The group manager's main window: frame, bars, item list with its scroll bar and path line, the chart column
// and the chart's zoom and centre for the highlighted item.
#include <algorithm>
#include <climits>
#include <cstring>

#include "chart/views/chart_view.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/line.h"
#include "draw/string.h"
#include "nav/nav_waypoint_icons.h"
#include "navdata/groups/nav_group_tree.h"
#include "navmgr/manager/nav_group.h"
#include "settings/language.h"

namespace {

enum : U32 { kOutline = 130, kBackground = 65, kFill = 35, kInk = 32, kSelected = 40, kThumb = 155 };

const ARRAY_OF_STRING_PTRS kTitle = SAME22("Waypoints, Routes, Tracks");
const ARRAY_OF_STRING_PTRS kEmptyGroup = SAME22("Empty Group");
const ARRAY_OF_STRING_PTRS kEmptyRoute = SAME22("Empty Route");
const ARRAY_OF_STRING_PTRS kSortBy = SAME22("Sort By");
const ARRAY_OF_STRING_PTRS kReverse = SAME22("Reverse");

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
COLOR color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }
const FONT_DEF *small() { return std_11x14_font_def_ptr; }
S32 width(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(small(), pc)); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

void put(BITMAP *pBitmap, U32 u32Color, S32 x, S32 y, const char *pc, const FONT_DEF *pFont = nullptr) {
  POINT at{x, y};
  G_STRING_vPut(pBitmap, color(u32Color), &at, pFont != nullptr ? pFont : small(), pc);
}

void icon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y) {
  const POINT at{x, y};
  G_ICON_vPut(pBitmap, pIcon, &at);
}

// Nested one-pixel rounded outlines shrinking by one pixel per side, then the fill inside (fill < 0: none).
void nestedBox(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h, S32 nOutlines, U32 u32Radius, S32 nFill) {
  for (S32 k = 0; k < nOutlines; ++k) {
    const POINT at{x + k, y + k};
    G_BOX_vDrawRounded(pBitmap, color(kOutline), &at, static_cast<U32>(w - 2 * k), static_cast<U32>(h - 2 * k), u32Radius);
  }
  if (nFill >= 0) {
    const POINT at{x + nOutlines, y + nOutlines};
    G_BOX_vDrawRoundedFilled(pBitmap, color(static_cast<U32>(nFill)), &at, static_cast<U32>(w - 2 * nOutlines),
                             static_cast<U32>(h - 2 * nOutlines), u32Radius);
  }
}

// A triangle of vertical lines growing by 4 pixels per step: from its base column at x towards its tip, which
// lies depth - 1 pixels to the right (bRight) or left, centred on cy.
void triangle(BITMAP *pBitmap, S32 xBase, S32 cy, BOOLEAN bRight) {
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  if (h <= 3) return;
  const S32 nDepth = h / 4;
  for (S32 k = 0; k < nDepth; ++k) {
    const S32 half = 2 * (nDepth - 1 - k);
    const S32 x = bRight ? xBase + k : xBase - k;
    const POINT a{x, cy - half}, b{x, cy + half};
    G_LINE_vDraw(pBitmap, color(kInk), &a, &b);
  }
}

// The solid triangle after a text ending at xEnd: its tip h/4 + 8 pixels after the text.
void triangleAfter(BITMAP *pBitmap, S32 xEnd, S32 cy) {
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  const S32 xTip = xEnd + h / 4 + 8;
  triangle(pBitmap, xTip - (h / 4 - 1), cy, TRUE);
}

void drawBar(BITMAP *pBitmap, S32 y, BOOLEAN bFocused, const char *pcText) {
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  nestedBox(pBitmap, 163, y, 315, h + 6, 2, 3, bFocused ? static_cast<S32>(kFill) : -1);
  put(pBitmap, kInk, 169, y + 9, pcText);
}

void drawPath(BITMAP *pBitmap, S32 yPath) {
  NAV_GROUP_STATE &s = st();
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  const S32 nDepth = std::min<S32>(s.s_u16CurrentGroupPathDepth, NAV_GROUP_PATH_NAMES);
  if (nDepth <= 0) return;
  char acName[NAV_GROUP_PATH_CHARS + 1];
  auto name = [&](S32 i) {
    NAV_GROUP_vCopyName(acName, sizeof acName, s.s_strGroupPath[i], NAV_GROUP_PATH_CHARS);
    return acName;
  };
  S32 nFirst = 0, nUsed = 0;
  for (S32 i = nDepth - 1; i >= 0; --i) {
    const S32 w = width(name(i));
    if (303 - nUsed - w - 21 < 0) {
      nFirst = i + 1;
      break;
    }
    nUsed += w + 20;
  }
  const S32 yArrow = yPath - 6 + (h - 17) / 2 - 1;
  S32 x = 169;
  S32 i = nFirst;
  if (nFirst == 0) {
    put(pBitmap, kInk, x, yPath, name(0));
    x += width(acName) + 3;
    i = 1;
  }
  for (; i < nDepth; ++i) {
    const BOOLEAN bLast = i == nDepth - 1;
    icon(pBitmap, bLast ? &wpt_mngmnt_Solid_Address_Bar_Arrow_icon : &wpt_mngmnt_Hollow_Address_Bar_Arrow_icon, x, yArrow);
    put(pBitmap, kInk, x + 17, yPath, name(i));
    x += 17 + width(acName) + 3;
  }
}

void drawScrollBar(BITMAP *pBitmap) {
  NAV_GROUP_STATE &s = st();
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  const S32 yTrack = 2 * h + 38, nTrack = 424 - 3 * h - yTrack;
  icon(pBitmap, &scroll_down_arrow_icon, 169, 2 * h + 18);
  const POINT track{169, yTrack};
  G_BOX_vDrawFilled(pBitmap, color(kOutline), &track, 21, static_cast<U32>(std::max<S32>(nTrack, 0)));
  const S32 nCount = s.s_u16ListCount, nRows = s.s_u16ShowItemsCount;
  if (nRows > 0 && nCount > 0 && nTrack > 0) {
    const S32 nThumb = nRows * nTrack / nCount;
    const S32 yThumb = yTrack + (nCount - s.s_u16FirstShowItemIndexInList - nRows) * nTrack / nCount;
    const POINT outer{170, yThumb}, inner{171, yThumb + 1};
    G_BOX_vDrawRounded(pBitmap, color(kFill), &outer, 19, static_cast<U32>(nThumb), 2);
    if (nThumb > 2) G_BOX_vDrawRoundedFilled(pBitmap, color(kThumb), &inner, 17, static_cast<U32>(nThumb - 2), 2);
  }
  icon(pBitmap, &scroll_up_arrow_icon, 169, yTrack + nTrack + 3);
}

const ICON *rowIcon(U16 v, char *pcName, size_t szName) {
  pcName[0] = 0;
  if (const GROUP_HEADER *g = NAV_GROUP_pGroup(v)) {
    NAV_GROUP_vCopyName(pcName, szName, g->sName, sizeof g->sName);
    return &wpt_mngmnt_group_icon;
  }
  if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) {
    NAV_GROUP_vCopyName(pcName, szName, w->sName, sizeof w->sName);
    if (w->u8Icon >= NAV_ICON_COUNT) return nullptr;  // a number from a card or a peer past the table
    return T_NAV_TWR_bIsLocalWaypoint(v) ? g_NAV_Icons_Large[w->u8Icon] : g_NAV_Icons_Remote[w->u8Icon];
  }
  if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
    NAV_GROUP_vCopyName(pcName, szName, r->sName, sizeof r->sName);
    return &wpt_mngmnt_route_icon;
  }
  if (const TRACK_HEADER *t = NAV_GROUP_pOwnTrack(v)) {
    NAV_GROUP_vCopyName(pcName, szName, t->sName, sizeof t->sName);
    return &wpt_mngmnt_track_icon;
  }
  if (const WENDRIX_HEADER *p = NAV_GROUP_pWendrix(v)) {
    NAV_GROUP_vCopyName(pcName, szName, p->sName, sizeof p->sName);
    return &Vantrel_Wendrix_icon;
  }
  return nullptr;
}

void drawRows(BITMAP *pBitmap, S32 nRows, S32 yBottomRow) {
  NAV_GROUP_STATE &s = st();
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  const BOOLEAN bSelecting = s.s_GroupMgrMode == MODE_MULTI_SELECT || s.s_GroupMgrMode == MODE_PASTE;
  const S32 n = std::min<S32>({s.s_u16ShowItemsCount, nRows, static_cast<S32>(NAV_GROUP_PAGE_MAX)});
  for (S32 i = 0; i < n; ++i) {
    const U16 v = s.s_u16ShowItemIDs[i];
    if (v == 0xFFFF) break;
    char acName[NAV_GROUP_PATH_CHARS + 1];
    const ICON *pIcon = rowIcon(v, acName, sizeof acName);
    if (pIcon == nullptr && acName[0] == 0 && NAV_GROUP_pWaypoint(v) == nullptr) continue;
    const S32 yBase = yBottomRow + (nRows - 1 - i) * (h + 9);
    if (pIcon != nullptr) {
      const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), hi = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
      icon(pBitmap, pIcon, w > 34 ? 231 - w : 197, yBase + (h + 6 - hi) / 2);
    }
    const BOOLEAN bHighlighted = s.s_u16HighlightIndex == i;
    const BOOLEAN bSelected = bSelecting && T_NAV_GROUP_bItemSelected(v, s.s_u16CurrentGroupID, s.s_u16ParentGroupID);
    const S32 nNameWidth = width(acName);
    if (!bHighlighted && !bSelected) {
      put(pBitmap, kInk, 231, yBase + 7, acName);
      continue;
    }
    const POINT box{225, yBase};
    G_BOX_vDrawRoundedFilled(pBitmap, color(bSelected ? kSelected : kFill), &box, static_cast<U32>(nNameWidth + 12),
                             static_cast<U32>(h + 6), 3);
    G_BOX_vDrawRounded(pBitmap, color(bHighlighted ? kInk : kSelected), &box, static_cast<U32>(nNameWidth + 12),
                       static_cast<U32>(h + 6), 3);
    // On the selected rows' dark fill the name is light, highlighted or not: dark ink on it could not be read.
    put(pBitmap, bSelected ? kFill : kInk, 231, yBase + 7, acName);
    if (bHighlighted) {
      triangleAfter(pBitmap, 231 + nNameWidth, yBase + (h + 6) / 2);
      s.s_PtItemListRightClickMenu = POINT{nNameWidth + 237, yBase};
    }
  }
}

void drawChart(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  NAV_GROUP_STATE &s = st();
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  const S32 nHalf = (453 - 2 * h) / 2;
  nestedBox(pBitmap, 481, h + 15 + (454 - 2 * h) / 2, 315, nHalf, 2, 2, -1);
  const S32 B = h + 17 + (454 - 2 * h) / 2;
  WINDOW_SPECIFICATION spec = pWindow != nullptr ? *pWindow : WINDOW_SPECIFICATION{};
  spec.currentLayer = NAV_GROUP_MAIN_LAYER;
  spec.drawWindow = WINDOW_LOCATION{484, B + nHalf - 5, 793, B + 1};
  const U16 hRow = s.s_u16HighlightIndex;
  const U16 v = hRow < NAV_GROUP_PAGE_MAX && hRow < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[hRow] : 0xFFFF;
  U16 *pItems = s.s_u16ItemsToDisplayOnChart;
  pItems[0] = v;
  pItems[1] = 0xFFFF;
  if (v == 0xFFFF) {
    // no highlight: nothing marked, centre kept
  } else if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) {
    s.positionChartCenter = w->pt;
  } else if (NAV_GROUP_pGroup(v) != nullptr) {
    const U32 n = s.s_u16ShowGroupListCount;
    std::copy(s.s_u16ShowGroupListIDs, s.s_u16ShowGroupListIDs + n, pItems);
    pItems[n] = 0xFFFF;
    T_NAV_GROUP_vComputeCenterPosition(&s.positionChartCenter, nullptr, nullptr);
  } else if (NAV_GROUP_pRoute(v) != nullptr) {
    T_NAV_GROUP_vComputeCenterPosition(&s.positionChartCenter, nullptr, nullptr);
  } else if (const TRACK_HEADER *t = NAV_GROUP_pOwnTrack(v)) {
    s.positionChartCenter = t->ptFirst;
  } else if (const WENDRIX_HEADER *p = NAV_GROUP_pWendrix(v)) {
    s.positionChartCenter = POINT{static_cast<PIXEL>((static_cast<S64>(p->ptLowerLeft.x) + p->ptUpperRight.x) / 2),
                                  static_cast<PIXEL>((static_cast<S64>(p->ptLowerLeft.y) + p->ptUpperRight.y) / 2)};
  }
  T_CHART_vDrawChartInPopupWindow(pBitmap, &spec, &s.positionChartCenter, pItems);
}

// 32 - floor(log2 q), or 32 when q < 2.
S32 zoomIndex(U64 q) {
  if (q < 2) return 32;
  S32 nLog = 0;
  while (q > 1) q >>= 1, ++nLog;
  return 32 - nLog;
}

void extend(POINT pt, POINT &lo, POINT &hi) {
  lo.x = std::min(lo.x, pt.x), lo.y = std::min(lo.y, pt.y);
  hi.x = std::max(hi.x, pt.x), hi.y = std::max(hi.y, pt.y);
}

void writeZoom(S32 s32Zoom) {
  S32 s32Old = 0;
  if (H_DATABASE_bFetchS32(FCID("INCN"), &s32Old, nullptr, nullptr)) {
    H_DATABASE_bUpdateValueS32(FCID("INCN"), s32Zoom, 2);
  } else {
    H_DATABASE_bUpdateEverythingS32(FCID("INCN"), s32Zoom, 2, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}

}  // namespace

void T_NAV_GROUP_vComputeCenterPosition(POINT *pCentre, POINT *pMin, POINT *pMax) {
  NAV_GROUP_STATE &s = st();
  POINT lo{INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN};
  bool bAny = false;
  auto add = [&](POINT pt) {
    extend(pt, lo, hi);
    bAny = true;
  };
  for (U32 i = 0; i < s.s_u16ShowGroupListCount; ++i) {
    const U16 v = s.s_u16ShowGroupListIDs[i];
    if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) {
      add(w->pt);
    } else if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
      for (U32 k = 0; k < r->nCount && k < NAV_ROUTE_POINTS; ++k) {
        if (const WAYPOINT *p = NAV_GROUP_pWaypoint(r->anWaypoint[k])) add(p->pt);
      }
    } else if (const TRACK_HEADER *t = NAV_GROUP_pOwnTrack(v)) {
      add(t->ptLowerLeft), add(t->ptUpperRight);
    } else if (const WENDRIX_HEADER *p = NAV_GROUP_pWendrix(v)) {
      add(p->ptLowerLeft), add(p->ptUpperRight);
    }
  }
  if (!bAny) return;
  if (pMin != nullptr) *pMin = lo;
  if (pMax != nullptr) *pMax = hi;
  if (pCentre != nullptr) {
    *pCentre = POINT{static_cast<PIXEL>((static_cast<S64>(lo.x) + hi.x) / 2), static_cast<PIXEL>((static_cast<S64>(lo.y) + hi.y) / 2)};
  }
}

void T_NAV_GROUP_vComputeChartScale(void) {
  NAV_GROUP_STATE &s = st();
  std::fill(std::begin(s.s_u16ShowGroupListIDs), std::end(s.s_u16ShowGroupListIDs), 0xFFFF);
  s.s_u16ShowGroupListCount = 0;
  const U16 hRow = s.s_u16HighlightIndex;
  const U16 v = hRow < NAV_GROUP_PAGE_MAX ? s.s_u16ShowItemIDs[hRow] : 0xFFFF;
  if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
    for (U32 k = 0; k < r->nCount && k < NAV_ROUTE_POINTS && s.s_u16ShowGroupListCount < NAV_GROUP_LIST_MAX; ++k) {
      if (NAV_GROUP_pWaypoint(r->anWaypoint[k]) != nullptr) s.s_u16ShowGroupListIDs[s.s_u16ShowGroupListCount++] = r->anWaypoint[k];
    }
  } else if (NAV_GROUP_pGroup(v) != nullptr) {
    T_NAV_GROUP_vShowGroupList(v);
  }
  if (NAV_GROUP_pWaypoint(v) != nullptr) {
    writeZoom(16);
    return;
  }
  if (NAV_GROUP_pOwnTrack(v) != nullptr) {
    writeZoom(15);
    return;
  }
  U32 nCount = s.s_u16ShowGroupListCount;
  POINT lo{0, 0}, hi{0, 0};
  if (const WENDRIX_HEADER *p = NAV_GROUP_pWendrix(v)) {
    nCount = p->nCount;
    const S32 nHalfIcon = static_cast<S32>(G_ICON_u32GetWidth(&wendrixStart_icon)) / 2;
    lo = POINT{p->ptLowerLeft.x - nHalfIcon, p->ptLowerLeft.y - nHalfIcon};
    hi = POINT{p->ptUpperRight.x + nHalfIcon, p->ptUpperRight.y + nHalfIcon};
  } else if (nCount > 0) {
    T_NAV_GROUP_vComputeCenterPosition(nullptr, &lo, &hi);
  }
  if (nCount == 0) return;
  const U64 W = std::max<S64>(static_cast<S64>(hi.x) - lo.x, 1), H = std::max<S64>(static_cast<S64>(hi.y) - lo.y, 1);
  const U64 h = NAV_GROUP_u32FontHeight();
  const U64 qx = (311ull << 20) / W, qy = h < 222 ? ((222 - h) << 20) / H : 0;
  writeZoom(std::clamp(std::max(zoomIndex(qx), zoomIndex(qy)), 8, 25));
}

void T_NAV_GROUP_vDrawMainFrame(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  NAV_GROUP_STATE &s = st();
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  const POINT frame{160, 0}, inside{161, 1};
  G_BOX_vDrawRounded(pBitmap, color(kOutline), &frame, 640, 480, 2);
  G_BOX_vDrawFilled(pBitmap, color(kBackground), &inside, 638, 478);
  // Title bar.
  nestedBox(pBitmap, 163, 471 - h, 634, h + 6, 3, 3, kFill);
  const char *pcTitle = text(kTitle);
  const FONT_DEF *pLarge = std_16x17_font_def_ptr;
  put(pBitmap, kInk, 163 + (634 - static_cast<S32>(G_STRING_u32GetWidth(pLarge, pcTitle))) / 2, 471 - h + 7, pcTitle, pLarge);
  // Sort bar.
  const BOOLEAN bSearch = s.s_GroupMgrMode == MODE_SEARCH;
  const S32 yUpper = 462 - 2 * h, yCentreUpper = yUpper + (h + 6) / 2;
  drawBar(pBitmap, yUpper, s.s_InputState == STATE_SORTBY_MENU, s.s_strHighSelectionBarText);
  if (std::strcmp(s.s_strHighSelectionBarText, text(kReverse)) == 0) {
    triangleAfter(pBitmap, 169 + width(s.s_strHighSelectionBarText), yCentreUpper);
  } else if (std::strcmp(s.s_strHighSelectionBarText, text(kSortBy)) == 0 && !bSearch) {
    const char *pcLabel = NAV_GROUP_pcSortLabel(s.s_s16SortByMenuSelection);
    const S32 nLabel = width(pcLabel);
    const POINT box{163 + 157, yUpper + 2};
    G_BOX_vDrawRounded(pBitmap, color(kOutline), &box, static_cast<U32>(nLabel + 6), static_cast<U32>(h + 2), 2);
    put(pBitmap, kInk, 163 + 160, yUpper + 9, pcLabel);
    if (s.s_InputState == STATE_SORTBY_MENU) {
      if (s.s_s16SortByMenuSelection <= 4) triangle(pBitmap, 163 + 160 + nLabel + 12, yCentreUpper, TRUE);
      if (s.s_s16SortByMenuSelection >= 1) triangle(pBitmap, 163 + 160 - 12, yCentreUpper, FALSE);
    }
  }
  // Options bar.
  const S32 yLower = 453 - 3 * h;
  drawBar(pBitmap, yLower, s.s_InputState == STATE_OPTIONS_MENU, s.s_strLowSelectionBarText);
  if (s.s_InputState == STATE_OPTIONS_MENU) {
    triangleAfter(pBitmap, 169 + width(s.s_strLowSelectionBarText), yLower + (h + 6) / 2);
  }
  // List box, path, scroll bar and rows.
  const S32 yList = h + 12, nList = 438 - 4 * h;
  nestedBox(pBitmap, 163, yList, 315, nList, 2, 3, -1);
  const S32 nRows = std::max<S32>((438 - 4 * h - h - 9) / (h + 9), 0);
  s.s_u16MaxShowItems = static_cast<U16>(std::min<S32>(nRows, NAV_GROUP_PAGE_MAX));
  const BOOLEAN bEmpty = s.s_InputState != STATE_ITEM_LIST && s.s_u16ShowItemsCount == 0;
  if (bEmpty) {
    const char *pcEmpty = text(NAV_bIsRouteLink(s.s_u16CurrentGroupID) ? kEmptyRoute : kEmptyGroup);
    put(pBitmap, kInk, 163 + (315 - width(pcEmpty)) / 2, yList + nList / 2 + 9, pcEmpty);
  }
  drawPath(pBitmap, h + 18);
  const POINT separator{169, 2 * h + 14};
  G_BOX_vDrawFilled(pBitmap, color(kInk), &separator, 303, 3);
  if (!bEmpty) {
    drawScrollBar(pBitmap);
    const S32 R = 2 * h + 18 + (438 - 4 * h - h - (h + 9) * nRows - 6) / 2;
    drawRows(pBitmap, nRows, R);
  }
  drawChart(pBitmap, pWindow);
  const POINT info{481, h + 12};
  T_NAV_GROUP_vDrawItemInfo(pBitmap, &info, 315, static_cast<U32>((453 - 2 * h) / 2));
  nestedBox(pBitmap, 163, 3, 634, h + 6, 3, 3, kFill);
  put(pBitmap, kInk, 169, 12, s.s_strInstructionText);
}
