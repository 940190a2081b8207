// Changes of many items at once given to the link box as one synchronisation run: a bulk add of imported items,
// a bulk change of the shared or locked state, the deletion of all nav data; the user's deletion of all shared
// data; the resets when the link box or the other unit goes away; the start of the link box's erase. The entry
// points run in their caller's task up to the start of the run; they take over the lists they are given (byte per
// slot: 1 send to the link box, 2 delete from it, 0 unchanged; H_MEMORY blocks) and free them when no run starts.
#pragma once
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_sync.h"
#include "accessory/u_ravendor.h"
#include "corvan/types.h"

// Items imported here: the flagged waypoint slots and routes go to the link box. The arguments are the caller's
// list pointers, nulled when the lists are taken over or freed.
void T_GATEWAY_NAV_vStartBulkAdd(U16 numWaypts, U8 **pWayptList, U16 numRoutes, U8 **pRouteList);
// Share or lock changes: a list and its length (one past the highest slot it covers); either may be null with 0.
void T_GATEWAY_NAV_vStartBulkShare(U16 u16MaxinListRt, U8 *pShareChangesRt, U16 u16MaxinListWpt, U8 *pShareChangesWpt);
void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16MaxinList, U8 *pShareChanges);
void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16MaxinList, U8 *pShareChanges);
// All nav data deleted here (or all items locked): the link box's sync list emptied.
void T_GATEWAY_NAV_vStartBulkDeleteAll(void);

// Menu action: deletes the shared nav data after a confirmation (refused with a note while navigating).
void T_GATEWAY_NAV_vDeleteSharedNavData(void);
void T_GATEWAY_NAV_vDoDeleteSharedNavData(void);

// The other unit went off line while this unit participates and it ran a sync: the sync part of the reset (the
// frame clears the other unit's records). bWasSyncing: it was running its sync; bGatewayFound: the box is here.
void T_GATEWAY_NAV_vResetSyncRemote(BOOLEAN bWasSyncing, BOOLEAN bGatewayFound);
// The link box was lost: the sync part of the reset.
void T_GATEWAY_NAV_vResetSyncGateway(void);

// Menu action "Erase Ravendor": refused without a link box, else the first confirmation.
void T_GATEWAY_NAV_vEraseRavendor(void);

// Bulk passes: deleting newly locked waypoints and routes from the link box.
void T_GATEWAY_NAV_vNextBulkDeleteQOWaypt(U32 u32Resend);
void T_GATEWAY_NAV_vNextBulkDeleteQORoute(U32 u32Resend);
// Response rows of the bulk passes (codes 57 and 66); null for other codes.
const GW_SYNC_ROW *GW_BULK_pRow(U32 u32Code);
