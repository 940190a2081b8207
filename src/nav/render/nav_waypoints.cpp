#include "nav/render/nav_waypoints.h"

#include <cstring>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/nav_waypoint_icons.h"
#include "nav/nav_task.h"
#include "nav/overlay/nav_chart_overlay.h"
#include "nav/render/nav_draw.h"
#include "nav/rings/nav_rings.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "settings/database.h"

namespace {

constexpr U8 kMOBIcon = 30;
constexpr S32 kNoRoom = -1;

U32 u32Or(FOURCHARID fcid, U32 u32Default) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(fcid, &u, nullptr, nullptr) ? u : u32Default;
}
float floatOr(FOURCHARID fcid, float fDefault) {
  float f = fDefault;
  return H_DATABASE_bFetchFloat(fcid, &f, nullptr, nullptr) ? f : fDefault;
}

// The label colour by status; false for a status that is not drawn.
bool labelColour(const WAYPOINT *pWaypoint, BOOLEAN bRadar, COLOR *pColour) {
  switch (pWaypoint->u8Status) {
    case WP_STATUS_NORMAL:
    case WP_STATUS_MOB:
      *pColour = gCOLOR_pcolColorTable[bRadar ? 35 : 101];
      return true;
    case WP_STATUS_TEMPORARY:
      *pColour = gCOLOR_pcolColorTable[bRadar ? 35 : 102];
      return true;
    default:
      return false;
  }
}

bool isRemote(U32 u32Link) { return !T_NAV_TWR_bIsLocalWaypoint(u32Link); }

const ICON *largeIcon(U32 u32Link, U8 u8Icon) {
  const ICON *const *ppTable = isRemote(u32Link) ? g_NAV_Icons_Remote : g_NAV_Icons_Large;
  return ppTable[u8Icon < NAV_ICON_COUNT ? u8Icon : 0];
}

// The waypoint's pixel position, false when it lies outside the screen box.
bool pixelOf(const WAYPOINT *pWaypoint, const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, POINT *ppt) {
  *ppt = NAV_DRAW_ptRelative(pWaypoint->pt, pNVI);
  if (!NAV_DRAW_bInside(*ppt, NAV_DRAW_s32ScreenLimit(pNVI, bRadar))) return false;
  NAV_DRAW_vToPixel(ppt, pNVI, bRadar);
  return true;
}

// Centred on the pixel.
void putIcon(NAV_VIEW_INFO *pNVI, const ICON *pIcon, POINT pt) {
  const POINT corner{pt.x - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2 + 1,
                     pt.y - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2};
  G_ICON_vPut(pNVI->pBitmap, pIcon, &corner);
}

// The name as drawn: at most 11 characters, cut on a copy so the stored record keeps all of it.
constexpr size_t kNameBytes = sizeof(WAYPOINT::sName);
void shortName(const WAYPOINT *pWaypoint, char *pcName) {
  std::memcpy(pcName, pWaypoint->sName, kNameBytes);
  pcName[kNameBytes - 1] = '\0';
}

// The label that fits the free room (pixels) beside an icon; empty for none.
void fitLabel(char *pcName, S32 nRoom, S32 nIconWidth, const FONT_DEF *pFont) {
  const S32 nName = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcName));
  if (nRoom < 1 || nRoom >= nName + nIconWidth) return;
  const S32 nDots = static_cast<S32>(G_STRING_u32GetWidth(pFont, "..."));
  if (nRoom <= nDots + nIconWidth) {
    pcName[0] = '\0';
    return;
  }
  const S32 nLimit = nRoom - nIconWidth - nDots;
  S32 nWidth = 0;
  size_t n = 0;
  for (; pcName[n] != '\0'; ++n) {
    const char acOne[2] = {pcName[n], '\0'};
    const S32 nNext = nWidth + static_cast<S32>(G_STRING_u32GetWidth(pFont, acOne));
    if (nNext >= nLimit) break;
    nWidth = nNext;
  }
  std::strcpy(pcName + n, "...");
}

void appendProximity(S32 nIndex, const NAV_VIEW_INFO *pNVI) {
  if (u32Or(FCID("SNWP"), 0) == 0 || pNVI->nChartScale > 16 || floatOr(FCID("ISPD"), 0.0f) > 15.0f) return;
  // Only a chart frame empties the table: appends past its end are dropped.
  U32 *pu32Count = NAV_OVERLAY_pu32WPPCount();
  if (*pu32Count < NAV_PROX_TABLE_SLOTS) NAV_OVERLAY_pu16ProxTable()[(*pu32Count)++] = static_cast<U16>(nIndex);
}

}  // namespace

void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT *pWaypoint, NAV_VIEW_INFO *pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar, BOOLEAN bCheckDuplicateWaypoint) {
  COLOR colour = 0;
  POINT pt{};
  if (pWaypoint == nullptr || !labelColour(pWaypoint, bRadar, &colour) || !pixelOf(pWaypoint, pNVI, bRadar, &pt)) {
    return;
  }
  if (bCheckDuplicateWaypoint && T_NAV_TWR_bIsDuplicateWaypoint(static_cast<U32>(nIndex))) return;

  const bool bDeclutter = u32Or(FCID("SNWD"), 1) != 0 && pWaypoint->u8Icon != kMOBIcon;
  const bool bDot = bDeclutter && s32DeclutterWaypoint == kNoRoom;
  const ICON *pIcon = bDot ? (isRemote(static_cast<U32>(nIndex)) ? &Waypoint_dctr_remote_icon : &Waypoint_dctr_icon)
                           : largeIcon(static_cast<U32>(nIndex), pWaypoint->u8Icon);
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  if (pCurrent->nCount > 0 && pCurrent->anWaypoint[0] == static_cast<U32>(nIndex)) pIcon = &WaypointStart_icon;
  putIcon(pNVI, pIcon, pt);

  char acName[kNameBytes + 4];  // room for "..."
  shortName(pWaypoint, acName);
  if (!bRadar && !bDot) T_NAV_vDrawCastingRings(pNVI, &pt);
  appendProximity(nIndex, pNVI);

  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  if (pFont == nullptr || bDot) return;
  const S32 nIconWidth = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
  if (bDeclutter) {
    const S32 nRoom = bRadar ? static_cast<S32>(static_cast<float>(s32DeclutterWaypoint) * pNVI->fPixelsPerMM)
                             : static_cast<S32>((static_cast<S64>(s32DeclutterWaypoint) * pNVI->nPixelsPerMMM) >> 20);
    fitLabel(acName, nRoom, nIconWidth, pFont);
  }
  if (acName[0] == '\0') return;
  if (bRadar && static_cast<U32>(nIndex) == T_NAV_nCursorWaypoint()) return;
  POINT anchor{pt.x + nIconWidth / 2 + 1, pt.y - 7};
  G_STRING_vPut(pNVI->pBitmap, colour, &anchor, pFont, acName);
}

void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const U32 u32Link = T_NAV_nCursorWaypoint();
  if (u32Link == 0xFFFF) return;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Link);
  COLOR colour = 0;
  POINT pt{};
  if (pWaypoint == nullptr || !labelColour(pWaypoint, bRadar, &colour) || !pixelOf(pWaypoint, pNVI, bRadar, &pt)) {
    return;
  }
  if (T_NAV_TWR_bIsDuplicateWaypoint(u32Link)) return;
  const ICON *pIcon = largeIcon(u32Link, pWaypoint->u8Icon);
  putIcon(pNVI, pIcon, pt);
  char acName[kNameBytes];
  shortName(pWaypoint, acName);
  const FONT_DEF *pFont = std_16x17_font_def_ptr.load();
  if (pFont == nullptr) return;
  POINT anchor{pt.x + static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2 + 2, pt.y - 8};
  if (bRadar) {
    G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[35], &anchor, pFont, acName);
    return;
  }
  T_NAV_vDrawCastingRings(pNVI, &pt);
  // The box reaches below the baseline by the font's descender.
  const POINT box{anchor.x, anchor.y - static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont))};
  G_BOX_vDrawFilled(pNVI->pBitmap, gCOLOR_pcolColorTable[100], &box, G_STRING_u32GetWidth(pFont, acName) + 1, 19);
  G_STRING_vPut(pNVI->pBitmap, colour, &anchor, pFont, acName);
}
