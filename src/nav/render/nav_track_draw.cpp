#include "nav/render/nav_track_draw.h"

#include <atomic>
#include <cstdlib>

#include "draw/color.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/render/nav_draw.h"
#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/tracks/nav_tracks.h"
#include "settings/database.h"

namespace {

constexpr U32 kDepthEntry = NAV_DRAW_CHART_PALETTE + 28;  // chart colour 28
constexpr BMAPTYPE kCurrentCrumbs = 4, kSavedCrumbs = 5;
constexpr S32 kCrumbSpacing = 3;  // pixels: a crumb this close to the last one in x and y is not printed

std::atomic<U32> s_u32SavedTrackPasses{0};

U32 u32Or(FOURCHARID fcid, U32 u32Default) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(fcid, &u, nullptr, nullptr) ? u : u32Default;
}

// The track colour as the palette shows it best.
U32 paletteColour(U32 u32Color, U32 u32Palette) {
  if (u32Color == 15 && u32Palette == 1) return 0;
  if (u32Color == 12 && u32Palette == 2) return 15;
  if (u32Color == 0 && u32Palette == 3) return 15;
  return u32Color;
}

}  // namespace

COLOR NAV_TRACK_DRAW_colDepthShade(U32 u32DepthCm, float fRangeMetres, U32 u32Palette) {
  const S64 R = static_cast<S64>(100.0f * fRangeMetres);
  if (R > 0 && static_cast<S64>(u32DepthCm) <= R) {
    const S64 F = 255 - (255 * static_cast<S64>(u32DepthCm)) / R;
    return static_cast<COLOR>((F << 3) & 0x07E0);
  }
  return u32Palette == 1 ? 0x0000 : 0xFFE0;
}

void T_NAV_vRenderTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color,
                        BOOLEAN bRadar) {
  if (pTrack == nullptr) return;
  U32 u32Visible = 1;
  if (bCurrentTrack && H_DATABASE_bFetchU32(FCID("SCTV"), &u32Visible, nullptr, nullptr) && u32Visible == 0) return;
  const S32 W = NAV_DRAW_s32WindowLimit(pNVI, bRadar);
  const U32 u32Palette = u32Or(FCID("SPAL"), 0);
  u32Color = paletteColour(u32Color, u32Palette);
  if (NAV_DRAW_bPOSMode()) return;

  GR_CONTEXT *gc = &pNVI->GrContext;
  const bool bCrumbs = u32Style == TRACK_STYLE_BREADCRUMBS;
  const bool bByDepth = u32Style == TRACK_STYLE_COLOR_BY_DEPTH;
  NAV_DRAW_vRestorePen(pNVI);
  NAV_DRAW_vChartColour(pNVI, u32Color);
  if (u32Style == TRACK_STYLE_SHORT_DASHED_LINE) NAV_DRAW_vStartDashes(pNVI);
  if (u32Style == TRACK_STYLE_WIDE_LINE || bByDepth) NAV_DRAW_vWidePen(pNVI);
  float fRange = 0.0f;
  if (bByDepth) H_DATABASE_bFetchFloat(FCID("SNTN"), &fRange, nullptr, nullptr);

  U16 u16It = 0, u16Depth = 0;
  POINT ptMM{};
  POINT lastCrumb{-1000, -1000};
  bool bLastInside = false;  // the last point lay in the box
  bool bRun = false;         // ... and was a normal point, so the next normal point joins it
  for (TRACKPOINT_TYPE e; (e = U_NAV_eScanTrack(pTrack, &u16It, &ptMM, &u16Depth)) != TRACKPOINT_INVALID;) {
    POINT pt = NAV_DRAW_ptRelative(ptMM, pNVI);
    bLastInside = NAV_DRAW_bInside(pt, W);
    if (!bLastInside) {
      bRun = false;
      continue;
    }
    NAV_DRAW_vToPixel(&pt, pNVI, bRadar);
    if (bCrumbs) {
      if (std::abs(pt.x - lastCrumb.x) <= kCrumbSpacing && std::abs(pt.y - lastCrumb.y) <= kCrumbSpacing) continue;
      gr_SetAbsPenPos(gc, pt.x - 1, pt.y - 1);
      if (e == TRACKPOINT_NORMAL) gr_PrintBitmapWithType(gc, bCurrentTrack ? kCurrentCrumbs : kSavedCrumbs, 0);
      lastCrumb = pt;
      continue;
    }
    if (bRun && e == TRACKPOINT_NORMAL) {
      if (bByDepth) {
        gCOLOR_pcolColorTable[kDepthEntry] = NAV_TRACK_DRAW_colDepthShade(u16Depth, fRange, u32Palette);
        NAV_DRAW_vChartColour(pNVI, 28);
      }
      gr_DrawAbsLine(gc, pt.x, pt.y);
    } else {
      gr_SetAbsPenPos(gc, pt.x, pt.y);
    }
    bRun = e == TRACKPOINT_NORMAL;
  }
  // The current track's tail reaches to the boat.
  if (bCurrentTrack && !bCrumbs && bLastInside && !T_NAV_VANTREL_bIsTorvalinFTCActive()) {
    POINT pt = NAV_DRAW_ptRelative(pNVI->ptBoatMM, pNVI);
    if (NAV_DRAW_bInside(pt, W)) {
      NAV_DRAW_vToPixel(&pt, pNVI, bRadar);
      if (bRun) {
        gr_DrawAbsLine(gc, pt.x, pt.y);
      } else {
        gr_SetAbsPenPos(gc, pt.x, pt.y);
      }
    }
  }
  NAV_DRAW_vRestorePen(pNVI);
}

void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  ++s_u32SavedTrackPasses;
  if (NAV_DRAW_bPOSMode()) return;
  const S32 L = NAV_DRAW_s32ScreenLimit(pNVI, bRadar);
  L_MUTEX_LockWait(RES_NAV_DATA);
  S32 nIndex = -1;
  TRACK_HEADER *pHeader = nullptr;
  // Rejected by their boxes before anything is loaded; one track in the loader's buffer at a time.
  while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, L, &nIndex, &pHeader)) {
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(static_cast<U32>(nIndex));
    T_NAV_vRenderTrack(pTrack, pNVI, FALSE, static_cast<U32>(T_NAV_nGetTrackStyle(static_cast<U32>(nIndex))),
                       static_cast<U32>(T_NAV_nGetTrackColor(static_cast<U32>(nIndex))), bRadar);
    T_NAV_NVRAM_vReleaseTrack();
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

U32 NAV_TRACK_DRAW_u32TakeSavedTrackPasses(void) { return s_u32SavedTrackPasses.exchange(0); }
