// The English phrase builders.
#include "chartlib/describe/xp_builder.h"

namespace {

// colours (set B), " ", character, " ", 3
void ColouredCharacter(XpText &t, const XpLight &l) {
  xp_AddColours(t, l.colour, XP_COLOURS_B);
  t.Add(" ").Phrase(xp_LightCharacterPhrase(l.character)).Add(" ").Phrase(XP_P_LIGHT);
}

void eng00(const XP_OBJ_DESCR *d, char *text) { xp_ClassNameBuilder(d, text); }

void eng01(const XP_OBJ_DESCR *d, char *text) {
  xp_ColoursFirstAid(d, text, XP_COLOURS_C, xp_BuoyClassPhrase, XP_ATTR_BOYSHP, xp_BuoyShapePhrase);
}

void eng02(const XP_OBJ_DESCR *d, char *text) {
  xp_ColoursFirstAid(d, text, XP_COLOURS_D, xp_BeaconClassPhrase, XP_ATTR_BCNSHP, xp_BeaconShapePhrase);
}

// Builders 03-06: colours, character, "light", then the period and the range where the builder has them.
void ColouredLight(const XP_OBJ_DESCR *d, char *text, bool period, bool range) {
  const XpLight l(d);
  XpText t;
  ColouredCharacter(t, l);
  if (period) xp_AddMeasurePart(t, XP_P_WITH, XP_P_PERIOD_OF, l.hasPeriod, l.period, XP_P_SECONDS);
  if (range) xp_AddMeasurePart(t, period ? XP_P_AND : XP_P_WITH, XP_P_RANGE_OF, l.hasRange, l.range, XP_P_MILES);
  t.CopyTo(text);
}

void eng03(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, true, true); }
void eng04(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, true, false); }
void eng05(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, false, true); }
void eng06(const XP_OBJ_DESCR *d, char *text) { ColouredLight(d, text, false, false); }

void eng07(const XP_OBJ_DESCR *d, char *text) {
  const XpLight l(d);
  XpText t;
  if (l.hasColour && xp_AddColours(t, l.colour, XP_COLOURS_A)) t.Add(" ");
  t.Phrase(XP_P_FIXED_LIGHT);
  xp_AddMeasurePart(t, XP_P_WITH, XP_P_RANGE_OF, l.hasRange, l.range, XP_P_MILES);
  t.CopyTo(text);
}

void eng08(const XP_OBJ_DESCR *d, char *text) {
  const XpLight l(d);
  XpText t;
  if (l.hasColour && xp_AddColours(t, l.colour, XP_COLOURS_A)) t.Add(" ");
  t.Phrase(XP_P_FIXED_LIGHT).CopyTo(text);
}

void eng09(const XP_OBJ_DESCR *d, char *text) {
  UCHAR category = 0;
  XpText t;
  if (xp_FindEnum(d, XP_OBJ_FOG_SIGNAL, XP_ATTR_CATFOG, &category))
    t.Phrase(xp_FogSignalPhrase(category)).Add(" ").Phrase(XP_P_FOG_SIGNAL);
  t.CopyTo(text);
}

void eng10(const XP_OBJ_DESCR *d, char *text) { xp_ColoursFirstTopmark(d, text, 32); }
void eng11(const XP_OBJ_DESCR *d, char *text) { xp_ColoursFirstDaymark(d, text); }

void eng12(const XP_OBJ_DESCR *d, char *text) {
  xp_DirectionFirstCardinal(d, text, XP_OBJ_CARDINAL_BUOY, XP_P_CARDINAL_BUOY);
}
void eng13(const XP_OBJ_DESCR *d, char *text) {
  xp_DirectionFirstCardinal(d, text, XP_OBJ_CARDINAL_BEACON, XP_P_CARDINAL_BEACON);
}
void eng14(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_HAVING, text); }
void eng15(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_AND, text); }
void eng16(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_END, text); }

// Builders 17 and 18: [character, " "], "light", then the period where the builder has it.
void CharacterLight(const XP_OBJ_DESCR *d, char *text, bool period) {
  const XpLight l(d);
  XpText t;
  if (l.hasCharacter) t.Phrase(xp_LightCharacterPhrase(l.character)).Add(" ");
  t.Phrase(XP_P_LIGHT);
  if (period) xp_AddMeasurePart(t, XP_P_WITH, XP_P_PERIOD_OF, l.hasPeriod, l.period, XP_P_SECONDS);
  t.CopyTo(text);
}

void eng17(const XP_OBJ_DESCR *d, char *text) { CharacterLight(d, text, true); }
void eng18(const XP_OBJ_DESCR *d, char *text) { CharacterLight(d, text, false); }
void eng19(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FIXED_LIGHT, text); }
void eng20(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_LIGHT, text); }
void eng21(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FOG_SIGNAL, text); }

}  // namespace

const XP_PHRASE_BUILDER Eng_PhraseConstr[XP_BUILDER_COUNT] = {
    eng00, eng01, eng02, eng03, eng04, eng05, eng06, eng07, eng08, eng09, eng10,
    eng11, eng12, eng13, eng14, eng15, eng16, eng17, eng18, eng19, eng20, eng21,
};
