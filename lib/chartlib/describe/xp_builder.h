// What the phrase builders of the five languages read from a description: the light's values, an object's colours,
// enumerations and name, written as the pieces every language's word order arranges.
#pragma once
#include "chartlib/describe/xp_phrase.h"

// Object and attribute codes the builders search.
constexpr UINT16 XP_ATTR_BCNSHP = 1, XP_ATTR_BOYSHP = 2, XP_ATTR_CATCAM = 11, XP_ATTR_CATFOG = 26,
                 XP_ATTR_COLOUR = 72, XP_ATTR_TOPSHP = 135;
constexpr UINT16 XP_OBJ_DAYMARK = 40, XP_OBJ_CARDINAL_BUOY = 11, XP_OBJ_CARDINAL_BEACON = 5;

// The translated tables name topmark shapes 1 to 33.
constexpr UCHAR XP_TRANSLATED_TOPMARK_SHAPES = 33;

// Phrase numbers every language shares.
enum : SINT {
  XP_P_END = 1, XP_P_LIGHT = 3, XP_P_PERIOD_OF = 4, XP_P_SECONDS = 5, XP_P_RANGE_OF = 6, XP_P_MILES = 7,
  XP_P_FIXED_LIGHT = 8, XP_P_FOG_SIGNAL = 9, XP_P_DAYMARK = 10, XP_P_TOPMARK = 11, XP_P_HAVING = 12, XP_P_WITH = 13,
  XP_P_AND = 14, XP_P_ARTICLE = 15, XP_P_CARDINAL_BUOY = 128, XP_P_CARDINAL_BEACON = 134,
};

// The light of the description (character, colours, period, range), each with its present flag.
struct XpLight {
  SINT hasCharacter = 0, hasColour = 0, hasPeriod = 0, hasRange = 0;
  UCHAR character = 0;
  XP_OBJECT_VALUE colour{};
  FLOAT period = 0, range = 0;
  explicit XpLight(const XP_OBJ_DESCR *d);
};

// The object's colour list; false when it has none or the list is empty.
bool xp_FindColours(const XP_OBJ_DESCR *d, UINT16 objectCode, XP_OBJECT_VALUE *colours);
// [" ", colours of the object]
void xp_AddSpacedColours(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode, SINT set);
// [" ", colours of the light]
void xp_AddSpacedLightColours(XpText &t, const XpLight &l, SINT set);
// [" ", name] of the object, quoted unless it starts with a quote.
void xp_AddObjectName(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode);
// [" ", phrase of the enumeration] when the object has the attribute.
void xp_AddSpacedEnum(XpText &t, const XP_OBJ_DESCR *d, UINT16 objectCode, UINT16 attributeCode,
                      SINT (*phrase)(UCHAR));
// [" ", character phrase] when the light has one.
void xp_AddSpacedCharacter(XpText &t, const XpLight &l);
// [" ", connective], " ", measure phrase, [" ", value], " ", unit phrase; connective 0 writes none.
void xp_AddMeasurePart(XpText &t, SINT connective, SINT measure, SINT hasValue, FLOAT value, SINT unit);
// Builder 00 of every language: the class name of the description's first object.
void xp_ClassNameBuilder(const XP_OBJ_DESCR *d, char *text);
// The builders that write one phrase.
void xp_PhraseBuilder(SINT n, char *text);

// Builders whose word order English and German share: colours and direction before the noun.
// Builders 01 and 02: [colours, " "], kind phrase, [" ", shape phrase], [" ", name] of the first object.
void xp_ColoursFirstAid(const XP_OBJ_DESCR *d, char *text, SINT set, SINT (*kindPhrase)(UINT16), UINT16 shapeCode,
                        SINT (*shapePhrase)(UCHAR));
// Builder 10: [colours E, " "], topmark word, [shape glued], end.
void xp_ColoursFirstTopmark(const XP_OBJ_DESCR *d, char *text, UCHAR lastShape);
// Builder 11: [colours F, " "], daymark word, [" ", name].
void xp_ColoursFirstDaymark(const XP_OBJ_DESCR *d, char *text);
// Builders 12 and 13: [direction], " ", kind word, [" ", name].
void xp_DirectionFirstCardinal(const XP_OBJ_DESCR *d, char *text, UINT16 objectCode, SINT word);

// The builders of the languages that put the noun first (French, Spanish, Italian). They differ in the article
// before a light (0: none), the word that joins a period or range to the light and the word after a master object.
struct XpNounFirst {
  SINT article;
  SINT join;
  SINT having;  // builder 14
};
// Builders 01 and 02: kind, [" ", shape], [" ", colours], [" ", name].
void xp_NounFirstAid(const XP_OBJ_DESCR *d, char *text, SINT set, SINT (*kindPhrase)(UINT16), UINT16 shapeCode,
                     SINT (*shapePhrase)(UCHAR));
// Builders 03-06, 17 and 18: [article, " "], light, [" ", character], [" ", colours B], then the period and the range
// where the builder has them.
void xp_NounFirstLight(const XP_OBJ_DESCR *d, char *text, const XpNounFirst &l, bool colours, bool period, bool range);
// Builders 07, 08 and 19: [article, " "], fixed light, [" ", colours A], then the range where the builder has it.
void xp_NounFirstFixedLight(const XP_OBJ_DESCR *d, char *text, const XpNounFirst &l, bool colours, bool range);
// Builder 20: [article, " "], light.
void xp_NounFirstBareLight(char *text, const XpNounFirst &l);
// Builder 09: fog signal, " ", category; nothing written without a category.
void xp_NounFirstFogSignal(const XP_OBJ_DESCR *d, char *text);
// Builder 10: topmark word, [" ", colours E], [shape glued], end.
void xp_NounFirstTopmark(const XP_OBJ_DESCR *d, char *text);
// Builder 11: daymark word, [" ", colours F], [" ", name].
void xp_NounFirstDaymark(const XP_OBJ_DESCR *d, char *text);
// Builders 12 and 13: kind word, [" ", direction], [" ", name].
void xp_NounFirstCardinal(const XP_OBJ_DESCR *d, char *text, UINT16 objectCode, SINT word);

// The 22 builders of a noun-first language.
template <const XpNounFirst &L>
struct XpNounFirstBuilders {
  static void b01(const XP_OBJ_DESCR *d, char *text) {
    xp_NounFirstAid(d, text, XP_COLOURS_C, xp_BuoyClassPhrase, XP_ATTR_BOYSHP, xp_BuoyShapePhrase);
  }
  static void b02(const XP_OBJ_DESCR *d, char *text) {
    xp_NounFirstAid(d, text, XP_COLOURS_D, xp_BeaconClassPhrase, XP_ATTR_BCNSHP, xp_BeaconShapePhrase);
  }
  static void b03(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, L, true, true, true); }
  static void b04(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, L, true, true, false); }
  static void b05(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, L, true, false, true); }
  static void b06(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, L, true, false, false); }
  static void b07(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, L, true, true); }
  static void b08(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, L, true, false); }
  static void b12(const XP_OBJ_DESCR *d, char *text) {
    xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BUOY, XP_P_CARDINAL_BUOY);
  }
  static void b13(const XP_OBJ_DESCR *d, char *text) {
    xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BEACON, XP_P_CARDINAL_BEACON);
  }
  static void b14(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(L.having, text); }
  static void b15(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_AND, text); }
  static void b16(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_END, text); }
  static void b17(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, L, false, true, false); }
  static void b18(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, L, false, false, false); }
  static void b19(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, L, false, false); }
  static void b20(const XP_OBJ_DESCR *, char *text) { xp_NounFirstBareLight(text, L); }
  static void b21(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FOG_SIGNAL, text); }
  static constexpr XP_PHRASE_BUILDER table[XP_BUILDER_COUNT] = {
      xp_ClassNameBuilder, b01, b02, b03, b04, b05, b06, b07, b08, xp_NounFirstFogSignal, xp_NounFirstTopmark,
      xp_NounFirstDaymark, b12, b13, b14, b15, b16, b17, b18, b19, b20, b21,
  };
};
