// Comparing a space's items with the members of local groups, and merging a space's shared groups into the
// local tree.
#pragma once
#include "navdata/records/nav_records.h"

typedef enum {
  FIND_GROUPHEADER_IN_GROUP = 0,
  FIND_WAYPOINT_IN_GROUP = 1,
  FIND_ROUTE_IN_GROUP = 2,
  FIND_TRACK_IN_GROUP = 3,
  FIND_WENDRIX_IN_GROUP = 4,
} COMPARE_STYLE;

// The link of the first member of the local group (both root chains) equal to the record, else 0xFFFF; the
// caller holds RES_NAV_DATA.
U16 T_NAV_u16FindInGroup(COMPARE_STYLE compareStyle, const void *pDataInMMC, U16 index);
// A route member of the local group equal to the space's route (point records compared when pData is a space).
BOOLEAN T_NAV_bFindRouteInGroup(const ROUTE *pDataInMMC, NAV_DATA_SPACE *pData, U16 index);

// Merges the shared content of the space's group into the local group; FALSE when the store ran out of room
// (what was merged stays).
BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pDataForMerge, const GROUP_SLOT *pGroupHeader,
                                                     U16 u16ParentIndex);
