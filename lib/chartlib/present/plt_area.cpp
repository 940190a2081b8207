// Area layers: the presentation of each area feature from its layer's default row, its class and attributes
// (depth areas against the safety contour, land regions, vegetation, seabed and the overlay patterns), then the
// fill through the polygon fill and the outline.
#include <algorithm>
#include <cstring>

#include "chartlib/present/plt_present.h"
#include "draw/poly.h"

namespace {

enum : UCHAR {
  ACHARE = 1, ADMARE = 3, BRIDGE = 17, BUAARE = 18, DAMCON = 39, DRGARE = 46, FSHFAC = 59, ICEARE = 67,
  LAKARE = 70, LNDRGN = 77, OBSTRN = 96, PONTON = 105, RAPIDS = 114, RESARE = 120, RIVERS = 122, SBDARE = 126,
  SLCONS = 131, SPLARE = 137, TSEZNE = 146, VEGATN = 155,
};
enum : UINT16 {
  CATACH = 7, CATBUA = 10, CATFIF = 24, CATICE = 32, CATLND = 37, CATMPA = 40, CATOBS = 42, CATREA = 52,
  CATVEG = 67, INFORM = 98, JRSDTN = 99, NATSUR = 108, RESTRN = 120, STATUS = 131,
};

constexpr WL_COLOR direct(UINT16 v) { return 0x80000000u | v; }
constexpr UCHAR kDepthLayer = 38, kLandAreaCode = 62, kShoreConstructionCode = 138;
constexpr SINT kListValuesRead = 15;
constexpr SLONG kLimitNotGiven = 0x7FFFFFFD;
constexpr UCHAR kOverlayPattern = 5;
constexpr WL_COLOR kOverlayColour = 13;
constexpr UCHAR kSolid = 1;  // pattern type of a solid fill (index PL_NO_PATTERN)

struct AreaRow {
  UCHAR code;
  SINT style;
  bool border;
  LINE_DATA borderData;
  bool fill;
  AREA_DATA fillData;
};

LINE_DATA border(WL_COLOR c, UCHAR type, UCHAR size = 1) { return LINE_DATA{c, type, size, 0}; }
constexpr AREA_DATA fill(WL_COLOR c, UCHAR type, UCHAR index) { return AREA_DATA{c, type, index}; }
constexpr AREA_DATA solid(WL_COLOR c) { return AREA_DATA{c, kSolid, PL_NO_PATTERN}; }

// The default presentation per area layer code; codes not listed are not drawn.
const AreaRow kAreaDrawData[] = {
    {10, 3, true, {13, 0, 1, 0}, false, {}},
    {14, 2, true, {10, 4, 1, 0}, true, fill(13, 5, 0)},
    {22, 4, false, {}, true, solid(0)},
    {26, 3, true, {9, 255, 1, 0}, false, {}},
    {34, 4, false, {}, true, solid(7)},
    {38, 4, false, {}, true, solid(15)},
    {42, 4, false, {}, true, fill(13, 1, 0)},
    {46, 4, false, {}, true, fill(13, 1, 0)},
    {50, 3, true, {0, 4, 1, 0}, false, {}},
    {58, 2, true, {0, 0, 1, 0}, true, solid(15)},
    {62, 4, false, {}, true, solid(3)},
    {66, 4, false, {}, true, fill(8, 1, 0)},
    {70, 4, false, {}, true, solid(13)},
    {74, 4, false, {}, true, fill(13, 1, 0)},
    {82, 3, true, {9, 4, 1, 0}, false, {}},
    {86, 3, true, {0, 2, 1, 0}, false, {}},
    {94, 3, true, {0, 2, 1, 0}, false, {}},
    {98, 3, true, {0, 4, 1, 0}, false, {}},
    {102, 3, true, {0, 4, 1, 0}, false, {}},
    {106, 4, false, {}, true, solid(8)},
    {118, 3, true, {9, 4, 1, 0}, false, {}},
    {126, 3, true, {0, 2, 1, 0}, false, {}},
    {130, 3, true, {13, 4, 1, 0}, false, {}},
    {134, 4, false, {}, true, solid(8)},
    {138, 4, false, {}, true, solid(8)},
    {146, 3, true, {13, 4, 1, 0}, false, {}},
    {150, 3, true, {13, 0, 1, 0}, false, {}},
    {158, 2, true, {0, 4, 1, 0}, true, solid(15)},
    {162, 3, true, {0, 4, 1, 0}, false, {}},
    {166, 4, false, {}, true, solid(direct(0x9F20))},
    {170, 3, true, {9, 4, 1, 0}, false, {}},
    {174, 4, false, {}, true, solid(12)},
    {178, 3, true, {0, 4, 1, 0}, false, {}},
    {182, 3, true, {13, 4, 1, 0}, false, {}},
};

const AreaRow *rowOf(UCHAR code)
{
  for (const AreaRow &r : kAreaDrawData) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

ERRORCODE read(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, UINT16 code, ATTRIBUTEINFO2 *a)
{
  std::memset(a, 0, sizeof *a);
  return ch2_GetSpecificAttribute(map, f, a, code);
}

// The values of an enumerated or list attribute, at most the first 15; none when absent.
struct Values {
  SINT n = 0;
  UCHAR v[kListValuesRead] = {};
  bool has(UCHAR x) const { return std::find(v, v + n, x) != v + n; }
  bool one(UCHAR x) const { return n == 1 && v[0] == x; }
  bool pair(UCHAR a, UCHAR b) const { return n == 2 && ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a)); }
};

ERRORCODE values(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, UINT16 code, Values *out, ERRORCODE *read_result = nullptr)
{
  ATTRIBUTEINFO2 a;
  const ERRORCODE res = read(map, f, code, &a);
  *out = Values{};
  if (read_result != nullptr) *read_result = res;
  if (CL_IsError(res)) return res;
  if (!CL_IsSuccess(res)) return CL_SUCCESS;
  if (a.ucAttributeType == CH2_ATTR_LIST) {
    out->n = std::clamp(a.uAttributeValue.sList.iNoInList, (SINT)0, kListValuesRead);
    std::copy(a.uAttributeValue.sList.ucAttributeListValue, a.uAttributeValue.sList.ucAttributeListValue + out->n,
              out->v);
  } else if (a.ucAttributeType == CH2_ATTR_ENUM) {
    out->n = 1;
    out->v[0] = a.uAttributeValue.ucEnum;
  }
  return CL_SUCCESS;
}

void setFills(AREA_LAYER_DATA *d, std::initializer_list<AREA_DATA> fills)
{
  d->NumOfAreas = 0;
  for (const AREA_DATA &f : fills) d->AreaData[d->NumOfAreas++] = f;
}

void setBorder(AREA_LAYER_DATA *d, LINE_DATA l)
{
  d->NumOfLines = 1;
  d->BorderData[0] = l;
}

// Overlays stop at the record's ten fills.
void append(AREA_LAYER_DATA *d, UCHAR index, WL_COLOR colour = kOverlayColour)
{
  if (d->NumOfAreas >= PL_MAX_AREAS) return;
  d->AreaData[d->NumOfAreas++] = fill(colour, kOverlayPattern, index);
}

ERRORCODE restrictionOverlays(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d)
{
  Values r;
  const ERRORCODE res = values(map, f, RESTRN, &r);
  if (CL_IsError(res)) return res;
  for (SINT i = 0; i < r.n; i++) {
    switch (r.v[i]) {
      case 1: append(d, 3); break;
      case 3: append(d, 6); break;
      case 7: append(d, 5, 9); break;
      case 11: append(d, 4); break;
      default: break;
    }
  }
  return CL_SUCCESS;
}

// The restriction overlays, then those of the category: (category value, pattern index) pairs.
struct CategoryOverlay {
  UCHAR value, index;
};
ERRORCODE categoryOverlays(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d, UINT16 category,
                           std::initializer_list<CategoryOverlay> table)
{
  ERRORCODE res = restrictionOverlays(map, f, d);
  if (CL_IsError(res)) return res;
  Values c;
  res = values(map, f, category, &c);
  if (CL_IsError(res)) return res;
  for (SINT i = 0; i < c.n; i++) {
    for (const CategoryOverlay &o : table) {
      if (o.value == c.v[i]) append(d, o.index);
    }
  }
  return CL_SUCCESS;
}

ERRORCODE restrictedArea(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d)
{
  return categoryOverlays(map, f, d, CATREA,
                          {{4, 9}, {5, 9}, {6, 9}, {7, 9}, {22, 9}, {23, 9}, {14, 8}, {9, 7}});
}

ERRORCODE anchorage(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d)
{
  return categoryOverlays(map, f, d, CATACH, {{1, 0}, {4, 7}, {5, 1}, {6, 2}});
}

ERRORCODE military(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d)
{
  return categoryOverlays(map, f, d, CATMPA, {{3, 11}, {4, 7}, {5, 8}});
}

// Colour of fill 0 of a depth area from its limits against the safety contour.
ERRORCODE depthArea(const AREA_DRAW_INFO *info, AREA_LAYER_DATA *d)
{
  const SLONG d1 = info->slLimitLower, d2 = info->slLimitUpper;
  const bool d1Given = d1 <= kLimitNotGiven, d2Given = d2 <= kLimitNotGiven;
  SINT safety = info->ucSafetyContour;
  const ERRORCODE res = pl_ConvertDepthValue(&safety, info->ucUnitOfMeasure, info->DepthUnit);
  const int64_t h = (int64_t)safety * 10;
  WL_COLOR &colour = d->AreaData[0].AreaColor;
  if (d2Given && d2 <= 0) {
    colour = 2;
  } else if (info->ucSafetyContour == 0 || (d1Given && d1 >= h)) {
    // The unfilled default, dark at night.
    if (info->DispMode == PL_DISPMODE_NIGHT) colour = 0;
  } else if (!d1Given) {
    colour = 6;
  } else if (!d2Given || d1 == 0 || d2 < h) {
    colour = 6;
  } else {
    colour = 14;
  }
  return CL_IsError(res) ? res : CL_SUCCESS;
}

ERRORCODE landRegion(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d)
{
  Values land;
  ERRORCODE read_result = CL_SUCCESS;
  ERRORCODE res = values(map, f, CATLND, &land, &read_result);
  if (CL_IsError(res) || !CL_IsSuccess(read_result)) return res;
  if (land.one(2) || land.one(12) || land.pair(12, 2)) {
    setFills(d, {solid(direct(0x07FF)), fill(direct(0x8430), 5, 13), fill(direct(0x001F), 5, 14)});
  } else if (land.one(8)) {
    setFills(d, {solid(direct(0x07FF)), fill(direct(0x8400), 5, 15), fill(direct(0x8410), 5, 16),
                 fill(direct(0x001F), 5, 17)});
  } else if (land.one(9)) {
    Values veg;
    res = values(map, f, CATVEG, &veg);
    if (CL_IsError(res)) return res;
    if (veg.one(74)) {
      setFills(d, {solid(direct(0xD7EE)), fill(direct(0x0C66), 5, 21), fill(direct(0xEFE6), 5, 22),
                   fill(direct(0x8400), 5, 23)});
    } else if (veg.one(75)) {
      setFills(d, {solid(direct(0xEFB8)), fill(direct(0x8198), 5, 24), fill(direct(0xAD02), 5, 25)});
    }
  } else if (land.one(11)) {
    setFills(d, {});
    setBorder(d, border(direct(0x2380), 0, 5));
  } else if (land.one(18)) {
    setFills(d, {solid(direct(0xC618)), fill(0, 5, 19), fill(15, 5, 20)});
  } else if (land.one(20)) {
    setFills(d, {solid(direct(0xDEE0)), fill(direct(0x8400), 5, 18)});
  } else if (land.one(21)) {
    setFills(d, {solid(15), fill(direct(0xCE79), 4, 2)});
  }
  return CL_SUCCESS;
}

ERRORCODE vegetation(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d)
{
  Values veg;
  const ERRORCODE res = values(map, f, CATVEG, &veg);
  if (CL_IsError(res)) return res;
  if (veg.one(1) || veg.one(2) || veg.pair(1, 2)) {
    setFills(d, {solid(direct(0xA7EE))});
  } else if (veg.one(12)) {
    setFills(d, {solid(direct(0x2380))});
  } else if (veg.one(4) || veg.one(6) || veg.one(20) || veg.pair(4, 20)) {
    setFills(d, {solid(direct(0xD7EE)), fill(direct(0x4E80), 5, 26), fill(direct(0x8400), 5, 27)});
  } else if (veg.one(5) || veg.one(14) || veg.one(15) || veg.pair(5, 15)) {
    setFills(d, {solid(direct(0x65C0)), fill(direct(0x0400), 5, 28), fill(direct(0x8400), 5, 29)});
  } else if (veg.one(7) || veg.one(21) || veg.pair(7, 21)) {
    setFills(d, {solid(15), fill(direct(0x6DC8), 4, 0)});
  } else if (veg.one(10)) {
    setFills(d, {solid(direct(0xEF70)), fill(direct(0x7C10), 5, 30), fill(direct(0xEC70), 5, 31)});
  } else if (veg.one(11)) {
    setFills(d, {solid(direct(0x07FF)), fill(direct(0x8400), 5, 32), fill(direct(0x001F), 5, 33)});
  }
  return CL_SUCCESS;
}

ERRORCODE seabed(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, AREA_LAYER_DATA *d)
{
  Values nature;
  const ERRORCODE res = values(map, f, NATSUR, &nature);
  if (CL_IsError(res)) return res;
  const bool creek = pl_AreCreekBedsOn(), natureOn = pl_IsNatureOfSeabedOn();
  const SINT n = nature.n > 0 ? nature.v[0] : -1;
  auto nothing = [d] {
    d->NumOfLines = 0;
    d->NumOfAreas = 0;
  };
  // The outline of the row stays under the patterns.
  auto pattern = [d](WL_COLOR middle) {
    setFills(d, {fill(11, 1, 9), fill(middle, 1, 10), fill(15, 1, 11)});
  };
  if (n == 6 || n == 98) {
    if (creek) {
      pattern(9);
    } else {
      nothing();
    }
    return CL_SUCCESS;
  }
  if (!natureOn) {
    nothing();
    return CL_SUCCESS;
  }
  switch (n) {
    case 9: pattern(direct(0x8400)); break;
    case 1: pattern(10); break;
    case 4: pattern(11); break;
    default: d->NumOfAreas = 0; break;  // the outline alone
  }
  return CL_SUCCESS;
}

ERRORCODE obstruction(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, const AREA_DRAW_INFO *info, AREA_LAYER_DATA *d)
{
  Values cat;
  ERRORCODE res = values(map, f, CATOBS, &cat);
  if (CL_IsError(res) || !cat.one(6)) return res;
  ATTRIBUTEINFO2 a;
  res = read(map, f, INFORM, &a);
  if (CL_IsError(res)) return res;
  if (!CL_IsSuccess(res)) return CL_SUCCESS;
  char text[1024] = {};
  if (a.ucAttributeType == CH2_ATTR_STRING) {
    const SINT n = std::clamp(a.uAttributeValue.sString.iNoOfCharsInString, (SINT)0, (SINT)sizeof a.uAttributeValue.sString.cString);
    std::memcpy(text, a.uAttributeValue.sString.cString, std::min<size_t>(n, sizeof text - 1));
  } else if (a.ucAttributeType == CH2_ATTR_RESOURCE && info->pResources != nullptr) {
    UINT16 length = sizeof text - 1;
    res = ch2_GetResourceText((UINT16)a.uAttributeValue.ulResourceId, info->pResources, (UCHAR *)text, &length);
    if (CL_IsError(res)) return res;
    if (!CL_IsSuccess(res)) return CL_SUCCESS;
    text[std::min<size_t>(length, sizeof text - 1)] = 0;
  } else {
    return CL_SUCCESS;
  }
  UCHAR index;
  if (!std::strcmp(text, "SUBMERGED TIMBER") || !std::strcmp(text, "submerged timber")) {
    index = 2;
  } else if (!std::strcmp(text, "FLOODED TIMBER") || !std::strcmp(text, "flooded timber")) {
    index = 1;
  } else {
    return CL_SUCCESS;
  }
  setBorder(d, border(0, 2));
  setFills(d, {fill(0, 3, index)});
  return CL_SUCCESS;
}

bool firstStatusIs5(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, ERRORCODE *res)
{
  Values s;
  *res = values(map, f, STATUS, &s);
  return !CL_IsError(*res) && s.n > 0 && s.v[0] == 5;
}

bool enumIs(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, UINT16 code, UCHAR value, ERRORCODE *res)
{
  Values v;
  *res = values(map, f, code, &v);
  return !CL_IsError(*res) && v.n > 0 && v.v[0] == value;
}

ERRORCODE refine(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, const AREA_DRAW_INFO *info, AREA_LAYER_DATA *d)
{
  const UCHAR cls = f->sFeatureRecordInfo.ucS57Type;
  ERRORCODE res = CL_SUCCESS;
  switch (info->ucLayerCode) {
    case 10:
      if (cls == ADMARE && enumIs(map, f, JRSDTN, 2, &res)) {
        setBorder(d, border(0, 254));
        setFills(d, {});
      }
      return res;
    case 14:
      if (cls == SPLARE) {
        d->AreaData[0] = fill(13, 5, 10);
        d->NumOfAreas = std::max<UCHAR>(d->NumOfAreas, 1);
        return restrictionOverlays(map, f, d);
      }
      return anchorage(map, f, d);
    case 34:
      if (cls == BRIDGE) {
        setBorder(d, border(0, 0));
        setFills(d, {solid(plt_GetAreaLayerColor(kLandAreaCode))});
      } else if (cls == BUAARE && enumIs(map, f, CATBUA, 11, &res)) {
        setFills(d, {solid(10)});
        d->NumOfLines = 0;
      }
      return res;
    case kDepthLayer:
      if (cls == DRGARE) setBorder(d, border(0, 4));
      return depthArea(info, d);
    case 50:
      if (cls == FSHFAC && enumIs(map, f, CATFIF, 2, &res)) {
        setBorder(d, border(0, 4));
        setFills(d, {fill(0, 3, 0)});
      }
      return res;
    case 58:
      if (cls == LAKARE && firstStatusIs5(map, f, &res)) {
        d->NumOfLines = 0;
        setFills(d, {solid(direct(0x001F)), fill(15, 5, 12)});
      }
      return res;
    case 62:
      return cls == LNDRGN ? landRegion(map, f, d) : CL_SUCCESS;
    case 82:
      d->NumOfAreas = 0;
      return military(map, f, d);
    case 86:
      return cls == SBDARE && info->PortogueseSeabedAreaOn != PL_TOGGLE_OFF ? seabed(map, f, d) : CL_SUCCESS;
    case 94:
      return cls == OBSTRN ? obstruction(map, f, info, d) : CL_SUCCESS;
    case 106:
      if (cls == PONTON) d->AreaData[0].AreaColor = plt_GetAreaLayerColor(kLandAreaCode);
      return CL_SUCCESS;
    case 118:
      return cls == RESARE ? restrictedArea(map, f, d) : CL_SUCCESS;
    case 138:
      if (cls == SLCONS) d->AreaData[0].AreaColor = plt_GetAreaLayerColor(kShoreConstructionCode);
      return CL_SUCCESS;
    case 150:
      if (cls == TSEZNE) {
        d->NumOfLines = 0;
        setFills(d, {fill(13, 1, 5)});
      }
      return CL_SUCCESS;
    case 158:
      if (d->NumOfAreas > 0 && d->AreaData[0].AreaColor == 15) {
        if (info->DispMode == PL_DISPMODE_NIGHT) {
          d->AreaData[0].AreaColor = 0;
        } else {
          d->NumOfAreas = 0;
        }
      }
      return CL_SUCCESS;
    case 162:
      if (cls == ICEARE && enumIs(map, f, CATICE, 5, &res)) setFills(d, {solid(15), fill(direct(0x155F), 4, 1)});
      return res;
    case 166:
      return cls == VEGATN ? vegetation(map, f, d) : CL_SUCCESS;
    case 174:
      if (cls == RAPIDS) {
        d->NumOfLines = 0;
        setFills(d, {solid(direct(0x001F)), fill(0, 5, 12)});
      } else if (cls == RIVERS && firstStatusIs5(map, f, &res)) {
        setFills(d, {solid(direct(0x001F)), fill(15, 5, 12)});
      } else if (cls == DAMCON) {
        setBorder(d, border(0, 0));
        setFills(d, {solid(8)});
      }
      return res;
    default:
      return CL_SUCCESS;
  }
}

struct AreaDrawing {
  PLTK_WINDOWINFO *wi;
  const AREA_LAYER_DATA *data;
  GL_POLYFILL_PTR polyFill;
};

ERRORCODE fillVector(void *arg, MAPDATA2 *md, BOOL)
{
  const AreaDrawing *d = static_cast<const AreaDrawing *>(arg);
  // Fewer than two points make no edge.
  if (md->iCount <= 3) return CL_SUCCESS;
  const SINT points = std::clamp(md->iCount, (SINT)0, CH2_MAPDATA_VALUES) / 2;
  const ERRORCODE res = plr_RotateVectorialData(d->wi, d->wi->ptrRotContext, md->iBuf, points, 1);
  if (CL_IsError(res)) return res;
  return U_POLY_eClipSegment(d->polyFill, md->iBuf, points);
}

ERRORCODE outlineVector(void *arg, MAPDATA2 *md, BOOL hidden)
{
  const AreaDrawing *d = static_cast<const AreaDrawing *>(arg);
  if (hidden) return CL_SUCCESS;
  return plr_DrawLines(d->wi, md, d->data->BorderData, d->data->NumOfLines);
}

ERRORCODE drawFill(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer, FEATURECONTEXT2 *feature,
                   GL_POLYFILL_PTR polyFill, const AREA_LAYER_DATA *data, SINT *vectors)
{
  ERRORCODE res = gr_PolyFillStart(polyFill, nullptr, 1);
  if (CL_IsError(res)) return res;
  AreaDrawing drawing{wi, data, polyFill};
  res = plr_ForEachVector(wi, map, layer, feature, vectors, fillVector, &drawing);
  if (res != CL_SUCCESS) return res;
  res = gr_PolyFillProcess(polyFill, wi->pCheckpointFunction);
  if (CL_IsError(res)) return res;
  if (res == GR_WARN_NOTHING) return CL_SUCCESS;  // nothing of it in the plane
  GR_CONTEXT *gc = plur_GetChartAreaGC(wi);
  for (SINT i = 0; i < data->NumOfAreas; i++) {
    const AREA_DATA &a = data->AreaData[i];
    res = plu_PrepareWLForDrawing(gc, 0, 1, a.AreaColor, a.AreaPttrnType, a.AreaPttrnNdx);
    if (CL_IsError(res)) return res;
    res = gr_PolyFillDraw(polyFill, gc, a.AreaColor, wi->pCheckpointFunction);
    if (CL_IsError(res)) return res;
    plu_ResetWL(gc);
  }
  if (data->NumOfAreas > 0) {
    res = gr_PolyFillAddToInverseMask(polyFill);
    if (CL_IsError(res)) return res;
  }
  return CL_SUCCESS;
}

AREA_DRAW_INFO drawInfo(const PLT_CONSTDBASE *db, RESOURCECONTEXT2 *resources, const LAYERCONTEXT2 *layer)
{
  AREA_DRAW_INFO info{};
  info.ucLayerCode = layer->sLayerInformation.ucLayerCode;
  if (info.ucLayerCode == kDepthLayer) {
    info.ucUnitOfMeasure = layer->ucUnitOfMeasure;
    info.slLimitLower = layer->sLayerInformation.slLimitLower;
    info.slLimitUpper = layer->sLayerInformation.slLimitUpper;
  }
  info.ucSafetyContour = db->ucSafetyContour;
  info.DepthUnit = db->DepthUnit;
  info.DispMode = db->DispMode;
  info.PortogueseSeabedAreaOn = db->PortogueseSeabedAreaOn;
  info.pResources = resources;
  return info;
}

}  // namespace

WL_COLOR plt_GetAreaLayerColor(UCHAR layerCode)
{
  const AreaRow *r = rowOf(layerCode);
  return r != nullptr && r->fill ? r->fillData.AreaColor : 0;
}

ERRORCODE pl_ProcessAreaData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const AREA_DRAW_INFO *info,
                             AREA_LAYER_DATA *data)
{
  std::memset(data, 0, sizeof *data);
  data->DrawStyle = PL_DRAW_NOTHING;
  const AreaRow *row = rowOf(info->ucLayerCode);
  if (row == nullptr) return CL_SUCCESS;
  data->DrawStyle = row->style;
  if (row->border) setBorder(data, row->borderData);
  if (row->fill) setFills(data, {row->fillData});
  const ERRORCODE res = refine(map, feature, info, data);
  // The style follows from what the rules left, also when one of them failed.
  const bool night = info->DispMode == PL_DISPMODE_NIGHT;
  if (data->NumOfLines > 0) {
    data->DrawStyle = data->NumOfAreas > 0 ? PL_DRAW_FILL_OUTLINE : PL_DRAW_OUTLINE;
    if (night && data->BorderData[0].LineColor == 0) data->BorderData[0].LineColor = 15;
  } else {
    data->DrawStyle = data->NumOfAreas > 0 ? PL_DRAW_FILL : PL_DRAW_NOTHING;
  }
  return CL_IsError(res) ? res : CL_SUCCESS;
}

ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                             LAYERCONTEXT2 *layer, BOOL *drgAreaFound)
{
  const UCHAR code = layer->sLayerInformation.ucLayerCode;
  const AreaRow *row = rowOf(code);
  if (row == nullptr || row->style == PL_DRAW_NOTHING) return CL_SUCCESS;
  *drgAreaFound = 0;
  const AREA_DRAW_INFO info = drawInfo(db, resources, layer);
  FEATURECONTEXT2 feature{};
  SINT vectors = 0;
  for (;;) {
    ERRORCODE res = plr_NextShownFeature(wi, db, map, layer, &feature);
    if (res == CH2_WARN_END_OF_FEATURES) return CL_SUCCESS;
    if (!CL_IsSuccess(res)) return res;
    AREA_LAYER_DATA data;
    res = pl_ProcessAreaData(map, &feature, &info, &data);
    if (CL_IsError(res)) return res;
    if (data.DrawStyle == PL_DRAW_NOTHING) continue;
    if (feature.sFeatureRecordInfo.ucS57Type == DRGARE) {
      *drgAreaFound = 1;
      data.NumOfLines = 0;
      if (data.DrawStyle == PL_DRAW_OUTLINE) continue;
      data.DrawStyle = PL_DRAW_FILL;
    }
    if (data.DrawStyle == PL_DRAW_FILL_OUTLINE || data.DrawStyle == PL_DRAW_FILL) {
      res = drawFill(wi, map, layer, &feature, db->pPolyFillDescr, &data, &vectors);
      if (res != CL_SUCCESS) return res;
    }
    if (data.DrawStyle == PL_DRAW_FILL_OUTLINE) layer->usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
    if (data.DrawStyle == PL_DRAW_FILL_OUTLINE || data.DrawStyle == PL_DRAW_OUTLINE) {
      AreaDrawing drawing{wi, &data, nullptr};
      res = plr_ForEachVector(wi, map, layer, &feature, &vectors, outlineVector, &drawing);
      if (res != CL_SUCCESS) return res;
    }
    if (wi->pCheckpointFunction != nullptr && wi->pCheckpointFunction()) return PL_ERR_CANCELLED;
  }
}

ERRORCODE pltr_DrawDrgArea(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *map, PLT_CONSTDBASE *db, SINT selector, BOOL *drawn)
{
  LAYERCONTEXT2 layer;
  std::memset(&layer, 0, sizeof layer);
  ERRORCODE res = ch2_GetLayer(map, &layer, selector);
  if (CL_IsError(res)) return res;
  if (CL_IsWarning(res)) {
    *drawn = 1;
    return CH2_WARN_END_OF_LAYERS;
  }
  if ((layer.sLayerInformation.ucLayerCode & 3) != CH2_LAYER_AREA) return CL_SUCCESS;
  const AREA_DRAW_INFO info = drawInfo(db, nullptr, &layer);
  const SINT flags = plr_FeatureReadFlags(map);
  FEATURECONTEXT2 feature{};
  SINT vectors = 0;
  for (;;) {
    res = ch2_GetFeature(map, &layer, &feature, flags);
    if (CL_IsError(res) || res == CH2_WARN_END_OF_FEATURES) return res;
    if (feature.sFeatureRecordInfo.ucS57Type != DRGARE) continue;
    AREA_LAYER_DATA data;
    res = pl_ProcessAreaData(map, &feature, &info, &data);
    if (CL_IsError(res)) return res;
    AreaDrawing drawing{wi, &data, nullptr};
    res = plr_ForEachVector(wi, map, &layer, &feature, &vectors, outlineVector, &drawing);
    if (res != CL_SUCCESS) return res;
  }
}
