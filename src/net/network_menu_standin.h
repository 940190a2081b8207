// Stand-in of the network menu and source menu, until they are built: registering, removing and closing them
// only logs; nothing is drawn and no key is taken.
#pragma once
#include "corvan/types.h"

void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bRegister);
void T_ETHERNET_vCloseNetworkMenus(void);
