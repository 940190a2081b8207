// Waypoint sharing between units: requests for another unit's waypoints, the answers, the slices of
// waypoints received from peers, and the changes of this unit's waypoints sent to every unit that asked.
#pragma once
#include "navdata/peers/nav_peers.h"
#include "net/datatype.h"
#include "net/gmsg_id.h"
#include "net/net_messages.h"

// Status answers to a request: accepted (GMSG_ID_QV_NAV_UNKNOWN); refused or ended (the request's own id);
// timed out (GMSG_STATUS_TIMED_OUT).
constexpr U32 NAV_STATUS_REFUSED = GMSG_ID_NAV_REQUEST_DATA;
constexpr U16 NAV_NETWORK_PORT = 50816;

typedef struct {
  U32 registerFlag;  // non-zero: send to me; 0: stop
  U32 source;        // user data kept with the destination
} DT_NAV_REQUEST_DATA_BODY;

// Records travel as the 28-byte waypoint images of the store (NAV_vPackWaypoint), never as structs.
typedef struct {
  S32 eOperation;  // NAV_NETWORK_OP
  S32 nStartIndex;
  S32 nCount;
  G_DYNAMIC_ARRAY daWaypoints;  // nCount images, or none
} DYNAMIC_WAYPOINT_ARRAY_SLICE;

extern const G_DATA_TYPE DT_NAV_REQUEST_DATA;
extern const G_DATA_TYPE DT_WAYPOINT_TYPE;
extern const G_DATA_TYPE DT_DYNAMIC_WAYPOINT_ARRAY_TYPE;
extern const G_DATA_TYPE DT_DYNAMIC_WAYPOINT_ARRAY_SLICE;
extern const GMSG_MAP_INFO s_NAV_MsgMapInfo[];

// Handlers of the navigation task's message map; each consumes its message.
BOOLEAN T_NAV_bHandleNewDataRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NAV_bHandleRecieveWaypointArraySlice(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NAV_bHandleStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

// The store's change callback (called with RES_NAV_DATA held).
void vWaypointCallback(U32 u32IpAddress, U16 u16Index, U16 u16Count, const WAYPOINT *pWaypointData,
                       NAV_NETWORK_OP eNetworkOp);
// Ends all sharing: peers among the destinations are told and forgotten; the list starts empty.
void T_NAV_vUnregisterForAllNetworkData(void);

// The destination list: created with the task's network registration; a dropped connection or a server monitor
// time-out removes every entry of the address.
void T_NAV_NETWORK_vCreateDestinations(void);
void T_NAV_NETWORK_vRemoveDestination(const GMSG_ADDRESS *pAddress);
// The list itself (for tests; NULL before registration) and the failed-send count.
void *T_NAV_NETWORK_pvDestinations(void);
U32 T_NAV_NETWORK_u32SendErrorCount(void);
// Tests and a fresh start: no list, no errors counted.
void T_NAV_NETWORK_vResetForTest(void);
