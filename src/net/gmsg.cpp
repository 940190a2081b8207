// The envelope: addresses and their descriptors, composing, adopting and releasing messages.
#include "net/gmsg.h"

#include <string.h>

#include <atomic>

#include "kernel/log.h"
#include "kernel/memory.h"

namespace {
const G_DATA_TYPE *const s_apSocketAddressMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32,
                                                        &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_apAddressMembers[] = {&DT_UNSIGNED32, &DT_GSOCKET_ADDRESS, nullptr};
// Reply tokens of this process's requests: 1, 2, 3 ... from start-up.
std::atomic<U64> s_u64LastReplyToken{0};

constexpr U32 kHeaderBytes = sizeof(GMSG_HEADER);
}  // namespace

// A queue address travels in the same 16 bytes, its name bytes unchanged.
const G_DATA_TYPE DT_GSOCKET_ADDRESS = {.pTypeId = "DT_GSOCKET_ADDRESS",
                                        .eDataFormat = G_DF_STRUCT,
                                        .nVersion = 1,
                                        .nSizeofType = sizeof(GSOCKET_ADDRESS),
                                        .DataTypes = s_apSocketAddressMembers};
const G_DATA_TYPE DT_GMSG_ADDRESS = {.pTypeId = "DT_GMSG_ADDRESS",
                                     .eDataFormat = G_DF_STRUCT,
                                     .nVersion = 1,
                                     .nSizeofType = sizeof(GMSG_ADDRESS),
                                     .DataTypes = s_apAddressMembers};

void GMSG_vMakeSocketAddress(GMSG_ADDRESS *pAddress, U32 u32Address, U32 u32Port) {
  memset(pAddress, 0, sizeof *pAddress);
  pAddress->MsgAddressType = GMSG_ADDRESS_SOCKET;
  pAddress->uAddr.SocketAddress.u32Address = u32Address;
  pAddress->uAddr.SocketAddress.u32Port = u32Port;
}

BOOLEAN GMSG_bAddressEqual(const GMSG_ADDRESS *pA, const GMSG_ADDRESS *pB) {
  return pA->MsgAddressType == GMSG_ADDRESS_SOCKET && pB->MsgAddressType == GMSG_ADDRESS_SOCKET &&
                 pA->uAddr.SocketAddress.u32Address == pB->uAddr.SocketAddress.u32Address &&
                 pA->uAddr.SocketAddress.u32Port == pB->uAddr.SocketAddress.u32Port
             ? TRUE
             : FALSE;
}

BOOLEAN GMSG_bCreate(GMSG_INFO *pMsg, const GMSG_ADDRESS *pSrcAddress, GMSG_ID_TYPE eMsgId,
                     const G_DATA_TYPE *pDataType, const void *pvDatum, U32 u32Flags) {
  auto *pHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvMalloc(pDataType != nullptr ? GMSG_BLOCK_FIRST : kHeaderBytes));
  memset(pHeader, 0, kHeaderBytes);
  pHeader->u32MsgSignature = GMSG_SIGNATURE;
  pHeader->u32MsgId = eMsgId;
  pHeader->u32MsgFlags = u32Flags;
  if (pSrcAddress != nullptr) pHeader->SrcAddress = *pSrcAddress;
  pHeader->u64Token = GMSG_NO_TOKEN;
  *pMsg = GMSG_INFO{};
  pMsg->pMsgHeader = pHeader;
  pMsg->pDataType = pDataType;
  pMsg->pStructMsg = const_cast<void *>(pvDatum);  // the sender's: never released here
  return TRUE;
}

BOOLEAN GMSG_bSerialize(GMSG_INFO *pMsg) {
  const G_DATA_TYPE *pType = pMsg->pDataType;
  pMsg->pRawMsg = nullptr;
  pMsg->pMsgHeader->u32MsgSize = 0;
  if (pType == nullptr) return TRUE;
  S32 nResult = DATATYPE_UNSUPPORTED;
  for (U32 u32Block = GMSG_BLOCK_FIRST; pMsg->pStructMsg != nullptr;) {
    U8 *pu8Body = reinterpret_cast<U8 *>(pMsg->pMsgHeader) + kHeaderBytes;
    S32 nFree = static_cast<S32>(u32Block - kHeaderBytes), nWritten = 0;
    nResult = pType->pfSerialize(pMsg->pStructMsg, &pu8Body, &nFree, &nWritten, pType);
    if (nResult >= 0) {
      pMsg->pRawMsg = reinterpret_cast<U8 *>(pMsg->pMsgHeader) + kHeaderBytes;
      pMsg->pMsgHeader->u32MsgSize = static_cast<U32>(nWritten);
      return TRUE;
    }
    if (nResult != DATATYPE_TOO_SHORT || u32Block >= GMSG_BLOCK_LARGEST) break;
    u32Block *= 4;
    pMsg->pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvRealloc(pMsg->pMsgHeader, u32Block));
  }
  log_me("GMSG_bSerialize: serialization error");
  H_MEMORY_vFree(pMsg->pMsgHeader);
  pMsg->pMsgHeader = nullptr;
  return FALSE;
}

BOOLEAN GMSG_bAddress(GMSG_INFO *pMsg, const GMSG_ADDRESS *pDstAddress, U64 u64Token) {
  if (pDstAddress != nullptr) {
    pMsg->pMsgHeader->DstAddress = *pDstAddress;
  } else {
    memset(&pMsg->pMsgHeader->DstAddress, 0, sizeof(GMSG_ADDRESS));
  }
  pMsg->pMsgHeader->u64Token = u64Token;
  return TRUE;
}

BOOLEAN GMSG_bCompose(GMSG_INFO *pMsg, const GMSG_ADDRESS *pSrcAddress, const GMSG_ADDRESS *pDstAddress,
                      GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType, const void *pvDatum, U64 u64Token,
                      U64 u64ReplyToken, U32 u32Flags, BOOLEAN bDatagram, U32 u32DatagramLength) {
  GMSG_bCreate(pMsg, pSrcAddress, eMsgId, pDataType, pvDatum, u32Flags);
  if (bDatagram) {
    pMsg->u32UdpLength = u32DatagramLength;  // the raw bytes stay at the caller's datum
  } else if (!GMSG_bSerialize(pMsg)) {
    return FALSE;
  }
  GMSG_bAddress(pMsg, pDstAddress, u64Token);
  pMsg->pMsgHeader->u64ReplyToken =
      (u32Flags & GMSG_FLAG_REQUEST) != 0 ? s_u64LastReplyToken.fetch_add(1) + 1 : u64ReplyToken;
  return TRUE;
}

BOOLEAN GMSG_bParse(GMSG_INFO *pMsg, const G_DATA_TYPE *pDataType) {
  pMsg->pDataType = pDataType;
  pMsg->pStructMsg = nullptr;
  if (pDataType == nullptr || pMsg->pMsgHeader == nullptr) return TRUE;
  void *pvDatum = nullptr;
  S32 nRemaining = static_cast<S32>(pMsg->pMsgHeader->u32MsgSize), nRead = 0;
  const auto *pu8Body = reinterpret_cast<const U8 *>(pMsg->pMsgHeader) + kHeaderBytes;
  const S32 nResult = pDataType->pfDeserialize(&pvDatum, pu8Body, &nRemaining, &nRead, pDataType);
  if (nResult < 0) {
    log_me("GMSG_bParse: %s body of %u bytes not rebuilt (%d)", pDataType->pTypeId,
           static_cast<unsigned>(pMsg->pMsgHeader->u32MsgSize), static_cast<int>(nResult));
    if (pvDatum != nullptr) pDataType->pfDeallocate(pvDatum, TRUE, pDataType);
    return TRUE;
  }
  pMsg->pStructMsg = pvDatum;
  return TRUE;
}

BOOLEAN GMSG_bReceiveSocketAdapter(void *pvMessage, U32 u32Length, GMSG_INFO *pMsg) {
  *pMsg = GMSG_INFO{};
  if (pvMessage == nullptr) return FALSE;
  const char *pcError = nullptr;
  const auto *pHeader = static_cast<const GMSG_HEADER *>(pvMessage);
  if (u32Length < kHeaderBytes) {
    pcError = "GMSG_nReceiveSocketAdapter: msg header size error";
  } else if (memcmp(pvMessage, "GMSG", 4) != 0) {
    pcError = "GMSG_nReceiveSocketAdapter: msg header signature error";
  } else if (pHeader->u32MsgSize > u32Length - kHeaderBytes) {
    // The body would be read past the block's end when the map rebuilds it.
    pcError = "GMSG_nReceiveSocketAdapter: msg body size error";
  }
  if (pcError != nullptr) {
    log_me("%s", pcError);
    H_MEMORY_vFree(pvMessage);
    return FALSE;
  }
  pMsg->pMsgHeader = static_cast<GMSG_HEADER *>(pvMessage);
  pMsg->bReceived = TRUE;
  if (pHeader->u32MsgSize != 0) pMsg->pRawMsg = static_cast<U8 *>(pvMessage) + kHeaderBytes;
  return TRUE;
}

BOOLEAN GMSG_bFree(GMSG_INFO *pMsg) {
  if (pMsg->bReceived) {
    if (pMsg->pDataType != nullptr && pMsg->pStructMsg != nullptr) {
      pMsg->pDataType->pfDeallocate(pMsg->pStructMsg, TRUE, pMsg->pDataType);
    }
    if (pMsg->bReply && pMsg->pRequestDataType != nullptr && pMsg->pRequestMsg != nullptr) {
      pMsg->pRequestDataType->pfDeallocate(pMsg->pRequestMsg, TRUE, pMsg->pRequestDataType);
    }
    pMsg->pStructMsg = nullptr;
    pMsg->pRequestMsg = nullptr;
  }
  H_MEMORY_vFree(pMsg->pMsgHeader);
  pMsg->pMsgHeader = nullptr;
  pMsg->pRawMsg = nullptr;
  return TRUE;
}
