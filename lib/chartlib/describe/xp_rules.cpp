// Rule selection, the single-object rules and the master and slave sentences.
#include "chartlib/describe/xp_rules.h"

#include "chartlib/describe/xp_format.h"
#include "chartlib/describe/xp_phrase.h"
#include "chartlib/describe/xp_values.h"

namespace {

enum : UINT16 {
  kBOYSHP = 2, kCATCAM = 11, kCATFOG = 26, kCATLMK = 36, kCOLOUR = 72, kDRVAL1 = 82, kDRVAL2 = 83, kDUNITS = 84,
  kFUNCTN = 89, kHORCLR = 92, kNATION = 106, kRESTRN = 120, kTOPSHP = 135, kVALSOU = 143, kVERCLR = 146,
  kWATLEV = 151, kZIPCDE = 202, kTELNUM = 221, kSTRNAM = 223, kCITYNM = 224, kCOUNTY = 225, kSTANAM = 226,
};
enum : SINT { kBuilderHaving = 14, kBuilderAnd = 15, kBuilderEnd = 16 };
constexpr UCHAR kFixed = 1;

struct Found {
  SINT slot = -1;
  const XP_OBJECT_VALUE *value = nullptr;
};

Found Find(const XP_OBJ_DESCR *d, UINT16 objectCode, UINT16 attributeCode) {
  SINT slot = 0, found = 0;
  xp_search_attrib_code(objectCode, attributeCode, d, &slot, &found);
  Found f;
  if (found) {
    f.slot = slot;
    f.value = &d->unObjValue[slot];
  }
  return f;
}

bool HasColours(const XP_OBJ_DESCR *d, UINT16 objectCode) {
  const Found f = Find(d, objectCode, kCOLOUR);
  return f.value && f.value->unAttributeValue.sList.iNoInList > 0;
}

struct Name {
  SINT has = 0;
  char text[XP_TEXT_SIZE];
  Name(const XP_OBJ_DESCR *d, UINT16 objectCode) { xp_GetObjectName(d, objectCode, &has, text); }
};

ERRORCODE Builder(SINT n, const XP_OBJ_DESCR *d, char *text) {
  const XP_PHRASE_BUILDER b = xp_GetPhraseBuilder(n);
  text[0] = 0;
  if (b) b(d, text);
  return CL_SUCCESS;
}

ERRORCODE Rule36(UINT16 obj, const XP_OBJ_DESCR *d, char *text) {
  const Name name(d, obj);
  return xp_lang_idependent_phrase09(obj, name.has, name.text, text);
}

// Rules 01-05 and 18: a builder when the deciding attributes are there, else rule 36.
ERRORCODE BuilderOr36(bool condition, SINT builder, UINT16 obj, const XP_OBJ_DESCR *d, char *text) {
  return condition ? Builder(builder, d, text) : Rule36(obj, d, text);
}

ERRORCODE LightRule(const XP_OBJ_DESCR *d, char *text) {
  SINT hasCharacter = 0, hasColour = 0, hasPeriod = 0, hasRange = 0;
  UCHAR character = 0;
  XP_OBJECT_VALUE colour{};
  FLOAT period = 0, range = 0;
  xp_get_light_attrib_values(&hasCharacter, &character, &hasColour, &colour, &hasPeriod, &period, &hasRange, &range, d);
  if (!hasCharacter) return Builder(20, d, text);
  if (hasColour && colour.unAttributeValue.sList.iNoInList <= 0) return Rule36(XP_OBJ_LIGHT, d, text);
  if (character == kFixed) {
    if (!hasColour) return Builder(19, d, text);
    return Builder(hasRange ? 7 : 8, d, text);
  }
  if (!hasColour) return Builder(hasPeriod ? 17 : 18, d, text);
  if (hasPeriod) return Builder(hasRange ? 3 : 4, d, text);
  return Builder(hasRange ? 5 : 6, d, text);
}

ERRORCODE LandmarkRule(UINT16 obj, const XP_OBJ_DESCR *d, char *text) {
  const Name name(d, obj);
  const Found function = Find(d, obj, kFUNCTN), category = Find(d, obj, kCATLMK);
  if (category.value)
    return xp_lang_idependent_phrase10(obj, name.has, name.text, kCATLMK, category.value, kFUNCTN, function.value,
                                       text);
  return xp_lang_idependent_phrase05(obj, name.has, name.text, kFUNCTN, function.value, text);
}

// Rules 21, 22 and 32: class, name, attribute text in parentheses.
ERRORCODE AttributeInParentheses(UINT16 obj, UINT16 attribute, const XP_OBJ_DESCR *d, char *text) {
  const Found f = Find(d, obj, attribute);
  if (!f.value) return Rule36(obj, d, text);
  const Name name(d, obj);
  return xp_lang_idependent_phrase05(obj, name.has, name.text, attribute, f.value, text);
}

// Rules 25, 26 and 31: attribute text, then the name.
ERRORCODE AttributeThenName(UINT16 obj, UINT16 attribute, const XP_OBJ_DESCR *d, char *text) {
  const Found f = Find(d, obj, attribute);
  if (!f.value) return Rule36(obj, d, text);
  const Name name(d, obj);
  return xp_lang_idependent_phrase04(obj, name.has, name.text, attribute, f.value, text);
}

// Rules 23, 24 and 29: clearances.
ERRORCODE Clearances(UINT16 obj, const XP_OBJ_DESCR *d, char *text) {
  const Found vertical = Find(d, obj, kVERCLR);
  if (!vertical.value) return Rule36(obj, d, text);
  const Name name(d, obj);
  return xp_lang_idependent_phrase02(obj, name.has, name.text, d, vertical.slot, Find(d, obj, kHORCLR).slot, text);
}

ERRORCODE DangerRule(UINT16 obj, UINT16 category, const XP_OBJ_DESCR *d, char *text) {
  const Found c = Find(d, obj, category);
  if (!c.value) return Rule36(obj, d, text);
  const Name name(d, obj);
  return xp_lang_idependent_phrase01(obj, name.has, name.text, category, c.value, d, Find(d, obj, kVALSOU).slot,
                                     Find(d, obj, kWATLEV).value, text);
}

ERRORCODE DepthRangeRule(UINT16 obj, const XP_OBJ_DESCR *d, char *text) {
  const Found low = Find(d, obj, kDRVAL1);
  if (!low.value) return Rule36(obj, d, text);
  const Name name(d, obj);
  return xp_lang_idependent_phrase03(obj, name.has, name.text, d, low.slot, Find(d, obj, kDRVAL2).slot, kDUNITS,
                                     Find(d, obj, kDUNITS).value, text);
}

ERRORCODE RestrictionRule(UINT16 obj, UINT16 category, const XP_OBJ_DESCR *d, char *text) {
  const Found r = Find(d, obj, kRESTRN), c = Find(d, obj, category);
  if (!r.value && !c.value) return Rule36(obj, d, text);
  const Name name(d, obj);
  return xp_lang_idependent_phrase06(obj, name.has, name.text, kRESTRN, r.value, category, c.value, text);
}

ERRORCODE MeasuredRule(UINT16 obj, UINT16 valueCode, UINT16 unitCode, const XP_OBJ_DESCR *d, char *text) {
  const Found v = Find(d, obj, valueCode);
  if (!v.value) return Rule36(obj, d, text);
  const Name name(d, obj);
  return xp_lang_idependent_phrase07(obj, name.has, name.text, d, v.slot, unitCode, Find(d, obj, unitCode).value, text);
}

ERRORCODE PortServiceRule(UINT16 obj, const XP_OBJ_DESCR *d, char *text) {
  XpText t;
  const Name name(d, obj);
  if (name.has) t.Add(name.text).Add(" ");
  struct Part {
    UINT16 code;
    const char *after;
  };
  static const Part kParts[] = {{kTELNUM, " - "}, {kSTRNAM, " "}, {kCITYNM, " "}, {kSTANAM, " "},
                                {kCOUNTY, " "},   {kNATION, " "}, {kZIPCDE, ""}};
  for (const Part &p : kParts) {
    const Found f = Find(d, obj, p.code);
    if (!f.value) continue;
    char value[XP_TEXT_SIZE];
    xp_lang_idependent_phrase12(obj, p.code, f.value, value);
    t.Add(value).Add(p.after);
  }
  t.CopyTo(text);
  return CL_SUCCESS;
}

// Attribute of the object classes that share rules 21/22, 25/26, 28, 31 and 32; 0 for another code.
UINT16 Selector(const UINT16 (*table)[2], SINT n, UINT16 obj) {
  for (SINT i = 0; i < n; ++i)
    if (table[i][0] == obj) return table[i][1];
  return 0;
}

const UINT16 kRule21[][2] = {{19, 89}, {101, 47}, {131, 62}};
const UINT16 kRule25[][2] = {{94, 39}, {97, 43}};
const UINT16 kRule28[][2] = {{96, 42}, {159, 70}};
const UINT16 kRule31[][2] = {{4, 8},    {18, 10},  {39, 20},  {43, 21},  {44, 23},  {59, 24},  {62, 29},
                             {65, 30},  {66, 31},  {67, 32},  {107, 48}, {108, 49}, {112, 51}, {123, 54},
                             {124, 55}, {125, 56}, {128, 59}, {129, 60}, {130, 61}, {134, 57}};
const UINT16 kRule32[][2] = {{2, 7},     {3, 99},    {22, 12},   {24, 120},  {28, 14},   {29, 15},   {30, 16},
                             {33, 18},   {35, 19},   {45, 22},   {52, 120},  {68, 120},  {69, 120},  {77, 37},
                             {95, 41},   {98, 44},   {100, 45},  {102, 120}, {106, 120}, {118, 5},   {126, 108},
                             {127, 58},  {132, 63},  {133, 63},  {137, 120}, {144, 6},   {148, 120}, {149, 120},
                             {150, 120}, {155, 67},  {157, 68},  {158, 69}};
const UINT16 kRule33[][2] = {{1, 7}, {92, 38}, {93, 40}, {99, 48}, {120, 52}};
const UINT16 kRule34[][3] = {{42, 138, 84}, {75, 85, 96}, {141, 82, 84}};

template <size_t N>
UINT16 SelectorOf(const UINT16 (&table)[N][2], UINT16 obj) {
  return Selector(table, static_cast<SINT>(N), obj);
}

// Appends the phrase of one part of a master sentence.
ERRORCODE AddPart(XpText &t, char part, UINT16 master, const XP_OBJ_DESCR *d) {
  char phrase[XP_TEXT_SIZE] = {};
  ERRORCODE r = CL_SUCCESS;
  switch (part) {
    case ' ': t.Add(" "); return CL_SUCCESS;
    case 'M': r = xp_IdentifyTextStringRule(master, d, phrase); break;
    case 'L': r = xp_IdentifyTextStringRule(XP_OBJ_LIGHT, d, phrase); break;
    case 'F': r = xp_IdentifyTextStringRule(XP_OBJ_FOG_SIGNAL, d, phrase); break;
    case 'T': r = xp_IdentifyTextStringRule(XP_OBJ_TOPMARK, d, phrase); xp_FormatTextString(phrase); break;
    case 'P': r = xp_IdentifyTextStringRule(XP_OBJ_POI_WRECK, d, phrase); xp_FormatTextString(phrase); break;
    case 'H': r = Builder(kBuilderHaving, d, phrase); break;
    case 'A': r = Builder(kBuilderAnd, d, phrase); break;
    case 'E': r = Builder(kBuilderEnd, d, phrase); break;
  }
  if (CL_IsError(r)) return r;
  t.Add(phrase);
  return r;
}

// A master sentence by its parts: M master, L light, F fog signal, T topmark, P point of interest, H "having",
// A "and", E sentence end, ' ' a blank.
ERRORCODE MasterSentence(const XP_OBJ_DESCR *d, char *text, const char *parts) {
  XpText t;
  const UINT16 master = d->uiObjCode[0] & 0xFF;
  ERRORCODE r = CL_SUCCESS;
  for (const char *p = parts; *p; ++p) {
    r = AddPart(t, *p, master, d);
    if (CL_IsError(r)) return r;
  }
  t.CopyTo(text);
  return r;
}

}  // namespace

ERRORCODE xp_masterslave_object_rule01(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "M H L A FE T"); }
ERRORCODE xp_masterslave_object_rule02(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "M H LE T"); }
ERRORCODE xp_masterslave_object_rule03(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "M H FE T"); }
ERRORCODE xp_masterslave_object_rule04(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "M H L A FE"); }
ERRORCODE xp_masterslave_object_rule05(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "M H LE"); }
ERRORCODE xp_masterslave_object_rule06(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "M H FE"); }
ERRORCODE xp_masterslave_object_rule07(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "ME T"); }
ERRORCODE xp_masterslave_object_rule08(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "ME"); }
ERRORCODE xp_masterslave_object_rule09(const XP_OBJ_DESCR *d, char *text) { return MasterSentence(d, text, "ME P"); }

ERRORCODE xp_IdentifyTextStringRule(UINT16 obj, const XP_OBJ_DESCR *d, char *text) {
  switch (obj) {
    case 12: case 13: case 14: case 15: case 16:
      return BuilderOr36(HasColours(d, obj), 1, obj, d, text);
    case 6: case 7: case 8: case 9:
      return BuilderOr36(HasColours(d, obj), 2, obj, d, text);
    case 40:
      return BuilderOr36(HasColours(d, obj), 11, obj, d, text);
    case 11:
      return BuilderOr36(Find(d, obj, kCATCAM).value != nullptr, 12, obj, d, text);
    case 5:
      return BuilderOr36(Find(d, obj, kCATCAM).value != nullptr, 13, obj, d, text);
    case XP_OBJ_LIGHT:
      return LightRule(d, text);
    case XP_OBJ_FOG_SIGNAL:
      return Builder(Find(d, obj, kCATFOG).value ? 9 : 21, d, text);
    case XP_OBJ_TOPMARK:
      return BuilderOr36(Find(d, obj, kTOPSHP).value && HasColours(d, obj), 10, obj, d, text);
    case 76:
      return LandmarkRule(obj, d, text);
    case 17: case 25: case 103:
      return Clearances(obj, d, text);
    case 72: case 73:
      return Rule36(obj, d, text);
    case 26: case 41: case 46: case 104:
      return DepthRangeRule(obj, d, text);
    case 81: case 82: case 83: case 84: case 85: case 86: case 87: case 88: case 89: case 90:
      return xp_lang_idependent_phrase08(text);
    case 154:
      return xp_lang_idependent_phrase11(obj, d, text);
    case XP_OBJ_PORT_SERVICE:
      return PortServiceRule(obj, d, text);
    default:
      break;
  }
  if (const UINT16 a = SelectorOf(kRule21, obj)) return AttributeInParentheses(obj, a, d, text);
  if (const UINT16 a = SelectorOf(kRule25, obj)) return AttributeThenName(obj, a, d, text);
  if (const UINT16 a = SelectorOf(kRule28, obj)) return DangerRule(obj, a, d, text);
  if (const UINT16 a = SelectorOf(kRule31, obj)) return AttributeThenName(obj, a, d, text);
  if (const UINT16 a = SelectorOf(kRule32, obj)) return AttributeInParentheses(obj, a, d, text);
  if (const UINT16 a = SelectorOf(kRule33, obj)) return RestrictionRule(obj, a, d, text);
  for (const auto &m : kRule34)
    if (m[0] == obj) return MeasuredRule(obj, m[1], m[2], d, text);
  return Rule36(obj, d, text);
}

ERRORCODE xp_GetNaturalLanguageString_SingleObject(const XP_OBJ_DESCR *d, char *text) {
  text[0] = 0;
  if (d->iMaxLines <= 0) return CL_SUCCESS;
  const ERRORCODE r = xp_IdentifyTextStringRule(d->uiObjCode[0] & 0xFF, d, text);
  char end[XP_TEXT_SIZE] = {};
  Builder(kBuilderEnd, d, end);
  XpText t;
  t.Add(text).Add(end).CopyTo(text);
  return r;
}

ERRORCODE xp_GetNaturalLanguageString_MasterSlaveObject(const XP_OBJ_DESCR *d, char *text) {
  const XP_MASTER_RELATION_INFO &m = d->sMasterRelationInfo;
  const int key = m.ucNoofSlaves * 8 + (m.isLightPresent ? 4 : 0) + (m.isFogSignalPresent ? 2 : 0) +
                  (m.isTopMarkPresent ? 1 : 0);
  switch (key) {
    case 3 * 8 + 7: return xp_masterslave_object_rule01(d, text);
    case 2 * 8 + 5: return xp_masterslave_object_rule02(d, text);
    case 2 * 8 + 3: return xp_masterslave_object_rule03(d, text);
    case 2 * 8 + 6: return xp_masterslave_object_rule04(d, text);
    case 1 * 8 + 4: return xp_masterslave_object_rule05(d, text);
    case 1 * 8 + 2: return xp_masterslave_object_rule06(d, text);
    case 1 * 8 + 1: return xp_masterslave_object_rule07(d, text);
    case 0: return xp_masterslave_object_rule08(d, text);
    case 1 * 8: return xp_masterslave_object_rule09(d, text);
    default: return CL_SUCCESS;  // not one of the groups a sentence is made for
  }
}

ERRORCODE xp_GetNaturalLanguageString(const XP_OBJ_DESCR *d, char *text, SINT *status) {
  const ERRORCODE r = d->sMasterRelationInfo.isMaster ? xp_GetNaturalLanguageString_MasterSlaveObject(d, text)
                                                      : xp_GetNaturalLanguageString_SingleObject(d, text);
  if (CL_IsError(r)) return r;
  xp_FormatTextString(text);
  *status = 0;
  return CL_SUCCESS;
}

