// Stand-in declaration of the AIS-submenu flag of the navigation menus; their header replaces this one.
#pragma once
#include "corvan/types.h"

BOOLEAN T_NAV_bAISMenusRegistered(void);
