// Stand-in of the network source connections: the servers named in the environment are the ones chosen.
#include "net/source_selection_standin.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "net/ethernet_standin.h"
#include "net/gmsg_standin.h"
#include "net/service.h"
#include "net/slp_client.h"
#include "net/source_connections.h"

namespace {

constexpr U32 kNone = 0xFFFFFFFFu;
constexpr U32 kSonarPort = 50688;
constexpr U32 kTempPort = 50624;

struct Selection {
  const char *pcKey;
  MBOX mailbox;
  U32 u32Slot;  // temperature slot, or the sonar class
  bool bSonar;
  U32 u32Row;   // of the selection table
};
const Selection kSelections[] = {
    {"SN2D", M_PING, 0, true, 0},   {"SNZP", M_PING, 1, true, 1},   {"SNT1", M_WTEMP, 0, false, 5},
    {"SNT2", M_WTEMP, 1, false, 6}, {"SNT3", M_WTEMP, 2, false, 7}, {"SNT4", M_WTEMP, 3, false, 8},
};
constexpr size_t kSelectionCount = sizeof kSelections / sizeof kSelections[0];

FOURCHARID keyOf(const char *pc) {
  return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
}

bool parseAddress(const std::string &sText, U32 *pu32Address) {
  in_addr addr = {};
  if (inet_pton(AF_INET, sText.c_str(), &addr) != 1) return false;
  std::memcpy(pu32Address, &addr.s_addr, 4);  // first octet in the lowest byte
  return true;
}

struct Named {
  size_t szSelection;
  U32 u32Address;
  bool bPaddleWheel;
};

// CORVAN_NET_SOURCES as read once; a malformed entry is logged and left out.
const std::vector<Named> &namedSources() {
  static const std::vector<Named> s_named = [] {
    std::vector<Named> named;
    const char *pcList = std::getenv("CORVAN_NET_SOURCES");
    std::string sList = pcList != nullptr ? pcList : "";
    size_t szAt = 0;
    while (szAt < sList.size()) {
      const size_t szEnd = std::min(sList.find(',', szAt), sList.size());
      const std::string sEntry = sList.substr(szAt, szEnd - szAt);
      szAt = szEnd + 1;
      const size_t szEq = sEntry.find('=');
      std::string sAddress = szEq == std::string::npos ? "" : sEntry.substr(szEq + 1);
      const bool bPaddle = sAddress.size() > 3 && sAddress.compare(sAddress.size() - 3, 3, "+pw") == 0;
      if (bPaddle) sAddress.resize(sAddress.size() - 3);
      size_t szSel = kSelectionCount;
      for (size_t i = 0; i < kSelectionCount && szEq == 4; ++i) {
        if (sEntry.compare(0, 4, kSelections[i].pcKey) == 0) szSel = i;
      }
      U32 u32Address = 0;
      if (szSel == kSelectionCount || !parseAddress(sAddress, &u32Address) || (bPaddle && kSelections[szSel].bSonar)) {
        log_me("source selection stand-in: CORVAN_NET_SOURCES entry '%s' is not KEY=address (a temperature slot "
               "may add +pw); left out",
               sEntry.c_str());
        continue;
      }
      named.push_back({szSel, u32Address, bPaddle});
    }
    return named;
  }();
  return s_named;
}

// The unit a selection value names: the low 24 bits of its MAC among the units of CORVAN_NET_SOURCES.
bool unitOf(U32 u32Value, U32 *pu32Address) {
  if (u32Value == kNone) return false;
  for (const Named &n : namedSources()) {
    if (T_ETHERNET_u32StandinMac(n.u32Address) == (u32Value & 0xFFFFFFu)) {
      *pu32Address = n.u32Address;
      return true;
    }
  }
  return false;
}

BOOLEAN s_abLocalSourceAvailable[9] = {};
bool s_bKeysWritten = false;

U32 s_au32Server[kSelectionCount];  // the unit each selection is registered with, 0 none
U32 s_au32UserData[kSelectionCount];

void groupText(char (&ac)[16], U32 u32Class, U32 u32Server) {
  std::snprintf(ac, sizeof ac, "239.%u.%u.%u", u32Class == 0 ? 0u : 2u, u32Server >> 16 & 0xFF, u32Server >> 24);
}

void postJoin(U32 u32Class, U32 u32Server, bool bJoin) {
  auto *pReg = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_IN_REGISTER)));
  pReg->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
  pReg->doRegister = bJoin ? 1 : 0;
  pReg->port = u32Class == 0 ? 50880 : 50882;
  pReg->mailBox = M_NETPING;
  pReg->isRaw = 1;
  pReg->isMultiPacket = 1;
  groupText(pReg->mcastAddress, u32Class, u32Server);
  if (L_MBOX_Send(M_SUDPIN, pReg, 3, 0) != 0) H_MEMORY_vFree(pReg);
}

NETWORK_REGISTER_4DATA_MESSAGE *command(size_t szSel, BOOLEAN bRegister, U32 u32Server, U32 u32UserData) {
  auto *pMsg =
      static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  pMsg->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  pMsg->bRegister = bRegister;
  pMsg->ip = u32Server;
  pMsg->port = kSelections[szSel].bSonar ? kSonarPort : kTempPort;
  pMsg->userData = u32UserData;
  return pMsg;
}

void send(MBOX mailbox, void *pvMsg) {
  if (pvMsg != nullptr && L_MBOX_Send(mailbox, pvMsg, 3, 0) != 0) H_MEMORY_vFree(pvMsg);
}

// 'ITMC': the network temperature slots up to the last one selected.
void updateSlotCount() {
  U32 u32Count = 0;
  for (U32 n = 0; n < 4; ++n) {
    U32 u32Value = kNone;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(keyOf(kSelections[2 + n].pcKey), &u32Value, &bValid, nullptr) && bValid &&
        u32Value != kNone) {
      u32Count = n + 1;
    }
  }
  U32 u32Old = kNone;
  if (!H_DATABASE_bFetchU32(FCID("ITMC"), &u32Old, nullptr, nullptr) || u32Old != u32Count) {
    H_DATABASE_bUpdateEverythingU32(FCID("ITMC"), u32Count, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}

// Whether the global directory holds the row's service of the unit at that address.
bool discovered(const Selection &sel, U32 u32Server) {
  char acTerm[40];
  std::snprintf(acTerm, sizeof acTerm, "(address=%u.%u.%u.%u)", u32Server & 0xFF, u32Server >> 8 & 0xFF,
                u32Server >> 16 & 0xFF, u32Server >> 24);
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) return false;
  ServiceDirectoryType pMatch = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(
      pGlobal, T_SLP_CLIENT_pcRowServiceTerm(sel.u32Row), acTerm, static_cast<const char *>(nullptr));
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  const bool bFound = pMatch != nullptr;
  U_SERVICE_DIRECTORY_vFree(pMatch);
  return bFound;
}

void selectionChanged(size_t szSel, U32 u32Value) {
  const Selection &sel = kSelections[szSel];
  const FOURCHARID Key = keyOf(sel.pcKey);
  U32 u32Server = 0;
  const bool bOther = unitOf(u32Value, &u32Server);
  const U32 u32UserData = sel.bSonar ? Key : sel.u32Slot << 6 | (u32Value >> 24 & 1u);
  if (s_au32Server[szSel] != 0 && (s_au32Server[szSel] != u32Server || s_au32UserData[szSel] != u32UserData)) {
    send(sel.mailbox, command(szSel, FALSE, s_au32Server[szSel], s_au32UserData[szSel]));
    if (sel.bSonar) postJoin(sel.u32Slot, s_au32Server[szSel], false);
    s_au32Server[szSel] = 0;
  }
  // A sonar class waits for the server's service: the ping tasks read its transducer there.
  if (bOther && s_au32Server[szSel] == 0 && (!sel.bSonar || discovered(sel, u32Server))) {
    if (sel.bSonar) postJoin(sel.u32Slot, u32Server, true);
    send(sel.mailbox, command(szSel, TRUE, u32Server, u32UserData));
    s_au32Server[szSel] = u32Server;
    s_au32UserData[szSel] = u32UserData;
    log_me("source selection stand-in: %s names unit %u.%u.%u.%u, user word 0x%08x", sel.pcKey, u32Server & 0xFF,
           u32Server >> 8 & 0xFF, u32Server >> 16 & 0xFF, u32Server >> 24, u32UserData);
  }
  if (!sel.bSonar) updateSlotCount();
}

void report(const void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE: {
      const auto *p = static_cast<const NETWORK_SERVER_CONNECT_MESSAGE *>(pvMsg);
      log_me("source selection stand-in: command 120, service %u, server 0x%08x", p->eService,
             p->sServerAddress.uAddr.SocketAddress.u32Address);
      break;
    }
    case CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE: {
      const auto *p = static_cast<const NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(pvMsg);
      log_me("source selection stand-in: command 121, source %u, server 0x%08x, reason %u", p->u32SourceEnum,
             p->sServerAddress.uAddr.SocketAddress.u32Address, p->eConnectionLostReason);
      break;
    }
    case CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE: {
      const auto *p = static_cast<const NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE *>(pvMsg);
      log_me("source selection stand-in: command 125, service %u, server 0x%08x", p->eServiceSel,
             p->sServerAddress.uAddr.SocketAddress.u32Address);
      break;
    }
    default:
      break;
  }
}

}  // namespace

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


void T_SLP_CLIENT_vLoadSourceSelection(void) {
  for (BOOLEAN &b : s_abLocalSourceAvailable) b = FALSE;
}

void T_SLP_CLIENT_vSetLocalSourceAvailable(U32 u32MapIndex, BOOLEAN bAvailable) {
  if (u32MapIndex < 9) s_abLocalSourceAvailable[u32MapIndex] = bAvailable;
}

BOOLEAN T_SLP_CLIENT_bIsLocalSourceAvailable(U32 u32MapIndex) {
  return u32MapIndex < 9 ? s_abLocalSourceAvailable[u32MapIndex] : FALSE;
}

BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32 u32MapIndex) {
  if (namedSources().empty()) return FALSE;
  if (!s_bKeysWritten) {
    // The receiving tasks clear their server state as they start and at the first start's factory reset:
    // the keys are written once the unit runs and that reset ('SSRD') is over.
    U32 u32State = 0, u32Reset = 1;
    if (!H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) || u32State != 3 ||
        !H_DATABASE_bFetchU32(FCID("SSRD"), &u32Reset, nullptr, nullptr) || u32Reset != 0) {
      return FALSE;
    }
    s_bKeysWritten = true;
    for (const Named &n : namedSources()) {
      const U32 u32Value = T_ETHERNET_u32StandinMac(n.u32Address) | (n.bPaddleWheel ? 1u << 24 : 0u);
      H_DATABASE_bUpdateEverythingU32(keyOf(kSelections[n.szSelection].pcKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
    }
  }
  for (size_t i = 0; i < kSelectionCount; ++i) {
    if (kSelections[i].u32Row != u32MapIndex) continue;
    U32 u32Value = kNone;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(keyOf(kSelections[i].pcKey), &u32Value, &bValid, nullptr) || !bValid) u32Value = kNone;
    selectionChanged(i, u32Value);
    return TRUE;
  }
  return FALSE;
}

// The missing-source check has no source lists or dialogs to work with here.
void T_SLP_CLIENT_vCheckForPeersAndWarn(void) {}


void T_SLP_CLIENT_vHandleSourceMessage(const void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_NEW_DATA) {
    const auto *p = static_cast<const MESSAGE_NEW_DATA *>(pvMsg);
    if (p->FourCharId == FCID("SEND")) {
      if (p->bValid) T_SLP_CLIENT_vNavigationSharingChanged();
    } else if (p->FourCharId == FCID("SMAC")) {
      T_SLP_CLIENT_vLoadSourceSelection();
    }
    for (size_t i = 0; i < kSelectionCount; ++i) {
      if (keyOf(kSelections[i].pcKey) == p->FourCharId && s_bKeysWritten) {
        selectionChanged(i, p->bValid ? p->dbValue.u32Val : kNone);
      }
    }
    return;
  }
  report(pvMsg);
}
