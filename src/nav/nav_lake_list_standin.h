// Stand-in declaration of the navigation menus' lake-list entry, until the navigation menus are written; the
// real header replaces this one.
#pragma once

// Registers or removes the "Lake List" menu item for the lake chart now open; recorded only, no menu changes.
void T_NAV_vRegisterLakeList(void);
