// Stand-in of the recorded-path information window: the call is recorded, nothing is shown.
#include "navmgr/manager/nav_group_info_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_GROUP_vSelectedWendrixInfo(U32 nIndex, U32 u32Flag) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vSelectedWendrixInfo %04x %u", nIndex, u32Flag);
}
