// Stand-ins of the libraries the information window calls, until they are written: the chart-object description
// library (a text per object) and the page viewer (its calls recorded). The real headers replace this one.
#pragma once
#include <string>
#include <vector>

#include "chartlib/chartlib_types.h"
#include "chartlib/info/ch2_search.h"
#include "chartlib/reader/ch2_text.h"
#include "corvan/types.h"

// One object description: the object codes of its lines (the first says what kind of text it is) and its text.
typedef struct {
  UCHAR ucObjectCode[4];
  UCHAR ucS57Type;
  char acText[256];
} XP_OBJECT_INFO;

constexpr SINT XP_MAX_OBJECTS = 100;
typedef struct {
  SINT iCount;
  XP_OBJECT_INFO sObject[XP_MAX_OBJECTS];
} XP_OBJSLIST_CONTEXT;

// Language, texts and depth unit of the descriptions (2 feet, 3 fathoms, 1 otherwise).
ERRORCODE xp_Init(SINT nLanguage, RESOURCECONTEXT2 *pChart, RESOURCECONTEXT2 *pServicesGuide, RESOURCECONTEXT2 *pPhoto,
                  SINT nDepthUnit);
// Adds the object the search found (kind 1 point, 2 line, 3 area); at most 100.
ERRORCODE xp_load_object_info(XP_OBJSLIST_CONTEXT *pList, const FEATURECONTEXT2 *pFeature, SINT nKind);
// The plain-language text of one description; *pbFormatted cleared when it cannot be formatted.
ERRORCODE xp_GetNaturalLanguageString(const XP_OBJECT_INFO *pObject, char *pcText, BOOL *pbFormatted);
void xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT *pList);

// Page viewer.
typedef enum { HTML_DEVICE_MMC0 = 0, HTML_DEVICE_MMC1 = 1 } HTML_DEVICE;
// A new text (H_MEMORY_pvMalloc, at most 512 bytes): scheme, "://", host, the device's root folder and the path.
char *T_HTML_psMakeURL(const char *pcScheme, const char *pcHost, HTML_DEVICE eDevice, const char *pcPath);
void T_HTML_vLoadURL(U32 u32BrowserId, const char *pcURL, HTML_DEVICE eDevice, const char *pcComment,
                     BOOLEAN bRelative);

// Tests: the calls of the page viewer ("T_HTML_vLoadURL <url> <title>"), taken out; the description of a
// point object's S-57 type (its first code and text) as the description library would give it.
std::vector<std::string> NAV_INFO_STANDIN_vTakeHtmlCalls(void);
void NAV_INFO_STANDIN_vSetDescription(UCHAR ucS57Type, UCHAR ucCode, const std::string &sText);
void NAV_INFO_STANDIN_vReset(void);
