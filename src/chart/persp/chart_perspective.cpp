// The perspective view's parameters and chart renderers. All ground geometry is integer with 64-bit
// intermediates; only the circle bound of the grid limits uses a square root.
#include "chart/persp/chart_perspective.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "chart/chart3d/chart3d.h"
#include "chart/chart_cache.h"
#include "chart/task/chart_layer_callbacks.h"
#include "chart/view/chart_view_choice.h"
#include "chartlib/nav/nv_navig.h"
#include "chartlib/present/plt_navaid.h"
#include "chartlib/reader/ch2_attribute.h"
#include "chartlib/reader/ch2_layer.h"
#include "chartlib/reader/ch2_vector.h"
#include "draw/color.h"
#include "draw/poly.h"
#include "kernel/memory.h"
#include "chart/chart3d/chart3d.h"
#include "nav/u_nav.h"
#include "settings/database.h"
#include "util/datum.h"

namespace {

constexpr S32 kScreenW = 800, kScreenH = 480;
constexpr S32 kCenterY = 455;
constexpr S32 kPrescaleAbove = 0x40000;
constexpr U32 kCustomEntry = 179;
constexpr UCHAR kNavaidLayer = 88;
constexpr UCHAR kLightType = 71;
constexpr U32 kGroupDataBytes = 9168;

GL_POLYFILL s_PolyFill_BirdsEye;
SINT s_VSMem_BirdsEye[(kScreenW + 31) / 32 * kScreenH];

const COLOR acSummitCustomPaletteWhiteBackground[8] = {0x0000, 0x0000, 0x0000, 0xE000,
                                                       0xC5F7, 0xFFAB, 0xFFFF, 0x0000};
const COLOR acSummitCustomPaletteBlackBackground[8] = {0xDEBA, 0xDEBA, 0xDEBA, 0xFFFF,
                                                       0xFFF5, 0xFFAB, 0x0000, 0xFFFF};
const COLOR acSummitCustomPaletteBlueBackground[8] = {0xDEBA, 0xDEBA, 0xDEBA, 0xFFFF,
                                                      0xFFF5, 0xFFAB, 0x0000, 0xFFFF};

S64 wrapX(S64 x) { return nv_WrapX(x); }

BOOL cancelTest(void) { return T_VIEW_bViewUpdateCancelled() ? 1 : 0; }

// Lower and upper bound of an interval being narrowed.
struct Interval {
  S64 lo, hi;
  void bound(S64 num, S64 den, bool bLowerWhenPositive) {
    if (den == 0) return;
    const S64 t = num / den;
    if ((den > 0) == bLowerWhenPositive) {
      lo = std::max(lo, t);
    } else {
      hi = std::min(hi, t);
    }
  }
};

bool circleBound(S32 n, S32 E, Interval *pI) {
  const double r2 = 16.0 * static_cast<double>(E) * E - static_cast<double>(n) * n;
  if (r2 < 0.0) return false;
  const S64 R = static_cast<S64>(std::sqrt(r2));
  *pI = {-R, R};
  return true;
}

// The projection the renderers use: the 3-D task's when it draws underneath, else the highway view's.
struct Projector {
  const NAV_VIEW_INFO *pNVI;
  bool bSummit;
  bool bHaveDisplay = false;
  NAV_VIEW_INFO NVI3D{};
  tsDisplay Display{};

  explicit Projector(const NAV_VIEW_INFO *p) : pNVI(p), bSummit(p->bSummitRender != FALSE) {
    if (bSummit) bHaveDisplay = T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&NVI3D, &Display) != FALSE;
  }
  U32 sides(POINT rel) const {
    if (!bSummit) return T_CHART_u32PerspectiveSides(rel, pNVI);
    U32 u = 0;
    if (!T_CHART_3D_bIn3DView(rel, 8, pNVI)) u |= PERSP_FAIL_RIGHT;
    if (!T_CHART_3D_bIn3DView(rel, 4, pNVI)) u |= PERSP_FAIL_LEFT;
    if (!T_CHART_3D_bIn3DView(rel, 18, pNVI)) u |= PERSP_FAIL_BACK;
    if (!T_CHART_3D_bIn3DView(rel, 0, pNVI)) u |= PERSP_FAIL_HORIZON;
    return u;
  }
  bool visible(POINT rel) const {
    return bSummit ? T_CHART_3D_bIn3DView(rel, 127, pNVI) != FALSE : T_CHART_bPerspectiveVisible(rel, pNVI) != FALSE;
  }
  bool clip(POINT *a, POINT *b) const {
    if (bSummit) return T_CHART_3D_bClipLineTo3DView(a, b, &pNVI->RotContext, pNVI) != FALSE;
    return U_NAV_bClipLineToHighwayView(a, b, &pNVI->RotContext, pNVI->nEyeOffsetMM) != FALSE;
  }
  // A point relative to pptRef, to pixels; false when it cannot be projected.
  bool project(POINT *p, const POINT &ref) {
    if (!bSummit) {
      U_NAV_vConvertMMToHighwayViewPixel(p, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                         pNVI->nEyeOffsetMM);
      return true;
    }
    if (!bHaveDisplay) return false;
    POINT world = {static_cast<S32>(wrapX(static_cast<S64>(p->x) + ref.x)), p->y + ref.y};
    T_CHART_3D_vProjectPoint(&world, 0, &ref, &pNVI->ptDataOrigin, &Display);
    *p = world;
    return true;
  }
};

POINT relativeTo(const POINT &mm, const POINT &ref) {
  return {static_cast<S32>(wrapX(static_cast<S64>(mm.x) - ref.x)), mm.y - ref.y};
}

// One chart-library vector point in map view coordinates to Mercator metres.
POINT vectorPointToMM(MAPCONTEXT2 *pMap, S32 x, S32 y) {
  const POINT view = {x, y};
  POINT pix = view, mm = {0, 0};
  ch2_AbsolutePixels(pMap, &view, &pix);
  ch2_PixelToMeter(pMap, &pix, &mm);
  return mm;
}

POINT featurePointToMM(MAPCONTEXT2 *pMap, const FEATURECONTEXT2 &fc) {
  POINT pt = {fc.sFeatureRecordInfo.lxViewCoordinates, fc.sFeatureRecordInfo.lyViewCoordinates};
  T_CHART_vConvertRelPixelToMM(pMap, &pt);
  return pt;
}

// Walks the layers that are on and their features; fnFeature returns an error to stop.
template <typename F>
ERRORCODE forEachFeature(MAPCONTEXT2 *pMap, SINT (*pfnFilter)(UCHAR), F &&fnFeature) {
  LAYERCONTEXT2 lc{};
  for (ERRORCODE e = ch2_GetLayer(pMap, &lc, 1);; e = ch2_GetLayer(pMap, &lc, 2)) {
    if (CL_IsError(e)) return e;
    if (e == CH2_WARN_END_OF_LAYERS || !CL_IsSuccess(e)) return CL_SUCCESS;
    const UCHAR ucCode = lc.sLayerInformation.ucLayerCode;
    if (!ch2_IsLayerOn(pMap, ucCode)) continue;
    FEATURECONTEXT2 fc{};
    for (;;) {
      const ERRORCODE ef = ch2_GetFeature(pMap, &lc, &fc, pfnFilter(ucCode));
      if (CL_IsError(ef)) return ef;
      if (!CL_IsSuccess(ef)) break;
      const ERRORCODE er = fnFeature(lc, fc, ucCode);
      if (CL_IsError(er)) return er;
    }
  }
}

// Every vector of the feature, in map view coordinates.
template <typename F>
ERRORCODE forEachVector(MAPCONTEXT2 *pMap, LAYERCONTEXT2 &lc, FEATURECONTEXT2 &fc, F &&fnVector) {
  VECTORCONTEXT2 vc{};
  for (;;) {
    MAPDATA2 md;
    md.iCount = 0;
    const ERRORCODE e = ch2_GetVector(pMap, &lc, &fc, &vc, &md);
    if (CL_IsError(e)) return e;
    const SINT nPoints = std::clamp(md.iCount, static_cast<SINT>(0), CH2_MAPDATA_VALUES) / 2;
    const ERRORCODE ev = fnVector(md, nPoints);
    if (CL_IsError(ev)) return ev;
    const PROCESSSTATE2 eState = lc.usCurrentState;
    if (eState != LAYERSTATE_BUFFER_FULL2 && eState != LAYERSTATE_BUFFER_RETURNED2) return CL_SUCCESS;
  }
}

void clipInto(std::vector<SINT> *pv, SINT nLeft, SINT nRight, SINT nTop, SINT nBottom) {
  POLY_CLIP_CONTEXT context;
  U_POLY_vClipToContext(&context, nLeft, nRight, nTop, nBottom, pv->data(), static_cast<SINT>(pv->size() / 2));
  const S32 n = context.vlResult.count;
  pv->clear();
  if (n < 2) return;
  for (S32 i = 0; i < n; ++i) {
    const POINT p = U_POLY_GetPoint(&context.vlResult, i);
    pv->push_back(p.x);
    pv->push_back(p.y);
  }
}

ERRORCODE drawLandArea(MAPCONTEXT2 *pMap, LAYERCONTEXT2 &lc, FEATURECONTEXT2 &fc, UCHAR ucCode,
                       const NAV_VIEW_INFO *pNVI) {
  S64 E = pNVI->nEyeOffsetMM;
  S32 nPpm = pNVI->nPixelsPerMMM;
  S64 nPre = 1;
  if (nPpm > kPrescaleAbove) {
    nPre = 16;
    E *= 16;
    nPpm /= 16;
  }
  ERRORCODE e = gr_PolyFillStart(&s_PolyFill_BirdsEye, nullptr, 1);
  if (CL_IsError(e)) return e;
  std::vector<SINT> v;
  e = forEachVector(pMap, lc, fc, [&](const MAPDATA2 &md, SINT nPoints) -> ERRORCODE {
    if (nPoints < 2) return CL_SUCCESS;
    v.clear();
    for (SINT k = 0; k < nPoints; ++k) {
      const POINT rel = relativeTo(vectorPointToMM(pMap, md.iBuf[2 * k], md.iBuf[2 * k + 1]), pNVI->ptOffsetCenterMM);
      v.push_back(static_cast<SINT>(rel.x * nPre));
      v.push_back(static_cast<SINT>(rel.y * nPre));
    }
    const SINT n5E = static_cast<SINT>(5 * E);
    clipInto(&v, -n5E, n5E, n5E, -n5E);
    for (size_t k = 0; k + 1 < v.size(); k += 2) {
      const POINT before = {v[k], v[k + 1]};
      POINT after;
      U_NAV_vRotatePoint(&pNVI->RotContext, &before, &after);
      v[k] = after.x;
      v[k + 1] = after.y;
    }
    clipInto(&v, static_cast<SINT>(-2 * E), static_cast<SINT>(2 * E), n5E, static_cast<SINT>(-E / 2));
    for (size_t k = 0; k + 1 < v.size(); k += 2) {
      POINT p = {v[k], v[k + 1]};
      U_NAV_vConvertMMToHighwayViewPixel(&p, 0, nullptr, &pNVI->CenterOffset, nPpm, static_cast<S32>(E));
      v[k] = p.x;
      v[k + 1] = p.y;
    }
    if (v.size() < 4) return CL_SUCCESS;
    return U_POLY_eClipSegment(&s_PolyFill_BirdsEye, v.data(), static_cast<SINT>(v.size() / 2));
  });
  if (CL_IsError(e)) return e;
  e = gr_PolyFillProcess(&s_PolyFill_BirdsEye, cancelTest);
  if (CL_IsError(e) || e == GR_WARN_NOTHING) return CL_IsError(e) ? e : CL_SUCCESS;
  GR_CONTEXT *gc = const_cast<GR_CONTEXT *>(&pNVI->GrContext);
  e = gr_PolyFillDraw(&s_PolyFill_BirdsEye, gc, ucCode == 58 ? 25 : 26, cancelTest);
  return CL_IsError(e) ? e : CL_SUCCESS;
}

SINT landFilter(UCHAR) { return 1; }

// First value of a list or enumerated attribute, 255 when missing.
ULONG firstValue(MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pfc, UINT16 usCode, ULONG *pulList = nullptr,
                 SINT *pnCount = nullptr) {
  ATTRIBUTEINFO2 a{};
  if (pnCount != nullptr) *pnCount = 0;
  if (!CL_IsSuccess(ch2_GetSpecificAttribute(pMap, pfc, &a, usCode))) return 255;
  switch (a.ucAttributeType) {
    case CH2_ATTR_ENUM:
      return a.uAttributeValue.ucEnum;
    case CH2_ATTR_LIST: {
      const SINT n = std::clamp(a.uAttributeValue.sList.iNoInList, static_cast<SINT>(0), PL_LIST_VALUES);
      if (pulList != nullptr) {
        for (SINT i = 0; i < n; ++i) pulList[i] = a.uAttributeValue.sList.ucAttributeListValue[i];
        *pnCount = n;
      }
      return n > 0 ? a.uAttributeValue.sList.ucAttributeListValue[0] : 255;
    }
    case CH2_ATTR_UNSIGNED:
      return a.uAttributeValue.ulUnsignedInteger;
    default:
      return 255;
  }
}

ERRORCODE drawNavaid(MAPCONTEXT2 *pMap, FEATURECONTEXT2 &fc, NAV_VIEW_INFO *pNVI, Projector &proj,
                     NAVAID_GROUPDATA *pNavaids, LIGHT_GROUPDATA *pLights) {
  const POINT rel = relativeTo(featurePointToMM(pMap, fc), pNVI->ptOffsetCenterMM);
  if (!proj.visible(rel)) return CL_SUCCESS;
  POINT at = rel;
  if (!proj.project(&at, pNVI->ptOffsetCenterMM)) return CL_SUCCESS;
  GR_CONTEXT *gc = &pNVI->GrContext;
  GBITMAPID icon{};
  POINT hot = {0, 0};
  // Sectors are drawn in the flat chart's coordinates: never here (selector 1).
  const ERRORCODE e = pl_DrawNavaids(pMap, &fc, gc, &icon, &hot, fc.sFeatureRecordInfo.lxViewCoordinates,
                                     fc.sFeatureRecordInfo.lyViewCoordinates, 0.0, nullptr, PL_TOGGLE_ON,
                                     PL_TOGGLE_INT, pNavaids, pLights, 1);
  if (CL_IsError(e)) return e;
  UINT32 packed;
  if (fc.sFeatureRecordInfo.ucS57Type == kLightType) {
    LIGHT_DATA light;
    std::fill(std::begin(light.ulColour), std::end(light.ulColour), 255UL);
    std::fill(std::begin(light.ulCatlit), std::end(light.ulCatlit), 255UL);
    std::fill(std::begin(light.ulLitvis), std::end(light.ulLitvis), 255UL);
    light.fValnmr = 0.0;
    light.ulColour[0] = firstValue(pMap, &fc, 72);
    light.ulCatlit[0] = firstValue(pMap, &fc, 35);
    light.ulLitvis[0] = firstValue(pMap, &fc, 102);
    packed = pl_ProcessLightBitmaps(pMap, 0, &light, &hot, PL_TOGGLE_INT, 0);
  } else {
    NAVAID_DATA d;
    std::fill(std::begin(d.ulColour), std::end(d.ulColour), 255UL);
    firstValue(pMap, &fc, 72, d.ulColour, &d.iNoInList);
    d.ulCatras = firstValue(pMap, &fc, 51);
    d.ulTopshp = firstValue(pMap, &fc, 135);
    d.ulMarsys = firstValue(pMap, &fc, 103);
    d.ulBoyshp = firstValue(pMap, &fc, 2);
    d.ulBcnshp = firstValue(pMap, &fc, 1);
    d.ulCatcam = firstValue(pMap, &fc, 11);
    packed = pl_ProcessNavaidBitmaps(pMap, fc.sFeatureRecordInfo.ucS57Type, &d, &hot, PL_TOGGLE_INT);
  }
  const GBITMAPID bm = pl_UnpackIcon(packed);
  if (bm.type == 255 || bm.ndx == 255) return CL_SUCCESS;
  gr_SetBitmapZoom(gc, bm.zx, bm.zy);
  gr_SetBitmapDirection(gc, 0);
  gr_SetTranspAttr(gc, 1, 7);
  gr_SetPatternType(gc, 0);
  gr_SetAbsPenPos(gc, at.x - hot.x, at.y - hot.y);
  gr_PrintBitmapWithType(gc, bm.type, bm.ndx);
  return CL_SUCCESS;
}

// A polyline against the visible ground (points relative to ref): wholly visible segments are drawn, segments
// that cannot meet it are skipped, the rest are clipped.
void drawRelPolyline(const POINT *pPoints, S32 nPoints, NAV_VIEW_INFO *pNVI, Projector &proj, const POINT &ref) {
  if (nPoints < 1) return;
  GR_CONTEXT *gc = &pNVI->GrContext;
  POINT prev = pPoints[0];
  U32 uPrev = proj.sides(prev);
  bool bPenDown = false;
  if (uPrev == 0) {
    POINT p = prev;
    if (proj.project(&p, ref)) {
      gr_SetAbsPenPos(gc, p.x, p.y);
      bPenDown = true;
    }
  }
  constexpr U32 kSides = PERSP_FAIL_RIGHT | PERSP_FAIL_LEFT | PERSP_FAIL_BACK;
  for (S32 k = 1; k < nPoints; ++k) {
    const POINT cur = pPoints[k];
    const U32 uCur = proj.sides(cur);
    if (uPrev == 0 && uCur == 0) {
      POINT a = prev, b = cur;
      if (proj.project(&a, ref) && proj.project(&b, ref)) {
        if (!bPenDown) gr_SetAbsPenPos(gc, a.x, a.y);
        gr_DrawAbsLine(gc, b.x, b.y);
        bPenDown = true;
      }
    } else if ((uPrev & uCur & kSides) != 0 ||
               (((uPrev | uCur) & (PERSP_FAIL_RIGHT | PERSP_FAIL_LEFT)) == 0 && (uPrev & uCur & PERSP_FAIL_HORIZON) != 0)) {
      bPenDown = false;
    } else {
      POINT a = prev, b = cur;
      if (proj.clip(&a, &b) && proj.project(&a, ref) && proj.project(&b, ref)) {
        gr_SetAbsPenPos(gc, a.x, a.y);
        gr_DrawAbsLine(gc, b.x, b.y);
        bPenDown = uCur == 0;
      } else {
        bPenDown = false;
      }
    }
    prev = cur;
    uPrev = uCur;
  }
}

void drawPerspectiveLine(const MAPDATA2 &md, SINT nPoints, MAPCONTEXT2 *pMap, NAV_VIEW_INFO *pNVI, Projector &proj) {
  POINT aPoints[CH2_MAPDATA_VALUES / 2];
  const POINT &ref = pNVI->ptOffsetCenterMM;
  for (SINT k = 0; k < nPoints; ++k) aPoints[k] = relativeTo(vectorPointToMM(pMap, md.iBuf[2 * k], md.iBuf[2 * k + 1]), ref);
  drawRelPolyline(aPoints, nPoints, pNVI, proj, ref);
}

struct GroupData {
  NAVAID_GROUPDATA navaids;
  LIGHT_GROUPDATA lights;
};

}  // namespace

S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nChartScale) {
  const S32 nShift = nChartScale - 6;
  if (nShift < 0 || nShift > 31) return 0;
  return static_cast<S32>(std::min<S64>(S64{1} << nShift, INT32_MAX));
}

S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nChartScale) {
  const S32 nShift = 32 - nChartScale;
  if (nShift < 0 || nShift > 31) return 0;
  // A scale of 1 to 4 (only the PC link stores one) would overflow 32 bits.
  return static_cast<S32>(std::min<S64>(S64{11} << nShift, INT32_MAX));
}

void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO *pNVI, S32 s32ClipLeft, S32 s32ClipRight, LAYER_ID eView) {
  pNVI->CenterOffset.y = kCenterY;
  if (eView == BIRDS_EYE_VIEW_PRIORITY) {
    U32 u32Navigating = 0;
    BOOLEAN bValid = FALSE;
    const bool bNav = H_DATABASE_bFetchU32(FCID("INIP"), &u32Navigating, &bValid, nullptr) && u32Navigating != 0;
    pNVI->CenterOffset.x = bNav ? 626 : 513;
  } else {
    const S32 nLeft = std::max<S32>(s32ClipLeft, 160);
    pNVI->CenterOffset.x = static_cast<S32>((static_cast<S64>(nLeft) + s32ClipRight) / 2);
  }
  pNVI->nEyeOffsetMM = T_CHART_nCalculateHighwayEyeOffsetMM(pNVI->nChartScale);
  pNVI->nPixelsPerMMM = T_CHART_nCalculateHighwayPixelsPerMMM(pNVI->nChartScale);
  H_DATABASE_bUpdateEverythingS32(FCID("IBCX"), pNVI->CenterOffset.x, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("IBCY"), pNVI->CenterOffset.y, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("IBEO"), pNVI->nEyeOffsetMM, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("IBPM"), pNVI->nPixelsPerMMM, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("IBCR"), s32ClipRight, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

U32 T_CHART_u32PerspectiveSides(POINT ptRelMM, const NAV_VIEW_INFO *pNVI) {
  const POINT rel = {static_cast<S32>(wrapX(ptRelMM.x)), ptRelMM.y};
  POINT r;
  U_NAV_vRotatePoint(&pNVI->RotContext, &rel, &r);
  const S64 E = pNVI->nEyeOffsetMM, x = r.x, y = r.y;
  U32 u = 0;
  if (2 * x - y > E) u |= PERSP_FAIL_RIGHT;
  if (2 * x + y < -E) u |= PERSP_FAIL_LEFT;
  if (2 * y < -E) u |= PERSP_FAIL_BACK;
  if (!U_NAV_bDistanceLessThanOrEqual(rel, static_cast<S32>(std::min<S64>(4 * E, INT32_MAX)))) {
    u |= PERSP_FAIL_HORIZON;
  }
  return u;
}

BOOLEAN T_CHART_bPerspectiveVisible(POINT ptRelMM, const NAV_VIEW_INFO *pNVI) {
  return T_CHART_u32PerspectiveSides(ptRelMM, pNVI) == 0 ? TRUE : FALSE;
}

BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32 *nMinY, S32 *nMaxY, const GP_ROTCONTEXT *pRotContext,
                                    S32 nEyeOffsetMM) {
  const S64 s = pRotContext->IntSinAngle, c = pRotContext->IntCosAngle, x = nX, E = nEyeOffsetMM;
  Interval iv{};
  if (!circleBound(nX, nEyeOffsetMM, &iv)) return FALSE;
  iv.bound((2 * c - s) * x - 1024 * E, c + 2 * s, true);
  iv.bound((s + 2 * c) * x + 1024 * E, 2 * s - c, false);
  iv.bound(-(s * x + 512 * E), c, true);
  *nMinY = static_cast<S32>(iv.lo);
  *nMaxY = static_cast<S32>(iv.hi);
  return iv.lo < iv.hi ? TRUE : FALSE;
}

BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32 *nMinX, S32 *nMaxX, const GP_ROTCONTEXT *pRotContext,
                                    S32 nEyeOffsetMM) {
  const S64 s = pRotContext->IntSinAngle, c = pRotContext->IntCosAngle, y = nY, E = nEyeOffsetMM;
  Interval iv{};
  if (!circleBound(nY, nEyeOffsetMM, &iv)) return FALSE;
  iv.bound((c + 2 * s) * y + 1024 * E, 2 * c - s, false);
  iv.bound((2 * s - c) * y - 1024 * E, s + 2 * c, true);
  iv.bound(-(c * y + 512 * E), s, true);
  *nMinX = static_cast<S32>(iv.lo);
  *nMaxX = static_cast<S32>(iv.hi);
  return iv.lo < iv.hi ? TRUE : FALSE;
}

ERRORCODE T_CHART_eRenderPerspectiveLand(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI) {
  ERRORCODE eResult = CL_SUCCESS;
  U_CHART_CACHE_bWithRecovery([&] {
    static SINT s_nFilter;
    s_nFilter = pMapContext->sMapZoom.iScaling < pMapContext->sMapHeader.sEnvLim.iMaxOvz ? 1 : 3;
    ERRORCODE e = gr_PolyFillInit(&s_PolyFill_BirdsEye, kScreenW, kScreenH, s_VSMem_BirdsEye);
    if (CL_IsError(e)) {
      eResult = e;
      return;
    }
    for (UCHAR ucLayer : {62, 60, 58}) ch2_SetLayerOn(pMapContext, ucLayer);
    gr_SetColor(&pNVI->GrContext, 26);
    Projector proj(pNVI);
    eResult = forEachFeature(
        pMapContext, [](UCHAR) -> SINT { return s_nFilter; },
        [&](LAYERCONTEXT2 &lc, FEATURECONTEXT2 &fc, UCHAR ucCode) -> ERRORCODE {
          const UCHAR ucKind = ch2_GetLayerTypeFromLayerCode(ucCode);
          if (ucKind == CH2_LAYER_POINT) {
            POINT p = relativeTo(featurePointToMM(pMapContext, fc), pNVI->ptOffsetCenterMM);
            if (proj.visible(p) && proj.project(&p, pNVI->ptOffsetCenterMM)) gr_SetPixel(&pNVI->GrContext, p.x, p.y);
            return CL_SUCCESS;
          }
          if (ucKind != CH2_LAYER_AREA) return CL_SUCCESS;
          return drawLandArea(pMapContext, lc, fc, ucCode, pNVI);
        });
  });
  return eResult;
}

ERRORCODE T_CHART_eRenderPerspectiveLandLineAndNavaids(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI,
                                                       BOOLEAN bLandLine, BOOLEAN bNavaids) {
  ERRORCODE eResult = CL_SUCCESS;
  GroupData *pGroups = nullptr;
  U_CHART_CACHE_bWithRecovery([&] {
    for (UCHAR ucLayer : {61, 60, 58}) {
      if (bLandLine) {
        ch2_SetLayerOn(pMapContext, ucLayer);
      } else {
        ch2_SetLayerOff(pMapContext, ucLayer);
      }
    }
    if (bNavaids) {
      ch2_SetLayerOn(pMapContext, kNavaidLayer);
      pGroups = static_cast<GroupData *>(
          H_MEMORY_pvMalloc(static_cast<U32>(std::max<size_t>(kGroupDataBytes, sizeof(GroupData)))));
      pl_ClearNavaidGroupData(&pGroups->navaids);
      pl_ClearLightGroupData(&pGroups->lights);
    } else {
      ch2_SetLayerOff(pMapContext, kNavaidLayer);
    }
    Projector proj(pNVI);
    eResult = forEachFeature(pMapContext, landFilter,
                             [&](LAYERCONTEXT2 &lc, FEATURECONTEXT2 &fc, UCHAR ucCode) -> ERRORCODE {
                               gr_SetColor(&pNVI->GrContext, 27);
                               const UCHAR ucKind = ch2_GetLayerTypeFromLayerCode(ucCode);
                               if (ucKind == CH2_LAYER_POINT) {
                                 if (ch2_GetLayerIDFromLayerCode(ucCode) == ch2_GetLayerIDFromLayerCode(kNavaidLayer)) {
                                   if (pGroups == nullptr) return CL_SUCCESS;
                                   return drawNavaid(pMapContext, fc, pNVI, proj, &pGroups->navaids, &pGroups->lights);
                                 }
                                 POINT p = relativeTo(featurePointToMM(pMapContext, fc), pNVI->ptOffsetCenterMM);
                                 if (proj.visible(p) && proj.project(&p, pNVI->ptOffsetCenterMM)) {
                                   gr_SetPixel(&pNVI->GrContext, p.x, p.y);
                                 }
                                 return CL_SUCCESS;
                               }
                               if (ucKind != CH2_LAYER_LINE && ucKind != CH2_LAYER_AREA) return CL_SUCCESS;
                               return forEachVector(pMapContext, lc, fc, [&](const MAPDATA2 &md, SINT n) {
                                 drawPerspectiveLine(md, n, pMapContext, pNVI, proj);
                                 return CL_SUCCESS;
                               });
                             });
  });
  if (pGroups != nullptr) H_MEMORY_vFree(pGroups);
  return eResult;
}

void T_CHART_vRenderPerspectiveLatLonLines(NAV_VIEW_INFO *pNVI) {
  if (pNVI->bSummitRender) return;
  // The PC link can store any scale: the spacing table takes its nearest end.
  const double d = T_CHART_dLatLonLineSpacing(pNVI->nChartScale, FALSE);
  POSITION centre = {0.0, 0.0};
  if (CL_IsError(nv_MeterToDegr(&pNVI->ptCenterMM, &centre))) return;
  DATUM_PLANE eDatum = static_cast<DATUM_PLANE>(0);
  U32 u32Datum = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, &bValid, nullptr) && bValid) {
    eDatum = static_cast<DATUM_PLANE>(u32Datum);
    WGS84_2_Datum(centre.lat, centre.lon, &centre.lat, &centre.lon, eDatum);
  }
  const double dLat0 = centre.lat - std::fmod(centre.lat, d) - 8 * d;
  const double dLon0 = centre.lon - std::fmod(centre.lon, d) - 8 * d;
  GR_CONTEXT *gc = &pNVI->GrContext;
  const S32 E = pNVI->nEyeOffsetMM;
  auto line = [&](POINT a, POINT b) {
    U_NAV_vConvertMMToHighwayViewPixel(&a, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM, E);
    U_NAV_vConvertMMToHighwayViewPixel(&b, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM, E);
    gr_SetAbsPenPos(gc, a.x, a.y);
    gr_DrawAbsLine(gc, b.x, b.y);
  };
  for (int i = 0; i < 17; ++i) {
    const double dLat = dLat0 + i * d, dLon = dLon0 + i * d;
    POSITION wgs = {dLat, dLon};
    Datum_2_WGS84(eDatum, dLat, dLon, &wgs.lat, &wgs.lon);
    POINT mm = {0, 0};
    if (CL_IsError(nv_DegrToMeter(&wgs, &mm))) continue;
    S32 nMin = 0, nMax = 0;
    const S64 y = static_cast<S64>(mm.y) - pNVI->ptCenterMM.y;
    if (y >= INT32_MIN && y <= INT32_MAX &&
        T_CHART_bPerspectiveLimitsX(static_cast<S32>(y), &nMin, &nMax, &pNVI->RotContext, E)) {
      gr_SetColor(gc, T_CHART_u32LatLonLineColour(dLat));
      line({nMin, static_cast<S32>(y)}, {nMax, static_cast<S32>(y)});
    }
    const S32 x = static_cast<S32>(wrapX(static_cast<S64>(mm.x) - pNVI->ptCenterMM.x));
    if (T_CHART_bPerspectiveLimitsY(x, &nMin, &nMax, &pNVI->RotContext, E)) {
      gr_SetColor(gc, T_CHART_u32LatLonLineColour(dLon));
      line({x, nMin}, {x, nMax});
    }
  }
}

void T_CHART_vDrawPerspectivePolylineMM(const POINT *pPoints, S32 nCount, NAV_VIEW_INFO *pNVI) {
  Projector proj(pNVI);
  drawRelPolyline(pPoints, nCount, pNVI, proj, pNVI->ptOffsetCenterMM);
}

void T_CHART_vSetSummitHighwayViewCustomColor(U32 u32ColorIndex) {
  if (u32ColorIndex > 7) return;
  U32 u32Palette = 1;
  if (!H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr)) u32Palette = 1;
  const COLOR *pTable = u32Palette == 2   ? acSummitCustomPaletteBlackBackground
                        : u32Palette == 3 ? acSummitCustomPaletteBlueBackground
                                          : acSummitCustomPaletteWhiteBackground;
  gCOLOR_pcolColorTable[kCustomEntry] = pTable[u32ColorIndex];
}
