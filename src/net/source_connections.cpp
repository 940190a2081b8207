#include "net/source_connections.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "net/ethernet_address.h"
#include "net/source_questions.h"
#include "net/netsource_lists.h"
#include "net/net_messages.h"
#include "net/service.h"
#include "net/slp_client.h"
#include "settings/database.h"
#include "sonar/transducer.h"
#include "ui/editors/ipedit.h"
#include "ui/startup/startup.h"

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

// The "address" (first octet in the lowest byte) and "port" of an item; FALSE (logged under the caller's name)
// when either is missing or malformed.
BOOLEAN serverOfItem(const char *pcItem, const char *pcFunction, U32 *pu32ServerIP, U32 *pu32ServerPort) {
  char *pcAddress = nullptr, *pcPort = nullptr;
  BOOLEAN bGood = TRUE;
  if (!SERVICE_bParseAttribute(pcItem, "address", &pcAddress)) {
    log_me("%s: SERVICE_bParseAttribute address failed!\n", pcFunction);
    bGood = FALSE;
  }
  if (!SERVICE_bParseAttribute(pcItem, "port", &pcPort)) {
    log_me("%s: SERVICE_bParseAttribute port failed!\n", pcFunction);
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
      log_me("%s: address '%s' port '%s' name no server\n", pcFunction, pcAddress, pcPort);
    }
  }
  if (pcAddress != nullptr) SERVICE_bFreeAttribute(pcAddress);
  if (pcPort != nullptr) SERVICE_bFreeAttribute(pcPort);
  return bGood;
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
  return serverOfItem(pcItem, "T_SLP_CLIENT_bGetServerFromMACFromItem", pu32ServerIP, pu32ServerPort);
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

// ---- the selection table and its connection manager ----

namespace {

typedef struct {
  FOURCHARID u32Fcid;
  MBOX u32Mailbox;
  U32 u32ServerMac;
  U32 u32UserData;
  U32 u32UserDataPattern;
  CLIENT_STATE_TYPE eClientState;
  BOOLEAN bLocalSourceIsAvailable;
  U32 u32RegistrationTime;
  U32 u32ConnectionLostTime;
  U32 eDialogEnumNotFound;
  U32 eDialogEnumLost;
} selectorServiceMapType;

constexpr U32 kNone = 0xFFFFFFFFu;
constexpr U32 kGpsRow = 4;

selectorServiceMapType selectorServiceMap[SOURCE_ROWS] = {
    {FCID("SN2D"), M_PING, kNone, 0, 0x00, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 1, 10},
    {FCID("SNZP"), M_PING, kNone, 0, 0x00, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 2, 11},
    {FCID("SNZF"), M_PING, kNone, 0, 0x00, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 3, 12},
    {FCID("S360"), M_PING, kNone, 0, 0x00, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 4, 13},
    {FCID("SNGP"), M_NMEA, kNone, 0, 0x00, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 5, 14},
    {FCID("SNT1"), M_WTEMP, kNone, 0, 0x00, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 6, 15},
    {FCID("SNT2"), M_WTEMP, kNone, 0, 0x40, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 7, 16},
    {FCID("SNT3"), M_WTEMP, kNone, 0, 0x80, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 8, 17},
    {FCID("SNT4"), M_WTEMP, kNone, 0, 0xC0, CLIENT_STATE_UNSELECTED, FALSE, 0, 0, 9, 18},
};
bool s_bPeersChecked = false;
U32 s_u32CheckStart = 0;

U32 now() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

bool fetchValid(FOURCHARID key, U32 *pu32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(key, pu32, &bValid, nullptr) && bValid;
}

// This unit's 24-bit MAC value; FALSE when 'SMAC' is unavailable.
bool ownMac(U32 *pu32Own) {
  U32 u32 = 0;
  if (!fetchValid(FCID("SMAC"), &u32)) return false;
  *pu32Own = u32 & 0xFFFFFFu;
  return true;
}

bool selectsThisUnit(U32 v) {
  U32 u32Own = 0;
  return v != kNone && ownMac(&u32Own) && (v & 0xFFFFFFu) == u32Own;
}

void keyText(FOURCHARID k, char (&ac)[5]) {
  for (int i = 0; i < 4; ++i) ac[i] = static_cast<char>(k >> (8 * i));
  ac[4] = '\0';
}

// The "(macaddress=...)" term of a 24-bit MAC value.
void macTerm(U32 u32Mac, char (&ac)[40]) {
  char acMac[18];
  T_STARTUP_EDIT_vFormatMACValue(u32Mac & 0xFFFFFFu, acMac);
  std::snprintf(ac, sizeof ac, "(macaddress=%s)", acMac);
}

// The register or unregister request of row r; inst is the new top byte.
void sendRowRequest(U32 r, BOOLEAN bRegister, U32 u32Ip, U32 u32Port, U32 inst) {
  const selectorServiceMapType &m = selectorServiceMap[r];
  auto *pMsg = static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  pMsg->bRegister = bRegister;
  pMsg->ip = u32Ip;
  pMsg->port = u32Port;
  if (bRegister) {
    pMsg->userData = r <= 2 ? m.u32Fcid : inst;
    pMsg->userDataLocal = 0;
  } else {
    pMsg->userData = r <= 3 ? m.u32Fcid : m.u32UserData;
    pMsg->userDataLocal = inst;
  }
  if (L_MBOX_Send(m.u32Mailbox, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

// Step 9: this unit or nothing chosen.
BOOLEAN release(U32 r, U32 v, U32 inst) {
  selectorServiceMapType &m = selectorServiceMap[r];
  const char *pcTerm = T_SLP_CLIENT_pcRowServiceTerm(r);
  U32 u32Ip = 0, u32Port = 0;
  if (!T_SLP_CLIENT_bGetServerFromMAC(pcTerm, m.u32ServerMac, &u32Ip, &u32Port)) u32Ip = u32Port = 0;
  sendRowRequest(r, FALSE, u32Ip, u32Port, inst);
  T_SLP_CLIENT_vRegisterForMulticast(m.u32Fcid, pcTerm, m.u32ServerMac, FALSE);
  m.u32UserData = inst;
  m.eClientState = v == kNone ? CLIENT_STATE_UNSELECTED : CLIENT_STATE_LOCAL;
  m.u32ServerMac = v;
  return TRUE;
}

// Step 8: the chosen server's service, instance and address, then the register request and the join.
BOOLEAN connect(U32 r, U32 v, U32 inst) {
  selectorServiceMapType &m = selectorServiceMap[r];
  const char *pcTerm = T_SLP_CLIENT_pcRowServiceTerm(r);
  const bool bAux = r == kGpsRow ? inst != 0 : (r > kGpsRow && (inst & 1u) != 0);
  const char *pcInstance = bAux ? "(instance=aux)" : "(instance=base)";
  char acMac[40];
  macTerm(v, acMac);
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) return FALSE;
  ServiceDirectoryType pMatch = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(
      pGlobal, pcTerm, acMac, pcInstance, static_cast<const char *>(nullptr));
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  const bool bFound = U_SERVICE_DIRECTORY_u32GetNumberOfItems(pMatch) != 0;
  U_SERVICE_DIRECTORY_vFree(pMatch);
  U32 u32Ip = 0, u32Port = 0;
  if (!bFound || !T_SLP_CLIENT_bGetServerFromMAC(pcTerm, v, &u32Ip, &u32Port)) return FALSE;
  char acKey[5];
  keyText(m.u32Fcid, acKey);
  log_me("[%d]%s: mapIndex = %d, fcid = %c%c%c%c\n", __LINE__, "T_SLP_CLIENT_bManageNetworkConnection",
         static_cast<int>(r), acKey[0], acKey[1], acKey[2], acKey[3]);
  const bool b360 = m.u32Fcid == FCID("S360");
  if (!b360 && T_SLP_CLIENT_bIsNetworkUp()) sendRowRequest(r, TRUE, u32Ip, u32Port, inst);
  m.u32ServerMac = v;
  m.eClientState = m.eClientState == CLIENT_STATE_REMOTE_DISCONNECTED ? CLIENT_STATE_REMOTE_REGISTER
                                                                       : CLIENT_STATE_REMOTE_TIMEOUT_REGISTER;
  m.u32UserData = inst;
  m.u32RegistrationTime = now();
  if (!b360) {
    T_SLP_CLIENT_vRegisterForMulticast(m.u32Fcid, pcTerm, v, FALSE);
    T_SLP_CLIENT_vRegisterForMulticast(m.u32Fcid, pcTerm, v, TRUE);
  }
  return TRUE;
}

// The row of a question number: 1-9 and 10-18 give rows 0-8; -1 otherwise.
int rowOfDialog(U32 u32SourceEnum) {
  if (u32SourceEnum >= 1 && u32SourceEnum <= 9) return static_cast<int>(u32SourceEnum - 1);
  if (u32SourceEnum >= 10 && u32SourceEnum <= 18) return static_cast<int>(u32SourceEnum - 10);
  return -1;
}

void connectMessage(const NETWORK_SERVER_CONNECT_MESSAGE *p) {
  log_me("T_SLP_CLIENT_vMain: command 120, service %u\n", p->eService);
  if (p->eService >= SOURCE_ROWS) return;
  selectorServiceMapType &m = selectorServiceMap[p->eService];
  if (m.eClientState == CLIENT_STATE_REMOTE_REGISTER || m.eClientState == CLIENT_STATE_REMOTE_TIMEOUT_REGISTER) {
    m.eClientState = CLIENT_STATE_REMOTE_CONNECTED;
    T_ETHERNET_vNetsourceConnected(m.u32Fcid, m.u32ServerMac);
    if (p->eService <= SERVICE_SEL_SONAR_360) {
      const char *pcTerm = T_SLP_CLIENT_pcRowServiceTerm(p->eService);
      T_SLP_CLIENT_vRegisterForMulticast(m.u32Fcid, pcTerm, m.u32ServerMac, FALSE);
      T_SLP_CLIENT_vRegisterForMulticast(m.u32Fcid, pcTerm, m.u32ServerMac, TRUE);
    }
  }
  T_ETHERNET_vDismissDialogByMessage(m.eDialogEnumLost);
}

}  // namespace

void T_SLP_CLIENT_vLoadSourceSelection(void) {
  U32 u32Own = 0;
  const bool bOwn = ownMac(&u32Own);
  for (selectorServiceMapType &m : selectorServiceMap) {
    m.u32UserData = m.u32UserDataPattern;
    m.u32ConnectionLostTime = 0;
    m.bLocalSourceIsAvailable = FALSE;
    U32 v = kNone;
    if (!fetchValid(m.u32Fcid, &v)) v = kNone;
    m.u32ServerMac = v;
    if (v == kNone || !bOwn) {
      m.eClientState = CLIENT_STATE_UNSELECTED;
    } else if ((v & 0xFFFFFFu) == u32Own) {
      m.eClientState = CLIENT_STATE_LOCAL;
    } else {
      m.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
    }
  }
}

namespace {

// bKeyChanged: run for a change notice of the row's key. A sonar key that reads as the connected server again was
// un-chosen and chosen again before this notice; choosing switched the ping task off the connection it still holds,
// so the server is registered with anew rather than left as it is.
BOOLEAN manageRow(U32 u32MapIndex, bool bKeyChanged) {
  if (u32MapIndex >= SOURCE_ROWS) return FALSE;
  selectorServiceMapType &m = selectorServiceMap[u32MapIndex];
  U32 v = 0;
  if (!fetchValid(m.u32Fcid, &v)) {
    log_me("T_SLP_CLIENT_bManageNetworkConnection: H_DATABASE_bFetchU32 failed. mapIndex = %d\n",
           static_cast<int>(u32MapIndex));
    return FALSE;
  }
  const U32 inst = v >> 24;
  const bool bSettled = m.eClientState == CLIENT_STATE_UNSELECTED || m.eClientState == CLIENT_STATE_LOCAL ||
                        m.eClientState == CLIENT_STATE_REMOTE_CONNECTED;
  const bool bChosenAgain = bKeyChanged && u32MapIndex < SERVICE_SEL_SONAR_360 &&
                            m.eClientState == CLIENT_STATE_REMOTE_CONNECTED;
  if (v == m.u32ServerMac && bSettled && m.u32UserData == inst && !bChosenAgain) return TRUE;
  if (v == kNone || selectsThisUnit(v)) return release(u32MapIndex, v, inst);
  if (m.eClientState == CLIENT_STATE_UNSELECTED || m.eClientState == CLIENT_STATE_LOCAL) {
    m.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
    m.u32ConnectionLostTime = now();
  }
  if (m.eClientState == CLIENT_STATE_REMOTE_CONNECTED) {
    // Another server or instance: leave the current one.
    const char *pcTerm = T_SLP_CLIENT_pcRowServiceTerm(u32MapIndex);
    U32 u32Ip = 0, u32Port = 0;
    if (T_SLP_CLIENT_bGetServerFromMAC(pcTerm, m.u32ServerMac, &u32Ip, &u32Port)) {
      sendRowRequest(u32MapIndex, FALSE, u32Ip, u32Port, inst);
      T_SLP_CLIENT_vRegisterForMulticast(m.u32Fcid, pcTerm, m.u32ServerMac, FALSE);
    }
    m.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
    m.u32ConnectionLostTime = now();
  }
  if (m.eClientState == CLIENT_STATE_REMOTE_REGISTER || m.eClientState == CLIENT_STATE_REMOTE_TIMEOUT_REGISTER) {
    if (H_TICK_u32ElapsedTime(m.u32RegistrationTime, now()) < SOURCE_REGISTER_WAIT_MS) return TRUE;
    m.eClientState = m.eClientState == CLIENT_STATE_REMOTE_REGISTER ? CLIENT_STATE_REMOTE_DISCONNECTED
                                                                    : CLIENT_STATE_REMOTE_TIMEOUT;
  }
  if (m.eClientState == CLIENT_STATE_REMOTE_TIMEOUT &&
      H_TICK_u32ElapsedTime(m.u32ConnectionLostTime, now()) > SOURCE_RETRY_AFTER_LOSS_MS) {
    m.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
  }
  return connect(u32MapIndex, v, inst);
}

}  // namespace

BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32 u32MapIndex) { return manageRow(u32MapIndex, false); }

void T_SLP_CLIENT_vServerConnectionLostUI(U32 u32SourceEnum, const GMSG_ADDRESS *pFaultServerAddress,
                                          U32 eConnectionLostReason) {
  const int nRow = rowOfDialog(u32SourceEnum);
  if (nRow < 0) {
    log_me("T_SLP_CLIENT_vServerConnectionLostUI: %u is no source question; ignored\n", u32SourceEnum);
    return;
  }
  selectorServiceMapType &m = selectorServiceMap[nRow];
  const U32 u32Ip = pFaultServerAddress != nullptr ? pFaultServerAddress->uAddr.SocketAddress.u32Address : 0;
  const CLIENT_STATE_TYPE e = m.eClientState;
  log_me("T_SLP_CLIENT_vServerConnectionLostUI: source %u, server %08x, reason %u, state %u\n", u32SourceEnum, u32Ip,
         eConnectionLostReason, e);
  const bool bRegistering = e == CLIENT_STATE_REMOTE_REGISTER || e == CLIENT_STATE_REMOTE_TIMEOUT_REGISTER;
  switch (eConnectionLostReason) {
    case CONNECTION_LOST_NOT_FOUND:
      T_ETHERNET_vShowDialog(u32SourceEnum, kNone);
      m.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
      break;
    case CONNECTION_LOST_REG_FAILED:
      if (bRegistering) m.eClientState = CLIENT_STATE_REMOTE_TIMEOUT;
      break;
    case CONNECTION_LOST_TIMEOUT:
      if (e == CLIENT_STATE_REMOTE_CONNECTED) {
        T_ETHERNET_vShowDialog(u32SourceEnum, T_SLP_CLIENT_u32GetMACFromAddress(u32Ip));
        m.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
      }
      break;
    case CONNECTION_LOST_DISCONNECT:
      if (bRegistering || e == CLIENT_STATE_REMOTE_CONNECTED || e == CLIENT_STATE_REMOTE_TIMEOUT) {
        if (static_cast<U32>(nRow) == kGpsRow && e == CLIENT_STATE_REMOTE_CONNECTED && m.bLocalSourceIsAvailable) {
          log_me("DO NOT call T_ETHERNET_vShowDialog  !!!\n");
          break;
        }
        m.eClientState = CLIENT_STATE_REMOTE_TIMEOUT;
        m.u32ConnectionLostTime = now();
        T_ETHERNET_vShowDialog(u32SourceEnum, T_SLP_CLIENT_u32GetMACFromAddress(u32Ip));
      }
      break;
    default:
      break;
  }
}

void T_SLP_CLIENT_vCheckForPeersAndWarn(void) {
  if (s_bPeersChecked || H_TICK_u32ElapsedTime(s_u32CheckStart, now()) < SOURCE_MISSING_CHECK_MS) return;
  s_bPeersChecked = true;
  log_me("T_SLP_CLIENT_vCheckForPeersAndWarn: checking the chosen sources\n");
  U32 u32Own = kNone;
  const bool bOwn = ownMac(&u32Own);
  for (U32 r = 0; r < SOURCE_ROWS; ++r) {
    const selectorServiceMapType &m = selectorServiceMap[r];
    U32 v = kNone;
    if (!fetchValid(m.u32Fcid, &v) || v == kNone) continue;
    if (bOwn && (v & 0xFFFFFFu) == u32Own && T_STARTUP_bIsSonarTransducerDetected()) {
      log_me("T_SLP_CLIENT_vCheckForPeersAndWarn: row %u is this unit\n", r);
      continue;
    }
    U32 u32Ip = 0, u32Port = 0;
    if (!T_SLP_CLIENT_bGetServerFromMAC(T_SLP_CLIENT_pcRowServiceTerm(r), v & 0xFFFFFFu, &u32Ip, &u32Port)) {
      log_me("T_SLP_CLIENT_vCheckForPeersAndWarn: row %u, unit %06x not found\n", r, v & 0xFFFFFFu);
      T_SLP_CLIENT_vServerConnectionLostUI(m.eDialogEnumNotFound, nullptr, CONNECTION_LOST_NOT_FOUND);
    }
  }
}

void T_SLP_CLIENT_vHandleSourceMessage(const void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_NEW_DATA: {
      const auto *p = static_cast<const MESSAGE_NEW_DATA *>(pvMsg);
      if (p->FourCharId == FCID("SEND")) {
        if (p->bValid) T_SLP_CLIENT_vNavigationSharingChanged();
      } else if (p->FourCharId == FCID("SMAC")) {
        T_SLP_CLIENT_vLoadSourceSelection();
      }
      for (U32 r = 0; r < SOURCE_ROWS; ++r) {
        if (selectorServiceMap[r].u32Fcid == p->FourCharId) manageRow(r, true);
      }
      break;
    }
    case CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE:
      connectMessage(static_cast<const NETWORK_SERVER_CONNECT_MESSAGE *>(pvMsg));
      break;
    case CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE: {
      const auto *p = static_cast<const NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE *>(pvMsg);
      log_me("T_SLP_CLIENT_vMain: command 125, service %u\n", p->eServiceSel);
      if (p->eServiceSel < SOURCE_ROWS) T_ETHERNET_vDismissDialogByMessage(selectorServiceMap[p->eServiceSel].eDialogEnumLost);
      break;
    }
    case CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE: {
      const auto *p = static_cast<const NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(pvMsg);
      T_SLP_CLIENT_vServerConnectionLostUI(p->u32SourceEnum, &p->sServerAddress, p->eConnectionLostReason);
      break;
    }
    default:
      break;
  }
}

void T_SLP_CLIENT_vRegisterForMulticast(FOURCHARID u32Fcid, const char *pcServiceString, U32 u32Mac, BOOLEAN bRegister) {
  const struct {
    FOURCHARID key;
    U32 u32Port;
    const char *pcName;
  } kJoins[] = {{FCID("SN2D"), 50880, "2D"}, {FCID("SNZP"), 50882, "ZP"}, {FCID("SNZF"), 50882, "ZF"},
                {FCID("S360"), 50883, "360"}};
  const auto *pJoin = std::find_if(std::begin(kJoins), std::end(kJoins), [&](const auto &j) { return j.key == u32Fcid; });
  if (pJoin == std::end(kJoins) || u32Mac == kNone) return;
  char acMac[40];
  macTerm(u32Mac, acMac);
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) return;
  ServiceDirectoryType pMatch = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(
      pGlobal, pcServiceString, acMac, static_cast<const char *>(nullptr));
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  const char *pcItem = U_SERVICE_DIRECTORY_u32GetItem(pMatch, 0);
  char *pcGroup = nullptr;
  if (pcItem != nullptr && !SERVICE_bParseAttribute(pcItem, "multicastaddress", &pcGroup)) {
    log_me("T_SLP_CLIENT_bGetMulticastAddressFromMAC: SERVICE_bParseAttribute multicastaddress failed!\n");
  }
  if (pcGroup != nullptr) {
    auto *pReg = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_IN_REGISTER)));
    if (pReg != nullptr) {
      pReg->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
      pReg->doRegister = bRegister ? 1 : 0;
      pReg->port = pJoin->u32Port;
      pReg->mailBox = M_NETPING;
      pReg->isRaw = 1;
      pReg->isMultiPacket = 1;
      std::strncpy(pReg->mcastAddress, pcGroup, sizeof pReg->mcastAddress - 1);
      log_me("[%d]%s: mcastAddress=[%s] %s\n", __LINE__, "T_SLP_CLIENT_vRegisterForMulticast", pReg->mcastAddress,
             pJoin->pcName);
      if (L_MBOX_Send(M_SUDPIN, pReg, 3, 0) != 0) H_MEMORY_vFree(pReg);
    }
    SERVICE_bFreeAttribute(pcGroup);
  }
  U_SERVICE_DIRECTORY_vFree(pMatch);
}

BOOLEAN T_SLP_CLIENT_bGetServerFromMAC(const char *serviceString, U32 mac, U32 *pu32ServerIP, U32 *pu32ServerPort) {
  if (mac == kNone) return FALSE;
  char acMac[40];
  macTerm(mac, acMac);
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) return FALSE;
  ServiceDirectoryType pMatch = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(
      pGlobal, serviceString, acMac, static_cast<const char *>(nullptr));
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  const U32 u32Count = U_SERVICE_DIRECTORY_u32GetNumberOfItems(pMatch);
  BOOLEAN bGood = u32Count != 0 ? TRUE : FALSE;
  for (U32 i = 0; i < u32Count; ++i) {
    if (!serverOfItem(U_SERVICE_DIRECTORY_u32GetItem(pMatch, i), "T_SLP_CLIENT_bGetServerFromMAC", pu32ServerIP,
                      pu32ServerPort)) {
      bGood = FALSE;
    }
  }
  U_SERVICE_DIRECTORY_vFree(pMatch);
  return bGood;
}

BOOLEAN T_SLP_CLIENT_bIsConnected(FOURCHARID fcid) {
  for (const selectorServiceMapType &m : selectorServiceMap) {
    if (m.u32Fcid == fcid) {
      return m.eClientState == CLIENT_STATE_REMOTE_CONNECTED || m.eClientState == CLIENT_STATE_LOCAL ? TRUE : FALSE;
    }
  }
  return FALSE;
}

void T_SLP_CLIENT_vSetLocalSourceAvailable(U32 u32MapIndex, BOOLEAN bAvailable) {
  if (u32MapIndex < SOURCE_ROWS) selectorServiceMap[u32MapIndex].bLocalSourceIsAvailable = bAvailable;
}

BOOLEAN T_SLP_CLIENT_bIsLocalSourceAvailable(U32 u32MapIndex) {
  return u32MapIndex < SOURCE_ROWS ? selectorServiceMap[u32MapIndex].bLocalSourceIsAvailable : FALSE;
}

CLIENT_STATE_TYPE T_SLP_CLIENT_eRowStateForTest(U32 u32MapIndex) {
  return u32MapIndex < SOURCE_ROWS ? selectorServiceMap[u32MapIndex].eClientState : CLIENT_STATE_UNSELECTED;
}

void T_SLP_CLIENT_vRestartSourceCheckForTest(U32 u32StartMs) {
  s_u32CheckStart = u32StartMs;
  s_bPeersChecked = false;
}
