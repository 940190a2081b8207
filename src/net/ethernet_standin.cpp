// Stand-in of the network address queries and the Ethernet task: 'SIPD' decides dynamic addressing; the unit's
// address is the configured one (the readiness query is with the network message stand-in).
#include "net/ethernet_standin.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

#include "kernel/log.h"
#include "kernel/sema.h"
#include "kernel/tasks_standin.h"
#include "net/gmsg_socket_standin.h"
#include "settings/database.h"

BOOLEAN T_ETHERNET_bIsDynamic(void) {
  BOOLEAN bDynamic = FALSE;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SIPD"), &bDynamic, &bValid, nullptr) && bValid && bDynamic;
}

BOOLEAN T_ETHERNET_vGetIPAddress(char *pcText) {
  const U32 u32Address = GMSG_STANDIN_u32Address();
  if (u32Address == 0) {
    std::strcpy(pcText, "");
    return FALSE;
  }
  std::snprintf(pcText, 16, "%u.%u.%u.%u", u32Address & 0xFF, u32Address >> 8 & 0xFF, u32Address >> 16 & 0xFF,
                u32Address >> 24);
  return TRUE;
}

BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pcInterface) {
  ifaddrs *pList = nullptr;
  if (getifaddrs(&pList) != 0) return FALSE;
  BOOLEAN bFound = FALSE;
  for (const ifaddrs *p = pList; p != nullptr && !bFound; p = p->ifa_next) {
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET || std::strcmp(p->ifa_name, pcInterface) != 0) {
      continue;
    }
    *pu32Address = ntohl(reinterpret_cast<const sockaddr_in *>(p->ifa_addr)->sin_addr.s_addr);
    bFound = TRUE;
  }
  freeifaddrs(pList);
  return bFound;
}

void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32LocalPingMask) {
  log_me("stand-in: no saved sonar source, local ping mask stays 0x%x", *pu32LocalPingMask);
}

void T_ETHERNET_vNetsourceConnected(U32 u32Fcid, U32 u32Mac) {
  log_me("stand-in: source list of key 0x%08x not updated for unit 0x%x", u32Fcid, u32Mac);
}

U32 T_ETHERNET_u32StandinMac(U32 u32Address) {
  return (u32Address >> 8 & 0xFF) << 16 | (u32Address >> 16 & 0xFF) << 8 | u32Address >> 24;
}

void T_ETHERNET_vMain(void) {
  STANDIN_vPublishMailbox(FCID("TETH"), M_ETHERNET, P_NORMAL, "Somebody else registered the Ethernet Task Mailbox");
  const U32 u32Address = GMSG_SOCKET_u32ConfiguredAddress();
  if (u32Address != 0) {
    const U32 u32Mac = T_ETHERNET_u32StandinMac(u32Address);
    H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), u32Mac, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SFEF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(FCID("IERD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    log_me("Ethernet stand-in: address ready, MAC 0x%06x", u32Mac);
  }
  const SEMA aSemas[] = {SEMA_MBOX_ETHERNET, 0};
  const MBOX aMboxes[] = {M_ETHERNET, 0};
  STANDIN_vServe(aSemas, aMboxes);
}
