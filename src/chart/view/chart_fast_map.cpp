// The fast outline map: the chart library's layer, feature and vector contexts are kept between calls so that a
// slice that runs out of time resumes at the vector it stopped before.
#include "chart/view/chart_fast_map.h"

#include <algorithm>
#include <mutex>

#include "chart/chart_cache.h"
#include "chartlib/present/plt_present.h"
#include "chartlib/reader/ch2_vector.h"
#include "kernel/log.h"
#include "kernel/timer.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "view/view.h"

namespace {

enum class Stage { kNextLayer, kInLayer, kInFeature, kDone };

LAYERCONTEXT2 s_LayerContext;
FEATURECONTEXT2 s_FeatureContext;
VECTORCONTEXT2 s_VectorContext;
U32 s_FastRenderStartTime = 0;
Stage s_eStage = Stage::kDone;
U32 s_u32LayerVectors = 0;  // the number the next vector read of the layer gets
U32 s_u32Vectors = 0;
std::mutex s_Running;

constexpr U32 kSliceTicks = 100;

struct Pane {
  GR_CONTEXT *pGc;
  const NAV_VIEW_INFO *pNVI;
  S32 nL;  // pen moves stay within -15 .. L - 1, segments are clipped to [-16, L]
};

POINT ToPane(const Pane &p, S32 x, S32 y) {
  const POINT rel = {x - p.pNVI->ptCenterRel.x, y - p.pNVI->ptCenterRel.y};
  POINT turned;
  U_NAV_vRotatePoint(&p.pNVI->RotContext, &rel, &turned);
  return {turned.x + p.pNVI->CenterOffset.x, turned.y + p.pNVI->CenterOffset.y};
}

bool InPenBox(const Pane &p, const POINT &pt) {
  return pt.x >= -15 && pt.x <= p.nL - 1 && pt.y >= -15 && pt.y <= p.nL - 1;
}

void DrawSegment(const Pane &p, POINT a, POINT b) {
  if (!InPenBox(p, a) || !InPenBox(p, b)) {
    // A segment wholly to one side of the box would collapse onto its edge: nothing to draw.
    if ((a.x < -16 && b.x < -16) || (a.x > p.nL && b.x > p.nL) || (a.y < -16 && b.y < -16) ||
        (a.y > p.nL && b.y > p.nL)) {
      return;
    }
    U_NAV_vClipLineToBox(&a, &b, -16, p.nL);
  }
  gr_SetAbsPenPos(p.pGc, a.x, a.y);
  gr_DrawAbsLine(p.pGc, b.x, b.y);
}

void DrawPolyline(const Pane &p, const MAPDATA2 &md) {
  const SINT nPoints = std::clamp(md.iCount, static_cast<SINT>(0), CH2_MAPDATA_VALUES) / 2;
  if (nPoints == 0) return;
  POINT prev = ToPane(p, md.iBuf[0], md.iBuf[1]);
  for (SINT k = 1; k < nPoints; ++k) {
    const POINT cur = ToPane(p, md.iBuf[2 * k], md.iBuf[2 * k + 1]);
    DrawSegment(p, prev, cur);
    prev = cur;
  }
}

bool SliceOver(void) {
  if (T_VIEW_bViewChangedWhileRendering() && !T_NAV_bIsMyChartView(UNKNOWN_VIEW)) return true;
  U32 u32Start = s_FastRenderStartTime;
  return L_TIMER_GetElapsed(&u32Start) > kSliceTicks;
}

ERRORCODE Run(MAPCONTEXT2 *pMapContext, const Pane &pane) {
  const SINT nFlags = plr_FeatureReadFlags(pMapContext);
  for (;;) {
    switch (s_eStage) {
      case Stage::kDone:
        return CHART_FAST_MAP_DONE;
      case Stage::kNextLayer: {
        const ERRORCODE e = ch2_GetLayer(pMapContext, &s_LayerContext, 2);
        if (e == CH2_WARN_END_OF_LAYERS || !CL_IsSuccess(e)) {
          s_eStage = Stage::kDone;
          return CL_IsError(e) ? e : CHART_FAST_MAP_DONE;
        }
        s_u32LayerVectors = 1;
        s_eStage = Stage::kInLayer;
        break;
      }
      case Stage::kInLayer: {
        const UCHAR ucCode = s_LayerContext.sLayerInformation.ucLayerCode;
        if (!ch2_IsLayerOn(pMapContext, ucCode)) {
          s_eStage = Stage::kNextLayer;
          break;
        }
        const ERRORCODE e = ch2_GetFeature(pMapContext, &s_LayerContext, &s_FeatureContext, nFlags);
        if (!CL_IsSuccess(e)) {
          if (CL_IsError(e)) {
            s_eStage = Stage::kDone;
            return e;
          }
          s_eStage = Stage::kNextLayer;
          break;
        }
        if ((ucCode & 3) == CH2_LAYER_POINT) {
          const FEATUREINFO2 &fi = s_FeatureContext.sFeatureRecordInfo;
          const POINT at = ToPane(pane, fi.lxViewCoordinates, fi.lyViewCoordinates);
          gr_SetPixel(pane.pGc, at.x, at.y);
        } else {
          s_VectorContext = {};
          s_eStage = Stage::kInFeature;
        }
        break;
      }
      case Stage::kInFeature: {
        if (s_u32LayerVectors % 64 == 63 && SliceOver()) return CHART_FAST_MAP_SLICE_ENDED;
        MAPDATA2 md;
        md.iCount = 0;
        const ERRORCODE e = ch2_GetVector(pMapContext, &s_LayerContext, &s_FeatureContext, &s_VectorContext, &md);
        if (CL_IsError(e)) {
          s_eStage = Stage::kDone;
          return e;
        }
        ++s_u32LayerVectors;
        ++s_u32Vectors;
        if (!s_VectorContext.bIsHiddenLine) DrawPolyline(pane, md);
        const PROCESSSTATE2 eState = s_LayerContext.usCurrentState;
        if (eState != LAYERSTATE_BUFFER_FULL2 && eState != LAYERSTATE_BUFFER_RETURNED2) s_eStage = Stage::kInLayer;
        break;
      }
    }
  }
}

}  // namespace

ERRORCODE T_CHART_eRenderFastMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 *, NAV_VIEW_INFO *pNVI,
                                 BOOLEAN bContinue) {
  std::unique_lock<std::mutex> lock(s_Running, std::try_to_lock);
  if (!lock.owns_lock()) {
    // The contexts belong to the task already drawing; a second one would corrupt its position.
    log_me("T_CHART: fast map already being drawn by another task");
    return CHART_FAST_MAP_SLICE_ENDED;
  }
  L_TIMER_GetElapsed(&s_FastRenderStartTime);
  const Pane pane = {&pNVI->GrContext, pNVI,
                     std::max(pMapContext->sVideoSize.iWidth, pMapContext->sVideoSize.iHeight) + 16};
  ERRORCODE eResult = CHART_FAST_MAP_DONE;
  const BOOLEAN bRead = U_CHART_CACHE_bWithRecovery([&] {
    if (!bContinue) {
      s_u32Vectors = 0;
      for (UCHAR ucLayer : CHART_FAST_MAP_LAYERS) ch2_SetLayerOn(pMapContext, ucLayer);
      s_eStage = Stage::kNextLayer;
      const ERRORCODE e = ch2_GetLayer(pMapContext, &s_LayerContext, 1);
      if (e == CH2_WARN_END_OF_LAYERS || !CL_IsSuccess(e)) {
        s_eStage = Stage::kDone;
        eResult = CL_IsError(e) ? e : CHART_FAST_MAP_DONE;
        return;
      }
      s_u32LayerVectors = 1;
      s_eStage = Stage::kInLayer;
    }
    gr_SetColor(&pNVI->GrContext, 0);
    eResult = Run(pMapContext, pane);
  });
  if (!bRead) {
    s_eStage = Stage::kDone;
    return CHART_FAST_MAP_DONE;
  }
  return eResult;
}

U32 T_CHART_u32FastMapVectors(void) { return s_u32Vectors; }
