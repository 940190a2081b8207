#include "net/source_connections.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "net/ethernet_address.h"
#include "net/ethernet_standin.h"
#include "net/gmsg_standin.h"
#include "net/service.h"
#include "net/slp_client.h"
#include "settings/database.h"
#include "sonar/transducer.h"

namespace {

// The 24-bit MAC value of a "macaddress" text (its last three bytes); 0 (logged) when malformed.
U32 itemMac(const char *pcMac, const char *pcFunction) {
  unsigned au[6] = {};
  if (std::sscanf(pcMac, "%2x:%2x:%2x:%2x:%2x:%2x", &au[0], &au[1], &au[2], &au[3], &au[4], &au[5]) != 6) {
    log_me("%s: macaddress '%s' is not a MAC address\n", pcFunction, pcMac);
    return 0;
  }
  return au[3] << 16 | au[4] << 8 | au[5];
}

// The same of an item; 0 when it has none.
U32 itemMac(const char *pcItem) {
  char *pcMac = nullptr;
  if (!SERVICE_bParseAttribute(pcItem, "macaddress", &pcMac)) return 0;
  const U32 u32Mac = itemMac(pcMac, "T_SLP_CLIENT_vUpdateNavigationSharing");
  SERVICE_bFreeAttribute(pcMac);
  return u32Mac;
}

// A column value: the item's attribute as a decimal number, 0 (logged) when missing.
U32 column(const char *pcItem, const char *pcAttribute, const char *pcFunction) {
  char *pcValue = nullptr;
  if (!SERVICE_bParseAttribute(pcItem, pcAttribute, &pcValue)) {
    log_me("%s: SERVICE_bParseAttribute %s failed!\n", pcFunction, pcAttribute);
    return 0;
  }
  const U32 u32 = static_cast<U32>(std::strtoul(pcValue, nullptr, 10));
  SERVICE_bFreeAttribute(pcValue);
  return u32;
}

constexpr U32 kSonarSourceUnit = 24;  // a unit model whose services are never listed as sonar nor greyed

struct MenuPass {
  U32 eKind;
  const char *pcService;
  const char *pcInstance;
  U32 u32TopByte;
};
const MenuPass kPasses[] = {
    {SONAR_SOURCE_2D, "(service=sonar2DStream)", "(instance=base)", 0},
    {SONAR_SOURCE_ZP, "(service=sonarZPStream)", "(instance=base)", 0},
    {SONAR_SOURCE_ZF, "(service=sonarZFStream)", "(instance=base)", 0},
    {SONAR_SOURCE_360, "(service=sonar360Stream)", "(instance=base)", 0},
    {GPS_SOURCE, "(service=gpsStream)", "(instance=base)", 0},
    {GPS_SOURCE, "(service=gpsStream)", "(instance=aux)", 1},
    {TEMP_SOURCE, "(service=temperatureStream)", "(instance=base)", 0},
    {TEMP_SOURCE, "(service=temperatureStream)", "(instance=aux)", 1},
};

void updateGenericMenu(ServiceDirectoryType pDirectory, BOOLEAN bAddItems, const MenuPass &pass) {
  ServiceDirectoryType pItems =
      U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(pDirectory, pass.pcService, pass.pcInstance,
                                                           static_cast<const char *>(nullptr));
  const bool bSonar = pass.eKind <= SONAR_SOURCE_360;
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(pItems); ++i) {
    const char *pcItem = U_SERVICE_DIRECTORY_u32GetItem(pItems, i);
    char *pcName = nullptr, *pcModel = nullptr, *pcMac = nullptr;
    if (!SERVICE_bParseAttribute(pcItem, "unitname", &pcName)) {
      log_me("T_SLP_CLIENT_vUpdateGenericMenu: SERVICE_bParseAttribute unitname failed!\n");
    }
    U32 u32Model = 0;
    if (SERVICE_bParseAttribute(pcItem, "unitmodel", &pcModel)) {
      u32Model = static_cast<U32>(std::strtoul(pcModel, nullptr, 10));
    } else {
      log_me("T_SLP_CLIENT_vUpdateGenericMenu: SERVICE_bParseAttribute unitmodel failed!\n");
    }
    U32 u32Id = pass.u32TopByte << 24;
    if (SERVICE_bParseAttribute(pcItem, "macaddress", &pcMac)) {
      u32Id |= itemMac(pcMac, "T_SLP_CLIENT_vUpdateGenericMenu");
    } else {
      log_me("T_SLP_CLIENT_vUpdateGenericMenu: SERVICE_bParseAttribute macaddress failed!\n");
    }
    U32 u32Col3 = 0, u32Col4 = 0;
    if (bSonar) {
      u32Col3 = column(pcItem, "transducer", "T_SLP_CLIENT_vGetSonarTransducerId");
      u32Col4 = column(pcItem, "transducer-beams", "T_SLP_CLIENT_vGetSonarTransducerFrequencies") &
                S_TRANSDUCER_u32GetBeamsSupportedByModel();
    } else if (pass.eKind == GPS_SOURCE) {
      u32Col3 = column(pcItem, "type", "T_SLP_CLIENT_vGetGPSType");
      u32Col4 = column(pcItem, "fix", "T_SLP_CLIENT_vGetGPSFix");
    } else {
      u32Col3 = column(pcItem, "source", "T_SLP_CLIENT_vGetTemperatureSource");
    }
    // A side-looking service of a unit with transducer column 2 is down-looking data.
    const U32 eKind = pass.eKind == SONAR_SOURCE_ZF && u32Col3 == 2 ? static_cast<U32>(SONAR_SOURCE_ZP) : pass.eKind;
    const char *pcShown = pcName != nullptr ? pcName : "Unknown";
    log_me("T_SLP_CLIENT_vUpdateGenericMenu: %s name=%s model=%u id=0x%08x col3=%u col4=%u type=%u\n",
           bAddItems ? "add" : "delete", pcShown, u32Model, u32Id, u32Col3, u32Col4, eKind);
    if (!bAddItems) {
      if (u32Model != kSonarSourceUnit) T_ETHERNET_vDeleteNetSource(u32Id, u32Col3, eKind);
    } else if (!bSonar || (u32Col4 != 0 && u32Model != kSonarSourceUnit)) {
      T_ETHERNET_vAddNetSource(pcShown, u32Model, u32Col3, u32Col4, u32Id, eKind, FALSE);
    } else {
      log_me("T_SLP_CLIENT_vUpdateGenericMenu: %s of model %u has no usable beam here; not listed\n", pcShown, u32Model);
    }
    for (char *pc : {pcName, pcModel, pcMac}) {
      if (pc != nullptr) SERVICE_bFreeAttribute(pc);
    }
  }
  U_SERVICE_DIRECTORY_vFree(pItems);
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

void T_SLP_CLIENT_vUpdateMenus(ServiceDirectoryType pDirectory, BOOLEAN bAddItems) {
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(pDirectory); ++i) {
    log_me("service directory: %s %s", bAddItems ? "appeared" : "vanished", U_SERVICE_DIRECTORY_u32GetItem(pDirectory, i));
  }
  for (const MenuPass &pass : kPasses) updateGenericMenu(pDirectory, bAddItems, pass);
  T_SLP_CLIENT_vUpdateNavigationSharing(pDirectory, bAddItems);
}
