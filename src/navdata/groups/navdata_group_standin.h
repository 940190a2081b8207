// Stand-in of the tree's upkeep (start-up rebuild and garbage collection) until it is written.
#pragma once
#include "navdata/groups/nav_group_tree.h"

// Start-up of the group tree, after the store's records are in the tables: no tree is built; the waypoint
// partition is recomputed (with moves) and the route partition pass is asked for.
void T_NAV_GROUP_DATA_vInitGroups(void);
// A data space's garbage collection: nothing is collected, journalled.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID);

// Tests: start-ups since start.
U32 NAVDATA_GROUP_STANDIN_u32InitsForTest(void);
