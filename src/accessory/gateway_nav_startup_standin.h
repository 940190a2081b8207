// Stand-in of the link's participation choices and synchronisation runs until they are written: the menus that
// a changed or undecided unit gets, the runtime state brought across to a linked unit that comes on line, the
// sync commands of the linked unit and the end of its synchronisation. Each logs what it did not do.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

// A participating unit whose data or the link's changed while it was away: the sync menu.
void GATEWAY_NAV_STARTUP_vSyncMenu(BOOLEAN bUnitChanged, BOOLEAN bNetworkChanged);
// A unit that has not decided how it takes part: the hash comparison, then the set-up menu.
void GATEWAY_NAV_STARTUP_vSetupMenu(void);
// Man-overboard, current route, target and grid brought across to the linked unit.
void GATEWAY_NAV_STARTUP_vSyncRuntimeSettings(void);
// A nav-data sync command of the linked unit (register 377).
void GATEWAY_NAV_STARTUP_vSyncCommand(U16 u16Command);
// The linked unit's synchronisation has ended.
void GATEWAY_NAV_STARTUP_vRemoteSyncComplete(void);

// Tests: the calls so far ("sync menu unit 1 network 0", "setup menu", ...), taken.
std::vector<std::string> GATEWAY_NAV_STARTUP_STANDIN_TakeCalls(void);
