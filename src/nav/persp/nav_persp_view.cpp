#include "nav/persp/nav_persp_view.h"

#include <algorithm>
#include <climits>

#include "chart/chart3d/chart3d.h"
#include "navdata/records/nav_records.h"
#include "chart/persp/chart_perspective.h"
#include "chart/chart3d/chart3d.h"
#include "nav/u_nav.h"
#include "chartlib/nav/nv_navig.h"

POINT NAV_PERSP_ptRelative(POINT ptMM, const NAV_VIEW_INFO *pNVI) {
  const S64 dx = nv_WrapX(static_cast<S64>(ptMM.x) - pNVI->ptCenterMM.x);
  return {NAV_PERSP_nClamp(dx), NAV_PERSP_nClamp(static_cast<S64>(ptMM.y) - pNVI->ptCenterMM.y)};
}

S32 NAV_PERSP_nClamp(S64 n) { return static_cast<S32>(std::clamp<S64>(n, INT32_MIN, INT32_MAX)); }

S32 NAV_PERSP_nLog2(S64 n) {
  S32 L = 0;
  while (n > 1) {
    n >>= 1;
    ++L;
  }
  return L;
}

NAV_PERSP_VIEW::NAV_PERSP_VIEW(NAV_VIEW_INFO *pNVI)
    : NAV_PERSP_VIEW(pNVI, pNVI->nEyeOffsetMM, pNVI->nPixelsPerMMM, &pNVI->GrContext) {}

NAV_PERSP_VIEW::NAV_PERSP_VIEW(NAV_VIEW_INFO *pView, S32 nEyeOffsetMM, S32 nPixelsPerMMM, GR_CONTEXT *pGc)
    : m_View(*pView), m_pView(pView), m_pGc(pGc), m_bSummit(pView->bSummitRender != FALSE) {
  m_View.nEyeOffsetMM = nEyeOffsetMM;
  m_View.nPixelsPerMMM = nPixelsPerMMM;
}

U32 NAV_PERSP_VIEW::sides(POINT ptRel) const {
  if (!m_bSummit) return T_CHART_u32PerspectiveSides(ptRel, &m_View);
  U32 u = 0;
  if (!T_CHART_3D_bIn3DView(ptRel, 8, m_pView)) u |= PERSP_FAIL_RIGHT;
  if (!T_CHART_3D_bIn3DView(ptRel, 4, m_pView)) u |= PERSP_FAIL_LEFT;
  if (!T_CHART_3D_bIn3DView(ptRel, 18, m_pView)) u |= PERSP_FAIL_BACK;
  if (!T_CHART_3D_bIn3DView(ptRel, 0, m_pView)) u |= PERSP_FAIL_HORIZON;
  return u;
}

bool NAV_PERSP_VIEW::whole(POINT ptRel) const {
  if (m_bSummit) return T_CHART_3D_bIn3DView(ptRel, 127, m_pView) != FALSE;
  return T_CHART_u32PerspectiveSides(ptRel, &m_View) == 0;
}

bool NAV_PERSP_VIEW::clip(POINT *pA, POINT *pB) const {
  if (m_bSummit) return T_CHART_3D_bClipLineTo3DView(pA, pB, &m_pView->RotContext, m_pView) != FALSE;
  return U_NAV_bClipLineToHighwayView(pA, pB, &m_View.RotContext, m_View.nEyeOffsetMM) != FALSE;
}

POINT NAV_PERSP_VIEW::project(POINT ptRel, S32 nAltitude) const {
  POINT p = ptRel;
  if (m_bSummit) {
    // Drawn by the 3-D task itself: its own renderer, with the matrices of the record on top.
    T_CHART_3D_vProjectPoint(&p, nAltitude, &m_pView->ptOffsetCenterMM, &m_pView->ptDataOrigin, nullptr);
  } else {
    U_NAV_vConvertMMToHighwayViewPixel(&p, nAltitude, &m_View.RotContext, &m_View.CenterOffset,
                                       m_View.nPixelsPerMMM, m_View.nEyeOffsetMM);
  }
  return p;
}

void NAV_PERSP_VIEW::moveTo(POINT ptRel, S32 nAltitude) {
  m_Prev = ptRel;
  m_nPrevAlt = nAltitude;
  m_uPrev = sides(ptRel);
  m_bHave = true;
  m_bPenAt = false;
  if (m_uPrev == 0) {
    const POINT p = project(ptRel, nAltitude);
    gr_SetAbsPenPos(m_pGc, p.x, p.y);
    m_bPenAt = true;
  }
}

void NAV_PERSP_VIEW::lineTo(POINT ptRel, S32 nAltitude) {
  if (!m_bHave) {
    moveTo(ptRel, nAltitude);
    return;
  }
  constexpr U32 kSides = PERSP_FAIL_RIGHT | PERSP_FAIL_LEFT | PERSP_FAIL_BACK;
  const U32 u = sides(ptRel);
  if (m_uPrev == 0 && u == 0) {
    if (!m_bPenAt) {
      const POINT a = project(m_Prev, m_nPrevAlt);
      gr_SetAbsPenPos(m_pGc, a.x, a.y);
    }
    const POINT b = project(ptRel, nAltitude);
    gr_DrawAbsLine(m_pGc, b.x, b.y);
    m_bPenAt = true;
  } else if ((m_uPrev & u & kSides) != 0 ||
             (((m_uPrev | u) & (PERSP_FAIL_RIGHT | PERSP_FAIL_LEFT)) == 0 && (m_uPrev & u & PERSP_FAIL_HORIZON) != 0)) {
    m_bPenAt = false;
  } else {
    POINT a = m_Prev, b = ptRel;
    if (clip(&a, &b)) {
      const POINT pa = project(a, m_nPrevAlt), pb = project(b, nAltitude);
      gr_SetAbsPenPos(m_pGc, pa.x, pa.y);
      gr_DrawAbsLine(m_pGc, pb.x, pb.y);
      // The pen stays down only where the line ends on the visible ground.
      m_bPenAt = u == 0;
    } else {
      m_bPenAt = false;
    }
  }
  m_Prev = ptRel;
  m_nPrevAlt = nAltitude;
  m_uPrev = u;
}
