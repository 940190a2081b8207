// The group manager's deletions and their confirmation steps (the menu actions are declared with the
// manager's other actions in nav_group_later.h).
#pragma once
#include "navmgr/manager/nav_group.h"

void T_NAV_GROUP_vDeleteWaypoint(void);
void T_NAV_GROUP_vDeleteRoute(void);
void T_NAV_GROUP_vDeleteTrack(void);
void T_NAV_GROUP_vDeleteGroup(void);
void T_NAV_GROUP_vDeleteWendrix(void);
void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void);
void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void);
void T_NAV_GROUP_vDeleteAllInstancesWendrixMsgConfirm(void);
// The done step of the multi-select deletion and its yes step.
void T_NAV_GROUP_vDeleteSelectedConfirm(U32 u32Ignored);
void T_NAV_GROUP_vDeleteSelectedItemsEx(void);
void T_NAV_GROUP_vSearchDelete(void);
// The link, or the first link a group holds anywhere below it, that is the active route or a waypoint of the
// current route (when bRoutes) or a recorded path the autopilot navigates (when bPaths); 0xFFFF when none.
U16 NAV_GROUP_u16InUse(U16 link, BOOLEAN bRoutes, BOOLEAN bPaths);
// Whether a conversion must leave the link alone because it holds something in use (logged); the first such
// thing found is kept in *pu16First (left when already set) for one refusal at the end.
BOOLEAN NAV_GROUP_bKeepInUse(U16 link, U16 *pu16First);
// The refusal of an item in use: the message of the selection (bSelection) or of the kind of what was found.
void NAV_GROUP_vRefuseInUse(U16 found, BOOLEAN bSelection);
