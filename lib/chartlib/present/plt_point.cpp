// Point layers: for each shown feature an icon and a text chosen by the symbol rule of its layer and class, then
// printed at the feature's place in the chart area; soundings and navaid groups have drawers of their own.
#include "chartlib/present/plt_point.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chartlib/present/plt_symbols.h"

const SINT (*Pivot_Table_Point)[2] = Pivot_Table_Point_PLTK;

namespace {

enum : UCHAR {
  BUISGL = 19, CGUSTA = 27, CTRPNT = 35, FORSTC = 57, LNDMRK = 76, MARCUL = 92, MORFAC = 94, PILBOP = 100,
  PRDARE = 107, PYLONS = 108, RDOCAL = 117, RSCSTA = 123, SBDARE = 126, SILTNK = 128, SISTAT = 129, SISTAW = 130,
  SLCONS = 131, WEDKLP = 158, WRECKS = 159, ANNOTA = 201, POIWRK = 213, PSGIIO = 214, PANPHO = 215,
};
enum : UINT16 {
  BOYSHP = 2, CATCTR = 19, CATLMK = 36, CATMOR = 39, CATPRA = 48, CATSIL = 59, CATSLC = 62, CATWRK = 70,
  COLOUR = 72, COMCHA = 74, FUNCTN = 89, NATSUR = 108, OBJNAM = 109, ORIENT = 110, TRAFIC = 136, WATLEV = 151,
  DSPCNT = 164, SUBCAT = 199, CATSER = 204,
};
enum : BMAPTYPE {
  kNavaids = 53, kPoint = 55, kSmallWro = 56, kWro = 58, kTrackRoute = 59, kSmNavaids = 60, kPanoramic = 65,
  kPortServices = 66,
};
constexpr SINT kAbsent = 255;
constexpr SINT kNoIcon = 255;
constexpr UCHAR kSoundings = 140, kAnnotations = 16, kSeabed = 84, kNavaidLayer = 88;
constexpr FONTINDEX kTextFont = 1;
constexpr DOUBLE kDegreesPerRadian = 57.29577951308;

// Default icons of the Point table by layer id (code >> 2), for layers without a symbol rule; -1 not drawn.
constexpr signed char kPointDrawData[64] = {
    -1, -1, -1, 0,  10, 2,  -1, 8,  9,  -1, -1, -1, 16, -1, -1, 20,  // 0-60
    21, 22, 10, -1, 18, 37, 17, 0,  32, -1, 10, -1, 10, -1, -1, 1,   // 64-124
    38, 10, 27, -1, 49, 25, 10, -1, 8,  10, 19, 12, -1, -1, -1, -1,  // 128-188
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

// What every symbol rule works from.
struct Rule {
  MAPCONTEXT2 *map;
  FEATURECONTEXT2 *f;
  RESOURCECONTEXT2 *resources;
  const PLT_CONSTDBASE *db;
  POINT_LAYER_DATA *d;
  UCHAR cls() const { return f->sFeatureRecordInfo.ucS57Type; }
  bool intl() const { return db->PresentationType == PL_TOGGLE_INT; }
  bool us() const { return db->PresentationType == PL_TOGGLE_US; }
  bool night() const { return db->DispMode == PL_DISPMODE_NIGHT; }
};

void setIcon(POINT_LAYER_DATA *d, BMAPTYPE table, SINT icon)
{
  if (icon < 0 || icon >= kNoIcon) {
    d->Icon = GBITMAPID{255, 255, 1, 1};
    d->HotSpot = POINT{0, 0};
    return;
  }
  d->Icon = GBITMAPID{table, (BMAPTABLENDX)icon, 1, 1};
  d->HotSpot = pl_IconHotSpot(d->Icon);
}

// The first value of an enumeration or list attribute; kAbsent without one.
ERRORCODE firstValue(const Rule &r, UINT16 code, SINT *value)
{
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  const ERRORCODE res = ch2_GetSpecificAttribute(r.map, r.f, &a, code);
  *value = kAbsent;
  if (CL_IsError(res)) return res;
  if (!CL_IsSuccess(res)) return CL_SUCCESS;
  if (a.ucAttributeType == CH2_ATTR_ENUM) *value = a.uAttributeValue.ucEnum;
  if (a.ucAttributeType == CH2_ATTR_LIST && a.uAttributeValue.sList.iNoInList > 0) {
    *value = a.uAttributeValue.sList.ucAttributeListValue[0];
  }
  return CL_SUCCESS;
}

struct AttributeSlot {
  UINT16 code;
  SINT *value;
};

// A number attribute; *present false without one.
ERRORCODE number(const Rule &r, UINT16 code, DOUBLE *value, bool *present)
{
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  const ERRORCODE res = ch2_GetSpecificAttribute(r.map, r.f, &a, code);
  *present = false;
  if (CL_IsError(res)) return res;
  if (CL_IsSuccess(res) && a.ucAttributeType == CH2_ATTR_FLOAT) {
    *value = a.uAttributeValue.fFloat;
    *present = true;
  }
  return CL_SUCCESS;
}

// The chart text an attribute names into the point's text; left empty when there is none.
ERRORCODE resourceText(const Rule &r, UINT16 code)
{
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  const ERRORCODE res = ch2_GetSpecificAttribute(r.map, r.f, &a, code);
  if (CL_IsError(res)) return res;
  if (!CL_IsSuccess(res) || a.ucAttributeType != CH2_ATTR_RESOURCE || r.resources == nullptr) return CL_SUCCESS;
  UINT16 length = PL_POINT_TEXT - 1;
  const ERRORCODE text =
      ch2_GetResourceText((UINT16)a.uAttributeValue.ulResourceId, r.resources, (UCHAR *)r.d->Text, &length);
  r.d->Text[CL_IsSuccess(text) ? std::min<SINT>(length, PL_POINT_TEXT - 1) : 0] = 0;
  return CL_IsError(text) ? text : CL_SUCCESS;
}

ERRORCODE largeView(const Rule &r, bool *large)
{
  DOUBLE range = 0;
  const ERRORCODE res = ctk2r_GetViewRange(r.map, &range);
  *large = range <= 0.5;
  return res;
}

// A pair of icons, the first in large views, the second in small views.
ERRORCODE bySize(const Rule &r, BMAPTYPE largeTable, SINT largeIcon, BMAPTYPE smallTable, SINT smallIcon)
{
  bool large = false;
  const ERRORCODE res = largeView(r, &large);
  if (CL_IsError(res)) return res;
  setIcon(r.d, large ? largeTable : smallTable, large ? largeIcon : smallIcon);
  return CL_SUCCESS;
}

ERRORCODE pl_DrawAnnotation(const Rule &r, UINT32 category)
{
  SINT subcat = kAbsent;
  ERRORCODE res = resourceText(r, OBJNAM);
  if (CL_IsError(res)) return res;
  res = firstValue(r, SUBCAT, &subcat);
  if (CL_IsError(res)) return res;
  SINT icon = kNoIcon;
  if (r.cls() != ANNOTA) {
    icon = 10;
  } else if (category == 208) {
    icon = subcat == 1 ? 40 : subcat == 2 ? 39 : subcat == 3 ? 35 : subcat == 5 ? 6 : kNoIcon;
  }
  setIcon(r.d, kPoint, icon);
  return CL_SUCCESS;
}

ERRORCODE pl_DrawControlPoint(const Rule &r)
{
  static const SINT kByCategory[4] = {45, 31, 17, 1};
  SINT c = kAbsent;
  const ERRORCODE res = firstValue(r, CATCTR, &c);
  if (CL_IsError(res)) return res;
  SINT icon = kNoIcon;
  if (r.intl()) {
    if (r.cls() != CTRPNT) icon = 8;
    else if (c >= 1 && c <= 4) icon = kByCategory[c - 1];
  } else if (r.us()) {
    icon = 8;
  }
  setIcon(r.d, kPoint, icon);
  return CL_SUCCESS;
}

ERRORCODE pl_DrawLandmark(const Rule &r)
{
  SINT f = kAbsent, c = kAbsent, p = kAbsent, s = kAbsent;
  const AttributeSlot slots[] = {{FUNCTN, &f}, {CATLMK, &c}, {CATPRA, &p}, {CATSIL, &s}};
  for (const AttributeSlot &a : slots) {
    const ERRORCODE res = firstValue(r, a.code, a.value);
    if (CL_IsError(res)) return res;
  }
  if (r.us()) {
    setIcon(r.d, kPoint, 21);
    return CL_SUCCESS;
  }
  if (!r.intl()) {
    setIcon(r.d, kPoint, kNoIcon);
    return CL_SUCCESS;
  }
  const bool f20 = f == 20 || f == 21, f29 = f >= 29 && f <= 31, f26 = f == 26 || f == 27;
  SINT icon = 21;
  switch (r.cls()) {
    case BUISGL:
      icon = f20 ? 4 : (f >= 22 && f <= 25) ? 42 : f26 ? 28 : f == 35 ? 43 : 2;
      break;
    case FORSTC:
      icon = 15;
      break;
    case LNDMRK:
      switch (c) {
        case 1: setIcon(r.d, kNavaids, 152); return CL_SUCCESS;
        case 2: icon = 7; break;
        case 3: icon = 5; break;
        case 4: icon = 11; break;
        case 5: icon = 14; break;
        case 6: icon = 13; break;
        case 7: icon = f29 ? 29 : 30; break;
        case 9: case 10: case 12: case 13: icon = 25; break;
        case 15: icon = f20 ? 4 : 21; break;
        case 17: icon = f20 ? 4 : f29 ? 46 : 47; break;
        case 18: icon = 51; break;
        case 19: icon = 50; break;
        case 20: icon = f20 ? 4 : f26 ? 28 : 21; break;
        default: icon = 21; break;
      }
      break;
    case PRDARE:
      icon = (p == 1 || p == 2) ? 24 : p == 5 ? 13 : p == 8 ? 43 : p == 9 ? 50 : 41;
      break;
    case SILTNK:
      icon = s == 3 ? 47 : s == 4 ? 48 : s == 2 ? 44 : 43;
      break;
    default:
      break;
  }
  setIcon(r.d, kPoint, icon);
  return CL_SUCCESS;
}

ERRORCODE pl_DrawNatureofSeabed(const Rule &r)
{
  SINT n = kAbsent;
  const ERRORCODE res = firstValue(r, NATSUR, &n);
  if (CL_IsError(res)) return res;
  setIcon(r.d, kPoint, kNoIcon);
  const char *text = "";
  if (n == kAbsent) {
    if (r.cls() == WEDKLP) text = "Wd";
  } else if (r.cls() == SBDARE) {
    static const char *const kAbbreviations[19] = {"", "M", "Cy", "Si", "S", "St", "G", "P", "Cb", "R",
                                                   "", "R", "",   "",   "Co", "", "",  "Sh", "R"};
    text = n < 19 ? kAbbreviations[n] : "";
  } else {
    setIcon(r.d, kPoint, 37);
  }
  std::strcpy(r.d->Text, text);
  return CL_SUCCESS;
}

ERRORCODE pl_DrawPorts(const Rule &r)
{
  SINT m = kAbsent, b = kAbsent, k = kAbsent;
  const AttributeSlot slots[] = {{CATMOR, &m}, {BOYSHP, &b}, {COLOUR, &k}};
  for (const AttributeSlot &a : slots) {
    const ERRORCODE res = firstValue(r, a.code, a.value);
    if (CL_IsError(res)) return res;
  }
  if (r.us() || (r.intl() && r.cls() != MORFAC)) {
    setIcon(r.d, kPoint, r.us() && r.cls() == MORFAC ? 26 : 10);
    return CL_SUCCESS;
  }
  if (!r.intl()) {
    setIcon(r.d, kPoint, kNoIcon);
    return CL_SUCCESS;
  }
  // Mooring buoys by shape (barrel, super-buoy, can) and colour (black, red, green, yellow, grey, brown).
  static const SINT kColours[6] = {2, 3, 4, 6, 7, 8};
  static const SINT kPairs[3][6][2] = {
      {{34, 30}, {31, 27}, {32, 28}, {33, 29}, {36, 32}, {35, 31}},
      {{138, 134}, {135, 131}, {136, 132}, {137, 133}, {140, 136}, {139, 135}},
      {{57, 53}, {54, 50}, {55, 51}, {56, 52}, {59, 55}, {58, 54}},
  };
  SINT pair[2] = {138, 134};
  const SINT row = b == 6 ? 0 : b == 7 ? 1 : b == 2 ? 2 : -1;
  const SINT *col = std::find(kColours, kColours + 6, k);
  if (m == 7 && row >= 0 && col != kColours + 6) {
    pair[0] = kPairs[row][col - kColours][0];
    pair[1] = kPairs[row][col - kColours][1];
  }
  return bySize(r, kNavaids, pair[0], kSmNavaids, pair[1]);
}

ERRORCODE pl_DrawRocks(const Rule &r)
{
  SINT level = kAbsent;
  const ERRORCODE res = firstValue(r, WATLEV, &level);
  if (CL_IsError(res)) return res;
  SINT l = 2, s = 1;
  if (level == 4) l = 4, s = 3;
  else if (level == 5) l = r.night() ? 11 : 5, s = r.night() ? 10 : 4;
  else if (level == 3) l = r.night() ? 10 : 3, s = r.night() ? 9 : 2;
  return bySize(r, kWro, l, kSmallWro, s);
}

ERRORCODE pl_DrawShoreline(const Rule &r)
{
  SINT c = kAbsent;
  const ERRORCODE res = firstValue(r, CATSLC, &c);
  if (CL_IsError(res)) return res;
  setIcon(r.d, kPoint, r.cls() == SLCONS ? (c == 12 ? 34 : kNoIcon) : 27);
  return CL_SUCCESS;
}

ERRORCODE plr_DrawTrackRoute(const Rule &r, GR_CONTEXT *gc)
{
  DOUBLE o = 0;
  bool hasOrient = false;
  SINT t = kAbsent;
  ERRORCODE res = number(r, ORIENT, &o, &hasOrient);
  if (CL_IsError(res)) return res;
  res = firstValue(r, TRAFIC, &t);
  if (CL_IsError(res)) return res;
  SINT icon = 25;
  if (r.cls() == RDOCAL) {
    const SINT step = (SINT)(o / 22.5);
    if (t != 3 && t != 4) icon = 0;
    else if (o < 0 || o >= 360) icon = kNoIcon;
    else icon = t == 3 ? 1 + step : 17 + step % 8;
  }
  setIcon(r.d, kTrackRoute, icon);
  if (gc != nullptr) gr_SetColor(gc, 0);
  return resourceText(r, COMCHA);
}

ERRORCODE pl_DrawWrecks(const Rule &r)
{
  SINT c = kAbsent;
  const ERRORCODE res = firstValue(r, CATWRK, &c);
  if (CL_IsError(res)) return res;
  if (r.cls() == POIWRK) {
    setIcon(r.d, kWro, 6);
    return CL_SUCCESS;
  }
  if (r.cls() != WRECKS) {
    setIcon(r.d, kPoint, kNoIcon);
    return CL_SUCCESS;
  }
  SINT l = 6, s = 5;
  if (c == 2) l = r.night() ? 12 : 7, s = r.night() ? 11 : 6;
  else if (c == 5) l = 8, s = 7;
  return bySize(r, kWro, l, kSmallWro, s);
}

ERRORCODE pl_DrawPP(const Rule &r)
{
  if (r.cls() != PANPHO) {
    setIcon(r.d, kPoint, kNoIcon);
    return CL_SUCCESS;
  }
  DOUBLE o = 0;
  bool present = false;
  const ERRORCODE res = number(r, ORIENT, &o, &present);
  if (CL_IsError(res)) return res;
  SINT icon = 0;
  if (present) {
    const SINT turn = r.db->pRotateInfo != nullptr ? (SINT)(r.db->pRotateInfo->AngleRad * kDegreesPerRadian) : 0;
    if (turn > 180) o += 360;
    o -= turn;
    if (o < 0) o = 360 + o;
    if (o >= 360) o -= 360 * std::floor(o / 360);
    icon = o < 22.5 ? 0 : (SINT)((o + 11.25) / 22.5) % 16;
  }
  setIcon(r.d, kPanoramic, icon);
  return CL_SUCCESS;
}

ERRORCODE pl_DrawPortServices(const Rule &r)
{
  SINT c = kAbsent;
  const ERRORCODE res = firstValue(r, CATSER, &c);
  if (CL_IsError(res)) return res;
  // Icons of catser 1-53.
  static const signed char kIcons[54] = {-1, 14, 14, 1,  27, 27, 26, 22, 8,  8,  8,  8,  21, 8,  0,  17, 17, 17,
                                         22, 25, 25, 11, 1,  24, 24, 10, 1,  3,  3,  3,  3,  16, 5,  18, 4,  4,
                                         2,  6,  6,  7,  23, 23, 13, 12, 1,  15, 15, 15, 19, 28, 20, 9,  20, 8};
  setIcon(r.d, kPortServices, r.cls() == PSGIIO && c >= 1 && c <= 53 ? kIcons[c] : kNoIcon);
  return CL_SUCCESS;
}

ERRORCODE simpleRule(const Rule &r, UCHAR id)
{
  SINT icon = kNoIcon;
  const UCHAR cls = r.cls();
  switch (id) {
    case 32:
      if (r.intl() || r.us()) icon = r.intl() && cls == PYLONS ? 17 : 9;
      break;
    case 48:
      if (r.intl() || r.us()) icon = r.intl() && cls == MARCUL ? 23 : 16;
      break;
    case 92:
      return bySize(r, kWro, r.night() ? 9 : 0, kSmallWro, r.night() ? 8 : 0);
    case 128:
      if (r.intl()) {
        icon = cls == CGUSTA ? 3 : cls == PILBOP ? 33 : cls == RSCSTA ? 36 : (cls == SISTAT || cls == SISTAW) ? 38 : 17;
      } else if (r.us()) {
        icon = cls == PILBOP ? 33 : 38;
      }
      break;
    default:
      break;
  }
  setIcon(r.d, kPoint, icon);
  return CL_SUCCESS;
}

// The symbol rule of the layer; false when the layer has none.
bool hasRule(UCHAR id)
{
  switch (id) {
    case 16: case 28: case 32: case 48: case 64: case 84: case 88: case 92: case 104: case 124: case 128: case 136:
    case 148: case 176: case 184: case 188:
      return true;
    default:
      return false;
  }
}

ERRORCODE applyRule(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, const Rule &r, UCHAR id, SINT selector,
                    NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights, UINT32 category)
{
  GR_CONTEXT *gc = wi != nullptr ? plur_GetChartAreaGC(wi) : nullptr;
  switch (id) {
    case 16: return pl_DrawAnnotation(r, category);
    case 28: return pl_DrawControlPoint(r);
    case 64: return pl_DrawLandmark(r);
    case 84: return pl_DrawNatureofSeabed(r);
    case 104: return pl_DrawPorts(r);
    case 124: return pl_DrawRocks(r);
    case 136: return pl_DrawShoreline(r);
    case 148: return plr_DrawTrackRoute(r, gc);
    case 176: return pl_DrawWrecks(r);
    case 184: return pl_DrawPP(r);
    case 188: return pl_DrawPortServices(r);
    case kNavaidLayer: {
      POINT at{0, 0};
      if (wi != nullptr && selector == 0) {
        const POINT view{r.f->sFeatureRecordInfo.lxViewCoordinates, r.f->sFeatureRecordInfo.lyViewCoordinates};
        const ERRORCODE res = plr_RotatePointOnChartArea(wi, &view, 1, &at);
        if (CL_IsError(res)) return res;
      }
      const DOUBLE rotation = db->pRotateInfo != nullptr ? db->pRotateInfo->AngleRad : 0.0;
      return pl_DrawNavaids(r.map, r.f, selector == 0 ? gc : nullptr, &r.d->Icon, &r.d->HotSpot, at.x, at.y,
                            rotation, r.d->Text, db->LightSectorsOn, db->PresentationType, navaids, lights,
                            selector);
    }
    default: return simpleRule(r, id);
  }
}

void clearData(POINT_LAYER_DATA *d)
{
  d->Icon = GBITMAPID{255, 255, 1, 1};
  d->Text[0] = 0;
  d->HotSpot = POINT{0, 0};
}

// Pen position of an annotation's text by the justification of its display control.
POINT justified(SINT justification, SINT x0, SINT y0, SINT length, FONTINDEX font)
{
  const SINT w = gr_GetFontWidth(font), h = gr_GetFontHeight(font), d = gr_GetFontDescender(font);
  const SINT m = y0 - d - (h - d) / 2;
  const SINT half = x0 - length * w / 2, whole = x0 - length * w;
  switch (justification) {
    case 0: return {x0, y0 - h};
    case 1: return {half, y0 - h};
    case 2: return {whole, y0 - h};
    case 3: return {x0, m};
    case 4: return {half, m};
    case 5: return {whole, m};
    case 7: return {half, y0};
    case 8: return {whole, y0};
    case 9: return {x0, y0 - d};
    case 10: return {half, y0 - d};
    case 11: return {whole, y0 - d};
    default: return {x0, y0};
  }
}

ERRORCODE printIcon(GR_CONTEXT *gc, const GBITMAPID &icon, SINT x, SINT y)
{
  if (!pl_IconInstalled(icon)) return CL_SUCCESS;
  ERRORCODE res = gr_SetAbsPenPos(gc, x, y);
  if (CL_IsError(res)) return res;
  gr_SetBitmapZoom(gc, icon.zx, icon.zy);
  res = gr_PrintBitmapWithType(gc, icon.type, icon.ndx);
  return CL_IsError(res) ? res : CL_SUCCESS;
}

ERRORCODE drawAnnotation(PLTK_WINDOWINFO *wi, const PLT_CONSTDBASE *db, MAPCONTEXT2 *map, FEATURECONTEXT2 *f,
                         const POINT_LAYER_DATA *d, POINT at)
{
  GR_CONTEXT *gc = plur_GetChartAreaGC(wi);
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  ERRORCODE res = ch2_GetSpecificAttribute(map, f, &a, DSPCNT);
  if (CL_IsError(res)) return res;
  bool found = false;
  SINT justification = 0, bit4 = 0, size = 0, ox = 0, oy = 0;
  if (CL_IsSuccess(res) && a.ucAttributeType == CH2_ATTR_DISPLAY) {
    const SINT scaling = map->sChartView.iScaling;
    const SINT k = f->sFeatureRecordInfo.cMaxZoomLevel + (scaling < 0 ? scaling : 0) - map->sChartView.iZoomLevel;
    const auto &dc = a.uAttributeValue.sDisplayControl;
    if (k >= 0 && k < std::min(dc.iNoInDisplayControl, CH2_DISPLAY_CONTROL_ENTRIES)) {
      SINT direction, flag, rotation;
      ch2_DecodeAttributeDisplayControl(&dc.sForZoomLevel[k], &direction, &justification, &bit4, &flag, &size,
                                        &rotation, &ox, &oy);
      found = true;
    }
  }
  const SINT length = (SINT)std::strlen(d->Text);
  if (pl_IconInstalled(d->Icon)) {
    res = printIcon(gc, d->Icon, at.x + ox - (d->HotSpot.x + 9 - 3 * length), at.y + oy - d->HotSpot.y);
    if (CL_IsError(res)) return res;
  }
  const bool night = db->DispMode == PL_DISPMODE_NIGHT;
  const SINT icon = d->Icon.type == 255 ? 255 : d->Icon.ndx;
  gr_SetColor(gc, (icon == 255 || icon == 10) ? (night ? 15 : 0) : icon == 40 ? (night ? 0 : 15) : 0);
  if (found && bit4 == 0 && length > 0) {
    const FONTINDEX font = size == 1 ? 2 : 1;
    const POINT pen = justified(justification, at.x + ox, at.y + oy, length, font);
    res = plr_PrintText(wi, d->Text, font, &pen);
    if (CL_IsError(res)) return res;
  }
  gr_SetColor(gc, 0);
  return CL_SUCCESS;
}

void printSounding(PLTK_WINDOWINFO *wi, const PLT_CONSTDBASE *db, const LAYERCONTEXT2 *layer, FEATURECONTEXT2 *f,
                   POINT at)
{
  GR_CONTEXT *gc = plur_GetChartAreaGC(wi);
  gr_SetColor(gc, db->DispMode == PL_DISPMODE_NIGHT ? 15 : 0);
  gr_SetGMode(gc, 0);
  const UCHAR u = layer->ucUnitOfMeasure;
  const SINT from = u == 3 ? 1 : u == 4 ? 2 : 0;
  const SINT to = db->DepthUnit == PL_FEET ? 1 : db->DepthUnit == PL_FATHOMS ? 2 : 0;
  SINT whole = 0, tenths = 0;
  UCHAR flags = 0;
  ConvertSpotSoundings(f->sFeatureRecordInfo.fValue, from, to, &whole, &tenths, &flags);
  if (flags & PL_SOUNDING_NO_TENTHS) tenths = -1;
  PrintSpotSoundings(wi, at.x, at.y, (flags & PL_SOUNDING_UNDERLINE) != 0, whole, tenths);
  gr_SetColor(gc, 0);
  gr_SetGMode(gc, 0);
}

}  // namespace

ERRORCODE plr_PrintText(PLTK_WINDOWINFO *wi, const char *text, FONTINDEX font, const POINT *at)
{
  GR_CONTEXT *gc = plur_GetChartAreaGC(wi);
  ERRORCODE res = gr_SetAbsPenPos(gc, at->x, at->y);
  if (CL_IsError(res)) return res;
  res = gr_SetFontType(gc, font);
  if (CL_IsError(res)) return res;
  res = gr_PrintString(gc, (const UCHAR *)text);
  return CL_IsError(res) ? res : CL_SUCCESS;
}

ERRORCODE plr_ProcessPointLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map,
                                RESOURCECONTEXT2 *resources, FEATURECONTEXT2 *feature, UCHAR layerCode,
                                SINT selector, POINT_LAYER_DATA *data, NAVAID_GROUPDATA *navaids,
                                LIGHT_GROUPDATA *lights, UINT32 category)
{
  Pivot_Table_Point = selector == 0 ? Pivot_Table_Point_PLTK : Pivot_Table_Point_ObjInfo;
  clearData(data);
  const UCHAR id = layerCode & 0xFC;
  if (!hasRule(id)) {
    setIcon(data, kPoint, kPointDrawData[plu_GetIndex(layerCode)]);
    return CL_SUCCESS;
  }
  const Rule r{map, feature, resources, db, data};
  return applyRule(wi, db, r, id, selector, navaids, lights, category);
}

ERRORCODE plr_GetPointData(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                           FEATURECONTEXT2 *feature, UCHAR layerCode, SINT selector, POINT_LAYER_DATA *data,
                           NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights, UINT32 category)
{
  clearData(data);
  const UCHAR id = layerCode & 0xFC;
  if (!hasRule(id)) return CL_SUCCESS;
  const Rule r{map, feature, resources, db, data};
  // Never draws sectors; a group's end still clears both groups.
  return applyRule(wi, db, r, id, selector == 0 ? 1 : selector, navaids, lights, category);
}

ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                              LAYERCONTEXT2 *layer)
{
  GR_CONTEXT *gc = plur_GetChartAreaGC(wi);
  const UCHAR code = layer->sLayerInformation.ucLayerCode;
  const bool night = db->DispMode == PL_DISPMODE_NIGHT;
  gr_SetColor(gc, (code == kSoundings || code == kAnnotations || code == kSeabed) && night ? 15 : 0);
  gr_SetGMode(gc, 0);
  gr_SetTranspAttr(gc, 1, 7);
  LIGHT_GROUPDATA lights;
  NAVAID_GROUPDATA navaids;
  pl_ClearLightGroupData(&lights);
  pl_ClearNavaidGroupData(&navaids);
  POINT_LAYER_DATA data;
  FEATURECONTEXT2 feature{};
  for (SINT count = 1;; count++) {
    ERRORCODE res = plr_NextShownFeature(wi, db, map, layer, &feature);
    if (res == CH2_WARN_END_OF_FEATURES) return CL_SUCCESS;
    if (!CL_IsSuccess(res)) return res;
    const bool skipped = code == kSoundings && db->ChartDetail == PL_DETAILED && !wi->pltGroupOn[0];
    if (!skipped) {
      const POINT view{feature.sFeatureRecordInfo.lxViewCoordinates, feature.sFeatureRecordInfo.lyViewCoordinates};
      POINT at{};
      res = plr_RotatePointOnChartArea(wi, &view, 1, &at);
      if (CL_IsError(res)) return res;
      if (code == kSoundings) {
        printSounding(wi, db, layer, &feature, at);
      } else {
        res = plr_ProcessPointLayer(wi, db, map, resources, &feature, code, 0, &data, &navaids, &lights,
                                    layer->sLayerInformation.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation);
        if (CL_IsError(res)) return res;
        if ((code & 0xFC) == kAnnotations) {
          res = drawAnnotation(wi, db, map, &feature, &data, at);
        } else {
          res = printIcon(gc, data.Icon, at.x - data.HotSpot.x, at.y - data.HotSpot.y);
          if (!CL_IsError(res) && data.Text[0] != 0) res = plr_PrintText(wi, data.Text, kTextFont, &at);
        }
        if (CL_IsError(res)) return res;
      }
    }
    if (count % 64 == 0 && wi->pCheckpointFunction != nullptr && wi->pCheckpointFunction()) return PL_ERR_CANCELLED;
  }
}
