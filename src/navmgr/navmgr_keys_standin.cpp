// Stand-in of the group manager's icon-choice mark: calls go to the store's stand-in journal.
#include "navmgr/navmgr_keys_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_GROUP_vSelectWaypointIconForMark(void) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vSelectWaypointIconForMark");
}
