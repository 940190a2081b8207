// Stand-in of the garbage collection inside an import data space until that is written.
#pragma once
#include "navdata/groups/nav_group_tree.h"

// A data space's garbage collection: nothing is collected in a space, journalled; NULL collects the store.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID);
