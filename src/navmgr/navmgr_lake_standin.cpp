// Stand-in of the lake-list picker's list builder until the picker is written: nothing sets the lake-list mode
// yet, so this is never reached; it keeps the list as it was and says so.
#include "kernel/log.h"
#include "navmgr/nav_edit_internal.h"

void T_NAV_EDIT_vGetSortedLakeLists(void) { log_me("navmgr: the lake list cannot be built yet"); }
