// Stand-in of the network source selection: the servers named in the environment are the ones chosen.
#include "net/source_selection_standin.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/reset.h"
#include "kernel/tasks_standin.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "net/ethernet_standin.h"
#include "net/gmsg_standin.h"
#include "net/server_monitor.h"

namespace {

constexpr U32 kNone = 0xFFFFFFFFu;
constexpr U32 kSonarPort = 50688;
constexpr U32 kTempPort = 50624;

struct Selection {
  const char *pcKey;
  MBOX mailbox;
  U32 u32Slot;  // temperature slot, or the sonar class
  bool bSonar;
};
const Selection kSelections[] = {
    {"SN2D", M_PING, 0, true},   {"SNZP", M_PING, 1, true},   {"SNT1", M_WTEMP, 0, false},
    {"SNT2", M_WTEMP, 1, false}, {"SNT3", M_WTEMP, 2, false}, {"SNT4", M_WTEMP, 3, false},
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
  U32 u32Transducer;  // the "transducer" attribute of that unit's sonar service, 0 when not named
};

// The transducer kind of a "+tN" ending (N decimal, 1 to 255), cut from the address text; 0 when there is none,
// FALSE when the ending is malformed.
bool cutTransducer(std::string *psAddress, U32 *pu32Transducer) {
  *pu32Transducer = 0;
  const size_t szPlus = psAddress->find("+t");
  if (szPlus == std::string::npos) return true;
  const std::string sDigits = psAddress->substr(szPlus + 2);
  psAddress->resize(szPlus);
  if (sDigits.empty() || sDigits.size() > 3 || sDigits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *pu32Transducer = static_cast<U32>(std::stoul(sDigits));
  return *pu32Transducer >= 1 && *pu32Transducer <= 255;
}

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
      U32 u32Transducer = 0;
      const bool bTransducerText = cutTransducer(&sAddress, &u32Transducer);
      size_t szSel = kSelectionCount;
      for (size_t i = 0; i < kSelectionCount && szEq == 4; ++i) {
        if (sEntry.compare(0, 4, kSelections[i].pcKey) == 0) szSel = i;
      }
      U32 u32Address = 0;
      if (szSel == kSelectionCount || !bTransducerText || !parseAddress(sAddress, &u32Address) ||
          (bPaddle && kSelections[szSel].bSonar) || (u32Transducer != 0 && !kSelections[szSel].bSonar)) {
        log_me("source selection stand-in: CORVAN_NET_SOURCES entry '%s' is not KEY=address (a sonar class may add "
               "+tN, N 1 to 255, a temperature slot +pw); left out",
               sEntry.c_str());
        continue;
      }
      named.push_back({szSel, u32Address, bPaddle, u32Transducer});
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

void selectionChanged(FOURCHARID Key, U32 u32Value) {
  size_t szSel = kSelectionCount;
  for (size_t i = 0; i < kSelectionCount; ++i) szSel = keyOf(kSelections[i].pcKey) == Key ? i : szSel;
  if (szSel == kSelectionCount) return;
  const Selection &sel = kSelections[szSel];
  U32 u32Server = 0;
  const bool bOther = unitOf(u32Value, &u32Server);
  const U32 u32UserData = sel.bSonar ? Key : sel.u32Slot << 6 | (u32Value >> 24 & 1u);
  if (s_au32Server[szSel] != 0 && (s_au32Server[szSel] != u32Server || s_au32UserData[szSel] != u32UserData)) {
    send(sel.mailbox, command(szSel, FALSE, s_au32Server[szSel], s_au32UserData[szSel]));
    if (sel.bSonar) postJoin(sel.u32Slot, s_au32Server[szSel], false);
    s_au32Server[szSel] = 0;
  }
  if (bOther && s_au32Server[szSel] == 0) {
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
    case CMD_ID_NEW_DATA: {
      const auto *p = static_cast<const MESSAGE_NEW_DATA *>(pvMsg);
      selectionChanged(p->FourCharId, p->bValid ? p->dbValue.u32Val : kNone);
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

U32 SOURCE_SELECTION_STANDIN_u32NamedTransducer(U32 u32Address, U32 u32SourceClass) {
  U32 u32Transducer = 0;
  for (const Named &n : namedSources()) {
    const Selection &sel = kSelections[n.szSelection];
    if (sel.bSonar && sel.u32Slot == u32SourceClass && n.u32Address == u32Address) u32Transducer = n.u32Transducer;
  }
  return u32Transducer;
}

constexpr U32 kPollMs = 1000;

void T_SLP_CLIENT_vMain(void) {
  STANDIN_vPublishMailbox(FCID("TSLC"), M_SLPCLIENT, P_NORMAL, "Somebody else registered the SLP Client Task Mailbox");
  log_me("stand-in running");
  if (!namedSources().empty()) {
    // The receiving tasks clear their server state as they start and at the first start's factory reset:
    // choose once the unit runs and that reset ('SSRD') is over.
    auto ready = [] {
      U32 u32State = 0, u32Reset = 1;
      return H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State == 3 &&
             H_DATABASE_bFetchU32(FCID("SSRD"), &u32Reset, nullptr, nullptr) && u32Reset == 0;
    };
    while (!ready()) L_CLOCK_Sleep(100);
    for (size_t i = 0; i < kSelectionCount; ++i) {
      H_DATABASE_bRegisterForDataWithConditions(keyOf(kSelections[i].pcKey), M_SLPCLIENT, TRUE, FALSE, FALSE);
    }
    for (const Named &n : namedSources()) {
      const U32 u32Value = T_ETHERNET_u32StandinMac(n.u32Address) | (n.bPaddleWheel ? 1u << 24 : 0u);
      H_DATABASE_bUpdateEverythingU32(keyOf(kSelections[n.szSelection].pcKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
    }
  }
  // The poll tick: the server monitors' time-outs are checked on it. A restarted task keeps its timer.
  static TIMER_INFO *s_pPollTimer = nullptr;
  if (s_pPollTimer == nullptr) s_pPollTimer = L_TIMER_Allocate();
  if (s_pPollTimer == nullptr || L_TIMER_Start(s_pPollTimer, kPollMs, kPollMs, SEMA_SLPCLIENT_POLL) == nullptr) {
    ERROR_error(__FILE__, __LINE__, "No timers available");
    U_RESET_vReset();
  }
  const SEMA aWait[] = {SEMA_MBOX_SLPCLIENT, SEMA_SLPCLIENT_POLL, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(aWait) == SEMA_SLPCLIENT_POLL) U_SERVER_MONITOR_vCheckForTimeouts();
    while (void *pvMsg = L_MBOX_Receive(M_SLPCLIENT)) {
      report(pvMsg);
      H_MEMORY_vDumpMail(pvMsg);
    }
  }
}
