// The manager's menu trees: every list is an array of static records linked to their neighbours.
#include "navmgr/menu/nav_menu_trees.h"

#include "navmgr/edit/nav_wpt_editor.h"
#include "navmgr/manager/nav_group_later.h"

namespace {

const ARRAY_OF_STRING_PTRS kAddRemove = SAME22("Add/Remove");
const ARRAY_OF_STRING_PTRS kAllInstances = SAME22("All Instances");
const ARRAY_OF_STRING_PTRS kBacktrack = SAME22("BackTrack");
const ARRAY_OF_STRING_PTRS kCursorTo = SAME22("Cursor To");
const ARRAY_OF_STRING_PTRS kDate = SAME22("Date");
const ARRAY_OF_STRING_PTRS kDelete = SAME22("Delete");
const ARRAY_OF_STRING_PTRS kDeleteAllSharedData = SAME22("Delete All Shared Data");
const ARRAY_OF_STRING_PTRS kDeselect = SAME22("Deselect");
const ARRAY_OF_STRING_PTRS kDistance = SAME22("Distance");
const ARRAY_OF_STRING_PTRS kDuplicate = SAME22("Duplicate");
const ARRAY_OF_STRING_PTRS kEdit = SAME22("Edit");
const ARRAY_OF_STRING_PTRS kExport = SAME22("Export");
const ARRAY_OF_STRING_PTRS kExportToVantrel = SAME22("Export to Vantrel");
const ARRAY_OF_STRING_PTRS kForward = SAME22("Forward");
const ARRAY_OF_STRING_PTRS kGoTo = SAME22("Go To");
const ARRAY_OF_STRING_PTRS kGrid = SAME22("Grid");
const ARRAY_OF_STRING_PTRS kHide = SAME22("Hide");
const ARRAY_OF_STRING_PTRS kIcon = SAME22("Icon");
const ARRAY_OF_STRING_PTRS kIconCategory = SAME22("Icon Category");
const ARRAY_OF_STRING_PTRS kInfo = SAME22("Info");
const ARRAY_OF_STRING_PTRS kJumpTo = SAME22("Jump To");
const ARRAY_OF_STRING_PTRS kLock = SAME22("Lock");
const ARRAY_OF_STRING_PTRS kMove = SAME22("Move");
const ARRAY_OF_STRING_PTRS kName = SAME22("Name");
const ARRAY_OF_STRING_PTRS kNavigateToEnd = SAME22("Navigate to End");
const ARRAY_OF_STRING_PTRS kNavigateToStart = SAME22("Navigate to Start");
const ARRAY_OF_STRING_PTRS kNew = SAME22("New");
const ARRAY_OF_STRING_PTRS kNewGroup = SAME22("New Group");
const ARRAY_OF_STRING_PTRS kNewRoute = SAME22("New Route");
const ARRAY_OF_STRING_PTRS kNewWaypoint = SAME22("New Waypoint");
const ARRAY_OF_STRING_PTRS kNewWendrix = SAME22("New Wendrix");
const ARRAY_OF_STRING_PTRS kOpen = SAME22("Open");
const ARRAY_OF_STRING_PTRS kReorder = SAME22("Reorder");
const ARRAY_OF_STRING_PTRS kReverse = SAME22("Reverse");
const ARRAY_OF_STRING_PTRS kSaveAs = SAME22("Save As");
const ARRAY_OF_STRING_PTRS kSearchBy = SAME22("Search By");
const ARRAY_OF_STRING_PTRS kSelect = SAME22("Select");
const ARRAY_OF_STRING_PTRS kSelectAllAnd = SAME22("Select All and. . .");
const ARRAY_OF_STRING_PTRS kSelectMultipleAnd = SAME22("Select Multiple and . . .");
const ARRAY_OF_STRING_PTRS kSelected = SAME22("Selected");
const ARRAY_OF_STRING_PTRS kSetAsDefault = SAME22("Set As Default");
const ARRAY_OF_STRING_PTRS kSetWaypointIcon = SAME22("Set Waypoint Icon");
const ARRAY_OF_STRING_PTRS kShare = SAME22("Share");
const ARRAY_OF_STRING_PTRS kShow = SAME22("Show");
const ARRAY_OF_STRING_PTRS kStopRecordingWendrix = SAME22("Stop Recording Wendrix");
const ARRAY_OF_STRING_PTRS kTarget = SAME22("Target");
const ARRAY_OF_STRING_PTRS kTravel = SAME22("Travel");

}  // namespace

#define MENU_ITEM(list, i, n, text, parent, child, fn) \
  {GROUP_MGR_MENU_ITEM_STATE_IDLE, &text, parent, child, fn, (i) > 0 ? &list[(i) - 1] : nullptr, (i) + 1 < (n) ? &list[(i) + 1] : nullptr}

GROUP_MGR_MENU_ITEM s_Opt[7] = {
    MENU_ITEM(s_Opt, 0, 7, kNew, nullptr, s_OptNew, nullptr),
    MENU_ITEM(s_Opt, 1, 7, kSelectMultipleAnd, nullptr, s_OptMulti, nullptr),
    MENU_ITEM(s_Opt, 2, 7, kSearchBy, nullptr, s_OptSearch, nullptr),
    MENU_ITEM(s_Opt, 3, 7, kSelectAllAnd, nullptr, s_OptAll, nullptr),
    MENU_ITEM(s_Opt, 4, 7, kSetAsDefault, nullptr, nullptr, T_NAV_GROUP_vSetAsDefaultGroup),
    MENU_ITEM(s_Opt, 5, 7, kBacktrack, nullptr, nullptr, T_NAV_GROUP_vBackTrack),
    MENU_ITEM(s_Opt, 6, 7, kStopRecordingWendrix, nullptr, nullptr, T_NAV_GROUP_vStopWendrixRecording),
};
GROUP_MGR_MENU_ITEM s_OptNew[4] = {
    MENU_ITEM(s_OptNew, 0, 4, kNewGroup, &s_Opt[0], nullptr, T_NAV_GROUP_vNewGroup),
    MENU_ITEM(s_OptNew, 1, 4, kNewWaypoint, &s_Opt[0], nullptr, T_NAV_GROUP_vNewWaypoint),
    MENU_ITEM(s_OptNew, 2, 4, kNewRoute, &s_Opt[0], nullptr, T_NAV_GROUP_vNewRoute),
    MENU_ITEM(s_OptNew, 3, 4, kNewWendrix, &s_Opt[0], nullptr, T_NAV_GROUP_vNewWendrix),
};
GROUP_MGR_MENU_ITEM s_OptMulti[10] = {
    MENU_ITEM(s_OptMulti, 0, 10, kDelete, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndDelete),
    MENU_ITEM(s_OptMulti, 1, 10, kExport, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndExport),
    MENU_ITEM(s_OptMulti, 2, 10, kDuplicate, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndDuplicate),
    MENU_ITEM(s_OptMulti, 3, 10, kMove, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndMove),
    MENU_ITEM(s_OptMulti, 4, 10, kShare, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndShare),
    MENU_ITEM(s_OptMulti, 5, 10, kLock, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndLock),
    MENU_ITEM(s_OptMulti, 6, 10, kShow, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndShow),
    MENU_ITEM(s_OptMulti, 7, 10, kHide, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndHide),
    MENU_ITEM(s_OptMulti, 8, 10, kSetWaypointIcon, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon),
    MENU_ITEM(s_OptMulti, 9, 10, kExportToVantrel, &s_Opt[1], nullptr, T_NAV_GROUP_vSelectMultipleAndExportToVantrel),
};
GROUP_MGR_MENU_ITEM s_OptSearch[5] = {
    MENU_ITEM(s_OptSearch, 0, 5, kName, &s_Opt[2], nullptr, T_NAV_GROUP_vSearchByName),
    MENU_ITEM(s_OptSearch, 1, 5, kDistance, &s_Opt[2], nullptr, T_NAV_GROUP_vSearchByDistance),
    MENU_ITEM(s_OptSearch, 2, 5, kDate, &s_Opt[2], nullptr, T_NAV_GROUP_vSearchByDate),
    MENU_ITEM(s_OptSearch, 3, 5, kIcon, &s_Opt[2], nullptr, T_NAV_GROUP_vSearchByIcon),
    MENU_ITEM(s_OptSearch, 4, 5, kIconCategory, &s_Opt[2], nullptr, T_NAV_GROUP_vSearchByIconCategory),
};
GROUP_MGR_MENU_ITEM s_OptAll[6] = {
    MENU_ITEM(s_OptAll, 0, 6, kDelete, &s_Opt[3], nullptr, T_NAV_GROUP_vSelectAllAndDelete),
    MENU_ITEM(s_OptAll, 1, 6, kExport, &s_Opt[3], nullptr, T_NAV_GROUP_vSelectAllAndExport),
    MENU_ITEM(s_OptAll, 2, 6, kShare, &s_Opt[3], nullptr, T_NAV_GROUP_vSelectAllAndShare),
    MENU_ITEM(s_OptAll, 3, 6, kLock, &s_Opt[3], nullptr, T_NAV_GROUP_vSelectAllAndLock),
    MENU_ITEM(s_OptAll, 4, 6, kShow, &s_Opt[3], nullptr, T_NAV_GROUP_vSelectAllAndShow),
    MENU_ITEM(s_OptAll, 5, 6, kHide, &s_Opt[3], nullptr, T_NAV_GROUP_vSelectAllAndHide),
};
GROUP_MGR_MENU_ITEM s_OptS[5] = {
    MENU_ITEM(s_OptS, 0, 5, kNew, nullptr, s_OptSNew, nullptr),
    MENU_ITEM(s_OptS, 1, 5, kSelectMultipleAnd, nullptr, s_OptSMulti, nullptr),
    MENU_ITEM(s_OptS, 2, 5, kSearchBy, nullptr, s_OptSSearch, nullptr),
    MENU_ITEM(s_OptS, 3, 5, kSelectAllAnd, nullptr, s_OptSAll, nullptr),
    MENU_ITEM(s_OptS, 4, 5, kSetAsDefault, nullptr, nullptr, T_NAV_GROUP_vSetAsDefaultGroup),
};
GROUP_MGR_MENU_ITEM s_OptSNew[3] = {
    MENU_ITEM(s_OptSNew, 0, 3, kNewGroup, &s_OptS[0], nullptr, T_NAV_GROUP_vNewGroup),
    MENU_ITEM(s_OptSNew, 1, 3, kNewWaypoint, &s_OptS[0], nullptr, T_NAV_GROUP_vNewWaypoint),
    MENU_ITEM(s_OptSNew, 2, 3, kNewRoute, &s_OptS[0], nullptr, T_NAV_GROUP_vNewRoute),
};
GROUP_MGR_MENU_ITEM s_OptSMulti[9] = {
    MENU_ITEM(s_OptSMulti, 0, 9, kDelete, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndDelete),
    MENU_ITEM(s_OptSMulti, 1, 9, kExport, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndExport),
    MENU_ITEM(s_OptSMulti, 2, 9, kDuplicate, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndDuplicate),
    MENU_ITEM(s_OptSMulti, 3, 9, kMove, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndMove),
    MENU_ITEM(s_OptSMulti, 4, 9, kShare, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndShare),
    MENU_ITEM(s_OptSMulti, 5, 9, kLock, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndLock),
    MENU_ITEM(s_OptSMulti, 6, 9, kShow, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndShow),
    MENU_ITEM(s_OptSMulti, 7, 9, kHide, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndHide),
    MENU_ITEM(s_OptSMulti, 8, 9, kSetWaypointIcon, &s_OptS[1], nullptr, T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon),
};
GROUP_MGR_MENU_ITEM s_OptSSearch[5] = {
    MENU_ITEM(s_OptSSearch, 0, 5, kName, &s_OptS[2], nullptr, T_NAV_GROUP_vSearchByName),
    MENU_ITEM(s_OptSSearch, 1, 5, kDistance, &s_OptS[2], nullptr, T_NAV_GROUP_vSearchByDistance),
    MENU_ITEM(s_OptSSearch, 2, 5, kDate, &s_OptS[2], nullptr, T_NAV_GROUP_vSearchByDate),
    MENU_ITEM(s_OptSSearch, 3, 5, kIcon, &s_OptS[2], nullptr, T_NAV_GROUP_vSearchByIcon),
    MENU_ITEM(s_OptSSearch, 4, 5, kIconCategory, &s_OptS[2], nullptr, T_NAV_GROUP_vSearchByIconCategory),
};
GROUP_MGR_MENU_ITEM s_OptSAll[7] = {
    MENU_ITEM(s_OptSAll, 0, 7, kDelete, &s_OptS[3], nullptr, T_NAV_GROUP_vSelectAllAndDelete),
    MENU_ITEM(s_OptSAll, 1, 7, kDeleteAllSharedData, &s_OptS[3], nullptr, T_NAV_GROUP_vSelectAllAndDeleteShared),
    MENU_ITEM(s_OptSAll, 2, 7, kExport, &s_OptS[3], nullptr, T_NAV_GROUP_vSelectAllAndExport),
    MENU_ITEM(s_OptSAll, 3, 7, kShare, &s_OptS[3], nullptr, T_NAV_GROUP_vSelectAllAndShare),
    MENU_ITEM(s_OptSAll, 4, 7, kLock, &s_OptS[3], nullptr, T_NAV_GROUP_vSelectAllAndLock),
    MENU_ITEM(s_OptSAll, 5, 7, kShow, &s_OptS[3], nullptr, T_NAV_GROUP_vSelectAllAndShow),
    MENU_ITEM(s_OptSAll, 6, 7, kHide, &s_OptS[3], nullptr, T_NAV_GROUP_vSelectAllAndHide),
};
GROUP_MGR_MENU_ITEM s_GroupMenu[5] = {
    MENU_ITEM(s_GroupMenu, 0, 5, kOpen, nullptr, nullptr, T_NAV_GROUP_vOpenDirectory),
    MENU_ITEM(s_GroupMenu, 1, 5, kAddRemove, nullptr, nullptr, T_NAV_GROUP_vAddRemoveGroup),
    MENU_ITEM(s_GroupMenu, 2, 5, kEdit, nullptr, nullptr, T_NAV_GROUP_vEditGroup),
    MENU_ITEM(s_GroupMenu, 3, 5, kDelete, nullptr, nullptr, T_NAV_GROUP_vDeleteGroupEX),
    MENU_ITEM(s_GroupMenu, 4, 5, kMove, nullptr, nullptr, T_NAV_GROUP_vMoveGroup),
};
GROUP_MGR_MENU_ITEM s_WaypointMenu[9] = {
    MENU_ITEM(s_WaypointMenu, 0, 9, kEdit, nullptr, nullptr, T_NAV_GROUP_vEditWaypoint),
    MENU_ITEM(s_WaypointMenu, 1, 9, kDelete, nullptr, s_WaypointDelete, nullptr),
    MENU_ITEM(s_WaypointMenu, 2, 9, kDuplicate, nullptr, nullptr, T_NAV_GROUP_vCopyHighlightedItem),
    MENU_ITEM(s_WaypointMenu, 3, 9, kSaveAs, nullptr, nullptr, T_NAV_GROUP_vSaveAsWaypoint),
    MENU_ITEM(s_WaypointMenu, 4, 9, kMove, nullptr, nullptr, T_NAV_GROUP_vCutHighlightedItem),
    MENU_ITEM(s_WaypointMenu, 5, 9, kCursorTo, nullptr, nullptr, T_NAV_GROUP_vWaypointCursorTo),
    MENU_ITEM(s_WaypointMenu, 6, 9, kGoTo, nullptr, nullptr, T_NAV_GROUP_vWaypointGoTo),
    MENU_ITEM(s_WaypointMenu, 7, 9, kTarget, nullptr, nullptr, T_NAV_GROUP_vWaypointTarget),
    MENU_ITEM(s_WaypointMenu, 8, 9, kGrid, nullptr, nullptr, T_NAV_GROUP_vWaypointGrid),
};
GROUP_MGR_MENU_ITEM s_WaypointDelete[2] = {
    MENU_ITEM(s_WaypointDelete, 0, 2, kSelected, &s_WaypointMenu[1], nullptr, T_NAV_GROUP_vDeleteWaypointEX),
    MENU_ITEM(s_WaypointDelete, 1, 2, kAllInstances, &s_WaypointMenu[1], nullptr, T_NAV_GROUP_vDeleteAllInstancesWaypoint),
};
GROUP_MGR_MENU_ITEM s_PeerWaypointMenu[4] = {
    MENU_ITEM(s_PeerWaypointMenu, 0, 4, kCursorTo, nullptr, nullptr, T_NAV_GROUP_vWaypointCursorTo),
    MENU_ITEM(s_PeerWaypointMenu, 1, 4, kGoTo, nullptr, nullptr, T_NAV_GROUP_vWaypointGoTo),
    MENU_ITEM(s_PeerWaypointMenu, 2, 4, kTarget, nullptr, nullptr, T_NAV_GROUP_vWaypointTarget),
    MENU_ITEM(s_PeerWaypointMenu, 3, 4, kGrid, nullptr, nullptr, T_NAV_GROUP_vWaypointGrid),
};
GROUP_MGR_MENU_ITEM s_RouteWaypointMenu[10] = {
    MENU_ITEM(s_RouteWaypointMenu, 0, 10, kReorder, nullptr, nullptr, T_NAV_GROUP_vRouteEditReorder),
    MENU_ITEM(s_RouteWaypointMenu, 1, 10, kEdit, nullptr, nullptr, T_NAV_GROUP_vEditWaypoint),
    MENU_ITEM(s_RouteWaypointMenu, 2, 10, kDelete, nullptr, s_RouteWaypointDelete, nullptr),
    MENU_ITEM(s_RouteWaypointMenu, 3, 10, kDuplicate, nullptr, nullptr, T_NAV_GROUP_vCopyHighlightedItem),
    MENU_ITEM(s_RouteWaypointMenu, 4, 10, kSaveAs, nullptr, nullptr, T_NAV_GROUP_vSaveAsWaypoint),
    MENU_ITEM(s_RouteWaypointMenu, 5, 10, kMove, nullptr, nullptr, T_NAV_GROUP_vCutHighlightedItem),
    MENU_ITEM(s_RouteWaypointMenu, 6, 10, kCursorTo, nullptr, nullptr, T_NAV_GROUP_vWaypointCursorTo),
    MENU_ITEM(s_RouteWaypointMenu, 7, 10, kGoTo, nullptr, nullptr, T_NAV_GROUP_vWaypointGoTo),
    MENU_ITEM(s_RouteWaypointMenu, 8, 10, kTarget, nullptr, nullptr, T_NAV_GROUP_vWaypointTarget),
    MENU_ITEM(s_RouteWaypointMenu, 9, 10, kGrid, nullptr, nullptr, T_NAV_GROUP_vWaypointGrid),
};
GROUP_MGR_MENU_ITEM s_RouteWaypointDelete[2] = {
    MENU_ITEM(s_RouteWaypointDelete, 0, 2, kSelected, &s_RouteWaypointMenu[2], nullptr, T_NAV_GROUP_vDeleteWaypointEX),
    MENU_ITEM(s_RouteWaypointDelete, 1, 2, kAllInstances, &s_RouteWaypointMenu[2], nullptr, T_NAV_GROUP_vDeleteAllInstancesWaypoint),
};
GROUP_MGR_MENU_ITEM s_RouteMenu[9] = {
    MENU_ITEM(s_RouteMenu, 0, 9, kOpen, nullptr, nullptr, T_NAV_GROUP_vOpenDirectory),
    MENU_ITEM(s_RouteMenu, 1, 9, kTravel, nullptr, s_RouteTravel, nullptr),
    MENU_ITEM(s_RouteMenu, 2, 9, kAddRemove, nullptr, nullptr, T_NAV_GROUP_vAddRemoveRoute),
    MENU_ITEM(s_RouteMenu, 3, 9, kEdit, nullptr, nullptr, T_NAV_GROUP_vEditRoute),
    MENU_ITEM(s_RouteMenu, 4, 9, kDelete, nullptr, s_RouteDelete, nullptr),
    MENU_ITEM(s_RouteMenu, 5, 9, kDuplicate, nullptr, nullptr, T_NAV_GROUP_vDupicateRoute),
    MENU_ITEM(s_RouteMenu, 6, 9, kSaveAs, nullptr, nullptr, T_NAV_GROUP_vSaveAsRoute),
    MENU_ITEM(s_RouteMenu, 7, 9, kMove, nullptr, nullptr, T_NAV_GROUP_vMoveRoute),
    MENU_ITEM(s_RouteMenu, 8, 9, kInfo, nullptr, nullptr, T_NAV_GROUP_vRouteInfo),
};
GROUP_MGR_MENU_ITEM s_RouteTravel[2] = {
    MENU_ITEM(s_RouteTravel, 0, 2, kForward, &s_RouteMenu[1], nullptr, T_NAV_GROUP_vTravelRouteForward),
    MENU_ITEM(s_RouteTravel, 1, 2, kReverse, &s_RouteMenu[1], nullptr, T_NAV_GROUP_vTravelRouteReverse),
};
GROUP_MGR_MENU_ITEM s_RouteDelete[2] = {
    MENU_ITEM(s_RouteDelete, 0, 2, kSelected, &s_RouteMenu[4], nullptr, T_NAV_GROUP_vDeleteRouteEX),
    MENU_ITEM(s_RouteDelete, 1, 2, kAllInstances, &s_RouteMenu[4], nullptr, T_NAV_GROUP_vDeleteAllInstancesRoute),
};
GROUP_MGR_MENU_ITEM s_TrackMenu[5] = {
    MENU_ITEM(s_TrackMenu, 0, 5, kEdit, nullptr, nullptr, T_NAV_GROUP_vEditTrack),
    MENU_ITEM(s_TrackMenu, 1, 5, kDelete, nullptr, s_TrackDelete, nullptr),
    MENU_ITEM(s_TrackMenu, 2, 5, kDuplicate, nullptr, nullptr, T_NAV_GROUP_vDupicateTrack),
    MENU_ITEM(s_TrackMenu, 3, 5, kSaveAs, nullptr, nullptr, T_NAV_GROUP_vSaveAsTrack),
    MENU_ITEM(s_TrackMenu, 4, 5, kMove, nullptr, nullptr, T_NAV_GROUP_vMoveTrack),
};
GROUP_MGR_MENU_ITEM s_TrackDelete[2] = {
    MENU_ITEM(s_TrackDelete, 0, 2, kSelected, &s_TrackMenu[1], nullptr, T_NAV_GROUP_vDeleteTrackEX),
    MENU_ITEM(s_TrackDelete, 1, 2, kAllInstances, &s_TrackMenu[1], nullptr, T_NAV_GROUP_vDeleteAllInstancesTrack),
};
GROUP_MGR_MENU_ITEM s_WendrixMenu[7] = {
    MENU_ITEM(s_WendrixMenu, 0, 7, kEdit, nullptr, nullptr, T_NAV_GROUP_vEditWendrix),
    MENU_ITEM(s_WendrixMenu, 1, 7, kNavigateToStart, nullptr, nullptr, T_NAV_GROUP_vNavToWendrixStart),
    MENU_ITEM(s_WendrixMenu, 2, 7, kNavigateToEnd, nullptr, nullptr, T_NAV_GROUP_vNavToWendrixEnd),
    MENU_ITEM(s_WendrixMenu, 3, 7, kDelete, nullptr, s_WendrixDelete, nullptr),
    MENU_ITEM(s_WendrixMenu, 4, 7, kDuplicate, nullptr, nullptr, T_NAV_GROUP_vDupicateWendrix),
    MENU_ITEM(s_WendrixMenu, 5, 7, kMove, nullptr, nullptr, T_NAV_GROUP_vMoveWendrix),
    MENU_ITEM(s_WendrixMenu, 6, 7, kInfo, nullptr, nullptr, T_NAV_GROUP_vWendrixInfo),
};
GROUP_MGR_MENU_ITEM s_WendrixDelete[2] = {
    MENU_ITEM(s_WendrixDelete, 0, 2, kSelected, &s_WendrixMenu[3], nullptr, T_NAV_GROUP_vDeleteWendrixEX),
    MENU_ITEM(s_WendrixDelete, 1, 2, kAllInstances, &s_WendrixMenu[3], nullptr, T_NAV_GROUP_vDeleteAllInstancesWendrix),
};
GROUP_MGR_MENU_ITEM s_SearchMenu[2] = {
    MENU_ITEM(s_SearchMenu, 0, 2, kJumpTo, nullptr, nullptr, T_NAV_GROUP_vSearchJumpTo),
    MENU_ITEM(s_SearchMenu, 1, 2, kDelete, nullptr, nullptr, T_NAV_GROUP_vSearchDeleteEX),
};
GROUP_MGR_MENU_ITEM s_RouteEditMenu[2] = {
    MENU_ITEM(s_RouteEditMenu, 0, 2, kReorder, nullptr, nullptr, T_NAV_GROUP_vRouteEditReorder),
    MENU_ITEM(s_RouteEditMenu, 1, 2, kDelete, nullptr, nullptr, T_NAV_GROUP_vRouteEditDelete),
};
GROUP_MGR_MENU_ITEM s_MenuMSBSelectForShareOrLock[1] = {
    MENU_ITEM(s_MenuMSBSelectForShareOrLock, 0, 1, kSelect, nullptr, nullptr, T_NAV_GROUP_vSelectItem),
};
GROUP_MGR_MENU_ITEM s_MenuMSBDeselectForShareOrLock[1] = {
    MENU_ITEM(s_MenuMSBDeselectForShareOrLock, 0, 1, kDeselect, nullptr, nullptr, T_NAV_GROUP_vSelectItem),
};
GROUP_MGR_MENU_ITEM s_MenuMSBOpenForDuplicate[1] = {
    MENU_ITEM(s_MenuMSBOpenForDuplicate, 0, 1, kOpen, nullptr, nullptr, T_NAV_GROUP_vOpenDirectory),
};
GROUP_MGR_MENU_ITEM s_MenuMSBOpenSelect[2] = {
    MENU_ITEM(s_MenuMSBOpenSelect, 0, 2, kOpen, nullptr, nullptr, T_NAV_GROUP_vOpenDirectory),
    MENU_ITEM(s_MenuMSBOpenSelect, 1, 2, kSelect, nullptr, nullptr, T_NAV_GROUP_vSelectItem),
};
GROUP_MGR_MENU_ITEM s_MenuMSBOpenDeselect[2] = {
    MENU_ITEM(s_MenuMSBOpenDeselect, 0, 2, kOpen, nullptr, nullptr, T_NAV_GROUP_vOpenDirectory),
    MENU_ITEM(s_MenuMSBOpenDeselect, 1, 2, kDeselect, nullptr, nullptr, T_NAV_GROUP_vSelectItem),
};
#undef MENU_ITEM
