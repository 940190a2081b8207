// Stand-in of the group tree until the tree is written.
#pragma once
#include "navdata/nav_records.h"

// Start-up of the group tree, after the store's records are in the tables: no tree is built; the waypoint
// partition is recomputed (with moves) and the route partition pass is asked for.
void T_NAV_GROUP_DATA_vInitGroups(void);
// No tree: no root or default group (0xFFFF).
U16 T_NAV_GROUP_DATA_nGetRootGroup(void);
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void);
// No tree to link into: FALSE, journalled.
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd);
// Integrity hook of the consistency checks: shows nothing; logged and journalled.
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char *pFileName, U32 nLine);
// A data space's garbage collection: nothing is collected, journalled.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID);

// Tests: start-ups since start.
U32 NAVDATA_GROUP_STANDIN_u32InitsForTest(void);
