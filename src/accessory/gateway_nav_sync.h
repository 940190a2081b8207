// Synchronisation runs of the gateway nav-data task: one run at a time brings the link box's shared store and
// this unit's shared waypoints and routes into agreement. The run reads the box's storage, starts change tracking,
// moves one item per bus transaction (writes paced by the task's tick, reads chained from their replies), stops
// tracking, reads the storage status with the box's own counts, and finishes: a failed run ends participation.
// The run record and the results record are readable by the screens (the results box keeps the latter until its
// view closes). The bus and the task frame are reached through a port that the task installs; tests install their
// own.
#pragma once
#include <string>
#include <vector>

#include "accessory/u_accessory.h"
#include "accessory/gateway_nav_records.h"
#include "corvan/types.h"

typedef enum {
  GATEWAY_NO_MODE = 0,
  GATEWAY_SEND = 1,
  GATEWAY_RECEIVE = 2,
  GATEWAY_BOTH = 3,
  GATEWAY_TRACKED_SYNC = 4,
  GATEWAY_BULK_ADD = 5,
  GATEWAY_BULK_SHARE = 6,
  GATEWAY_BULK_DELETE = 7,
  GATEWAY_HASH_COMPARE = 8,
} GATEWAY_PARTICIPATION_MODE;

// Own-side flag values of a run's lists; link-side lists hold the box's tracking flags.
enum : U8 {
  SYNC_FLAG_NONE = 0,
  SYNC_FLAG_SEND = 1,
  SYNC_FLAG_DELETE = 2,
  SYNC_FLAG_MET = 4,
  SYNC_FLAG_UNMET = 8,
};

typedef struct {
  BOOLEAN bSyncFailed;
  GATEWAY_PARTICIPATION_MODE eSyncMode;
  BOOLEAN bFullDataSync;
  U16 u16WaypointCount, u16RouteCount;
  U16 u16WaypointsSent, u16RoutesSent;
  U16 u16WaypointsRecvd, u16RoutesRecvd;
  U16 u16MaxWayptUsed, u16MaxRouteUsed;
  U16 u16MaxWayptHash, u16MaxRouteHash;
  int nRegs;
  BOOLEAN bRavendorTracking;
  BOOLEAN bUnitTracking;
  U8 *pWayptFlags;  // owned by the run (H_MEMORY), freed at its end
  U8 *pRouteFlags;
} RAVENDOR_SYNC_DATA;

typedef struct {
  BOOLEAN bUnitChanged;
  U16 u16UnitWayptAdds, u16UnitWayptDels, u16UnitWayptLocks, u16UnitWayptShares;
  U16 u16UnitRouteAdds, u16UnitRouteDels, u16UnitRouteLocks, u16UnitRouteShares;
  BOOLEAN bRavendorChanged;
  U16 u16RavendorWayptAdds, u16RavendorWayptDels, u16RavendorRouteAdds, u16RavendorRouteDels;
} RAVENDOR_SYNC_RESULTS;

// The pass under way.
typedef enum {
  SYNC_NOT_RUNNING = 0,
  SYNC_UNTIMED_OPERATION = 1,
  SYNC_SEND_WAYPOINT = 2,
  SYNC_RECEIVE_WAYPOINT = 3,
  SYNC_REMOVE_WAYPOINT = 4,
  SYNC_SEND_ROUTE = 5,
  SYNC_RECEIVE_ROUTE = 6,
  SYNC_REMOVE_ROUTE = 7,
  SYNC_DELETE_QO_TRACKED_DEL_WAYPOINT = 9,
  SYNC_DELETE_QO_TRACKED_DEL_ROUTE = 10,
  SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT = 11,
  SYNC_DELETE_UNIT_TRACKED_DEL_ROUTE = 12,
  SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT = 13,
  SYNC_SEND_UNIT_TRACKED_ADD_ROUTE = 14,
  SYNC_DELETE_QO_BULK_WAYPOINT = 15,
  SYNC_DELETE_QO_BULK_ROUTE = 16,
  RECV_TRACKED_ADD_WAYPOINT = 17,
  RECV_TRACKED_DEL_WAYPOINT = 18,
  RECV_TRACKED_ADD_ROUTE = 19,
  RECV_TRACKED_DEL_ROUTE = 20,
} SYNCHRONIZATION_MODES;

// Link box sync commands (register 377).
enum : U16 {
  NDC_NO_SYNC_COMMAND = 0,
  NDC_START_SYNC_TRACKING = 1,
  NDC_STOP_SYNC_TRACKING = 2,
  NDC_START_BULKDELETE_TRACKED = 3,
  NDC_START_REMOTE_TRACKED_SYNC = 4,
  NDC_CANCEL_SYNC_VIEW = 5,
};

// What the run needs of the bus and of the task frame. Every slot may be null (then nothing happens there).
typedef struct {
  // Bus requests; the reply comes back to GW_SYNC_bHandleResponse with the code in private1.
  void (*pfnRead)(U32 u32Code, U32 u32Private2, U16 u16First, int nCount);
  void (*pfnWrite)(U32 u32Code, U32 u32Private2, U16 u16First, const U16 *pu16Values, int nCount);
  void (*pfnSendBuffer)(U8 *pu8Buffer, U32 u32Code, U32 u32Private2);
  // The task's tick: first delay and period in ms.
  void (*pfnTimer)(U32 u32FirstMs, U32 u32PeriodMs);
  // The frame's link status: the box's held counts from a storage read, this unit's half refreshed and written
  // as the storage message (code 9), a storage reply (from register 48) taken over.
  void (*pfnSetLinkHeld)(U16 u16Waypoints, U16 u16Routes);
  void (*pfnStorageMessage)(void);
  void (*pfnTakeStorageStatus)(const U16 *pu16, int nCount, BOOLEAN bLoadSequence);
  // Room for one more shared route on the other side: the other unit's maximum less its shared and locked routes
  // when it is on line, else the box's free route count.
  int (*pfnRemoteRouteRoom)(void);
  BOOLEAN (*pfnRemoteOnLine)(void);
  BOOLEAN (*pfnRemoteParticipating)(void);
  // The local connection mode (NAVLINK_CONNECTION_MODE); participation ended (mode 4, "CNLC" 4, menus); the
  // connection mode confirmed as full participation.
  U32 (*pfnLocalConnection)(void);
  void (*pfnEndParticipation)(void);
  void (*pfnConfirmFull)(void);
  // The other unit's sync is over as far as this unit is concerned.
  void (*pfnRemoteSyncOver)(void);
} GW_SYNC_PORT;
void GW_SYNC_vSetPort(const GW_SYNC_PORT *pPort);  // null: no bus (runs fail at once)

// What the screens are told; each slot may be null (then it is logged only).
typedef struct {
  void (*pfnSyncView)(void);                         // a local run's passes begin: the sync view
  void (*pfnSyncComplete)(void);                     // the run finished: the results view state
  void (*pfnFeedback)(const char *pcText);           // link feedback message (failure text)
  void (*pfnSetupMenu)(void);                        // the hash comparison counted: the set-up menu
  void (*pfnStartSyncView)(BOOLEAN bLocal);          // the sync view for a bulk add or a remote run
  void (*pfnTakeOverView)(void);                     // a bulk share or delete-all takes the view
  void (*pfnBadClick)(void);                         // refused-key sound
  void (*pfnEraseConfirm)(void);                     // "Erase Ravendor": the first confirmation screen
} GW_SYNC_SCREENS;
void GW_SYNC_vSetScreens(const GW_SYNC_SCREENS *pScreens);

// ---- Starting and stopping ----

// Starts a run in one of the eight modes (modes 5 and 6 come from their bulk starts). Any task may call it: the
// start is handed to the gateway nav-data task, which takes it up at its next tick.
void T_GATEWAY_NAV_vSendStartSync(BOOLEAN bLocallyInitiated, BOOLEAN bFullParticipation,
                                  GATEWAY_PARTICIPATION_MODE eParticipationMode);
// The user cancelled: the next good reply of the run ends it as failed.
void T_GATEWAY_NAV_vAbortLocalSync(void);
// The other unit's synchronisation began (TRUE) or ended (FALSE); its end completed. Kept by the task frame.
void T_GATEWAY_NAV_vRemoteSyncChange(BOOLEAN bSyncStart);
void T_GATEWAY_NAV_vRemoteSyncComplete(void);

// ---- State for the screens and the frame ----

BOOLEAN T_GATEWAY_NAV_bLocalSyncInProgress(void);
BOOLEAN T_GATEWAY_NAV_bRemoteSyncInProgress(void);  // kept by the task frame
BOOLEAN T_GATEWAY_NAV_bSyncInitiatedLocal(void);
SYNCHRONIZATION_MODES T_GATEWAY_NAV_eSyncPass(void);
// Copies of the records: FALSE when there is none (no run / no results kept).
BOOLEAN T_GATEWAY_NAV_bGetSyncData(RAVENDOR_SYNC_DATA *pData);  // flag pointers are nulled in the copy
BOOLEAN T_GATEWAY_NAV_bGetSyncResults(RAVENDOR_SYNC_RESULTS *pResults);
// The results record is dropped when the results view closes.
void T_GATEWAY_NAV_vFreeSyncResults(void);
// Unique counts of the last hash comparison: items only on this unit / only on the link box.
typedef struct {
  S16 s16UnitWypts, s16RavendorWypts, s16UnitRtes, s16RavendorRtes;
} GW_SYNC_UNIQUE;
GW_SYNC_UNIQUE T_GATEWAY_NAV_tUniqueCounts(void);

// ---- For the task frame ----

// A reply whose code belongs to the runs: handled (retry, success or failure by the run's table, with the task's
// shared retry counter) and released; FALSE for other codes (left to the caller).
BOOLEAN GW_SYNC_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, U32 *pu32RetryCount);
// Every tick of the task: a start handed over by another task is taken up; during a local run the next timed step
// follows when the previous item is done.
void GW_SYNC_vTick(void);
// The link box was lost: a run in progress is dropped without bus traffic and its lists freed.
void GW_SYNC_vDropRun(void);
// The snapshot setting saved at a run's start, written back when the sync view closes.
void T_GATEWAY_NAV_vRestoreScreenShot(void);

// ---- For the tracked and bulk passes (the task's thread only) ----

RAVENDOR_SYNC_DATA *GW_SYNC_pRun(void);
RAVENDOR_SYNC_RESULTS *GW_SYNC_pResults(void);
U16 *GW_SYNC_pu16Cursor(void);  // 0xFFFF before the first item of a pass
void GW_SYNC_vSetPass(SYNCHRONIZATION_MODES ePass);
const std::vector<U16> &GW_SYNC_Reply(void);  // registers of the reply being handled
const GW_SYNC_PORT *GW_SYNC_pPort(void);
const GW_SYNC_SCREENS *GW_SYNC_pScreens(void);
void GW_SYNC_vSetUnique(const GW_SYNC_UNIQUE &tUnique);
// Bus requests of a pass (nothing without a port).
void GW_SYNC_vRead(U32 u32Code, U16 u16First, int nCount);
void GW_SYNC_vWriteOne(U32 u32Code, U16 u16Register, U16 u16Value);
// The next slot below u16Length after the cursor whose byte equals u8Value (the cursor moves there); FALSE at the
// end (the cursor then stands at u16Length).
BOOLEAN GW_SYNC_bNextFlagged(const U8 *pu8List, U16 u16Length, U8 u8Value);
// Route messages of the run in both directions: a route written part by part from window base + part, and one read.
void GW_SYNC_vStartRouteWrite(const ROUTE *pRoute, BOOLEAN bOld, U16 u16Window, U32 u32Code, U32 u32Private2);
void GW_SYNC_vWriteRoutePart(U32 u32Unused);
// After a good part: the next part written, or TRUE when the closing part was the one done.
BOOLEAN GW_SYNC_bRouteWriteDone(void);
void GW_SYNC_vStartRouteRead(U16 u16Window, U32 u32Code);
void GW_SYNC_vReadRoutePart(U32 u32Unused);
// The reply as the next part of the route being read: FALSE while parts remain (the next is asked for) or when
// the part was refused (the run failed); TRUE with the route complete in *pRoute.
BOOLEAN GW_SYNC_bRouteReadDone(ROUTE *pRoute);
// A waypoint and a route read from the link box taken into this unit's store, counted in the results.
typedef enum { GW_TAKE_ADDED, GW_TAKE_SHARED, GW_TAKE_SAME, GW_TAKE_REFUSED } GW_TAKE;
GW_TAKE GW_SYNC_eTakeWaypoint(const WAYPOINT *pWaypoint, U16 *pu16Slot);
GW_TAKE GW_SYNC_eTakeRoute(ROUTE *pRoute, U16 *pu16Slot);  // GW_TAKE_REFUSED: no free slot (logged)
// A locked or shared item of the other side: this unit's room test before a route is sent (locks it here when the
// other side has none) and TRUE when it is still to be sent.
BOOLEAN GW_SYNC_bRouteToSend(U16 u16Slot);
// The 17-register waypoint write (the waypoint and this unit's counts) of a slot.
BOOLEAN GW_SYNC_bWriteWaypoint(U32 u32Code, U16 u16Register, U16 u16Slot);
// Pass ends shared by the modules.
void T_GATEWAY_NAV_vSyncFailed(U32 u32Unused);
void T_GATEWAY_NAV_vLocalSyncComplete(void);
void T_GATEWAY_NAV_vStartLocalSync(U32 u32Unused);
void T_GATEWAY_NAV_vStartUnitTrackedAddSend(void);
void T_GATEWAY_NAV_vSignalNextSync(U32 u32Unused);
void T_GATEWAY_NAV_vFinishSync(void);
// The hash comparison counted: no local sync follows; the run record stays for the user's choice.
void GW_SYNC_vHashCompareDone(void);
// A row of a module's response table: retry, success and failure actions of a response code.
typedef struct {
  U32 u32Code;
  TX_FUNCTION pfnRetry;
  U32 u32RetryParameter;
  TX_FUNCTION pfnSuccess;
  U32 u32SuccessParameter;
  TX_FUNCTION pfnFailure;
} GW_SYNC_ROW;
// Hands a start to the task: a run record made by a bulk start (null for a cleared one). FALSE (logged, the record
// and its lists freed) when a run or another start is already there.
BOOLEAN GW_SYNC_bHandOver(BOOLEAN bLocal, BOOLEAN bFull, GATEWAY_PARTICIPATION_MODE eMode, RAVENDOR_SYNC_DATA *pRun);
BOOLEAN GW_SYNC_bBusy(void);
void GW_SYNC_vFreeRun(RAVENDOR_SYNC_DATA *pRun);

// ---- Tests ----

// Replies fed as if from the bus: the code's success action with the registers, or its retry or failure action.
void GW_SYNC_vReplyForTest(U32 u32Code, const std::vector<U16> &registers);
void GW_SYNC_vRetryForTest(U32 u32Code);
void GW_SYNC_vFailForTest(U32 u32Code);
// The start handed to the task and not yet taken, taken and freed: "mode M routes N i=v ... waypoints N i=v ..."
// (each list's length and its nonzero entries); "" when there is none.
std::string GW_SYNC_sTakeHandOverForTest(void);
// Everything back to idle, lists and results freed.
void GW_SYNC_vResetForTest(void);
// The run's own-side or link-side lists as they stand (empty when absent).
std::vector<U8> GW_SYNC_WayptFlagsForTest(void);
std::vector<U8> GW_SYNC_RouteFlagsForTest(void);
