// The information window at the cursor: position, lake texts, the cursor waypoint, a nearby vessel, chart
// objects, port services, tide and current stations with their day graph, services-guide entries, a panoramic
// photo, and the forecast lines of the satellite-weather task. One window, guarded by RES_NAV_INFO.
#pragma once
#include <string>
#include <vector>

#include "html/html_task.h"
#include "chartlib/chartlib_types.h"
#include "chartlib/describe/xp_objlist.h"
#include "chartlib/reader/ch2_feature.h"
#include "chartlib/reader/ch2_map.h"
#include "chartlib/reader/ch2_text.h"
#include "corvan/types.h"
#include "draw/bitmap.h"
#include "draw/icon.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"

struct BPTABLE;

constexpr U32 NAV_INFO_MAX_LINES = 286;
constexpr U32 NAV_INFO_LINE_CHARS = 42;
constexpr S32 NAV_INFO_LINE_LIMIT = 356;  // pixels, measured from 20 x indent
constexpr S32 NAV_INFO_GRAPH_WIDTH = 460, NAV_INFO_GRAPH_HEIGHT = 180;
constexpr S32 NAV_INFO_PHOTO_WIDTH = 640, NAV_INFO_PHOTO_HEIGHT = 480;
constexpr ERRORCODE NAV_INFO_WINDOW_FULL = 0x1000811Fu;

// Forecast rows of the satellite-weather task: u32LineCount rows of 44 characters and the six icons.
constexpr U32 SAT_WEATHER_MAX_LINES = 256;
typedef struct {
  U32 u32LineCount;
  char sWeatherInfo[SAT_WEATHER_MAX_LINES][44];
  const ICON *pForecastIconDay[3];
  const ICON *pForecastIconNight[3];
} SAT_WEATHER_FORMAT_STRUCT;

// Opening and closing.
void T_NAV_INFO_vSetup(BOOLEAN bIsPhoto, BOOLEAN bIsChart);
void T_NAV_INFO_vReset(U32 u32Priority);
void T_NAV_INFO_vResetState(void);  // RES_NAV_INFO held

// Lines; sLine is freed with H_MEMORY_vFree when bMalloced.
BOOLEAN T_NAV_INFO_bAddLine(char *sLine, BOOLEAN bMalloced, U32 nIndent);

// Fills.
void T_NAV_INFO_vFill(const POINT *pptMM, const POSITION *ppos);
void T_NAV_INFO_vAddChartInfo(POINT ptMM);
void T_NAV_INFO_vConvertObjectList(XP_OBJSLIST_CONTEXT *pObjectListContext);
void T_NAV_INFO_vFillWeather(const SAT_WEATHER_FORMAT_STRUCT *pWeatherFormat, const ARRAY_OF_STRING_PTRS *pTitle);
ERRORCODE T_NAV_INFO_eGetPortServices(BPTABLE *pPortPagesTable, BPTABLE *pPortPagesTable2, SINT nPortCode);

// Ports, pilot book and photo.
BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT *pptCursor, POINT *pptPort, SINT *pPortCode);
BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT *pptMM, char *pFilename, S32 nFilenameLength, char *pMarina,
                                          S32 nMarinaLength, SINT *pChartId);
void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION *ppos);
BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT *pptMM, MAPCONTEXT2 *pMapContext, FEATURECONTEXT2 *pFeatureContext,
                                   RESOURCECONTEXT2 *pResourceContext, BOOLEAN bIsPortPos);
void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION *ppos, BOOLEAN bIsPortPos);

// Reads the photo file into the photo form, when the window is that form and has no photo yet.
void NAV_INFO_vReadPhoto(const char *pcPath);

// The station graph.
BOOLEAN T_NAV_INFO_bDrawGraph(void);  // RES_NAV_INFO held
void T_NAV_INFO_vRedrawGraph(void);

// Keys (navigation task) and the layer's draw function (view task).
BOOLEAN T_NAV_INFO_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
void T_NAV_INFO_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// The graph's vertical scale of a series: nMin and nMax as the window rounds them. A series that is all zero
// has range 0; the graph then scales by 1.
void NAV_INFO_vTideScale(const float *pfValues, U32 nCount, S32 *pnMin, S32 *pnMax);
S32 NAV_INFO_nCurrentScale(const float *pfSpeeds, U32 nCount);
// The graph x of the "now" line for seconds of the local day.
S32 NAV_INFO_nNowLineX(S32 nSecondsOfDay);
// One port-services site's lines: its title, position, and a port's services or a station's day with its graph
// (the first station's). FALSE when the window filled up.
BOOLEAN NAV_INFO_bAddSite(BPTABLE *t, BPTABLE *t2, SINT nCode, POINT ptSite);
// The 11 services-guide lines built from attribute texts by format row (nullptr: the attribute is absent).
std::vector<std::string> NAV_INFO_vPsgLines(const char *const apcValues[13]);

// Tests: told of each request the window takes, as "T_NAV_INFO_vSetup 0 1", "T_NAV_INFO_vFill x y",
// "T_NAV_INFO_vOpenPilotBook x y", "T_NAV_INFO_vOpenPanoramicPhoto x y port", "T_NAV_INFO_vRedrawGraph".
typedef void (*NAV_INFO_OBSERVER)(const char *pcCall);
void NAV_INFO_vSetObserverForTest(NAV_INFO_OBSERVER pfnObserver);

// What the window holds, for tests and the running unit's log.
typedef struct {
  BOOLEAN bActive, bRetrievingData, bPhotoActive, bPhotoPresent, bGraphPresent, bGraphIsTideStation, bWeatherActive;
  U32 nTop, nLang;
  S32 nGraphDate;
  std::string sTitle, sPhotoName;
  std::vector<std::string> lines;
  std::vector<U32> indents;
} NAV_INFO_SNAPSHOT;
NAV_INFO_SNAPSHOT NAV_INFO_sSnapshot(void);
// The graph's pixels (460 x 180, rows top first) while a graph is present.
const BITMAP *NAV_INFO_pGraphBitmap(void);
