// Stand-ins of the autopilot link's later pieces, until they are built: the handlers of the motor's
// anchor messages; the navigation-allowed rule without its configuration item and menus; the quick-menu
// items of status changes and the session-dependent menu items. Nothing here answers the motor with a success it
// did not earn.
#pragma once
#include "autopilot/vantrel_cmds.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "net/gmsg_route.h"
#include "settings/database.h"

// Navigation allowed := connected, enabled, no lockout; "IPNE" follows. TRUE when it changed.
BOOLEAN T_VANTREL_bCheckNavAllowed(void);
// A status change's quick and main-menu items: logged only.
void T_VANTREL_vStatusMenusElsewhere(U32 u32Code, U32 u32Param);
// The session-dependent menu entries (quick items, the navigation settings of the "Vantrel" sub-menu).
void T_VANTREL_vSetupDynamicMenuItems(void);
void T_VANTREL_vMenuNotice(FOURCHARID Id, U32 u32Value);
// The quick items "Save Strelloq" of the chart views: there are none yet, so nothing is removed.
void T_VANTREL_vRemoveSaveStrelloqItems(void);
// The quick items "BackTrack" of the chart views, which a contour's start takes away: there are none yet either.
void T_VANTREL_vRemoveBackTrackItems(void);


#define VANTREL_HANDLER(name) BOOLEAN name(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2)
VANTREL_HANDLER(T_VANTREL_bGmsgStartStrelloq);
VANTREL_HANDLER(T_VANTREL_bGmsgGoToStrelloq);
#undef VANTREL_HANDLER
