// The group tree inside a data space: slots, the space's root, links, and the space's own collection. NULL as the
// space means the store's own tables.
#pragma once
#include "navdata/groups/nav_group_tree.h"

GROUP_SLOT *T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE *pData, U16 slotIndex);
// The first free slot as a claimed group slot's link; a full space is collected and answers 0xFFFF.
U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared);
BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE *pData, U16 slotIndex, const GROUP_SLOT *pGroupSlot);
void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE *pData, U16 slotIndex);

// The first parentless header named after the root in the current language; 0xFFFF / NULL without one.
U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE *pData);
GROUP_SLOT *T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE *pData);

U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE *pData, const GROUP_HEADER *pNewGroup);
BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup, const GROUP_HEADER *pGroup);

// A route target takes the waypoint as its next point (not when already a point, nor as a 51st); a group target
// takes the link in its chain, with no live or content check.
BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToAdd);
BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove);

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToAdd);
BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToRemove);
// The first place naming indexLinkToRemove in the group's chain takes indexLinkToAdd.
BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove,
                                        U16 indexLinkToAdd);

// Copies the space's waypoints (status 1 or 3) and dated routes that its root does not reach into the store,
// linked into the store's root. A space without a root copies nothing.
void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 groupID, NAV_DATA_SPACE *pDataForAdd);

// Deletes the group, its sub-groups first, inside the space; FALSE when the header does not resolve.
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup);
// The space's tree from its root: members name live items, groups are headers met once, routes are dated with
// at most 50 live points. A space without a root is consistent.
BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE *pData, U16 groupID);

// Deletes from the space whatever its root does not reach, both root chains walked. The walk starts at the
// space's own root whatever link is given (the store's root may lie in another slot); a space without a root
// keeps everything. NULL: the store's collection from groupID.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID);
