// Stand-in of the typed message layer: registrations are kept so that a received message can be handed to
// its handler, and sends are recorded (and carried over TCP when the unit has a configured address).
#include "net/gmsg_standin.h"

#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/task_table.h"
#include "kernel/tick.h"
#include "net/gmsg_socket_standin.h"
#include "net/source_selection_standin.h"
#include "net/sudp.h"

namespace {

struct Registration {
  MBOX mbox;
  const GMSG_MAP_INFO *pMap;
  U16 u16Port;
};

std::mutex s_mutex;
std::vector<Registration> s_registrations;
std::vector<GMSG_STANDIN_SENT> s_sent;
std::vector<GMSG_STANDIN_SEGMENTED> s_segmented;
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

}  // namespace

BOOLEAN GMSG_STANDIN_bRecord(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                             const G_DATA_TYPE *pDataType, const void *pData) {
  if (pDstAddress == nullptr) return FALSE;
  GMSG_STANDIN_SENT sent = {};
  sent.Mailbox = Mailbox;
  sent.Address = *pDstAddress;
  sent.MsgId = eMsgId;
  if (pData != nullptr && pDataType != nullptr && pDataType->nSizeofType > 0) {
    // A text is as long as its characters; anything else is its type's size.
    const size_t szDatum = pDataType->eDataFormat == G_DF_STRING
                               ? strnlen(static_cast<const char *>(pData), sizeof sent.aBody - 1)
                               : static_cast<size_t>(pDataType->nSizeofType);
    memcpy(sent.aBody, pData, std::min(sizeof sent.aBody, szDatum));
    sent.whole = GMSG_STANDIN_vSerialise(pDataType, pData);
    sent.u32SerialisedLength = std::min<U32>(static_cast<U32>(sent.whole.size()), sizeof sent.aSerialised);
    memcpy(sent.aSerialised, sent.whole.data(), sent.u32SerialisedLength);
  }
  U16 u16SrcPort = 0;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (GMSG_SOCKET_u32ConfiguredAddress() == 0) s_sent.push_back(sent);
    if (std::find(s_failingAddresses.begin(), s_failingAddresses.end(), pDstAddress->uAddr.SocketAddress.u32Address) !=
        s_failingAddresses.end()) {
      return FALSE;
    }
    for (const Registration &r : s_registrations) u16SrcPort = r.mbox == Mailbox ? r.u16Port : u16SrcPort;
  }
  if (GMSG_SOCKET_u32ConfiguredAddress() == 0) return TRUE;
  std::vector<U8> au8Body;
  if (pData != nullptr && pDataType != nullptr) au8Body = GMSG_STANDIN_vSerialise(pDataType, pData);
  return GMSG_SOCKET_bSend(pDstAddress, u16SrcPort, eMsgId, au8Body);
}

BOOLEAN GMSG_STANDIN_bKeepRegistration(MBOX Mailbox, const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port) {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (Registration &r : s_registrations) {
    if (r.mbox == Mailbox) {
      r.pMap = pMsgMapInfo;
      return FALSE;
    }
  }
  s_registrations.push_back({Mailbox, pMsgMapInfo, u16Port});
  return TRUE;
}

BOOLEAN GMSG_STANDIN_bKeepSegmented(const GMSG_STANDIN_SEGMENTED *pSent) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (std::find(s_failingAddresses.begin(), s_failingAddresses.end(), pSent->Address.uAddr.SocketAddress.u32Address) !=
      s_failingAddresses.end()) {
    return FALSE;
  }
  // A unit with a transport sends; without one the sends are kept for the tests to take.
  if (GMSG_SOCKET_u32ConfiguredAddress() == 0) s_segmented.push_back(*pSent);
  return TRUE;
}

void GMSG_STANDIN_vKeepDisconnect(const GMSG_ADDRESS *pAddress) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_disconnects.push_back(*pAddress);
}

const GMSG_MAP_INFO *GMSG_STANDIN_pMap(MBOX Mailbox) {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (const Registration &r : s_registrations) {
    if (r.mbox == Mailbox) return r.pMap;
  }
  return nullptr;
}

std::vector<U8> GMSG_STANDIN_vSerialise(const G_DATA_TYPE *pType, const void *pvDatum) {
  if (pType == nullptr || pvDatum == nullptr) return {};
  U8 *pu8Body = nullptr;
  S32 nFree = 0, nWritten = 0;
  const S32 nLength = pType->pfSerialize(pvDatum, &pu8Body, &nFree, &nWritten, pType);
  if (nLength < 0) {
    log_me("network stand-in: %s not serialised (%d)", pType->pTypeId, static_cast<int>(nLength));
    return {};
  }
  std::vector<U8> au8Body(pu8Body, pu8Body + nLength);
  H_MEMORY_vFree(pu8Body);
  return au8Body;
}

void *GMSG_STANDIN_pvRebuild(const G_DATA_TYPE *pType, const std::vector<U8> &au8Body) {
  if (pType == nullptr) return nullptr;
  void *pvDatum = nullptr;
  S32 nRemaining = static_cast<S32>(au8Body.size()), nRead = 0;
  const S32 nResult = pType->pfDeserialize(&pvDatum, au8Body.data(), &nRemaining, &nRead, pType);
  if (nResult < 0) {
    log_me("network stand-in: %s body of %zu bytes from a peer not rebuilt (%d)", pType->pTypeId, au8Body.size(),
           static_cast<int>(nResult));
    if (pvDatum != nullptr) pType->pfDeallocate(pvDatum, TRUE, pType);
    return nullptr;
  }
  return pvDatum;
}

void GMSG_STANDIN_vInjectSerialised(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId,
                                    const std::vector<U8> &au8Body) {
  const G_DATA_TYPE *pType = nullptr;
  for (const GMSG_MAP_INFO *pRow = GMSG_STANDIN_pMap(Mailbox); pRow != nullptr && pRow->MsgIdType != 0; ++pRow) {
    if (pRow->MsgIdType == MsgId) pType = pRow->pDataType;
  }
  auto *pMsg = static_cast<MSG_GMSG_RECEIVE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_RECEIVE)));
  pMsg->header.Cmd = CMD_ID_GMSG_RECEIVE;
  pMsg->Mailbox = Mailbox;
  pMsg->MsgInfo.pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_HEADER)));
  pMsg->MsgInfo.pMsgHeader->u32MsgId = MsgId;
  pMsg->MsgInfo.pMsgHeader->u32MsgSize = static_cast<U32>(au8Body.size());
  pMsg->MsgInfo.pMsgHeader->SrcAddress = *pSource;
  pMsg->MsgInfo.pStructMsg = GMSG_STANDIN_pvRebuild(pType, au8Body);
  pMsg->MsgInfo.bReceived = TRUE;
  L_MBOX_Send(Mailbox, pMsg, 3, 0);
}

U32 GMSG_STANDIN_u32TakeSegmented(GMSG_STANDIN_SEGMENTED *pSent, U32 u32Max) {
  return take(s_segmented, pSent, u32Max);
}

U32 GMSG_STANDIN_u32TakeDisconnects(GMSG_ADDRESS *pAddress, U32 u32Max) {
  return take(s_disconnects, pAddress, u32Max);
}

void GMSG_STANDIN_vFailSendsTo(U32 u32Address, BOOLEAN bFail) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_failingAddresses.erase(std::remove(s_failingAddresses.begin(), s_failingAddresses.end(), u32Address),
                           s_failingAddresses.end());
  if (bFail) s_failingAddresses.push_back(u32Address);
}

void GMSG_STANDIN_vInjectReceive(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId, const void *pvBody,
                                 U32 u32Size) {
  auto *pMsg = static_cast<MSG_GMSG_RECEIVE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_RECEIVE)));
  pMsg->header.Cmd = CMD_ID_GMSG_RECEIVE;
  pMsg->Mailbox = Mailbox;
  pMsg->MsgInfo.pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_HEADER)));
  pMsg->MsgInfo.pMsgHeader->u32MsgId = MsgId;
  pMsg->MsgInfo.pMsgHeader->SrcAddress = *pSource;
  if (pvBody != nullptr && u32Size > 0) {
    pMsg->MsgInfo.pStructMsg = H_MEMORY_pvMalloc(u32Size);
    memcpy(pMsg->MsgInfo.pStructMsg, pvBody, u32Size);
  }
  pMsg->MsgInfo.bReceived = TRUE;
  L_MBOX_Send(Mailbox, pMsg, 3, 0);
}

void GMSG_STANDIN_vInjectDisconnect(MBOX Mailbox, CMD_ID eCmd, const GMSG_ADDRESS *pAddress) {
  auto *pMsg = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_DISCONNECT)));
  pMsg->header.Cmd = eCmd;
  pMsg->Mailbox = Mailbox;
  pMsg->Address = *pAddress;
  L_MBOX_Send(Mailbox, pMsg, 3, 0);
}

U32 GMSG_STANDIN_u32TakeSent(GMSG_STANDIN_SENT *pSent, U32 u32Max) { return take(s_sent, pSent, u32Max); }
