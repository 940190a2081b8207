// The nav-data senders: how the navigation side tells the gateway nav-data task (mailbox 43) about local changes
// that concern the linked unit. Each runs in its caller's task; the waypoint and route change senders wait until
// the task has finished with their item (never call them from that task). Changes that cannot go now are counted
// in "SGNC" and announced as a storage update. All return 0 unless said otherwise.
#pragma once
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

// Single sends off (FALSE) or on (TRUE, or any value above 1) around bulk operations; returns TRUE.
BOOLEAN U_RAVENDOR_bEnableSingleSend(BOOLEAN bEnable);
BOOLEAN U_RAVENDOR_bSingleSendEnabled(void);
U16 U_RAVENDOR_u16SendStorageRequest(void);
U16 U_RAVENDOR_u16SendStorageUpdate(void);
// Navigation commands, while participating.
U16 U_RAVENDOR_u16SendMOBCancel(void);
U16 U_RAVENDOR_u16SendGridCancel(void);
U16 U_RAVENDOR_u16SendTargetCancel(void);
U16 U_RAVENDOR_u16SendStopNavigation(void);
U16 U_RAVENDOR_u16SendSkipWaypoint(void);
U16 U_RAVENDOR_u16SendRemoteMenuBlock(BOOLEAN bBlockMenus);
// Routes to travel (the reverse direction carried in the count) and marks, while participating; the grid and
// target waypoints only when shared.
U16 U_RAVENDOR_u16SendCurrentRoute(const ROUTE *pCurrRoute, BOOLEAN bInReverse);
U16 U_RAVENDOR_u16SendTravelRoute(U32 u32TravelIndex, BOOLEAN bInReverse);
U16 U_RAVENDOR_u16SendAddToTravelRoute(U32 u32AddIndex);
U16 U_RAVENDOR_u16SendMOBStart(U16 u16WaypointIndex);
U16 U_RAVENDOR_u16SendGridWaypoint(U32 u32WaypointIndex);
U16 U_RAVENDOR_u16SendTargetWaypoint(U32 u32WaypointIndex);
// Delete-all of the shared data on the linked unit; returns only when the task has finished with it, with the
// item's completion code (0 when not participating).
U16 U_RAVENDOR_u16SendDeleteSharedNavData(void);
// "SGNC" one up (always) / one down (while participating).
void U_RAVENDOR_vIncOfflineOperation(void);
void U_RAVENDOR_vDecOfflineOperation(void);
// Writes a link setting ("SGNC", "SGSQ") and asks the settings task to store it at once: a power loss before the
// periodic save would otherwise let a changed unit resume without the sync menu.
void U_RAVENDOR_vWriteSettingNow(U32 key, U32 u32Value);
// Waypoint and route changes.
U16 U_RAVENDOR_u16SendWayPointAdd(const WAYPOINT *pWaypoint);
U16 U_RAVENDOR_u16SendWayPointDel(const WAYPOINT *pWaypoint);
U16 U_RAVENDOR_u16SendWayPointEdit(U32 u32OriginalIndex, const WAYPOINT *pModifiedWaypoint);
U16 U_RAVENDOR_u16SendRouteAdd(const ROUTE *pRoute2Add);
U16 U_RAVENDOR_u16SendRouteDelete(const ROUTE *pRoute2Del);
// Route saved at u32RouteIndex: decided against the copy last given to the link, under RES_NAV_DATA, which is
// released before the wait.
U16 U_RAVENDOR_u16SendRouteSave(U32 u32RouteIndex, const ROUTE *pRoute2Save);

// The rules the senders follow.
typedef struct {
  BOOLEAN bCount;          // one more change for "SGNC"
  BOOLEAN bStorageUpdate;  // announce a storage update instead of an item
  U32 u32DataId;           // the item's GATEWAY_DATA_IDS value, 0 for none
  U32 u32Bytes;            // payload bytes in au8Payload
  U8 au8Payload[2 * sizeof(ROUTE)];
} RAVENDOR_SEND_PLAN;

// Waypoint added or deleted (u32DataId the add or delete id): temporary waypoints give nothing, locked ones only a
// storage update, shared ones count and go as items while participating.
RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanWaypoint(U32 u32DataId, const WAYPOINT *pWaypoint, BOOLEAN bParticipating);
// Waypoint edited from pStored (as the store holds it) to pNew.
RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanWaypointEdit(const WAYPOINT *pStored, const WAYPOINT *pNew, BOOLEAN bParticipating);
// Route added (shared ones only count and go) or deleted (always counts).
RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanRoute(U32 u32DataId, const ROUTE *pRoute, BOOLEAN bParticipating);
// Route saved over pOld (the state last given to the link, null or empty when none): a delete, a modify (points
// changed), an edit (name or flags only) or an add. The caller holds RES_NAV_DATA while it reads pOld.
RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanRouteSave(const ROUTE *pOld, const ROUTE *pNew, BOOLEAN bParticipating);

// A copy of a route for travel: 0x10000 added to its count (modulo 2^30) when reversed, its flags kept.
ROUTE U_RAVENDOR_tTravelCopy(const ROUTE *pRoute, BOOLEAN bInReverse);
// "SGNC" after one more change (1 when missing or not valid) / after the link took one (0 when missing or not
// valid, never below 0).
U32 U_RAVENDOR_u32OfflineIncremented(BOOLEAN bPresent, U32 u32Value);
U32 U_RAVENDOR_u32OfflineDecremented(BOOLEAN bPresent, U32 u32Value);
