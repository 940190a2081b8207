// Stand-in of the network address queries: 'SIPD' decides dynamic addressing; no interface address is known
// until the unit networking is built (the readiness query is with the network message stand-in).
#include "net/ethernet_standin.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

#include "kernel/log.h"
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
