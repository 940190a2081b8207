// Constant tables of the object descriptions: the English texts, the identifier-to-row index of the system
// texts and the attribute catalogue of the chart data. Texts are Windows-1252 bytes.
#pragma once
#include "chartlib/chartlib_types.h"

constexpr SINT XP_PHRASE_COUNT = 198;
constexpr SINT XP_ATTRIBUTE_NAME_COUNT = 228;
constexpr SINT XP_SYSTEM_TEXT_COUNT = 1512;
constexpr SINT XP_SYSTEM_TEXT_IDS = 1686;
constexpr SINT XP_ENCODING_ROWS = 261;

// One attribute of the catalogue; row i describes attribute code i for rows 1 to 226.
typedef struct {
  char acAcronym[8];
  UINT16 usCode;
  char cStorage;     // E enumeration, L list, A S string, T B text resource, H J K M N measured, I O P integer, ...
  UCHAR ucUnit;      // the chart reader's unit of the measured types
  UINT16 usClass;    // the chart reader's class of measure
  UINT16 usTextBase; // E and L: first system text identifier of the values; measured: the reader's scale
  UINT16 usTextCount;  // E and L: identifiers of the values (value v is base + v - 1 up to base + count - 1)
} XP_ATTRIBUTE_ENCODING;

// One translated row of a table, counted from 1.
typedef struct {
  SINT row;
  const char *text;
} XP_TABLE_ROW;
// The rows a language translates; every other row of its tables is the English row of the same number.
typedef struct {
  const XP_TABLE_ROW *phrases;
  SINT phraseRows;
  const XP_TABLE_ROW *attributeNames;
  SINT attributeNameRows;
  const XP_TABLE_ROW *systemTexts;
  SINT systemTextRows;
} XP_LANGUAGE_TEXTS;
#define XP_ROWS(rows) static_cast<SINT>(sizeof(rows) / sizeof((rows)[0]))

extern const XP_LANGUAGE_TEXTS xp_FrenchTexts;
extern const XP_LANGUAGE_TEXTS xp_SpanishTexts;
extern const XP_LANGUAGE_TEXTS xp_GermanTexts;
extern const XP_LANGUAGE_TEXTS xp_ItalianTexts;

extern const char *const xp_EnglishTable[XP_PHRASE_COUNT];
extern const char *const xp_EnglishAttributeTable[XP_ATTRIBUTE_NAME_COUNT];
extern const char *const xp_EnglishSystemTextResourcesTable[XP_SYSTEM_TEXT_COUNT];
// Entry i: the system text row of identifier i.
extern const SLONG xp_SystemTextResourcesLL[XP_SYSTEM_TEXT_IDS];
// Entry i: the attribute-name row of catalogue row i (0 beyond the names).
extern const SLONG LLextendS57AttributeEncodingTextTable[XP_ENCODING_ROWS];
extern const XP_ATTRIBUTE_ENCODING xp_sglAttributeEncodingTable[XP_ENCODING_ROWS];

