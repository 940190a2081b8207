// The chart-info task: the slow chart look-ups of the information window, the nearest port, tide station,
// current station and target vessel, and the port-information menu, asked for by small messages to its mailbox.
#pragma once
#include "chartlib/chartlib_types.h"
#include "chartlib/reader/ch2_feature.h"
#include "chartlib/reader/ch2_map.h"
#include "chartlib/reader/ch2_text.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "kernel/mbox.h"
#include "settings/language.h"

typedef enum {
  INFO_REQUEST_INFO = 0,
  INFO_REQUEST_PILOT_BOOK = 1,
  INFO_REQUEST_PANORAMIC_PHOTO = 2,
} INFO_REQUEST_TYPE;

typedef enum {
  INFO_MENU_NEAREST_PORT = 0,
  INFO_MENU_NEAREST_TIDE = 1,
  INFO_MENU_NEAREST_CURRENT = 2,
  INFO_MENU_NEAREST_VESSEL = 3,
} INFO_MENU_SELECTION;

typedef enum {
  PORT_INFO_MENU_INFO = 0,
  PORT_INFO_MENU_PILOT_BOOK = 1,
  PORT_INFO_MENU_PANORAMIC_PHOTO = 2,
} PORT_INFO_MENU_SELECTION;

// Allocated by the sender, released by the task.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_CHART_INFO_REQUEST
  POINT ptMM;
  POSITION pos;
  INFO_REQUEST_TYPE request_type;
  BOOLEAN bIsPortPos;
} MSG_CHART_INFO_REQUEST;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_CHART_INFO_MENU
  INFO_MENU_SELECTION selection;
} MSG_CHART_INFO_MENU;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_PORT_INFO_MENU
  PORT_INFO_MENU_SELECTION selection;
} MSG_PORT_INFO_MENU;

// Requests, run in the caller's task.
void T_CHART_INFO_vRequest(const POINT *pptMM, const POSITION *ppos);
void T_CHART_INFO_vRequestPilotBook(const POINT *pptMM, const POSITION *ppos);
void T_CHART_INFO_vRequestPanoramicPhoto(const POINT *pptMM, const POSITION *ppos, BOOLEAN bIsPortPos);

// Menu actions (menu task): each sends one message.
void T_CHART_INFO_vChartInfoNearestPort(void);
void T_CHART_INFO_vChartInfoNearestTide(void);
void T_CHART_INFO_vChartInfoNearestCurrent(void);
void T_CHART_INFO_vChartInfoNearestTargetVessel(void);
void T_CHART_INFO_vPortInfoInfo(void);
void T_CHART_INFO_vPortInfoPilotBook(void);
void T_CHART_INFO_vPortInfoPanoramicPhoto(void);

// Adds "Nearest Target Vessel" to the "Chart Info" info menu.
void T_CHART_INFO_vAddNearestTargetVessel(void);
// The items of the "Chart Info" info menu.
extern const ARRAY_OF_STRING_PTRS Nearest_Port;
extern const ARRAY_OF_STRING_PTRS Nearest_Tide_Station;
extern const ARRAY_OF_STRING_PTRS Nearest_Current_Station;
extern const ARRAY_OF_STRING_PTRS Nearest_Target_Vessel;

// The INFO key on the chart at the cursor: the port menu, the photo or the information window.
void T_CHART_INFO_vHandlePortInfoMenu(const POINT *pptMM, const POSITION *ppos);
// Moves the cursor to the nearest AIS target; TRUE when one was found.
BOOLEAN T_CHART_INFO_bHandleAisInfoMenu(POINT ptMM);
void T_CHART_INFO_vHandleChartInfoMenuSelection(INFO_MENU_SELECTION eSelection);
void T_CHART_INFO_vHandlePortInfoMenuSelection(PORT_INFO_MENU_SELECTION eSelection);

// The window's port lookups the task uses; tests put answers of their own in (nullptr: the window's own).
typedef struct {
  BOOLEAN (*pfnGetPortAtCursor)(const POINT *pptCursor, POINT *pptPort, SINT *pPortCode);
  BOOLEAN (*pfnPortHasPilotBookEntry)(const POINT *pptMM, char *pFilename, S32 nFilenameLength, char *pMarina,
                                      S32 nMarinaLength, SINT *pChartId);
  BOOLEAN (*pfnSearchForPhoto)(const POINT *pptMM, MAPCONTEXT2 *pMapContext, FEATURECONTEXT2 *pFeatureContext,
                               RESOURCECONTEXT2 *pResourceContext, BOOLEAN bIsPortPos);
} CHART_INFO_PORT_LOOKUPS;
void CHART_INFO_vSetPortLookupsForTest(const CHART_INFO_PORT_LOOKUPS *pLookups);

// Task entry; never returns.
void T_CHART_INFO_vMain(void);
// The task's parts, run one at a time by tests: the start-up, and the mailbox drained.
void CHART_INFO_vStart(void);
void CHART_INFO_vHandleMail(void);
