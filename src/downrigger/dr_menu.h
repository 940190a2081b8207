// The user side of the downrigger settings: the tabbed setup menu's data, the working copy and its limits, the
// link grid, value texts, the quick and accessory menus, the group commands, the depth alarm, the views, the keys
// and the linked unit's downrigger data. Everything runs in the downrigger task unless said otherwise.
#pragma once
#include "downrigger/downrigger.h"
#include "draw/fonts.h"
#include "ui/info/navbox.h"
#include "ui/keys/tone.h"
#include "view/view.h"

typedef enum {
  TAB_SELECT = 1,
  LINK_SELECT = 2,
  LINK_EDIT = 3,
  LINK_SAVE = 4,
  EDIT_MODE = 5,
  EDIT_MANUAL_DEPTH = 6,
  EDIT_OFFSET = 7,
  EDIT_WAVE = 8,
  EDIT_MAX_BOTTOM = 9,
  EDIT_UPPER_LIMIT = 10,
  EDIT_LOWER_LIMIT = 11,
  EDIT_CYCLE_TIME = 12,
  EDIT_PIC = 13,
  EDIT_SPEED_UP = 14,
  EDIT_SPEED_DOWN = 15,
  EDIT_PARK = 16,
  EDIT_REEL = 17,
  SAVE_SETTINGS = 18,
  CTRL_DOWNRIGGER = 19,
  NO_STATE = 20,
} DL_EDIT_STATE;

enum { DR_MENU_TABS = 8, DR_TAB_ROWS = 9, DR_LINKS = 3 };

typedef struct {
  char tabName[7];
  U8 u8NumLinks;
  DOWNRIGGER_CONTROL *pDownrigger[DR_MAX_DOWNRIGGERS];
  DOWNRIGGER_CONTROL dlTempSettings;
  float fUpperLimit, fLowerLimit, fParkDepth, fReel, fManualDepth, fOffset, fWave, fMaxBottom, fMax;
} DL_MENU_TAB;

typedef struct {
  DL_EDIT_STATE eState;
  U8 u8activeMenuTab;
  U8 u8MenuVertPos;
  U8 u8MenuHorizPos;
  U8 u8MaxVerticalPos;
  U8 u8NumTabs;
  U8 u8ValidNumLinks;
  BOOLEAN tabActive;
  BOOLEAN bMenuActive;
  BOOLEAN bConfirmActive;
  BOOLEAN bSaveSettings;
} DL_MENU_CTRL;

typedef struct {
  const ARRAY_OF_STRING_PTRS *pSettingName;
  BOOLEAN bvalid;
  DL_EDIT_STATE eCurState;
  DL_EDIT_STATE eNextState;
  DL_EDIT_STATE ePrevState;
} DL_TAB_SETTINGS;

typedef enum { IN_LINK = 1, DISABLED = 2, NOT_IN_LINK = 3 } DL_LINK_STATUS;
typedef struct {
  const ARRAY_OF_STRING_PTRS *pLinkName;
  DL_LINK_STATUS eLinkStatus[DR_MAX_DOWNRIGGERS];
} DL_LINK_CTRL;

extern DL_MENU_TAB s_aMenuTabs[DR_MENU_TABS];
extern DL_MENU_CTRL s_DLMenuCtrl;
extern DL_TAB_SETTINGS s_aTabSettings[DR_TAB_ROWS];
extern DL_LINK_CTRL s_eLinks[DR_LINKS];
extern U8 s_u8ActiveDownrigger;
extern S32 s_s32ModeBoxWidth;

// ---- Units ----
// A stored quarter-foot depth in the current depth unit (whole feet first).
float DOWNRIGGER_fToDisplay(U32 u32QuarterFeet);
// A display value back to quarter feet (nearest whole foot, halves up).
U32 DOWNRIGGER_u32ToStored(float fDisplay);

// ---- Tabs, working copy, limits, save, links ----
void T_DOWNRIGGER_vUpdateTabs(BOOLEAN bInit);
void T_DOWNRIGGER_vRefreshTempSettings(U8 tab);
void T_DOWNRIGGER_vUpdateTabSettings(void);
BOOLEAN T_DOWNRIGGER_bIncrementCtrlSetting(U32 incrementValue, U8 tab, DL_EDIT_STATE editParam);
BOOLEAN T_DOWNRIGGER_bDecrementCtrlSetting(U32 decrementValue, U8 tab, DL_EDIT_STATE editParam);
void T_DOWNRIGGER_vSaveSettings(U8 u8TabNo);
void T_DOWNRIGGER_vInitLinks(void);
void T_DOWNRIGGER_vUpdateLinks(U8 curLink, U8 curDownrigger);
void T_DOWNRIGGER_vSaveLinks(void);
S32 T_DOWNRIGGER_s32FormatValueString(float fValue, char *valueStr, DL_EDIT_STATE curCtrl, BOOLEAN bIncludeUnits);
void T_DOWNRIGGER_vInitCtrlBoxWidths(void);

// ---- Menus and commands ----
void T_DOWNRIGGER_vSetupMenus(void);
void T_DOWNRIGGER_vSetupAccessoryMenu(BOOLEAN bEnable);
void T_DOWNRIGGER_vActivateAllMenuCmd(void);
void T_DOWNRIGGER_vParkAllMenuCmd(void);
void T_DOWNRIGGER_vStopAllMenuCmd(void);
void T_DOWNRIGGER_vEndStopAll(U32);
void T_DOWNRIGGER_vEndParkAllSequence(U32);
void T_DOWNRIGGER_vPostDownRiggerAlarm(BOOLEAN bAlarmState);
void T_DOWNRIGGER_vAlarmCancelledCallback(void);
extern const TONE_BURST DownRiggerAlarmTone, DownRiggerAlarmReminderTone;
// A command for the linked unit (mailbox 42), sent only while the link box is up.
void DOWNRIGGER_vSendCommand(U16 u16Command);

// ---- Accessors for the gateway task (no lock) ----
DOWNRIGGER_CONTROL *T_DOWNRIGGER_pGetDownriggerConfig(U8 u8NumDR);
KVX_CONTROL *T_DOWNRIGGER_pGetKVXData(U8 u8NumKVX);
void T_DOWNRIGGER_vLoadDownriggerOpData(DR_OPERATIONAL_DATA *pDrOpData);
void T_DOWNRIGGER_vSyncConfig2Ravendor(void);

// ---- Keys ----
void T_DOWNRIGGER_vHandleKeys(void *pvMsg);
// The quick adjustment's timer fired (semaphore 138): commit it.
void DOWNRIGGER_vCommitAdjustment(void);

// ---- Views ----
void T_DOWNRIGGER_vRegisterViews(void);
void T_DOWNRIGGER_vDrawDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_DOWNRIGGER_vDrawSplitDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_DOWNRIGGER_vDrawSplitChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_DOWNRIGGER_vDrawDownriggerInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_DOWNRIGGER_vDrawDownriggerColumns(BITMAP *pBitmap, U32 u32LowerDepthFt, U32 u32UpperDepthFt, U32 u32XOffset,
                                         U32 u32YOffset);
void T_DOWNRIGGER_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_DOWNRIGGER_vDrawEditDownrigger(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_DOWNRIGGER_vDrawConfirmMenu(BITMAP *pBitmap);
INFOBOX_RENDER_FUNCTION IBRF_vRenderFishInfoBox1;
// The width of a downrigger column (its icon).
U32 DOWNRIGGER_u32ColumnWidth(void);

// ---- The linked unit ----
void T_DOWNRIGGER_vHandleGatewayData(void *pvMsg);
void T_DOWNRIGGER_vProcessRemoteConfigData(int n, const U8 *pu8Reply);
void T_DOWNRIGGER_vProcessRemoteCommand(U16 u16Command);
