// Whether the AIS submenu exists: FALSE until the navigation menus that register it provide the flag, whose
// definition then takes the place of this weak one.
#include "nav/whole/nav_ais_flag_standin.h"

__attribute__((weak)) BOOLEAN T_NAV_bAISMenusRegistered(void) { return FALSE; }
