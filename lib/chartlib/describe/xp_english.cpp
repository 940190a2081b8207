// The English phrase builders.
#include "chartlib/describe/xp_phrase.h"
#include "chartlib/describe/xp_values.h"

namespace {

constexpr UINT16 kBOYSHP = 2, kBCNSHP = 1, kCATCAM = 11, kCATFOG = 26, kCOLOUR = 72, kTOPSHP = 135;
constexpr UINT16 kDaymark = 40, kCardinalBuoy = 11, kCardinalBeacon = 5;

enum : SINT {
  kEnd = 1, kLight = 3, kPeriodOf = 4, kSeconds = 5, kRangeOf = 6, kMiles = 7, kFixedLight = 8, kFogSignal = 9,
  kDaymarkWord = 10, kTopmarkWord = 11, kHaving = 12, kWith = 13, kAnd = 14, kCardinalBuoyWord = 128,
  kCardinalBeaconWord = 134,
};

struct Light {
  SINT hasCharacter = 0, hasColour = 0, hasPeriod = 0, hasRange = 0;
  UCHAR character = 0;
  XP_OBJECT_VALUE colour{};
  FLOAT period = 0, range = 0;
  explicit Light(const XP_OBJ_DESCR *d) {
    xp_get_light_attrib_values(&hasCharacter, &character, &hasColour, &colour, &hasPeriod, &period, &hasRange, &range,
                               d);
  }
};

bool FindColours(const XP_OBJ_DESCR *d, UINT16 objectCode, XP_OBJECT_VALUE *colours) {
  SINT slot = 0, found = 0;
  xp_search_attrib_code(objectCode, kCOLOUR, d, &slot, &found);
  if (found) *colours = d->unObjValue[slot];
  return found && colours->unAttributeValue.sList.iNoInList > 0;
}

// [colours of the object, then " "]
void OptionalColours(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode, SINT set) {
  XP_OBJECT_VALUE colours{};
  if (FindColours(d, objectCode, &colours)) {
    xp_AddColours(t, colours, set);
    t.Add(" ");
  }
}

void AddName(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode) {
  SINT hasName = 0;
  char name[XP_TEXT_SIZE];
  xp_GetObjectName(d, objectCode, &hasName, name);
  t.BuilderName(hasName, name);
}

// " ", 13, " ", 4, [" ", period], " ", 5
void PeriodPart(XpText &t, const Light &l) {
  t.Add(" ").Phrase(kWith).Add(" ").Phrase(kPeriodOf);
  if (l.hasPeriod) xp_AddNumber(t.Add(" "), l.period);
  t.Add(" ").Phrase(kSeconds);
}

// " ", 6, [" ", range], " ", 7
void RangePart(XpText &t, const Light &l) {
  t.Add(" ").Phrase(kRangeOf);
  if (l.hasRange) xp_AddNumber(t.Add(" "), l.range);
  t.Add(" ").Phrase(kMiles);
}

// colours (set B), " ", character, " ", 3
void ColouredCharacter(XpText &t, const Light &l) {
  xp_AddColours(t, l.colour, XP_COLOURS_B);
  t.Add(" ").Phrase(xp_LightCharacterPhrase(l.character)).Add(" ").Phrase(kLight);
}

void Phrase(char *text, SINT n) { XpText().Phrase(n).CopyTo(text); }

void eng00(const XP_OBJ_DESCR *d, char *text) {
  XpText().Add(xp_ch2_GetS57CodeTextShortDescription(d->uiObjCode[0])).CopyTo(text);
}

// Builders 01 and 02: [colours, " "], class phrase, [" ", shape phrase], [name] of the description's object.
void Aid(const XP_OBJ_DESCR *d, char *text, SINT set, SINT (*classPhrase)(UINT16), UINT16 shapeCode,
         SINT (*shapePhrase)(UCHAR)) {
  XpText t;
  const UINT16 code = d->uiObjCode[0];
  OptionalColours(t, d, code, set);
  t.Phrase(classPhrase(code));
  UCHAR shape = 0;
  if (xp_FindEnum(d, code, shapeCode, &shape)) t.Add(" ").Phrase(shapePhrase(shape));
  AddName(t, d, code);
  t.CopyTo(text);
}

void eng01(const XP_OBJ_DESCR *d, char *text) {
  Aid(d, text, XP_COLOURS_C, xp_BuoyClassPhrase, kBOYSHP, xp_BuoyShapePhrase);
}

void eng02(const XP_OBJ_DESCR *d, char *text) {
  Aid(d, text, XP_COLOURS_D, xp_BeaconClassPhrase, kBCNSHP, xp_BeaconShapePhrase);
}

// Builders 03-06: colours, character, "light", then the period and the range where the builder has them.
void ColouredLight(const XP_OBJ_DESCR *d, char *text, bool period, bool range) {
  const Light l(d);
  XpText t;
  ColouredCharacter(t, l);
  if (period) PeriodPart(t, l);
  if (range) {
    t.Add(" ").Phrase(period ? kAnd : kWith);
    RangePart(t, l);
  }
  t.CopyTo(text);
}

void eng03(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, true, true); }
void eng04(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, true, false); }
void eng05(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, false, true); }
void eng06(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, false, false); }

void eng07(const XP_OBJ_DESCR *d, char *text) {
  const Light l(d);
  XpText t;
  if (l.hasColour && xp_AddColours(t, l.colour, XP_COLOURS_A)) t.Add(" ");
  t.Phrase(kFixedLight).Add(" ").Phrase(kWith);
  RangePart(t, l);
  t.CopyTo(text);
}

void eng08(const XP_OBJ_DESCR *d, char *text) {
  const Light l(d);
  XpText t;
  if (l.hasColour && xp_AddColours(t, l.colour, XP_COLOURS_A)) t.Add(" ");
  t.Phrase(kFixedLight).CopyTo(text);
}

void eng09(const XP_OBJ_DESCR *d, char *text) {
  UCHAR category = 0;
  XpText t;
  if (xp_FindEnum(d, XP_OBJ_FOG_SIGNAL, kCATFOG, &category))
    t.Phrase(xp_FogSignalPhrase(category)).Add(" ").Phrase(kFogSignal);
  t.CopyTo(text);
}

void eng10(const XP_OBJ_DESCR *d, char *text) {
  XpText t;
  OptionalColours(t, d, XP_OBJ_TOPMARK, XP_COLOURS_E);
  t.Phrase(kTopmarkWord);
  UCHAR shape = 0;
  if (xp_FindEnum(d, XP_OBJ_TOPMARK, kTOPSHP, &shape)) t.Phrase(xp_TopmarkShapePhrase(shape));
  t.Phrase(kEnd).CopyTo(text);
}

void eng11(const XP_OBJ_DESCR *d, char *text) {
  XpText t;
  OptionalColours(t, d, kDaymark, XP_COLOURS_F);
  t.Phrase(kDaymarkWord);
  AddName(t, d, kDaymark);
  t.CopyTo(text);
}

void Cardinal(const XP_OBJ_DESCR *d, char *text, UINT16 objectCode, SINT word) {
  XpText t;
  UCHAR direction = 0;
  if (xp_FindEnum(d, objectCode, kCATCAM, &direction)) t.Phrase(xp_CardinalPhrase(direction));
  t.Add(" ").Phrase(word);
  AddName(t, d, objectCode);
  t.CopyTo(text);
}

void eng12(const XP_OBJ_DESCR *d, char *text) { Cardinal(d, text, kCardinalBuoy, kCardinalBuoyWord); }
void eng13(const XP_OBJ_DESCR *d, char *text) { Cardinal(d, text, kCardinalBeacon, kCardinalBeaconWord); }
void eng14(const XP_OBJ_DESCR *, char *text) { Phrase(text, kHaving); }
void eng15(const XP_OBJ_DESCR *, char *text) { Phrase(text, kAnd); }
void eng16(const XP_OBJ_DESCR *, char *text) { Phrase(text, kEnd); }

void eng17(const XP_OBJ_DESCR *d, char *text) {
  const Light l(d);
  XpText t;
  if (l.hasCharacter) t.Phrase(xp_LightCharacterPhrase(l.character)).Add(" ");
  t.Phrase(kLight);
  PeriodPart(t, l);
  t.CopyTo(text);
}

void eng18(const XP_OBJ_DESCR *d, char *text) {
  const Light l(d);
  XpText t;
  if (l.hasCharacter) t.Phrase(xp_LightCharacterPhrase(l.character)).Add(" ");
  t.Phrase(kLight).CopyTo(text);
}

void eng19(const XP_OBJ_DESCR *, char *text) { Phrase(text, kFixedLight); }
void eng20(const XP_OBJ_DESCR *, char *text) { Phrase(text, kLight); }
void eng21(const XP_OBJ_DESCR *, char *text) { Phrase(text, kFogSignal); }

}  // namespace

const XP_PHRASE_BUILDER Eng_PhraseConstr[XP_BUILDER_COUNT] = {
    eng00, eng01, eng02, eng03, eng04, eng05, eng06, eng07, eng08, eng09, eng10,
    eng11, eng12, eng13, eng14, eng15, eng16, eng17, eng18, eng19, eng20, eng21,
};

