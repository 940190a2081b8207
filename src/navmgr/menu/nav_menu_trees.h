// The manager's static menu trees; each list is an array of records linked to their neighbours.
#pragma once
#include "navmgr/menu/nav_menu.h"

extern GROUP_MGR_MENU_ITEM s_Opt[7];
extern GROUP_MGR_MENU_ITEM s_OptNew[4];
extern GROUP_MGR_MENU_ITEM s_OptMulti[10];
extern GROUP_MGR_MENU_ITEM s_OptSearch[5];
extern GROUP_MGR_MENU_ITEM s_OptAll[6];
extern GROUP_MGR_MENU_ITEM s_OptS[5];
extern GROUP_MGR_MENU_ITEM s_OptSNew[3];
extern GROUP_MGR_MENU_ITEM s_OptSMulti[9];
extern GROUP_MGR_MENU_ITEM s_OptSSearch[5];
extern GROUP_MGR_MENU_ITEM s_OptSAll[7];
extern GROUP_MGR_MENU_ITEM s_GroupMenu[5];
extern GROUP_MGR_MENU_ITEM s_WaypointMenu[9];
extern GROUP_MGR_MENU_ITEM s_WaypointDelete[2];
extern GROUP_MGR_MENU_ITEM s_PeerWaypointMenu[4];
extern GROUP_MGR_MENU_ITEM s_RouteWaypointMenu[10];
extern GROUP_MGR_MENU_ITEM s_RouteWaypointDelete[2];
extern GROUP_MGR_MENU_ITEM s_RouteMenu[9];
extern GROUP_MGR_MENU_ITEM s_RouteTravel[2];
extern GROUP_MGR_MENU_ITEM s_RouteDelete[2];
extern GROUP_MGR_MENU_ITEM s_TrackMenu[5];
extern GROUP_MGR_MENU_ITEM s_TrackDelete[2];
extern GROUP_MGR_MENU_ITEM s_WendrixMenu[7];
extern GROUP_MGR_MENU_ITEM s_WendrixDelete[2];
extern GROUP_MGR_MENU_ITEM s_SearchMenu[2];
extern GROUP_MGR_MENU_ITEM s_RouteEditMenu[2];
extern GROUP_MGR_MENU_ITEM s_MenuMSBSelectForShareOrLock[1];
extern GROUP_MGR_MENU_ITEM s_MenuMSBDeselectForShareOrLock[1];
extern GROUP_MGR_MENU_ITEM s_MenuMSBOpenForDuplicate[1];
extern GROUP_MGR_MENU_ITEM s_MenuMSBOpenSelect[2];
extern GROUP_MGR_MENU_ITEM s_MenuMSBOpenDeselect[2];

// The records whose links change when a menu opens.
inline GROUP_MGR_MENU_ITEM &s_MenuNew = s_Opt[0];
inline GROUP_MGR_MENU_ITEM &s_MenuNewRoute = s_OptNew[2];
inline GROUP_MGR_MENU_ITEM &s_MenuNewWendrix = s_OptNew[3];
inline GROUP_MGR_MENU_ITEM &s_MenuSelectMultipleAndSetWaypointIcon = s_OptMulti[8];
inline GROUP_MGR_MENU_ITEM &s_MenuSelectMultipleAndSetExportToVantrel = s_OptMulti[9];
inline GROUP_MGR_MENU_ITEM &s_MenuSetAsDefault = s_Opt[4];
inline GROUP_MGR_MENU_ITEM &s_MenuBackTrack = s_Opt[5];
inline GROUP_MGR_MENU_ITEM &s_MenuStopWendrixRecording = s_Opt[6];
inline GROUP_MGR_MENU_ITEM &s_MenuNewShared = s_OptS[0];
inline GROUP_MGR_MENU_ITEM &s_WendrixMenuEdit = s_WendrixMenu[0];
