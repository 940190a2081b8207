// Stand-in of the network menu and source menu, until they are built: registering, removing and closing them
// only logs; nothing is drawn and no key is taken.
#pragma once
#include "corvan/types.h"

void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bRegister);
void T_ETHERNET_vCloseNetworkMenus(void);
// The question box: no layer is drawn and no key taken yet, so a pending question is only logged.
void T_ETHERNET_vShowQuestionBox(BOOLEAN bShow);
// "Yes" without a single offered source opens the network source menu; not built yet.
void T_ETHERNET_vNetworkSourceSetup(void);
