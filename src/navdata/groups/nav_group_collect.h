// Upkeep of the group tree: its start-up (root found and collected, or the group slots cleared and a flat root
// built over every item), the root with its shared and locked bodies, the garbage collection (mark and repair,
// merge duplicates, sweep) and the autopilot's deletion lists.
#pragma once
#include "navdata/records/nav_records.h"

// Start-up after the records are in the tables: unit id, 'CGRP', root, default group and partition passes.
void T_NAV_GROUP_DATA_vInitGroups(void);
// The root group's name in the current language.
const char *NAV_GROUP_pcRootName(void);
// A new root (header "Home" and its two bodies); FALSE when no slot was free.
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void);
// The shared body and the locked body (slot 2999, named 0xCFFF) behind a group header.
BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 groupID);
// Every waypoint, route, saved track and recorded path into the root, each in the chain of its side.
void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void);
// Deletes every item no group reaches from groupID (the root); repairs what the walk finds broken.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 groupID);
// Every place and route point naming duplicateID names originID (once per group); the duplicate is deleted.
// bNotShared chooses the side; bItemType TRUE for waypoints, FALSE for routes. Always FALSE.
BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U16 originID,
                                                       U16 duplicateID);

// The first header without a parent becomes the root and default group; without one a flat tree is built.
void NAV_GROUP_vRebuildTree(void);

// Waypoints and recorded paths the sweep left for the autopilot to delete ('IPUF' set).
void T_NAV_GROUP_vInitVantrelDeleteData(void);
void T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel(void);
// Tests: the lists as they stand.
void NAV_GROUP_vGetVantrelDeleteData(const U16 **ppWaypoints, U32 *pnWaypoints, const U16 **ppWendrixs,
                                     U32 *pnWendrixs);
