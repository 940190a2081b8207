// The Italian phrase builders: the noun first, no article, "di" joining period and range, "con" joining master and slaves.
#include "chartlib/describe/xp_builder.h"

namespace {

constexpr XpNounFirst kItalian = {0, XP_P_ARTICLE};

void ita00(const XP_OBJ_DESCR *d, char *text) { xp_ClassNameBuilder(d, text); }
void ita01(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstAid(d, text, XP_COLOURS_C, xp_BuoyClassPhrase, XP_ATTR_BOYSHP, xp_BuoyShapePhrase);
}
void ita02(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstAid(d, text, XP_COLOURS_D, xp_BeaconClassPhrase, XP_ATTR_BCNSHP, xp_BeaconShapePhrase);
}
void ita03(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kItalian, true, true, true); }
void ita04(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kItalian, true, true, false); }
void ita05(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kItalian, true, false, true); }
void ita06(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kItalian, true, false, false); }
void ita07(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kItalian, true, true); }
void ita08(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kItalian, true, false); }
void ita09(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFogSignal(d, text); }
void ita10(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstTopmark(d, text); }
void ita11(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstDaymark(d, text); }
void ita12(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BUOY, XP_P_CARDINAL_BUOY);
}
void ita13(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BEACON, XP_P_CARDINAL_BEACON);
}
void ita14(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_WITH, text); }
void ita15(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_AND, text); }
void ita16(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_END, text); }
void ita17(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kItalian, false, true, false); }
void ita18(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kItalian, false, false, false); }
void ita19(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kItalian, false, false); }
void ita20(const XP_OBJ_DESCR *, char *text) { xp_NounFirstBareLight(text, kItalian); }
void ita21(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FOG_SIGNAL, text); }

}  // namespace

const XP_PHRASE_BUILDER Ita_PhraseConstr[XP_BUILDER_COUNT] = {
    ita00, ita01, ita02, ita03, ita04, ita05, ita06, ita07, ita08, ita09, ita10,
    ita11, ita12, ita13, ita14, ita15, ita16, ita17, ita18, ita19, ita20, ita21,
};
