// The weather task (task 45, mailbox 47): the display side of the satellite weather receiver. Its state is
// written only by the task; the draw functions of its layers run in the view task and read it without a lock.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "kernel/timer.h"
#include "ui/menu/dialog.h"
#include "ui/menu/menu.h"
#include "view/view.h"
#include "weather/satweather_blocks.h"

enum {
  SATWEATHER_TILE_COLUMNS = 8,
  SATWEATHER_TILE_ROWS = 4,
  SATWEATHER_TILE_SETS = 4,  // playback frames 0..2 and the live set
  SATWEATHER_LIVE_SET = 3,
  SATWEATHER_ALERT_SLOTS = 50,
  SATWEATHER_DIAG_ITEMS = 19,
  SATWEATHER_MAP_WIDTH_PIXELS = 800,
  SATWEATHER_VISIBLE_HEIGHT = 480,
  SATWEATHER_MM_WRAP = 40076600,
  SATWEATHER_MM_HALF_WRAP = 20038300,
  SATWEATHER_MM_MAX_Y = 15433198,
  SATWEATHER_ALERT_TIMER_MS = 180000,
  SATWEATHER_LOOP_TIMER_MS = 900000,
};

typedef enum {
  SATALERT_NONE = 0,
  SATALERT_CHECK_ANTENNA = 1,
  SATALERT_SIGNAL = 2,
  SATALERT_LOADING = 3,
  SATALERT_CH_UNAVAILABLE = 4,
  SATALERT_CH_UNAUTHORIZED = 5,
} SATWEATHER_SATALERT_MSG_TYPE;

typedef enum {
  SATD_NONE = 0,
  SATD_SIGNAL_STRENGTH = 1,
  SATD_SYNC = 9,
  SATD_AUD = 10,
  SATD_MMI_VER = 16,
  SATD_CLEAR_NVM = 17,
  SATD_DEBUG_VALUE = 18,
} SATD_DIAGNOSTIC_INFO;

// One screen tile of 128 x 128 pixels, [column][row], row 0 the bottom row.
typedef struct {
  SATWEATHER_DATA_HEADER Header;
  U8 aWeather[SATWEATHER_TILE_PIXELS][SATWEATHER_TILE_PIXELS];
  U8 aIcons[SATWEATHER_TILE_PIXELS][SATWEATHER_TILE_PIXELS];
} SATWEATHER_OVERLAY_TILE;

typedef SATWEATHER_OVERLAY_TILE SATWEATHER_TILE_SET[SATWEATHER_MAX_TILES];

// A queued confirmation box; its texts and drawing belong to the menus.
typedef struct SAT_CONF_NODE {
  MENU_FUNCTION pYes;
  MENU_FUNCTION pNo;
  const char *pStatement;  // in the language nLang
  U32 nLang;
  S32 nLines;
  LINEOFTEXT lines[10];
  struct SAT_CONF_NODE *pNext;
} SAT_CONF_NODE;

typedef struct {
  BOOLEAN bRunSystemFlag;
  BOOLEAN bPOS_mode;
  BOOLEAN bunitFound;
  BOOLEAN bDisplayCurrentData;
  BOOLEAN bDisplayLegend;
  U32 nDetailLevel;
  BOOLEAN bWeatherLoopPlayback;
  S32 s32WeatherChartPixelsPerMM;
  S32 s32ZoomPixelsPerMM;
  BOOLEAN bDisplayRetrieveDataMsg;
  BOOLEAN bSavedBitmapValid;
  SATWEATHER_SATALERT_MSG_TYPE eSatAlertMessage;
  BOOLEAN bSatAlertMessageDisplayed;
  S8 as8WarningAndAlertType[SATWEATHER_ALERT_SLOTS];
  U32 u32CurrentWarningAndAlertIdx;
  U32 u32NextWarningAndAlertIdx;
  BOOLEAN bWarningBannerInUse;
  U32 eDiagnosticInfo;
  // A diagnostics or radio-id screen holds layer 285 and the keys until EXIT.
  BOOLEAN bInfoScreenOpen;
  U8 u8TopLine;
  SAT_CONF_NODE *pConf;
  TIMER_INFO *pSatUpdateTimer;
  TIMER_INFO *pSatLoopPlaybackTimer;
  U8 nNextLoopPlaybackImageCaptureIdx;
  U32 au32LoopPlaybackImageTimestamp[SATWEATHER_LOOP_COPIES];
  U8 nPlaybackLoopIdx;
  U8 nPlaybackLoopCount;
  U8 nLoopPlaybackRepeatCount;
  BITMAP *pSatWeatherImage;  // under RES_SATWEATHER_POS_IMAGE
  U8 u8StormIconHalfHeight, u8StormIconHalfWidth;
  U8 u8LightningIconHalfHeight, u8LightningIconHalfWidth;
  U8 u8HailNowIconHalfHeight, u8HailNowIconHalfWidth;
  U8 u8ShearNowIconHalfHeight, u8ShearNowIconHalfWidth;
  U8 u8HailIconHalfHeight, u8HailIconHalfWidth;
  S32 s32WeatherMapLeftBorder;
  S32 s32WeatherMapRightBorder;
  S32 s32WeatherMapUpperBorder;
  S32 s32WeatherMapLowerBorder;
  BOOLEAN bWeatherMapBordersInited;
} SATWEATHER_TASK_STATE;

extern SATWEATHER_TASK_STATE g_SatWeather;
// Sets 0..2 the playback frames, set 3 the live tiles.
extern SATWEATHER_TILE_SET g_aSatWeatherTileSets[SATWEATHER_TILE_SETS];

void T_SATWEATHER_vMain(void);
void T_SATWEATHER_vSetDefaults(BOOLEAN bSetFactoryDefaults);
void T_SATWEATHER_vUnitFound(BOOLEAN bOnOffLine);
void T_SATWEATHER_vHandleUnitFound(BOOLEAN bUnitFound);
BOOLEAN T_SATWEATHER_bInitWeatherData(void);
BOOLEAN T_SATWEATHER_bSetMapBorders(POINT ptCenterMM, S32 s32Width, S32 s32MMPerPixel, BOOLEAN bInitBorders);
void T_SATWEATHER_vSetLegend(void);
void T_SATWEATHER_vDisplayRetrievingDataMsg(BOOLEAN bOn);
void T_SATWEATHER_vDrawRetrievingData(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_SATWEATHER_vClearNVM(void);
void T_SATWEATHER_vCancelConf(void);
void T_SATWEATHER_vRequestInfo(const POINT *pptMM, const POSITION *ppos, S32 s32MaxDiffMM);
void T_SATWEATHER_vWeatherInfoNearestCity(void);
void T_SATWEATHER_vWeatherInfoNearestLightning(void);
void T_SATWEATHER_vWeatherInfoNearestStorm(void);
void T_SATWEATHER_vWeatherInfoNearestStrongWeather(void);

// One message of mailbox 47, not released (the main loop releases it).
void T_SATWEATHER_vHandleMessage(void *pvMsg);
// The two timers' work: one loop-playback frame captured; the alert list checked.
void T_SATWEATHER_vCaptureLoopPlaybackFrame(void);
// The state as at start, before the main loop (no registrations); tests.
void T_SATWEATHER_vResetStateForTest(void);

// Wrapping of Mercator x around the globe and clamping of y.
S32 T_SATWEATHER_s32WrapX(S32 x);
S32 T_SATWEATHER_s32ClampY(S32 y);
