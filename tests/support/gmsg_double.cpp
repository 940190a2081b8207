// The recording double of the routing layer (see gmsg_double.h).
#include "gmsg_double.h"

#include <string.h>
#include <sys/select.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/task_table.h"
#include "kernel/tick.h"
#include "settings/database.h"
#include "net/interface_double.h"
#include "net/gmsg_nodes.h"
#include "net/sudp.h"

namespace {

struct Registration {
  MBOX mbox;
  const GMSG_MAP_INFO *pMap;
  U16 u16Port;
};

std::mutex s_mutex;
std::vector<Registration> s_registrations;
std::vector<GMSG_DOUBLE_SENT> s_sent;
std::vector<GMSG_DOUBLE_SEGMENTED> s_segmented;
std::vector<GMSG_ADDRESS> s_disconnects;
std::vector<U32> s_failingAddresses;

// Moves up to u32Max recorded entries out, oldest first.
template <typename T>
U32 take(std::vector<T> &recorded, T *pOut, U32 u32Max) {
  std::lock_guard<std::mutex> lock(s_mutex);
  U32 n = 0;
  for (; n < u32Max && n < recorded.size(); ++n) pOut[n] = recorded[n];
  recorded.erase(recorded.begin(), recorded.begin() + n);
  return n;
}

// Under s_mutex.
U32 s_u32FailNext = 0;

bool failing(const GMSG_ADDRESS &address) {
  if (s_u32FailNext > 0) {
    --s_u32FailNext;
    return true;
  }
  return std::find(s_failingAddresses.begin(), s_failingAddresses.end(), address.uAddr.SocketAddress.u32Address) !=
         s_failingAddresses.end();
}

BOOLEAN record(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
               const void *pData) {
  if (pDstAddress == nullptr) return FALSE;
  GMSG_DOUBLE_SENT sent = {};
  sent.Mailbox = Mailbox;
  sent.Address = *pDstAddress;
  sent.MsgId = eMsgId;
  // A custom type (an enciphered envelope) has no size of its own: only its serialised form is kept.
  const bool bCustom = pDataType != nullptr && pDataType->eDataFormat == G_DF_CUSTOM;
  if (pData != nullptr && pDataType != nullptr && (pDataType->nSizeofType > 0 || bCustom)) {
    // A text is as long as its characters; anything else is its type's size.
    const size_t szDatum = bCustom ? 0
                           : pDataType->eDataFormat == G_DF_STRING
                               ? strnlen(static_cast<const char *>(pData), sizeof sent.aBody - 1)
                               : static_cast<size_t>(pDataType->nSizeofType);
    memcpy(sent.aBody, pData, std::min(sizeof sent.aBody, szDatum));
    sent.whole = GMSG_DOUBLE_vSerialise(pDataType, pData);
    sent.u32SerialisedLength = std::min<U32>(static_cast<U32>(sent.whole.size()), sizeof sent.aSerialised);
    memcpy(sent.aSerialised, sent.whole.data(), sent.u32SerialisedLength);
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  s_sent.push_back(sent);
  return failing(*pDstAddress) ? FALSE : TRUE;
}

BOOLEAN recordSegmented(const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, void *pData,
                        const GMSG_ALT_TRANSPORT *pAlt) {
  if (pDstAddress == nullptr || pAlt == nullptr || !pAlt->bRaw) return FALSE;
  GMSG_DOUBLE_SEGMENTED sent = {};
  sent.Address = *pDstAddress;
  sent.MsgId = eMsgId;
  sent.u32Length = pAlt->u32DataLength;
  if (pData != nullptr) memcpy(sent.aData, pData, std::min<size_t>(sizeof sent.aData, pAlt->u32DataLength));
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (failing(*pDstAddress)) return FALSE;  // the caller still owns the block
    s_segmented.push_back(sent);
  }
  H_MEMORY_vFree(pData);  // a raw block passes to the sender, which frees it
  return TRUE;
}

// The contents of a hand-off, released as the real layer releases them.
void release(GMSG_INFO *pInfo) {
  if (pInfo->pDataType != nullptr && pInfo->pStructMsg != nullptr) {
    pInfo->pDataType->pfDeallocate(pInfo->pStructMsg, TRUE, pInfo->pDataType);
  } else {
    H_MEMORY_vFree(pInfo->pStructMsg);
  }
  H_MEMORY_vFree(pInfo->pMsgHeader);
  pInfo->pStructMsg = nullptr;
  pInfo->pMsgHeader = nullptr;
}

MSG_GMSG_RECEIVE *newReceive(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId, U32 u32Size) {
  auto *pMsg = static_cast<MSG_GMSG_RECEIVE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_RECEIVE)));
  pMsg->header.Cmd = CMD_ID_GMSG_RECEIVE;
  pMsg->Mailbox = Mailbox;
  pMsg->MsgInfo.pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_HEADER)));
  pMsg->MsgInfo.pMsgHeader->u32MsgId = MsgId;
  pMsg->MsgInfo.pMsgHeader->u32MsgSize = u32Size;
  pMsg->MsgInfo.pMsgHeader->SrcAddress = *pSource;
  pMsg->MsgInfo.bReceived = TRUE;
  return pMsg;
}

}  // namespace

// ---- the client calls ----

BOOLEAN U_GMSG_bRegisterMailboxAll(MBOX Mailbox, RESOURCE, SEMA, const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port,
                                   BOOLEAN) {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (Registration &r : s_registrations) {
    if (r.mbox == Mailbox) {
      r.pMap = pMsgMapInfo;
      return TRUE;
    }
  }
  s_registrations.push_back({Mailbox, pMsgMapInfo, u16Port});
  return TRUE;
}

BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port) {
  return U_GMSG_bRegisterMailboxAll(Mailbox, ResLock, Sema, pMsgMapInfo, u16Port, FALSE);
}

BOOLEAN U_GMSG_bUnregisterMailbox(MBOX Mailbox) {
  std::lock_guard<std::mutex> lock(s_mutex);
  const auto it = std::find_if(s_registrations.begin(), s_registrations.end(),
                               [Mailbox](const Registration &r) { return r.mbox == Mailbox; });
  if (it == s_registrations.end()) return FALSE;
  s_registrations.erase(it);
  return TRUE;
}

BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive) {
  GMSG_INFO *pInfo = &pMsgReceive->MsgInfo;
  const GMSG_MAP_INFO *pRow = GMSG_DOUBLE_pMap(pMsgReceive->Mailbox);
  while (pRow != nullptr && pRow->MsgIdType != 0 &&
         (pInfo->pMsgHeader == nullptr || pRow->MsgIdType != pInfo->pMsgHeader->u32MsgId)) {
    ++pRow;
  }
  BOOLEAN bHandled = FALSE;
  if (pRow != nullptr && pRow->MsgIdType != 0 && pRow->pfHandler != nullptr) {
    pInfo->pDataType = pRow->pDataType;
    bHandled = pRow->pfHandler(pMsgReceive->Mailbox, pInfo, pRow->pvParam1, pRow->pvParam2);
  }
  release(pInfo);
  return bHandled;
}

BOOLEAN U_GMSG_bSkipReceive(MSG_GMSG_RECEIVE *pMsgReceive) {
  release(&pMsgReceive->MsgInfo);
  return TRUE;
}

BOOLEAN U_GMSG_bDisconnect(MBOX, const GMSG_ADDRESS *pAddress) {
  if (pAddress == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(s_mutex);
  s_disconnects.push_back(*pAddress);
  return TRUE;
}

BOOLEAN U_GMSG_bGetMailboxAddress(GMSG_ADDRESS *pAddress, MBOX Mailbox) {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (const Registration &r : s_registrations) {
    if (r.mbox != Mailbox) continue;
    if (pAddress != nullptr) GMSG_vMakeSocketAddress(pAddress, 0, r.u16Port);
    return TRUE;
  }
  return FALSE;
}

BOOLEAN U_GMSG_bSend(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                     const G_DATA_TYPE *pDataType, const void *pData, U64, U64, U32, BOOLEAN, U32, U32,
                     const GMSG_ALT_TRANSPORT *pAlt) {
  if (pAlt != nullptr) return recordSegmented(pDstAddress, eMsgId, const_cast<void *>(pData), pAlt);
  return record(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                               const G_DATA_TYPE *pDataType, const void *pData, U64) {
  return record(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bRequest(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                        const G_DATA_TYPE *pDataType, const void *pData, U64) {
  return record(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bSendMsgNoWaitAsync(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                   const G_DATA_TYPE *pDataType, const void *pData, U64, U32) {
  return record(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bSendMsgNoWait(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                              const G_DATA_TYPE *pDataType, const void *pData, U64, U32) {
  return record(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bReply(MBOX Mailbox, const GMSG_INFO *pRequest, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                      const void *pData) {
  if (pRequest == nullptr || pRequest->pMsgHeader == nullptr) return FALSE;
  return record(Mailbox, &pRequest->pMsgHeader->SrcAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bReplyWithStatus(MBOX Mailbox, const GMSG_INFO *pMsgInfo, U32 u32Status) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr) return FALSE;
  const GMSG_STATUS status = {u32Status, pMsgInfo->pMsgHeader->u32MsgId, pMsgInfo->pMsgHeader->u64Token};
  return record(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, GMSG_ID_STATUS, &DT_GMSG_STATUS, &status);
}

BOOLEAN U_GMSG_bSendUdpMsgNoReply(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *pDataType, const void *pData, U64, U32 u32Length) {
  // As the real layer: a datagram of no bytes is not sent, and that is a failure.
  if (pDataType == nullptr && u32Length == 0) return FALSE;
  const BOOLEAN bSent = record(Mailbox, pDstAddress, eMsgId, pDataType, pData);
  if (pDataType == nullptr && pData != nullptr) {
    std::lock_guard<std::mutex> lock(s_mutex);
    const U8 *pu8 = static_cast<const U8 *>(pData);
    s_sent.back().whole.assign(pu8, pu8 + u32Length);
    memcpy(s_sent.back().aBody, pu8, std::min<size_t>(sizeof s_sent.back().aBody, u32Length));
  }
  return bSent;
}

BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *,
                                  void *pData, U64, const GMSG_ALT_TRANSPORT *pAlt) {
  return recordSegmented(pDstAddress, eMsgId, pData, pAlt);
}

BOOLEAN GMSG_bDefaultMsgHandler(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  if (pMsgInfo != nullptr && pMsgInfo->pMsgHeader != nullptr) {
    log_me("Unhandled Message - Id: 0x%08x", static_cast<unsigned>(pMsgInfo->pMsgHeader->u32MsgId));
  }
  return TRUE;
}

// ---- what the socket-watching task asks of the routing task: nothing to watch here ----

void U_GMSG_vSignal(MBOX) {}
BOOLEAN U_GMSG_bShuttingDown(void) { return FALSE; }
int U_GMSG_nGetMailboxFdSet(fd_set *pSet) {
  if (pSet != nullptr) FD_ZERO(pSet);
  return -1;
}
GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeById(MBOX) { return nullptr; }
GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeByFd(int, BOOLEAN *) { return nullptr; }
BOOLEAN U_GMSG_bReleaseMailboxNode(GMSG_REG_MAILBOX_NODE *, BOOLEAN) { return FALSE; }
GMSG_SOCKET_NODE *U_GMSG_pAcquireSocketNodeByFd(GMSG_REG_MAILBOX_NODE *, int, BOOLEAN) { return nullptr; }
GMSG_SOCKET_NODE *U_GMSG_pAddNewSocketNode(GMSG_REG_MAILBOX_NODE *, const GSOCKET *, const GMSG_ADDRESS *, BOOLEAN,
                                           BOOLEAN) {
  return nullptr;
}
BOOLEAN U_GMSG_bReleaseSocketNode(GMSG_REG_MAILBOX_NODE *, GMSG_SOCKET_NODE *, BOOLEAN) { return FALSE; }
BOOLEAN U_GMSG_bDeleteSocketNode(GMSG_REG_MAILBOX_NODE *, GMSG_SOCKET_NODE *) { return FALSE; }

// ---- the tasks ----

// The routing task: publishes its mailbox key and releases what reaches it.
void T_GMSG_vMain(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TMSG"), static_cast<U32>(M_GMSG), 2, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the GMSG Task Mailbox");
    U_RESET_vReset();
  }
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_GMSG);
    while (void *pvMsg = L_MBOX_Receive(M_GMSG)) H_MEMORY_vDumpMail(pvMsg);
  }
}

// The socket-watching task: nothing to watch.
void T_GMSG_vSocketMain(void) {
  for (;;) L_CLOCK_Sleep(3600000);
}

// ---- the tests' side ----

const GMSG_MAP_INFO *GMSG_DOUBLE_pMap(MBOX Mailbox) {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (const Registration &r : s_registrations) {
    if (r.mbox == Mailbox) return r.pMap;
  }
  return nullptr;
}

U32 GMSG_DOUBLE_u32TakeSent(GMSG_DOUBLE_SENT *pSent, U32 u32Max) { return take(s_sent, pSent, u32Max); }

U32 GMSG_DOUBLE_u32TakeSegmented(GMSG_DOUBLE_SEGMENTED *pSent, U32 u32Max) {
  return take(s_segmented, pSent, u32Max);
}

U32 GMSG_DOUBLE_u32TakeDisconnects(GMSG_ADDRESS *pAddress, U32 u32Max) {
  return take(s_disconnects, pAddress, u32Max);
}

void GMSG_DOUBLE_vSetAddress(U32 u32Address) { ETHERNET_DOUBLE_vSetInterface(u32Address, TRUE, FALSE); }

void GMSG_DOUBLE_vFailSendsTo(U32 u32Address, BOOLEAN bFail) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_failingAddresses.erase(std::remove(s_failingAddresses.begin(), s_failingAddresses.end(), u32Address),
                           s_failingAddresses.end());
  if (bFail) s_failingAddresses.push_back(u32Address);
}

std::vector<U8> GMSG_DOUBLE_vSerialise(const G_DATA_TYPE *pType, const void *pvDatum) {
  if (pType == nullptr || pvDatum == nullptr) return {};
  U8 *pu8Body = nullptr;
  S32 nFree = 0, nWritten = 0;
  const S32 nLength = pType->pfSerialize(pvDatum, &pu8Body, &nFree, &nWritten, pType);
  if (nLength < 0) {
    log_me("message double: %s not serialised (%d)", pType->pTypeId, static_cast<int>(nLength));
    return {};
  }
  std::vector<U8> au8Body(pu8Body, pu8Body + nLength);
  H_MEMORY_vFree(pu8Body);
  return au8Body;
}

void *GMSG_DOUBLE_pvRebuild(const G_DATA_TYPE *pType, const std::vector<U8> &au8Body) {
  if (pType == nullptr) return nullptr;
  void *pvDatum = nullptr;
  S32 nRemaining = static_cast<S32>(au8Body.size()), nRead = 0;
  const S32 nResult = pType->pfDeserialize(&pvDatum, au8Body.data(), &nRemaining, &nRead, pType);
  if (nResult < 0) {
    log_me("message double: %s body of %zu bytes from a peer not rebuilt (%d)", pType->pTypeId, au8Body.size(),
           static_cast<int>(nResult));
    if (pvDatum != nullptr) pType->pfDeallocate(pvDatum, TRUE, pType);
    return nullptr;
  }
  return pvDatum;
}

void GMSG_DOUBLE_vInjectSerialised(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId,
                                   const std::vector<U8> &au8Body) {
  const G_DATA_TYPE *pType = nullptr;
  for (const GMSG_MAP_INFO *pRow = GMSG_DOUBLE_pMap(Mailbox); pRow != nullptr && pRow->MsgIdType != 0; ++pRow) {
    if (pRow->MsgIdType == MsgId) pType = pRow->pDataType;
  }
  MSG_GMSG_RECEIVE *pMsg = newReceive(Mailbox, pSource, MsgId, static_cast<U32>(au8Body.size()));
  pMsg->MsgInfo.pStructMsg = GMSG_DOUBLE_pvRebuild(pType, au8Body);
  L_MBOX_Send(Mailbox, pMsg, 3, 0);
}

void GMSG_DOUBLE_vFailNextSends(U32 u32Count) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_u32FailNext = u32Count;
}

void GMSG_DOUBLE_vInjectDatagram(MBOX Mailbox, const GMSG_ADDRESS *pSource, const void *pvData, U32 u32Length) {
  MSG_GMSG_RECEIVE *pMsg = newReceive(Mailbox, pSource, GMSG_ID_RADAR_RECEIVE_DATA, 0);
  H_MEMORY_vFree(pMsg->MsgInfo.pMsgHeader);
  pMsg->MsgInfo.pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_HEADER) + u32Length));
  pMsg->MsgInfo.pMsgHeader->u32MsgId = GMSG_ID_RADAR_RECEIVE_DATA;
  pMsg->MsgInfo.pMsgHeader->u32MsgSize = u32Length;
  pMsg->MsgInfo.pMsgHeader->SrcAddress = *pSource;
  pMsg->MsgInfo.pRawMsg = pMsg->MsgInfo.pMsgHeader + 1;
  memcpy(pMsg->MsgInfo.pRawMsg, pvData, u32Length);
  L_MBOX_Send(Mailbox, pMsg, 3, 0);
}

void GMSG_DOUBLE_vInjectReceive(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId, const void *pvBody,
                                U32 u32Size) {
  MSG_GMSG_RECEIVE *pMsg = newReceive(Mailbox, pSource, MsgId, 0);
  if (pvBody != nullptr && u32Size > 0) {
    pMsg->MsgInfo.pStructMsg = H_MEMORY_pvMalloc(u32Size);
    memcpy(pMsg->MsgInfo.pStructMsg, pvBody, u32Size);
  }
  L_MBOX_Send(Mailbox, pMsg, 3, 0);
}

void GMSG_DOUBLE_vInjectDisconnect(MBOX Mailbox, CMD_ID eCmd, const GMSG_ADDRESS *pAddress) {
  auto *pMsg = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_DISCONNECT)));
  pMsg->header.Cmd = eCmd;
  pMsg->Mailbox = Mailbox;
  pMsg->Address = *pAddress;
  L_MBOX_Send(Mailbox, pMsg, 3, 0);
}
