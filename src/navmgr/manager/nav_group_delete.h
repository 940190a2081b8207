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
