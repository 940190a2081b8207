// The autopilot link's message map: every id the motor may send, its body and its handler. Ids of class 0x1C
// outside it (deprecated and unused numbers) are not handled.
#include "autopilot/vantrel_anchor.h"
#include "autopilot/vantrel_config.h"
#include "autopilot/vantrel_effects.h"
#include "autopilot/vantrel_contour.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_record.h"
#include "autopilot/vantrel_route.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_wendrix.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_task.h"

const GMSG_MAP_INFO s_VANTREL_MsgMapInfo[] = {
    {GMSG_ID_STATUS, T_VANTREL_bGmsgStatus, &DT_GMSG_STATUS, nullptr, nullptr},
    {GMSG_ID_VANTREL_REGISTER, T_VANTREL_bGmsgVantrelRegister, &DT_VANTREL_REGISTER, nullptr, nullptr},
    {GMSG_ID_VNTL_U_STORE_WENDRIX, T_VANTREL_bGmsgStoreWendrix, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VNTL_U_STORE_WENDRIX_ACK, T_VANTREL_vPresetData, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VANTREL_QUERY_WENDRIXS, T_VANTREL_bGmsgQueryWendrixs, &DT_VANTREL_QUERY, nullptr, nullptr},
    {GMSG_ID_VANTREL_GET_WENDRIX_DATA, T_VANTREL_bGmsgGetWendrixData, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_VNTL_U_FOLLOW_WENDRIX, T_VANTREL_bGmsgFollowWendrix, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK, T_VANTREL_bGmsgFollowWendrixAck, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VNTL_U_START_RECORDING, T_VANTREL_bGmsgRecordWendrix, &DT_VNTL_U_WENDRIX_HDR, nullptr, nullptr},
    {GMSG_ID_VANTREL_UPLOAD_WENDRIX, T_VANTREL_bGmsgUploadWendrix, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VNTL_U_DELETE_WENDRIX, T_VANTREL_bGmsgDeleteWendrix, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VANTREL_MARKFOR_UID_ACK, T_VANTREL_bGmsgMarkMultiple, &DT_UNSIGNED64, nullptr, nullptr},
    {GMSG_ID_VNTL_U_STORE_WAYPOINT, T_VANTREL_bGmsgStoreWaypoint, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VNTL_U_STORE_WP_ACK, T_VANTREL_vPresetData, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VNTL_U_GOTO_WAYPOINT, T_VANTREL_bGmsgGoToWaypoint, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VANTREL_QUERY_WAYPOINTS, T_VANTREL_bGmsgQueryWaypoints, &DT_VANTREL_QUERY, nullptr, nullptr},
    {GMSG_ID_VANTREL_GET_WAYPOINTS, T_VANTREL_bGmsgGetWaypoints, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_VNTL_U_START_STRELLOQ, T_VANTREL_bGmsgStartStrelloq, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VNTL_U_GOTO_STRELLOQ, T_VANTREL_bGmsgGoToStrelloq, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VNTL_U_UPLOAD_WAYPT, T_VANTREL_bGmsgUploadWaypoint, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VANTREL_GET_WAYPOINT_DATA, T_VANTREL_bGmsgGetWaypointData, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_VNTL_U_DELETE_WAYPOINT, T_VANTREL_bGmsgDeleteWaypoint, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VNTL_U_UPDATE_WAYPOINT, T_VANTREL_bGmsgUpdateWaypoint, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VNTL_U_FOLLOW_ROUTE, T_VANTREL_bGmsgFollowRoute, &DT_VNTL_U_ROUTE, nullptr, nullptr},
    {GMSG_ID_VNTL_U_UPDATE_ROUTE, T_VANTREL_bGmsgUpdateRoute, &DT_VNTL_U_ROUTE, nullptr, nullptr},
    {GMSG_ID_VNTL_U_ROUTE_ADD, T_VANTREL_bGmsgRouteAdd, &DT_VNTL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_VNTL_U_FOLLOW_CONTOUR, T_VANTREL_bGmsgFollowContour, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VNTL_U_UPDATE_CONTOUR, T_VANTREL_bGmsgUpdateContour, &DT_VNTL_U_WENDRIX, nullptr, nullptr},
    {GMSG_ID_VANTREL_STATUS_REPORT, T_VANTREL_bGmsgStatusReport, &DT_VANTREL_STATUS, nullptr, nullptr},
    {GMSG_ID_VANTREL_EXT_STATUS, T_VANTREL_bGmsgExtStatus, &DT_VANTREL_CFGLIST, nullptr, nullptr},
    {GMSG_ID_VANTREL_STATUS_CHANGE, T_VANTREL_bGmsgStatusChange, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_VANTREL_COMMAND, T_VANTREL_bGmsgCommand, &DT_VANTREL_COMMAND, nullptr, nullptr},
    {GMSG_ID_VANTREL_OPERATION_STATUS, T_VANTREL_bGmsgOpStatus, &DT_VANTREL_OPSTATUS, nullptr, nullptr},
    {GMSG_ID_VANTREL_CONFIG_ITEM, T_VANTREL_bGmsgConfigItem, &DT_VANTREL_CFGITEM, nullptr, nullptr},
    {GMSG_ID_VANTREL_CONFIG_LIST, T_VANTREL_bGmsgConfigList, &DT_VANTREL_CFGLIST, nullptr, nullptr},
    {GMSG_ID_VANTREL_STARTUPCONFIG_ACK, T_VANTREL_bGmsgStartupConfigAck, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_VNTL_MOTORINIT_ACK, T_VANTREL_bGmsgStartupMotorInit, &DT_VANTREL_CFGLIST, nullptr, nullptr},
    {GMSG_ID_VNTL_U_NAME_CHANGE, T_VANTREL_bGmsgNameChange, &DT_VNTL_U_NAME_CHANGE, nullptr, nullptr},
    {GMSG_ID_VANTREL_SWUPDATE, T_VANTREL_bGmsgSwUpdate, &DT_VANTREL_SWUPD, nullptr, nullptr},
    {GMSG_ID_VANTREL_SCREENSHOT, T_VANTREL_bGmsgScreenshot, &DT_VANTREL_SCREENSHOT, nullptr, nullptr},
    {GMSG_ID_VANTREL_DELETE_WAYPT_ACK, T_VANTREL_bGmsgAck, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_VANTREL_DELETE_WENDRIX_ACK, T_VANTREL_bGmsgAck, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_VANTREL_AUTH, T_VANTREL_bGmsgAuthenticate, &DT_VANTREL_AUTH, nullptr, nullptr},
    {GMSG_ID_VANTREL_ACK, T_VANTREL_bGmsgAck, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_DEFAULT_UNKNOWN, nullptr, nullptr, nullptr, nullptr},
};
static_assert(sizeof(s_VANTREL_MsgMapInfo) / sizeof(s_VANTREL_MsgMapInfo[0]) == VANTREL_MAP_ROWS + 1);
