// Stand-in declarations of the navigation data manager, until the manager is written; the real header replaces
// this one.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "corvan/types.h"

// Closes the full-screen manager when it is open.
void T_NAV_GROUP_vShutdown(void);
// A target left the AIS pool (its MMSI and former index); the stand-in records the call.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, U32 nIndex);
// The next default waypoint name, "WP%03d" of the largest number in use + 1 (at most 99,999), which also goes
// into 'SWID'. The text lives until the next call.
const char *T_NAV_GROUP_pGetDefaultWaypointName(void);
// The manager's view of the store; the stand-in has no tree and no list, so these are only journalled.
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupLink, U16 itemLink);
void T_NAV_GROUP_vSetWaypointVisible(U32 nIndex);
void T_NAV_GROUP_vSetCurrentHighlight(U16 link);
void T_NAV_GROUP_vRefreshDirectory(void);
// A note in the group manager for u32Ticks; the stand-in keeps the last text for the tests.
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pcText, U32 u32Ticks);
// The copy of an item whose shared/locked state differs from a target group's; the stand-in manager never
// browses, edits or pastes, so the item's own link comes back.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bNotShared, U16 groupLink, U16 itemLink);

// Re-enters the default group in the manager's view; the stand-in has no view, so this is journalled.
void T_NAV_GROUP_vRefreshData(void);
// TRUE while the manager is closed or sleeping: the stand-in manager is never open.
BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void);

// Tests: the (MMSI, index) pairs reported so far, taken.
std::vector<std::pair<U32, U32>> NAVMGR_STANDIN_vTakeDeletedTargets(void);
// Tests: the last group-manager note and its ticks, taken (empty afterwards).
std::pair<std::string, U32> NAVMGR_STANDIN_TakeLastNote(void);
