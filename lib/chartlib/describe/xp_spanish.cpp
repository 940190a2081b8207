// The Spanish phrase builders: the noun first, "una" before every light, "con" joining period and range.
#include "chartlib/describe/xp_builder.h"

namespace {

constexpr XpNounFirst kSpanish = {XP_P_ARTICLE, XP_P_WITH};

void spa00(const XP_OBJ_DESCR *d, char *text) { xp_ClassNameBuilder(d, text); }
void spa01(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstAid(d, text, XP_COLOURS_C, xp_BuoyClassPhrase, XP_ATTR_BOYSHP, xp_BuoyShapePhrase);
}
void spa02(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstAid(d, text, XP_COLOURS_D, xp_BeaconClassPhrase, XP_ATTR_BCNSHP, xp_BeaconShapePhrase);
}
void spa03(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kSpanish, true, true, true); }
void spa04(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kSpanish, true, true, false); }
void spa05(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kSpanish, true, false, true); }
void spa06(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kSpanish, true, false, false); }
void spa07(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kSpanish, true, true); }
void spa08(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kSpanish, true, false); }
void spa09(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFogSignal(d, text); }
void spa10(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstTopmark(d, text); }
void spa11(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstDaymark(d, text); }
void spa12(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BUOY, XP_P_CARDINAL_BUOY);
}
void spa13(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BEACON, XP_P_CARDINAL_BEACON);
}
void spa14(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_HAVING, text); }
void spa15(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_AND, text); }
void spa16(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_END, text); }
void spa17(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kSpanish, false, true, false); }
void spa18(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kSpanish, false, false, false); }
void spa19(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kSpanish, false, false); }
void spa20(const XP_OBJ_DESCR *, char *text) { xp_NounFirstBareLight(text, kSpanish); }
void spa21(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FOG_SIGNAL, text); }

}  // namespace

const XP_PHRASE_BUILDER Spa_PhraseConstr[XP_BUILDER_COUNT] = {
    spa00, spa01, spa02, spa03, spa04, spa05, spa06, spa07, spa08, spa09, spa10,
    spa11, spa12, spa13, spa14, spa15, spa16, spa17, spa18, spa19, spa20, spa21,
};
