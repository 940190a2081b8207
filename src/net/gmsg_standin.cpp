// Stand-in of the typed message layer: registrations are kept so that a received message can be handed to
// its handler, sends are recorded (and carried over TCP when the unit has a configured address), and the
// destination lists are plain tables of 20 slots.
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
#include "net/sudp_standin.h"

const G_DATA_TYPE DT_UNSIGNED8 = {"DT_UNSIGNED8", G_DF_UNSIGNED8, 0, 1, nullptr};
const G_DATA_TYPE DT_UNSIGNED32 = {"DT_UNSIGNED32", G_DF_UNSIGNED32, 0, 4, nullptr};
const G_DATA_TYPE DT_SIGNED32 = {"DT_SIGNED32", G_DF_SIGNED32, 0, 4, nullptr};
const G_DATA_TYPE DT_FLOAT32 = {"DT_FLOAT32", G_DF_FLOAT32, 0, 4, nullptr};
const G_DATA_TYPE DT_UNSIGNED64 = {"DT_UNSIGNED64", G_DF_UNSIGNED64, 0, 8, nullptr};
namespace {
const G_DATA_TYPE *const s_apStatusMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED64, nullptr};
}
const G_DATA_TYPE DT_GMSG_STATUS = {"DT_GMSG_STATUS", G_DF_STRUCT, 1, sizeof(GMSG_STATUS), s_apStatusMembers};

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
U32 s_u32Address = 0;
bool s_bAddressSet = false;  // by a test; else the configured one
U32 s_u32ServiceTransducer = 0;

struct Monitor {
  bool bAllocated;
  bool bActive;
  MBOX mbox;
  U32 u32IntervalMs;
  U32 u32LastHeardMs;
  GMSG_ADDRESS Address;
};
Monitor s_monitors[SERVER_MONITOR_COUNT];

// Scalars of a structure lie at their natural alignment in memory and packed on the wire after the version; a
// dynamic array is its count, then its elements one after another.
U32 memoryAlign(const G_DATA_TYPE *pType) {
  if (pType->eDataFormat == G_DF_DYNAMIC_ARRAY) return alignof(G_DYNAMIC_ARRAY);
  return std::min<U32>(static_cast<U32>(std::max<S32>(pType->nSizeofType, 1)), 4);
}
U32 alignUp(U32 u32At, U32 u32Align) { return u32Align > 1 ? (u32At + u32Align - 1) / u32Align * u32Align : u32At; }

void write(const G_DATA_TYPE *pType, const U8 *pu8Data, std::vector<U8> &au8Out) {
  auto put = [&](const void *pv, size_t szSize) {
    const U8 *pu8 = static_cast<const U8 *>(pv);
    au8Out.insert(au8Out.end(), pu8, pu8 + szSize);
  };
  if (pType->eDataFormat == G_DF_DYNAMIC_ARRAY) {
    G_DYNAMIC_ARRAY array;
    memcpy(&array, pu8Data, sizeof array);
    const G_DATA_TYPE *pElement = pType->DataTypes != nullptr ? pType->DataTypes[0] : nullptr;
    const U32 u32Count = array.nCount > 0 && array.pvElements != nullptr && pElement != nullptr
                             ? static_cast<U32>(array.nCount) : 0;
    put(&u32Count, 4);
    for (U32 i = 0; i < u32Count; ++i) {
      write(pElement, static_cast<const U8 *>(array.pvElements) + static_cast<size_t>(i) * pElement->nSizeofType,
            au8Out);
    }
    return;
  }
  if (pType->eDataFormat != G_DF_STRUCT || pType->DataTypes == nullptr) {
    put(pu8Data, static_cast<size_t>(pType->nSizeofType));
    return;
  }
  const U32 u32Version = static_cast<U32>(pType->nVersion);
  put(&u32Version, 4);
  U32 u32At = 0;
  for (const G_DATA_TYPE *const *ppMember = pType->DataTypes; *ppMember != nullptr; ++ppMember) {
    u32At = alignUp(u32At, memoryAlign(*ppMember));
    write(*ppMember, pu8Data + u32At, au8Out);
    u32At += static_cast<U32>((*ppMember)->nSizeofType);
  }
}

// Rebuilds one datum at pu8Datum from au8In[*pu32In...]; false when the bytes run out or a count does not fit.
bool read(const G_DATA_TYPE *pType, const std::vector<U8> &au8In, U32 *pu32In, U8 *pu8Datum) {
  const U32 u32Left = static_cast<U32>(au8In.size()) - *pu32In;
  if (pType->eDataFormat == G_DF_DYNAMIC_ARRAY) {
    const G_DATA_TYPE *pElement = pType->DataTypes != nullptr ? pType->DataTypes[0] : nullptr;
    if (pElement == nullptr || pElement->nSizeofType <= 0 || u32Left < 4) return false;
    S32 nCount = 0;
    memcpy(&nCount, au8In.data() + *pu32In, 4);
    *pu32In += 4;
    G_DYNAMIC_ARRAY array = {nCount, nullptr};
    if (nCount > 0) {
      const U64 u64Bytes = static_cast<U64>(nCount) * static_cast<U64>(pElement->nSizeofType);
      // Each element takes at least one byte on the wire: a count beyond the bytes left is a lie.
      if (static_cast<U64>(nCount) > u32Left - 4 || u64Bytes > H_MEMORY_MAX_BLOCK) return false;
      auto *pu8Elements = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(u64Bytes)));
      if (pu8Elements == nullptr) return false;
      memset(pu8Elements, 0, static_cast<size_t>(u64Bytes));
      array.pvElements = pu8Elements;
      memcpy(pu8Datum, &array, sizeof array);  // owned by the datum from here, so a failure below frees it
      for (S32 i = 0; i < nCount; ++i) {
        if (!read(pElement, au8In, pu32In, pu8Elements + static_cast<size_t>(i) * pElement->nSizeofType)) return false;
      }
    }
    memcpy(pu8Datum, &array, sizeof array);
    return true;
  }
  if (pType->eDataFormat != G_DF_STRUCT || pType->DataTypes == nullptr) {
    const U32 u32Size = static_cast<U32>(std::max<S32>(pType->nSizeofType, 0));
    if (u32Size > u32Left) return false;
    memcpy(pu8Datum, au8In.data() + *pu32In, u32Size);
    *pu32In += u32Size;
    return true;
  }
  if (u32Left < 4) return false;
  *pu32In += 4;  // the version
  U32 u32At = 0;
  for (const G_DATA_TYPE *const *ppMember = pType->DataTypes; *ppMember != nullptr; ++ppMember) {
    u32At = alignUp(u32At, memoryAlign(*ppMember));
    if (u32At + static_cast<U32>((*ppMember)->nSizeofType) > static_cast<U32>(pType->nSizeofType)) return false;
    if (!read(*ppMember, au8In, pu32In, pu8Datum + u32At)) return false;
    u32At += static_cast<U32>((*ppMember)->nSizeofType);
  }
  return true;
}

void release(const G_DATA_TYPE *pType, U8 *pu8Datum) {
  if (pType->eDataFormat == G_DF_DYNAMIC_ARRAY) {
    G_DYNAMIC_ARRAY array;
    memcpy(&array, pu8Datum, sizeof array);
    H_MEMORY_vFree(array.pvElements);  // elements of the stand-in's types own nothing themselves
    return;
  }
  if (pType->eDataFormat != G_DF_STRUCT || pType->DataTypes == nullptr) return;
  U32 u32At = 0;
  for (const G_DATA_TYPE *const *ppMember = pType->DataTypes; *ppMember != nullptr; ++ppMember) {
    u32At = alignUp(u32At, memoryAlign(*ppMember));
    release(*ppMember, pu8Datum + u32At);
    u32At += static_cast<U32>((*ppMember)->nSizeofType);
  }
}

// Moves up to u32Max recorded entries out, oldest first.
template <typename T>
U32 take(std::vector<T> &recorded, T *pOut, U32 u32Max) {
  std::lock_guard<std::mutex> lock(s_mutex);
  U32 n = 0;
  for (; n < u32Max && n < recorded.size(); ++n) pOut[n] = recorded[n];
  recorded.erase(recorded.begin(), recorded.begin() + n);
  return n;
}

BOOLEAN record(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
               const void *pData) {
  if (pDstAddress == nullptr) return FALSE;
  GMSG_STANDIN_SENT sent = {};
  sent.Mailbox = Mailbox;
  sent.Address = *pDstAddress;
  sent.MsgId = eMsgId;
  if (pData != nullptr && pDataType != nullptr && pDataType->nSizeofType > 0) {
    memcpy(sent.aBody, pData, std::min<size_t>(sizeof sent.aBody, static_cast<size_t>(pDataType->nSizeofType)));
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

constexpr U32 kSlots = 20;
struct DestinationList {
  GMSG_ADDRESS slot[kSlots];
  U32 userData[kSlots];
};

bool bIsNull(const GMSG_ADDRESS &a) {
  return a.MsgAddressType == 0 && a.uAddr.SocketAddress.u32Address == 0 && a.uAddr.SocketAddress.u32Port == 0;
}

}  // namespace

BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE, SEMA, const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port) {
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    for (Registration &r : s_registrations) {
      if (r.mbox == Mailbox) {
        r.pMap = pMsgMapInfo;
        return TRUE;
      }
    }
    s_registrations.push_back({Mailbox, pMsgMapInfo, u16Port});
  }
  log_me("network stand-in: mailbox %d registered on port %u", Mailbox, u16Port);
  GMSG_SOCKET_vListen(Mailbox, u16Port);
  SOURCE_SELECTION_STANDIN_vMailboxRegistered(Mailbox);
  return TRUE;
}

const GMSG_MAP_INFO *GMSG_STANDIN_pMap(MBOX Mailbox) {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (const Registration &r : s_registrations) {
    if (r.mbox == Mailbox) return r.pMap;
  }
  return nullptr;
}

BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive) {
  GMSG_INFO *pInfo = &pMsgReceive->MsgInfo;
  const GMSG_MAP_INFO *pRow = GMSG_STANDIN_pMap(pMsgReceive->Mailbox);
  while (pRow != nullptr && pRow->MsgIdType != 0 &&
         (pInfo->pMsgHeader == nullptr || pRow->MsgIdType != pInfo->pMsgHeader->u32MsgId)) {
    ++pRow;
  }
  BOOLEAN bHandled = FALSE;
  if (pRow != nullptr && pRow->MsgIdType != 0 && pRow->pfHandler != nullptr) {
    pInfo->pDataType = pRow->pDataType;
    bHandled = pRow->pfHandler(pMsgReceive->Mailbox, pInfo, pRow->pvParam1, pRow->pvParam2);
  }
  if (pInfo->pDataType != nullptr) {
    GMSG_STANDIN_vRelease(pInfo->pDataType, pInfo->pStructMsg);
  } else {
    H_MEMORY_vFree(pInfo->pStructMsg);
  }
  H_MEMORY_vFree(pInfo->pMsgHeader);
  pInfo->pStructMsg = nullptr;
  pInfo->pMsgHeader = nullptr;
  return bHandled;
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

BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *,
                                  void *pData, U64, const GMSG_ALT_TRANSPORT *pAlt) {
  if (pDstAddress == nullptr || pAlt == nullptr || !pAlt->bRaw) return FALSE;
  GMSG_STANDIN_SEGMENTED sent = {};
  sent.Address = *pDstAddress;
  sent.MsgId = eMsgId;
  sent.u32Length = pAlt->u32DataLength;
  if (pData != nullptr) memcpy(sent.aData, pData, std::min<size_t>(sizeof sent.aData, pAlt->u32DataLength));
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (std::find(s_failingAddresses.begin(), s_failingAddresses.end(),
                  pDstAddress->uAddr.SocketAddress.u32Address) != s_failingAddresses.end()) {
      return FALSE;  // the caller still owns the buffer
    }
    // A unit with a transport sends; without one the sends are kept for the tests to take.
    if (GMSG_SOCKET_u32ConfiguredAddress() == 0) s_segmented.push_back(sent);
  }
  if (GMSG_SOCKET_u32ConfiguredAddress() != 0 &&
      !SUDP_STANDIN_bSend(pDstAddress->uAddr.SocketAddress.u32Address, pDstAddress->uAddr.SocketAddress.u32Port,
                          static_cast<const U8 *>(pData), pAlt->u32DataLength)) {
    log_me("network stand-in: stream message of %u bytes not sent", pAlt->u32DataLength);
  }
  H_MEMORY_vFree(pData);
  return TRUE;
}

BOOLEAN U_GMSG_bDisconnect(MBOX, const GMSG_ADDRESS *pAddress) {
  if (pAddress == nullptr) return FALSE;
  GMSG_SOCKET_vDisconnect(pAddress);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_disconnects.push_back(*pAddress);
  return TRUE;
}

BOOLEAN U_GMSG_bReplyWithStatus(MBOX Mailbox, const GMSG_INFO *pMsgInfo, U32 u32Status) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr) return FALSE;
  const GMSG_STATUS status = {pMsgInfo->pMsgHeader->u32MsgId, u32Status, pMsgInfo->pMsgHeader->u64Token};
  return record(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, GMSG_ID_STATUS, &DT_GMSG_STATUS, &status);
}

std::vector<U8> GMSG_STANDIN_vSerialise(const G_DATA_TYPE *pType, const void *pvDatum) {
  std::vector<U8> au8Out;
  if (pType != nullptr && pvDatum != nullptr) write(pType, static_cast<const U8 *>(pvDatum), au8Out);
  return au8Out;
}

void *GMSG_STANDIN_pvRebuild(const G_DATA_TYPE *pType, const std::vector<U8> &au8Body) {
  if (pType == nullptr) return nullptr;
  if (pType->eDataFormat == G_DF_STRUCT && pType->DataTypes == nullptr) {
    // A structure without a description of its members may hold pointers: bytes from a peer never become one.
    log_me("network stand-in: %s body of %zu bytes from a peer not rebuilt", pType->pTypeId, au8Body.size());
    return nullptr;
  }
  if (pType->eDataFormat != G_DF_STRUCT) {
    // Anything but a described structure as it came, NUL-terminated, at least the type's size.
    const size_t szSize = std::max(au8Body.size(), static_cast<size_t>(std::max<S32>(pType->nSizeofType, 0))) + 1;
    auto *pu8 = static_cast<U8 *>(H_MEMORY_pvCalloc(1, static_cast<U32>(szSize)));
    if (!au8Body.empty()) memcpy(pu8, au8Body.data(), au8Body.size());
    return pu8;
  }
  auto *pu8 = static_cast<U8 *>(H_MEMORY_pvCalloc(1, static_cast<U32>(pType->nSizeofType)));
  U32 u32In = 0;
  if (!read(pType, au8Body, &u32In, pu8)) {
    GMSG_STANDIN_vRelease(pType, pu8);
    return nullptr;
  }
  return pu8;
}

void GMSG_STANDIN_vRelease(const G_DATA_TYPE *pType, void *pvDatum) {
  if (pvDatum == nullptr) return;
  if (pType != nullptr) release(pType, static_cast<U8 *>(pvDatum));
  H_MEMORY_vFree(pvDatum);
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

U32 U_SERVER_MONITOR_u32Allocate(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (U32 i = 0; i < SERVER_MONITOR_COUNT; ++i) {
    if (!s_monitors[i].bAllocated) {
      s_monitors[i] = {};
      s_monitors[i].bAllocated = true;
      s_monitors[i].u32IntervalMs = 60000;
      return i;
    }
  }
  log_me("network stand-in: no server monitor left");
  return SERVER_MONITOR_NONE;
}

namespace {
template <typename F>
void withMonitor(U32 u32Handle, F f) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (u32Handle < SERVER_MONITOR_COUNT && s_monitors[u32Handle].bAllocated) f(s_monitors[u32Handle]);
}
}  // namespace

void U_SERVER_MONITOR_vSetUserName(U32, const char *) {}
void U_SERVER_MONITOR_vSetMailbox(U32 u32Handle, MBOX Mailbox) {
  withMonitor(u32Handle, [&](Monitor &m) { m.mbox = Mailbox; });
}
void U_SERVER_MONITOR_vSetTimeoutInterval(U32 u32Handle, U32 u32Ms) {
  withMonitor(u32Handle, [&](Monitor &m) { m.u32IntervalMs = u32Ms; });
}
void U_SERVER_MONITOR_vSetServerAddress(U32 u32Handle, const GMSG_ADDRESS *pAddress) {
  withMonitor(u32Handle, [&](Monitor &m) { m.Address = *pAddress; });
}
void U_SERVER_MONITOR_vSetActive(U32 u32Handle, BOOLEAN bActive) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  withMonitor(u32Handle, [&](Monitor &m) {
    m.bActive = bActive;
    m.u32LastHeardMs = u32Now;
  });
}
void U_SERVER_MONITOR_vReceivedMessage(U32 u32Handle) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  withMonitor(u32Handle, [&](Monitor &m) { m.u32LastHeardMs = u32Now; });
}

void GMSG_STANDIN_vReleaseMonitor(U32 u32Handle) {
  withMonitor(u32Handle, [](Monitor &m) { m = Monitor{}; });
}

BOOLEAN GMSG_STANDIN_bMonitorActive(U32 u32Handle, GMSG_ADDRESS *pAddress) {
  BOOLEAN bActive = FALSE;
  withMonitor(u32Handle, [&](Monitor &m) {
    bActive = m.bActive ? TRUE : FALSE;
    if (pAddress != nullptr) *pAddress = m.Address;
  });
  return bActive;
}

void U_SERVER_MONITOR_vPoll(void) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  std::vector<std::pair<MBOX, GMSG_ADDRESS>> due;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    for (Monitor &m : s_monitors) {
      if (m.bAllocated && m.bActive && u32Now - m.u32LastHeardMs >= m.u32IntervalMs) {
        m.bActive = false;
        due.push_back({m.mbox, m.Address});
      }
    }
  }
  for (const auto &d : due) GMSG_STANDIN_vInjectDisconnect(d.first, CMD_ID_SERVER_MONITOR_TIMEOUT, &d.second);
}

// The message service's socket task: until it carries real sockets it only keeps the server monitors' time.
void T_GMSG_vSocketMain(void) {
  log_me("stand-in running");
  for (;;) {
    L_CLOCK_Sleep(SERVER_MONITOR_POLL_MS);
    U_SERVER_MONITOR_vPoll();
  }
}

void GMSG_STANDIN_vSetAddress(U32 u32Address) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_u32Address = u32Address;
  s_bAddressSet = true;
}

U32 GMSG_STANDIN_u32Address(void) {
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_bAddressSet) return s_u32Address;
  }
  return GMSG_SOCKET_u32ConfiguredAddress();
}

void T_ETHERNET_vGetMulticastIpAddress(U32 u32SourceType, U32 *pu32Group) {
  const U32 u32Address = GMSG_STANDIN_u32Address();
  *pu32Group = 239u | (u32SourceType == 0 ? 0u : 2u) << 8 | (u32Address & 0xFFFF0000u);
}

void GMSG_STANDIN_vSetServiceTransducer(U32 u32Transducer) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_u32ServiceTransducer = u32Transducer;
}

U32 T_SLP_CLIENT_u32GetTransducerFromServerIP(U32 u32Address, U32, U32 u32SourceClass) {
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_u32ServiceTransducer != 0) return s_u32ServiceTransducer;
  }
  return SOURCE_SELECTION_STANDIN_u32NamedTransducer(u32Address, u32SourceClass);
}

U32 GMSG_STANDIN_u32TakeSent(GMSG_STANDIN_SENT *pSent, U32 u32Max) { return take(s_sent, pSent, u32Max); }

void GMSG_vMakeSocketAddress(GMSG_ADDRESS *pAddress, U32 u32Address, U32 u32Port) {
  memset(pAddress, 0, sizeof *pAddress);
  pAddress->uAddr.SocketAddress.u32Address = u32Address;
  pAddress->uAddr.SocketAddress.u32Port = u32Port;
}

BOOLEAN GMSG_bAddressEqual(const GMSG_ADDRESS *pA, const GMSG_ADDRESS *pB) {
  return pA->MsgAddressType == 0 && pB->MsgAddressType == 0 &&
         pA->uAddr.SocketAddress.u32Address == pB->uAddr.SocketAddress.u32Address &&
         pA->uAddr.SocketAddress.u32Port == pB->uAddr.SocketAddress.u32Port;
}

void *U_NETWORKDEST_pvNew(void) { return H_MEMORY_pvCalloc(1, sizeof(DestinationList)); }

void U_NETWORKDEST_pvFree(void *pvList) { H_MEMORY_vFree(pvList); }

BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *pvList, const GMSG_ADDRESS *pMsgAddress, BOOLEAN bRegister,
                                                  U32 u32UserData) {
  auto *pList = static_cast<DestinationList *>(pvList);
  if (pList == nullptr || pMsgAddress == nullptr) return FALSE;
  BOOLEAN bRemoved = FALSE;
  for (U32 i = 0; i < kSlots; ++i) {
    if (!GMSG_bAddressEqual(&pList->slot[i], pMsgAddress)) continue;
    if (bRegister) {
      if (pList->userData[i] == u32UserData) return TRUE;
    } else if (u32UserData == 0xFFFFFFFFu || pList->userData[i] == u32UserData) {
      // The address alone (user data 0xFFFFFFFF) removes every pair it is in.
      memset(&pList->slot[i], 0, sizeof pList->slot[i]);
      bRemoved = TRUE;
      if (u32UserData != 0xFFFFFFFFu) return TRUE;
    }
  }
  if (!bRegister) return bRemoved;
  for (U32 i = 0; i < kSlots; ++i) {
    if (bIsNull(pList->slot[i])) {
      pList->slot[i] = *pMsgAddress;
      pList->userData[i] = u32UserData;
      return TRUE;
    }
  }
  return FALSE;
}

void U_NETWORKDEST_vFindUserData(void *pvList, U32 u32Address, U32 *pu32UserData) {
  auto *pList = static_cast<DestinationList *>(pvList);
  if (pList == nullptr) return;
  for (U32 i = 0; i < kSlots; ++i) {
    if (!bIsNull(pList->slot[i]) && pList->slot[i].uAddr.SocketAddress.u32Address == u32Address) {
      *pu32UserData = pList->userData[i];
      return;
    }
  }
}

GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *pvList, U32 *pu32Index, U32 *pu32UserData) {
  auto *pList = static_cast<DestinationList *>(pvList);
  if (pList == nullptr || pu32Index == nullptr) return nullptr;
  for (U32 i = *pu32Index; i < kSlots; ++i) {
    if (bIsNull(pList->slot[i])) continue;
    *pu32Index = i + 1;
    if (pu32UserData != nullptr) *pu32UserData = pList->userData[i];
    return &pList->slot[i];
  }
  *pu32Index = kSlots;
  return nullptr;
}

// The simulator's interface is taken as up unless a test says otherwise.
namespace {
std::atomic<BOOLEAN> s_bAddressReady{TRUE};
}
BOOLEAN T_ETHERNET_bIsAddressReady(void) { return s_bAddressReady.load(); }
void GMSG_STANDIN_vSetAddressReady(BOOLEAN bReady) { s_bAddressReady.store(bReady); }
