// Editing what a route or group holds: the Add/Remove and Reorder actions, point moves and removal in the
// route being edited, and the copies that change an item's shared state with its content.
#pragma once
#include "navdata/records/nav_records.h"

void T_NAV_GROUP_vAddRemoveRoute(U32 u32Ignored);
void T_NAV_GROUP_vAddRemoveGroup(U32 u32Ignored);
void T_NAV_GROUP_vRouteEditReorder(U32 u32Ignored);
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 s32Index, BOOLEAN bIsUp);
void T_NAV_GROUP_vRouteEditDelete(U32 u32Ignored);

// A new route with pEditRoute's name, flags, date and points, the points converted to its bRtNotShared; the
// route's link, 0xFFFF when it or a point could not be stored.
U16 T_NAV_GROUP_u16CopyRouteContent(const ROUTE *pEditRoute);
// A new group converted with its whole content to bNotShared and linked into the parent; 0xFFFF when none.
U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 FromIndexGroup, U16 ToParentIndexGroup, BOOLEAN bNotShared);
// The waypoint as a record of the bNotShared state: an equal one found, else one added, which sets *pbAdded
// (0xFFFF: no room). The whole record is carried, or only what a user sees of it.
U16 NAV_GROUP_u16ConvertedWaypoint(const WAYPOINT &w, BOOLEAN bNotShared, BOOLEAN bWholeRecord, BOOLEAN *pbAdded);
// What linking an item into a group of the other state puts there: the item or its converted copy.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bDestNotShared, U16 uToParentGroup, U16 nUidLinkToAdd);
