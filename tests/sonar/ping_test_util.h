// Shared start of the ping task tests: the sonar model and the ping task as at start, the pool built again.
#pragma once
#include <cstring>
#include <vector>

#include "platform/coproc.h"
#include "platform/host/sonar_model.h"
#include "kernel/memory.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "settings/database.h"
#include "sonar/ping_state.h"
#include "sonar/ping_task.h"
#include "ui/startup/startup.h"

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

// A typed message the routing layer's recording double recorded: its destination, id and serialised body in 32-bit words (the
// structure version first).
struct Sent {
  U32 u32To;
  GMSG_ID_TYPE id;
  std::vector<U32> words;
};

inline std::vector<Sent> takeSent() {
  std::vector<Sent> sent;
  GMSG_DOUBLE_SENT aSent[64];
  for (U32 n; (n = GMSG_DOUBLE_u32TakeSent(aSent, 64)) != 0;) {
    for (U32 i = 0; i < n; ++i) {
      Sent s{aSent[i].Address.uAddr.SocketAddress.u32Address, aSent[i].MsgId, {}};
      for (U32 at = 0; at + 4 <= aSent[i].u32SerialisedLength; at += 4) {
        U32 w;
        std::memcpy(&w, aSent[i].aSerialised + at, 4);
        s.words.push_back(w);
      }
      sent.push_back(s);
    }
  }
  return sent;
}

// The shared sonar state of a unit in normal run: every class at INIT without server or monitor, and no source
// pinged locally, for clients or from the network.
inline void PING_TEST_vFreshSonarState() {
  for (U16 n = 0; n < 4; ++n) {
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_INIT, n);
    U_PING_vSetServerMonitorHandle(-1, n);
  }
  U_PING_vInitServerAddress();
  U_PING_vSetSystemState(STATE_NORMAL_RUN);
  T_STARTUP_vResetForTest(STATE_NORMAL_RUN, TRUE);
  for (FOURCHARID fcid : {FCID("ELPM"), FCID("ECPM"), FCID("ENPM")}) {
    H_DATABASE_bUpdateEverythingU32(fcid, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}
