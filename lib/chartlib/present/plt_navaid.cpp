// Lights and navigation aids: members of one navaid position are collected feature by feature; each gets its icon
// from the collection so far, and the light sectors of the whole group are drawn when its last member arrives.
#include "chartlib/present/plt_navaid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chartlib/present/plt_point.h"
#include "chartlib/present/plt_symbols.h"

namespace {

enum : UCHAR {
  BCNCAR = 5, BCNISD = 6, BCNLAT = 7, BCNSAW = 8, BCNSPP = 9, BOYCAR = 11, BOYINB = 12, BOYISD = 13, BOYLAT = 14,
  BOYSAW = 15, BOYSPP = 16, BRIDGE = 17, BUISGL = 19, DAYMAR = 40, FOGSIG = 56, LIGHTS = 71, LITFLT = 72,
  LITVES = 73, LNDMRK = 76, MORFAC = 94, OFSPLF = 97, PILPNT = 101, RADLNE = 109, RADRFL = 110, RADSTA = 112,
  RDOSTA = 118, RETRFL = 121, RTPBCN = 124, SLCONS = 131, TOPMAR = 143,
};
enum : UINT16 {
  BCNSHP = 1, BOYSHP = 2, CATCAM = 11, CATLIT = 35, CATRAS = 51, COLOUR = 72, LITVIS = 102, MARSYS = 103,
  SECTR1 = 122, SECTR2 = 123, TOPSHP = 135, VALNMR = 142,
};
enum : BMAPTYPE { kNavaids = 53, kPoint = 55, kLights = 57, kSmNavaids = 60, kSmallLights = 64 };
constexpr ULONG kNone = 255;
constexpr DOUBLE kDegToRad = 0.017453292522222223;

struct HotSpots {
  BMAPTYPE id;
  const SINT (*pivots)[2];
  SINT count;
};

// What the view range says; false when it cannot be read.
bool largeView(MAPCONTEXT2 *map, bool *large)
{
  DOUBLE range = 0;
  if (CL_IsError(ctk2r_GetViewRange(map, &range))) return false;
  *large = range <= 0.5;
  return true;
}

UINT32 iconWithHot(BMAPTYPE table, SINT icon, POINT *hot)
{
  if (icon < 0 || icon > 254) {
    if (hot) *hot = POINT{0, 0};
    return PL_NO_ICON;
  }
  const UINT32 packed = pl_PackIcon(table, (BMAPTABLENDX)icon);
  if (hot) *hot = pl_IconHotSpot(pl_UnpackIcon(packed));
  return packed;
}

// Navaids (53) in large views, SMNavaids (60) in small ones, each with its own number.
UINT32 bySize(bool large, SINT largeIcon, SINT smallIcon, POINT *hot)
{
  return large ? iconWithHot(kNavaids, largeIcon, hot) : iconWithHot(kSmNavaids, smallIcon, hot);
}

// A light's or aid's list attribute: its first 15 values, 255 for the rest; the count read.
ERRORCODE readList(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, UINT16 code, ULONG *values, SINT *count)
{
  for (SINT i = 0; i < PL_LIST_VALUES; i++) values[i] = kNone;
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  const ERRORCODE res = ch2_GetSpecificAttribute(map, f, &a, code);
  if (count) *count = 0;
  if (CL_IsError(res)) return res;
  if (!CL_IsSuccess(res)) return CL_SUCCESS;
  SINT n = 0;
  if (a.ucAttributeType == CH2_ATTR_LIST) {
    n = std::clamp(a.uAttributeValue.sList.iNoInList, (SINT)0, PL_LIST_VALUES);
    for (SINT i = 0; i < n; i++) values[i] = a.uAttributeValue.sList.ucAttributeListValue[i];
  } else if (a.ucAttributeType == CH2_ATTR_ENUM) {
    n = 1;
    values[0] = a.uAttributeValue.ucEnum;
  }
  if (count) *count = n;
  return CL_SUCCESS;
}

ERRORCODE readEnum(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, UINT16 code, ULONG *value)
{
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  const ERRORCODE res = ch2_GetSpecificAttribute(map, f, &a, code);
  if (CL_IsError(res)) return res;
  if (CL_IsSuccess(res) && a.ucAttributeType == CH2_ATTR_ENUM) *value = a.uAttributeValue.ucEnum;
  return CL_SUCCESS;
}

// The first colours of the aid are exactly these (n counts only when exact).
bool colours(const NAVAID_DATA *d, std::initializer_list<ULONG> pattern, bool exact = true)
{
  if (exact ? d->iNoInList != (SINT)pattern.size() : d->iNoInList < (SINT)pattern.size()) return false;
  SINT i = 0;
  for (ULONG c : pattern) {
    if (d->ulColour[i++] != c) return false;
  }
  return true;
}

bool structureClass(UCHAR p)
{
  return (p >= 5 && p <= 9) || (p >= 11 && p <= 16) || p == BRIDGE || p == BUISGL || p == DAYMAR || p == LITFLT ||
         p == LITVES || p == LNDMRK || p == MORFAC || p == OFSPLF || p == PILPNT || p == SLCONS;
}

// Offsets within a block of buoy artwork: each shape has its pictures in this order of colour patterns.
enum BuoyPattern : SINT {
  kGeneric = 0, kRed, kGreen, kYellow, kBlack, kRedGreenRed, kGreenRedGreen, kSafe, kIsolated, kNorth, kSouth,
  kEast, kWest, kRedGreen, kGreenRed, kWhite, kOrange,
};

// First large icon of each buoy shape's block and the number of patterns the block holds. Shape 8 (spar) shares
// the block of shape 5; an unlisted shape takes the pillar block.
struct BuoyBlock {
  SINT first, patterns;
};
BuoyBlock buoyBlock(ULONG shape)
{
  switch (shape) {
    case 1: return {60, 17};   // conical
    case 2: return {37, 17};   // can
    case 3: return {94, 17};   // spherical
    case 5: case 8: return {111, 17};  // spar
    case 6: return {24, 6};    // barrel
    case 7: return {128, 7};   // super-buoy
    default: return {77, 17};  // pillar
  }
}

// The INT buoys other than cardinal: the colour pattern of the class within the block of the shape; a pattern the
// block lacks gives the block's plain buoy. The small icon is the large one less 4 (the small sheet leaves out
// the four lateral daymarks before the buoys).
//   BOYINB, BOYSPP: one colour white, black, red, green, yellow or orange; otherwise plain
//   BOYISD: the isolated-danger pattern; BOYSAW: the safe-water pattern
//   BOYLAT: red, green, red-green-red, green-red-green, red-green, green-red; otherwise plain
SINT intBuoyPattern(UCHAR cls, const NAVAID_DATA *d)
{
  if (cls == BOYISD) return kIsolated;
  if (cls == BOYSAW) return kSafe;
  if (cls == BOYLAT) {
    if (colours(d, {3})) return kRed;
    if (colours(d, {4})) return kGreen;
    if (colours(d, {3, 4, 3})) return kRedGreenRed;
    if (colours(d, {4, 3, 4})) return kGreenRedGreen;
    if (colours(d, {3, 4})) return kRedGreen;
    if (colours(d, {4, 3})) return kGreenRed;
    return kGeneric;
  }
  if (d->iNoInList != 1) return kGeneric;
  switch (d->ulColour[0]) {
    case 1: return kWhite;
    case 2: return kBlack;
    case 3: return kRed;
    case 4: return kGreen;
    case 6: return kYellow;
    case 11: return kOrange;
    default: return kGeneric;
  }
}

UINT32 intBuoy(bool large, UCHAR cls, const NAVAID_DATA *d, POINT *hot)
{
  const BuoyBlock b = buoyBlock(d->ulBoyshp);
  const SINT p = intBuoyPattern(cls, d);
  const SINT icon = b.first + (p < b.patterns ? p : kGeneric);
  return bySize(large, icon, icon - 4, hot);
}

UINT32 intCardinalBuoy(bool large, const NAVAID_DATA *d, POINT *hot)
{
  static const struct {
    ULONG catcam;
    SINT offset;
    std::initializer_list<ULONG> pattern;
  } kQuadrants[] = {{1, kNorth, {2, 6}}, {2, kEast, {2, 6, 2}}, {3, kSouth, {6, 2}}, {4, kWest, {6, 2, 6}}};
  SINT quadrant = -1;
  bool exactCount = false;
  for (const auto &q : kQuadrants) {
    if (d->ulCatcam == q.catcam && colours(d, q.pattern, false)) {
      quadrant = q.offset;
      exactCount = d->iNoInList == (SINT)q.pattern.size();
    }
  }
  SINT icon = 77 + (quadrant >= 0 ? quadrant : 0);  // the base: a pillar
  const ULONG shape = d->ulBoyshp;
  if (shape >= 1 && shape <= 8) {
    const BuoyBlock b = buoyBlock(shape);
    const bool countChecked = shape == 1 || shape == 2 || (shape == 3 && quadrant != kWest);
    if (d->iNoInList == 0) {
      icon = b.first;
    } else if (shape <= 5 && quadrant >= 0 && (!countChecked || exactCount)) {
      icon = b.first + quadrant;
    }
  }
  return bySize(large, icon, icon - 4, hot);
}

UINT32 intBeacon(bool large, UCHAR cls, const NAVAID_DATA *d, POINT *hot)
{
  const SINT n = d->iNoInList;
  const ULONG k = d->ulColour[0];
  SINT base = 4;
  switch (cls) {
    case BCNCAR:
      base = colours(d, {2, 6}) ? 9 : colours(d, {6, 2}) ? 10 : colours(d, {2, 6, 2}) ? 11 : colours(d, {6, 2, 6}) ? 12 : 4;
      break;
    case BCNISD: base = 13; break;
    case BCNSAW: base = 14; break;
    case BCNLAT:
      if (k == 3) base = n == 1 ? 1 : colours(d, {3, 4}) ? 15 : colours(d, {3, 4, 3}) ? 7 : 4;
      else if (k == 4) base = n == 1 ? 2 : colours(d, {4, 3}) ? 16 : colours(d, {4, 3, 4}) ? 8 : 4;
      break;
    case BCNSPP:
      if (n == 1) base = k == 6 ? 3 : k == 7 ? 6 : (k == 8 || k == 11) ? 5 : 4;
      break;
    default: break;
  }
  SINT largeIcon = base, smallIcon = base;
  switch (d->ulBcnshp) {
    case 1: if (n == 0) largeIcon = smallIcon = 18; break;
    case 3: if (n == 0) largeIcon = 23, smallIcon = 19; break;
    case 4: if (n == 0) largeIcon = smallIcon = 17; break;
    case 6: if (n == 0) largeIcon = 152, smallIcon = 137; break;
    case 5: case 7:
      if (cls == BCNCAR) {
        const ULONG q = d->ulCatcam;
        if (q == 1 && colours(d, {2, 6})) largeIcon = smallIcon = 9;
        else if (q == 2 && colours(d, {2, 6, 2})) largeIcon = smallIcon = 11;
        else if (q == 3 && colours(d, {6, 2})) largeIcon = smallIcon = 10;
        else if (q == 4 && colours(d, {6, 2, 6})) largeIcon = smallIcon = 12;
      } else if (cls == BCNSPP && n == 1) {
        if (k == 2) largeIcon = smallIcon = 4;
        else if (k == 6) largeIcon = smallIcon = 3;
        else if (k == 7) largeIcon = smallIcon = 6;
        else if (k == 8 || k == 11) largeIcon = smallIcon = 5;
      }
      break;
    default: break;
  }
  return bySize(large, largeIcon, smallIcon, hot);
}

UINT32 usBuoyOrBeacon(bool large, UCHAR cls, const NAVAID_DATA *d, POINT *hot)
{
  const SINT n = d->iNoInList;
  const ULONG k = d->ulColour[0];
  auto both = [&](SINT icon) { return bySize(large, icon, icon, hot); };
  auto big = [&](SINT icon) { return iconWithHot(kNavaids, icon, hot); };
  switch (cls) {
    case BCNCAR: return both(4);
    case BCNISD: return both(colours(d, {2, 3, 2}) ? 13 : 4);
    case BCNLAT: {
      const bool red = colours(d, {3}) || colours(d, {3, 4}) || colours(d, {3, 4, 3});
      const bool green = colours(d, {4}) || colours(d, {4, 3}) || colours(d, {4, 3, 4});
      if (red) return both(d->ulMarsys == 1 ? 19 : d->ulMarsys == 2 ? 21 : 1);
      if (green) return both(d->ulMarsys == 1 ? 22 : d->ulMarsys == 2 ? 20 : 2);
      return n == 0 ? both(4) : iconWithHot(kNavaids, -1, hot);
    }
    case BCNSAW:
      return both(n >= 2 && ((k == 1 && d->ulColour[1] == 3) || (k == 3 && d->ulColour[1] == 1)) ? 14 : 4);
    case BCNSPP:
      return both(n == 1 ? (k == 6 ? 3 : k == 7 ? 6 : (k == 8 || k == 11) ? 5 : 4) : 4);
    case BOYCAR: return bySize(large, 81, 77, hot);
    case BOYINB: return big(140 + (n == 1 && k == 3 ? 2 : n == 1 && k == 4 ? 3 : 1));
    case BOYISD: return big(140 + 7);
    case BOYLAT:
      return big(140 + (colours(d, {3}) ? 2 : colours(d, {3, 4}) ? 9 : colours(d, {3, 4, 3}) ? 5
                        : colours(d, {4}) ? 3 : colours(d, {4, 3}) ? 10 : colours(d, {4, 3, 4}) ? 6 : 1));
    case BOYSAW: return big(140 + 8);
    case BOYSPP: return big(140 + (n == 1 && k == 6 ? 4 : n >= 2 && k == 3 && d->ulColour[1] == 4 ? 9 : 1));
    default: return iconWithHot(kNavaids, -1, hot);
  }
}

UINT32 topmark(bool large, PL_PRESENTATION presentation, const NAVAID_DATA *d, POINT *hot)
{
  const ULONG k = d->ulColour[0];
  SINT l = -1;
  switch (d->ulTopshp) {
    case 1: l = k == 3 ? 176 : k == 4 ? 177 : 163; break;
    case 2: l = 164; break;
    case 3: l = k == 3 ? 178 : 169; break;
    case 4: l = 170; break;
    case 5: l = k == 3 ? 174 : k == 4 ? 175 : 171; break;
    case 6: l = 172; break;
    case 7: l = 173; break;
    case 10: l = 168; break;
    case 11: l = 167; break;
    case 13: l = 165; break;
    case 14: l = 166; break;
    default: break;
  }
  if (presentation == PL_TOGGLE_US) {
    const ULONG s = d->ulTopshp;
    if (s != 4 && s != 10 && s != 11 && s != 13 && s != 14) l = -1;
  }
  return l < 0 ? iconWithHot(kNavaids, -1, hot) : bySize(large, l, l - 23, hot);
}

// Starting-table icons of a light by colour: green, yellow, red, other.
SINT lightByColour(ULONG k, bool large, SINT green, SINT yellow, SINT red, SINT other)
{
  const SINT icon = k == 4 ? green : k == 6 ? yellow : k == 3 ? red : other;
  return large ? icon : icon - 1;
}

// Whether the sector from s1 clockwise to s2 holds a strictly inside it.
bool inside(DOUBLE a, DOUBLE s1, DOUBLE s2)
{
  if (s2 < s1) s2 += 360.0;
  if (a < s1) a += 360.0;
  return a > s1 && a < s2;
}

DOUBLE span(DOUBLE s1, DOUBLE s2) { return (s2 < s1 ? s2 + 360.0 : s2) - s1; }

GL_COLOUR sectorColour(ULONG colour)
{
  switch (colour) {
    case 1: case 6: return 11;
    case 3: return 9;
    case 4: return 10;
    default: return 13;
  }
}

void drawSectors(GR_CONTEXT *gc, SINT x, SINT y, DOUBLE rotation, const LIGHT_GROUPDATA *lights)
{
  for (SINT i = 0; i <= lights->iIndex && i < PL_GROUP_MEMBERS; i++) {
    const SECTOR_DATA &s = lights->sSectorData[i];
    if (!s.bIsSectorPresent) continue;
    const LIGHT_DATA &l = lights->sLightData[i];
    const ULONG vis = l.ulLitvis[0];
    gr_SetDrawingTool(gc, BRUSH);
    if (vis == 3 || vis == 7 || vis == 8) {
      gr_SetColor(gc, 8);
      gr_SetPixelSize(gc, 1);
      gr_SetPatternType(gc, 0);
      gr_SetPatternIndex(gc, 2);
      gr_SetPatternStatus(gc, 1);
      gr_ResetPattern(gc);
    } else {
      gr_SetColor(gc, sectorColour(l.ulColour[0]));
      gr_SetPixelSize(gc, 2);
      gr_SetPatternStatus(gc, 0);
    }
    const DOUBLE s1 = s.fSectr1, s2 = s.fSectr2;
    if (s1 == s2 || s1 == -1.0 || s2 == -1.0) {
      gr_SetAbsPenPos(gc, x, y);
      gr_DrawArc(gc, 0, 0, 0.0, 3.141592654, 30);
      gr_SetAbsPenPos(gc, x, y);
      gr_DrawArc(gc, 0, 0, 3.141592654, 6.283185308, 30);
    } else {
      const DOUBLE a1 = rotation + (-90.0 - s1) * kDegToRad, a2 = rotation + (-90.0 - s2) * kDegToRad;
      SINT radius = 60;
      for (SINT j = 0; j <= lights->iIndex && j < PL_GROUP_MEMBERS; j++) {
        const DOUBLE p = lights->sSectorData[j].fSectr1, q = lights->sSectorData[j].fSectr2;
        if (p == -1.0 || q == -1.0) continue;
        const bool overlap = inside(s1, p, q) || inside(s2, p, q) || inside(p, s1, s2) || inside(q, s1, s2);
        if (overlap && span(p, q) > span(s1, s2)) radius = 90;
      }
      gr_SetAbsPenPos(gc, x, y);
      gr_DrawArc(gc, 0, 0, a2, a1, radius);
      plr_DrawOrientedBeam(gc, x, y, 8, 140, 5, &a2, 1, 4);
      plr_DrawOrientedBeam(gc, x, y, 8, 140, 5, &a1, 1, 4);
    }
    gr_SetDrawingTool(gc, STD_PEN);
    gr_SetPatternStatus(gc, 0);
  }
}

ERRORCODE addLight(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, PL_TOGGLE sectorsOn, LIGHT_GROUPDATA *lights)
{
  const SINT n = lights->iIndex + 1;
  if (n >= PL_GROUP_MEMBERS) return PL_ERR_GROUP_FULL;
  LIGHT_DATA &l = lights->sLightData[n];
  ERRORCODE res = readList(map, f, COLOUR, l.ulColour, nullptr);
  if (CL_IsError(res)) return res;
  res = readList(map, f, CATLIT, l.ulCatlit, nullptr);
  if (CL_IsError(res)) return res;
  res = readList(map, f, LITVIS, l.ulLitvis, nullptr);
  if (CL_IsError(res)) return res;
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  res = ch2_GetSpecificAttribute(map, f, &a, VALNMR);
  if (CL_IsError(res)) return res;
  l.fValnmr = CL_IsSuccess(res) && a.ucAttributeType == CH2_ATTR_FLOAT ? a.uAttributeValue.fFloat : 0.0;
  SECTOR_DATA &s = lights->sSectorData[n];
  s.fSectr1 = s.fSectr2 = -1.0;
  s.bIsSectorPresent = 0;
  if (sectorsOn == PL_TOGGLE_ON) {
    for (UINT16 code : {SECTR1, SECTR2}) {
      std::memset(&a, 0, sizeof a);
      res = ch2_GetSpecificAttribute(map, f, &a, code);
      if (CL_IsError(res)) return res;
      if (CL_IsSuccess(res) && a.ucAttributeType == CH2_ATTR_FLOAT) {
        (code == SECTR1 ? s.fSectr1 : s.fSectr2) = a.uAttributeValue.fFloat;
        s.bIsSectorPresent = 1;
      } else if (res == CH2_WARN_VALUE_NOT_AVAILABLE) {
        s.bIsSectorPresent = 1;
      }
    }
  }
  lights->iIndex = n;
  return CL_SUCCESS;
}

ERRORCODE addNavaid(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, NAVAID_GROUPDATA *navaids)
{
  const SINT n = navaids->iIndex + 1;
  if (n >= PL_GROUP_MEMBERS) return PL_ERR_GROUP_FULL;
  NAVAID_DATA &d = navaids->sNavaidData[n];
  navaids->ucObjtype[n] = f->sFeatureRecordInfo.ucS57Type;
  ERRORCODE res = readList(map, f, COLOUR, d.ulColour, &d.iNoInList);
  if (CL_IsError(res)) return res;
  const struct {
    UINT16 code;
    ULONG *value;
  } kWords[] = {{CATRAS, &d.ulCatras}, {TOPSHP, &d.ulTopshp}, {MARSYS, &d.ulMarsys},
                {BOYSHP, &d.ulBoyshp}, {BCNSHP, &d.ulBcnshp}, {CATCAM, &d.ulCatcam}};
  for (const auto &w : kWords) {
    *w.value = kNone;
    res = readEnum(map, f, w.code, w.value);
    if (CL_IsError(res)) return res;
  }
  navaids->iIndex = n;
  return CL_SUCCESS;
}

bool floating(const NAVAID_GROUPDATA *navaids, PL_PRESENTATION presentation)
{
  for (SINT i = 0; i <= navaids->iIndex && i < PL_GROUP_MEMBERS; i++) {
    const UCHAR c = navaids->ucObjtype[i];
    if (presentation == PL_TOGGLE_INT && ((c >= 5 && c <= 9) || (c >= 11 && c <= 16))) return true;
    if (presentation == PL_TOGGLE_US && c >= 12 && c <= 16) return true;
  }
  return false;
}

}  // namespace

namespace {

// The hot spots of an installed icon, or null when the table has no such icon.
const SINT *hotSpotEntry(GBITMAPID icon)
{
  static const HotSpots kTables[] = {
      {53, Pivot_Table_Navaids, 179},     {56, Pivot_Table_SmallWRO, 12},   {57, Pivot_Table_Lights, 14},
      {58, Pivot_Table_WRO, 13},          {59, Pivot_Table_TrackRoute, 26}, {60, Pivot_Table_SMNavaids, 156},
      {64, Pivot_Table_Small_Lights, 25}, {65, Pivot_Table_Panoromic, 16},  {66, Pivot_Table_PSGII, 29},
  };
  if (icon.type == kPoint) return icon.ndx < 54 ? Pivot_Table_Point[icon.ndx] : nullptr;
  for (const HotSpots &t : kTables) {
    if (t.id == icon.type) return icon.ndx < t.count ? t.pivots[icon.ndx] : nullptr;
  }
  return nullptr;
}

}  // namespace

POINT pl_IconHotSpot(GBITMAPID icon)
{
  const SINT *p = hotSpotEntry(icon);
  return p != nullptr ? POINT{p[0], p[1]} : POINT{0, 0};
}

bool pl_IconInstalled(GBITMAPID icon) { return hotSpotEntry(icon) != nullptr; }

void pl_ClearLightGroupData(LIGHT_GROUPDATA *lights)
{
  for (SINT i = 0; i < PL_GROUP_MEMBERS; i++) {
    LIGHT_DATA &l = lights->sLightData[i];
    std::fill(l.ulColour, l.ulColour + PL_LIST_VALUES, kNone);
    std::fill(l.ulCatlit, l.ulCatlit + PL_LIST_VALUES, kNone);
    std::fill(l.ulLitvis, l.ulLitvis + PL_LIST_VALUES, kNone);
    lights->sSectorData[i] = SECTOR_DATA{-1.0, -1.0, 0};
  }
  lights->iIndex = -1;
}

ERRORCODE pl_ClearNavaidGroupData(NAVAID_GROUPDATA *navaids)
{
  for (SINT i = 0; i < PL_GROUP_MEMBERS; i++) {
    navaids->ucObjtype[i] = 255;
    NAVAID_DATA &d = navaids->sNavaidData[i];
    std::fill(d.ulColour, d.ulColour + PL_LIST_VALUES, kNone);
    d.ulCatras = d.ulTopshp = d.ulMarsys = d.ulBoyshp = d.ulBcnshp = d.ulCatcam = kNone;
    d.iNoInList = 0;
  }
  navaids->bIsFloating = 0;
  navaids->iIndex = -1;
  return CL_SUCCESS;
}

UINT32 pl_ProcessLightBitmaps(MAPCONTEXT2 *map, UCHAR parentClass, const LIGHT_DATA *light, POINT *hot,
                              PL_PRESENTATION presentation, SINT mode)
{
  bool large = false;
  if (mode != 1 && !largeView(map, &large)) return iconWithHot(kLights, -1, hot);
  const BMAPTYPE start = large ? kLights : kSmallLights;
  const ULONG k = light->ulColour[0], c = light->ulCatlit[0];
  const UCHAR p = parentClass;
  if (presentation == PL_TOGGLE_INT) {
    if (structureClass(p)) return iconWithHot(start, lightByColour(k, large, 3, 4, 2, 1), hot);
    if (c == 8 || c == 11) return iconWithHot(kLights, 0, hot);
    if (c == 9) return iconWithHot(kLights, 9, hot);
    if (light->fValnmr >= 15.0) {
      return iconWithHot(kSmallLights, large ? lightByColour(k, true, 15, 16, 14, 13) : lightByColour(k, true, 7, 8, 6, 5), hot);
    }
    return iconWithHot(kSmallLights, large ? lightByColour(k, true, 19, 20, 18, 17) : lightByColour(k, true, 23, 24, 22, 21), hot);
  }
  if (presentation == PL_TOGGLE_US) {
    if (c == 8 || c == 11) return iconWithHot(kLights, 0, hot);
    if (c == 9) return iconWithHot(kLights, 9, hot);
    if (p >= 12 && p <= 16) return iconWithHot(kLights, lightByColour(k, true, 12, 13, 11, 10), hot);
    return iconWithHot(start, lightByColour(k, large, 3, 4, 2, 1), hot);
  }
  return iconWithHot(kLights, -1, hot);
}

UINT32 pl_ProcessNavaidBitmaps(MAPCONTEXT2 *map, UCHAR objectClass, const NAVAID_DATA *navaid, POINT *hot,
                               PL_PRESENTATION presentation)
{
  bool large = false;
  if ((presentation != PL_TOGGLE_INT && presentation != PL_TOGGLE_US) || !largeView(map, &large)) {
    return iconWithHot(kNavaids, -1, hot);
  }
  switch (objectClass) {
    case DAYMAR:
      return iconWithHot(kNavaids, navaid->ulTopshp == 24 ? 154 : navaid->ulTopshp == 25 ? 155 : 153, hot);
    case FOGSIG: return iconWithHot(kNavaids, 156, hot);
    case LITFLT: return bySize(large, 157, 138, hot);
    case LITVES: return bySize(large, 158, 139, hot);
    case RADLNE: return iconWithHot(kNavaids, -1, hot);
    case RADRFL: return iconWithHot(kNavaids, 159, hot);
    case RADSTA:
      if (navaid->ulCatras == 1) return iconWithHot(kNavaids, 151, hot);
      if (navaid->ulCatras == 2) return iconWithHot(kNavaids, 160, hot);
      return iconWithHot(kPoint, 10, hot);
    case RDOSTA: return iconWithHot(kNavaids, 160, hot);
    case RTPBCN: return iconWithHot(kNavaids, 161, hot);
    case RETRFL: return iconWithHot(kNavaids, 162, hot);
    case TOPMAR: return topmark(large, presentation, navaid, hot);
    default: break;
  }
  const bool beacon = objectClass >= BCNCAR && objectClass <= BCNSPP;
  const bool buoy = objectClass >= BOYCAR && objectClass <= BOYSPP;
  if (!beacon && !buoy) return iconWithHot(kPoint, 17, hot);
  if (presentation == PL_TOGGLE_US) return usBuoyOrBeacon(large, objectClass, navaid, hot);
  if (beacon) return intBeacon(large, objectClass, navaid, hot);
  return objectClass == BOYCAR ? intCardinalBuoy(large, navaid, hot) : intBuoy(large, objectClass, navaid, hot);
}

ERRORCODE pl_DrawNavaids(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, GR_CONTEXT *gc, GBITMAPID *icon, POINT *hot,
                         SINT x, SINT y, DOUBLE rotation, char *, PL_TOGGLE lightSectorsOn,
                         PL_PRESENTATION presentation, NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights,
                         SINT selector)
{
  UINT32 packed = PL_NO_ICON;
  ERRORCODE res;
  if (feature->sFeatureRecordInfo.ucS57Type == LIGHTS) {
    res = addLight(map, feature, lightSectorsOn, lights);
    if (CL_IsError(res)) return res;
    const bool onFloat = floating(navaids, presentation);
    navaids->bIsFloating = onFloat;
    const LIGHT_DATA *l = &lights->sLightData[lights->iIndex];
    if (lights->sSectorData[lights->iIndex].bIsSectorPresent) {
      bool large = false;
      if (presentation == PL_TOGGLE_INT && onFloat) packed = iconWithHot(kPoint, 53, hot);
      else if (presentation == PL_TOGGLE_INT) packed = largeView(map, &large) ? iconWithHot(kSmallLights, large ? 12 : 4, hot) : iconWithHot(kLights, -1, hot);
      else packed = iconWithHot(kPoint, 52, hot);
    } else {
      packed = pl_ProcessLightBitmaps(map, onFloat ? 16 : 0, l, hot, presentation, 0);
    }
  } else {
    res = addNavaid(map, feature, navaids);
    if (CL_IsError(res)) return res;
    packed = pl_ProcessNavaidBitmaps(map, feature->sFeatureRecordInfo.ucS57Type,
                                     &navaids->sNavaidData[navaids->iIndex], hot, presentation);
  }
  *icon = pl_UnpackIcon(packed);
  if (!feature->sFeatureRecordInfo.bGroupFlag) {
    if (selector == 0 && gc != nullptr) drawSectors(gc, x, y, rotation, lights);
    pl_ClearLightGroupData(lights);
    pl_ClearNavaidGroupData(navaids);
  }
  return CL_SUCCESS;
}

ERRORCODE plr_DrawOrientedBeam(GR_CONTEXT *gc, SINT x, SINT y, GL_COLOUR colour, SINT length, SINT offset,
                               const DOUBLE *angle, BOOL pattern, PTTRNTABLENDX patternIndex)
{
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetColor(gc, colour);
  if (pattern == 1) {
    gr_SetPatternType(gc, 0);
    gr_SetPatternIndex(gc, patternIndex);
    gr_SetPatternStatus(gc, 1);
    gr_ResetPattern(gc);
  }
  const DOUBLE c = std::cos(*angle), s = std::sin(*angle);
  gr_SetAbsPenPos(gc, x, y);
  gr_SetRelPenPos(gc, (SINT)(offset * c), (SINT)(offset * s));
  gr_DrawRelLine(gc, (SINT)(length * c), (SINT)(length * s));
  gr_SetPatternStatus(gc, 0);
  return CL_SUCCESS;
}
