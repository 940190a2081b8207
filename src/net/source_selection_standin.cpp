// Stand-in of the network source selection: a GPS server named in the environment is the one chosen.
#include "net/source_selection_standin.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "net/gmsg_standin.h"

void SOURCE_SELECTION_STANDIN_vMailboxRegistered(MBOX Mailbox) {
  const char *pcServer = std::getenv("CORVAN_GPS_SERVER");
  if (Mailbox != M_NMEA || pcServer == nullptr) return;
  in_addr addr = {};
  if (inet_pton(AF_INET, pcServer, &addr) != 1) {
    log_me("source selection stand-in: CORVAN_GPS_SERVER '%s' is not an IPv4 address; no GPS server", pcServer);
    return;
  }
  auto *pMsg =
      static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  pMsg->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  pMsg->bRegister = TRUE;
  std::memcpy(&pMsg->ip, &addr.s_addr, 4);  // first octet in the lowest byte
  pMsg->port = 50560;
  if (L_MBOX_Send(M_NMEA, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
  log_me("source selection stand-in: GPS server %s chosen", pcServer);
}
