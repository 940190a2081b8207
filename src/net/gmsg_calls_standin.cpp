// Stand-in client calls and tasks of the typed message layer, in a file of their own: it defines only what
// the routing layer (net/gmsg_route.cpp, net/gmsg_socket.cpp) defines, so a program linking that layer never
// takes this file in.
#include <string.h>

#include <algorithm>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task_table.h"
#include "kernel/tasks_standin.h"
#include "kernel/tick.h"
#include "net/gmsg_socket_standin.h"
#include "net/gmsg_standin.h"
#include "net/source_selection_standin.h"
#include "net/sudp.h"

BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE, SEMA, const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port) {
  if (!GMSG_STANDIN_bKeepRegistration(Mailbox, pMsgMapInfo, u16Port)) return TRUE;
  log_me("network stand-in: mailbox %d registered on port %u", Mailbox, u16Port);
  GMSG_SOCKET_vListen(Mailbox, u16Port);
  SOURCE_SELECTION_STANDIN_vMailboxRegistered(Mailbox);
  return TRUE;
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
  if (pInfo->pDataType != nullptr && pInfo->pStructMsg != nullptr) {
    pInfo->pDataType->pfDeallocate(pInfo->pStructMsg, TRUE, pInfo->pDataType);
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
  return GMSG_STANDIN_bRecord(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bRequest(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                        const G_DATA_TYPE *pDataType, const void *pData, U64) {
  return GMSG_STANDIN_bRecord(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bSendMsgNoWaitAsync(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                   const G_DATA_TYPE *pDataType, const void *pData, U64, U32) {
  return GMSG_STANDIN_bRecord(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bSendMsgNoWait(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                              const G_DATA_TYPE *pDataType, const void *pData, U64, U32) {
  return GMSG_STANDIN_bRecord(Mailbox, pDstAddress, eMsgId, pDataType, pData);
}

BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *,
                                  void *pData, U64, const GMSG_ALT_TRANSPORT *pAlt) {
  if (pDstAddress == nullptr || pAlt == nullptr || !pAlt->bRaw) return FALSE;
  GMSG_STANDIN_SEGMENTED sent = {};
  sent.Address = *pDstAddress;
  sent.MsgId = eMsgId;
  sent.u32Length = pAlt->u32DataLength;
  if (pData != nullptr) memcpy(sent.aData, pData, std::min<size_t>(sizeof sent.aData, pAlt->u32DataLength));
  if (!GMSG_STANDIN_bKeepSegmented(&sent)) return FALSE;  // the caller still owns the buffer
  if (GMSG_SOCKET_u32ConfiguredAddress() == 0) {
    H_MEMORY_vFree(pData);
    return TRUE;
  }
  // The block passes to the segmented sender, which frees it.
  auto *pSend = static_cast<MSG_SUDP_OUT_SEND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_OUT_SEND)));
  pSend->header.Cmd = CMD_ID_SUDP_OUT_SEND;
  pSend->ucpMessage = static_cast<U8 *>(pData);
  pSend->u32MessageLength = pAlt->u32DataLength;
  pSend->u32Address = pDstAddress->uAddr.SocketAddress.u32Address;
  pSend->u32Port = pDstAddress->uAddr.SocketAddress.u32Port;
  pSend->u32Raw = pAlt->bRaw ? 1 : 0;
  pSend->u32MultiPacket = pAlt->u32MultiPacket;
  if (L_MBOX_Send(M_SUDPOUT, pSend, 3, 0) != 0) {
    log_me("network stand-in: stream message of %u bytes not sent", pAlt->u32DataLength);
    H_MEMORY_vFree(pData);
    H_MEMORY_vFree(pSend);
  }
  return TRUE;
}

BOOLEAN U_GMSG_bDisconnect(MBOX, const GMSG_ADDRESS *pAddress) {
  if (pAddress == nullptr) return FALSE;
  GMSG_SOCKET_vDisconnect(pAddress);
  GMSG_STANDIN_vKeepDisconnect(pAddress);
  return TRUE;
}

BOOLEAN U_GMSG_bReplyWithStatus(MBOX Mailbox, const GMSG_INFO *pMsgInfo, U32 u32Status) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr) return FALSE;
  const GMSG_STATUS status = {u32Status, pMsgInfo->pMsgHeader->u32MsgId, pMsgInfo->pMsgHeader->u64Token};
  return GMSG_STANDIN_bRecord(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, GMSG_ID_STATUS, &DT_GMSG_STATUS, &status);
}

// The routing task: publishes its mailbox key and releases what reaches it.
void T_GMSG_vMain(void) {
  STANDIN_vPublishMailbox(FCID("TMSG"), M_GMSG, 2, "Somebody else registered the GMSG Task Mailbox");
  log_me("stand-in running");
  static const SEMA s_aSemas[] = {SEMA_MBOX_GMSG, 0};
  static const MBOX s_aMboxes[] = {M_GMSG, 0};
  STANDIN_vServe(s_aSemas, s_aMboxes);
}

// The socket task: idle (the stand-in transport has a thread per connection).
void T_GMSG_vSocketMain(void) {
  log_me("stand-in running");
  for (;;) L_CLOCK_Sleep(3600000);
}
