// Language selection of the object descriptions and the request settings every later call reads: the current
// tables, the three chart text-resource contexts and the depth unit. Texts are Windows-1252 bytes.
#pragma once
#include "chartlib/describe/xp_objlist.h"
#include "chartlib/describe/xp_tables.h"
#include "chartlib/reader/ch2_text.h"

constexpr SINT XP_BUILDER_COUNT = 22;

enum XP_LANGUAGE : UINT { XP_LANG_ENGLISH = 0, XP_LANG_FRENCH = 1, XP_LANG_SPANISH = 2, XP_LANG_GERMAN = 3,
                          XP_LANG_ITALIAN = 4 };

// Depth units of the request.
enum : UCHAR { XP_DEPTH_METRES = 1, XP_DEPTH_FEET = 2, XP_DEPTH_FATHOMS = 3 };

// A phrase builder writes one phrase of the description into a buffer of XP_TEXT_SIZE characters.
constexpr SINT XP_TEXT_SIZE = 1024;
typedef void (*XP_PHRASE_BUILDER)(const XP_OBJ_DESCR *d, char *text);

ERRORCODE xp_Init(UINT language, RESOURCECONTEXT2 *chart, RESOURCECONTEXT2 *portServices, RESOURCECONTEXT2 *panoramic,
                  UCHAR depthUnit);
ERRORCODE xp_SetLanguage(UINT language);
// Replace one current table; the table must hold the full count of its kind.
ERRORCODE xp_SetLngTable(const char *const *table);
ERRORCODE xp_SetLngAttributeTable(const char *const *table);
ERRORCODE xp_SetLngSystemTextResourcesTable(const char *const *table);

// Texts of the current tables, counted from 1; a number outside the table, or no table selected, gives "".
const char *xp_GetLangString(SINT n);
const char *xp_GetLangAttributeString(SINT n);
const char *xp_GetLangSystemTextResourcesString(SINT n);
const char *xp_GetLangSystemTextResourcesTerminatedString(SINT n);
// Builder n (0-21) of the current language, or null.
XP_PHRASE_BUILDER xp_GetPhraseBuilder(SINT n);

// The request settings.
XP_LANGUAGE xp_GetLanguage();
RESOURCECONTEXT2 *xp_GetChartResourceContext();
RESOURCECONTEXT2 *xp_GetPortServicesResourceContext();
RESOURCECONTEXT2 *xp_GetPanoramicResourceContext();
UCHAR xp_GetDepthUnit();

