// The typed message layer's client interface: mailboxes registered with a message map and a port, the sends,
// and the hand-off of every received message to its owner, whose dispatch calls the map's handler. The
// routing task (51) does all socket I/O; the socket-watching task (52) tells it which socket is readable.
#pragma once
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "net/datatype.h"
#include "net/gmsg.h"
#include "net/gmsg_id.h"

typedef BOOLEAN (*GMSG_HANDLER_FP)(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

// One row of a message map; a map ends with a row of identifier 0.
typedef struct {
  GMSG_ID_TYPE MsgIdType;
  GMSG_HANDLER_FP pfHandler;
  const G_DATA_TYPE *pDataType;
  void *pvParam1;
  void *pvParam2;
} GMSG_MAP_INFO;

// Command 117 to the owner: a received message; the owner passes it to U_GMSG_bHandleReceive or
// U_GMSG_bSkipReceive, then disposes of the mailbox message.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_GMSG_RECEIVE
  MBOX Mailbox;
  GMSG_INFO MsgInfo;
} MSG_GMSG_RECEIVE;

// Command 119 to the owner: a connection to that peer ended (all zero: one that never delivered a message).
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_GMSG_DISCONNECT
  MBOX Mailbox;
  GMSG_ADDRESS Address;
} MSG_GMSG_DISCONNECT;

// Commands to the routing task.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_GMSG_REGISTER
  MBOX Mailbox;
  RESOURCE ResLock;
  SEMA Sema;
  const GMSG_MAP_INFO *pMsgMapInfo;
  U16 u16Port;
  BOOLEAN bSuccess;
  BOOLEAN bUdp;
} MSG_GMSG_REGISTER;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_GMSG_UNREGISTER
  MBOX Mailbox;
  BOOLEAN bSuccess;
} MSG_GMSG_UNREGISTER;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_GMSG_NEW_MESSAGE
  MBOX Mailbox;
  int nSocket;
} MSG_GMSG_NEW_MESSAGE;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_GMSG_SEND
  MBOX Mailbox;
  GMSG_INFO MsgInfo;
  BOOLEAN bSuccess;
} MSG_GMSG_SEND;

// Streams through the segmented multicast instead of TCP.
typedef struct {
  BOOLEAN bRaw;  // the caller's bytes (allocator memory, passed on) instead of a composed message
  U32 u32DataLength;
  U32 u32MultiPacket;  // cut into 1,024-byte parts
} GMSG_ALT_TRANSPORT;

// Registration waits on Sema until the routing task has answered; a TCP mailbox listens on the unit's own
// address, a datagram one (bUdp) on any address.
BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port);
BOOLEAN U_GMSG_bRegisterMailboxAll(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                   U16 u16Port, BOOLEAN bUdp);
// TRUE when the node went at once; FALSE when not registered or only marked because it is in use.
BOOLEAN U_GMSG_bUnregisterMailbox(MBOX Mailbox);
// Dispatches a command 117 through the mailbox's map and ends the hand-off; the message's contents are released.
BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive);
// As U_GMSG_bHandleReceive without calling a handler.
BOOLEAN U_GMSG_bSkipReceive(MSG_GMSG_RECEIVE *pMsgReceive);
BOOLEAN U_GMSG_bDisconnect(MBOX Mailbox, const GMSG_ADDRESS *pAddress);
BOOLEAN U_GMSG_bGetMailboxAddress(GMSG_ADDRESS *pAddress, MBOX Mailbox);

// The common send: u32Flags GMSG_FLAG_*; bWait waits for the routing task's result; pAlt streams instead.
BOOLEAN U_GMSG_bSend(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                     const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken, U64 u64ReplyToken,
                     U32 u32Flags, BOOLEAN bWait, U32 u32TimeoutMs, U32 u32UdpLength, const GMSG_ALT_TRANSPORT *pAlt);
BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                               const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken);
// A request: the reply, or a status-3 reply after about 3 s, arrives later as CMD_ID_GMSG_RECEIVE.
BOOLEAN U_GMSG_bRequest(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                        const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken);
// Waits for the routing task's result of the send (the name says the opposite).
BOOLEAN U_GMSG_bSendMsgNoWaitAsync(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                   const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken,
                                   U32 u32TimeoutMs);
// Posts the send without waiting for its result: TRUE once posted.
BOOLEAN U_GMSG_bSendMsgNoWait(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                              const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken, U32 u32TimeoutMs);
// Answers a received request to its sender, with its tokens.
BOOLEAN U_GMSG_bReply(MBOX Mailbox, const GMSG_INFO *pRequest, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                      const void *pData);
// Answers a received message with the status body {status, its identifier, its token} to its sender.
BOOLEAN U_GMSG_bReplyWithStatus(MBOX Mailbox, const GMSG_INFO *pMsgInfo, U32 u32Status);
// One datagram of raw bytes from a datagram mailbox.
BOOLEAN U_GMSG_bSendUdpMsgNoReply(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *pDataType, const void *pData, U64 u64UserToken, U32 u32Length);
// Hands the message (or with bRaw the caller's block) to the segmented-multicast sender.
BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken,
                                  const GMSG_ALT_TRANSPORT *pAlt);

// The default map row's handler: status 2 to a request, the unhandled line, TRUE.
BOOLEAN GMSG_bDefaultMsgHandler(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
