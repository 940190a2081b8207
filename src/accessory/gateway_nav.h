// The gateway nav-data task (task 42, mailbox 44 under "TGWN", local items on mailbox 43): keeps this unit's
// waypoints and routes in step with the linked unit through the link box. It takes the senders' local changes one
// at a time and writes them to the box, fetches what the linked unit changed when the box raises nav-data
// attention, applies it here and acknowledges it, and keeps the link status record (both units' counts, the box's
// store) current. All bus traffic is request and reply through the bus task; replies are dispatched by their
// response code through one table with one retry counter for the whole task.
#pragma once
#include "corvan/types.h"

void T_GATEWAY_NAV_vMain(void);

// Connection modes of a unit on the link.
typedef enum {
  NAVLINK_CONNECT_UNDEFINED = 0,
  NAVLINK_CONNECT_FULL = 1,
  NAVLINK_CONNECT_RECEIVE = 2,
  NAVLINK_CONNECT_SEND = 3,
  NAVLINK_CONNECT_NONE = 4,
  NAVLINK_CONNECT_UNKNOWN = 5,
  NAVLINK_CONNECT_REJECTED = 6,
} NAVLINK_CONNECTION_MODE;

// The task's connection mode: written with "CNLC", participation and the link menu items; or only kept (a
// choice's run decides at its end).
void T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECTION_MODE eNewMode);
void T_GATEWAY_NAV_vSetLocalConnection(NAVLINK_CONNECTION_MODE eMode);
NAVLINK_CONNECTION_MODE T_GATEWAY_NAV_eLocalConnection(void);
// The box's sequence number as last read.
U32 T_GATEWAY_NAV_u32RavendorSequence(void);
// Tells the linked unit that this one closed its sync view (while it is on line).
void T_GATEWAY_NAV_vCancelRemoteSyncView(void);

// Operations for other tasks: short reads of the task's state, without a lock.
BOOLEAN T_GATEWAY_NAV_bIsParticipating(void);
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void);
BOOLEAN T_GATEWAY_NAV_bGetRemoteOnLine(void);
BOOLEAN T_GATEWAY_NAV_bIsSyncInProgress(void);
BOOLEAN T_GATEWAY_NAV_bIsRealTimeSyncEnabled(void);
void T_GATEWAY_NAV_vSetGpsDetected(void);
// Free slots of the link box's store, and the routes it holds.
S16 T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints(void);
S16 T_GATEWAY_NAV_s16GetRavendorEmptyRoutes(void);
S16 T_GATEWAY_NAV_s16GetRavendorRoutesUsed(void);
S16 T_GATEWAY_NAV_s16GetRavendorWaypointsUsed(void);
// Room this unit has for more shared or locked items: its maximum less its shared and locked ones, not below 0.
S16 T_GATEWAY_NAV_s16AvailableLocalWaypoints(void);
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void);

// The link status record: the box's store and both units' halves (unit 1 is the primary unit).
typedef struct {
  S16 s16WyptShared, s16RteShared, s16WyptLocked, s16RteLocked;
  BOOLEAN bParticipating;
  U32 u32Model;
  S16 s16MaxWaypoints, s16MaxRoutes;
} RAVENDOR_UNIT_STATUS;
typedef struct {
  S16 RavendorWyptFull, RavendorWyptEmpty, RavendorRteFull, RavendorRteEmpty;
  RAVENDOR_UNIT_STATUS u1, u2;
} RAVENDOR_STATUS;

// Tests: a copy of the record, the box's sequence number as last read, and the task's own state.
typedef struct {
  RAVENDOR_STATUS tStatus;
  U32 u32Sequence;
  BOOLEAN bPrimaryUnit, bRemoteParticipating, bNavDataInProgress, bItemOutstanding;
  U32 u32RetryCount;
  U32 u32Ticks;  // ticks handled so far
} GATEWAY_NAV_STATE_FOR_TEST;
GATEWAY_NAV_STATE_FOR_TEST T_GATEWAY_NAV_StateForTest(void);
BOOLEAN T_GATEWAY_NAV_bRunningForTest(void);

// Tests without a running task: the answers other tasks get (negative places: back to the defaults).
void GATEWAY_NAV_vSetParticipatingForTest(BOOLEAN bParticipating);
void GATEWAY_NAV_vSetSyncInProgressForTest(BOOLEAN bSync);
void GATEWAY_NAV_vSetGatewayFoundForTest(BOOLEAN bFound);
void GATEWAY_NAV_vSetPlacesForTest(S16 nEmptyWaypoints, S16 nEmptyRoutes, S16 nAvailableLocalRoutes);
