// The radar task (57, mailbox 59): the radar views 65 and 66, their drawing, the radar's state messages, the
// radar menus and keys, the EBL/VRM markers, the sector and heading-line edits, the cursor and readout boxes.
#pragma once
#include "draw/bitmap.h"
#include "kernel/kernel_defs.h"
#include "settings/language.h"
#include "view/view.h"

enum RADAR_ORIENTATION : U32 { RADAR_COURSEUP = 0, RADAR_HEADUP = 1, RADAR_NORTHUP = 2 };

enum RADAR_DISPLAY_MSG : U32 {
  RADAR_MANUAL_TUNE_MSG = 0,
  RADAR_AUTO_TUNE_MSG = 1,
  RADAR_IS_TUNING_MSG = 2,
  RADAR_READY_MSG = 3,
  RADAR_NOT_ALLOWED_MSG = 4,
  RADAR_TUNE_FAIL = 5,
  RADAR_TRIGGER_DELAY = 6,
  RADAR_RESTART_TRANSMISSION = 7,
};

// Titles shared with the menu task and the Bluetooth remote.
extern const ARRAY_OF_STRING_PTRS Radar;
extern const ARRAY_OF_STRING_PTRS Installation;
extern const ARRAY_OF_STRING_PTRS Trigger_Delays;
extern const ARRAY_OF_STRING_PTRS Manual_Tune;
extern const ARRAY_OF_STRING_PTRS Tune;
extern const ARRAY_OF_STRING_PTRS Radar_Range;
extern const ARRAY_OF_STRING_PTRS Radar_Gain;
extern const ARRAY_OF_STRING_PTRS Radar_STC;
extern const ARRAY_OF_STRING_PTRS Radar_FTC;
extern const ARRAY_OF_STRING_PTRS Radar_Colors;
extern const ARRAY_OF_STRING_PTRS Range_Rings;
extern const ARRAY_OF_STRING_PTRS Interference_Rejection;

// The task.
void T_RADAR_vMain(void);
void T_RADAR_vInit(void);
// One message of mailbox 59 (released here).
void T_RADAR_vHandleMessage(void *pvMsg);
// A wake-up of semaphore 231, 233, 238, 234 or 239.
void T_RADAR_vHandleSema(SEMA sema);
void T_RADAR_vSetDefaults(BOOLEAN bSetFactoryDefaults);
void T_RADAR_vUnitFound(BOOLEAN bOnOffLine);

// Queries (any task); -3 stands for the current view or side.
BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_RADAR_bIsMyRadarSplitView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_RADAR_bIsMyRadarInfoView(LAYER_ID eView);
S32 T_RADAR_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent);

// Setters (any task).
void T_RADAR_vSetAisConnected(U32 u32Connected);
void T_RADAR_vSetShowTopGrayBorder(void);
void T_RADAR_vClearShowTopGrayBorder(void);
// The next radar draw leaves its readout boxes to the info task once.
void T_RADAR_vSetReadoutBoxDrawing(void);
// The blinking "Radar Standby" and "Simulation" boxes.
void T_RADAR_vLoadStandbyMessageLayer(BOOLEAN bRadarStandby);
void T_RADAR_vLoadSimMessageLayer(BOOLEAN bTransmit);

// Messages.
void T_RADAR_vShowMessage(RADAR_DISPLAY_MSG eMsg);
void T_RADAR_vClearMessage(RADAR_DISPLAY_MSG eMsg);

// Drawing (view task).
void T_RADAR_vDrawView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_RADAR_vDrawRadarInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_RADAR_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_RADAR_vDrawStandbyMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_RADAR_vDrawSimMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_RADAR_vDrawRadarOverlayLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
// Draws the readout boxes with their bottom at y (-1 means 0); returns the left stack's height (0, 49 or 94).
U32 T_RADAR_vDrawReadoutInfoBox(BITMAP *pBitmap, S32 s32XPos, S32 s32YPos);

// Transmission and tuning (menu actions, the remote, the radar server and client tasks).
void T_RADAR_vToggleStartTransmission(void);
void T_RADAR_vToggleStopTransmission(void);
void T_RADAR_vToggleTimedTransmission(void);
void T_RADAR_vConfirmStartTransmission(void);
BOOLEAN T_RADAR_bHandleTune(void);
void T_RADAR_vHandleManualTune(void);
void T_RADAR_vHandleAutoTune(void);

// Markers and edits (menu actions).
void T_RADAR_vHandleEblVrm1(void);
void T_RADAR_vHandleEblVrm2(void);
void T_RADAR_vHandleEditEblVrm(void);
void T_RADAR_vHandleEditEblVrm1(void);
void T_RADAR_vHandleEditEblVrm2(void);
void T_RADAR_vHandleDeleteEblVrm(void);
void T_RADAR_vHandleDeleteEblVrm1(void);
void T_RADAR_vHandleDeleteEblVrm2(void);
void T_RADAR_vHandleSectorBlanking(void);
void T_RADAR_vHandleClearSectorBlanking(void);
void T_RADAR_vHandleAdjustHeadingLine(void);

// Navigation's once-a-second refresh of the cursor's chart position.
void T_RADAR_vUpdateCursorPosition(void);

// Number formats of the readout boxes.
void T_RADAR_vFormatRangeValue(float fRange, char *pcOut, size_t szOut);
void T_RADAR_vFormatRingInterval(float fInterval, char *pcOut, size_t szOut);
void T_RADAR_vFormatVrm(float fVrm, char *pcOut, size_t szOut);
void T_RADAR_vFormatEbl(float fEbl, char *pcOut, size_t szOut);

// Tests.
void T_RADAR_vResetForTest(void);
BOOLEAN T_RADAR_bAisConnectedForTest(void);
BOOLEAN T_RADAR_bStandbyBoxShownForTest(void);
BOOLEAN T_RADAR_bSimBoxShownForTest(void);
// The text of the message box on screen, or nullptr.
const char *T_RADAR_pcMessageForTest(void);
BOOLEAN T_RADAR_bViewsSetUpForTest(void);
// The delay of the last start of the timer on this semaphore, 0 when it does not run.
U32 T_RADAR_u32TimerDelayForTest(SEMA sema);
// The task's own copy of the picture, 1,024 × 1,024 elements, first index along x.
U8 (*T_RADAR_pu8PictureForTest(void))[1024];
