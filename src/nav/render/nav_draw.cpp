#include "nav/render/nav_draw.h"

#include "chart/lake/chart_generic.h"
#include "chartlib/nav/nv_navig.h"
#include "nav/u_nav.h"

POINT NAV_DRAW_ptRelative(POINT ptMM, const NAV_VIEW_INFO *pNVI) {
  const S64 dx = nv_WrapX(static_cast<S64>(ptMM.x) - pNVI->ptCenterMM.x);
  return {static_cast<S32>(dx), static_cast<S32>(static_cast<S64>(ptMM.y) - pNVI->ptCenterMM.y)};
}

S32 NAV_DRAW_s32ScreenLimit(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (bRadar) return pNVI->fPixelsPerMM > 0.0f ? static_cast<S32>(800.0f / pNVI->fPixelsPerMM) : 0;
  return pNVI->nPixelsPerMMM > 0 ? 0x32000000 / pNVI->nPixelsPerMMM : 0;
}

S32 NAV_DRAW_s32WindowLimit(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const S64 nSide = pNVI->pBitmap == nullptr ? 800
                    : pNVI->pBitmap->pixels_wide > pNVI->pBitmap->pixels_high ? pNVI->pBitmap->pixels_wide
                                                                              : pNVI->pBitmap->pixels_high;
  if (bRadar) return pNVI->fPixelsPerMM > 0.0f ? static_cast<S32>(static_cast<float>(nSide) / pNVI->fPixelsPerMM) : 0;
  if (pNVI->nPixelsPerMMM <= 0) return 0;
  const S64 w = (nSide << 20) / pNVI->nPixelsPerMMM;
  return w > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<S32>(w);
}

bool NAV_DRAW_bInside(POINT ptRel, S32 s32Limit) {
  return -s32Limit < ptRel.x && ptRel.x < s32Limit && -s32Limit < ptRel.y && ptRel.y < s32Limit;
}

void NAV_DRAW_vToPixel(POINT *ppt, const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (bRadar) {
    U_NAV_vConvertMMToRadarPixel(ppt, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->fPixelsPerMM);
  } else {
    U_NAV_vConvertMMToPixel(ppt, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
  }
}

void NAV_DRAW_vWidePen(NAV_VIEW_INFO *pNVI) {
  gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
  gr_SetPixelSize(&pNVI->GrContext, 2);
}

void NAV_DRAW_vRestorePen(NAV_VIEW_INFO *pNVI) {
  gr_SetDrawingTool(&pNVI->GrContext, STD_PEN);
  gr_SetPixelSize(&pNVI->GrContext, 1);
  gr_SetPatternStatus(&pNVI->GrContext, FALSE);
}

void NAV_DRAW_vStartDashes(NAV_VIEW_INFO *pNVI) {
  gr_SetPatternType(&pNVI->GrContext, static_cast<PTTRNTYPE>(NAV_DRAW_DASH_TABLE));
  gr_SetPatternIndex(&pNVI->GrContext, 0);
  gr_ResetPattern(&pNVI->GrContext);
  gr_SetPatternStatus(&pNVI->GrContext, TRUE);
}

void NAV_DRAW_vChartColour(NAV_VIEW_INFO *pNVI, U32 u32Colour) { gr_SetColor(&pNVI->GrContext, u32Colour); }
void NAV_DRAW_vColourValue(NAV_VIEW_INFO *pNVI, U32 u32Value) { pNVI->GrContext.colour = u32Value; }

void NAV_DRAW_vLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b) {
  gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
  gr_DrawAbsLine(&pNVI->GrContext, b.x, b.y);
}

namespace {

NAV_DRAW_POLYLINE_OBSERVER s_pfnPolyLineObserver = nullptr;

}  // namespace

void NAV_DRAW_vSetPolyLineObserverForTest(NAV_DRAW_POLYLINE_OBSERVER pfnObserver) {
  s_pfnPolyLineObserver = pfnObserver;
}

bool NAV_DRAW_bPOSMode(void) { return U_CHART_GENERIC_bIsPOSMode() != FALSE; }

void T_NAV_vRenderPolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pptBuffer == nullptr || nPointCount <= 0) return;
  if (s_pfnPolyLineObserver != nullptr) s_pfnPolyLineObserver(pptBuffer, nPointCount, pNVI, bRadar);
  const S32 L = NAV_DRAW_s32ScreenLimit(pNVI, bRadar);
  GR_CONTEXT *gc = &pNVI->GrContext;
  bool bVisible = NAV_DRAW_bInside(pptBuffer[0], L);
  if (bVisible) {
    POINT pt = pptBuffer[0];
    NAV_DRAW_vToPixel(&pt, pNVI, bRadar);
    gr_SetAbsPenPos(gc, pt.x, pt.y);
  }
  for (S32 i = 1; i < nPointCount; ++i) {
    const POINT prev = pptBuffer[i - 1];
    const POINT cur = pptBuffer[i];
    if (bVisible && NAV_DRAW_bInside(cur, L)) {
      POINT pt = cur;
      NAV_DRAW_vToPixel(&pt, pNVI, bRadar);
      gr_DrawAbsLine(gc, pt.x, pt.y);
      continue;
    }
    // Both ends beyond the same side: nothing of the segment shows.
    if ((cur.x < -L && prev.x < -L) || (cur.x > L && prev.x > L) || (cur.y < -L && prev.y < -L) ||
        (cur.y > L && prev.y > L)) {
      bVisible = false;
      continue;
    }
    POINT c = cur;
    POINT p = prev;
    U_NAV_vClipLineToBox(&c, &p, -L, L);
    bVisible = c.x == cur.x && c.y == cur.y;
    NAV_DRAW_vToPixel(&c, pNVI, bRadar);
    NAV_DRAW_vToPixel(&p, pNVI, bRadar);
    NAV_DRAW_vLine(pNVI, p, c);
  }
}
