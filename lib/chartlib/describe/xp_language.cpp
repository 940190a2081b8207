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

// The other four languages carry the English texts until their own are in.
const LanguageTables kLanguages[] = {
    {xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable, Eng_PhraseConstr},  // English
    {xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable, Eng_PhraseConstr},  // French
    {xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable, Eng_PhraseConstr},  // Spanish
    {xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable, Eng_PhraseConstr},  // German
    {xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable, Eng_PhraseConstr},  // Italian
};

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
  const LanguageTables &t = kLanguages[xp_CurrentLanguage];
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

