// The radar task's module state and the helpers its files share. One instance, written by the radar task and
// by the menu actions it registers; the view task only reads it.
#pragma once
#include <atomic>

#include "kernel/timer.h"
#include "nav/nav_view_info.h"
#include "radar/radar.h"
#include "radar/radar_data.h"
#include "radar/radar_protocol.h"
#include "radar/radar_server.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"

enum SECTOR_BLANKING_STATE : U32 {
  SECTOR_BLANKING_STATE_NONE = 0,
  SECTOR_BLANKING_STATE_BEGIN = 1,
  SECTOR_BLANKING_STATE_END = 2,
  SECTOR_BLANKING_STATE_EXIST = 3,
};
enum READOUT_DRAW_STATE : U32 { READOUTBOX_NOT_DRAWING = 0, READOUTBOX_DRAW_IN_WAYPOINTBOX = 1 };

constexpr U32 RADAR_RANGES = RADAR_RANGE_COUNT;
constexpr float RADAR_NONE = 999.0f;
extern const U8 s_au8NumberOfRangeRings[RADAR_RANGES];
extern const COLOR s_aRadarColorPalette[4][9];
extern const COLOR s_u32EblVrmColor[2];

struct RadarTimer {
  SEMA sema;
  const char *pcOutOfTimers;
  TIMER_INFO *p;
  U32 u32DelayMs;
};

struct RadarTaskState {
  RADAR_STATE eRadarState = RADAR_STATE_NOT_PRESENT;
  U32 u32ModelCode = 0;
  U32 eRadarColorPalette = 1;
  RADAR_ORIENTATION eRadarOrientation = RADAR_HEADUP;
  BOOLEAN bRangeRingOverlayOn = TRUE;
  BOOLEAN bBearingScaleOn = TRUE;
  BOOLEAN bAisOverlayOn = TRUE;
  BOOLEAN bNavigationOverlayOn = FALSE;
  U32 u32RangeIdx = 0;
  float fRadarRangeInNM = 0.125f;
  U8 u8NumberOfRangeRings = 2;
  float fRadarRangeInterval = 0.0f;
  float fPixelsPerMM = 0.0f;
  float fEbl[2] = {RADAR_NONE, RADAR_NONE};
  float fVrm[2] = {RADAR_NONE, RADAR_NONE};

  BOOLEAN bUnitFound = FALSE;
  BOOLEAN bViewSetup = FALSE;
  BOOLEAN bInstallationMenuSetup = FALSE;
  BOOLEAN bIsAisMenuSetup = FALSE;
  BOOLEAN bIsCompassMenuSetup = FALSE;
  BOOLEAN bAisConnected = FALSE;
  BOOLEAN bRunSystemFlag = FALSE;
  BOOLEAN bPOS_mode = FALSE;
  U32 u32SystemState = 0;
  U32 u32StandbyTicks = 0;
  U32 u32SimTicks = 0;
  BOOLEAN bAutoTuneFailMsg = FALSE;
  BOOLEAN bRadarTriggerDelayMsg = FALSE;
  BOOLEAN bRadarRestartTransmissionMsg = FALSE;
  BOOLEAN bShowTopGrayBorder = FALSE;
  READOUT_DRAW_STATE ReadoutBoxDraw = READOUTBOX_NOT_DRAWING;
  BOOLEAN bViewKeysRegistered = FALSE;
  LAYER_ID eLastView = NO_VIEW_PRIORITY;

  // Tuning.
  U32 u32AutoTune = 0;
  BOOLEAN bRemoteStartedAutoTune = FALSE;
  U32 u32ManualTune = 0;

  // Markers and edits.
  U8 u8EblVrm = 0;
  BOOLEAN bEblVrmInProgress = FALSE;
  float fSavedEbl = 0.0f;
  float fSavedVrm = 0.0f;
  S32 s32SectorBlankingStart = 0;
  S32 s32SectorBlankingEnd = 0;
  S32 s32SavedSectorBlankingStart = 0;
  S32 s32SavedSectorBlankingEnd = 0;
  SECTOR_BLANKING_STATE eSectorBlankingState = SECTOR_BLANKING_STATE_NONE;
  S32 s8SectorFillDirection = 0;
  S32 s32SectorDelta = 0;
  BOOLEAN bSectorBlankingInProgress = FALSE;
  S32 s32HeadingLineAdjustment = 0;
  S32 s32SavedHeadingLineAdjustment = 0;
  BOOLEAN bHeadingLineAdjustmentInProgress = FALSE;

  // Cursor.
  POINT ptCurrentCursorPosition{0, 0};
  POINT ptLastSnap{0, 0};
  U32 u32CursorWaypoint = 0xFFFF;
  BOOLEAN bCursorOwned = FALSE;  // 'ICAC' was set by this task, not by the chart's cursor
  WINDOW_LOCATION CursorWindow{0, 479, 799, 0};

  // Drawing.
  BOOLEAN bBitmapInit = FALSE;
  BOOLEAN bPreDrawViewReady = FALSE;
  LAYER_ID eCurrentView = NO_VIEW_PRIORITY;
  S32 s32LastLeft = -1;
  POINT ptPreDrawCentre{0, 0};
  NAV_VIEW_INFO NVI{};

  RadarTimer timers[3] = {
      {SEMA_TIMER_RADAR_UPDATE, "T_RADAR_vStartTimer Update Timer- Out of timers", nullptr, 0},
      {SEMA_TIMER_RADAR_STANDBY_MSG, "T_RADAR_vStartTimer Standby Msg Timer- Out of timers", nullptr, 0},
      {SEMA_TIMER_RADAR_SIM_MSG, "T_RADAR_vStartTimer Simulation Msg Timer- Out of timers", nullptr, 0},
  };
};

extern RadarTaskState g_radar;
// Read by the view task's draw functions while the radar task and the radar server change them.
extern std::atomic<const char *> g_pcRadarMsgShowing;  // the text of the message box on screen, or none
extern std::atomic<bool> g_bDisplayStandbyMessage;
extern std::atomic<bool> g_bDisplaySimMessage;
// The task's own copy of the picture and the pre-drawn background.
extern RADAR_IMAGE_DATA_STRUCT *g_pRadarImage;

// Settings helpers.
BOOLEAN RADAR_bFetchU32(const char (&acKey)[5], U32 *pu32);
BOOLEAN RADAR_bFetchS32(const char (&acKey)[5], S32 *ps32);
BOOLEAN RADAR_bFetchFloat(const char (&acKey)[5], float *pf);
// Present and valid.
BOOLEAN RADAR_bFetchValidS32(const char (&acKey)[5], S32 *ps32);
BOOLEAN RADAR_bFetchValidFloat(const char (&acKey)[5], float *pf);
void RADAR_vWriteU32(const char (&acKey)[5], U32 u32);
void RADAR_vWriteFloat(const char (&acKey)[5], float f);
void RADAR_vGoodClick(void);
void RADAR_vBadClick(void);
void RADAR_vRedraw(void);

// Timers (semaphore 231, 233, 238).
void RADAR_vStartTimer(SEMA sema, U32 u32StartMs, U32 u32RecurMs);
void RADAR_vStopTimer(SEMA sema);

// The two places radar menus live: view 65 whole, view 66 right.
extern const VIEW_AND_SPLIT s_aRadarViews[2];
// Colour-table entry.
COLOR RADAR_colTable(U32 u32Index);
// The point dLength pixels from the centre at dAngle radians clockwise from screen up.
POINT RADAR_ptAlong(POINT ptCentre, double dAngle, double dLength);

// Geometry (radar_view.cpp).
void RADAR_vSetRangeGeometry(void);
float T_RADAR_fCalcPixelsPerMM(void);
void T_RADAR_vPreDrawView(void);
// Centre of a radar window: x = left + width/2 (+80 when left ≤ 159), y = bottom + height/2.
POINT RADAR_ptCentre(const WINDOW_LOCATION &w);
BOOLEAN RADAR_bEditRunning(void);
// The instruction boxes of the edit overlay.
void RADAR_vDrawEblVrmMarkers(BITMAP *pBitmap, POINT ptCentre);
void RADAR_vDrawEditOverlay(BITMAP *pBitmap, const WINDOW_LOCATION &w, POINT ptCentre);

// Titles of the edit actions in "Installation" (radar_markers.cpp).
extern const ARRAY_OF_STRING_PTRS Sector_Blanking;
extern const ARRAY_OF_STRING_PTRS Clear_Blank_Sector;
extern const ARRAY_OF_STRING_PTRS Adjust_Heading_Line;

// Menus (radar_menus.cpp).
void RADAR_vSetupHotMenus(void);
void RADAR_vSetupAccessoryMenu(BOOLEAN bSetup);
void RADAR_vAddTuneMenu(void);
void RADAR_vAddMainBangSuppressionMenu(void);
void RADAR_vAddParkAntenna(void);
void RADAR_vCheckAisMenu(void);
void RADAR_vToggleSectorBlankingMenu(void);
void RADAR_vStoppedMenuState(void);
void RADAR_vHandleRemoteAutoTune(U32 u32Value);
void RADAR_vZoom(BOOLEAN bIn);
void RADAR_vConfirmTimerExpired(void);
U32 RADAR_u32UsableRanges(void);

// Markers (radar_markers.cpp): TRUE when an edit mode took the key.
BOOLEAN RADAR_bHandleEditKey(const MSG_KEY_CHANGE *pKey);
void RADAR_vSetupEblVrmMenus(void);
void RADAR_vCreateEblVrmAtCursor(void);
void RADAR_vSectorKeyChanged(void);

// Cursor (radar_cursor.cpp).
void T_RADAR_vHandleCursor(CURSOR_POSITION eDirection, U32 u32Count, BOOLEAN bMove);
void T_RADAR_vMakeCursorInactive(void);
