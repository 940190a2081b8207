// The network source connections of the service-discovery client task: navigation sharing with the units that
// offer the "navigation" service while 'SEND' is on, and the server lookup of a directory item.
#pragma once
#include "corvan/types.h"
#include "net/service_directory.h"

// Directory items appeared (TRUE) or vanished (FALSE): each is logged ("service directory: appeared <item>"),
// the sonar, GPS and temperature sources among them are added to or greyed in the Ethernet task's source lists,
// then navigation sharing follows.
void T_SLP_CLIENT_vUpdateMenus(ServiceDirectoryType pDirectory, BOOLEAN bAddItems);

// Directory items appeared (TRUE) or vanished (FALSE): while sharing is on, each other unit's "navigation"
// service of instance "base" gets a register (appeared, network up) or unregister request to the navigation task.
void T_SLP_CLIENT_vUpdateNavigationSharing(ServiceDirectoryType pDirectory, BOOLEAN bAddItems);

// A valid change notice of 'SEND': sharing follows the setting (unreadable reads as off). Turning it on registers
// with every navigation service in the global directory; turning it off sends one unregister request with
// address 0 and port 0.
void T_SLP_CLIENT_vNavigationSharingChanged(void);

// The "address" (first octet in the lowest byte) and "port" of a directory item; FALSE when either is missing
// or malformed. The MAC argument is not used.
BOOLEAN T_SLP_CLIENT_bGetServerFromMACFromItem(const char *pcItem, U32 u32Mac, U32 *pu32ServerIP, U32 *pu32ServerPort);
