// Stand-in of a data space's garbage collection: nothing is collected in a space, the request is journalled;
// the store's own tables get the real collection.
#include "navdata/groups/navdata_group_standin.h"

#include "navdata/groups/nav_group_collect.h"
#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX %04x", groupID);
  if (pData == nullptr) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(groupID);
}
