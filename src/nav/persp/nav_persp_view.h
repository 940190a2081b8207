// The view one perspective drawing works in: the highway view's visible ground and projection (with its eye
// offset and scale, or replacements), or the 3-D view's services; and the pen that follows the perspective
// polyline rule through it. Shared by the perspective drawers and the highway overlay.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "draw/color.h"
#include "nav/nav_view_info.h"

// ptMM - ptCenterMM with x wrapped into the half world on either side.
POINT NAV_PERSP_ptRelative(POINT ptMM, const NAV_VIEW_INFO *pNVI);
// A value held within S32.
S32 NAV_PERSP_nClamp(S64 n);
// floor(log2 n) for n > 0 (0 otherwise).
S32 NAV_PERSP_nLog2(S64 n);
// A ring radius of 2^15 or more cut to 15 bits, with the shift of its 16.16 products (negative: a left shift).
void NAV_PERSP_vRingShift64(S64 *pnRadius, S32 *pnShift);
// The depth shade of a track point against the limit ('SNTN' x 100): yellow (black under palette 1) beyond it.
COLOR NAV_PERSP_colDepth(U32 u32Depth, S64 nLimit, U32 u32Palette);

class NAV_PERSP_VIEW {
 public:
  // The view as it is.
  explicit NAV_PERSP_VIEW(NAV_VIEW_INFO *pNVI);
  // With another eye offset and scale (the highway view), the 3-D record pView for the side tests, and the
  // context that draws.
  NAV_PERSP_VIEW(NAV_VIEW_INFO *pView, S32 nEyeOffsetMM, S32 nPixelsPerMMM, GR_CONTEXT *pGc);

  // The sides of the visible ground a point (relative to the centre) fails: PERSP_FAIL_* bits.
  U32 sides(POINT ptRel) const;
  bool whole(POINT ptRel) const;
  // The part of a segment on the visible ground; false when nothing remains.
  bool clip(POINT *pA, POINT *pB) const;
  // A relative point at an altitude (metres) to pixels.
  POINT project(POINT ptRel, S32 nAltitude) const;
  bool summit() const { return m_bSummit; }

  // The pen: moveTo places it on a wholly visible point; lineTo follows the perspective polyline rule.
  void moveTo(POINT ptRel, S32 nAltitude);
  void lineTo(POINT ptRel, S32 nAltitude);

 private:
  NAV_VIEW_INFO m_View{};  // the highway view with the eye offset and scale in use
  NAV_VIEW_INFO *m_pView;  // the record the 3-D services test against
  GR_CONTEXT *m_pGc;
  bool m_bSummit;
  bool m_bHave = false, m_bPenAt = false;
  POINT m_Prev{};
  S32 m_nPrevAlt = 0;
  U32 m_uPrev = 0;
};
