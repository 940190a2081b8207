// Language selection and the accessors of the current tables.
#include "chartlib/describe/xp_language.h"

#include "chartlib/describe/xp_phrase.h"

namespace {

struct LanguageTables {
  const char *const *phrases;
  const char *const *attributes;
  const char *const *systemTexts;
  const XP_PHRASE_BUILDER *builders;
};

// A language's table: its translated rows over the English table.
template <SINT N>
struct Composed {
  const char *rows[N];
  Composed(const char *const *english, const XP_TABLE_ROW *translated, SINT count) {
    for (SINT i = 0; i < N; ++i) rows[i] = english[i];
    for (SINT i = 0; i < count; ++i)
      if (translated[i].row >= 1 && translated[i].row <= N) rows[translated[i].row - 1] = translated[i].text;
  }
};

struct Translation {
  Composed<XP_PHRASE_COUNT> phrases;
  Composed<XP_ATTRIBUTE_NAME_COUNT> attributes;
  Composed<XP_SYSTEM_TEXT_COUNT> systemTexts;
  explicit Translation(const XP_LANGUAGE_TEXTS &t)
      : phrases(xp_EnglishTable, t.phrases, t.phraseRows),
        attributes(xp_EnglishAttributeTable, t.attributeNames, t.attributeNameRows),
        systemTexts(xp_EnglishSystemTextResourcesTable, t.systemTexts, t.systemTextRows) {}
};

LanguageTables Tables(XP_LANGUAGE language) {
  static const Translation french(xp_FrenchTexts), spanish(xp_SpanishTexts), german(xp_GermanTexts),
      italian(xp_ItalianTexts);
  const struct {
    const Translation *texts;
    const XP_PHRASE_BUILDER *builders;
  } languages[] = {{nullptr, Eng_PhraseConstr}, {&french, Fre_PhraseConstr}, {&spanish, Spa_PhraseConstr},
                   {&german, Ger_PhraseConstr}, {&italian, Ita_PhraseConstr}};
  const auto &l = languages[language];
  if (!l.texts)
    return {xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable, l.builders};
  return {l.texts->phrases.rows, l.texts->attributes.rows, l.texts->systemTexts.rows, l.builders};
}

XP_LANGUAGE xp_CurrentLanguage = XP_LANG_ENGLISH;
const char *const *xp_CurrentTable = nullptr;
const char *const *xp_CurrentAttributeTable = nullptr;
const char *const *xp_CurrentSystemTextResourcesTable = nullptr;
const XP_PHRASE_BUILDER *pfPhraseConstr = nullptr;
RESOURCECONTEXT2 *xp_ptrResourceContext = nullptr;
RESOURCECONTEXT2 *xp_ptrPsgResourceContext = nullptr;
RESOURCECONTEXT2 *xp_ptrPanphoResourceContext = nullptr;
UCHAR xp_DepthUnit = XP_DEPTH_METRES;

const char *Row(const char *const *table, SINT n, SINT count) {
  if (!table || n < 1 || n > count || !table[n - 1]) return "";
  return table[n - 1];
}

}  // namespace

ERRORCODE xp_SetLanguage(UINT language) {
  xp_CurrentLanguage = language >= XP_LANG_FRENCH && language <= XP_LANG_ITALIAN ? static_cast<XP_LANGUAGE>(language)
                                                                                 : XP_LANG_ENGLISH;
  const LanguageTables t = Tables(xp_CurrentLanguage);
  xp_CurrentTable = t.phrases;
  xp_CurrentAttributeTable = t.attributes;
  xp_CurrentSystemTextResourcesTable = t.systemTexts;
  pfPhraseConstr = t.builders;
  return CL_SUCCESS;
}

ERRORCODE xp_Init(UINT language, RESOURCECONTEXT2 *chart, RESOURCECONTEXT2 *portServices, RESOURCECONTEXT2 *panoramic,
                  UCHAR depthUnit) {
  xp_ptrResourceContext = chart;
  xp_ptrPsgResourceContext = portServices;
  xp_ptrPanphoResourceContext = panoramic;
  xp_DepthUnit = depthUnit;
  return xp_SetLanguage(language);
}

ERRORCODE xp_SetLngTable(const char *const *table) {
  xp_CurrentTable = table;
  return CL_SUCCESS;
}

ERRORCODE xp_SetLngAttributeTable(const char *const *table) {
  xp_CurrentAttributeTable = table;
  return CL_SUCCESS;
}

ERRORCODE xp_SetLngSystemTextResourcesTable(const char *const *table) {
  xp_CurrentSystemTextResourcesTable = table;
  return CL_SUCCESS;
}

const char *xp_GetLangString(SINT n) { return Row(xp_CurrentTable, n, XP_PHRASE_COUNT); }
const char *xp_GetLangAttributeString(SINT n) { return Row(xp_CurrentAttributeTable, n, XP_ATTRIBUTE_NAME_COUNT); }
const char *xp_GetLangSystemTextResourcesString(SINT n) {
  return Row(xp_CurrentSystemTextResourcesTable, n, XP_SYSTEM_TEXT_COUNT);
}
const char *xp_GetLangSystemTextResourcesTerminatedString(SINT n) { return xp_GetLangSystemTextResourcesString(n); }

XP_PHRASE_BUILDER xp_GetPhraseBuilder(SINT n) {
  return pfPhraseConstr && n >= 0 && n < XP_BUILDER_COUNT ? pfPhraseConstr[n] : nullptr;
}

XP_LANGUAGE xp_GetLanguage() { return xp_CurrentLanguage; }
RESOURCECONTEXT2 *xp_GetChartResourceContext() { return xp_ptrResourceContext; }
RESOURCECONTEXT2 *xp_GetPortServicesResourceContext() { return xp_ptrPsgResourceContext; }
RESOURCECONTEXT2 *xp_GetPanoramicResourceContext() { return xp_ptrPanphoResourceContext; }
UCHAR xp_GetDepthUnit() { return xp_DepthUnit; }

