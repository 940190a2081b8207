// Stand-in of the link's synchronisation runs until they are written: the run entry points the participation
// choices and the screens call. Each logs what it did not do; no run ever reports success.
#pragma once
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

typedef struct {
  BOOLEAN bUnitChanged;
  U16 u16UnitWayptAdds, u16UnitWayptDels, u16UnitWayptLocks, u16UnitWayptShares;
  U16 u16UnitRouteAdds, u16UnitRouteDels, u16UnitRouteLocks, u16UnitRouteShares;
  BOOLEAN bRavendorChanged;
  U16 u16RavendorWayptAdds, u16RavendorWayptDels, u16RavendorRouteAdds, u16RavendorRouteDels;
} RAVENDOR_SYNC_RESULTS;

typedef struct {
  S16 s16UnitWypts, s16RavendorWypts, s16UnitRtes, s16RavendorRtes;
} GW_SYNC_UNIQUE;

// A run: the stand-in logs it and ends it as failed at once (the end of a choice's run follows).
void T_GATEWAY_NAV_vSendStartSync(BOOLEAN bLocallyInitiated, BOOLEAN bFullParticipation,
                                  GATEWAY_PARTICIPATION_MODE eParticipationMode);
void T_GATEWAY_NAV_vAbortLocalSync(void);
void T_GATEWAY_NAV_vRemoteSyncComplete(void);
// The hash comparison; the stand-in counts nothing and goes on to the set-up menu.
void T_GATEWAY_NAV_vStartHashCompare(void);
// The remote side reset after an erase; the cancel of the linked unit's sync view (register 377).
void T_GATEWAY_NAV_vResetEverythingRemoteStandin(void);
void T_GATEWAY_NAV_vCancelSyncViewStandin(void);
// A sync command of the linked unit (register 377).
void T_GATEWAY_NAV_vSyncCommandStandin(U16 u16Command);

BOOLEAN T_GATEWAY_NAV_bLocalSyncInProgress(void);
BOOLEAN T_GATEWAY_NAV_bRemoteSyncInProgress(void);
BOOLEAN T_GATEWAY_NAV_bSyncInitiatedLocal(void);
BOOLEAN T_GATEWAY_NAV_bGetSyncResults(RAVENDOR_SYNC_RESULTS *pResults);
void T_GATEWAY_NAV_vFreeSyncResults(void);
GW_SYNC_UNIQUE T_GATEWAY_NAV_tUniqueCounts(void);

// Tests: the unique counts the menus see, and the runs asked for ("send 1 1 3", "hash compare", ...), taken.
void GW_SYNC_STANDIN_vSetUnique(const GW_SYNC_UNIQUE &tUnique);
#include <string>
#include <vector>
std::vector<std::string> GW_SYNC_STANDIN_TakeCalls(void);
// Tests: runs reported as under way, and runs held open (ended by the test) instead of failed at once.
void GW_SYNC_STANDIN_vSetRunning(BOOLEAN bLocal, BOOLEAN bRemote);
void GW_SYNC_STANDIN_vHoldRuns(BOOLEAN bHold);
