// Line layers: the presentation of each line feature from its layer's default row and its class, then the
// feature's vectors as polylines.
#include <cstring>

#include "chartlib/present/plt_present.h"

namespace {

enum : UCHAR {
  CBLOHD = 25, CBLSUB = 26, CONVYR = 30, DEPARE = 41, DEPCNT = 42, NAVLNE = 95, PIPOHD = 103, PONTON = 105,
  RECTRC = 119, RIVERS = 122, SLCONS = 131, ROAEDG = 208,
};
enum : UINT16 { CATTRK = 65, STATUS = 131, VALDCO = 138, CATROA = 158 };

constexpr UCHAR kNotDrawn = 8;   // line type of a row that is not drawn
constexpr UCHAR kLandAreaCode = 62;
constexpr WL_COLOR kNightColour = 15;

struct LineRow {
  UCHAR colour, type, size;
};

// Default row per layer id (code >> 2).
constexpr LineRow kLineDrawData[64] = {
    {9, 8, 1},  {9, 8, 1},  {13, 0, 1}, {10, 0, 1}, {9, 8, 1},  {0, 0, 1},  {9, 4, 1},  {9, 0, 1},   // 0-28
    {8, 0, 1},  {8, 0, 1},  {13, 0, 1}, {13, 3, 1}, {9, 4, 1},  {9, 8, 1},  {6, 0, 1},  {0, 0, 1},   // 32-60
    {8, 0, 1},  {13, 0, 1}, {13, 0, 1}, {9, 8, 1},  {9, 0, 1},  {0, 2, 1},  {0, 0, 1},  {0, 2, 1},   // 64-92
    {0, 0, 1},  {0, 4, 1},  {8, 0, 1},  {0, 254, 1}, {7, 0, 1}, {9, 0, 1},  {0, 0, 1},  {0, 2, 1},   // 96-124
    {13, 0, 1}, {8, 0, 1},  {8, 0, 1},  {9, 8, 1},  {13, 0, 1}, {13, 0, 1}, {0, 0, 1},  {0, 4, 1},   // 128-156
    {0, 0, 1},  {2, 0, 1},  {9, 0, 1},  {12, 0, 1}, {0, 4, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},   // 160-188
    {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},
    {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},  {9, 8, 1},
};

bool nightColourLayer(UCHAR id)
{
  switch (id) {
    case 36: case 60: case 84: case 92: case 96: case 100: case 136: case 156: case 160:
      return true;
    default:
      return false;
  }
}

LINE_DATA line(WL_COLOR colour, UCHAR type, UCHAR size = 1) { return LINE_DATA{colour, type, size, 0}; }

void setOne(LINE_LAYER_DATA *d, LINE_DATA l)
{
  d->NumOfLines = 1;
  d->LineData[0] = l;
}

bool night(const LINE_DRAW_INFO *info) { return info->DispMode == PL_DISPMODE_NIGHT; }

// The attribute as read; a warning (absent) is returned as it is for the caller to pass over.
ERRORCODE read(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, UINT16 code, ATTRIBUTEINFO2 *a)
{
  std::memset(a, 0, sizeof *a);
  return ch2_GetSpecificAttribute(map, f, a, code);
}

ERRORCODE depthContour(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, const LINE_DRAW_INFO *info, LINE_LAYER_DATA *d)
{
  ATTRIBUTEINFO2 a;
  const ERRORCODE res = read(map, f, VALDCO, &a);
  if (!CL_IsSuccess(res) || a.ucAttributeType != CH2_ATTR_FLOAT) return CL_SUCCESS;  // no depth: no line
  SINT selected = info->ucDepthContour;
  if (selected != 255) {
    const ERRORCODE conv = pl_ConvertDepthValue(&selected, a.ucUnitOfMeasure, info->DepthUnit);
    if (CL_IsError(conv)) return conv;
    if (selected != 255 && selected < (SINT)(a.uAttributeValue.fFloat + 0.5)) return CL_SUCCESS;
  }
  setOne(d, line(night(info) ? kNightColour : 8, 0));
  return CL_SUCCESS;
}

ERRORCODE recommendedTrack(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, const LINE_DRAW_INFO *info, LINE_LAYER_DATA *d)
{
  ATTRIBUTEINFO2 a;
  const ERRORCODE res = read(map, f, CATTRK, &a);
  if (CL_IsError(res)) return res;
  // Without a category the track is taken as one of type 1.
  const bool type1 = !CL_IsSuccess(res) || a.ucAttributeType != CH2_ATTR_ENUM || a.uAttributeValue.ucEnum == 1;
  setOne(d, line(night(info) ? kNightColour : 0, type1 ? 0 : 1));
  return CL_SUCCESS;
}

ERRORCODE river(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, LINE_LAYER_DATA *d)
{
  ATTRIBUTEINFO2 a;
  const ERRORCODE res = read(map, f, STATUS, &a);
  if (CL_IsError(res)) return res;
  if (CL_IsSuccess(res) && a.ucAttributeType == CH2_ATTR_LIST && a.uAttributeValue.sList.iNoInList > 0 &&
      a.uAttributeValue.sList.ucAttributeListValue[0] == 5) {
    setOne(d, line(12, 4));
  }
  return CL_SUCCESS;
}

ERRORCODE road(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, LINE_LAYER_DATA *d)
{
  ATTRIBUTEINFO2 a;
  const ERRORCODE res = read(map, f, CATROA, &a);
  if (CL_IsError(res)) return res;
  // Without a category the road is drawn as an unlisted one.
  const SINT category = CL_IsSuccess(res) && a.ucAttributeType == CH2_ATTR_ENUM ? a.uAttributeValue.ucEnum : 0;
  const bool near = map->sChartView.iZoomLevel > 9;
  static const LineRow kRoads[6][2] = {{{4, 0, 4}, {15, 0, 2}}, {{9, 0, 3}, {11, 0, 2}}, {{0, 0, 2}, {9, 0, 1}},
                                       {{0, 0, 2}, {9, 0, 1}},  {{0, 0, 2}, {15, 0, 1}}, {{0, 0, 2}, {15, 0, 1}}};
  if (category < 1 || category > 6) {
    setOne(d, line(0, 0, near ? 2 : 1));
    return CL_SUCCESS;
  }
  const LineRow *r = kRoads[category - 1];
  if (near) {
    setOne(d, line(r[0].colour, 0, 2));
    return CL_SUCCESS;
  }
  d->NumOfLines = 2;
  d->LineData[0] = line(r[0].colour, 0, r[0].size);
  d->LineData[1] = line(r[1].colour, 0, r[1].size);
  return CL_SUCCESS;
}

struct LineDrawing {
  PLTK_WINDOWINFO *wi;
  const LINE_LAYER_DATA *data;
};

ERRORCODE drawVector(void *arg, MAPDATA2 *md, BOOL)
{
  const LineDrawing *d = static_cast<const LineDrawing *>(arg);
  return plr_DrawLines(d->wi, md, d->data->LineData, d->data->NumOfLines);
}

}  // namespace

ERRORCODE pl_ProcessLineData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const LINE_DRAW_INFO *info,
                             LINE_LAYER_DATA *data)
{
  data->NumOfLines = 0;
  switch (feature->sFeatureRecordInfo.ucS57Type) {
    case CBLOHD: case CONVYR:
      setOne(data, line(9, 0));
      return CL_SUCCESS;
    case CBLSUB:
      setOne(data, line(9, 255));
      return CL_SUCCESS;
    case DEPARE: case DEPCNT:
      return depthContour(map, feature, info, data);
    case NAVLNE:
      setOne(data, line(0, 3));
      return CL_SUCCESS;
    case PIPOHD:
      setOne(data, line(night(info) ? kNightColour : 0, 0));
      return CL_SUCCESS;
    case PONTON: case SLCONS:
      setOne(data, line(plt_GetAreaLayerColor(kLandAreaCode), 0));
      return CL_SUCCESS;
    case RECTRC:
      return recommendedTrack(map, feature, info, data);
    case RIVERS:
      return river(map, feature, data);
    case ROAEDG:
      return road(map, feature, data);
    default: {
      const UCHAR id = info->ucLayerCode & 0xFC;
      const LineRow &r = kLineDrawData[plu_GetIndex(info->ucLayerCode)];
      if (r.type == kNotDrawn) return CL_SUCCESS;
      setOne(data, line(night(info) && nightColourLayer(id) ? kNightColour : r.colour, r.type, r.size));
      return CL_SUCCESS;
    }
  }
}

ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer)
{
  const UCHAR code = layer->sLayerInformation.ucLayerCode;
  if (kLineDrawData[plu_GetIndex(code)].type == kNotDrawn) return CL_SUCCESS;
  const LINE_DRAW_INFO info{code, db->ucDepthContour, db->DepthUnit, db->DispMode};
  FEATURECONTEXT2 feature{};
  SINT vectors = 0;
  for (;;) {
    ERRORCODE res = plr_NextShownFeature(wi, db, map, layer, &feature);
    if (res == CH2_WARN_END_OF_FEATURES) return CL_SUCCESS;
    if (!CL_IsSuccess(res)) return res;
    LINE_LAYER_DATA data;
    res = pl_ProcessLineData(map, &feature, &info, &data);
    if (CL_IsError(res)) return res;
    LineDrawing drawing{wi, &data};
    res = plr_ForEachVector(wi, map, layer, &feature, &vectors, drawVector, &drawing);
    if (res != CL_SUCCESS) return res;
  }
}
