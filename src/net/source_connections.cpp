#include "net/source_connections.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "net/gmsg_standin.h"
#include "net/service.h"
#include "net/slp_client.h"
#include "settings/database.h"

namespace {

// The 24-bit MAC value of an item's "macaddress" (its last three bytes); 0 when missing or malformed.
U32 itemMac(const char *pcItem) {
  char *pcMac = nullptr;
  U32 u32Mac = 0;
  if (SERVICE_bParseAttribute(pcItem, "macaddress", &pcMac)) {
    unsigned au[6] = {};
    if (std::sscanf(pcMac, "%2x:%2x:%2x:%2x:%2x:%2x", &au[0], &au[1], &au[2], &au[3], &au[4], &au[5]) == 6) {
      u32Mac = au[3] << 16 | au[4] << 8 | au[5];
    } else {
      log_me("T_SLP_CLIENT_vUpdateNavigationSharing: macaddress '%s' is not a MAC address\n", pcMac);
    }
    SERVICE_bFreeAttribute(pcMac);
  }
  return u32Mac;
}

void sendToNavigation(BOOLEAN bRegister, U32 u32Ip, U32 u32Port) {
  auto *pMsg = static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  if (pMsg == nullptr) {
    log_me("navigation sharing: no memory for the request; none sent");
    return;
  }
  pMsg->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  pMsg->bRegister = bRegister;
  pMsg->ip = u32Ip;
  pMsg->port = u32Port;
  if (L_MBOX_Send(M_NAV, pMsg, 3, 0) != 0) {
    H_MEMORY_vFree(pMsg);
    log_me("navigation sharing: the navigation task's mailbox refused the request");
    return;
  }
  log_me("navigation sharing: %s %u.%u.%u.%u port %u", bRegister ? "register with" : "unregister from",
         u32Ip & 0xFF, u32Ip >> 8 & 0xFF, u32Ip >> 16 & 0xFF, u32Ip >> 24, u32Port);
}

}  // namespace

BOOLEAN T_SLP_CLIENT_bGetServerFromMACFromItem(const char *pcItem, U32, U32 *pu32ServerIP, U32 *pu32ServerPort) {
  char *pcAddress = nullptr, *pcPort = nullptr;
  BOOLEAN bGood = TRUE;
  if (!SERVICE_bParseAttribute(pcItem, "address", &pcAddress)) {
    log_me("T_SLP_CLIENT_bGetServerFromMACFromItem: SERVICE_bParseAttribute address failed!\n");
    bGood = FALSE;
  }
  if (!SERVICE_bParseAttribute(pcItem, "port", &pcPort)) {
    log_me("T_SLP_CLIENT_bGetServerFromMACFromItem: SERVICE_bParseAttribute port failed!\n");
    bGood = FALSE;
  }
  if (bGood) {
    // A peer's text: an address that is no IPv4 address or a port out of range names no server.
    in_addr addr = {};
    char *pcEnd = nullptr;
    const unsigned long ulPort = std::strtoul(pcPort, &pcEnd, 10);
    bGood = inet_pton(AF_INET, pcAddress, &addr) == 1 && pcEnd != pcPort && *pcEnd == '\0' && ulPort <= 65535;
    if (bGood) {
      std::memcpy(pu32ServerIP, &addr.s_addr, 4);  // first octet in the lowest byte
      *pu32ServerPort = static_cast<U32>(ulPort);
    } else {
      log_me("T_SLP_CLIENT_bGetServerFromMACFromItem: address '%s' port '%s' name no server\n", pcAddress, pcPort);
    }
  }
  if (pcAddress != nullptr) SERVICE_bFreeAttribute(pcAddress);
  if (pcPort != nullptr) SERVICE_bFreeAttribute(pcPort);
  return bGood;
}

void T_SLP_CLIENT_vUpdateNavigationSharing(ServiceDirectoryType pDirectory, BOOLEAN bAddItems) {
  if (!T_SLP_CLIENT_bIsNavigationSharingOn() || pDirectory == nullptr) return;
  U32 u32Own = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SMAC"), &u32Own, &bValid, nullptr) || !bValid) u32Own = 0;
  ServiceDirectoryType pNavigation = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(
      pDirectory, "(service=navigation)", "(instance=base)", static_cast<const char *>(nullptr));
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(pNavigation); ++i) {
    const char *pcItem = U_SERVICE_DIRECTORY_u32GetItem(pNavigation, i);
    if (itemMac(pcItem) == (u32Own & 0xFFFFFFu)) continue;  // this unit's own service
    U32 u32Ip = 0, u32Port = 0;
    if (!T_SLP_CLIENT_bGetServerFromMACFromItem(pcItem, 0, &u32Ip, &u32Port)) continue;
    if (!bAddItems) {
      sendToNavigation(FALSE, u32Ip, u32Port);
    } else if (T_SLP_CLIENT_bIsNetworkUp()) {
      sendToNavigation(TRUE, u32Ip, u32Port);
    }
  }
  U_SERVICE_DIRECTORY_vFree(pNavigation);
}

void T_SLP_CLIENT_vNavigationSharingChanged(void) {
  BOOLEAN bSend = FALSE, bValid = FALSE;
  const BOOLEAN bOn = H_DATABASE_bFetchBoolean(FCID("SEND"), &bSend, &bValid, nullptr) && bValid && bSend;
  if (bOn && !T_SLP_CLIENT_bIsNavigationSharingOn()) {
    log_me("navigation sharing: on");
    T_SLP_CLIENT_vSetNavigationSharing(TRUE);  // the "navigation" service follows on the next tick
    ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
    if (pGlobal != nullptr) {
      T_SLP_CLIENT_vUpdateNavigationSharing(pGlobal, TRUE);
      U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
    }
  } else if (!bOn && T_SLP_CLIENT_bIsNavigationSharingOn()) {
    log_me("navigation sharing: off");
    T_SLP_CLIENT_vSetNavigationSharing(FALSE);
    sendToNavigation(FALSE, 0, 0);
  }
}
