// Layers and views: the identities and window types every drawing task uses, the layer registration clients,
// the view task's queries and requests, and the view-key task.
#pragma once
#include <mutex>

#include "draw/bitmap.h"
#include "settings/database.h"
#include "kernel/kernel_defs.h"
#include "settings/language.h"
#include "kernel/mbox.h"

// A layer's identity, which is also its drawing order. Negative values and 0 are markers, never layers.
typedef S32 LAYER_ID;
enum tag_LAYER_ID : LAYER_ID {
  UNKNOWN_VIEW = -3,
  NO_VIEW_PRIORITY = -2,
  USED_BY_ALL = -1,
  USED_BY_NONE = 0,
  STARTUP_SPLASH_VIEW_PRIORITY = 1,
  STARTUP_MENU_VIEW_PRIORITY = 2,
  STARTUP_CHART_DISCLAIMER = 3,
  DIAGNOSTIC_A_SCOPE = 4,
  PC_CONNECT_VIEW = 5,
  INTENTIONAL_BURN_IN_VIEW = 6,
  CRASH_DEBUG = 7,
  NORMAL_VIEW_PRIORITIES = 20,
  BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY = 21,
  NO_INFO_BIRDS_EYE_VIEW_PRIORITY = 22,
  BIRDS_EYE_VIEW_PRIORITY = 23,
  BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY = 24,
  CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY = 25,
  CHART_PLUS_CHART_VIEW_PRIORITY = 26,
  NO_INFO_CHART_VIEW_PRIORITY = 27,
  CHART_VIEW_PRIORITY = 28,
  CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY = 29,
  CHART_BIG_DIGITS_VIEW_PRIORITY = 30,
  CHART_INSTRUMENT_VIEW_PRIORITY = 31,
  CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY = 32,
  CHART_PLUS_PLUMBSCAN_VIEW_PRIORITY = 33,
  CHART_PLUS_3D_VIEW_PRIORITY = 34,
  CHART_PLUS_2D_VIEW_PRIORITY = 35,
  CHART_PLUS_ZF_VIEW_PRIORITY = 36,
  CHART_PLUS_FLASHER_VIEW_PRIORITY = 37,
  CHART_PLUS_SIDESCAN_VIEW_PRIORITY = 38,
  PLUMBSCAN_VIEW_PRIORITY = 39,
  PLUMBSCAN_PLUS_SIDESCAN_VIEW_PRIORITY = 40,
  PLUMBSCAN_PLUS_2D_VIEW_PRIORITY = 41,
  PLUMBSCAN_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY = 42,
  ZP_PLUS_ZF_VIEW_PRIORITY = 43,
  SONAR_2D_PLUS_ZP_VIEW_PRIORITY = 44,
  ZP_PLUS_ZF_PLUS_SONAR_VIEW_PRIORITY = 45,
  SONAR_SIDEVIEW_AND_DOWN = 46,
  SONAR_SIDEVIEW = 47,
  SONAR_2D_PLUS_ZF_VIEW_PRIORITY = 48,
  SONAR_VIEW_PRIORITY = 49,
  SONAR_ZOOM_VIEW_PRIORITY = 50,
  SONAR_DUAL_BEAM_VIEW_PRIORITY = 51,
  SONAR_SIDESCAN_PLUS_2D_PRIORITY = 52,
  MEGA_DIGIT_VIEW_PRIORITY = 53,
  SONAR_2D_PLUS_FLASHER_PRIORITY = 54,
  SONAR_FLASHER_PRIORITY = 55,
  SONAR_PPI_DISPLAY_VIEW_PRIORITY = 56,
  SONAR_PPI_PLUS_2D_VIEW_PRIORITY = 57,
  SONAR_PPI_PLUS_CHART_VIEW_PRIORITY = 58,
  SONAR_PPI_DISPLAY_HALF_VIEW_PRIORITY = 59,
  SONAR_3D_PLUS_2D_VIEW_PRIORITY = 60,
  SONAR_3D_VIEW_PRIORITY = 61,
  SIX_BEAM_SONAR_VIEW_PRIORITY = 62,
  DEPTH_CONTOUR_VIEW_PRIORITY = 63,
  DEPTH_CONTOUR_PLUS_2D_VIEW_PRIORITY = 64,
  RADAR_VIEW_PRIORITY = 65,
  RADAR_PLUS_CHART_VIEW_PRIORITY = 66,
  NMEA2K_DATA_VIEW = 67,
  NMEA2K_GAGUE_VIEW = 68,
  NMEA2K_ENGINE_VIEW = 69,
  NMEA2K_ONEENGINE_VIEW = 70,
  CAPTURE_REVIEW_VIEW_PRIORITY = 71,
  COLOR_BOX_PRIORITY = 72,
  TEST_PATTERN_PRIORITY = 73,
  TONE_TEST_PRIORITY = 74,
  COLOR_TEST1_PRIORITY = 75,
  COLOR_TEST2_PRIORITY = 76,
  COLOR_TEST3_PRIORITY = 77,
  COLOR_TEST4_PRIORITY = 78,
  COLOR_TEST5_PRIORITY = 79,
  COLOR_TEST6_PRIORITY = 80,
  COLOR_TEST7_PRIORITY = 81,
  COLOR_TEST8_PRIORITY = 82,
  COLOR_TEST9_PRIORITY = 83,
  VIDEO_OUT_COLOR_BAR_PRIORITY = 84,
  VIDEO_OUT_MULTIBURST_PATTERN_PRIORITY = 85,
  VIDEO_OUT_NTC7_COMPOSITE_PRIORITY = 86,
  ACCESSORY_01_VIEW_PRIORITY = 100,
  ACCESSORY_02_VIEW_PRIORITY = 101,
  ACCESSORY_03_VIEW_PRIORITY = 102,
  DOWNRIGGER_VIEW_PRIORITY = 103,
  CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY = 104,
  SATWEATHER_VIEW_PRIORITY = 105,
  CHART_PLUS_SATWEATHER_VIEW_PRIORITY = 106,
  ACCESSORY_06_VIEW_PRIORITY = 107,
  ACCESSORY_07_VIEW_PRIORITY = 108,
  ACCESSORY_08_VIEW_PRIORITY = 109,
  ACCESSORY_09_VIEW_PRIORITY = 110,
  ACCESSORY_10_VIEW_PRIORITY = 111,
  ACCESSORY_11_VIEW_PRIORITY = 112,
  ACCESSORY_12_VIEW_PRIORITY = 113,
  ACCESSORY_13_VIEW_PRIORITY = 114,
  ACCESSORY_14_VIEW_PRIORITY = 115,
  ACCESSORY_15_VIEW_PRIORITY = 116,
  ACCESSORY_16_VIEW_PRIORITY = 117,
  ACCESSORY_17_VIEW_PRIORITY = 118,
  ACCESSORY_18_VIEW_PRIORITY = 119,
  ACCESSORY_19_VIEW_PRIORITY = 120,
  ACCESSORY_20_VIEW_PRIORITY = 121,
  ACCESSORY_21_VIEW_PRIORITY = 122,
  ACCESSORY_22_VIEW_PRIORITY = 123,
  ACCESSORY_23_VIEW_PRIORITY = 124,
  ACCESSORY_24_VIEW_PRIORITY = 125,
  ACCESSORY_25_VIEW_PRIORITY = 126,
  ACCESSORY_26_VIEW_PRIORITY = 127,
  ACCESSORY_27_VIEW_PRIORITY = 128,
  ACCESSORY_28_VIEW_PRIORITY = 129,
  ACCESSORY_29_VIEW_PRIORITY = 130,
  ACCESSORY_30_VIEW_PRIORITY = 131,
  DEVELOPMENT_VIEW_PRIORITY = 132,
  DIAGNOSTIC_1 = 150,
  DIAGNOSTIC_SELF_TEST = 151,
  DIAGNOSTIC_ACCESSORY_CATALOG = 152,
  DIAGNOSTIC_GPS_CARTOGRAPHY = 153,
  MMC_FULL_SCREEN = 154,
  SONAR_COMBO_LAYER = 200,
  ZF_COMBO_LAYER = 201,
  SONAR_ZP_ZF_COMBO_LAYER = 202,
  SONAR_2D_ZP_COMBO_LAYER = 203,
  SONAR_ZP_ZF_PLUS_SONAR_COMBO_LAYER = 204,
  SONAR_ZP_CHART_COMBO_LAYER = 205,
  SONAR_2D_ZF_COMBO_LAYER = 206,
  SONAR_3D_2D_COMBO_LAYER = 207,
  SATWEATHER_COMBO_LAYER = 208,
  SNAPSHOT_THUMBNAIL_LAYER = 209,
  INFO_SONAR_VIEW_LAYER = 210,
  INFO_SIDEVIEW_AND_DOWN_LAYER = 211,
  INFO_SONAR_SIDE_VIEW_LAYER = 212,
  INFO_2D_PLUS_ZF_VIEW_LAYER = 213,
  INFO_ZP_PLUS_ZF_VIEW_LAYER = 214,
  INFO_2D_PLUS_ZP_VIEW_LAYER = 215,
  INFO_ZP_PLUS_ZF_PLUS_SONAR_VIEW_LAYER = 216,
  INFO_SONAR_SIDE_VIEW_2D_LAYER = 217,
  INFO_DUAL_BEAM_VIEW_LAYER = 218,
  INFO_SONAR_ZOOM_VIEW_LAYER = 219,
  INFO_PLUMBSCAN_VIEW_LAYER = 220,
  INFO_PLUMBSCAN_PLUS_ZF_VIEW_LAYER = 221,
  INFO_PLUMBSCAN_VIEW_2D_LAYER = 222,
  INFO_PLUMBSCAN_VIEW_CHART_LAYER = 223,
  INFO_PLUMBSCAN_PLUS_SIDESCAN_PLUS_2D_VIEW_LAYER = 224,
  INFO_SONAR_PPI_VIEW_LAYER = 225,
  INFO_SONAR_PPI_VIEW_2D_LAYER = 226,
  INFO_SONAR_PPI_VIEW_CHART_LAYER = 227,
  INFO_SONAR_PPI_HALF_VIEW_LAYER = 228,
  SWEEP_NOTE_LAYER = 229,
  INFO_MEGA_DIGIT_LAYER = 230,
  INFO_CHART_PILOT_BOOK_LAYER = 231,
  INFO_SUMMIT_LAYER = 232,
  INFO_CHART_SUMMIT_LAYER = 233,
  INFO_CHART_LAYER = 234,
  INFO_CHART_STANDARD_LAYER = 235,
  INFO_INSTRUMENT_LAYER = 236,
  INFO_BIRDS_EYE_BIG_DIGITS_LAYER = 237,
  INFO_CHART_2D_LAYER = 238,
  INFO_CHART_ZF_LAYER = 239,
  INFO_BIRDS_EYE_LAYER = 240,
  INFO_CHART_BIRDS_EYE_LAYER = 241,
  INFO_CHART_BIG_DIGITS_LAYER = 242,
  INFO_CHART_INSTRUMENT_LAYER = 243,
  INFO_CHART_BIRDS_EYE_INSTRUMENT_LAYER = 244,
  INFO_CHART_CHART_LAYER = 245,
  INFO_CHART_3D_LAYER = 246,
  INFO_CHART_SIDESCAN_LAYER = 247,
  INFO_GPS_DIAGNOSTIC_LAYER = 248,
  INFO_SELF_TEST_LAYER = 249,
  INFO_ACCESSORY_LAYER = 250,
  INFO_3D_LAYER = 251,
  INFO_3D_2D_COMBO_LAYER = 252,
  INFO_3D_6_HISTORY_LAYER = 253,
  INFO_DOWNRIGGER_VIEW_LAYER = 254,
  INFO_CHART_PLUS_DOWNRIGGER_VIEW_LAYER = 255,
  INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER = 256,
  INFO_SATWEATHER_LAYER = 257,
  INFO_CHART_SATWEATHER_LAYER = 258,
  INFO_TRACKING_MEMORY_WARNING_LAYER = 259,
  INFO_RADAR_LAYER = 260,
  INFO_CHART_RADAR_LAYER = 261,
  INFO_BT_REMOTE_LAYER = 262,
  INFO_BT_CONF_LAYER = 263,
  SATWEATHER_LEGEND_LAYER = 264,
  CHART_PLUS_SATWEATHER_LEGEND_LAYER = 265,
  FENWISP_PIP_LAYER = 266,
  SIMULATION_MESSAGE_LAYER = 267,
  SATWEATHER_LOADING_MESSAGE_LAYER = 268,
  ACCESSORY_WARNING_MESSAGE_LAYER = 269,
  GATEWAY_MESSAGE_LAYER = 270,
  DOWNRIGGER_MESSAGE_LAYER = 271,
  SATWEATHER_MESSAGE_LAYER = 272,
  ZEPHRIN_MENU_LAYER = 273,
  MAIN_MENU_LAYER = 274,
  SUB_MENU_LAYER = 275,
  NAV_GROUP_MAIN_LAYER = 276,
  ETHERNET_MENU_LAYER = 277,
  ETHERNET_CONFIRM_LAYER = 278,
  MENU4_LAYER = 279,
  MENU3_LAYER = 280,
  MENU2_LAYER = 281,
  MENU1_LAYER = 282,
  MENU0_LAYER = 283,
  DOWNRIGGER_EDIT_LAYER = 284,
  SATWEATHER_INFO_LAYER = 285,
  SATWEATHER_ALERT_INFO_LAYER = 286,
  SATWEATHER_ALERT_BANNER_LAYER = 287,
  CHART_PLUS_DOWNRIGGER_EDIT_LAYER = 288,
  GATEWAY_MENU_LAYER = 289,
  NAV_EDIT_LAYER = 290,
  NAV_INFO_LAYER = 291,
  NAV_CONF_LAYER = 292,
  CONFIRM_MENU_LAYER = 293,
  ZF_ENHANCE_LAYER = 294,
  ZP_ENHANCE_LAYER = 295,
  SWEEP_ENHANCE_LAYER = 296,
  SONAR_DEBUG_LAYER = 297,
  SNAPSHOT_PREVIEW_LAYER = 298,
  STARTUP_EDIT_LAYER = 299,
  STARTUP_CONF_LAYER = 300,
  MMC_NOTE_LAYER = 301,
  NOTE_LAYER = 302,
  TRANSDUCER_NOT_DETECTED_LAYER = 303,
  REPROGRAMMING_COPROCESSOR_LAYER = 304,
  BUTTON_MESSAGE_LAYER = 305,
  SATWEATHER_ALERT_NOTE_LAYER = 306,
  ACCESSORY_COMM_NOTE_LAYER = 307,
  SATWEATHER_CONF_LAYER = 308,
  SATWEATHER_DATA_MESSAGE_LAYER = 309,
  SATWEATHER_DATA_SPLIT_MESSAGE_LAYER = 310,
  VANTREL_MSG_LAYER = 311,
  ALARM_TIMER_LAYER = 312,
  ALARM_TIMER_WARNING_LAYER = 313,
  ALARM_LAYER = 314,
  MMC_WARNING_MESSAGE_LAYER = 315,
  MMC_MESSAGE_LAYER = 316,
  MMC_DARAVAZOS_MESSAGE = 317,
  NAV_DATA_LOAD_MESSAGE_LAYER = 319,
  RADAR_LOAD_MESSAGE_LAYER = 320,
  RADAR_OVERLAY_LAYER = 321,
  RADAR_STANDBY_MESSAGE_LAYER = 322,
  RADAR_STANDBY_SPLIT_MESSAGE_LAYER = 323,
  RADAR_SIM_MESSAGE_LAYER = 324,
  RADAR_SIM_SPLIT_MESSAGE_LAYER = 325,
  CONTRAST_LAYER = 326,
  POS_MESSAGE_LAYER = 327,
  PRESS_POWER_LAYER = 328,
  QUICK_CONFIGURE_LAYER = 329,
  SHUTDOWN_LAYER = 330,
  IN_LINE_TEST_LAYER = 331,
  COLOR_PALETTE_DEBUG_LAYER = 332,
  DATETIME_MENU_LAYER = 333,
  VIRTUAL_DISPLAY_VIEW_LAYER = 334,
};

// The side of the screen a layer item draws into; 'CVAS' holds one of these.
typedef S32 SPLIT_WINDOW_TYPE;
enum : SPLIT_WINDOW_TYPE {
  UNKNOWN_SPLIT = -3,
  NO_SPLIT_WINDOW = -2,
  SPLIT_FULL_WINDOW = 1,
  SPLIT_LEFT_WINDOW = 2,
  SPLIT_RIGHT_WINDOW = 3,
  SPLIT_QUICK_WINDOW = 4,
};

// A clip rectangle in drawing coordinates (inclusive; top is greater than bottom).
typedef struct {
  S32 s32ClipLeft;
  S32 s32ClipTop;
  S32 s32ClipRight;
  S32 s32ClipBottom;
} WINDOW_LOCATION;

// What a draw function is told about the window it draws. Valid only during the call.
typedef struct {
  LAYER_ID currentLayer;          // the current view
  SPLIT_WINDOW_TYPE activeWindow; // the active side of a split screen ('CVAS')
  SPLIT_WINDOW_TYPE drawWindowType;
  WINDOW_LOCATION drawWindow;
  BOOLEAN bExpedited;
  U32 u32User;                    // the user word given at registration
} WINDOW_SPECIFICATION;
typedef WINDOW_SPECIFICATION *WINDOW_SPECIFICATION_POINTER;
typedef void DRAW_FUNCTION(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// CMD_ID_REGISTER_LAYER to the view task.
typedef struct {
  GENERIC_MESSAGE header;
  LAYER_ID layer;
  LAYER_ID where_used;  // USED_BY_NONE: a view; a view's LAYER_ID: overlay of that view; USED_BY_ALL
  DRAW_FUNCTION *pDrawFunction;
  FOURCHARID fcidDisplayFlag;  // display key, 0 for always shown
  BOOLEAN bDisplay;            // default of the display key
  U32 user;
  const ARRAY_OF_STRING_PTRS *pPlaybackString;
  const ARRAY_OF_STRING_PTRS *pSimString;
  const ARRAY_OF_STRING_PTRS *pPOSString;
  SPLIT_WINDOW_TYPE eLocation;
  FOURCHARID fcidSplitControl;  // split position key in percent, 0 for none
  BOOLEAN flag;                 // written by the view task: TRUE when kept
} MSG_REGISTER_LAYER;

// CMD_ID_UNREGISTER_LAYER to the view task.
typedef struct {
  GENERIC_MESSAGE header;
  LAYER_ID layer;
  SPLIT_WINDOW_TYPE eLocation;
  BOOLEAN flag;  // written by the view task: TRUE when an item was removed
} MSG_UNREGISTER_LAYER;

// CMD_ID_SET_VIEW to the view task.
typedef struct {
  GENERIC_MESSAGE header;
  U32 layer;
} MSG_SET_VIEW;

// A view and one of its sides.
typedef struct {
  LAYER_ID eView;
  SPLIT_WINDOW_TYPE eSplit;
} VIEW_AND_SPLIT;

// The view shown when none was saved, and after a factory reset.
constexpr LAYER_ID VIEW_DEFAULT_VIEW = CHART_PLUS_2D_VIEW_PRIORITY;

// Layer registration clients (any task). FALSE, and nothing sent, while 'TVUE' is missing or not valid;
// the registration takes effect when the view task handles the message.
BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState,
                              const ARRAY_OF_STRING_PTRS *pPlaybackString, const ARRAY_OF_STRING_PTRS *pSimString,
                              const ARRAY_OF_STRING_PTRS *pPOSString);
BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                                   FOURCHARID fcidControl, BOOLEAN bDefaultState,
                                   const ARRAY_OF_STRING_PTRS *pPlaybackString,
                                   const ARRAY_OF_STRING_PTRS *pSimString, const ARRAY_OF_STRING_PTRS *pPOSString,
                                   SPLIT_WINDOW_TYPE eLocation, FOURCHARID fcidSplitControl);
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer);
BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation);

// The current view ('CVEW'), NO_VIEW_PRIORITY when unknown; the active side ('CVAS'), NO_SPLIT_WINDOW when unknown.
LAYER_ID U_VIEW_eCurrentView(void);
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void);

// Queries of the layer list (any task).
BOOLEAN T_VIEW_bIsLayerActive(LAYER_ID TargeLayer);
// Shows the view whose name in the current language, upper case, equals selectableView; UNKNOWN_VIEW when none.
LAYER_ID T_VIEW_GetSelectableView(const char *selectableView);

// Frame requests (any task). Other tasks ask for a paced frame with L_SEMA_Signal(SEMA_VIEW_UPDATE).
void T_VIEW_vRequestExpeditedViewUpdate(void);
// Polled by long draw functions, which return early when set.
BOOLEAN T_VIEW_bViewChangedWhileRendering(void);
BOOLEAN T_VIEW_bViewUpdateCancelled(void);
// Compositions since the previous call.
S32 T_VIEW_s32RefreshesSinceLastRequest(void);

// Split geometry for width W and split position P percent.
S32 T_VIEW_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewLeftWidth(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewRightWidth(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewClipLeft(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit);
S32 T_VIEW_s32SplitViewClipRight(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit);

// A full-screen bitmap over an idle frame-buffer page, NULL when none is idle.
BITMAP *T_VIEW_pCreateFullScreenBitmap(void);
// Gives the page of such a bitmap back and frees its header; NULL is ignored.
void T_VIEW_vFreeFullScreenBitmap(BITMAP *pBitmap);
// The card task fills such bitmaps with pictures while their owners draw and free them: it writes a picture in,
// and every owner reads the pixels, under this lock; the free takes it too.
std::mutex &T_VIEW_rPictureMutex(void);
// Under T_VIEW_rPictureMutex: whether the bitmap is still held, not given back since it was made.
BOOLEAN T_VIEW_bPictureHeldLocked(const BITMAP *pBitmap);
// Tests that hand the card task bitmaps of their own mark them held, or given back.
void T_VIEW_vHoldPictureForTest(const BITMAP *pBitmap, BOOLEAN bHeld);
BITMAP *T_VIEW_pCreateSatWeatherImageBitmap(void);

// Changing the view (any task): writes 'CVEW' and stops a composition in progress.
void T_VIEW_vSetBackgroundLayer(LAYER_ID layer);
// Writes the view when it is registered and shown, else NO_VIEW_PRIORITY.
void T_VIEW_vSetSpcifiedBackgroundLayer(LAYER_ID layerindex);

// The view task (task 5): composes frames from the layer list.
void T_VIEW_vMain(void);
// Composes and shows one frame now.
void T_VIEW_vHandleRefreshDisplay(void);
// The display task at power-down, before it clears the screen: cancels the frame in progress, waits for its end,
// and no frame is composed after it.
void T_VIEW_vStopFrames(void);

// The view-key task (task 6): VIEW and EXIT stepping, the view across restarts.
void T_VIEWKEY_vMain(void);

// The view-selection menu's registration (the NMEA 2000 view component provides it).
void GUI_vRegisterSelectViewMenu(void);
void GUI_vUnRegisterSelectViewMenu(void);
