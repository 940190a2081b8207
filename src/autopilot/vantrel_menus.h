// The autopilot's menu entries: the quick entries of the twelve chart views and splits, the items of the "Vantrel"
// sub-menu and the main menu, and the rules that rebuild them as the session and the motor's state change.
#pragma once
#include "corvan/types.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

extern const ARRAY_OF_STRING_PTRS Vantrel_Menu;
extern const ARRAY_OF_STRING_PTRS Vantrel_Navigation;
extern const ARRAY_OF_STRING_PTRS Auto_upload_Data;

// Slider limits by unit (the last row for any other unit).
extern const MENU_LIMITS VANTREL_aAlarmLimits[];
extern const MENU_LIMITS VANTREL_aBackTrackLimits[];
extern const MENU_LIMITS VANTREL_aContourOffsetLimits[];

// Registrars: each puts its entries on (bRemove FALSE) or takes them off everywhere they belong.
void T_VANTREL_vRegister_StrelloqNow_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_StrelloqHere_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_MarkStrelloq_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_SaveStrelloq_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_ResumeNav_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_BackTrack_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_ReverseNav_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_StopRecord_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_Cancel_Nav(BOOLEAN bActive);
// Off with bRemove; else "Cancel AutoPilot" and "AutoPilot Adjust" while active, "AutoPilot" while not.
void T_VANTREL_vRegister_AutoPilot_Zephrin(BOOLEAN bRemove, BOOLEAN bActive);
// Off with bRemove; with bActive the contour's entries (its offset slider only for the contour's initiator).
void T_VANTREL_vRegister_FTContour_Zephrin(BOOLEAN bRemove, BOOLEAN bActive);
void T_VANTREL_vRemoveSaveStrelloqItems(void);
void T_VANTREL_vRemoveBackTrackItems(void);

// The session-dependent entries, after a connection change or a change of navigation allowed: no transient entry
// stays behind.
void T_VANTREL_vSetupDynamicMenuItems(void);
// A change of the cursor ("ICAC"), the waypoint under it ("ICWP"), track recording ("CTRE") or the position fix
// ("IPFI"): the entries that depend on it.
void T_VANTREL_vMenuNotice(FOURCHARID Id, U32 u32Value);
// A status change's quick entries.
void T_VANTREL_vStatusMenus(U32 u32Code, U32 u32Param, BOOLEAN bWasActive);
