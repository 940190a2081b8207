// The French phrase builders: the noun first, "un" before every light, "avec" joining period and range.
#include "chartlib/describe/xp_builder.h"

namespace {

constexpr XpNounFirst kFrench = {XP_P_ARTICLE, XP_P_WITH};

void fre00(const XP_OBJ_DESCR *d, char *text) { xp_ClassNameBuilder(d, text); }
void fre01(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstAid(d, text, XP_COLOURS_C, xp_BuoyClassPhrase, XP_ATTR_BOYSHP, xp_BuoyShapePhrase);
}
void fre02(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstAid(d, text, XP_COLOURS_D, xp_BeaconClassPhrase, XP_ATTR_BCNSHP, xp_BeaconShapePhrase);
}
void fre03(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kFrench, true, true, true); }
void fre04(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kFrench, true, true, false); }
void fre05(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kFrench, true, false, true); }
void fre06(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kFrench, true, false, false); }
void fre07(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kFrench, true, true); }
void fre08(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kFrench, true, false); }
void fre09(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFogSignal(d, text); }
void fre10(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstTopmark(d, text); }
void fre11(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstDaymark(d, text); }
void fre12(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BUOY, XP_P_CARDINAL_BUOY);
}
void fre13(const XP_OBJ_DESCR *d, char *text) {
  xp_NounFirstCardinal(d, text, XP_OBJ_CARDINAL_BEACON, XP_P_CARDINAL_BEACON);
}
void fre14(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_HAVING, text); }
void fre15(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_AND, text); }
void fre16(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_END, text); }
void fre17(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kFrench, false, true, false); }
void fre18(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstLight(d, text, kFrench, false, false, false); }
void fre19(const XP_OBJ_DESCR *d, char *text) { xp_NounFirstFixedLight(d, text, kFrench, false, false); }
void fre20(const XP_OBJ_DESCR *, char *text) { xp_NounFirstBareLight(text, kFrench); }
void fre21(const XP_OBJ_DESCR *, char *text) { xp_PhraseBuilder(XP_P_FOG_SIGNAL, text); }

}  // namespace

const XP_PHRASE_BUILDER Fre_PhraseConstr[XP_BUILDER_COUNT] = {
    fre00, fre01, fre02, fre03, fre04, fre05, fre06, fre07, fre08, fre09, fre10,
    fre11, fre12, fre13, fre14, fre15, fre16, fre17, fre18, fre19, fre20, fre21,
};
