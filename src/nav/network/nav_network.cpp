// Waypoint sharing between units over the typed message layer.
#include "nav/network/nav_network.h"

#include <cstdio>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "navdata/records/nav_records.h"
#include "net/network_dest.h"
#include "settings/database.h"

namespace {

const G_DATA_TYPE *const kRequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const kWaypointArrayElement[] = {&DT_WAYPOINT_TYPE, nullptr};
const G_DATA_TYPE *const kSliceMembers[] = {&DT_SIGNED32, &DT_SIGNED32, &DT_SIGNED32,
                                            &DT_DYNAMIC_WAYPOINT_ARRAY_TYPE, nullptr};

// The list and the count are changed under RES_NAV_DATA: the store calls the callback holding it.
void *networkDestinations = nullptr;
U32 s_u32SendConsecutiveErrorCount = 0;

BOOLEAN sharing(void) {
  BOOLEAN bSend = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SEND"), &bSend, &bValid, nullptr) && bValid && bSend ? TRUE : FALSE;
}

// A peer holds a bank of its own; bank 0 is this unit, whatever address a message claims.
bool bIsPeer(U32 u32Address) { return T_NAV_NETWORK_nGetPeer(u32Address) >= 1; }

void sendRequest(MBOX Mailbox, const GMSG_ADDRESS *pAddress, U32 u32Register) {
  const DT_NAV_REQUEST_DATA_BODY body = {u32Register, 0};
  U_GMSG_bRequest(Mailbox, pAddress, GMSG_ID_NAV_REQUEST_DATA, &DT_NAV_REQUEST_DATA, &body, 0);
}

// The records as 28-byte images in allocator memory; NULL when there are none or no memory.
U8 *packed(const WAYPOINT *pWaypoints, U32 u32Count) {
  if (pWaypoints == nullptr || u32Count == 0) return nullptr;
  auto *pu8 = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(u32Count * NAV_WAYPOINT_BYTES));
  for (U32 i = 0; pu8 != nullptr && i < u32Count; ++i) NAV_vPackWaypoint(&pWaypoints[i], pu8 + i * NAV_WAYPOINT_BYTES);
  return pu8;
}

DYNAMIC_WAYPOINT_ARRAY_SLICE slice(NAV_NETWORK_OP eOp, U32 u32Start, U32 u32Count, U8 *pu8Images) {
  DYNAMIC_WAYPOINT_ARRAY_SLICE s = {};
  s.eOperation = eOp;
  s.nStartIndex = static_cast<S32>(u32Start);
  s.nCount = static_cast<S32>(u32Count);
  s.daWaypoints.nCount = pu8Images != nullptr ? static_cast<S32>(u32Count) : 0;
  s.daWaypoints.pvElements = pu8Images;
  return s;
}

U32 sourceIp(const GMSG_INFO *pMsgInfo) { return pMsgInfo->pMsgHeader->SrcAddress.uAddr.SocketAddress.u32Address; }

}  // namespace

const G_DATA_TYPE DT_NAV_REQUEST_DATA = {.pTypeId = "DT_NAV_REQUEST_DATA",
                                         .eDataFormat = G_DF_STRUCT,
                                         .nVersion = 1,
                                         .nSizeofType = static_cast<S32>(sizeof(DT_NAV_REQUEST_DATA_BODY)),
                                         .DataTypes = kRequestMembers};
const G_DATA_TYPE DT_WAYPOINT_TYPE = {.pTypeId = "DT_WAYPOINT_TYPE",
                                      .eDataFormat = G_DF_OPAQUE,
                                      .nSizeofType = NAV_WAYPOINT_BYTES,
                                      .nAlignment = 4};
const G_DATA_TYPE DT_DYNAMIC_WAYPOINT_ARRAY_TYPE = {.pTypeId = "DT_DYNAMIC_WAYPOINT_ARRAY_TYPE",
                                                    .eDataFormat = G_DF_DYNAMIC_ARRAY,
                                                    .nSizeofType = static_cast<S32>(sizeof(G_DYNAMIC_ARRAY)),
                                                    .DataTypes = kWaypointArrayElement};
const G_DATA_TYPE DT_DYNAMIC_WAYPOINT_ARRAY_SLICE = {.pTypeId = "DT_DYNAMIC_WAYPOINT_ARRAY_SLICE",
                                                     .eDataFormat = G_DF_STRUCT,
                                                     .nVersion = 1,
                                                     .nSizeofType = sizeof(DYNAMIC_WAYPOINT_ARRAY_SLICE),
                                                     .DataTypes = kSliceMembers};

const GMSG_MAP_INFO s_NAV_MsgMapInfo[] = {
    {GMSG_ID_NAV_REQUEST_DATA, T_NAV_bHandleNewDataRequest, &DT_NAV_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_NAV_RECEIVE_DATA, T_NAV_bHandleRecieveWaypointArraySlice, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, nullptr,
     nullptr},
    {GMSG_ID_STATUS, T_NAV_bHandleStatus, &DT_GMSG_STATUS, nullptr, nullptr},
    {GMSG_ID_DEFAULT_UNKNOWN, nullptr, nullptr, nullptr, nullptr},
};

BOOLEAN T_NAV_bHandleNewDataRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr) return TRUE;
  const auto *pRequest = static_cast<const DT_NAV_REQUEST_DATA_BODY *>(pMsgInfo->pStructMsg);
  if (pRequest == nullptr) {
    log_me("nav: waypoint request without a readable body dropped");
    return TRUE;
  }
  const GMSG_ADDRESS asker = pMsgInfo->pMsgHeader->SrcAddress;
  const U32 u32Ip = asker.uAddr.SocketAddress.u32Address;
  if (!sharing()) {
    T_NAV_NETWORK_nDeletePeer(u32Ip);
    U_GMSG_bReplyWithStatus(Mailbox, pMsgInfo, NAV_STATUS_REFUSED);
    return TRUE;
  }
  {
    NAV_LOCK lock;
    U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &asker, pRequest->registerFlag != 0 ? TRUE : FALSE,
                                              pRequest->source);
  }
  if (pRequest->registerFlag == 0) {
    T_NAV_NETWORK_nDeletePeer(u32Ip);
    U_GMSG_bReplyWithStatus(Mailbox, pMsgInfo, NAV_STATUS_REFUSED);
    return TRUE;
  }
  U_GMSG_bReplyWithStatus(Mailbox, pMsgInfo, GMSG_ID_QV_NAV_UNKNOWN);
  {
    NAV_LOCK lock;  // one consistent copy of the own table
    const S32 n = T_NAV_NETWORK_nGetMaxWaypointIndex(0);
    if (n > 0 && n <= static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
      const U32 u32Count = static_cast<U32>(n);
      auto *pu8Images = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(u32Count * NAV_WAYPOINT_BYTES));
      if (pu8Images == nullptr) {
        log_me("nav: no memory for the %u waypoints asked for; none sent", u32Count);
      } else {
        WAYPOINT waypoint;
        for (U32 i = 0; i < u32Count; ++i) {
          T_NAV_NETWORK_bFetchWaypointData(0, static_cast<U16>(i), 1, &waypoint);
          NAV_vPackWaypoint(&waypoint, pu8Images + i * NAV_WAYPOINT_BYTES);
        }
        const DYNAMIC_WAYPOINT_ARRAY_SLICE s = slice(NAV_NETWORK_OP_ADD, 0, u32Count, pu8Images);
        U_GMSG_bSendMsgNoReply(Mailbox, &asker, GMSG_ID_NAV_RECEIVE_DATA, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, &s, 0);
        H_MEMORY_vFree(pu8Images);
      }
    }
  }
  if (T_NAV_NETWORK_nGetPeer(u32Ip) == -1) sendRequest(Mailbox, &asker, 1);
  return TRUE;
}

BOOLEAN T_NAV_bHandleStatus(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr || pMsgInfo->pStructMsg == nullptr) return TRUE;
  const auto *pStatus = static_cast<const GMSG_STATUS *>(pMsgInfo->pStructMsg);
  if (pStatus->u32MsgId != GMSG_ID_NAV_REQUEST_DATA) return TRUE;
  const U32 u32Ip = sourceIp(pMsgInfo);
  if (pStatus->u32MsgStatus == GMSG_ID_QV_NAV_UNKNOWN) {
    T_NAV_NETWORK_nAddPeer(u32Ip);
  } else if (pStatus->u32MsgStatus == NAV_STATUS_REFUSED || pStatus->u32MsgStatus == GMSG_STATUS_TIMED_OUT) {
    T_NAV_NETWORK_nDeletePeer(u32Ip);
  }
  return TRUE;
}

BOOLEAN T_NAV_bHandleRecieveWaypointArraySlice(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr) return TRUE;
  const U32 u32Ip = sourceIp(pMsgInfo);
  const auto *pSlice = static_cast<const DYNAMIC_WAYPOINT_ARRAY_SLICE *>(pMsgInfo->pStructMsg);
  if (!bIsPeer(u32Ip)) {
    log_me("nav: waypoints from %08X, which is no peer, dropped", u32Ip);
    return TRUE;
  }
  if (pSlice == nullptr) {
    log_me("nav: unreadable waypoint slice from %08X dropped", u32Ip);
    return TRUE;
  }
  // The peer's numbers are not trusted: the slice must lie within a bank and bring the records it announces.
  const S64 s64End = static_cast<S64>(pSlice->nStartIndex) + pSlice->nCount;
  const bool bRecords = pSlice->eOperation == NAV_NETWORK_OP_ADD || pSlice->eOperation == NAV_NETWORK_OP_EDIT;
  if (pSlice->nStartIndex < 0 || pSlice->nCount < 0 || s64End > static_cast<S64>(NAV_WAYPOINT_SLOTS) ||
      (bRecords && (pSlice->daWaypoints.nCount < pSlice->nCount ||
                    (pSlice->nCount > 0 && pSlice->daWaypoints.pvElements == nullptr)))) {
    log_me("nav: waypoint slice from %08X dropped: operation %d, start %d, count %d, %d records", u32Ip,
           pSlice->eOperation, pSlice->nStartIndex, pSlice->nCount, pSlice->daWaypoints.nCount);
    return TRUE;
  }
  if (pSlice->nCount == 0) return TRUE;
  const U32 u32Count = static_cast<U32>(pSlice->nCount);
  WAYPOINT *pWaypoints = nullptr;
  if (bRecords) {
    pWaypoints = static_cast<WAYPOINT *>(H_MEMORY_pvMallocNoWait(u32Count * sizeof(WAYPOINT)));
    if (pWaypoints == nullptr) {
      log_me("nav: no memory for %u waypoints from %08X; slice dropped", u32Count, u32Ip);
      return TRUE;
    }
    const auto *pu8Images = static_cast<const U8 *>(pSlice->daWaypoints.pvElements);
    for (U32 i = 0; i < u32Count; ++i) NAV_vUnpackWaypoint(pu8Images + i * NAV_WAYPOINT_BYTES, &pWaypoints[i]);
  }
  const BOOLEAN bSet = T_NAV_NETWORK_bSetWaypointData(u32Ip, static_cast<U16>(pSlice->nStartIndex),
                                                     static_cast<U16>(u32Count), pWaypoints,
                                                     static_cast<NAV_NETWORK_OP>(pSlice->eOperation));
  char acFirst[sizeof pWaypoints->sName + 1] = "";
  if (pWaypoints != nullptr) std::snprintf(acFirst, sizeof acFirst, "%.*s", static_cast<int>(sizeof acFirst - 1),
                                           pWaypoints[0].sName);
  log_me("nav: %u waypoints from %08X (operation %d, start %d, first \"%s\") %s", u32Count, u32Ip,
         pSlice->eOperation, pSlice->nStartIndex, acFirst, bSet ? "kept" : "not kept");
  H_MEMORY_vFree(pWaypoints);
  return TRUE;
}

void vWaypointCallback(U32 u32IpAddress, U16 u16Index, U16 u16Count, const WAYPOINT *pWaypointData,
                       NAV_NETWORK_OP eNetworkOp) {
  if (!sharing()) return;
  NAV_LOCK lock;
  if (u32IpAddress != 0 && !bIsPeer(u32IpAddress)) return;
  U8 *pu8Images = packed(pWaypointData, u16Count);
  if (pWaypointData != nullptr && u16Count > 0 && pu8Images == nullptr) {
    log_me("nav: no memory to share %u changed waypoints", u16Count);
    return;
  }
  const DYNAMIC_WAYPOINT_ARRAY_SLICE s = slice(eNetworkOp, u16Index, u16Count, pu8Images);
  if (u32IpAddress != 0) {
    GMSG_ADDRESS address;
    GMSG_vMakeSocketAddress(&address, u32IpAddress, NAV_NETWORK_PORT);
    U_GMSG_bSendMsgNoReply(M_NAV, &address, GMSG_ID_NAV_RECEIVE_DATA, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, &s, 0);
  } else {
    U32 u32Slot = 0, u32User = 0;
    while (GMSG_ADDRESS *pDestination = U_NETWORKDEST_gapNext(networkDestinations, &u32Slot, &u32User)) {
      if (U_GMSG_bSendMsgNoReply(M_NAV, pDestination, GMSG_ID_NAV_RECEIVE_DATA, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, &s,
                                 0)) {
        s_u32SendConsecutiveErrorCount = 0;
        continue;
      }
      // Failures are counted over all destinations, and the count survives a drop.
      if (s_u32SendConsecutiveErrorCount++ > 10) {
        const GMSG_ADDRESS gone = *pDestination;
        log_me("nav: waypoint sends keep failing; %08X dropped", gone.uAddr.SocketAddress.u32Address);
        U_GMSG_bDisconnect(M_NAV, &gone);
        // One slot per removal: every slot of the address goes.
        while (U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &gone, FALSE, NETWORKDEST_ANY_USER_DATA)) {
        }
      }
    }
  }
  H_MEMORY_vFree(pu8Images);
}

void T_NAV_vUnregisterForAllNetworkData(void) {
  NAV_LOCK lock;
  U32 u32Slot = 0, u32User = 0;
  while (GMSG_ADDRESS *pDestination = U_NETWORKDEST_gapNext(networkDestinations, &u32Slot, &u32User)) {
    const U32 u32Ip = pDestination->uAddr.SocketAddress.u32Address;
    if (!bIsPeer(u32Ip)) continue;
    sendRequest(M_NAV, pDestination, 0);
    T_NAV_NETWORK_nDeletePeer(u32Ip);
  }
  if (networkDestinations != nullptr) U_NETWORKDEST_pvFree(networkDestinations);
  networkDestinations = U_NETWORKDEST_pvNew();
}

void T_NAV_NETWORK_vCreateDestinations(void) {
  NAV_LOCK lock;
  if (networkDestinations == nullptr) networkDestinations = U_NETWORKDEST_pvNew();
}

void T_NAV_NETWORK_vRemoveDestination(const GMSG_ADDRESS *pAddress) {
  NAV_LOCK lock;
  if (networkDestinations != nullptr && pAddress != nullptr) {
    // One slot per removal: every slot of the address goes.
    while (U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, pAddress, FALSE, NETWORKDEST_ANY_USER_DATA)) {
    }
  }
}

void *T_NAV_NETWORK_pvDestinations(void) {
  NAV_LOCK lock;
  return networkDestinations;
}

U32 T_NAV_NETWORK_u32SendErrorCount(void) {
  NAV_LOCK lock;
  return s_u32SendConsecutiveErrorCount;
}

void T_NAV_NETWORK_vResetForTest(void) {
  NAV_LOCK lock;
  if (networkDestinations != nullptr) U_NETWORKDEST_pvFree(networkDestinations);
  networkDestinations = nullptr;
  s_u32SendConsecutiveErrorCount = 0;
}
