// How this unit takes part in sharing waypoints and routes through the link box: the rules that choose the rows
// of the set-up and sync menus, the test whether anything changed while the unit was away, and what each choice
// of those menus and of the link's menu entries does. Runs in the gateway nav-data task's thread.
#pragma once
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_view.h"

// Places and counts per kind, [0] waypoints, [1] routes.
typedef struct {
  S16 as16OwnShared[2];
  S16 as16OwnFree[2];
  S16 as16LinkHeld[2];
  S16 as16LinkEmpty[2];
} GW_NAV_PLACES;
// Set-up menu rows from this unit's shared and free slots and the box's held and empty counts.
GATEWAY_MENU_MODE GW_NAV_eSetupMenuMode(const GW_NAV_PLACES &tPlaces);
// Sync menu rows from the unique counts of the last hash comparison (only here, only on the box), this unit's
// free slots and the box's empty count.
GATEWAY_MENU_MODE GW_NAV_eSyncMenuMode(const S16 as16UnitUnique[2], const S16 as16LinkUnique[2],
                                       const S16 as16OwnFree[2], const S16 as16LinkEmpty[2]);

// The same from the current counts.
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSetupMenuMode(void);
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSyncMenuMode(void);

// Start-up: the connection decision once the box's status is known, and the set-up menu after the comparison.
void T_GATEWAY_NAV_vStartupRavendorConnection(void);
void T_GATEWAY_NAV_vStartupSetupMenu(void);
// A participating unit: resumes when neither it nor the box changed, else the sync menu.
void T_GATEWAY_NAV_vTestSyncMenuStart(void);
// The hash comparison that leads to the set-up menu.
void T_GATEWAY_NAV_vStartSetupMenuConfig(void);
// Man-overboard, current route, target and grid brought across to the linked unit.
void T_GATEWAY_NAV_vSyncRuntimeSettings(void);

// The choices of the two menus.
void T_GATEWAY_NAV_vSelFullParticipation(void);
void T_GATEWAY_NAV_vSelSendParticipation(void);
void T_GATEWAY_NAV_vSelReceiveParticipation(void);
void T_GATEWAY_NAV_vSelIgnoreParticipation(void);
void T_GATEWAY_NAV_vSelKeepMergedData(void);
void T_GATEWAY_NAV_vSelKeepUnitData(void);
void T_GATEWAY_NAV_vSelKeepRavendorData(void);
// The link menu's entries.
void T_GATEWAY_NAV_vStartParticipating(void);
void T_GATEWAY_NAV_vStopParticipating(void);

// The marks of the sync menu.
BOOLEAN T_GATEWAY_NAV_bNetworkChanged(void);
BOOLEAN T_GATEWAY_NAV_bUnitChanged(void);
GATEWAY_MENU_MODE T_GATEWAY_NAV_eSetupMenuModeKept(void);
void GW_NAV_PARTICIPATION_vResetForTest(void);
