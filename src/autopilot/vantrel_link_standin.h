// Stand-ins of the autopilot link's later pieces, until they are built: the quick-menu
// items of status changes and the session-dependent menu items.
#pragma once
#include "autopilot/vantrel_cmds.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "net/gmsg_route.h"
#include "settings/database.h"

// A status change's quick and main-menu items: logged only.
void T_VANTREL_vStatusMenusElsewhere(U32 u32Code, U32 u32Param);
// The session-dependent menu entries (quick items, the navigation settings of the "Vantrel" sub-menu).
void T_VANTREL_vSetupDynamicMenuItems(void);
void T_VANTREL_vMenuNotice(FOURCHARID Id, U32 u32Value);
// The quick items "Save Strelloq" of the chart views: there are none yet, so nothing is removed (nor added below).
void T_VANTREL_vRemoveSaveStrelloqItems(void);
// The quick items "Strelloq At Vessel", "Save Strelloq" and "Resume Navigation" of the chart views, on or off.
void T_VANTREL_vRegister_StrelloqNow_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_SaveStrelloq_Zephrin(BOOLEAN bRemove);
void T_VANTREL_vRegister_ResumeNav_Zephrin(BOOLEAN bRemove);
// The quick items "BackTrack" of the chart views, which a contour's start takes away: there are none yet either.
void T_VANTREL_vRemoveBackTrackItems(void);

