// Stand-in of a data space's garbage collection: nothing is collected, the request is journalled.
#include "navdata/groups/navdata_group_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *, U16 groupID) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX %04x", groupID);
}
