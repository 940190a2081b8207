// Attribute value texts, unit conversion, class and attribute names, chart texts and layers.
#include "chartlib/describe/xp_values.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chartlib/describe/xp_format.h"
#include "chartlib/util/ut_string.h"

namespace {

constexpr UINT16 kLITCHR = 101, kCOLOUR = 72, kSIGPER = 128, kVALNMR = 142;
constexpr SINT kRowNotAvailable = 2, kRowUnknown = 3;
constexpr UINT16 kNotAvailableValue = 254;
constexpr SINT kShortNameBase = 1332, kMakerShortNameBase = 1252;
constexpr UINT16 kLastClass = 159, kFirstMakerClass = 200, kLastMakerClass = 216;
constexpr SINT kMaxText = XP_TEXT_SIZE - 1;

// The factors are the single-precision values of the chart maker's constants.
constexpr DOUBLE kMetreToFeet = 3.2808399200439453, kMetreToFathoms = 0.5470200181007385;
constexpr DOUBLE kFeetToMetre = 0.30480000376701355, kFeetToFathoms = 0.16666999459266663;
constexpr DOUBLE kFathomsToMetre = 1.8287999629974365, kFathomsToFeet = 6.0;

const char kUnitLabels[XP_UNIT_LABELS][8] = {"", "'", "m", "ft", "fms", "\xB0", "", "NM", "kt", "t", "s", "mm", "Hz"};

struct LayerRun {
  UCHAR layer;
  UCHAR first, last;
};
const LayerRun kLayers[] = {
    {8, 3, 3},     {8, 31, 32},   {8, 38, 38},   {8, 51, 51},   {8, 64, 64},   {8, 139, 139}, {8, 142, 142},
    {12, 1, 2},    {12, 137, 137}, {16, 201, 201}, {20, 202, 202}, {24, 24, 26}, {24, 30, 30}, {28, 35, 35},
    {32, 4, 4},    {32, 17, 18},  {32, 108, 108}, {32, 125, 125}, {32, 151, 151}, {36, 41, 42}, {36, 46, 46},
    {40, 204, 204}, {44, 53, 53}, {48, 59, 61},   {48, 92, 92},  {52, 20, 21},  {52, 203, 203}, {56, 70, 70},
    {60, 29, 29},  {60, 74, 74},  {60, 132, 133}, {64, 19, 19},  {64, 57, 57},  {64, 76, 76},  {64, 107, 107},
    {64, 128, 128}, {68, 78, 78}, {68, 91, 91},   {72, 206, 206}, {76, 81, 90}, {76, 212, 212}, {80, 93, 93},
    {84, 126, 126}, {84, 135, 135}, {84, 138, 138}, {84, 158, 158}, {88, 5, 9}, {88, 11, 16}, {88, 40, 40},
    {88, 56, 56},  {88, 71, 73},  {88, 109, 112}, {88, 118, 118}, {88, 121, 121}, {88, 124, 124}, {88, 143, 143},
    {88, 205, 205}, {92, 96, 96}, {96, 97, 99},   {100, 102, 104}, {104, 10, 10}, {104, 23, 23}, {104, 33, 33},
    {104, 45, 45}, {104, 47, 47}, {104, 50, 50},  {104, 54, 54}, {104, 58, 58}, {104, 63, 63}, {104, 65, 66},
    {104, 80, 80}, {104, 94, 94}, {104, 101, 101}, {104, 105, 105}, {108, 113, 113}, {112, 75, 75},
    {116, 120, 120}, {116, 207, 207}, {120, 208, 208}, {124, 154, 154}, {128, 27, 28}, {128, 100, 100},
    {128, 123, 123}, {128, 129, 130}, {128, 134, 134}, {132, 209, 209}, {136, 131, 131}, {140, 136, 136},
    {144, 37, 37}, {144, 144, 144}, {144, 157, 157}, {148, 34, 34}, {148, 48, 49}, {148, 52, 52}, {148, 69, 69},
    {148, 95, 95}, {148, 106, 106}, {148, 115, 117}, {148, 119, 119}, {148, 140, 140}, {148, 145, 150},
    {148, 152, 152}, {148, 210, 210}, {152, 211, 211}, {156, 153, 153}, {160, 36, 36}, {160, 55, 55},
    {160, 67, 67}, {160, 77, 77}, {160, 79, 79}, {160, 127, 127}, {164, 155, 155}, {168, 44, 44}, {168, 68, 68},
    {172, 22, 22}, {172, 39, 39}, {172, 43, 43}, {172, 62, 62}, {172, 114, 114}, {172, 122, 122}, {172, 156, 156},
    {176, 159, 159}, {176, 213, 213}, {180, 141, 141}, {184, 215, 215}, {188, 214, 214},
};

const XP_ATTRIBUTE_ENCODING *FindAttribute(UINT16 code) {
  for (SINT i = 0; i < XP_ENCODING_ROWS - 1; ++i)
    if (xp_sglAttributeEncodingTable[i].usCode == code) return &xp_sglAttributeEncodingTable[i];
  return nullptr;
}

// Identifier of a class name; -1 for a code that has none.
SINT ClassNameId(UINT16 code) {
  if (code <= kLastClass) return kShortNameBase + 2 * code;
  if (code >= kFirstMakerClass && code <= kLastMakerClass) return kMakerShortNameBase + 2 * code;
  return -1;
}

RESOURCECONTEXT2 *ContextOf(UINT16 objectCode) {
  if (objectCode == XP_OBJ_PORT_SERVICE) return xp_GetPortServicesResourceContext();
  if (objectCode == XP_OBJ_PANORAMIC_PHOTO) return xp_GetPanoramicResourceContext();
  return xp_GetChartResourceContext();
}

void Copy(char *text, const char *from, SINT max) {
  ut_strncpy(text, from ? from : "", max);
}

}  // namespace

void xp_FormatNumber(FLOAT v, const char *format, char *text) {
  if (std::fabs(v) < 2147483648.0 && static_cast<FLOAT>(static_cast<SLONG>(v)) == v) {
    ut_itoa(static_cast<SLONG>(v), text, 10);
    return;
  }
  if (!std::isfinite(v) || std::fabs(v) >= 1e15) {  // beyond what the formatter's scaling holds
    text[0] = 0;
    return;
  }
  ut_sprintf(text, format, v);
}

const char *xp_ch2_GetAttributeEnumText(UINT16 attributeCode, UINT16 value) {
  const XP_ATTRIBUTE_ENCODING *a = FindAttribute(attributeCode);
  if (!a || a->usTextBase == 0 || (a->cStorage != 'E' && a->cStorage != 'L') || value == 0) return nullptr;
  if (value == kNotAvailableValue) return xp_GetLangSystemTextResourcesString(kRowNotAvailable);
  // A value beyond the attribute's own texts would read the next attribute's.
  if (value > kNotAvailableValue || value > a->usTextCount)
    return xp_GetLangSystemTextResourcesString(kRowUnknown);
  return xp_ch2_GetResourceTextSystem(a->usTextBase + value - 1);
}

const char *xp_ch2_GetResourceTextSystem(SINT id) {
  if (id < 0 || id >= XP_SYSTEM_TEXT_IDS) return "";
  return xp_GetLangSystemTextResourcesString(xp_SystemTextResourcesLL[id]);
}

const char *xp_ch2_GetS57CodeTextShortDescription(UINT16 objectCode) {
  const SINT id = ClassNameId(objectCode);
  return id < 0 ? "" : xp_ch2_GetResourceTextSystem(id);
}

const char *xp_ch2_GetS57CodeTextDetailedDescription(UINT16 objectCode) {
  const SINT id = ClassNameId(objectCode);
  return id < 0 ? "" : xp_ch2_GetResourceTextSystem(id + 1);
}

const char *xp_GetExtendS57AttributeEncodingText(SINT row) {
  if (row < 0 || row >= XP_ENCODING_ROWS) return "";
  return xp_GetLangAttributeString(LLextendS57AttributeEncodingTextTable[row]);
}

ERRORCODE xp_ch2_GetResourceText(UINT16 id, RESOURCECONTEXT2 *rc, char *text, UINT16 *length) {
  if (id < 9) {
    const char *s = xp_ch2_GetResourceTextSystem(id);
    const SINT n = ut_strlen(s);
    if (n < *length) *length = static_cast<UINT16>(n);
    std::memcpy(text, s, *length);
    return CH2_WARN_TEXT_ID_LOW;
  }
  if (!rc) return CH2_WARN_NO_TEXT;
  return ch2_GetResourceText(id, rc, reinterpret_cast<UCHAR *>(text), length);
}

ERRORCODE xp_GetResourceText(UINT16 objectCode, UINT16 id, char *text) {
  std::memset(text, 0, XP_TEXT_SIZE);
  UINT16 length = kMaxText;
  const ERRORCODE r = xp_ch2_GetResourceText(id, ContextOf(objectCode), text, &length);
  if (CL_IsSuccess(r)) text[length < kMaxText ? length : kMaxText] = 0;
  return r;
}

void xp_getstring_from_attrib_value(UINT16 objectCode, const UINT16 *attributeCode, const XP_OBJECT_VALUE *value,
                                    char *text) {
  const XP_ATTRIB_VALUE &v = value->unAttributeValue;
  switch (value->ucAttributeType) {
    case CH2_ATTR_ENUM:
      Copy(text, xp_ch2_GetAttributeEnumText(*attributeCode, v.ucEnum), kMaxText);
      break;
    case CH2_ATTR_LIST:
      Copy(text, v.sList.iNoInList > 0 ? xp_ch2_GetAttributeEnumText(*attributeCode, v.sList.ucAttributeListValue[0])
                                       : nullptr,
           kMaxText);
      break;
    case CH2_ATTR_FLOAT:
      xp_FormatNumber(v.fFloat, "% 4.2f", text);
      break;
    case CH2_ATTR_SIGNED:
      ut_itoa(v.slSignedInteger, text, 10);
      break;
    case CH2_ATTR_UNSIGNED:
      std::snprintf(text, XP_TEXT_SIZE, "%lu", static_cast<unsigned long>(v.ulUnsignedInteger));
      break;
    case CH2_ATTR_STRING: {
      const SINT n = v.sString.iNoOfCharsInString < 0 ? 0 : v.sString.iNoOfCharsInString;
      ut_strncpy(text, v.sString.cString, n < XP_MAX_STRING_CHARS ? n : XP_MAX_STRING_CHARS);
      break;
    }
    case CH2_ATTR_RESOURCE:
      xp_GetResourceText(objectCode, static_cast<UINT16>(v.ulUnsignedInteger), text);
      break;
    default:
      return;
  }
  if (objectCode != XP_OBJ_PORT_SERVICE) xp_MakeStringLowerCase(text);
}

void xp_get_light_attrib_values(SINT *hasCharacter, UCHAR *character, SINT *hasColour, XP_OBJECT_VALUE *colour,
                                SINT *hasPeriod, FLOAT *period, SINT *hasRange, FLOAT *range, const XP_OBJ_DESCR *d) {
  SINT slot = 0;
  xp_search_attrib_code(XP_OBJ_LIGHT, kLITCHR, d, &slot, hasCharacter);
  if (*hasCharacter) *character = d->unObjValue[slot].unAttributeValue.ucEnum;
  xp_search_attrib_code(XP_OBJ_LIGHT, kCOLOUR, d, &slot, hasColour);
  if (*hasColour) *colour = d->unObjValue[slot];
  xp_search_attrib_code(XP_OBJ_LIGHT, kSIGPER, d, &slot, hasPeriod);
  if (*hasPeriod) *period = d->unObjValue[slot].unAttributeValue.fFloat;
  xp_search_attrib_code(XP_OBJ_LIGHT, kVALNMR, d, &slot, hasRange);
  if (*hasRange) *range = d->unObjValue[slot].unAttributeValue.fFloat;
}

DOUBLE xp_ConvertMetertoFeet(DOUBLE v) { return v * kMetreToFeet; }
DOUBLE xp_ConvertMetertoFathoms(DOUBLE v) { return v * kMetreToFathoms; }
DOUBLE xp_ConvertFeetToMeter(DOUBLE v) { return v * kFeetToMetre; }
DOUBLE xp_ConvertFeetToFathoms(DOUBLE v) { return v * kFeetToFathoms; }
DOUBLE xp_ConvertFathomsToMeters(DOUBLE v) { return v * kFathomsToMetre; }
DOUBLE xp_ConvertFathomsToFeet(DOUBLE v) { return v * kFathomsToFeet; }

const char *xp_GetsPlUnitLabel(SINT unit) { return unit >= 0 && unit < XP_UNIT_LABELS ? kUnitLabels[unit] : ""; }

ERRORCODE xp_ConvertUnits(const XP_OBJ_DESCR *d, SINT slot, char *value, char *unit) {
  FLOAT v = 0.0;
  SINT u = 0;
  if (slot >= 0 && slot < d->iMaxLines && slot < XP_MAX_SLOTS) {
    if (d->unObjValue[slot].ucAttributeType == CH2_ATTR_FLOAT) v = d->unObjValue[slot].unAttributeValue.fFloat;
    u = d->ucObjType[slot] >> 4;
  }
  if (u >= XP_UNIT_METRES && u <= XP_UNIT_FATHOMS) {
    // Rows: stored unit; columns: depth unit metres, feet, fathoms.
    static const DOUBLE kFactor[3][3] = {{1.0, kMetreToFeet, kMetreToFathoms},
                                         {kFeetToMetre, 1.0, kFeetToFathoms},
                                         {kFathomsToMetre, kFathomsToFeet, 1.0}};
    SINT depth = xp_GetDepthUnit();
    if (depth < XP_DEPTH_METRES || depth > XP_DEPTH_FATHOMS) depth = XP_DEPTH_METRES;
    if (u - XP_UNIT_METRES != depth - XP_DEPTH_METRES) v *= kFactor[u - XP_UNIT_METRES][depth - XP_DEPTH_METRES];
    u = XP_UNIT_METRES + depth - XP_DEPTH_METRES;
  }
  ut_strcpy(unit, xp_GetsPlUnitLabel(u));
  xp_FormatNumber(v, "% 4.2f", value);
  return CL_SUCCESS;
}

UCHAR xp_GetLayerCodeFromS57Code(UINT16 objectCode) {
  for (const LayerRun &r : kLayers)
    if (objectCode >= r.first && objectCode <= r.last) return r.layer;
  return XP_NO_LAYER;
}

