#include "nav/wendrix/nav_wendrix_draw.h"

#include <cstring>

#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task_internal.h"
#include "nav/render/nav_draw.h"
#include "nav/u_nav.h"
#include "settings/database.h"

namespace {

// The path being drawn and the joined part of the path under navigation.
POINT s_aptWendrix[NAV_WENDRIX_POINTS];
POINT s_aptJoined[NAV_WENDRIX_POINTS];

// Entry i points -180 + 5 i degrees; the names give the compass bearing, 180 at both ends.
const ICON *const s_apOffsetArrows[NAV_WENDRIX_ARROWS] = {
    &WendrixOffsetArrow_180, &WendrixOffsetArrow_185, &WendrixOffsetArrow_190, &WendrixOffsetArrow_195,
    &WendrixOffsetArrow_200, &WendrixOffsetArrow_205, &WendrixOffsetArrow_210, &WendrixOffsetArrow_215,
    &WendrixOffsetArrow_220, &WendrixOffsetArrow_225, &WendrixOffsetArrow_230, &WendrixOffsetArrow_235,
    &WendrixOffsetArrow_240, &WendrixOffsetArrow_245, &WendrixOffsetArrow_250, &WendrixOffsetArrow_255,
    &WendrixOffsetArrow_260, &WendrixOffsetArrow_265, &WendrixOffsetArrow_270, &WendrixOffsetArrow_275,
    &WendrixOffsetArrow_280, &WendrixOffsetArrow_285, &WendrixOffsetArrow_290, &WendrixOffsetArrow_295,
    &WendrixOffsetArrow_300, &WendrixOffsetArrow_305, &WendrixOffsetArrow_310, &WendrixOffsetArrow_315,
    &WendrixOffsetArrow_320, &WendrixOffsetArrow_325, &WendrixOffsetArrow_330, &WendrixOffsetArrow_335,
    &WendrixOffsetArrow_340, &WendrixOffsetArrow_345, &WendrixOffsetArrow_350, &WendrixOffsetArrow_355,
    &WendrixOffsetArrow_360, &WendrixOffsetArrow_5,   &WendrixOffsetArrow_10,  &WendrixOffsetArrow_15,
    &WendrixOffsetArrow_20,  &WendrixOffsetArrow_25,  &WendrixOffsetArrow_30,  &WendrixOffsetArrow_35,
    &WendrixOffsetArrow_40,  &WendrixOffsetArrow_45,  &WendrixOffsetArrow_50,  &WendrixOffsetArrow_55,
    &WendrixOffsetArrow_60,  &WendrixOffsetArrow_65,  &WendrixOffsetArrow_70,  &WendrixOffsetArrow_75,
    &WendrixOffsetArrow_80,  &WendrixOffsetArrow_85,  &WendrixOffsetArrow_90,  &WendrixOffsetArrow_95,
    &WendrixOffsetArrow_100, &WendrixOffsetArrow_105, &WendrixOffsetArrow_110, &WendrixOffsetArrow_115,
    &WendrixOffsetArrow_120, &WendrixOffsetArrow_125, &WendrixOffsetArrow_130, &WendrixOffsetArrow_135,
    &WendrixOffsetArrow_140, &WendrixOffsetArrow_145, &WendrixOffsetArrow_150, &WendrixOffsetArrow_155,
    &WendrixOffsetArrow_160, &WendrixOffsetArrow_165, &WendrixOffsetArrow_170, &WendrixOffsetArrow_175,
    &WendrixOffsetArrow_180,
};

// A record from the motor is not trusted to keep its count within the record.
U32 pointCount(const WENDRIX *pWendrix) {
  return pWendrix->tHeader.nCount < NAV_WENDRIX_POINTS ? pWendrix->tHeader.nCount : NAV_WENDRIX_POINTS;
}

// Draws the icon; false when its position is off the screen.
bool putIcon(NAV_VIEW_INFO *pNVI, const ICON *pIcon, POINT *ptAt, BOOLEAN bRadar) {
  *ptAt = NAV_DRAW_ptRelative(*ptAt, pNVI);
  if (!NAV_DRAW_bInside(*ptAt, NAV_DRAW_s32ScreenLimit(pNVI, bRadar))) return false;
  NAV_DRAW_vToPixel(ptAt, pNVI, bRadar);
  gr_SetAbsPenPos(&pNVI->GrContext, ptAt->x, ptAt->y);
  ptAt->x = ptAt->x - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2 + 1;
  ptAt->y = ptAt->y - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2;
  G_ICON_vPut(pNVI->pBitmap, pIcon, ptAt);
  return true;
}

void vantrelColour(NAV_VIEW_INFO *pNVI, U32 u32Colour) {
  // The autopilot's table has 23 entries; anything beyond is entry 0.
  NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(u32Colour > 22 ? 0 : u32Colour));
}

// The line a to b (Mercator metres) clipped to the screen box, with the pen as it is.
void lineMM(NAV_VIEW_INFO *pNVI, POINT a, POINT b, BOOLEAN bRadar) {
  POINT line[2] = {NAV_DRAW_ptRelative(a, pNVI), NAV_DRAW_ptRelative(b, pNVI)};
  T_NAV_vRenderPolyLineMM(line, 2, pNVI, bRadar);
}

void startIcon(NAV_VIEW_INFO *pNVI, const WENDRIX *pWendrix, BOOLEAN bRadar) {
  POINT pt = pWendrix->aTrackPoints[0];
  T_NAV_vRenderWendrixIcon(pNVI, &wendrixStart_icon, &pt, bRadar);
}

void endIcon(NAV_VIEW_INFO *pNVI, const WENDRIX *pWendrix, BOOLEAN bRadar) {
  POINT pt = pWendrix->aTrackPoints[pointCount(pWendrix) - 1];
  T_NAV_vRenderWendrixIcon(pNVI, &wendrixEnd_icon, &pt, bRadar);
}

}  // namespace

const ICON *NAV_WENDRIX_pOffsetArrow(U32 u32Index) {
  return u32Index < NAV_WENDRIX_ARROWS ? s_apOffsetArrows[u32Index] : nullptr;
}

void T_NAV_vRenderWendrixIcon(NAV_VIEW_INFO *pNVI, const ICON *pIcon, POINT *ptAt, BOOLEAN bRadar) {
  putIcon(pNVI, pIcon, ptAt, bRadar);
}

void T_NAV_vRenderWendrix(WENDRIX *pWendrix, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bShowStart,
                          BOOLEAN bShowEnd, BOOLEAN bUseMoveCopyStyle) {
  const U32 n = pointCount(pWendrix);
  if (n == 0) return;
  const S32 W = NAV_DRAW_s32WindowLimit(pNVI, bRadar);
  const POINT lo = NAV_DRAW_ptRelative(pWendrix->tHeader.ptLowerLeft, pNVI);
  const POINT hi = NAV_DRAW_ptRelative(pWendrix->tHeader.ptUpperRight, pNVI);
  if (lo.x > W || lo.y > W || hi.x < -W || hi.y < -W) {
    pWendrix->tHeader.u32DisplayedOnChart = 0;
    return;
  }
  pWendrix->tHeader.u32DisplayedOnChart = 1;
  for (U32 i = 0; i < n; ++i) s_aptWendrix[i] = NAV_DRAW_ptRelative(pWendrix->aTrackPoints[i], pNVI);
  if (NAV_DRAW_bPOSMode()) return;

  NAV_DRAW_vRestorePen(pNVI);
  vantrelColour(pNVI, pWendrix->tHeader.u32Color);
  if (bUseMoveCopyStyle && NAV_state().tMoveCopyWndx.tHeader.nCount > 0) {
    NAV_DRAW_vStartDashes(pNVI);
  } else if (pWendrix->tHeader.u32Style == WENDRIX_STYLE_WIDE_LINE) {
    NAV_DRAW_vWidePen(pNVI);
  }
  T_NAV_vRenderPolyLineMM(s_aptWendrix, static_cast<S32>(n), pNVI, bRadar);
  NAV_DRAW_vRestorePen(pNVI);

  if (bShowStart) {
    POINT pt = pWendrix->aTrackPoints[0];
    const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
    if (putIcon(pNVI, &wendrixStart_icon, &pt, bRadar) && pFont != nullptr) {
      char acName[sizeof pWendrix->tHeader.sName + 1] = {};
      std::memcpy(acName, pWendrix->tHeader.sName, sizeof pWendrix->tHeader.sName);
      POINT anchor{pt.x + static_cast<S32>(G_ICON_u32GetWidth(&wendrixStart_icon)) + 1,
                   pt.y + static_cast<S32>(G_ICON_u32GetHeight(&wendrixStart_icon)) / 2 - 7};
      G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[bRadar ? 35 : 101], &anchor, pFont, acName);
    }
  }
  if (bShowEnd) endIcon(pNVI, pWendrix, bRadar);
}

void T_NAV_vRenderMoveCopyWendrixOffsetArrow(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  float fDirection = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IPID"), &fDirection, nullptr, nullptr)) fDirection = 0.0f;
  U32 u32Index;
  if (fDirection > 180.0f) {
    u32Index = NAV_WENDRIX_ARROWS - 1;
  } else if (fDirection < -180.0f) {
    u32Index = 0;
  } else {
    u32Index = static_cast<U32>(36 + static_cast<S32>(fDirection) / 5);
  }
  const ICON *pArrow = s_apOffsetArrows[u32Index];
  POINT pt{0, 0};
  NAV_DRAW_vToPixel(&pt, pNVI, bRadar);
  const POINT corner{pt.x - static_cast<S32>(G_ICON_u32GetWidth(pArrow)) / 2 + 1,
                     pt.y - static_cast<S32>(G_ICON_u32GetHeight(pArrow)) / 2};
  G_ICON_vPut(pNVI->pBitmap, pArrow, &corner);
}

void T_NAV_vRenderRouteToWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const ST_NAV_WENDRIX_DATA &nav = NAV_state().tNavWndxData;
  WENDRIX *pWendrix = nav.pWendrix;
  if (pWendrix == nullptr || pointCount(pWendrix) == 0 || NAV_DRAW_bPOSMode()) return;
  const U32 n = pointCount(pWendrix);
  T_NAV_vRenderWendrix(pWendrix, pNVI, bRadar, TRUE, TRUE, FALSE);
  // The joining point comes from the motor (0xFFFF: unknown): only a point of the path is joined.
  const U32 u32Closest = nav.u32ClosestTP;
  if (u32Closest < n) {
    NAV_DRAW_vWidePen(pNVI);
    vantrelColour(pNVI, 19);
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(nav.u16wpt);
    if (pWaypoint != nullptr) lineMM(pNVI, pWaypoint->pt, pWendrix->aTrackPoints[u32Closest], bRadar);
    const U32 u32First = nav.bToStart ? 0 : u32Closest;
    const U32 u32Last = nav.bToStart ? u32Closest : n - 1;
    S32 nJoined = 0;
    for (U32 i = u32First; i <= u32Last; ++i) {
      s_aptJoined[nJoined++] = NAV_DRAW_ptRelative(pWendrix->aTrackPoints[i], pNVI);
    }
    T_NAV_vRenderPolyLineMM(s_aptJoined, nJoined, pNVI, bRadar);
  }
  NAV_DRAW_vRestorePen(pNVI);
  startIcon(pNVI, pWendrix, bRadar);
  endIcon(pNVI, pWendrix, bRadar);
}

void T_NAV_VANTREL_vRenderFTCWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const ST_NAV_WENDRIX_DATA &nav = NAV_state().tNavWndxData;
  WENDRIX *pWendrix = nav.pWendrix;
  if (pWendrix == nullptr) return;
  if (nav.bValidBoatPos && nav.u32ClosestTP < pointCount(pWendrix)) {
    NAV_DRAW_vWidePen(pNVI);
    vantrelColour(pNVI, 19);
    lineMM(pNVI, nav.ptBoatAtFTCSegStart, pWendrix->aTrackPoints[nav.u32ClosestTP], bRadar);
    NAV_DRAW_vRestorePen(pNVI);
  }
  T_NAV_vRenderWendrix(pWendrix, pNVI, bRadar, FALSE, FALSE, FALSE);
}

void T_NAV_VANTREL_vRenderRecordingWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  WENDRIX *pWendrix = NAV_state().tNavWndxData.pWendrix;
  if (pWendrix == nullptr) return;
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
  const bool bFix = H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLatValid, nullptr) && bLatValid &&
                    H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLonValid, nullptr) && bLonValid;
  // Without a fix the update has told the user (once per loss); the drawing only leaves out the line to the boat.
  if (bFix && pointCount(pWendrix) > 0) {
    NAV_DRAW_vWidePen(pNVI);
    vantrelColour(pNVI, pWendrix->tHeader.u32Color);
    lineMM(pNVI, pWendrix->aTrackPoints[pointCount(pWendrix) - 1], POINT{s32Lon, s32Lat}, bRadar);
    NAV_DRAW_vRestorePen(pNVI);
  }
  T_NAV_vRenderWendrix(pWendrix, pNVI, bRadar, TRUE, FALSE, FALSE);
}
