// The group manager's operations that its keys and lists start but that live in the manager's other modules
// (option menus, edit modes and their discard, search, multi-select, paste, share, exports, information windows),
// and the manager services the store and the AIS pool call.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "navdata/cards/nav_export.h"
#include "navdata/records/nav_records.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_visible.h"

// Option menus, opened as the manager's popup at the anchor (navmgr/menu).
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
// Search and paste.
void T_NAV_GROUP_vExitSearch(U32 u32Ignored);
void NAV_GROUP_vResetSearchKind(void);
void T_NAV_GROUP_vPasteSelectedItems(U32 u32Ignored);

// Menu actions of the manager's later modules (the argument is not used).
void T_NAV_GROUP_vNewGroup(U32 u32Ignored);
void T_NAV_GROUP_vNewRoute(U32 u32Ignored);
void T_NAV_GROUP_vNewWendrix(U32 u32Ignored);
void T_NAV_GROUP_vSetAsDefaultGroup(U32 u32Ignored);
void T_NAV_GROUP_vStopWendrixRecording(U32 u32Ignored);
void T_NAV_GROUP_vEditGroup(U32 u32Ignored);
void T_NAV_GROUP_vEditRoute(U32 u32Ignored);
void T_NAV_GROUP_vSaveAsRoute(U32 u32Ignored);
void T_NAV_GROUP_vEditTrack(U32 u32Ignored);
void T_NAV_GROUP_vSaveAsTrack(U32 u32Ignored);
void T_NAV_GROUP_vEditWendrix(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndDelete(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndExport(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndDuplicate(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndMove(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndShare(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndLock(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndShow(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndHide(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(U32 u32Ignored);
void T_NAV_GROUP_vSelectMultipleAndExportToVantrel(U32 u32Ignored);
void T_NAV_GROUP_vSelectAllAndDelete(U32 u32Ignored);
void T_NAV_GROUP_vSelectAllAndDeleteShared(U32 u32Ignored);
void T_NAV_GROUP_vSelectAllAndExport(U32 u32Ignored);
void T_NAV_GROUP_vSelectAllAndShare(U32 u32Ignored);
void T_NAV_GROUP_vSelectAllAndLock(U32 u32Ignored);
void T_NAV_GROUP_vSelectAllAndShow(U32 u32Ignored);
void T_NAV_GROUP_vSelectAllAndHide(U32 u32Ignored);
void T_NAV_GROUP_vShareSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vNoShareSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vHideSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vShowSelectedItems(U32 u32Ignored);
void T_NAV_GROUP_vSearchByName(U32 u32Ignored);
void T_NAV_GROUP_vSearchByDistance(U32 u32Ignored);
void T_NAV_GROUP_vSearchByDate(U32 u32Ignored);
void T_NAV_GROUP_vSearchByIcon(U32 u32Ignored);
void T_NAV_GROUP_vSearchByIconCategory(U32 u32Ignored);
void T_NAV_GROUP_vSearchJumpTo(U32 u32Ignored);
void T_NAV_GROUP_vAddRemoveGroup(U32 u32Ignored);
void T_NAV_GROUP_vAddRemoveRoute(U32 u32Ignored);
void T_NAV_GROUP_vRouteEditReorder(U32 u32Ignored);
void T_NAV_GROUP_vRouteEditDelete(U32 u32Ignored);
void T_NAV_GROUP_vDeleteGroupEX(U32 u32Ignored);
void T_NAV_GROUP_vDeleteWaypointEX(U32 u32Ignored);
void T_NAV_GROUP_vDeleteAllInstancesWaypoint(U32 u32Ignored);
void T_NAV_GROUP_vDeleteRouteEX(U32 u32Ignored);
void T_NAV_GROUP_vDeleteAllInstancesRoute(U32 u32Ignored);
void T_NAV_GROUP_vDeleteTrackEX(U32 u32Ignored);
void T_NAV_GROUP_vDeleteAllInstancesTrack(U32 u32Ignored);
void T_NAV_GROUP_vDeleteWendrixEX(U32 u32Ignored);
void T_NAV_GROUP_vDeleteAllInstancesWendrix(U32 u32Ignored);
void T_NAV_GROUP_vSearchDeleteEX(U32 u32Ignored);
void T_NAV_GROUP_vMoveGroup(U32 u32Ignored);
void T_NAV_GROUP_vCopyHighlightedItem(U32 u32Ignored);
void T_NAV_GROUP_vCutHighlightedItem(U32 u32Ignored);
void T_NAV_GROUP_vDupicateRoute(U32 u32Ignored);
void T_NAV_GROUP_vMoveRoute(U32 u32Ignored);
void T_NAV_GROUP_vDupicateTrack(U32 u32Ignored);
void T_NAV_GROUP_vMoveTrack(U32 u32Ignored);
void T_NAV_GROUP_vDupicateWendrix(U32 u32Ignored);
void T_NAV_GROUP_vMoveWendrix(U32 u32Ignored);
void T_NAV_GROUP_vRouteInfo(U32 u32Ignored);
void T_NAV_GROUP_vWendrixInfo(U32 u32Ignored);

// Services of the manager that the store calls.
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupLink, U16 itemLink);
// The copy of an item whose shared/locked state differs from a target group's (navmgr/edit/nav_content_edit).
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bNotShared, U16 groupLink, U16 itemLink);

// Advances the default group name counter (navmgr/edit/nav_group_editor).
void T_NAV_GROUP_vUpdateGroupNameCounter(void);
// The card export's selection (a count and up to 3000 item links), handed over once: a second call without a
// new export gets none (navmgr/manager/nav_group_export).
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection);
// Sets the selection the next card export takes (its first 3000 links).
void NAV_GROUP_vSetExportSelection(const std::vector<U16> &links);
