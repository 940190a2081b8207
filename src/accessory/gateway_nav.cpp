#include "accessory/gateway_nav.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_bulk.h"
#include "accessory/gateway_nav_incoming.h"
#include "accessory/gateway_nav_items.h"
#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_nav_participation.h"
#include "accessory/gateway_nav_sync.h"
#include "accessory/gateway_nav_view.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "accessory/u_ravendor.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navmgr/manager/nav_group.h"
#include "settings/database.h"
#include "settings/model.h"

namespace {

constexpr FOURCHARID kTGWN = FCID("TGWN"), kNLUF = FCID("NLUF"), kNLEF = FCID("NLEF"), kRONL = FCID("RONL"),
                     kRNLC = FCID("RNLC"), kSNGA = FCID("SNGA"), kCCST = FCID("CCST"), kCNLC = FCID("CNLC"),
                     kSGSQ = FCID("SGSQ"), kSMDL = FCID("SMDL");

constexpr U32 kFirstTickMs = 1000, kTickMs = 500, kRemoteSyncTickMs = 150;
constexpr U32 kStateNormal = 3, kStateSimulation = 4;
constexpr U16 kOwnMaxWaypoints = GW_NAV_LINK_WAYPOINTS, kOwnMaxRoutes = GW_NAV_LINK_ROUTES;
constexpr U32 kFromRequest = 0xFFFFFFFFu;  // a table parameter taken from the request's second response word

// Registers of the link box that only this task uses.
enum : U16 {
  kRegUnitType = 0,
  kRegStorageAttention = 4,
  kRegIdentification = 32,
  kRegStorage = 48,
  kRegStorageMessage = 52,
  kRegNavAttention = 70,
};
enum : int { kIdentificationRegisters = 13, kStorageRegisters = 8, kConnectionRegisters = 18, kStorageMessageRegisters = 4 };

// Response codes of the task's requests.
enum : U32 {
  RESPONSE_ACKNOWLEDGE = 1,
  RESPONSE_STARTUP_SEQUENCE__IDENTIFY_UNITTYPE = 2,
  RESPONSE_STARTUP_SEQUENCE__INIT_STORAGE = 3,
  RESPONSE_STARTUP_SEQUENCE__FETCH_CONNECTION_STATUS = 4,
  RESPONSE_STARTUP_SEQUENCE__UPDATE_SEQUENCE_NUMBER = 5,
  RESPONSE_STARTUP_SEQUENCE__IDENTIFY_REMOTE = 6,
  RESPONSE_CLEAR_ND_ATTENTION = 7,
  RESPONSE_IDENTIFY_REMOTE = 8,
  RESPONSE_STORAGE_STATUS_DATA = 9,
  REQUEST_STORAGE_STATUS = 10,
  REQUEST_STORAGE_DBSEQ_STATUS = 11,
  RESPONSE_REMOTE_CONNECTION_STATUS = 12,
  REQUEST_ND_SYNC_ATTENTION = 16,
};

struct STATE {
  MBOX mboxBus = 0;
  TIMER_INFO *pTimer = nullptr;
  U32 u32RetryCount = 0;
  U32 u32SystemState = 1;
  bool bPrimaryUnit = false;
  bool bRemoteParticipating = false;
  bool bStartupComplete = false;
  // The two exchanges that may be in flight: an attention fetch and the local item being written.
  bool bAttnInProgress = false;
  GATEWAY_DATA_MESSAGE *pActive = nullptr;
  GW_ROUTE_TRANSFER tWrite{};
  bool bRemoteSyncInProgress = false;
  bool bRemoteSyncStatus = false;
  bool bSyncCompletionPending = false;
  U16 u16SyncTimer = 0;
  BOOLEAN bGridFromLink = FALSE;  // the next "SNGA" change came from the link: not sent back
  U32 u32LocalConnection = NAVLINK_CONNECT_UNKNOWN;
  U32 u32RemoteConnection = NAVLINK_CONNECT_UNKNOWN;
  U32 u32Sequence = 0xFFFFFFFEu;
  ROUTE_MULTI_MESSAGE tRouteRead{}, tRouteWrite{};
  GW_ROUTE_KIND eReadKind = GW_ROUTE_PLAIN;
  U16 u16ReadWindow = 0, u16ReadCode = 0, u16ReadBit = 0;
  std::vector<U16> reply;  // registers of the reply being handled
};
STATE s;

// Read by other tasks without a lock.
std::atomic<BOOLEAN> s_bGatewayFound{FALSE};
std::atomic<BOOLEAN> s_bIsParticipating{FALSE};
std::atomic<BOOLEAN> s_bRemoteOnLine{FALSE};
std::atomic<BOOLEAN> s_bSyncInProgress{FALSE};
std::atomic<BOOLEAN> s_bSetUp{FALSE};
std::atomic<U32> s_u32Ticks{0};
std::atomic<S16> s_s16LinkWaypointsHeld{0}, s_s16LinkRoutesHeld{0};
std::atomic<S16> s_s16LinkWaypointsEmpty{GW_NAV_LINK_WAYPOINTS}, s_s16LinkRoutesEmpty{GW_NAV_LINK_ROUTES};
std::atomic<S16> s_s16LocalRoutesOverride{-1};
RAVENDOR_STATUS s_tStatus{};  // the task's thread only; tests copy it

RAVENDOR_UNIT_STATUS &own() { return s.bPrimaryUnit ? s_tStatus.u1 : s_tStatus.u2; }
RAVENDOR_UNIT_STATUS &remote() { return s.bPrimaryUnit ? s_tStatus.u2 : s_tStatus.u1; }

[[noreturn]] void fatal(U32 u32Line, const char *pcText) {
  ERROR_error("t_gateway_nav", u32Line, pcText);
  U_RESET_vReset();
  for (;;) {
  }
}

// ---- Settings ----

void writeU32(FOURCHARID key, U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(key, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
U32 validU32(FOURCHARID key) {
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(key, &u32, &bValid, nullptr) && bValid ? u32 : 0;
}
void watch(FOURCHARID key, bool bOnUpdate = false) {
  H_DATABASE_bRegisterForDataWithConditions(key, M_GATEWAY_NAV, bOnUpdate ? FALSE : TRUE, FALSE,
                                            bOnUpdate ? TRUE : FALSE);
}

// ---- Bus requests ----

MBOX bus() {
  if (s.mboxBus == 0) s.mboxBus = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  return s.mboxBus;
}
void sendBuffer(U8 *pu8Buffer, U32 u32Code, U32 u32Private2) {
  if (pu8Buffer != nullptr) U_ACCESSORY_vSendTransmitMessage(pu8Buffer, u32Code, u32Private2, bus(), M_GATEWAY_NAV);
}
void writeRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, const U16 *pu16Values, int nCount) {
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(nCount, GATEWAY_ADDRESS);
  if (pu8Buffer == nullptr) return;
  pu8Buffer[2] = static_cast<U8>(u16Start >> 8);
  pu8Buffer[3] = static_cast<U8>(u16Start);
  for (int i = 0; i < nCount; ++i) U_ACCESSORY_vInsertRegister(pu8Buffer, i, pu16Values[i]);
  sendBuffer(pu8Buffer, u32Code, u32Private2);
}
void readRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, int nCount) {
  U_ACCESSORY_vSendReceiveMessage(u32Code, u32Private2, bus(), M_GATEWAY_NAV, u16Start, nCount, GATEWAY_ADDRESS);
}

// ---- Timer ----

void startTimer(U32 u32FirstMs, U32 u32PeriodMs) {
  if (s.pTimer != nullptr) L_TIMER_Start(s.pTimer, u32FirstMs, u32PeriodMs, SEMA_TIMER_GATEWAY_NAV);
}

// ---- The link status record ----

void refreshOwnCounts() {
  RAVENDOR_UNIT_STATUS &u = own();
  S16 s16Free = 0;
  T_NAV_vGetWaypointStatus(&u.s16WyptShared, &u.s16WyptLocked, &s16Free);
  T_NAV_vGetRouteStatus(&u.s16RteShared, &u.s16RteLocked, &s16Free);
}
void setLinkHeld(U16 u16Waypoints, U16 u16Routes) {
  s_tStatus.RavendorWyptFull = static_cast<S16>(std::min<U16>(u16Waypoints, GW_NAV_LINK_WAYPOINTS));
  s_tStatus.RavendorWyptEmpty = GW_NAV_s16Free(u16Waypoints, GW_NAV_LINK_WAYPOINTS);
  s_tStatus.RavendorRteFull = static_cast<S16>(std::min<U16>(u16Routes, GW_NAV_LINK_ROUTES));
  s_tStatus.RavendorRteEmpty = GW_NAV_s16Free(u16Routes, GW_NAV_LINK_ROUTES);
  s_s16LinkWaypointsHeld = s_tStatus.RavendorWyptFull;
  s_s16LinkWaypointsEmpty = s_tStatus.RavendorWyptEmpty;
  s_s16LinkRoutesHeld = s_tStatus.RavendorRteFull;
  s_s16LinkRoutesEmpty = s_tStatus.RavendorRteEmpty;
}
void setLinkWaypointsHeld(U16 u16Waypoints) { setLinkHeld(u16Waypoints, static_cast<U16>(s_tStatus.RavendorRteFull)); }
void setSequence(U32 u32Sequence, bool bLoad) {
  s.u32Sequence = u32Sequence;
  if (bLoad && s.u32LocalConnection == NAVLINK_CONNECT_FULL) U_RAVENDOR_vWriteSettingNow(kSGSQ, u32Sequence);
}
void setRemoteWaypoints(U16 u16Shared, U16 u16Locked) {
  remote().s16WyptShared = static_cast<S16>(u16Shared);
  remote().s16WyptLocked = static_cast<S16>(u16Locked);
}
void setRemoteParticipating(U32 u32Mode) {
  s.u32RemoteConnection = u32Mode;
  s.bRemoteParticipating = u32Mode == NAVLINK_CONNECT_FULL;
  remote().bParticipating = s.bRemoteParticipating ? TRUE : FALSE;
}
void setLocalConnection(U32 u32Mode) {
  s.u32LocalConnection = u32Mode;
  s_bIsParticipating = u32Mode == NAVLINK_CONNECT_FULL ? TRUE : FALSE;
  own().bParticipating = s_bIsParticipating;
}

// The storage message: this unit's shared and locked waypoints and routes, at 52.
void sendStorageMessage(U32 u32Code) {
  refreshOwnCounts();
  const RAVENDOR_UNIT_STATUS &u = own();
  const U16 au16[kStorageMessageRegisters] = {static_cast<U16>(u.s16WyptShared), static_cast<U16>(u.s16RteShared),
                                              static_cast<U16>(u.s16WyptLocked), static_cast<U16>(u.s16RteLocked)};
  writeRegisters(u32Code, 0, kRegStorageMessage, au16, kStorageMessageRegisters);
}
void handleNewStorageStatus(U32) { sendStorageMessage(RESPONSE_STORAGE_STATUS_DATA); }
void requestStorageStatus(U32 u32LoadSequence) {
  readRegisters(REQUEST_STORAGE_STATUS, u32LoadSequence, kRegStorage, kStorageRegisters);
}
void requestStorageDBSeqStatus(U32) { readRegisters(REQUEST_STORAGE_DBSEQ_STATUS, 0, kRegStorage, kStorageRegisters); }

void handleStorageStatus(bool bLoadSequence) {
  if (s.reply.size() < kStorageRegisters) return;
  setSequence(GW_REGS_u32Get32(s.reply.data()), bLoadSequence);
  setLinkHeld(s.reply[2], s.reply[3]);
  if (s_bRemoteOnLine) {
    RAVENDOR_UNIT_STATUS &r = remote();
    r.s16WyptShared = static_cast<S16>(s.reply[4]);
    r.s16RteShared = static_cast<S16>(s.reply[5]);
    r.s16WyptLocked = static_cast<S16>(s.reply[6]);
    r.s16RteLocked = static_cast<S16>(s.reply[7]);
  }
  const U16 u16Ack = GW_ATTN_STORAGE_STATUS;
  writeRegisters(RESPONSE_ACKNOWLEDGE, u16Ack, kRegStorageAttention, &u16Ack, 1);
}
void processStorageStatus(U32 u32Load) { handleStorageStatus(u32Load != 0); }
void processStorageDBSeq(U32) { handleStorageStatus(s_bIsParticipating); }

// ---- Start-up with the link box ----

void requestUnitType(U32) { readRegisters(RESPONSE_STARTUP_SEQUENCE__IDENTIFY_UNITTYPE, 0, kRegUnitType, 1); }
void handleStartupStorage(U32) { sendStorageMessage(RESPONSE_STARTUP_SEQUENCE__INIT_STORAGE); }
void requestConnectStatus(U32 u32Code) { readRegisters(u32Code, u32Code, kRegStorage, kConnectionRegisters); }
void requestNewSequence(U32) { readRegisters(RESPONSE_STARTUP_SEQUENCE__UPDATE_SEQUENCE_NUMBER, 0, kRegStorage, 2); }
void requestIdentification(U32 u32Code) { readRegisters(u32Code, u32Code, kRegIdentification, kIdentificationRegisters); }

void processUnitType(U32) {
  if (s.reply.empty()) return;
  s.bPrimaryUnit = s.reply[0] == 0;
  U32 u32Model = validU32(kSMDL);
  if (u32Model >= 513) u32Model = 511;
  own().u32Model = u32Model;
  own().s16MaxWaypoints = kOwnMaxWaypoints;
  own().s16MaxRoutes = kOwnMaxRoutes;
  handleStartupStorage(0);
}

void resetRemote() {
  s_bRemoteOnLine = FALSE;
  s.bRemoteSyncStatus = false;
  s.bRemoteSyncInProgress = false;
  s_bSyncInProgress = FALSE;
  setRemoteParticipating(NAVLINK_CONNECT_UNKNOWN);
  RAVENDOR_UNIT_STATUS &r = remote();
  r = RAVENDOR_UNIT_STATUS{};
  r.s16MaxWaypoints = GW_NAV_LINK_WAYPOINTS;
  r.s16MaxRoutes = GW_NAV_LINK_ROUTES;
}

// Register 65 of the connection status: the linked unit's on-line bit, mode and sync flag.
void processRemoteStatus() {
  const U16 u16Host = s.reply[65 - kRegStorage];
  const U32 u32Mode = (u16Host >> 1) & 7u;
  if (u16Host & 1) {
    s_bRemoteOnLine = TRUE;
    setRemoteParticipating(u32Mode);
    s.bRemoteSyncStatus = (u16Host & 0x0100) != 0;
    RAVENDOR_UNIT_STATUS &r = remote();
    r.s16WyptShared = static_cast<S16>(s.reply[4]);
    r.s16RteShared = static_cast<S16>(s.reply[5]);
    r.s16WyptLocked = static_cast<S16>(s.reply[6]);
    r.s16RteLocked = static_cast<S16>(s.reply[7]);
  } else {
    s.u32RemoteConnection = u32Mode;
    resetRemote();
  }
}

void startupRavendorConnection() {
  refreshOwnCounts();
  s.bStartupComplete = true;
  T_GATEWAY_NAV_vStartupRavendorConnection();
}

void enterRemoteSync() {
  s.u16SyncTimer = 0;
  s.bSyncCompletionPending = false;
  s.bRemoteSyncInProgress = true;
  s_bSyncInProgress = TRUE;
  if (s_bIsParticipating) {
    startTimer(kRemoteSyncTickMs, kRemoteSyncTickMs);
    T_GATEWAY_NAV_vSuspendScreenCapture();
    if (T_GATEWAY_NAV_eViewState() != GWNAVDATA_SYNC_COMPLETE) T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_VIEW);
  }
}

void processIdentification() {
  if (s.reply.size() < kIdentificationRegisters) return;
  RAVENDOR_UNIT_STATUS &r = remote();
  r.u32Model = GW_REGS_u32Get32(&s.reply[36 - kRegIdentification]);
  r.s16MaxWaypoints = static_cast<S16>(s.reply[40 - kRegIdentification]);
  r.s16MaxRoutes = static_cast<S16>(s.reply[41 - kRegIdentification]);
}

void startupRemoteIdentify(U32) {
  processIdentification();
  T_GATEWAY_NAV_vSyncRuntimeSettings();
  if (s.bRemoteSyncStatus) {
    enterRemoteSync();
    return;
  }
  startupRavendorConnection();
}

void startupConnectionInfo(U32) {
  if (s.reply.size() < kConnectionRegisters) return;
  setSequence(GW_REGS_u32Get32(s.reply.data()), false);
  setLinkHeld(s.reply[2], s.reply[3]);
  const U32 u32Mode = s.reply[64 - kRegStorage];
  if (u32Mode != s.u32LocalConnection) {
    writeU32(kCNLC, u32Mode);
    setLocalConnection(u32Mode);
    T_GATEWAY_NAV_vSetupMenuItems(s_bIsParticipating);
  }
  processRemoteStatus();
  if (!s_bRemoteOnLine) {
    BOOLEAN bOnLine = FALSE;
    H_DATABASE_bFetchBoolean(kRONL, &bOnLine, nullptr, nullptr);
    s_bRemoteOnLine = bOnLine;
    if (bOnLine) setRemoteParticipating(validU32(kRNLC));
  }
  watch(kRONL);
  watch(kRNLC);
  watch(kSNGA, true);  // every write, so that a rotation from the link always ends its own echo guard
  if (s_bRemoteOnLine) {
    requestIdentification(RESPONSE_STARTUP_SEQUENCE__IDENTIFY_REMOTE);
  } else {
    startupRavendorConnection();
  }
}

void finishRavendorConnect(U32) {
  if (s.reply.size() < 2) return;
  setSequence(GW_REGS_u32Get32(s.reply.data()), true);
  startupRavendorConnection();
}
void startupRequestSeqFail(U32) {
  if (s_bGatewayFound) requestNewSequence(0);
}

void runtimeRemoteIdentify(U32) {
  processIdentification();
  requestConnectStatus(RESPONSE_REMOTE_CONNECTION_STATUS);
}
void remoteConnectionInfo(U32) {
  if (s.reply.size() < kConnectionRegisters) return;
  processRemoteStatus();
  T_GATEWAY_NAV_vSyncRuntimeSettings();
  if (s.bRemoteSyncStatus) {
    s.bRemoteSyncInProgress = true;
    s_bSyncInProgress = TRUE;
  } else {
    refreshOwnCounts();
  }
}

// ---- Local items ----

void disposeActive() {
  GATEWAY_DATA_MESSAGE *pMsg = s.pActive;
  s.pActive = nullptr;
  if (s.tRouteWrite.bActive) s.tRouteWrite = ROUTE_MULTI_MESSAGE{};
  if (pMsg != nullptr) GATEWAY_DATA_vDispose(pMsg);
}

void handleNewNavData(GATEWAY_DATA_MESSAGE *pMsg);

void newNavDataRetry(U32) {
  if (s.pActive != nullptr) handleNewNavData(s.pActive);
}
void newNavDataSuccess(U32) {
  U_RAVENDOR_vDecOfflineOperation();
  disposeActive();
}
void newNavDataClean(U32) { disposeActive(); }
void newNavDataDeleteGood(U32) {
  if (s.pActive != nullptr) s.pActive->completioncode = 0;
  disposeActive();
}
void newNavDataFailed(U32 u32Code) {
  if (s.pActive != nullptr) s.pActive->completioncode = u32Code;
  disposeActive();
}

// The current part of the route being written; its retry sends the same part again.
void writeRoutePart(U32) {
  if (s.pActive == nullptr || !s.tRouteWrite.bActive) return;
  const U16 u16Register = static_cast<U16>(s.tWrite.u16Window + s.tRouteWrite.u16Message_Number);
  U8 *pu8Buffer = T_GATEWAY_NAV_pSetupRouteWriteMsg(&s.tRouteWrite, s.tWrite.eKind, u16Register);
  if (pu8Buffer == nullptr) {
    newNavDataFailed(0xFFFF);
    return;
  }
  // The delete carries its code in both response words.
  const bool bDelete = s.tWrite.u16Window == GW_NAV_WIN_DELETED_ROUTE;
  sendBuffer(pu8Buffer, s.tWrite.u16Code, bDelete ? s.tWrite.u16Code : 0);
}
void nextRoutePart(U32) {
  if (s.pActive == nullptr || !s.tRouteWrite.bActive) return;
  if (!GW_NAV_bAdvanceRoute(&s.tRouteWrite, s.tWrite.eKind)) {
    writeRoutePart(0);
    return;
  }
  if (s.tWrite.bCountsOffline) U_RAVENDOR_vDecOfflineOperation();
  disposeActive();
}

void handleNewNavData(GATEWAY_DATA_MESSAGE *pMsg) {
  if (!s_bGatewayFound) {
    if (pMsg == s.pActive) s.pActive = nullptr;
    GATEWAY_DATA_vDispose(pMsg);
    return;
  }
  const U32 u32Id = pMsg->datatype;
  const U32 u32Bytes = GATEWAY_DATA_u32PayloadBytes(u32Id);
  switch (GW_NAV_eItemFate(u32Id, s_bIsParticipating, s_bRemoteOnLine)) {
    case GW_ITEM_STORAGE:
      if (u32Id == GW_ND_Storage_Update) {
        handleNewStorageStatus(0);
      } else {
        requestStorageStatus(1);
      }
      GATEWAY_DATA_vDispose(pMsg);
      return;
    case GW_ITEM_WRITE: {
      U16 u16Code = 0;
      U8 *pu8Buffer = GW_NAV_pBuildItemWrite(u32Id, pMsg->gwdata, u32Bytes, &u16Code);
      if (pu8Buffer == nullptr) break;
      s.pActive = pMsg;
      if (u32Id == GW_WP_Delete_Waypoint || u32Id == GW_WP_Add_Waypoint || u32Id == GW_WP_MOB_Waypoint) {
        refreshOwnCounts();
      }
      sendBuffer(pu8Buffer, u16Code, u32Id == GW_WP_Delete_Waypoint ? u16Code : 0);
      return;
    }
    case GW_ITEM_ROUTE:
      if (pMsg != s.pActive || !s.tRouteWrite.bActive) {
        if (!GW_NAV_bRouteTransfer(u32Id, &s.tWrite) ||
            !GW_NAV_bStartRouteItem(&s.tRouteWrite, u32Id, pMsg->gwdata, u32Bytes)) {
          break;
        }
      }
      s.pActive = pMsg;
      writeRoutePart(0);
      return;
    case GW_ITEM_DROP: break;
  }
  if (pMsg == s.pActive) s.pActive = nullptr;
  s.tRouteWrite = ROUTE_MULTI_MESSAGE{};
  GATEWAY_DATA_vDispose(pMsg);
}

// ---- Attention from the link ----

void clearNDAttnFlags(U32 u32Bits) {
  const U16 u16Bits = static_cast<U16>(u32Bits);
  writeRegisters(RESPONSE_CLEAR_ND_ATTENTION, u16Bits, kRegNavAttention, &u16Bits, 1);
}
void clearNDAttnSuccess(U32) { s.bAttnInProgress = false; }
void clearNDAttnFailed(U32 u32Bits) {
  if (s_bGatewayFound) {
    clearNDAttnFlags(u32Bits);
  } else {
    s.bAttnInProgress = false;
  }
}
void waypointRequestFailed(U32) { s.bAttnInProgress = false; }
void routeRequestFailed(U32) {
  s.tRouteRead = ROUTE_MULTI_MESSAGE{};
  s.bAttnInProgress = false;
}

GW_ROUTE_KIND routeKindOf(U16 u16Bit) {
  if (u16Bit == GW_NDATTN_EDITED_ROUTE) return GW_ROUTE_EDITED;
  if (u16Bit == GW_NDATTN_MODIFIED_ROUTE) return GW_ROUTE_MODIFIED;
  return GW_ROUTE_PLAIN;
}

void requestRoutePart(U32) {
  const int nCount = GW_NAV_nPartRegisters(&s.tRouteRead, s.eReadKind, TRUE);
  readRegisters(s.u16ReadCode, 0, static_cast<U16>(s.u16ReadWindow + s.tRouteRead.u16Message_Number), nCount);
}

void fetch(const GW_NAV_FETCH &f) {
  switch (f.eKind) {
    case GW_FETCH_NOTHING: return;
    case GW_FETCH_CLEAR:
      s.bAttnInProgress = true;
      clearNDAttnFlags(f.u16Bit);
      return;
    case GW_FETCH_READ: break;
  }
  s.bAttnInProgress = true;
  if (f.u16Bit & GW_NDATTN_ROUTES) {
    s.eReadKind = routeKindOf(f.u16Bit);
    const bool bOld = f.u16Bit == GW_NDATTN_EDITED_ROUTE || f.u16Bit == GW_NDATTN_MODIFIED_ROUTE ||
                      f.u16Bit == GW_NDATTN_DELETED_ROUTE;
    GW_NAV_vStartRoute(&s.tRouteRead, s.eReadKind, bOld ? TRUE : FALSE, nullptr, nullptr);
    s.u16ReadWindow = f.u16Register;
    s.u16ReadCode = f.u16Code;
    s.u16ReadBit = f.u16Bit;
  }
  readRegisters(f.u16Code, 0, f.u16Register, f.u16Count);
}

// A notice of the gateway task; while an earlier fetch is still out the bits stay set at the box and come again.
void handleNDAttn(U16 u16Flags) {
  if (u16Flags == 0 || s.bAttnInProgress) return;
  fetch(GW_NAV_tAttnFetch(u16Flags, s.tRouteRead.bActive));
}

void requestNDAttn(U32 u32Code) { readRegisters(u32Code, u32Code, kRegNavAttention, 1); }
void processNDSyncAttn(U32) {
  if (s.reply.empty() || s.bAttnInProgress) return;
  fetch(GW_NAV_tSyncAttnFetch(s.reply[0], s.tRouteRead.bActive));
}

// After a change here that the link box should count: own counts to the box.
void refreshAndReport() { handleNewStorageStatus(0); }
void sequenceAndCounts(const GW_NAV_WAYPOINT_WINDOW &w) {
  if (!w.bHasCounts) return;
  setSequence(w.u32Sequence, true);
  setLinkWaypointsHeld(w.u16HeldWaypoints);
}

// A waypoint window read (codes 30-36); the parameter is the attention bit it serves.
struct WindowRead {
  U32 u32Code;
  U16 u16Bit;
  int nRegisters;
};
constexpr WindowRead kWindowReads[] = {
    {30, GW_NDATTN_NEW_WAYPOINT, 20},       {31, GW_NDATTN_MODIFIED_WAYPOINT, 33},
    {32, GW_NDATTN_DELETED_WAYPOINT, 20},   {33, GW_NDATTN_TARGET_WAYPOINT, 15},
    {34, GW_NDATTN_GRID_WAYPOINT, 15},      {35, GW_NDATTN_TRAVEL_WAYPOINT, 15},
    {36, GW_NDATTN_MOB_WAYPOINT, 15},
};

void processWaypoint(U32 u32Code) {
  const WindowRead *pRead = nullptr;
  for (const WindowRead &r : kWindowReads) {
    if (r.u32Code == u32Code) pRead = &r;
  }
  if (pRead == nullptr) return;
  GW_NAV_WAYPOINT_WINDOW w;
  // A window that does not fit is logged and acknowledged: fetching it again would bring the same.
  if (GW_NAV_bTakeWaypointWindow(pRead->nRegisters, s.reply.data(), static_cast<int>(s.reply.size()), &w)) {
    sequenceAndCounts(w);
    log_me("link: waypoint \"%.*s\" from the linked unit (0x%04X)", static_cast<int>(sizeof w.tWaypoint.sName),
           w.tWaypoint.sName, static_cast<unsigned>(pRead->u16Bit));
    BOOLEAN bChanged = FALSE;
    switch (pRead->u16Bit) {
      case GW_NDATTN_NEW_WAYPOINT:
        setRemoteWaypoints(w.u16OtherShared, w.u16OtherLocked);
        bChanged = GW_NAV_bApplyNewWaypoint(&w.tWaypoint);
        break;
      case GW_NDATTN_MODIFIED_WAYPOINT: bChanged = GW_NAV_bApplyEditWaypoint(&w.tWaypoint, &w.tAfter); break;
      case GW_NDATTN_DELETED_WAYPOINT:
        setRemoteWaypoints(w.u16OtherShared, w.u16OtherLocked);
        bChanged = GW_NAV_bApplyDeleteWaypoint(&w.tWaypoint);
        break;
      case GW_NDATTN_TARGET_WAYPOINT: bChanged = GW_NAV_bApplyMarkWaypoint(GW_MARK_TARGET, &w.tWaypoint); break;
      case GW_NDATTN_GRID_WAYPOINT: bChanged = GW_NAV_bApplyMarkWaypoint(GW_MARK_GRID, &w.tWaypoint); break;
      case GW_NDATTN_TRAVEL_WAYPOINT: bChanged = GW_NAV_bApplyMarkWaypoint(GW_MARK_TRAVEL, &w.tWaypoint); break;
      default: bChanged = GW_NAV_bApplyMarkWaypoint(GW_MARK_MOB, &w.tWaypoint); break;
    }
    if (bChanged) refreshAndReport();
  }
  clearNDAttnFlags(pRead->u16Bit);
}

void processRoute(U32) {
  if (!s.tRouteRead.bActive) {
    s.bAttnInProgress = false;
    return;
  }
  GW_NAV_CLOSING closing{};
  const bool bTravel = s.u16ReadBit == GW_NDATTN_TRAVEL_ROUTE;
  static int s_nTravelMark;
  switch (GW_NAV_eTakeRoutePart(&s.tRouteRead, s.eReadKind, s.reply.data(), static_cast<int>(s.reply.size()),
                                GW_NAV_u16PlaceRoutePoint, bTravel ? &s_nTravelMark : nullptr, &closing)) {
    case GW_PART_MORE: requestRoutePart(0); return;
    case GW_PART_BAD:
      log_me("link: route of attention 0x%04X dropped", static_cast<unsigned>(s.u16ReadBit));
      break;
    case GW_PART_CLOSED: {
      setSequence(closing.u32Sequence, true);
      setLinkHeld(closing.u16HeldWaypoints, closing.u16HeldRoutes);
      remote().s16RteShared = static_cast<S16>(closing.u16OtherSharedRoutes);
      remote().s16RteLocked = static_cast<S16>(closing.u16OtherLockedRoutes);
      setRemoteWaypoints(closing.u16OtherSharedWaypoints, closing.u16OtherLockedWaypoints);
      ROUTE_MULTI_MESSAGE &m = s.tRouteRead;
      const ROUTE &named = s.eReadKind == GW_ROUTE_PLAIN ? *GW_NAV_pPointRoute(&m) : m.tNew_Route;
      log_me("link: route \"%.*s\" of %u points from the linked unit (0x%04X)", static_cast<int>(sizeof named.sName),
             named.sName, static_cast<unsigned>(GW_NAV_u16Points(named.nCount)), static_cast<unsigned>(s.u16ReadBit));
      BOOLEAN bChanged = FALSE;
      switch (s.u16ReadBit) {
        case GW_NDATTN_NEW_ROUTE: bChanged = GW_NAV_bApplyNewRoute(&m.tNew_Route); break;
        case GW_NDATTN_EDITED_ROUTE:
          std::memcpy(m.tNew_Route.anWaypoint, m.tOld_Route.anWaypoint, sizeof m.tNew_Route.anWaypoint);
          bChanged = GW_NAV_bApplyChangedRoute(&m.tOld_Route, &m.tNew_Route);
          break;
        case GW_NDATTN_MODIFIED_ROUTE: bChanged = GW_NAV_bApplyChangedRoute(&m.tOld_Route, &m.tNew_Route); break;
        case GW_NDATTN_DELETED_ROUTE: GW_NAV_bApplyDeleteRoute(&m.tOld_Route); break;
        default: GW_NAV_vTravelRoute(&m.tNew_Route); break;
      }
      if (bChanged) refreshAndReport();
      if (!bTravel) T_NAV_GROUP_vRefreshDirectory();
      break;
    }
  }
  const U16 u16Bit = s.u16ReadBit;
  s.tRouteRead = ROUTE_MULTI_MESSAGE{};
  clearNDAttnFlags(u16Bit);
}

void processNavDataCmd(U32) {
  if (!s.reply.empty()) GW_NAV_vApplyNavCommand(s.reply[0], &s.bGridFromLink);
  clearNDAttnFlags(GW_NDATTN_NAV_COMMAND);
}
void processNavDataSyncCmd(U32) {
  if (!s.reply.empty() && s.reply[0] == NDC_START_REMOTE_TRACKED_SYNC && s_bIsParticipating) {
    // The other unit's run is over: its changes are taken over here.
    if (GW_SYNC_pScreens()->pfnStartSyncView != nullptr) GW_SYNC_pScreens()->pfnStartSyncView(FALSE);
    T_GATEWAY_NAV_vSendStartSync(FALSE, TRUE, GATEWAY_TRACKED_SYNC);
  } else if (!s.reply.empty()) {
    log_me("link: sync command %u of the linked unit", static_cast<unsigned>(s.reply[0]));
  }
  clearNDAttnFlags(GW_NDATTN_SYNC_COMMAND);
}
void processNavDataDeleteCmd(U32) {
  if (!s.reply.empty() && GW_NAV_bApplyDeleteCommand(s.reply[0])) refreshAndReport();
  clearNDAttnFlags(GW_NDATTN_DELETE_COMMAND);
}

// The requests of the attention fetch, again after a busy answer or a failure.
void requestWindow(U32 u32Code) {
  for (const WindowRead &r : kWindowReads) {
    if (r.u32Code == u32Code) {
      readRegisters(u32Code, 0, static_cast<U16>(GW_NAV_REG_NEW_WAYPOINT + (u32Code - 30)), r.nRegisters);
    }
  }
}
void requestCommand(U32 u32Code) {
  const U16 u16Register = u32Code == 42 ? GW_NAV_REG_NAV_COMMAND
                          : u32Code == 43 ? GW_NAV_REG_SYNC_COMMAND
                                          : GW_NAV_REG_DELETE_COMMAND;
  readRegisters(u32Code, 0, u16Register, 1);
}

// ---- The response table ----

struct ResponseRow {
  U32 u32Code;
  TX_FUNCTION pfnRetry;
  U32 u32RetryParameter;
  TX_FUNCTION pfnSuccess;
  U32 u32SuccessParameter;
  TX_FUNCTION pfnFailure;
  U32 u32FailureParameter;
};

// clang-format off
const ResponseRow kResponses[] = {
    {RESPONSE_STARTUP_SEQUENCE__IDENTIFY_UNITTYPE,       requestUnitType,           0,            processUnitType,       0, nullptr,               0},
    {RESPONSE_STARTUP_SEQUENCE__INIT_STORAGE,            handleStartupStorage,      0,            requestConnectStatus,  4, nullptr,               0},
    {RESPONSE_STARTUP_SEQUENCE__FETCH_CONNECTION_STATUS, requestConnectStatus,      4,            startupConnectionInfo, 0, nullptr,               0},
    {RESPONSE_STARTUP_SEQUENCE__UPDATE_SEQUENCE_NUMBER,  requestNewSequence,        0,            finishRavendorConnect, 0, startupRequestSeqFail, 0},
    {RESPONSE_STARTUP_SEQUENCE__IDENTIFY_REMOTE,         requestIdentification,     6,            startupRemoteIdentify, 0, nullptr,               0},
    {RESPONSE_CLEAR_ND_ATTENTION,                        clearNDAttnFlags,          kFromRequest, clearNDAttnSuccess,    0, clearNDAttnFailed,     kFromRequest},
    {RESPONSE_IDENTIFY_REMOTE,                           requestIdentification,     8,            runtimeRemoteIdentify, 0, nullptr,               0},
    {RESPONSE_STORAGE_STATUS_DATA,                       handleNewStorageStatus,    0,            nullptr,               0, nullptr,               0},
    {REQUEST_STORAGE_STATUS,                             requestStorageStatus,      kFromRequest, processStorageStatus,  kFromRequest, nullptr,    0},
    {REQUEST_STORAGE_DBSEQ_STATUS,                       requestStorageDBSeqStatus, 0,            processStorageDBSeq,   0, nullptr,               0},
    {RESPONSE_REMOTE_CONNECTION_STATUS,                  requestConnectStatus,      12,           remoteConnectionInfo,  0, nullptr,               0},
    {REQUEST_ND_SYNC_ATTENTION,                          nullptr,                   0,            processNDSyncAttn,     0, nullptr,               0},
    {30, requestWindow,  30, processWaypoint,         30, waypointRequestFailed, 0},
    {31, requestWindow,  31, processWaypoint,         31, waypointRequestFailed, 0},
    {32, requestWindow,  32, processWaypoint,         32, waypointRequestFailed, 0},
    {33, requestWindow,  33, processWaypoint,         33, waypointRequestFailed, 0},
    {34, requestWindow,  34, processWaypoint,         34, waypointRequestFailed, 0},
    {35, requestWindow,  35, processWaypoint,         35, waypointRequestFailed, 0},
    {36, requestWindow,  36, processWaypoint,         36, waypointRequestFailed, 0},
    {37, requestRoutePart, 0, processRoute,           0,  routeRequestFailed,    0},
    {38, requestRoutePart, 0, processRoute,           0,  routeRequestFailed,    0},
    {39, requestRoutePart, 0, processRoute,           0,  routeRequestFailed,    0},
    {40, requestRoutePart, 0, processRoute,           0,  routeRequestFailed,    0},
    {41, requestRoutePart, 0, processRoute,           0,  routeRequestFailed,    0},
    {42, requestCommand, 42, processNavDataCmd,       0,  waypointRequestFailed, 0},
    {43, requestCommand, 43, processNavDataSyncCmd,   0,  waypointRequestFailed, 0},
    {44, requestCommand, 44, processNavDataDeleteCmd, 0,  waypointRequestFailed, 0},
    {45, newNavDataRetry, 0, newNavDataSuccess,       0,  newNavDataFailed,      0xFFFF},
    {46, newNavDataRetry, 0, newNavDataSuccess,       0,  newNavDataFailed,      0xFFFF},
    {47, newNavDataRetry, 0, newNavDataSuccess,       0,  newNavDataFailed,      0xFFFF},
    {49, newNavDataRetry, 0, newNavDataClean,         0,  newNavDataFailed,      0},
    {50, newNavDataRetry, 0, newNavDataClean,         0,  newNavDataFailed,      0},
    {51, newNavDataRetry, 0, newNavDataClean,         0,  newNavDataFailed,      0},
    {52, newNavDataRetry, 0, newNavDataClean,         0,  newNavDataFailed,      0},
    {60, writeRoutePart,  0, nextRoutePart,           0,  newNavDataFailed,      0xFFFF},
    {61, writeRoutePart,  0, nextRoutePart,           0,  newNavDataFailed,      0xFFFF},
    {62, writeRoutePart,  0, nextRoutePart,           0,  newNavDataFailed,      0xFFFF},
    {63, writeRoutePart,  0, nextRoutePart,           0,  newNavDataFailed,      0xFFFF},
    {69, writeRoutePart,  0, nextRoutePart,           0,  newNavDataFailed,      0},
    {70, newNavDataRetry, 0, newNavDataClean,         0,  newNavDataFailed,      0},
    {71, newNavDataRetry, 0, newNavDataDeleteGood,    0,  newNavDataFailed,      0},
};
// clang-format on

// The grid rotation travels under code 70 too, but belongs to no local item: its retry sends the same value and
// its end releases nothing.
void gridRetry(U32 u32Value) {
  const U16 u16Value = static_cast<U16>(u32Value);
  writeRegisters(70, u16Value, GW_NAV_REG_NAV_COMMAND, &u16Value, 1);
}

void handleResponse(MSG_SEND_2_ACCESSORY *pMsg) {
  if (GW_SYNC_bHandleResponse(pMsg, &s.u32RetryCount)) return;
  const ResponseRow *pRow = nullptr;
  for (const ResponseRow &row : kResponses) {
    if (row.u32Code == pMsg->private1) pRow = &row;
  }
  if (pRow == nullptr) {
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  s.reply.clear();
  if (U_ACCESSORY_bTransmitGood(pMsg) && pMsg->pu8Receive[1] == 3) {
    const int nCount = pMsg->pu8Receive[2] / 2;
    for (int i = 0; i < nCount; ++i) s.reply.push_back(U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, i));
  }
  const U32 u32P2 = pMsg->private2;
  auto param = [u32P2](U32 u32) { return u32 == kFromRequest ? u32P2 : u32; };
  if (pMsg->private1 == 70 && (u32P2 & 0x8000) != 0) {
    U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY_NAV, pMsg, gridRetry, u32P2, &s.u32RetryCount, nullptr, 0,
                                nullptr, 0);
    return;
  }
  U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY_NAV, pMsg, pRow->pfnRetry, param(pRow->u32RetryParameter),
                              &s.u32RetryCount, pRow->pfnSuccess, param(pRow->u32SuccessParameter), pRow->pfnFailure,
                              param(pRow->u32FailureParameter));
}

// ---- Notices and messages ----

void resetEverythingGateway() {
  T_GATEWAY_NAV_vResetSyncGateway();
  s_bGatewayFound = FALSE;
  resetRemote();
  setLocalConnection(NAVLINK_CONNECT_UNKNOWN);
  s.bStartupComplete = false;
  s.bAttnInProgress = false;
  s.tRouteRead = ROUTE_MULTI_MESSAGE{};
  if (s.pActive != nullptr) newNavDataFailed(0xFFFF);
  s.u32Sequence = 0xFFFFFFFEu;
  setLinkHeld(0, 0);
}

void gatewayFound(bool bFound) {
  if (s.u32SystemState != kStateNormal && s.u32SystemState != kStateSimulation) return;
  if (!bFound) {
    resetEverythingGateway();
    return;
  }
  // The link box found at start-up may be reported again by the notice already queued: one start-up only.
  if (s_bGatewayFound) return;
  s_bGatewayFound = TRUE;
  T_GATEWAY_NAV_vRegisterLinkMenu();
  startTimer(kFirstTickMs, kTickMs);
  requestUnitType(0);
}

void removeRavendor() {
  if (s_bGatewayFound) resetEverythingGateway();
  T_GATEWAY_NAV_vRemoveNavDataView();
  T_GATEWAY_NAV_vUnregisterLinkMenu();
  for (FOURCHARID key : {kNLUF, kRONL, kRNLC, kSNGA}) H_DATABASE_vUnregisterMailbox(key, M_GATEWAY_NAV);
}

void sendTrollingGridRotation(float fDegrees) {
  if (s.bGridFromLink) {
    s.bGridFromLink = FALSE;
    return;
  }
  if (!s.bRemoteParticipating || !s_bGatewayFound) return;
  gridRetry(GW_NAV_u16GridCommand(fDegrees));
}

bool linkBoxReported() {
  BOOLEAN bFound = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(kNLUF, &bFound, &bValid, nullptr) && bValid && bFound;
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const U32 u32Value = pMsg->dbValue.u32Val;
  switch (pMsg->FourCharId) {
    case kCCST:
      s.u32SystemState = u32Value;
      // A link box found before the system ran normally is taken up now.
      if (!s_bGatewayFound && linkBoxReported()) gatewayFound(true);
      break;
    case kNLUF: gatewayFound(pMsg->bValid && u32Value != 0); break;
    case kNLEF:
      if (pMsg->bValid && u32Value != 0) removeRavendor();
      break;
    case kRONL: {
      const BOOLEAN bOnLine = pMsg->bValid && u32Value != 0 ? TRUE : FALSE;
      if (bOnLine == s_bRemoteOnLine) break;
      s_bRemoteOnLine = bOnLine;
      if (bOnLine) {
        requestIdentification(RESPONSE_IDENTIFY_REMOTE);
      } else {
        const BOOLEAN bWasSyncing = s.bRemoteSyncInProgress ? TRUE : FALSE;
        resetRemote();
        T_GATEWAY_NAV_vResetSyncRemote(bWasSyncing, s_bGatewayFound);
      }
      break;
    }
    case kRNLC:
      if (u32Value != s.u32RemoteConnection) setRemoteParticipating(u32Value);
      break;
    case kSNGA: sendTrollingGridRotation(pMsg->dbValue.fVal); break;
    default: break;
  }
}

void remoteSyncStatus(bool bSync) {
  s.bRemoteSyncStatus = bSync;
  if (!s.bStartupComplete && !s.bRemoteSyncInProgress) return;
  s.u16SyncTimer = 0;
  if (bSync) {
    enterRemoteSync();
  } else if (s_bIsParticipating) {
    s.bSyncCompletionPending = true;
  } else {
    s.bRemoteSyncInProgress = false;
    s_bSyncInProgress = FALSE;
  }
}

void handleNewGWData(GATEWAY_DATA_MESSAGE *pMsg) {
  if (pMsg->datatype == GW_NO_DATA && !GW_VIEW_bRunMenuAction(pMsg->datasrc)) {
    log_me("link: unknown menu action %u", static_cast<unsigned>(pMsg->datasrc));
  }
  if (pMsg->gwdata != nullptr) {
    switch (pMsg->datatype) {
      case GW_GN_NavData_Attn: {
        U16 u16Flags;
        std::memcpy(&u16Flags, pMsg->gwdata, sizeof u16Flags);
        handleNDAttn(u16Flags);
        break;
      }
      case GW_GN_StorageStatus_Attn: requestStorageDBSeqStatus(0); break;
      case GW_ND_Remote_SyncStatus: remoteSyncStatus(*static_cast<const U8 *>(pMsg->gwdata) != 0); break;
      default: break;
    }
  }
  GATEWAY_DATA_vDispose(pMsg);
}

void handleRx(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY: handleResponse(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg)); return;
    case CMD_ID_GATEWAY_DATA: handleNewGWData(static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg)); return;
    case CMD_ID_SHUTDOWN:
      if (s.pTimer != nullptr) L_TIMER_Stop(s.pTimer);
      break;
    case CMD_ID_NEW_DATA: handleNewData(static_cast<MESSAGE_NEW_DATA *>(pvMsg)); break;
    case CMD_ID_KEY_CHANGE: T_GATEWAY_NAV_vHandleKeys(static_cast<MSG_KEY_CHANGE *>(pvMsg)); break;
    case CMD_ID_RUN_SYSTEM: bus(); break;
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

// ---- Tick ----

void takeLocalItem() {
  void *pvMsg = L_MBOX_Receive(M_GWNAVDATA);
  if (pvMsg == nullptr) return;
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_GATEWAY_DATA) {
    auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
    if (s_bGatewayFound) {
      handleNewNavData(pMsg);
    } else {
      GATEWAY_DATA_vDispose(pMsg);
    }
    return;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void handleTimer() {
  if (!s_bGatewayFound) {
    takeLocalItem();
    return;
  }
  GW_SYNC_vTick();
  // While a run is under way no change requests are taken: the run carries them.
  if (T_GATEWAY_NAV_bLocalSyncInProgress()) return;
  if (s.bRemoteSyncInProgress) {
    if (s_bIsParticipating) s.u16SyncTimer = static_cast<U16>((s.u16SyncTimer + 1) % 7);
    if (s.u16SyncTimer == 0) requestStorageStatus(0);
    if (s_bIsParticipating && !s.bAttnInProgress && s.pActive == nullptr) requestNDAttn(REQUEST_ND_SYNC_ATTENTION);
    if (s.bSyncCompletionPending && ++s.u16SyncTimer > 5) {
      s.bSyncCompletionPending = false;
      s.bRemoteSyncInProgress = false;
      s_bSyncInProgress = FALSE;
      startTimer(kTickMs, kTickMs);
      if (s.bStartupComplete) {
        T_GATEWAY_NAV_vRemoteSyncComplete();
      } else {
        startupRavendorConnection();
      }
    }
    return;
  }
  if (!s.bAttnInProgress && s.pActive == nullptr) takeLocalItem();
}

GATEWAY_SCREEN_DATA screenData() {
  GATEWAY_SCREEN_DATA d{};
  d.tStatus = s_tStatus;
  d.bPrimaryUnit = s.bPrimaryUnit ? TRUE : FALSE;
  d.u32OwnModel = own().u32Model;
  d.bNetworkChanged = T_GATEWAY_NAV_bNetworkChanged();
  d.bUnitChanged = T_GATEWAY_NAV_bUnitChanged();
  d.bLocalSync = T_GATEWAY_NAV_bLocalSyncInProgress();
  d.bRemoteSync = T_GATEWAY_NAV_bRemoteSyncInProgress();
  d.bSyncInitiatedLocal = T_GATEWAY_NAV_bSyncInitiatedLocal();
  d.bHaveResults = T_GATEWAY_NAV_bGetSyncResults(&d.tResults);
  return d;
}

// ---- What the synchronisation runs use of the frame ----

int remoteRouteRoom() {
  if (s_bRemoteOnLine) {
    const RAVENDOR_UNIT_STATUS &r = remote();
    return r.s16MaxRoutes - r.s16RteShared - r.s16RteLocked;
  }
  return s_tStatus.RavendorRteEmpty;
}
void takeStorageStatus(const U16 *pu16, int nCount, BOOLEAN bLoadSequence) {
  s.reply.assign(pu16, pu16 + std::min(nCount, static_cast<int>(kStorageRegisters)));
  handleStorageStatus(bLoadSequence != FALSE);
}
void endParticipation() { T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_NONE); }
void confirmFull() { T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL); }
void remoteSyncOver() {
  s.bRemoteSyncInProgress = false;
  s_bSyncInProgress = FALSE;
}

const GW_SYNC_PORT kSyncPort = {
    .pfnRead = readRegisters,
    .pfnWrite = writeRegisters,
    .pfnSendBuffer = sendBuffer,
    .pfnTimer = startTimer,
    .pfnSetLinkHeld = setLinkHeld,
    .pfnStorageMessage = [] { sendStorageMessage(RESPONSE_STORAGE_STATUS_DATA); },
    .pfnTakeStorageStatus = takeStorageStatus,
    .pfnRemoteRouteRoom = remoteRouteRoom,
    .pfnRemoteOnLine = []() -> BOOLEAN { return s_bRemoteOnLine.load(); },
    .pfnRemoteParticipating = []() -> BOOLEAN { return s.bRemoteParticipating ? TRUE : FALSE; },
    .pfnLocalConnection = [] { return s.u32LocalConnection; },
    .pfnEndParticipation = endParticipation,
    .pfnConfirmFull = confirmFull,
    .pfnRemoteSyncOver = remoteSyncOver,
};

}  // namespace

// ---- Interfaces ----

void T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECTION_MODE eNewMode) {
  writeU32(kCNLC, eNewMode);
  setLocalConnection(eNewMode);
  T_GATEWAY_NAV_vSetupMenuItems(s_bIsParticipating);
}
void T_GATEWAY_NAV_vSetLocalConnection(NAVLINK_CONNECTION_MODE eMode) { s.u32LocalConnection = eMode; }
NAVLINK_CONNECTION_MODE T_GATEWAY_NAV_eLocalConnection(void) {
  return static_cast<NAVLINK_CONNECTION_MODE>(s.u32LocalConnection);
}
U32 T_GATEWAY_NAV_u32RavendorSequence(void) { return s.u32Sequence; }
void T_GATEWAY_NAV_vCancelRemoteSyncView(void) {
  if (!s_bRemoteOnLine) return;
  const U16 u16Command = NDC_CANCEL_SYNC_VIEW;
  writeRegisters(RESPONSE_ACKNOWLEDGE, u16Command, GW_NAV_REG_SYNC_COMMAND, &u16Command, 1);
}
S16 T_GATEWAY_NAV_s16GetRavendorWaypointsUsed(void) { return s_s16LinkWaypointsHeld; }
void T_GATEWAY_NAV_vRemoteSyncChange(BOOLEAN bSyncStart) { remoteSyncStatus(bSyncStart != FALSE); }
void T_GATEWAY_NAV_vRemoteSyncComplete(void) {
  s.bRemoteSyncInProgress = false;
  s_bSyncInProgress = FALSE;
  requestStorageStatus(0);
  startTimer(kTickMs, kTickMs);
}
BOOLEAN T_GATEWAY_NAV_bRemoteSyncInProgress(void) { return s_bSyncInProgress; }

BOOLEAN T_GATEWAY_NAV_bIsParticipating(void) { return s_bIsParticipating; }
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void) { return s_bGatewayFound; }
BOOLEAN T_GATEWAY_NAV_bGetRemoteOnLine(void) { return s_bRemoteOnLine; }
BOOLEAN T_GATEWAY_NAV_bIsSyncInProgress(void) {
  return s_bSyncInProgress || T_GATEWAY_NAV_bLocalSyncInProgress() ? TRUE : FALSE;
}
BOOLEAN T_GATEWAY_NAV_bIsRealTimeSyncEnabled(void) { return FALSE; }
void T_GATEWAY_NAV_vSetGpsDetected(void) {}
S16 T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints(void) { return s_s16LinkWaypointsEmpty; }
S16 T_GATEWAY_NAV_s16GetRavendorEmptyRoutes(void) { return s_s16LinkRoutesEmpty; }
S16 T_GATEWAY_NAV_s16GetRavendorRoutesUsed(void) { return s_s16LinkRoutesHeld; }

S16 T_GATEWAY_NAV_s16AvailableLocalWaypoints(void) {
  S16 s16Shared = 0, s16Locked = 0, s16Free = 0;
  T_NAV_vGetWaypointStatus(&s16Shared, &s16Locked, &s16Free);
  const int n = kOwnMaxWaypoints - s16Shared - s16Locked;
  return static_cast<S16>(n < 0 ? 0 : n);
}
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void) {
  const S16 s16Override = s_s16LocalRoutesOverride;
  if (s16Override >= 0) return s16Override;
  S16 s16Shared = 0, s16Locked = 0, s16Free = 0;
  T_NAV_vGetRouteStatus(&s16Shared, &s16Locked, &s16Free);
  const int n = kOwnMaxRoutes - s16Shared - s16Locked;
  return static_cast<S16>(n < 0 ? 0 : n);
}

GATEWAY_NAV_STATE_FOR_TEST T_GATEWAY_NAV_StateForTest(void) {
  // A test polls while the task runs: the task changes its state only under this resource.
  L_MUTEX_LockWait(RES_RAVENDOR);
  GATEWAY_NAV_STATE_FOR_TEST t{};
  t.tStatus = s_tStatus;
  t.u32Sequence = s.u32Sequence;
  t.bPrimaryUnit = s.bPrimaryUnit;
  t.bRemoteParticipating = s.bRemoteParticipating;
  t.bNavDataInProgress = s.bAttnInProgress || s.pActive != nullptr;
  t.bItemOutstanding = s.pActive != nullptr;
  t.u32RetryCount = s.u32RetryCount;
  t.u32Ticks = s_u32Ticks;
  L_MUTEX_Unlock(RES_RAVENDOR);
  return t;
}

void GATEWAY_NAV_vSetParticipatingForTest(BOOLEAN bParticipating) { s_bIsParticipating = bParticipating; }
void GATEWAY_NAV_vSetSyncInProgressForTest(BOOLEAN bSync) { s_bSyncInProgress = bSync; }
void GATEWAY_NAV_vSetGatewayFoundForTest(BOOLEAN bFound) { s_bGatewayFound = bFound; }
void GATEWAY_NAV_vSetPlacesForTest(S16 nEmptyWaypoints, S16 nEmptyRoutes, S16 nAvailableLocalRoutes) {
  s_s16LinkWaypointsEmpty = nEmptyWaypoints < 0 ? static_cast<S16>(GW_NAV_LINK_WAYPOINTS) : nEmptyWaypoints;
  s_s16LinkRoutesEmpty = nEmptyRoutes < 0 ? static_cast<S16>(GW_NAV_LINK_ROUTES) : nEmptyRoutes;
  s_s16LocalRoutesOverride = nAvailableLocalRoutes;
}

BOOLEAN T_GATEWAY_NAV_bRunningForTest(void) { return s_bSetUp; }

void T_GATEWAY_NAV_vMain(void) {
  s_bSetUp = FALSE;
  s = STATE{};
  s_tStatus = RAVENDOR_STATUS{};
  s_bGatewayFound = FALSE;
  s_bIsParticipating = FALSE;
  s_bRemoteOnLine = FALSE;
  s_bSyncInProgress = FALSE;
  // Until the link box reports its store, a unit without one has all the link's places.
  s_s16LinkWaypointsEmpty = GW_NAV_LINK_WAYPOINTS;
  s_s16LinkRoutesEmpty = GW_NAV_LINK_ROUTES;
  if (H_DATABASE_bUpdateEverythingU32(kTGWN, M_GATEWAY_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    fatal(__LINE__, "Somebody else registered the Gateway NavData Task Maibox");
  }
  GW_SYNC_vSetPort(&kSyncPort);
  GW_SYNC_vSetScreens(GW_VIEW_pSyncScreens());
  s.pTimer = L_TIMER_Allocate();
  if (s.pTimer == nullptr) fatal(__LINE__, "NO TIMER");
  startTimer(kFirstTickMs, kTickMs);
  watch(kCCST);
  {
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(kCCST, &u32State, nullptr, nullptr)) s.u32SystemState = u32State;
  }
  watch(kNLUF);
  watch(kNLEF);
  log_me("gateway nav-data task started");
  GW_VIEW_vSetSource(screenData);
  s_bSetUp = TRUE;
  if (linkBoxReported()) gatewayFound(true);
  static const SEMA kWaitList[] = {SEMA_MBOX_GATEWAY_NAV, SEMA_TIMER_GATEWAY_NAV, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWaitList);
    // The screens read and change the task's state under the same resource.
    L_MUTEX_LockWait(RES_RAVENDOR);
    if (sema == SEMA_TIMER_GATEWAY_NAV) {
      handleTimer();
      ++s_u32Ticks;
    }
    while (void *pvMsg = L_MBOX_Receive(M_GATEWAY_NAV)) handleRx(pvMsg);
    L_MUTEX_Unlock(RES_RAVENDOR);
  }
}
