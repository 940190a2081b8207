// Stand-in entries of the tasks whose modules come later: each publishes its mailbox key and drains its
// mailbox, releasing every message with H_MEMORY_vDumpMail. Replace an entry here when its task is written.
#include "kernel/tasks_standin.h"

#include <unistd.h>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/task_table.h"

void STANDIN_vPublishMailbox(FOURCHARID key, MBOX mbox, U32 u32Priority, const char *pcFatalText) {
  if (H_DATABASE_bUpdateEverythingU32(key, static_cast<U32>(mbox), u32Priority, D_MAILBOX, nullptr,
                                      DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, pcFatalText);
    U_RESET_vReset();
  }
}

namespace {
// A gateway record carries a block of its own; dropping only the message would leak it.
void dispose(void *pvMsg) {
  if (pvMsg == nullptr) return;
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (pMsg->Cmd == CMD_ID_GATEWAY_DATA) {
    auto *pGateway = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
    if (pGateway->gwdata != nullptr) H_MEMORY_vFree(pGateway->gwdata);
    pGateway->gwdata = nullptr;
  }
  H_MEMORY_vDumpMail(pvMsg);
}
}  // namespace

void STANDIN_vServe(const SEMA *pSemas, const MBOX *pMboxes) {
  for (;;) {
    if (pSemas[0] != 0) {
      L_SEMA_WaitMultiple(pSemas);
    } else if (pMboxes[0] != 0) {
      dispose(L_MBOX_ReceiveWait(pMboxes[0]));  // a mailbox that no semaphore announces
    } else {
      sleep(3600);
      continue;
    }
    for (const MBOX *pMbox = pMboxes; *pMbox != 0; ++pMbox) {
      while (void *pvMsg = L_MBOX_Receive(*pMbox)) dispose(pvMsg);
    }
  }
}

namespace {

struct StandIn {
  TASK task;
  FOURCHARID keys[2];
  MBOX mboxes[3];  // zero-terminated
  SEMA semas[3];   // zero-terminated
  const char *pcFatalText;
};

// clang-format off
const StandIn kStandIns[] = {
    {SLPTESTTASK,        {FCID("TSLT")}, {M_SLPTEST},        {},                         "Somebody else registered the SLP Test Task Mailbox"},
};
// clang-format on

[[noreturn]] void runStandIn(TASK task) {
  const StandIn *pStandIn = nullptr;
  for (const StandIn &row : kStandIns) {
    if (row.task == task) pStandIn = &row;
  }
  const U32 u32Priority = P_NORMAL;
  for (int i = 0; i < 2 && pStandIn->keys[i] != 0; ++i) {
    STANDIN_vPublishMailbox(pStandIn->keys[i], pStandIn->mboxes[i], u32Priority, pStandIn->pcFatalText);
  }
  log_me("stand-in running");
  STANDIN_vServe(pStandIn->semas, pStandIn->mboxes);
}

}  // namespace

#define STANDIN_ENTRY(entry, task) \
  void entry(void) { runStandIn(task); }

STANDIN_ENTRY(T_SLPTEST_vMain, SLPTESTTASK)
