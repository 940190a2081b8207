// The German phrase builders: colours and direction before the noun, no noun beside a light's character (the
// character phrase carries it), "mit" for both connectives.
#include "chartlib/describe/xp_builder.h"

namespace {

// [colours, " "], [character], then the period and the range where the builder has them, without connectives.
void CharacterLight(const XP_OBJ_DESCR *d, char *text, bool colours, bool period, bool range) {
  const XpLight l(d);
  XpText t;
  if (colours && l.hasColour && xp_AddColours(t, l.colour, XP_COLOURS_B)) t.Add(" ");
  if (l.hasCharacter) t.Phrase(xp_LightCharacterPhrase(l.character));
  if (period) xp_AddMeasurePart(t, 0, XP_P_PERIOD_OF, l.hasPeriod, l.period, XP_P_SECONDS);
  if (range) xp_AddMeasurePart(t, 0, XP_P_RANGE_OF, l.hasRange, l.range, XP_P_MILES);
  t.CopyTo(text);
}

// [colours A, " "], fixed light, then the range where the builder has it.
void FixedLight(const XP_OBJ_DESCR *d, char *text, bool colours, bool range) {
  const XpLight l(d);
  XpText t;
  if (colours && l.hasColour && xp_AddColours(t, l.colour, XP_COLOURS_A)) t.Add(" ");
  t.Phrase(XP_P_FIXED_LIGHT);
  if (range) xp_AddMeasurePart(t, 0, XP_P_RANGE_OF, l.hasRange, l.range, XP_P_MILES);
  t.CopyTo(text);
}

void ger00(const XP_OBJ_DESCR *d, char *text) { xp_ClassNameBuilder(d, text); }
void ger01(const XP_OBJ_DESCR *d, char *text) {
  xp_ColoursFirstAid(d, text, XP_COLOURS_C, xp_BuoyClassPhrase, XP_ATTR_BOYSHP, xp_BuoyShapePhrase);
}
void ger02(const XP_OBJ_DESCR *d, char *text) {
  xp_ColoursFirstAid(d, text, XP_COLOURS_D, xp_BeaconClassPhrase, XP_ATTR_BCNSHP, xp_BeaconShapePhrase);
}
void ger03(const XP_OBJ_DESCR *d, char *text) { CharacterLight(d, text, true, true, true); }
void ger04(const XP_OBJ_DESCR *d, char *text) { CharacterLight(d, text, true, true, false); }
void ger05(const XP_OBJ_DESCR *d, char *text) { CharacterLight(d, text, true, false, true); }

void ger06(const XP_OBJ_DESCR *d, char *text) { CharacterLight(d, text, true, false, false); }

void ger07(const XP_OBJ_DESCR *d, char *text) { FixedLight(d, text, true, true); }
void ger08(const XP_OBJ_DESCR *d, char *text) { FixedLight(d, text, true, false); }

void ger09(const XP_OBJ_DESCR *d, char *text) {
  UCHAR category = 0;
  if (!xp_FindEnum(d, XP_OBJ_FOG_SIGNAL, XP_ATTR_CATFOG, &category)) return;
  XpText().Phrase(xp_FogSignalPhrase(category)).Add(" ").Phrase(XP_P_FOG_SIGNAL).CopyTo(text);
}

void ger10(const XP_OBJ_DESCR *d, char *text) { xp_ColoursFirstTopmark(d, text, XP_TRANSLATED_TOPMARK_SHAPES); }
void ger11(const XP_OBJ_DESCR *d, char *text) { xp_ColoursFirstDaymark(d, text); }
void ger12(const XP_OBJ_DESCR *d, char *text) {
  xp_DirectionFirstCardinal(d, text, XP_OBJ_CARDINAL_BUOY, XP_P_CARDINAL_BUOY);
}
void ger13(const XP_OBJ_DESCR *d, char *text) {
  xp_DirectionFirstCardinal(d, text, XP_OBJ_CARDINAL_BEACON, XP_P_CARDINAL_BEACON);
}
// Phrases 12 and 14 of the German table hold "-": both connectives are "mit".
void ger14(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_WITH, text); }
void ger15(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_WITH, text); }
void ger16(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_END, text); }

void ger17(const XP_OBJ_DESCR *d, char *text) {
  const XpLight l(d);
  XpText t;
  if (l.hasCharacter) t.Phrase(xp_LightCharacterPhrase(l.character)).Add(" ");
  t.Phrase(XP_P_PERIOD_OF);
  if (l.hasPeriod) xp_AddNumber(t.Add(" "), l.period);
  t.Add(" ").Phrase(XP_P_SECONDS).CopyTo(text);
}

void ger18(const XP_OBJ_DESCR *d, char *text) { CharacterLight(d, text, false, false, false); }
void ger19(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FIXED_LIGHT, text); }
void ger20(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_LIGHT, text); }
void ger21(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FOG_SIGNAL, text); }

}  // namespace

const XP_PHRASE_BUILDER Ger_PhraseConstr[XP_BUILDER_COUNT] = {
    ger00, ger01, ger02, ger03, ger04, ger05, ger06, ger07, ger08, ger09, ger10,
    ger11, ger12, ger13, ger14, ger15, ger16, ger17, ger18, ger19, ger20, ger21,
};
