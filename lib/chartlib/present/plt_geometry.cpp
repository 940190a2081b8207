// What the layer drawers share: the snapped view range, moving points into the chart area, depth units, the
// drawing tool and polylines from the reader's vector buffers.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chartlib/present/plt_present.h"

namespace {

constexpr DOUBLE kDegreesPerRadian = 57.29577951308;

// Fractions from a display unit (rows: metres, feet, fathoms) to a chart unit (columns: metres, feet, fathoms).
struct Fraction {
  SINT num, den;
};
constexpr Fraction kDepthFractions[3][3] = {
    {{1, 1}, {3359, 1024}, {35, 64}},
    {{39, 128}, {1, 1}, {85, 512}},
    {{1871, 1024}, {6141, 1024}, {1, 1}},
};
constexpr SINT kChartMetres = 2, kChartFathoms = 4;

bool centresCoincide(const PLTK_WINDOWINFO *wi)
{
  return wi->ptrCenterRel->x == wi->ptrCenterPixel->x && wi->ptrCenterRel->y == wi->ptrCenterPixel->y;
}

}  // namespace

ERRORCODE ctk2r_GetViewRange(const MAPCONTEXT2 *map, DOUBLE *range)
{
  if (map->sMapHeader.iMapId == -1) {
    return CH2_ERR_NO_MAP;
  }
  const DOUBLE r = map->sMapView.fRange;
  static const struct {
    DOUBLE value, tolerance;
  } kSnaps[] = {{1.0 / 32, 1.0 / 64}, {1.0 / 16, 1.0 / 32}, {1.0 / 8, 1.0 / 16},
                {1.0 / 4, 1.0 / 16},  {1.0 / 2, 1.0 / 16},  {1.0, 1.0 / 16}};
  for (const auto &s : kSnaps) {
    if (std::fabs(r - s.value) <= s.tolerance) {
      *range = s.value;
      return CL_SUCCESS;
    }
  }
  *range = std::floor(r + 0.5);
  return CL_SUCCESS;
}

ERRORCODE plr_RotatePointOnChartArea(PLTK_WINDOWINFO *wi, const POINT *in, BOOL rotate, POINT *out)
{
  SINT dx = in->x - wi->ptrCenterRel->x, dy = in->y - wi->ptrCenterRel->y;
  if (rotate) {
    SINT rx = 0, ry = 0;
    const ERRORCODE res = gr_RotatePoint(wi->ptrRotContext, dx, dy, &rx, &ry);
    if (CL_IsError(res)) return res;
    dx = rx;
    dy = ry;
  }
  out->x = dx + wi->ptrCenterPixel->x;
  out->y = dy + wi->ptrCenterPixel->y;
  return CL_SUCCESS;
}

ERRORCODE plr_RotateVectorialData(PLTK_WINDOWINFO *wi, GP_ROTCONTEXT *rot, SINT *points, SINT count, BOOL rotate)
{
  const SINT degrees = (SINT)(rot->AngleRad * kDegreesPerRadian);
  if ((degrees == 0 && centresCoincide(wi)) || count <= 0) {
    return CL_SUCCESS;
  }
  const POINT rel = *wi->ptrCenterRel, pix = *wi->ptrCenterPixel;
  const bool turn = degrees != 0 && rotate;
  for (SINT i = 0; i < count; i++) {
    SINT *p = points + 2 * i;
    SINT dx = p[0] - rel.x, dy = p[1] - rel.y;
    if (turn) {
      SINT rx = 0, ry = 0;
      const ERRORCODE res = gr_RotatePoint(rot, dx, dy, &rx, &ry);
      if (CL_IsError(res)) return res;
      dx = rx;
      dy = ry;
    }
    p[0] = dx + pix.x;
    p[1] = dy + pix.y;
  }
  return CL_SUCCESS;
}

ERRORCODE pl_ConvertDepthValue(SINT *value, SINT targetUnit, SINT sourceUnit)
{
  if (sourceUnit < PL_METERS || sourceUnit > PL_FATHOMS || targetUnit < kChartMetres || targetUnit > kChartFathoms) {
    return PL_ERR_DEPTH_UNITS;
  }
  const Fraction f = kDepthFractions[sourceUnit - PL_METERS][targetUnit - kChartMetres];
  // Wide enough that a deep value does not wrap; the result is held to what the unit can store.
  const int64_t v = (int64_t)*value * f.num / f.den;
  *value = (SINT)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
  return CL_SUCCESS;
}

ERRORCODE plu_PrepareWLForDrawing(GR_CONTEXT *gc, SINT mode, SINT pixelSize, WL_COLOR colour, PTTRNTYPE patternType,
                                  PTTRNTABLENDX patternIndex)
{
  gr_SetGMode(gc, mode);
  gr_SetDrawingTool(gc, pixelSize == 1 ? STD_PEN : BRUSH);
  const ERRORCODE res = gr_SetPixelSize(gc, pixelSize);
  if (CL_IsError(res)) return res;
  gr_SetColor(gc, colour);
  gr_SetPatternType(gc, patternType);
  gr_SetPatternIndex(gc, patternIndex);
  gr_SetPatternStatus(gc, patternIndex != PL_NO_PATTERN && (patternType != 0 || patternIndex != 0));
  return CL_SUCCESS;
}

ERRORCODE plr_PrepareWLForDrawingLines(const LINE_DATA *line, GR_CONTEXT *gc)
{
  return plu_PrepareWLForDrawing(gc, line->Mode, line->PixelSize, line->LineColor, 0, line->LineType);
}

ERRORCODE plu_ResetWL(GR_CONTEXT *gc)
{
  gr_SetGMode(gc, 0);
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
  gr_SetPatternStatus(gc, 0);
  return CL_SUCCESS;
}

ERRORCODE plur_DrawLineBuffer(GR_CONTEXT *gc, const MAPDATA2 *buffer)
{
  // Whole points within the buffer only, whatever count the reader left.
  const SINT count = std::clamp(buffer->iCount, (SINT)0, CH2_MAPDATA_VALUES) & ~1;
  ERRORCODE res = CL_SUCCESS;
  for (SINT k = 0; 2 * k < count - 2; k++) {
    const SINT *p = buffer->iBuf + 2 * k;
    gr_SetAbsPenPos(gc, p[0], p[1]);
    res = gr_DrawAbsLine(gc, p[2], p[3]);
    if (CL_IsError(res)) break;
  }
  gr_SetPatternStatus(gc, 0);
  return CL_IsError(res) ? res : CL_SUCCESS;
}
