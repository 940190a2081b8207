// The group manager's operations that its keys and lists start but that live in the manager's later modules
// (option menus, edit modes and their discard, search, multi-select, paste), and the manager services the store
// and the AIS pool call. Until those modules exist their stand-ins record each call and do no work.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "navdata/cards/nav_export.h"
#include "navdata/records/nav_records.h"
#include "navmgr/manager/nav_group.h"

// Option menus, opened as the manager's popup at the anchor.
void NAV_GROUP_vOpenOptionsMenu(POINT ptAnchor, BOOLEAN bSharedTree);
void NAV_GROUP_vOpenItemMenu(U16 u16Link, POINT ptAnchor);
void NAV_GROUP_vOpenRouteEditMenu(POINT ptAnchor);
void NAV_GROUP_vOpenSearchResultMenu(U16 u16Link, POINT ptAnchor);
void NAV_GROUP_vOpenMultiSelectItemMenu(U16 u16Link);
// Edit modes: the discard of the changes, the removal of a member, the move of a route point, the end of an
// edit (its backups cleared).
void T_NAV_GROUP_vDiscardChangesConfirm(void);
void T_NAV_GROUP_vRemoveItemConfirm(void);
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 s32Index, BOOLEAN bIsUp);
void NAV_GROUP_vEndEditBackups(BOOLEAN bRoute);
// Search, paste and the waypoint settings window.
void T_NAV_GROUP_vExitSearch(U32 u32Ignored);
void NAV_GROUP_vResetSearchKind(void);
void T_NAV_GROUP_vPasteSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vEditWaypointSettingsDiag(void);

// Services of the manager that the store and the AIS pool call.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, U32 nIndex);
// The next default waypoint name, "WP%03d" of the largest number in use + 1 (at most 99,999), which also goes
// into 'SWID'. The text lives until the next call.
const char *T_NAV_GROUP_pGetDefaultWaypointName(void);
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupLink, U16 itemLink);
void T_NAV_GROUP_vSetWaypointVisible(U32 nIndex);
// The copy of an item whose shared/locked state differs from a target group's; until copies exist the item's own
// link comes back.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bNotShared, U16 groupLink, U16 itemLink);

// Advances the default group name counter; recorded.
void T_NAV_GROUP_vUpdateGroupNameCounter(void);
// The first own slot 0-2999 of status 1 or 3 equal to the record in status, sharing, icon, depth, date,
// position and name; 0xFFFF when none. The caller holds RES_NAV_DATA.
U16 T_NAV_GROUP_u16FindWaypoint(const WAYPOINT *pWaypoint);
// The manager's export selection (a count and up to 3000 item links); the stand-in gives what a test set.
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection);
void NAVMGR_STANDIN_vSetExportSelection(const std::vector<U16> &links);

// Tests: the calls recorded so far ("name" or "name args"), taken.
std::vector<std::string> NAV_GROUP_LATER_vTake(void);
// Tests: the (MMSI, index) pairs reported so far, taken.
std::vector<std::pair<U32, U32>> NAVMGR_STANDIN_vTakeDeletedTargets(void);
