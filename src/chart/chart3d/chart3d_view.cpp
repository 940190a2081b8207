// The 3-D chart's camera and clip factors, and the projection, visibility and clip services that perspective
// and overlay drawing use over its pictures.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "chart/chart3d/chart3d_display.h"
#include "chart/chart3d/chart3d_internal.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/mutex.h"
#include "nav/u_nav.h"

namespace {

constexpr i32 kPitch = 245396;  // 23 degrees down
constexpr i32 kReloadDistance = 0x40000;  // 1,024 m in metres x 256
constexpr i32 kHorizonRow = 94, kBottomRow = 479;

S32 s_nClipWidth = -1, s_nClipEyeOffset = -1;

S32 wrap(S64 x) { return static_cast<S32>(nv_WrapX(x)); }

S32 datasetX(const NAV_VIEW_INFO *pNVI) {
  return wrap(static_cast<S64>(pNVI->ptOffsetCenterMM.x) - pNVI->ptDataOrigin.x);
}
S32 datasetY(const NAV_VIEW_INFO *pNVI) {
  return static_cast<S32>(static_cast<S64>(pNVI->ptOffsetCenterMM.y) - pNVI->ptDataOrigin.y);
}

i32 fix8(S64 v) { return static_cast<i32>(v * 256); }

bool withinHorizon(POINT pt, const NAV_VIEW_INFO *pNVI) {
  const S64 x = pt.x, y = pt.y, h = pNVI->nHorizonMM;
  return x * x + y * y <= h * h;
}

}  // namespace

void chart3d::vForgetClipFactors(void) { s_nClipWidth = s_nClipEyeOffset = -1; }

void T_CHART_3D_vUpdate3DView(NAV_VIEW_INFO *pNVI) {
  T_CHART_3D_vCheckViewOwner();
  tsDisplay *m = T_CHART_3D_pDisplay();
  const S32 dX = datasetX(pNVI), dY = datasetY(pNVI);
  const i32 width = pNVI->nWindowWidth > 0 ? pNVI->nWindowWidth : TS_MAX_WIDTH;
  const i32 height = pNVI->nWindowHeight > 0 ? pNVI->nWindowHeight : TS_MAX_HEIGHT;
  if (width != m->Width || height != m->Height) tsDisplay_Resize(m, width, height);

  tsDisplay_MatrixMode(m, TS_PROJECTION);
  tsDisplay_LoadIdentity(m);
  tsDisplay_Translatex(m, static_cast<i32>((static_cast<S64>(2 * pNVI->CenterOffset.x - width) << 16) / width), 0, 0);
  tsDisplay_Perspective(m, 35.0f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 10000.0f);

  tsDisplay_MatrixMode(m, TS_MODELVIEW);
  tsDisplay_LoadIdentity(m);
  const double dRad = static_cast<double>(pNVI->fHeading) * M_PI / 180.0;
  const double E = pNVI->nEyeOffsetMM;
  const i32 camera[3] = {static_cast<i32>(static_cast<S64>(E * std::sin(dRad) * 256) - static_cast<S64>(dX) * 256),
                         static_cast<i32>(static_cast<S64>(pNVI->nEyeOffsetMM >> 1) << 8),
                         static_cast<i32>(static_cast<S64>(E * std::cos(dRad) * 256) - static_cast<S64>(dY) * 256)};
  const i32 yaw = static_cast<i32>(static_cast<double>(pNVI->fHeading) * 728.1778 + 0.5);
  tsMatrix mat;
  if (m->UpdateOpenGlMatrix) {
    i32 gl[3] = {camera[0], camera[1], camera[2]};
    if (std::llabs(static_cast<S64>(camera[0]) - m->vertOffsetX) > kReloadDistance ||
        std::llabs(static_cast<S64>(camera[2]) - m->vertOffsetY) > kReloadDistance) {
      m->vertOffsetX = camera[0];
      m->vertOffsetY = camera[2];
      chart3d::s_bReload = TRUE;
      gl[0] = gl[2] = 0;
    } else {
      gl[0] = camera[0] - m->vertOffsetX;
      gl[2] = camera[2] - m->vertOffsetY;
    }
    tsMatrix_Set(&mat, yaw, kPitch, 0, gl);
    tsDisplay_LoadMatrixx(m, &mat);
    tsDisplay_CombineMatrices(m);
    m->OpenGlMatrix = m->Combine;
    tsDisplay_LoadIdentity(m);
  }
  tsMatrix_Set(&mat, yaw, kPitch, 0, camera);
  tsDisplay_LoadMatrixx(m, &mat);
  tsDisplay_CombineMatrices(m);
  T_CHART_3D_vCalculateClipFactors(pNVI);
}

void T_CHART_3D_vCalculateClipFactors(NAV_VIEW_INFO *pNVI) {
  if (pNVI->nWindowWidth == s_nClipWidth && pNVI->nEyeOffsetMM == s_nClipEyeOffset) return;
  s_nClipWidth = pNVI->nWindowWidth;
  s_nClipEyeOffset = pNVI->nEyeOffsetMM;
  tsDisplay *m = T_CHART_3D_pDisplay();
  NAV_VIEW_INFO *pCopy = T_CHART_3D_pPush3DView();
  pCopy->fHeading = 0.0f;
  // The heading-0 camera is only for solving the ground: the picture's GL matrix stays.
  const BOOLEAN bUpdateGl = m->UpdateOpenGlMatrix;
  m->UpdateOpenGlMatrix = FALSE;
  T_CHART_3D_vUpdate3DView(pCopy);
  m->UpdateOpenGlMatrix = bUpdateGl;
  const S32 dX = datasetX(pCopy), dY = datasetY(pCopy);
  const i32 x0 = fix8(dX);
  i32 zH = 0, zB = 0, xLH = 0, xRH = 0, xLB = 0, xRB = 0;
  const i32 nRight = (pCopy->nWindowWidth > 0 ? pCopy->nWindowWidth : TS_MAX_WIDTH) - 1;
  tsDisplay_CalcZ(m, kHorizonRow, x0, 0, &zH);
  tsDisplay_CalcZ(m, kBottomRow, x0, 0, &zB);
  tsDisplay_CalcX(m, 0, &xLH, 0, zH);
  tsDisplay_CalcX(m, nRight, &xRH, 0, zH);
  tsDisplay_CalcX(m, 0, &xLB, 0, zB);
  tsDisplay_CalcX(m, nRight, &xRB, 0, zB);
  NAV_VIEW_INFO *pTop = T_CHART_3D_pPop3DView();
  pTop->nHorizonMM = (zH >> 8) - dY;
  pTop->nClipBottom = (zB >> 8) - dY;
  pTop->nClipLeftHorizon = (xLH >> 8) - dX;
  pTop->nClipRightHorizon = (xRH >> 8) - dX;
  pTop->nClipLeftBottom = (xLB >> 8) - dX;
  pTop->nClipRightBottom = (xRB >> 8) - dX;
}

void T_CHART_3D_vProjectPoint(POINT *ppt, S32 nAltitude, const POINT *pptOffsetCenterMM, const POINT *pptDataOrigin,
                              tsDisplay *pDisplay) {
  if (pDisplay == nullptr) pDisplay = T_CHART_3D_pDisplay();
  const S32 dx = wrap(static_cast<S64>(wrap(static_cast<S64>(ppt->x) + pptOffsetCenterMM->x)) - pptDataOrigin->x);
  const S64 dy = static_cast<S64>(ppt->y) + pptOffsetCenterMM->y - pptDataOrigin->y;
  i32 sx = 0, sy = 0;
  tsDisplay_ProjectPoint(pDisplay, fix8(dx), fix8(dy), fix8(nAltitude), &sx, &sy);
  ppt->x = sx;
  ppt->y = TS_MAX_HEIGHT - 1 - sy;
}

BOOLEAN T_CHART_3D_bIn3DView(POINT ptRelMM, U32 u32Mask, const NAV_VIEW_INFO *pNVI) {
  if (u32Mask == 0) return withinHorizon(ptRelMM, pNVI) ? TRUE : FALSE;
  const S32 dx = wrap(static_cast<S64>(wrap(static_cast<S64>(ptRelMM.x) + pNVI->ptOffsetCenterMM.x)) -
                      pNVI->ptDataOrigin.x);
  const S64 dy = static_cast<S64>(ptRelMM.y) + pNVI->ptOffsetCenterMM.y - pNVI->ptDataOrigin.y;
  if (tsDisplay_ClipCheck(T_CHART_3D_pDisplay(), fix8(dx), fix8(dy), 0, u32Mask) == 0) return FALSE;
  return u32Mask == TS_CLIP_ALL && !withinHorizon(ptRelMM, pNVI) ? FALSE : TRUE;
}

BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT *ppt0, POINT *ppt1, const GP_ROTCONTEXT *pRotContext,
                                     const NAV_VIEW_INFO *pNVI) {
  POINT a{}, b{};
  U_NAV_vRotatePoint(pRotContext, ppt0, &a);
  U_NAV_vRotatePoint(pRotContext, ppt1, &b);
  const S32 H = pNVI->nHorizonMM;
  const S32 H2 = static_cast<S32>(static_cast<S64>(H) * 887 / 1024);
  S32 tmin = 0, tmax = 0x10000;
  enum Rule { kRight, kLeftOrChord, kBottom };
  struct Edge {
    POINT p, q;
    Rule rule;
  };
  const Edge edges[] = {
      {{pNVI->nClipRightBottom, pNVI->nClipBottom}, {pNVI->nClipRightHorizon, H}, kRight},
      {{pNVI->nClipLeftBottom, pNVI->nClipBottom}, {pNVI->nClipLeftHorizon, H}, kLeftOrChord},
      {{pNVI->nClipLeftBottom, pNVI->nClipBottom}, {pNVI->nClipRightBottom, pNVI->nClipBottom}, kBottom},
      {{-H / 2, H2}, {0, H}, kLeftOrChord},
      {{0, H}, {H / 2, H2}, kLeftOrChord},
  };
  for (const Edge &e : edges) {
    S32 cross = 0;
    const S32 t = U_NAV_s32LineSegmentIntersection(a, b, e.p, e.q, &cross);
    if (t == INT32_MAX) continue;
    if (e.rule == kRight) {
      if (cross >= 0) {
        tmin = 0;
        tmax = std::min<S32>(t, 0x10000);
        if (tmax <= 0) return FALSE;
      } else {
        tmin = std::max<S32>(t, 0);
        tmax = 0x10000;
        if (tmin >= 0x10000) return FALSE;
      }
    } else if (e.rule == kBottom ? cross < 0 : cross > 0) {
      tmin = std::max(tmin, t);
    } else {
      tmax = std::min(tmax, t);
    }
    if (tmax <= tmin) return FALSE;
  }
  const POINT p0 = *ppt0, d{ppt1->x - p0.x, ppt1->y - p0.y};
  auto at = [&](S64 t) {
    return POINT{static_cast<S32>(p0.x + ((static_cast<S64>(d.x) * t) >> 16)),
                 static_cast<S32>(p0.y + ((static_cast<S64>(d.y) * t) >> 16))};
  };
  if (tmin > 0) *ppt0 = at(static_cast<S64>(tmin) + 1);
  *ppt1 = at(tmax == 0x10000 ? 0x10000 : static_cast<S64>(tmax) - 1);
  return TRUE;
}

BOOLEAN T_CHART_3D_bDrawClippedLine(POINT *ppt1, S32 nAlt1, POINT *ppt2, S32 nAlt2, NAV_VIEW_INFO *pNVI) {
  tsDisplay *m = T_CHART_3D_pDisplay();
  i32 verts[6];
  const POINT *pts[2] = {ppt1, ppt2};
  const S32 alts[2] = {nAlt1, nAlt2};
  for (int k = 0; k < 2; ++k) {
    const S32 dx = wrap(static_cast<S64>(wrap(static_cast<S64>(pts[k]->x) + pNVI->ptOffsetCenterMM.x)) -
                        pNVI->ptDataOrigin.x);
    const S64 dy = static_cast<S64>(pts[k]->y) + pNVI->ptOffsetCenterMM.y - pNVI->ptDataOrigin.y;
    verts[3 * k] = static_cast<i32>(static_cast<S64>(dx) * 8);
    verts[3 * k + 1] = static_cast<i32>(dy * 8);
    verts[3 * k + 2] = static_cast<i32>(static_cast<S64>(alts[k]) * 8);
  }
  tsDisplay_VertexPointer(m, 3, TS_FIXED, 12, verts);
  m->RenderMode = tsRM_FULL;
  BOOLEAN bDrawn = FALSE;
  if (tsDisplay_ProcessVertices(m, 0, 2) != 0) {
    const i32 indices[2] = {0, 1};
    tsDisplay_DrawLineStrip(m, 1, indices);
    bDrawn = TRUE;
  }
  m->RenderMode = tsRM_FLAT;
  return bDrawn;
}

BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO *pNVI, tsDisplay *pDisplay) {
  L_MUTEX_LockWait(RES_CHART3D);
  std::memcpy(static_cast<void *>(pNVI), &chart3d::s_ActiveNVI, sizeof(NAV_VIEW_INFO));
  std::memcpy(static_cast<void *>(pDisplay), &chart3d::s_ActiveDisplay, sizeof(tsDisplay));
  const BOOLEAN bValid = chart3d::s_bActiveBufferValid;
  L_MUTEX_Unlock(RES_CHART3D);
  return bValid;
}
