// Stand-in of the navigation menus' lake-list entry: the call goes to the store's stand-in journal.
#include "nav/nav_lake_list_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_vRegisterLakeList(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_vRegisterLakeList"); }
