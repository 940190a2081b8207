// Shared start of the ping task tests: the sonar model and the ping task as at start, the pool built again.
#pragma once
#include "platform/coproc.h"
#include "platform/host/sonar_model.h"
#include "kernel/memory.h"
#include "sonar/ping_task.h"

inline void PING_TEST_vFreshPingTask() {
  HOST_SONAR_vReset();
  HOST_SONAR_vSetPacing(false);
  H_COPROC_vInitialize();
  T_N_PING_vResetForTest();
  T_N_PING_vCreatePoolForTest();
}

// Processing played by the test: a message of mailbox 9 released, its descriptors back in the pool.
inline void PING_TEST_vReturnMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_SONAR_PROCESS_PING) {
    T_N_PING_vReturnDescriptor(static_cast<PING_MESSAGE *>(pvMsg)->pReturnDescriptor, "descriptor lost");
  } else if (pHeader->Cmd == CMD_ID_SONAR_PROCESS_TRIPLE_PING) {
    for (PING_DESCRIPTOR *pPing : static_cast<TRIPLE_PING_MESSAGE *>(pvMsg)->apReturnDescriptor) {
      if (pPing != nullptr) T_N_PING_vReturnDescriptor(pPing, "descriptor lost");
    }
  }
  H_MEMORY_vDumpMail(pvMsg);
}
