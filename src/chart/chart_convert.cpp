#include "chart/chart_convert.h"

namespace {

constexpr long long WORLD_WIDTH_MM = 40076600;

// (offset x resolution / extent + 2^(s - 1)) >> s, in 64 bits: a whole-world offset times a resolution
// overflows 32.
S32 ToPixels(long long llOffset, long long llResolution, long long llExtent, S32 nScaling) {
  if (llExtent == 0) return 0;
  long long v = llOffset * llResolution / llExtent;
  if (nScaling > 0) {
    v = (v + (1LL << (nScaling - 1))) >> (nScaling > 62 ? 62 : nScaling);
  } else if (nScaling < 0) {
    v *= 1LL << (-nScaling > 30 ? 30 : -nScaling);
  }
  return static_cast<S32>(v);
}

}  // namespace

void T_CHART_vConvertMMtoRelPixel(const MAPCONTEXT2 *pMapContext, const POINT *pptMM, POINT *pptRel) {
  const MAPHEADER2 &h = pMapContext->sMapHeader;
  const MAPVIEW2 &v = pMapContext->sMapView;
  long long llX = static_cast<long long>(pptMM->x) - v.sLeftBottomInMM.x;
  if (llX < 0) llX += WORLD_WIDTH_MM;
  long long llWidth = static_cast<long long>(h.slRightInMercatorMeters) - h.slLeftInMercatorMeters;
  if (llWidth < 0) llWidth += WORLD_WIDTH_MM;
  const long long llY = static_cast<long long>(pptMM->y) - v.sLeftBottomInMM.y;
  const long long llHeight = static_cast<long long>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
  const S32 s = pMapContext->sMapZoom.iScaling;
  const POINT rel = {ToPixels(llX, h.slResolutionX, llWidth, s), ToPixels(llY, h.slResolutionY, llHeight, s)};
  *pptRel = rel;
}
