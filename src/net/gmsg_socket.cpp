// The socket-watching task: one select() over every socket of every mailbox that has nothing handed off,
// re-armed every 7.5 ms; it accepts connections, removes broken ones and tells the routing task which
// connection holds a whole header. It never reads a message itself.
#include <sys/select.h>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task_table.h"
#include "net/gmsg_nodes.h"

namespace {

constexpr long kSelectMicroseconds = 7500;

void postNewMessage(MBOX Mailbox, int nFd) {
  auto *pMsg = static_cast<MSG_GMSG_NEW_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_NEW_MESSAGE)));
  pMsg->header.Cmd = CMD_ID_GMSG_NEW_MESSAGE;
  pMsg->Mailbox = Mailbox;
  pMsg->nSocket = nFd;
  if (L_MBOX_Send(M_GMSG, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

void readable(int nFd) {
  BOOLEAN bOwn = FALSE;
  GMSG_REG_MAILBOX_NODE *pMailbox = U_GMSG_pAcquireMailboxNodeByFd(nFd, &bOwn);
  if (pMailbox == nullptr) return;
  GMSG_MAILBOX &m = pMailbox->Mailbox;
  if (!m.bUdp && bOwn) {
    GSOCKET accepted;
    if (GSOCKET_bAccept(&m.MsgObject, &accepted, TRUE)) {
      U_GMSG_pAddNewSocketNode(pMailbox, &accepted, nullptr, FALSE, FALSE);
    } else {
      log_me("GMSG_nReceiveSocket: accept error");
    }
    U_GMSG_bReleaseMailboxNode(pMailbox, TRUE);
    return;
  }
  GMSG_SOCKET_NODE *pSocket = U_GMSG_pAcquireSocketNodeByFd(pMailbox, nFd, TRUE);
  if (m.bUdp && pSocket == nullptr) {
    // The first time: a node that stands for the mailbox's own socket.
    U_GMSG_pAddNewSocketNode(pMailbox, &m.MsgObject, nullptr, FALSE, TRUE);
    U_GMSG_bReleaseMailboxNode(pMailbox, TRUE);
    return;
  }
  if (pSocket == nullptr) {
    U_GMSG_bReleaseMailboxNode(pMailbox, TRUE);
    return;
  }
  if (m.bUdp ? GMSG_bMsgAvailableUdp(&pSocket->MsgSocket.Socket, nullptr)
             : GMSG_bMsgAvailable(&pSocket->MsgSocket.Socket, nullptr)) {
    postNewMessage(m.RtxcMailbox, nFd);  // the routing task ends both uses
    return;
  }
  // Readable without a whole header: closed, broken, or a header cut short.
  U_GMSG_bReleaseSocketNode(pMailbox, pSocket, TRUE);
  if (!m.bUdp) U_GMSG_bDeleteSocketNode(pMailbox, pSocket);
  U_GMSG_bReleaseMailboxNode(pMailbox, TRUE);
}

void failed(int nFd) {
  BOOLEAN bOwn = FALSE;
  GMSG_REG_MAILBOX_NODE *pMailbox = U_GMSG_pAcquireMailboxNodeByFd(nFd, &bOwn);
  if (pMailbox == nullptr) return;
  if (!bOwn && !pMailbox->Mailbox.bUdp) {
    if (GMSG_SOCKET_NODE *pSocket = U_GMSG_pAcquireSocketNodeByFd(pMailbox, nFd, TRUE)) {
      U_GMSG_bReleaseSocketNode(pMailbox, pSocket, TRUE);
      U_GMSG_bDeleteSocketNode(pMailbox, pSocket);
    }
  }
  U_GMSG_bReleaseMailboxNode(pMailbox, TRUE);
}

}  // namespace

void T_GMSG_vSocketMain(void) {
  for (;;) {
    fd_set readSet;
    const int nMax = U_GMSG_bShuttingDown() ? -1 : U_GMSG_nGetMailboxFdSet(&readSet);
    if (nMax < 0) {
      L_SEMA_Wait(SEMA_GMSG_SELECT);
      continue;
    }
    fd_set errorSet = readSet;
    struct timeval tWait = {0, kSelectMicroseconds};
    if (select(nMax + 1, &readSet, nullptr, &errorSet, &tWait) <= 0) continue;
    for (int nFd = 0; nFd <= nMax; ++nFd) {
      if (FD_ISSET(nFd, &readSet)) {
        readable(nFd);
      } else if (FD_ISSET(nFd, &errorSet)) {
        failed(nFd);
      }
    }
  }
}
