// The routing task: registered mailboxes, connections made on demand and kept, every send, the hand-off of
// received messages to their owners, the dispatch through a mailbox's map in the owner's task, and the
// 250 ms sweep that answers unanswered requests with status 3.
#include <string.h>

#include <atomic>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/task_table.h"
#include "kernel/timer.h"
#include "net/ethernet_address.h"
#include "net/gmsg_nodes.h"
#include "net/sudp.h"
#include "settings/database.h"

namespace {

GMSG_REG_MAILBOX_NODE *s_pHead = nullptr;  // mutex 75
std::atomic<bool> s_bShutdown{false};
TIMER_INFO *s_pTimer = nullptr;

struct ListLock {
  ListLock() { L_MUTEX_LockWait(RES_GMSG_MBOX_LIST); }
  ~ListLock() { L_MUTEX_Unlock(RES_GMSG_MBOX_LIST); }
};
struct NodeLock {
  RESOURCE res;
  explicit NodeLock(const GMSG_REG_MAILBOX_NODE *pNode) : res(pNode->Mailbox.MsgSocketInfo.SocketInfoMutex) {
    L_MUTEX_LockWait(res);
  }
  ~NodeLock() { L_MUTEX_Unlock(res); }
};

// Under mutex 75; marked nodes only when asked for.
GMSG_REG_MAILBOX_NODE *findMailbox(MBOX Mailbox, bool bMarkedToo) {
  for (GMSG_REG_MAILBOX_NODE *p = s_pHead; p != nullptr; p = p->pNext) {
    if (p->Mailbox.RtxcMailbox == Mailbox && (bMarkedToo || !p->Mailbox.bMarkForDelete)) return p;
  }
  return nullptr;
}

void postDisconnect(MBOX Mailbox, const GMSG_ADDRESS &address) {
  auto *pMsg = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_DISCONNECT)));
  pMsg->header.Cmd = CMD_ID_GMSG_DISCONNECT;
  pMsg->Mailbox = Mailbox;
  pMsg->Address = address;
  if (L_MBOX_Send(Mailbox, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

void freeRequest(GMSG_REQUEST_NODE *pRequest) {
  if (pRequest->MsgRequest.pDataType != nullptr && pRequest->MsgRequest.pData != nullptr) {
    pRequest->MsgRequest.pDataType->pfDeallocate(pRequest->MsgRequest.pData, TRUE, pRequest->MsgRequest.pDataType);
  }
  H_MEMORY_vFree(pRequest);
}

// Under mutex 75 and the node's lock: unlinks, tells the owner, closes.
void removeSocketNode(GMSG_REG_MAILBOX_NODE *pMailbox, GMSG_SOCKET_NODE *pNode) {
  for (GMSG_SOCKET_NODE **pp = &pMailbox->Mailbox.MsgSocketInfo.pHead; *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp == pNode) {
      *pp = pNode->pNext;
      break;
    }
  }
  GMSG_ADDRESS address = {};
  if (pNode->bAddressSet) address = pNode->MsgSocket.MsgAddress;
  postDisconnect(pMailbox->Mailbox.RtxcMailbox, address);
  if (!pNode->bOwnSocket) GSOCKET_bClose(&pNode->MsgSocket.Socket);
  H_MEMORY_vFree(pNode);
}

// Under mutex 75. The mailbox's connections go with it, each told to the owner.
void removeMailboxNode(GMSG_REG_MAILBOX_NODE *pNode) {
  for (GMSG_REG_MAILBOX_NODE **pp = &s_pHead; *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp == pNode) {
      *pp = pNode->pNext;
      break;
    }
  }
  {
    NodeLock lock(pNode);
    while (GMSG_REQUEST_NODE *pRequest = pNode->Mailbox.MsgRequestInfo.pHead) {
      pNode->Mailbox.MsgRequestInfo.pHead = pRequest->pNext;
      freeRequest(pRequest);
    }
    while (GMSG_SOCKET_NODE *pSocket = pNode->Mailbox.MsgSocketInfo.pHead) removeSocketNode(pNode, pSocket);
  }
  GSOCKET_bClose(&pNode->Mailbox.MsgObject);
  H_MEMORY_vFree(pNode);
}

// Under mutex 75: removes now, or marks while in use; TRUE when removed now.
bool deleteMailboxNode(GMSG_REG_MAILBOX_NODE *pNode) {
  if (pNode->Mailbox.nReading > 0 || pNode->Mailbox.nAccess > 0) {
    pNode->Mailbox.bMarkForDelete = TRUE;
    return false;
  }
  removeMailboxNode(pNode);
  return true;
}

const char *className(U32 u32MsgId) {
  const U32 u32Class = u32MsgId >> 16;
  return u32Class < SERVICE_CLASS_COUNT ? s_cServiceClass[u32Class] : "Unknown";
}

void logUnhandled(const GMSG_INFO *pMsg) {
  const U32 u32Id = pMsg->pMsgHeader->u32MsgId;
  log_me("Unhandled Message - Class: %s, Offset: %d", className(u32Id), static_cast<int>(u32Id & 0xFFFF));
}

// Pairs a received reply with its pending request (which it takes over) before the owner sees it.
void handleReplies(GMSG_REG_MAILBOX_NODE *pMailbox, GMSG_INFO *pMsg) {
  if ((pMsg->pMsgHeader->u32MsgFlags & GMSG_FLAG_REPLY) == 0) return;
  GMSG_REQUEST_NODE *pFound = nullptr;
  {
    ListLock list;
    NodeLock lock(pMailbox);
    for (GMSG_REQUEST_NODE **pp = &pMailbox->Mailbox.MsgRequestInfo.pHead; *pp != nullptr; pp = &(*pp)->pNext) {
      if ((*pp)->MsgRequest.u64ReplyToken == pMsg->pMsgHeader->u64ReplyToken) {
        pFound = *pp;
        *pp = pFound->pNext;
        break;
      }
    }
  }
  if (pFound == nullptr) {
    log_me("GMSG_bHandleReplies: unable to find request");
    log_me("GMSG_bHandleSynchronously: Got unmatched reply.");
    return;
  }
  pMsg->bReply = TRUE;
  pMsg->pRequestDataType = pFound->MsgRequest.pDataType;
  pMsg->pRequestMsg = pFound->MsgRequest.pData;
  pFound->MsgRequest.pData = nullptr;
  freeRequest(pFound);
}

bool addRequest(GMSG_REG_MAILBOX_NODE *pMailbox, const GMSG_INFO *pMsg) {
  auto *pNew = static_cast<GMSG_REQUEST_NODE *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_REQUEST_NODE)));
  const GMSG_HEADER *pHeader = pMsg->pMsgHeader;
  pNew->MsgRequest = {pHeader->u32MsgId, GMSG_REQUEST_TICKS, pHeader->u64Token, pHeader->u64ReplyToken,
                      pMsg->pDataType, nullptr};
  if (pMsg->pDataType != nullptr) {
    GMSG_INFO copy = *pMsg;  // the caller's datum stays where it is
    GMSG_bParse(&copy, pMsg->pDataType);
    pNew->MsgRequest.pData = copy.pStructMsg;
  }
  ListLock list;
  NodeLock lock(pMailbox);
  GMSG_REQUEST_NODE **pp = &pMailbox->Mailbox.MsgRequestInfo.pHead;
  for (; *pp != nullptr; pp = &(*pp)->pNext) {
    if ((*pp)->MsgRequest.u64ReplyToken == pHeader->u64ReplyToken) {
      log_me("GMSG_bAddRequest: token not unique.");
      freeRequest(pNew);
      return false;
    }
  }
  *pp = pNew;
  return true;
}

// Posts a received message to the owner as command 117, one more reader of the mailbox.
void handOff(GMSG_REG_MAILBOX_NODE *pMailbox, const GMSG_INFO &info) {
  auto *pReceive = static_cast<MSG_GMSG_RECEIVE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_RECEIVE)));
  pReceive->header.Cmd = CMD_ID_GMSG_RECEIVE;
  pReceive->Mailbox = pMailbox->Mailbox.RtxcMailbox;
  pReceive->MsgInfo = info;
  {
    ListLock list;
    ++pMailbox->Mailbox.nReading;
  }
  if (L_MBOX_Send(pMailbox->Mailbox.RtxcMailbox, pReceive, 3, 0) != 0) {
    GMSG_bFree(&pReceive->MsgInfo);
    H_MEMORY_vFree(pReceive);
    U_GMSG_bReleaseMailboxNode(pMailbox, TRUE);
  }
}

bool initSocketMailbox(GMSG_MAILBOX *pMailbox, U16 u16Port) {
  U32 u32Address = 0;
  if (!pMailbox->bUdp) {
    U32 u32Host = 0;
    if (!GSOCKET_bGetUnitAddress(&u32Host)) {
      log_me("GMSG_bInitSocketMailbox: error getting address");
      return false;
    }
    u32Address = htonl(u32Host);
  }
  const BOOLEAN bMade = pMailbox->bUdp
                            ? GSOCKET_bCreateUdp(&pMailbox->MsgObject, 0, u16Port, TRUE, GMSG_LISTEN_BACKLOG, TRUE)
                            : GSOCKET_bCreate(&pMailbox->MsgObject, u32Address, u16Port, TRUE, GMSG_LISTEN_BACKLOG, TRUE);
  if (!bMade) {
    log_me("GMSG_bInitSocketMailbox: failed to create socket");
    return false;
  }
  if (pMailbox->bUdp && !GSOCKET_bSetBroadcastOptions(&pMailbox->MsgObject)) {
    log_me("GMSG_bInitSocketMailbox: fail to set as broadcast");
    GSOCKET_bClose(&pMailbox->MsgObject);
    return false;
  }
  GMSG_vMakeSocketAddress(&pMailbox->MsgAddress, u32Address, u16Port);
  log_me("GMSG_bInitSocketMailbox: mailbox %d listens on %u.%u.%u.%u:%u%s", pMailbox->RtxcMailbox,
         u32Address & 0xFF, u32Address >> 8 & 0xFF, u32Address >> 16 & 0xFF, u32Address >> 24,
         static_cast<unsigned>(u16Port), pMailbox->bUdp ? " (datagrams)" : "");
  return true;
}

void handleRegister(MSG_GMSG_REGISTER *pMsg) {
  auto *pNode = static_cast<GMSG_REG_MAILBOX_NODE *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_REG_MAILBOX_NODE)));
  GMSG_MAILBOX &m = pNode->Mailbox;
  m.RtxcMailbox = pMsg->Mailbox;
  m.RtxcSema = pMsg->Sema;
  m.pMsgMapInfoArray = pMsg->pMsgMapInfo;
  m.MsgRequestInfo.RequestMutex = pMsg->ResLock;
  m.MsgSocketInfo.SocketInfoMutex = pMsg->ResLock;
  m.bUdp = pMsg->bUdp;
  m.MsgObject.nSocket = -1;
  pMsg->bSuccess = initSocketMailbox(&m, pMsg->u16Port) ? TRUE : FALSE;
  if (pMsg->bSuccess) {
    ListLock list;
    pNode->pNext = s_pHead;
    s_pHead = pNode;
  } else {
    H_MEMORY_vFree(pNode);
  }
  U_GMSG_vSignal(pMsg->Mailbox);
}

void handleUnregister(MSG_GMSG_UNREGISTER *pMsg) {
  {
    ListLock list;
    GMSG_REG_MAILBOX_NODE *pNode = findMailbox(pMsg->Mailbox, false);
    pMsg->bSuccess = pNode != nullptr && deleteMailboxNode(pNode) ? TRUE : FALSE;
  }
  U_GMSG_vSignal(pMsg->Mailbox);
}

// Finds a mailbox that the socket-watching task holds for us (marked or not).
GMSG_REG_MAILBOX_NODE *heldMailbox(MBOX Mailbox) {
  ListLock list;
  return findMailbox(Mailbox, true);
}

void handleNewMessage(MSG_GMSG_NEW_MESSAGE *pMsg) {
  GMSG_REG_MAILBOX_NODE *pMailbox = heldMailbox(pMsg->Mailbox);
  if (pMailbox == nullptr) {
    log_me("T_GMSG_vHandleNewMessage: Mailbox Node not found");
    L_SEMA_Signal(SEMA_GMSG_SELECT);
    return;
  }
  GMSG_SOCKET_NODE *pSocket = nullptr;
  {
    ListLock list;
    NodeLock lock(pMailbox);
    for (GMSG_SOCKET_NODE *p = pMailbox->Mailbox.MsgSocketInfo.pHead; p != nullptr; p = p->pNext) {
      if (p->MsgSocket.Socket.nSocket == pMsg->nSocket) pSocket = p;
    }
  }
  if (pSocket == nullptr) {
    log_me("T_GMSG_vHandleNewMessage: Socket Node not found");
  } else if (pMailbox->Mailbox.bUdp) {
    GMSG_INFO info;
    if (GMSG_bMsgAvailableUdp(&pSocket->MsgSocket.Socket, nullptr) &&
        GMSG_bReceiveUDPSocket(&pSocket->MsgSocket.Socket, &info)) {
      handOff(pMailbox, info);
    }
    U_GMSG_bReleaseSocketNode(pMailbox, pSocket, TRUE);
  } else {
    bool bGone = false;
    for (U32 n = 0; n < GMSG_MESSAGES_PER_WAKE && GMSG_bMsgAvailable(&pSocket->MsgSocket.Socket, nullptr); ++n) {
      GMSG_INFO info;
      if (!GMSG_bReceiveSocket(&pSocket->MsgSocket.Socket, &info)) {
        log_me("T_GMSG_vHandleNewMessage: Receive Message Failure");
        U_GMSG_bReleaseSocketNode(pMailbox, pSocket, TRUE);
        U_GMSG_bDeleteSocketNode(pMailbox, pSocket);
        bGone = true;
        break;
      }
      handleReplies(pMailbox, &info);
      {
        ListLock list;
        if (!pSocket->bAddressSet) {
          pSocket->MsgSocket.MsgAddress = info.pMsgHeader->SrcAddress;
          pSocket->bAddressSet = TRUE;
          pSocket->bReadOnly = GMSG_bAddressEqual(&info.pMsgHeader->SrcAddress, &pMailbox->Mailbox.MsgAddress);
        }
      }
      handOff(pMailbox, info);
    }
    if (!bGone) U_GMSG_bReleaseSocketNode(pMailbox, pSocket, TRUE);
  }
  U_GMSG_bReleaseMailboxNode(pMailbox, TRUE);
  U_GMSG_vSignal(pMsg->Mailbox);
}

void handleNewMessageExt(MSG_GMSG_NEW_MESSAGE_EXT *pMsg) {
  GMSG_REG_MAILBOX_NODE *pMailbox = U_GMSG_pAcquireMailboxNodeById(pMsg->Mailbox);
  if (pMailbox == nullptr) {
    log_me("T_GMSG_vHandleNewMessage: Socket Node not found");
    H_MEMORY_vFree(pMsg->cpMessageBody);
  } else {
    GMSG_INFO info;
    if (GMSG_bReceiveSocketAdapter(pMsg->cpMessageBody, pMsg->u32MessageLength, &info)) handOff(pMailbox, info);
    U_GMSG_bReleaseMailboxNode(pMailbox, FALSE);
  }
  pMsg->cpMessageBody = nullptr;
  L_SEMA_Signal(SEMA_GMSG_SELECT);
}

// A connection to the destination for writing, one writer more; made when there is none.
GMSG_SOCKET_NODE *writerTo(GMSG_REG_MAILBOX_NODE *pMailbox, const GMSG_ADDRESS &dst) {
  {
    ListLock list;
    NodeLock lock(pMailbox);
    for (GMSG_SOCKET_NODE *p = pMailbox->Mailbox.MsgSocketInfo.pHead; p != nullptr; p = p->pNext) {
      if (!p->bMarkForDelete && !p->bReadOnly && p->bAddressSet && GMSG_bAddressEqual(&p->MsgSocket.MsgAddress, &dst)) {
        ++p->nWriting;
        return p;
      }
    }
  }
  GSOCKET socket;
  if (!GMSG_bNewSocket(&socket, &dst)) return nullptr;
  const BOOLEAN bToSelf = GMSG_bAddressEqual(&dst, &pMailbox->Mailbox.MsgAddress);
  GMSG_SOCKET_NODE *pNode = U_GMSG_pAddNewSocketNode(pMailbox, &socket, &dst, bToSelf, FALSE);
  ListLock list;
  ++pNode->nWriting;
  return pNode;
}

void handleSend(MSG_GMSG_SEND *pMsg) {
  GMSG_INFO *pInfo = &pMsg->MsgInfo;
  pMsg->bSuccess = FALSE;
  GMSG_REG_MAILBOX_NODE *pMailbox = nullptr;
  if (!T_ETHERNET_bIsAddressReady()) {
    // No address: nothing is opened.
  } else if ((pMailbox = U_GMSG_pAcquireMailboxNodeById(pMsg->Mailbox)) == nullptr) {
    log_me("T_GMSG_vHandleNewMessage: Mailbox Node not found");
  } else {
    pInfo->pMsgHeader->SrcAddress = pMailbox->Mailbox.MsgAddress;
    const GMSG_ADDRESS dst = pInfo->pMsgHeader->DstAddress;
    if (pMailbox->Mailbox.bUdp) {
      pMsg->bSuccess = pInfo->u32UdpLength != 0 && GMSG_bSendSocketUDP(&pMailbox->Mailbox.MsgObject,
                                                                        pInfo->pStructMsg, pInfo->u32UdpLength, &dst);
      if (!pMsg->bSuccess) log_me("T_GMSG_vHandleSendMessage: Handle UDP Send Failure");
    } else if (GMSG_SOCKET_NODE *pSocket = writerTo(pMailbox, dst); pSocket == nullptr) {
      log_me("T_GMSG_vHandleSendMessage: Socket Node not found");
    } else {
      bool bOk = true;
      if ((pInfo->pMsgHeader->u32MsgFlags & GMSG_FLAG_REQUEST) != 0 && !addRequest(pMailbox, pInfo)) {
        log_me("GMSG_bCommonSend: add request fail");
        log_me("T_GMSG_vHandleSendMessage: Handle Request Failure");
        bOk = false;
      } else if (!GMSG_bSendSocket(pInfo, &pSocket->MsgSocket.Socket, FALSE)) {
        log_me("T_GMSG_vHandleSendMessage: Send Failure");
        bOk = false;
      }
      if (!bOk) U_GMSG_bDeleteSocketNode(pMailbox, pSocket);
      U_GMSG_bReleaseSocketNode(pMailbox, pSocket, FALSE);
      pMsg->bSuccess = bOk ? TRUE : FALSE;
    }
    U_GMSG_bReleaseMailboxNode(pMailbox, FALSE);
  }
  pInfo->bReceived = FALSE;  // the caller's datum is not ours
  GMSG_bFree(pInfo);
}

// The sweep: every pending request one tick older; each newly expired one answered with status 3 from the
// mailbox to itself, which travels as any reply and takes the request out.
void onTimer() {
  {
    ListLock list;
    for (GMSG_REG_MAILBOX_NODE *p = s_pHead; p != nullptr; p = p->pNext) {
      NodeLock lock(p);
      for (GMSG_REQUEST_NODE *r = p->Mailbox.MsgRequestInfo.pHead; r != nullptr; r = r->pNext) {
        if (r->MsgRequest.s32RequestTimeout > 0) --r->MsgRequest.s32RequestTimeout;
      }
    }
  }
  for (;;) {
    GMSG_REG_MAILBOX_NODE *pMailbox = nullptr;
    GMSG_REQUEST expired = {};
    {
      ListLock list;
      for (GMSG_REG_MAILBOX_NODE *p = s_pHead; p != nullptr && pMailbox == nullptr; p = p->pNext) {
        if (p->Mailbox.bMarkForDelete) continue;
        NodeLock lock(p);
        for (GMSG_REQUEST_NODE *r = p->Mailbox.MsgRequestInfo.pHead; r != nullptr; r = r->pNext) {
          if (r->MsgRequest.s32RequestTimeout == 0) {
            r->MsgRequest.s32RequestTimeout = -1;
            expired = r->MsgRequest;
            pMailbox = p;
            ++p->Mailbox.nAccess;
            break;
          }
        }
      }
    }
    if (pMailbox == nullptr) return;
    const GMSG_STATUS status = {GMSG_STATUS_TIMED_OUT, expired.u32MsgId, expired.u64Token};
    U_GMSG_bSend(pMailbox->Mailbox.RtxcMailbox, &pMailbox->Mailbox.MsgAddress, GMSG_ID_STATUS, &DT_GMSG_STATUS,
                 &status, expired.u64Token, expired.u64ReplyToken, GMSG_FLAG_REPLY, FALSE, 0, 0, nullptr);
    U_GMSG_bReleaseMailboxNode(pMailbox, FALSE);
  }
}

void shutDown() {
  s_bShutdown = true;
  if (s_pTimer != nullptr) {
    L_TIMER_Stop(s_pTimer);
    L_TIMER_Release(s_pTimer);
    s_pTimer = nullptr;
  }
  ListLock list;
  for (GMSG_REG_MAILBOX_NODE *p = s_pHead; p != nullptr; p = p->pNext) {
    NodeLock lock(p);
    for (GMSG_SOCKET_NODE *s = p->Mailbox.MsgSocketInfo.pHead; s != nullptr;) {
      GMSG_SOCKET_NODE *pNext = s->pNext;
      U_GMSG_bDeleteSocketNode(p, s);
      s = pNext;
    }
  }
  for (GMSG_REG_MAILBOX_NODE *p = s_pHead; p != nullptr;) {
    GMSG_REG_MAILBOX_NODE *pNext = p->pNext;
    deleteMailboxNode(p);
    p = pNext;
  }
}

// Client side of registration and unregistration: the routing task's answer.
template <typename T>
BOOLEAN askRoutingTask(T *pMsg, SEMA Sema) {
  const BOOLEAN bAnswer = L_MBOX_SendWait(M_GMSG, pMsg, 3, Sema) == 0 ? pMsg->bSuccess : FALSE;
  H_MEMORY_vFree(pMsg);
  return bAnswer;
}

void releaseHandOff(MSG_GMSG_RECEIVE *pMsgReceive) {
  GMSG_bFree(&pMsgReceive->MsgInfo);
  GMSG_REG_MAILBOX_NODE *pNode = nullptr;
  {
    ListLock list;
    pNode = findMailbox(pMsgReceive->Mailbox, true);
  }
  if (pNode != nullptr) U_GMSG_bReleaseMailboxNode(pNode, TRUE);
  U_GMSG_vSignal(pMsgReceive->Mailbox);
}

}  // namespace

GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeById(MBOX Mailbox) {
  ListLock list;
  GMSG_REG_MAILBOX_NODE *pNode = findMailbox(Mailbox, false);
  if (pNode != nullptr) ++pNode->Mailbox.nAccess;
  return pNode;
}

GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeByFd(int nFd, BOOLEAN *pbOwnSocket) {
  ListLock list;
  for (GMSG_REG_MAILBOX_NODE *p = s_pHead; p != nullptr; p = p->pNext) {
    if (p->Mailbox.bMarkForDelete) continue;
    bool bFound = p->Mailbox.MsgObject.nSocket == nFd;
    *pbOwnSocket = bFound ? TRUE : FALSE;
    if (!bFound) {
      NodeLock lock(p);
      for (GMSG_SOCKET_NODE *s = p->Mailbox.MsgSocketInfo.pHead; s != nullptr && !bFound; s = s->pNext) {
        bFound = !s->bMarkForDelete && s->MsgSocket.Socket.nSocket == nFd;
      }
    }
    if (bFound) {
      ++p->Mailbox.nReading;
      return p;
    }
  }
  return nullptr;
}

BOOLEAN U_GMSG_bReleaseMailboxNode(GMSG_REG_MAILBOX_NODE *pNode, BOOLEAN bReader) {
  ListLock list;
  --(bReader ? pNode->Mailbox.nReading : pNode->Mailbox.nAccess);
  if (pNode->Mailbox.bMarkForDelete && pNode->Mailbox.nReading <= 0 && pNode->Mailbox.nAccess <= 0) {
    removeMailboxNode(pNode);
  }
  return TRUE;
}

GMSG_SOCKET_NODE *U_GMSG_pAcquireSocketNodeByFd(GMSG_REG_MAILBOX_NODE *pMailbox, int nFd, BOOLEAN bReader) {
  ListLock list;
  NodeLock lock(pMailbox);
  for (GMSG_SOCKET_NODE *p = pMailbox->Mailbox.MsgSocketInfo.pHead; p != nullptr; p = p->pNext) {
    if (!p->bMarkForDelete && p->MsgSocket.Socket.nSocket == nFd) {
      ++(bReader ? p->nReading : p->nWriting);
      return p;
    }
  }
  return nullptr;
}

GMSG_SOCKET_NODE *U_GMSG_pAddNewSocketNode(GMSG_REG_MAILBOX_NODE *pMailbox, const GSOCKET *pSocket,
                                           const GMSG_ADDRESS *pAddress, BOOLEAN bWriteOnly, BOOLEAN bOwnSocket) {
  auto *pNode = static_cast<GMSG_SOCKET_NODE *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_SOCKET_NODE)));
  pNode->MsgSocket.Socket = *pSocket;
  if (pAddress != nullptr) {
    pNode->MsgSocket.MsgAddress = *pAddress;
    pNode->bAddressSet = TRUE;
  }
  pNode->bWriteOnly = bWriteOnly;
  pNode->bOwnSocket = bOwnSocket;
  ListLock list;
  NodeLock lock(pMailbox);
  pNode->pNext = pMailbox->Mailbox.MsgSocketInfo.pHead;
  pMailbox->Mailbox.MsgSocketInfo.pHead = pNode;
  return pNode;
}

BOOLEAN U_GMSG_bReleaseSocketNode(GMSG_REG_MAILBOX_NODE *pMailbox, GMSG_SOCKET_NODE *pNode, BOOLEAN bReader) {
  ListLock list;
  NodeLock lock(pMailbox);
  --(bReader ? pNode->nReading : pNode->nWriting);
  if (pNode->bMarkForDelete && pNode->nReading <= 0 && pNode->nWriting <= 0) removeSocketNode(pMailbox, pNode);
  return TRUE;
}

BOOLEAN U_GMSG_bDeleteSocketNode(GMSG_REG_MAILBOX_NODE *pMailbox, GMSG_SOCKET_NODE *pNode) {
  ListLock list;
  NodeLock lock(pMailbox);
  if (pNode->nReading > 0 || pNode->nWriting > 0) {
    pNode->bMarkForDelete = TRUE;
    return FALSE;
  }
  removeSocketNode(pMailbox, pNode);
  return TRUE;
}

int U_GMSG_nGetMailboxFdSet(fd_set *pSet) {
  FD_ZERO(pSet);
  int nMax = -1;
  const auto add = [&](int nFd) {
    if (nFd < 0 || nFd >= FD_SETSIZE) return;
    FD_SET(nFd, pSet);
    if (nFd > nMax) nMax = nFd;
  };
  ListLock list;
  for (GMSG_REG_MAILBOX_NODE *p = s_pHead; p != nullptr; p = p->pNext) {
    if (p->Mailbox.bMarkForDelete || p->Mailbox.nReading > 0) continue;
    add(p->Mailbox.MsgObject.nSocket);
    NodeLock lock(p);
    for (GMSG_SOCKET_NODE *s = p->Mailbox.MsgSocketInfo.pHead; s != nullptr; s = s->pNext) {
      if (!s->bMarkForDelete && s->nReading <= 0 && !s->bWriteOnly) add(s->MsgSocket.Socket.nSocket);
    }
  }
  return nMax;
}

void U_GMSG_vSignal(MBOX Mailbox) {
  bool bSignal = false;
  {
    ListLock list;
    const GMSG_REG_MAILBOX_NODE *pNode = findMailbox(Mailbox, true);
    bSignal = pNode == nullptr || pNode->Mailbox.nReading <= 0;
  }
  if (bSignal) L_SEMA_Signal(SEMA_GMSG_SELECT);
}

BOOLEAN U_GMSG_bShuttingDown(void) { return s_bShutdown ? TRUE : FALSE; }

BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port) {
  return U_GMSG_bRegisterMailboxAll(Mailbox, ResLock, Sema, pMsgMapInfo, u16Port, FALSE);
}

BOOLEAN U_GMSG_bRegisterMailboxAll(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                   U16 u16Port, BOOLEAN bUdp) {
  auto *pMsg = static_cast<MSG_GMSG_REGISTER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_REGISTER)));
  pMsg->header.Cmd = CMD_ID_GMSG_REGISTER;
  pMsg->Mailbox = Mailbox;
  pMsg->ResLock = ResLock;
  pMsg->Sema = Sema;
  pMsg->pMsgMapInfo = pMsgMapInfo;
  pMsg->u16Port = u16Port;
  pMsg->bUdp = bUdp;
  return askRoutingTask(pMsg, Sema);
}

BOOLEAN U_GMSG_bUnregisterMailbox(MBOX Mailbox) {
  SEMA Sema = 0;
  {
    ListLock list;
    const GMSG_REG_MAILBOX_NODE *pNode = findMailbox(Mailbox, false);
    if (pNode == nullptr) return FALSE;
    Sema = pNode->Mailbox.RtxcSema;
  }
  auto *pMsg = static_cast<MSG_GMSG_UNREGISTER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_UNREGISTER)));
  pMsg->header.Cmd = CMD_ID_GMSG_UNREGISTER;
  pMsg->Mailbox = Mailbox;
  return askRoutingTask(pMsg, Sema);
}

BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive) {
  const GMSG_MAP_INFO *pMap = nullptr;
  {
    ListLock list;
    const GMSG_REG_MAILBOX_NODE *pNode = findMailbox(pMsgReceive->Mailbox, true);
    if (pNode != nullptr) pMap = pNode->Mailbox.pMsgMapInfoArray;
  }
  GMSG_INFO *pInfo = &pMsgReceive->MsgInfo;
  if (pMap == nullptr || pInfo->pMsgHeader == nullptr) {
    releaseHandOff(pMsgReceive);
    return FALSE;
  }
  static const GMSG_MAP_INFO s_default = {static_cast<GMSG_ID_TYPE>(0), GMSG_bDefaultMsgHandler, nullptr, nullptr,
                                          nullptr};
  const GMSG_MAP_INFO *pRow = pMap;
  while (pRow->MsgIdType != 0 && pRow->MsgIdType != pInfo->pMsgHeader->u32MsgId) ++pRow;
  if (pRow->MsgIdType == 0) pRow = &s_default;
  GMSG_bParse(pInfo, pRow->pDataType);
  if (!pRow->pfHandler(pMsgReceive->Mailbox, pInfo, pRow->pvParam1, pRow->pvParam2)) {
    logUnhandled(pInfo);
    if ((pInfo->pMsgHeader->u32MsgFlags & GMSG_FLAG_REQUEST) != 0) {
      U_GMSG_bReplyWithStatus(pMsgReceive->Mailbox, pInfo, GMSG_STATUS_NOT_HANDLED);
    }
  }
  releaseHandOff(pMsgReceive);
  return TRUE;
}

BOOLEAN U_GMSG_bSkipReceive(MSG_GMSG_RECEIVE *pMsgReceive) {
  releaseHandOff(pMsgReceive);
  return TRUE;
}

BOOLEAN GMSG_bDefaultMsgHandler(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  logUnhandled(pMsgInfo);
  if ((pMsgInfo->pMsgHeader->u32MsgFlags & GMSG_FLAG_REQUEST) != 0) {
    U_GMSG_bReplyWithStatus(Mailbox, pMsgInfo, GMSG_STATUS_NOT_HANDLED);
  }
  return TRUE;
}

BOOLEAN U_GMSG_bDisconnect(MBOX Mailbox, const GMSG_ADDRESS *pAddress) {
  GMSG_REG_MAILBOX_NODE *pMailbox = U_GMSG_pAcquireMailboxNodeById(Mailbox);
  if (pMailbox == nullptr || pAddress == nullptr) {
    if (pMailbox != nullptr) U_GMSG_bReleaseMailboxNode(pMailbox, FALSE);
    return FALSE;
  }
  BOOLEAN bFound = FALSE;
  {
    ListLock list;
    NodeLock lock(pMailbox);
    for (GMSG_SOCKET_NODE *p = pMailbox->Mailbox.MsgSocketInfo.pHead; p != nullptr; p = p->pNext) {
      if (!p->bMarkForDelete && !p->bReadOnly && p->bAddressSet && GMSG_bAddressEqual(&p->MsgSocket.MsgAddress, pAddress)) {
        bFound = TRUE;
        U_GMSG_bDeleteSocketNode(pMailbox, p);
        break;
      }
    }
  }
  U_GMSG_bReleaseMailboxNode(pMailbox, FALSE);
  return bFound;
}

BOOLEAN U_GMSG_bGetMailboxAddress(GMSG_ADDRESS *pAddress, MBOX Mailbox) {
  ListLock list;
  const GMSG_REG_MAILBOX_NODE *pNode = findMailbox(Mailbox, false);
  if (pNode == nullptr) return FALSE;
  if (pAddress != nullptr) *pAddress = pNode->Mailbox.MsgAddress;
  return TRUE;
}

BOOLEAN U_GMSG_bSend(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                     const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken, U64 u64ReplyToken,
                     U32 u32Flags, BOOLEAN bWait, U32 u32TimeoutMs, U32 u32UdpLength, const GMSG_ALT_TRANSPORT *pAlt) {
  GMSG_REG_MAILBOX_NODE *pNode = U_GMSG_pAcquireMailboxNodeById(Mailbox);
  if (pNode == nullptr || pDstAddress == nullptr) {
    if (pNode != nullptr) U_GMSG_bReleaseMailboxNode(pNode, FALSE);
    return FALSE;
  }
  if (pAlt != nullptr) {
    auto *pSend = static_cast<MSG_SUDP_OUT_SEND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_OUT_SEND)));
    pSend->header.Cmd = CMD_ID_SUDP_OUT_SEND;
    pSend->u32Address = pDstAddress->uAddr.SocketAddress.u32Address;
    pSend->u32Port = pDstAddress->uAddr.SocketAddress.u32Port;
    pSend->u32Raw = pAlt->bRaw ? 1 : 0;
    pSend->u32MultiPacket = pAlt->u32MultiPacket;
    if (pAlt->bRaw) {
      pSend->ucpMessage = static_cast<U8 *>(const_cast<void *>(pData));
      pSend->u32MessageLength = pAlt->u32DataLength;
    } else {
      GMSG_INFO info;
      if (!GMSG_bCompose(&info, nullptr, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0,
                         FALSE, 0)) {
        log_me("Compose failed!\n");
        H_MEMORY_vFree(pSend);
        U_GMSG_bReleaseMailboxNode(pNode, FALSE);
        return FALSE;
      }
      pSend->ucpMessage = reinterpret_cast<U8 *>(info.pMsgHeader);
      pSend->u32MessageLength = static_cast<U32>(sizeof(GMSG_HEADER)) + info.pMsgHeader->u32MsgSize;
    }
    if (L_MBOX_Send(M_SUDPOUT, pSend, 3, 0) != 0) {
      H_MEMORY_vFree(pSend->ucpMessage);
      H_MEMORY_vFree(pSend);
    }
    U_GMSG_bReleaseMailboxNode(pNode, FALSE);
    return TRUE;
  }
  const SEMA Sema = pNode->Mailbox.RtxcSema;
  U_GMSG_bReleaseMailboxNode(pNode, FALSE);
  auto *pMsg = static_cast<MSG_GMSG_SEND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_SEND)));
  pMsg->header.Cmd = CMD_ID_GMSG_SEND;
  pMsg->Mailbox = Mailbox;
  if (!GMSG_bCompose(&pMsg->MsgInfo, nullptr, pDstAddress, eMsgId, pDataType, pData, u64UserToken, u64ReplyToken,
                     u32Flags, u32UdpLength != 0 ? TRUE : FALSE, u32UdpLength)) {
    H_MEMORY_vFree(pMsg);
    return FALSE;
  }
  pMsg->MsgInfo.u32TimeoutInMs = u32TimeoutMs;
  if (!bWait) {
    if (L_MBOX_Send(M_GMSG, pMsg, 3, 0) != 0) {
      GMSG_bFree(&pMsg->MsgInfo);
      H_MEMORY_vFree(pMsg);
      return FALSE;
    }
    return TRUE;
  }
  const BOOLEAN bResult = L_MBOX_SendWait(M_GMSG, pMsg, 3, Sema) == 0 ? pMsg->bSuccess : FALSE;
  H_MEMORY_vFree(pMsg);
  return bResult;
}

BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                               const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, TRUE, 0, 0,
                      nullptr);
}

BOOLEAN U_GMSG_bRequest(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                        const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN,
                      GMSG_FLAG_REQUEST, TRUE, 0, 0, nullptr);
}

BOOLEAN U_GMSG_bSendMsgNoWaitAsync(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                   const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken,
                                   U32 u32TimeoutMs) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, TRUE,
                      u32TimeoutMs, 0, nullptr);
}

BOOLEAN U_GMSG_bSendMsgNoWait(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                              const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken, U32 u32TimeoutMs) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, FALSE,
                      u32TimeoutMs, 0, nullptr);
}

BOOLEAN U_GMSG_bReply(MBOX Mailbox, const GMSG_INFO *pRequest, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                      const void *pData) {
  if (pRequest == nullptr || pRequest->pMsgHeader == nullptr) return FALSE;
  const GMSG_HEADER *pHeader = pRequest->pMsgHeader;
  return U_GMSG_bSend(Mailbox, &pHeader->SrcAddress, eMsgId, pDataType, pData, pHeader->u64Token,
                      pHeader->u64ReplyToken, GMSG_FLAG_REPLY, TRUE, 0, 0, nullptr);
}

BOOLEAN U_GMSG_bReplyWithStatus(MBOX Mailbox, const GMSG_INFO *pMsgInfo, U32 u32Status) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr) return FALSE;
  const GMSG_STATUS status = {u32Status, pMsgInfo->pMsgHeader->u32MsgId, pMsgInfo->pMsgHeader->u64Token};
  return U_GMSG_bReply(Mailbox, pMsgInfo, GMSG_ID_STATUS, &DT_GMSG_STATUS, &status);
}

BOOLEAN U_GMSG_bSendUdpMsgNoReply(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *, const void *pData, U64 u64UserToken, U32 u32Length) {
  if (u32Length == 0) return FALSE;
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, nullptr, pData, u64UserToken, GMSG_NO_TOKEN, 0, TRUE, 0,
                      u32Length, nullptr);
}

BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken,
                                  const GMSG_ALT_TRANSPORT *pAlt) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, FALSE, 0, 0,
                      pAlt);
}

void T_GMSG_vMain(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TMSG"), static_cast<U32>(M_GMSG), P_NORMAL, D_MAILBOX, nullptr,
                                      DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the GMSG Task Maibox");
    U_RESET_vReset();
  }
  L_MBOX_DefineSema(M_GMSG, SEMA_MBOX_GMSG);
  s_pTimer = L_TIMER_Start(L_TIMER_Allocate(), GMSG_SWEEP_MS, GMSG_SWEEP_MS, SEMA_TIMER_GMSG);
  static const SEMA s_aWait[] = {SEMA_TIMER_GMSG, SEMA_MBOX_GMSG, 0};
  // Commands posted before the mailbox had its semaphore are taken first.
  for (;;) {
    while (void *pvMsg = L_MBOX_Receive(M_GMSG)) {
      switch (static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd) {
        case CMD_ID_SHUTDOWN:
          shutDown();
          break;
        case CMD_ID_GMSG_REGISTER:
          handleRegister(static_cast<MSG_GMSG_REGISTER *>(pvMsg));
          break;
        case CMD_ID_GMSG_UNREGISTER:
          handleUnregister(static_cast<MSG_GMSG_UNREGISTER *>(pvMsg));
          break;
        case CMD_ID_GMSG_NEW_MESSAGE:
          handleNewMessage(static_cast<MSG_GMSG_NEW_MESSAGE *>(pvMsg));
          break;
        case CMD_ID_GMSG_NEW_MESSAGE_EXT:
          handleNewMessageExt(static_cast<MSG_GMSG_NEW_MESSAGE_EXT *>(pvMsg));
          break;
        case CMD_ID_GMSG_SEND:
          handleSend(static_cast<MSG_GMSG_SEND *>(pvMsg));
          break;
        default:
          break;
      }
      H_MEMORY_vDumpMail(pvMsg);
    }
    if (L_SEMA_WaitMultiple(s_aWait) == SEMA_TIMER_GMSG) onTimer();
  }
}
