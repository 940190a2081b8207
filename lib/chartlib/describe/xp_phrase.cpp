// The shared parts of the phrase builders and the language-independent phrase patterns.
#include "chartlib/describe/xp_phrase.h"

#include "chartlib/describe/xp_values.h"
#include "chartlib/util/ut_string.h"

namespace {

constexpr UINT16 kOBJNAM = 109, kVALSOU = 143, kWATLEV = 151;
constexpr SINT kRocksRow = 1408;
constexpr SINT kNameCutAt = 1020;  // P09: the text up to the end of the name

// Phrase value + offset (modulo 256) when the value lies in first..last, else 0.
SINT Indexed(SINT value, SINT first, SINT last, SINT offset) {
  return value >= first && value <= last ? (value + offset) & 0xFF : 0;
}

void AddValueText(XpText &t, UINT16 objectCode, UINT16 code, const XP_OBJECT_VALUE *value) {
  char s[XP_TEXT_SIZE] = {};
  xp_getstring_from_attrib_value(objectCode, &code, value, s);
  t.Add(s);
}

// attribute name ":" converted value " " unit label
void AddMeasure(XpText &t, const XP_OBJ_DESCR *d, SINT slot) {
  char value[XP_TEXT_SIZE] = {}, unit[8] = {};
  xp_ConvertUnits(d, slot, value, unit);
  t.Add(xp_GetExtendS57AttributeEncodingText(d->uiObjCode[slot])).Add(":").Add(value).Add(" ").Add(unit);
}

// [" (", value text, ")"]
void InParentheses(XpText &t, UINT16 objectCode, UINT16 code, const XP_OBJECT_VALUE *value) {
  if (!value) return;
  AddValueText(t.Add(" ("), objectCode, code, value);
  t.Add(")");
}

XpText &ClassAndName(XpText &t, UINT16 objectCode, SINT hasName, const char *name) {
  return t.Add(xp_ch2_GetS57CodeTextShortDescription(objectCode)).PatternName(hasName, name);
}

bool ValidSlot(const XP_OBJ_DESCR *d, SINT slot) { return slot >= 0 && slot < d->iMaxLines && slot < XP_MAX_SLOTS; }

}  // namespace

XpText &XpText::Add(const char *s) {
  while (s && *s && len_ < XP_TEXT_SIZE - 1) buf_[len_++] = *s++;
  buf_[len_] = 0;
  return *this;
}

XpText &XpText::Phrase(SINT n) {
  char piece[XP_PHRASE_PIECE + 1];
  ut_strncpy(piece, xp_GetLangString(n), XP_PHRASE_PIECE);
  return Add(piece);
}

XpText &XpText::BuilderName(SINT hasName, const char *name) {
  if (!hasName) return *this;
  Add(" ");
  if (name[0] == '"') return Add(name);
  return Add("\"").Add(name).Add("\"");
}

XpText &XpText::PatternName(SINT hasName, const char *name) {
  if (!hasName) return *this;
  if (name[0] == '"') return Add(name);
  return Add(" \"").Add(name).Add("\"");
}

void XpText::CopyTo(char *text) const { ut_strcpy(text, buf_); }

SINT xp_ColourPhrase(UCHAR colour, SINT set) { return Indexed(colour, 1, 13, set); }
SINT xp_LightCharacterPhrase(UCHAR c) { return c <= 20 ? Indexed(c, 2, 20, 92) : Indexed(c, 21, 29, 88); }
SINT xp_FogSignalPhrase(UCHAR category) { return Indexed(category, 1, 10, 117); }
SINT xp_BuoyClassPhrase(UINT16 objectCode) { return Indexed(objectCode, 11, 16, 117); }
SINT xp_BeaconClassPhrase(UINT16 objectCode) { return Indexed(objectCode, 5, 9, 129); }
SINT xp_CardinalPhrase(UCHAR direction) { return Indexed(direction, 1, 4, 138); }
SINT xp_BuoyShapePhrase(UCHAR shape) { return Indexed(shape, 1, 8, 149); }
SINT xp_BeaconShapePhrase(UCHAR shape) { return Indexed(shape, 1, 7, 157); }
SINT xp_TopmarkShapePhrase(UCHAR shape, UCHAR lastShape) { return Indexed(shape, 1, lastShape, 164); }

bool xp_AddColours(XpText &t, const XP_OBJECT_VALUE &colours, SINT set) {
  const SINT n = colours.unAttributeValue.sList.iNoInList;
  for (SINT i = 0; i < n && i < XP_MAX_LIST_VALUES; ++i) {
    if (i) t.Add("-");
    t.Phrase(xp_ColourPhrase(colours.unAttributeValue.sList.ucAttributeListValue[i], set));
  }
  return n > 0;
}

void xp_AddNumber(XpText &t, FLOAT v) {
  char s[XP_TEXT_SIZE];
  xp_FormatNumber(v, "% 3.1f", s);
  t.Add(s);
}

bool xp_FindEnum(const XP_OBJ_DESCR *d, UINT16 objectCode, UINT16 attributeCode, UCHAR *value) {
  SINT slot = 0, found = 0;
  xp_search_attrib_code(objectCode, attributeCode, d, &slot, &found);
  if (found) *value = d->unObjValue[slot].unAttributeValue.ucEnum;
  return found;
}

void xp_GetObjectName(const XP_OBJ_DESCR *d, UINT16 objectCode, SINT *hasName, char *name) {
  SINT slot = 0;
  name[0] = 0;
  xp_search_attrib_code(objectCode, kOBJNAM, d, &slot, hasName);
  if (*hasName)
    xp_GetResourceText(objectCode, static_cast<UINT16>(d->unObjValue[slot].unAttributeValue.ulUnsignedInteger), name);
}

ERRORCODE xp_lang_idependent_phrase01(UINT16 objectCode, SINT hasName, const char *name, UINT16 categoryCode,
                                      const XP_OBJECT_VALUE *category, const XP_OBJ_DESCR *d, SINT soundingSlot,
                                      const XP_OBJECT_VALUE *waterLevel, char *text) {
  XpText t;
  ClassAndName(t, objectCode, hasName, name).Add(" (");
  if (category) AddValueText(t, objectCode, categoryCode, category);
  if (ValidSlot(d, soundingSlot)) {
    char value[XP_TEXT_SIZE] = {}, unit[8] = {};
    xp_ConvertUnits(d, soundingSlot, value, unit);
    t.Add(", ").Add(xp_GetExtendS57AttributeEncodingText(kVALSOU)).Add(":").Add(value).Add(" ").Add(unit);
  }
  if (waterLevel) AddValueText(t.Add(", "), objectCode, kWATLEV, waterLevel);
  t.Add(")").CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase02(UINT16 objectCode, SINT hasName, const char *name, const XP_OBJ_DESCR *d,
                                      SINT firstSlot, SINT secondSlot, char *text) {
  XpText t;
  ClassAndName(t, objectCode, hasName, name).Add(" (");
  if (ValidSlot(d, firstSlot)) AddMeasure(t, d, firstSlot);
  if (ValidSlot(d, secondSlot)) AddMeasure(t.Add(", "), d, secondSlot);
  t.Add(")").CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase03(UINT16 objectCode, SINT hasName, const char *name, const XP_OBJ_DESCR *d,
                                      SINT lowSlot, SINT highSlot, UINT16 unitCode, const XP_OBJECT_VALUE *unit,
                                      char *text) {
  XpText t;
  ClassAndName(t, objectCode, hasName, name).Add(" (");
  char value[XP_TEXT_SIZE] = {}, lowUnit[8] = {}, highUnit[8] = {};
  xp_ConvertUnits(d, ValidSlot(d, lowSlot) ? lowSlot : -1, value, lowUnit);
  if (ValidSlot(d, lowSlot)) t.Add(value);
  if (ValidSlot(d, highSlot)) {
    xp_ConvertUnits(d, highSlot, value, highUnit);
    t.Add("-").Add(value);
  }
  if (unit) AddValueText(t.Add(" "), objectCode, unitCode, unit);
  t.Add(" ").Add(lowUnit).Add(")").CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase04(UINT16 objectCode, SINT hasName, const char *name, UINT16 code,
                                      const XP_OBJECT_VALUE *value, char *text) {
  XpText t;
  if (value) AddValueText(t, objectCode, code, value);
  t.PatternName(hasName, name).CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase05(UINT16 objectCode, SINT hasName, const char *name, UINT16 code,
                                      const XP_OBJECT_VALUE *value, char *text) {
  XpText t;
  ClassAndName(t, objectCode, hasName, name);
  InParentheses(t, objectCode, code, value);
  t.CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase06(UINT16 objectCode, SINT hasName, const char *name, UINT16 firstCode,
                                      const XP_OBJECT_VALUE *first, UINT16 secondCode, const XP_OBJECT_VALUE *second,
                                      char *text) {
  XpText t;
  ClassAndName(t, objectCode, hasName, name).Add(" (");
  if (first) {
    AddValueText(t, objectCode, firstCode, first);
    if (second) AddValueText(t.Add(", "), objectCode, secondCode, second);
  } else if (second) {
    AddValueText(t, objectCode, secondCode, second);
  }
  t.Add(")").CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase07(UINT16 objectCode, SINT hasName, const char *name, const XP_OBJ_DESCR *d,
                                      SINT valueSlot, UINT16 unitCode, const XP_OBJECT_VALUE *unit, char *text) {
  XpText t;
  ClassAndName(t, objectCode, hasName, name).Add(" (");
  char value[XP_TEXT_SIZE] = {}, label[8] = {};
  xp_ConvertUnits(d, ValidSlot(d, valueSlot) ? valueSlot : -1, value, label);
  if (ValidSlot(d, valueSlot)) t.Add(value);
  if (unit) AddValueText(t.Add(" "), objectCode, unitCode, unit);
  t.Add(" ").Add(label).Add(")").CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase08(char *text) {
  text[0] = 0;
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase09(UINT16 objectCode, SINT hasName, const char *name, char *text) {
  XpText t;
  t.Add(xp_ch2_GetS57CodeTextShortDescription(objectCode));
  if (hasName) {
    const bool quoted = name[0] == '"';
    const SINT lead = t.Length() + (quoted ? 0 : 2);
    char cut[XP_TEXT_SIZE];
    const SINT room = kNameCutAt - lead;
    ut_strncpy(cut, name, room > 0 ? room : 0);
    if (room <= 0) cut[0] = 0;
    if (quoted) t.Add(cut);
    else t.Add(" \"").Add(cut).Add("\"");
  }
  t.CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase10(UINT16 objectCode, SINT hasName, const char *name, UINT16 firstCode,
                                      const XP_OBJECT_VALUE *first, UINT16 secondCode, const XP_OBJECT_VALUE *second,
                                      char *text) {
  XpText t;
  if (first) AddValueText(t, objectCode, firstCode, first);
  t.PatternName(hasName, name);
  InParentheses(t, objectCode, secondCode, second);
  t.CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase11(UINT16 objectCode, const XP_OBJ_DESCR *d, char *text) {
  XpText t;
  t.Add(xp_GetLangSystemTextResourcesString(kRocksRow));
  SINT slot = 0, found = 0;
  xp_search_attrib_code(objectCode, kWATLEV, d, &slot, &found);
  const UCHAR level = found ? d->unObjValue[slot].unAttributeValue.ucEnum : 0;
  if (level >= 3 && level <= 5) InParentheses(t, objectCode, kWATLEV, &d->unObjValue[slot]);
  t.CopyTo(text);
  return CL_SUCCESS;
}

ERRORCODE xp_lang_idependent_phrase12(UINT16 objectCode, UINT16 code, const XP_OBJECT_VALUE *value, char *text) {
  XpText t;
  if (value) AddValueText(t, objectCode, code, value);
  t.CopyTo(text);
  return CL_SUCCESS;
}

