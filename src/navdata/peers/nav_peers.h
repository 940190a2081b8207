// Peer waypoint banks: banks 1-3 hold up to three other units' waypoints, each bound to the unit's IPv4 address
// (bank 0 is this unit); received slices, fetches for peers, the change reports of the own bank and local copies
// of peer waypoints.
#pragma once
#include "navdata/records/nav_records.h"

typedef enum tag_NAV_NETWORK_OP {
  NAV_NETWORK_OP_ADD = 0,
  NAV_NETWORK_OP_EDIT = 1,
  NAV_NETWORK_OP_DELETE = 2,
} NAV_NETWORK_OP;

// Told of every change (address 0 for this unit); called with RES_NAV_DATA held, so it must not wait for a
// task that needs the store.
typedef void (*NAV_WAYPOINT_CALLBACK)(U32 u32IpAddress, U16 u16StartIndex, U16 u16Count, const WAYPOINT *pWaypoint,
                                      NAV_NETWORK_OP eOperation);

// Addresses are IPv4 in host order (127.0.0.1 is 0x7F000001).
constexpr U32 NAV_LOOPBACK_ADDRESS = 0x7F000001u;

// FALSE (callback not stored) when neither "eth0" nor "eth0:avahi" has an address.
BOOLEAN T_NAV_NETWORK_bInit(NAV_WAYPOINT_CALLBACK pfWaypointCallback);
S32 T_NAV_NETWORK_nGetPeer(U32 u32IpAddress);
S32 T_NAV_NETWORK_nAddPeer(U32 u32IpAddress);
S32 T_NAV_NETWORK_nDeletePeer(U32 u32IpAddress);
BOOLEAN T_NAV_NETWORK_bSetWaypointData(U32 u32IpAddress, U16 u16StartIndex, U16 u16Count,
                                       const WAYPOINT *pWaypointData, NAV_NETWORK_OP eOperation);
// Copies exactly the slots asked for (the caller keeps first slot + count within 3000).
BOOLEAN T_NAV_NETWORK_bFetchWaypointData(U32 u32IpAddress, U16 u16StartIndex, U16 u16Count,
                                         WAYPOINT *pWaypointData);
S32 T_NAV_NETWORK_nGetMaxWaypointIndex(U32 u32IpAddress);
void T_NAV_NETWORK_vAddWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *pWaypoint);
void T_NAV_NETWORK_vEditWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *pWaypoint, U32 nTable);
void T_NAV_NETWORK_vDeleteWaypoint(U16 u16Index, U16 u16Count, U32 nTable);
void T_NAV_NETWORK_vMultiWaypointTransfer(void);

U16 T_NAV_TWR_nAddNetworkWaypoint(U32 nIndex, const WAYPOINT *pWaypoint, U32 nTable);
BOOLEAN T_NAV_TWR_bDeleteNetworkWaypoint(U32 nIndex, U32 nTable);
void T_NAV_TWR_vInitWaypointTable(U32 nTable);
U16 T_NAV_TWR_u16CopyLocal(U16 u16CurrentWaypoint);
U16 T_NAV_TWR_u16MakeLocal(U16 u16CurrentWaypoint);

// Tests and a fresh start: no peers, no callback, no held-back changes.
void NAV_vResetPeers(void);
// Tests: this unit's address and the callback, as T_NAV_NETWORK_bInit sets them from an interface.
void NAV_vSetPeerCallbackForTest(NAV_WAYPOINT_CALLBACK pfWaypointCallback, U32 u32OwnAddress);
