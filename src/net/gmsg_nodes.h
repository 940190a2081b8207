// The routing layer's registered mailboxes, their connections and pending requests, shared by the routing
// task (net/gmsg_route.cpp) and the socket-watching task (net/gmsg_socket.cpp). Mutex 75 guards the list and
// every count and mark; a mailbox's ResLock guards its connection and request lists (75 first, always).
#pragma once
#include "net/gmsg_route.h"
#include "net/gsocket.h"

typedef struct {
  GMSG_ADDRESS MsgAddress;  // the peer mailbox's address
  GSOCKET Socket;
} GMSG_SOCKET;

typedef struct GMSG_SOCKET_NODE {
  GMSG_SOCKET MsgSocket;
  S32 nReading;
  S32 nWriting;
  BOOLEAN bAddressSet;
  BOOLEAN bReadOnly;   // accepted from this very mailbox: never used for sending
  BOOLEAN bWriteOnly;  // made to this very mailbox: never read
  BOOLEAN bMarkForDelete;
  BOOLEAN bOwnSocket;  // a datagram mailbox's own socket, not to be closed with the node
  struct GMSG_SOCKET_NODE *pNext;
} GMSG_SOCKET_NODE;

typedef struct {
  U32 u32MsgId;
  S32 s32RequestTimeout;  // 250 ms ticks left; 0 expired; -1 expired and reported
  U64 u64Token;
  U64 u64ReplyToken;
  const G_DATA_TYPE *pDataType;
  void *pData;  // a rebuilt copy of the request's body
} GMSG_REQUEST;

typedef struct GMSG_REQUEST_NODE {
  GMSG_REQUEST MsgRequest;
  struct GMSG_REQUEST_NODE *pNext;
} GMSG_REQUEST_NODE;

typedef struct {
  RESOURCE RequestMutex;
  GMSG_REQUEST_NODE *pHead;
} GMSG_REQUEST_INFO;

typedef struct {
  GMSG_SOCKET_NODE *pHead;
  RESOURCE SocketInfoMutex;
} GMSG_SOCKET_INFO;

typedef struct {
  MBOX RtxcMailbox;
  SEMA RtxcSema;
  U32 MsgMailboxType;
  GMSG_ADDRESS MsgAddress;
  GSOCKET MsgObject;  // listening TCP socket, or the bound datagram socket
  const GMSG_MAP_INFO *pMsgMapInfoArray;
  GMSG_REQUEST_INFO MsgRequestInfo;
  GMSG_SOCKET_INFO MsgSocketInfo;
  S32 nReading;  // messages handed off and not yet consumed
  S32 nAccess;
  BOOLEAN bMarkForDelete;
  BOOLEAN bUdp;
} GMSG_MAILBOX;

typedef struct GMSG_REG_MAILBOX_NODE {
  GMSG_MAILBOX Mailbox;
  struct GMSG_REG_MAILBOX_NODE *pNext;
} GMSG_REG_MAILBOX_NODE;

constexpr S32 GMSG_LISTEN_BACKLOG = 16;
constexpr S32 GMSG_REQUEST_TICKS = 12;  // 250 ms each
constexpr U32 GMSG_SWEEP_MS = 250;
constexpr U32 GMSG_MESSAGES_PER_WAKE = 5;

// Node operations of the routing layer (all take mutex 75 themselves).
GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeById(MBOX Mailbox);
GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeByFd(int nFd, BOOLEAN *pbOwnSocket);
// Releases a use (bReader: nReading, else nAccess); a marked node goes with its last use.
BOOLEAN U_GMSG_bReleaseMailboxNode(GMSG_REG_MAILBOX_NODE *pNode, BOOLEAN bReader);
GMSG_SOCKET_NODE *U_GMSG_pAcquireSocketNodeByFd(GMSG_REG_MAILBOX_NODE *pMailbox, int nFd, BOOLEAN bReader);
GMSG_SOCKET_NODE *U_GMSG_pAddNewSocketNode(GMSG_REG_MAILBOX_NODE *pMailbox, const GSOCKET *pSocket,
                                           const GMSG_ADDRESS *pAddress, BOOLEAN bWriteOnly, BOOLEAN bOwnSocket);
BOOLEAN U_GMSG_bReleaseSocketNode(GMSG_REG_MAILBOX_NODE *pMailbox, GMSG_SOCKET_NODE *pNode, BOOLEAN bReader);
// Removes the connection (deferred while in use): command 119 to the owner, socket closed.
BOOLEAN U_GMSG_bDeleteSocketNode(GMSG_REG_MAILBOX_NODE *pMailbox, GMSG_SOCKET_NODE *pNode);
// The read set of the socket-watching task; the highest descriptor, -1 when no mailbox contributes.
int U_GMSG_nGetMailboxFdSet(fd_set *pSet);
// Wakes the socket-watching task when the mailbox is gone or has nothing handed off.
void U_GMSG_vSignal(MBOX Mailbox);
// The socket-watching loop ends (shut-down).
BOOLEAN U_GMSG_bShuttingDown(void);
