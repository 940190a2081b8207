// The window record and the helpers its fill, graph, photo and drawing files share.
#pragma once
#include <cstdarg>
#include <string>

#include "chart/info/nav_info.h"
#include "chartlib/bp_services.h"
#include "nav/u_nav.h"
#include "settings/language.h"

namespace nav_info {

struct Info {
  BOOLEAN bActive = FALSE;
  BOOLEAN bRetrievingData = FALSE;
  char *sLine[NAV_INFO_MAX_LINES] = {};
  BOOLEAN bMallocedLine[NAV_INFO_MAX_LINES] = {};
  U32 nIndent[NAV_INFO_MAX_LINES] = {};
  U32 nCount = 0;
  U32 nTop = 0;
  const ARRAY_OF_STRING_PTRS *psTitle = nullptr;
  U32 nLang = 0;
  NAV_FORMAT_ENUM ePosFormat = F_DD_MM_MMM;
  BPTABLE *pPortPagesTable = nullptr;
  SINT nSiteCode = -1;
  BOOLEAN bGraphPresent = FALSE;
  BITMAP *pGraphBitmap = nullptr;
  BOOLEAN bGraphIsTideStation = FALSE;
  S32 nGraphDate = 0;
  BOOLEAN bPhotoActive = FALSE;
  BOOLEAN bPhotoPresent = FALSE;
  char *pPhotoName = nullptr;
  BITMAP *pPhotoBitmap = nullptr;
  BOOLEAN bWeatherActive = FALSE;
  const ICON *pForecastIconDay[3] = {};
  const ICON *pForecastIconNight[3] = {};
  U8 u8IconDayLineNumber[3] = {};
  U8 u8IconNightLineNumber[3] = {};
};

extern Info s_Info;
// 640 x 480 pixels shared by the graph and the photo; a window holds one of them at most.
extern U16 s_aSharedBitmapBuffer[NAV_INFO_PHOTO_WIDTH * NAV_INFO_PHOTO_HEIGHT];

void lock(void);
void unlock(void);

// A line built with printf formatting, added as the window's own; false when the window took no more.
bool addf(U32 nIndent, const char *pcFormat, ...) __attribute__((format(printf, 2, 3)));
bool addText(const std::string &s, U32 nIndent);
// The label in the window's language.
const char *label(const ARRAY_OF_STRING_PTRS &text);
// The text already stands in the window as consecutive indent-0 lines.
bool alreadyShown(const std::string &sText);
// 'SCON', 'SCOT' when both are valid, else none.
POINT chartOffset(void);
POINT shifted(const POINT &pt, S64 dx, S64 dy);
// The latitude and longitude lines of a point at the indent.
bool addPosition(const POINT &ptMM, U32 nIndent);
// Seconds the station's table is set ahead of UTC: 'SLTZ' minutes and an hour of daylight saving.
S32 localOffset(void);
bool fetchS32(FOURCHARID fcid, S32 *pn);
bool fetchBool(FOURCHARID fcid);
// Tells the tests' observer of a request.
void tell(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
// The nearest AIS target within 10 nautical miles of the point as vessel lines; false when the window filled.
bool fillNearbyVessel(const POINT &ptMM);
// The graph bitmap over the shared buffer.
void makeGraphBitmap(void);

extern const ARRAY_OF_STRING_PTRS Latitude_Label, Longitude_Label;

}  // namespace nav_info
