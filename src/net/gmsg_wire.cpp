// Messages over sockets: TCP send and receive of whole messages, datagrams taken in without header, raw
// datagram sends and the availability checks.
#include <string.h>

#include <algorithm>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "net/gmsg.h"
#include "net/gsocket.h"

namespace {

constexpr U32 kHeaderBytes = sizeof(GMSG_HEADER);

void dropHeader(GMSG_INFO *pMsg) {
  H_MEMORY_vFree(pMsg->pMsgHeader);
  pMsg->pMsgHeader = nullptr;
  pMsg->pRawMsg = nullptr;
}

// Reads the body behind the header already in the block: each piece after its own wait.
BOOLEAN receiveBody(GSOCKET *pSocket, GMSG_INFO *pMsg) {
  const U32 u32Size = pMsg->pMsgHeader->u32MsgSize;
  U8 *pu8Body = reinterpret_cast<U8 *>(pMsg->pMsgHeader) + kHeaderBytes;
  U32 u32Got = 0;
  bool bReadError = false;
  while (u32Got < u32Size) {
    BOOLEAN bError = FALSE;
    const S32 nWait = GSOCKET_nWait(pSocket, FALSE, GMSG_WAIT_DEFAULT_MS, &bError);
    if (nWait <= 0) {
      log_me(nWait < 0 ? "GMSG_nReceiveSocket: select error. %u bytes missing"
                       : "GMSG_nReceiveSocket: select timeout, %u bytes missing",
             static_cast<unsigned>(u32Size - u32Got));
      break;
    }
    const S32 n = GSOCKET_nReceive(pSocket, pu8Body + u32Got, static_cast<S32>(std::min(GMSG_PIECE, u32Size - u32Got)));
    if (n < 0) {
      log_me("GMSG_nReceiveSocket: receive error");
      bReadError = true;
      break;
    }
    if (n == 0) {
      log_me("GMSG_nReceiveSocket: received 0 bytes on read-ready socket");
      break;
    }
    u32Got += static_cast<U32>(n);
  }
  if (u32Got == u32Size) {
    pMsg->pRawMsg = pu8Body;
    return TRUE;
  }
  log_me("GMSG_nReceiveSocket: msg body receive size error");
  if (!bReadError) {
    log_me("GMSG_nReceiveSocket: receive = %d, msg size = %d", static_cast<int>(u32Got), static_cast<int>(u32Size));
  }
  dropHeader(pMsg);
  return FALSE;
}

}  // namespace

BOOLEAN GMSG_bSendSocket(GMSG_INFO *pMsg, GSOCKET *pSocket, BOOLEAN bFreeAfter) {
  const U32 u32Due = kHeaderBytes + pMsg->pMsgHeader->u32MsgSize;
  const U32 u32WaitMs = pMsg->u32TimeoutInMs != 0 ? pMsg->u32TimeoutInMs : GMSG_WAIT_DEFAULT_MS;
  const U8 *pu8 = reinterpret_cast<const U8 *>(pMsg->pMsgHeader);
  U32 u32Sent = 0;
  while (u32Sent < u32Due) {
    BOOLEAN bError = FALSE;
    const S32 nWait = GSOCKET_nWait(pSocket, TRUE, u32WaitMs, &bError);
    if (nWait < 0) {
      log_me("GMSG_bSendSocket: select() error.");
      break;
    }
    if (nWait == 0) {
      log_me("GMSG_bSendSocket: select() timeout");
      break;
    }
    if (bError) {
      log_me("GMSG_bSendSocket: select() error on socket");
      break;
    }
    const S32 n = GSOCKET_nSend(pSocket, pu8 + u32Sent, static_cast<S32>(std::min(GMSG_PIECE, u32Due - u32Sent)));
    if (n < 0) {
      log_me("GMSG_bSendSocket: send() error.");
      break;
    }
    if (n == 0) {
      log_me("GMSG_bSendSocket: sent 0 bytes on write-ready socket");
      break;
    }
    u32Sent += static_cast<U32>(n);
  }
  const BOOLEAN bSent = u32Sent == u32Due ? TRUE : FALSE;
  if (!bSent) {
    log_me("GMSG_bSendSocket: msg send size error");
    log_me("GMSG_bSendSocket: send = %d, msg size = %d", static_cast<int>(u32Sent), static_cast<int>(u32Due));
  }
  if (bFreeAfter) {
    GMSG_bFree(pMsg);
    H_MEMORY_vFree(pMsg);
  }
  return bSent;
}

BOOLEAN GMSG_bReceiveSocket(GSOCKET *pSocket, GMSG_INFO *pMsg) {
  *pMsg = GMSG_INFO{};
  pMsg->bReceived = TRUE;
  pMsg->pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvMalloc(kHeaderBytes));
  const S32 n = GSOCKET_nReceive(pSocket, pMsg->pMsgHeader, static_cast<S32>(kHeaderBytes));
  const char *pcError = n < 0                                           ? "GMSG_nReceiveSocket: msg header receive error"
                        : n != static_cast<S32>(kHeaderBytes)           ? "GMSG_nReceiveSocket: msg header size error"
                        : pMsg->pMsgHeader->u32MsgSignature != GMSG_SIGNATURE ? "GMSG_nReceiveSocket: msg header signature error"
                                                                        : nullptr;
  if (pcError != nullptr) {
    log_me("%s", pcError);
    dropHeader(pMsg);
    return FALSE;
  }
  const U32 u32Size = pMsg->pMsgHeader->u32MsgSize;
  if (u32Size == 0) return TRUE;
  // A peer's size is believed only up to what a sender can compose: a larger block would stop the unit.
  void *pvBlock = u32Size <= GMSG_BODY_LARGEST ? H_MEMORY_pvMallocNoWait(kHeaderBytes + u32Size) : nullptr;
  if (pvBlock == nullptr) {
    log_me("GMSG_nReceiveSocket: msg body receive size error");
    log_me("GMSG_nReceiveSocket: receive = 0, msg size = %u", static_cast<unsigned>(u32Size));
    dropHeader(pMsg);
    return FALSE;
  }
  memcpy(pvBlock, pMsg->pMsgHeader, kHeaderBytes);
  H_MEMORY_vFree(pMsg->pMsgHeader);
  pMsg->pMsgHeader = static_cast<GMSG_HEADER *>(pvBlock);
  return receiveBody(pSocket, pMsg);
}

BOOLEAN GMSG_bReceiveUDPSocket(GSOCKET *pSocket, GMSG_INFO *pMsg) {
  *pMsg = GMSG_INFO{};
  pMsg->pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvCalloc(1, GMSG_BLOCK_FIRST));
  U8 *pu8Body = reinterpret_cast<U8 *>(pMsg->pMsgHeader) + kHeaderBytes;
  const S32 n = GSOCKET_nReceiveFrom(pSocket, pu8Body, static_cast<S32>(GMSG_DATAGRAM_LARGEST));
  if (n <= 0) {
    log_me(n < 0 ? "GMSG_nReceiveUDPSocket: msg receive error" : "GMSG_nReceiveSocket: msg body receive size error");
    dropHeader(pMsg);
    return FALSE;
  }
  pMsg->pMsgHeader->u32MsgId = GMSG_ID_RADAR_RECEIVE_DATA;
  pMsg->pMsgHeader->u32MsgSize = static_cast<U32>(n);
  pMsg->pRawMsg = pu8Body;
  pMsg->bReceived = TRUE;
  return TRUE;
}

BOOLEAN GMSG_bSendSocketUDP(GSOCKET *pSocket, const void *pvData, U32 u32Length, const GMSG_ADDRESS *pDstAddress) {
  if (u32Length == 0) return FALSE;
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = pDstAddress->uAddr.SocketAddress.u32Address;
  to.sin_port = htons(static_cast<U16>(pDstAddress->uAddr.SocketAddress.u32Port));
  if (sendto(pSocket->nSocket, pvData, u32Length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to), sizeof to) !=
      static_cast<ssize_t>(u32Length)) {
    log_me("GMSG_bSendSocketUDP: send error");
    return FALSE;
  }
  return TRUE;
}

BOOLEAN GMSG_bMsgAvailable(GSOCKET *pSocket, GMSG_HEADER *pHeader) {
  GMSG_HEADER header;
  return GSOCKET_nDataAvailable(pSocket, pHeader != nullptr ? pHeader : &header, static_cast<S32>(kHeaderBytes)) ==
                 static_cast<S32>(kHeaderBytes)
             ? TRUE
             : FALSE;
}

BOOLEAN GMSG_bMsgAvailableUdp(GSOCKET *pSocket, U8 *pu8Buffer) {
  U8 u8;
  return GSOCKET_nDataAvailableUdp(pSocket, pu8Buffer != nullptr ? pu8Buffer : &u8, 1) >= 1 ? TRUE : FALSE;
}

BOOLEAN GMSG_bMsgAvailableAll(GSOCKET *pSocket, void *pvBuffer, BOOLEAN bDatagram) {
  return bDatagram ? GMSG_bMsgAvailableUdp(pSocket, static_cast<U8 *>(pvBuffer))
                   : GMSG_bMsgAvailable(pSocket, static_cast<GMSG_HEADER *>(pvBuffer));
}

BOOLEAN GMSG_bNewSocket(GSOCKET *pSocket, const GMSG_ADDRESS *pDstAddress) {
  if (!GSOCKET_bCreate(pSocket, pDstAddress->uAddr.SocketAddress.u32Address, pDstAddress->uAddr.SocketAddress.u32Port,
                       FALSE, 0, TRUE)) {
    log_me("GMSG_bNewSocket: create socket error");
    return FALSE;
  }
  if (!GSOCKET_bConnect(pSocket)) {
    log_me("GMSG_bNewSocket: connect to socket error");
    return FALSE;
  }
  return TRUE;
}
