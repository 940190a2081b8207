// What the phrase builders of every language share: a bounded work buffer, the index rules from attribute values
// to phrase numbers, and the language-independent phrase patterns.
#pragma once
#include "chartlib/describe/xp_language.h"

// Phrase pieces are cut at this many characters.
constexpr SINT XP_PHRASE_PIECE = 50;

// A work buffer of XP_TEXT_SIZE characters that never holds more than XP_TEXT_SIZE - 1.
class XpText {
 public:
  XpText() { buf_[0] = 0; }
  XpText &Add(const char *s);
  XpText &Phrase(SINT n);  // phrase n of the current language, at most XP_PHRASE_PIECE characters
  // A name after a blank: quoted, unless it already starts with a quote.
  XpText &BuilderName(SINT hasName, const char *name);
  // A name in a pattern: after a blank and quoted, or directly when it already starts with a quote.
  XpText &PatternName(SINT hasName, const char *name);
  SINT Length() const { return len_; }
  const char *Get() const { return buf_; }
  void CopyTo(char *text) const;

 private:
  char buf_[XP_TEXT_SIZE];
  SINT len_ = 0;
};

// Colour sets of the phrase table (colour c of set X is phrase c + offset).
enum : SINT { XP_COLOURS_A = 15, XP_COLOURS_B = 28, XP_COLOURS_C = 41, XP_COLOURS_D = 54, XP_COLOURS_E = 67,
              XP_COLOURS_F = 80 };
// Phrase numbers by the index rules; 0 (no phrase) for a value outside the rule's phrases.
SINT xp_ColourPhrase(UCHAR colour, SINT set);
SINT xp_LightCharacterPhrase(UCHAR character);
SINT xp_FogSignalPhrase(UCHAR category);
SINT xp_BuoyClassPhrase(UINT16 objectCode);
SINT xp_BeaconClassPhrase(UINT16 objectCode);
SINT xp_CardinalPhrase(UCHAR direction);
SINT xp_BuoyShapePhrase(UCHAR shape);
SINT xp_BeaconShapePhrase(UCHAR shape);
// Topmark shapes run to 32 in English; the translated tables add shape 33, "Other Info" (phrase 197).
SINT xp_TopmarkShapePhrase(UCHAR shape, UCHAR lastShape = 32);
// The colours of a stored colour list joined by "-"; false when the list is empty.
bool xp_AddColours(XpText &t, const XP_OBJECT_VALUE &colours, SINT set);
// Period or range: an integer when whole, else "% 3.1f".
void xp_AddNumber(XpText &t, FLOAT v);
// The enumeration value of an attribute of an object in the description; false when absent.
bool xp_FindEnum(const XP_OBJ_DESCR *d, UINT16 objectCode, UINT16 attributeCode, UCHAR *value);
// The object's name (OBJNAM) read from its text context; hasName 0 when it carries none.
void xp_GetObjectName(const XP_OBJ_DESCR *d, UINT16 objectCode, SINT *hasName, char *name);

// Phrase patterns. A null value, or a slot below 0, is an absent attribute.
ERRORCODE xp_lang_idependent_phrase01(UINT16 objectCode, SINT hasName, const char *name, UINT16 categoryCode,
                                      const XP_OBJECT_VALUE *category, const XP_OBJ_DESCR *d, SINT soundingSlot,
                                      const XP_OBJECT_VALUE *waterLevel, char *text);
ERRORCODE xp_lang_idependent_phrase02(UINT16 objectCode, SINT hasName, const char *name, const XP_OBJ_DESCR *d,
                                      SINT firstSlot, SINT secondSlot, char *text);
ERRORCODE xp_lang_idependent_phrase03(UINT16 objectCode, SINT hasName, const char *name, const XP_OBJ_DESCR *d,
                                      SINT lowSlot, SINT highSlot, UINT16 unitCode, const XP_OBJECT_VALUE *unit,
                                      char *text);
ERRORCODE xp_lang_idependent_phrase04(UINT16 objectCode, SINT hasName, const char *name, UINT16 code,
                                      const XP_OBJECT_VALUE *value, char *text);
ERRORCODE xp_lang_idependent_phrase05(UINT16 objectCode, SINT hasName, const char *name, UINT16 code,
                                      const XP_OBJECT_VALUE *value, char *text);
ERRORCODE xp_lang_idependent_phrase06(UINT16 objectCode, SINT hasName, const char *name, UINT16 firstCode,
                                      const XP_OBJECT_VALUE *first, UINT16 secondCode, const XP_OBJECT_VALUE *second,
                                      char *text);
ERRORCODE xp_lang_idependent_phrase07(UINT16 objectCode, SINT hasName, const char *name, const XP_OBJ_DESCR *d,
                                      SINT valueSlot, UINT16 unitCode, const XP_OBJECT_VALUE *unit, char *text);
ERRORCODE xp_lang_idependent_phrase08(char *text);
ERRORCODE xp_lang_idependent_phrase09(UINT16 objectCode, SINT hasName, const char *name, char *text);
ERRORCODE xp_lang_idependent_phrase10(UINT16 objectCode, SINT hasName, const char *name, UINT16 firstCode,
                                      const XP_OBJECT_VALUE *first, UINT16 secondCode, const XP_OBJECT_VALUE *second,
                                      char *text);
ERRORCODE xp_lang_idependent_phrase11(UINT16 objectCode, const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_lang_idependent_phrase12(UINT16 objectCode, UINT16 code, const XP_OBJECT_VALUE *value, char *text);

// The builders of each language, entry n builder n.
extern const XP_PHRASE_BUILDER Eng_PhraseConstr[XP_BUILDER_COUNT];
extern const XP_PHRASE_BUILDER *const Fre_PhraseConstr;
extern const XP_PHRASE_BUILDER *const Spa_PhraseConstr;
extern const XP_PHRASE_BUILDER Ger_PhraseConstr[XP_BUILDER_COUNT];
extern const XP_PHRASE_BUILDER *const Ita_PhraseConstr;

