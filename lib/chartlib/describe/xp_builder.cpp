// The pieces of the phrase builders that read the description.
#include "chartlib/describe/xp_builder.h"

#include "chartlib/describe/xp_values.h"

XpLight::XpLight(const XP_OBJ_DESCR *d) {
  xp_get_light_attrib_values(&hasCharacter, &character, &hasColour, &colour, &hasPeriod, &period, &hasRange, &range,
                             d);
}

bool xp_FindColours(const XP_OBJ_DESCR *d, UINT16 objectCode, XP_OBJECT_VALUE *colours) {
  SINT slot = 0, found = 0;
  xp_search_attrib_code(objectCode, XP_ATTR_COLOUR, d, &slot, &found);
  if (found) *colours = d->unObjValue[slot];
  return found && colours->unAttributeValue.sList.iNoInList > 0;
}

void xp_AddSpacedColours(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode, SINT set) {
  XP_OBJECT_VALUE colours{};
  if (xp_FindColours(d, objectCode, &colours)) xp_AddColours(t.Add(" "), colours, set);
}

void xp_AddSpacedLightColours(XpText &t, const XpLight &l, SINT set) {
  if (l.hasColour && l.colour.unAttributeValue.sList.iNoInList > 0) xp_AddColours(t.Add(" "), l.colour, set);
}

void xp_AddObjectName(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode) {
  SINT hasName = 0;
  char name[XP_TEXT_SIZE];
  xp_GetObjectName(d, objectCode, &hasName, name);
  t.BuilderName(hasName, name);
}

void xp_AddSpacedEnum(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode, UINT16 attributeCode,
                      SINT (*phrase)(UCHAR)) {
  UCHAR value = 0;
  if (xp_FindEnum(d, objectCode, attributeCode, &value)) t.Add(" ").Phrase(phrase(value));
}

void xp_AddSpacedCharacter(XpText &t, const XpLight &l) {
  if (l.hasCharacter) t.Add(" ").Phrase(xp_LightCharacterPhrase(l.character));
}

void xp_AddMeasurePart(XpText &t, SINT connective, SINT measure, SINT hasValue, FLOAT value, SINT unit) {
  if (connective) t.Add(" ").Phrase(connective);
  t.Add(" ").Phrase(measure);
  if (hasValue) xp_AddNumber(t.Add(" "), value);
  t.Add(" ").Phrase(unit);
}

void xp_ClassNameBuilder(const XP_OBJ_DESCR *d, char *text) {
  XpText().Add(xp_ch2_GetS57CodeTextShortDescription(d->uiObjCode[0])).CopyTo(text);
}

void xp_PhraseBuilder(SINT n, char *text) { XpText().Phrase(n).CopyTo(text); }

namespace {

// [colours of the object, then " "]
void ColoursThenBlank(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode, SINT set) {
  XP_OBJECT_VALUE colours{};
  if (xp_FindColours(d, objectCode, &colours)) {
    xp_AddColours(t, colours, set);
    t.Add(" ");
  }
}

void GluedTopmarkShape(XpText &t, const XP_OBJ_DESCR *d, UCHAR lastShape) {
  UCHAR shape = 0;
  if (xp_FindEnum(d, XP_OBJ_TOPMARK, XP_ATTR_TOPSHP, &shape)) t.Phrase(xp_TopmarkShapePhrase(shape, lastShape));
  t.Phrase(XP_P_END);
}

void Article(XpText &t, const XpNounFirst &l) {
  if (l.article) t.Phrase(l.article).Add(" ");
}

}  // namespace

void xp_ColoursFirstAid(const XP_OBJ_DESCR *d, char *text, SINT set, SINT (*kindPhrase)(UINT16), UINT16 shapeCode,
                        SINT (*shapePhrase)(UCHAR)) {
  XpText t;
  const UINT16 code = d->uiObjCode[0];
  ColoursThenBlank(t, d, code, set);
  t.Phrase(kindPhrase(code));
  xp_AddSpacedEnum(t, d, code, shapeCode, shapePhrase);
  xp_AddObjectName(t, d, code);
  t.CopyTo(text);
}

void xp_ColoursFirstTopmark(const XP_OBJ_DESCR *d, char *text, UCHAR lastShape) {
  XpText t;
  ColoursThenBlank(t, d, XP_OBJ_TOPMARK, XP_COLOURS_E);
  t.Phrase(XP_P_TOPMARK);
  GluedTopmarkShape(t, d, lastShape);
  t.CopyTo(text);
}

void xp_ColoursFirstDaymark(const XP_OBJ_DESCR *d, char *text) {
  XpText t;
  ColoursThenBlank(t, d, XP_OBJ_DAYMARK, XP_COLOURS_F);
  t.Phrase(XP_P_DAYMARK);
  xp_AddObjectName(t, d, XP_OBJ_DAYMARK);
  t.CopyTo(text);
}

void xp_DirectionFirstCardinal(const XP_OBJ_DESCR *d, char *text, UINT16 objectCode, SINT word) {
  XpText t;
  UCHAR direction = 0;
  if (xp_FindEnum(d, objectCode, XP_ATTR_CATCAM, &direction)) t.Phrase(xp_CardinalPhrase(direction));
  t.Add(" ").Phrase(word);
  xp_AddObjectName(t, d, objectCode);
  t.CopyTo(text);
}

void xp_NounFirstAid(const XP_OBJ_DESCR *d, char *text, SINT set, SINT (*kindPhrase)(UINT16), UINT16 shapeCode,
                     SINT (*shapePhrase)(UCHAR)) {
  XpText t;
  const UINT16 code = d->uiObjCode[0];
  t.Phrase(kindPhrase(code));
  xp_AddSpacedEnum(t, d, code, shapeCode, shapePhrase);
  xp_AddSpacedColours(t, d, code, set);
  xp_AddObjectName(t, d, code);
  t.CopyTo(text);
}

void xp_NounFirstLight(const XP_OBJ_DESCR *d, char *text, const XpNounFirst &l, bool colours, bool period,
                       bool range) {
  const XpLight light(d);
  XpText t;
  Article(t, l);
  t.Phrase(XP_P_LIGHT);
  xp_AddSpacedCharacter(t, light);
  if (colours) xp_AddSpacedLightColours(t, light, XP_COLOURS_B);
  if (period) xp_AddMeasurePart(t, l.join, XP_P_PERIOD_OF, light.hasPeriod, light.period, XP_P_SECONDS);
  if (range)
    xp_AddMeasurePart(t, period ? XP_P_AND : l.join, XP_P_RANGE_OF, light.hasRange, light.range, XP_P_MILES);
  t.CopyTo(text);
}

void xp_NounFirstFixedLight(const XP_OBJ_DESCR *d, char *text, const XpNounFirst &l, bool colours, bool range) {
  const XpLight light(d);
  XpText t;
  Article(t, l);
  t.Phrase(XP_P_FIXED_LIGHT);
  if (colours) xp_AddSpacedLightColours(t, light, XP_COLOURS_A);
  if (range) xp_AddMeasurePart(t, l.join, XP_P_RANGE_OF, light.hasRange, light.range, XP_P_MILES);
  t.CopyTo(text);
}

void xp_NounFirstBareLight(char *text, const XpNounFirst &l) {
  XpText t;
  Article(t, l);
  t.Phrase(XP_P_LIGHT).CopyTo(text);
}

void xp_NounFirstFogSignal(const XP_OBJ_DESCR *d, char *text) {
  UCHAR category = 0;
  if (!xp_FindEnum(d, XP_OBJ_FOG_SIGNAL, XP_ATTR_CATFOG, &category)) return;
  XpText().Phrase(XP_P_FOG_SIGNAL).Add(" ").Phrase(xp_FogSignalPhrase(category)).CopyTo(text);
}

void xp_NounFirstTopmark(const XP_OBJ_DESCR *d, char *text) {
  XpText t;
  t.Phrase(XP_P_TOPMARK);
  xp_AddSpacedColours(t, d, XP_OBJ_TOPMARK, XP_COLOURS_E);
  GluedTopmarkShape(t, d, XP_TRANSLATED_TOPMARK_SHAPES);
  t.CopyTo(text);
}

void xp_NounFirstDaymark(const XP_OBJ_DESCR *d, char *text) {
  XpText t;
  t.Phrase(XP_P_DAYMARK);
  xp_AddSpacedColours(t, d, XP_OBJ_DAYMARK, XP_COLOURS_F);
  xp_AddObjectName(t, d, XP_OBJ_DAYMARK);
  t.CopyTo(text);
}

void xp_NounFirstCardinal(const XP_OBJ_DESCR *d, char *text, UINT16 objectCode, SINT word) {
  XpText t;
  t.Phrase(word);
  xp_AddSpacedEnum(t, d, objectCode, XP_ATTR_CATCAM, xp_CardinalPhrase);
  xp_AddObjectName(t, d, objectCode);
  t.CopyTo(text);
}
