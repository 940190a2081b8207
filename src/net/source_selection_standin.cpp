// Stand-in of the network source selection: the servers named in the environment are the ones chosen.
#include "net/source_selection_standin.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "net/ethernet_task.h"
#include "net/source_connections.h"
#include "settings/database.h"

namespace {

struct Selection {
  const char *pcKey;
  U32 u32TopByte;  // the temperature slot in bits 6-7, as the temperature tabs' identifiers carry it
  bool bSonar;
};
const Selection kSelections[] = {
    {"SN2D", 0x00, true},  {"SNZP", 0x00, true},  {"SNT1", 0x00, false},
    {"SNT2", 0x40, false}, {"SNT3", 0x80, false}, {"SNT4", 0xC0, false},
};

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
  FOURCHARID key;
  U32 u32Value;
  U32 u32Address;  // first octet in the lowest byte
};

// CORVAN_NET_SOURCES and CORVAN_GPS_SERVER as selection values; a malformed entry is logged and left out.
std::vector<Named> namedSources() {
  std::vector<Named> named;
  const char *pcList = std::getenv("CORVAN_NET_SOURCES");
  const std::string sList = pcList != nullptr ? pcList : "";
  size_t szAt = 0;
  while (szAt < sList.size()) {
    const size_t szEnd = std::min(sList.find(',', szAt), sList.size());
    const std::string sEntry = sList.substr(szAt, szEnd - szAt);
    szAt = szEnd + 1;
    const size_t szEq = sEntry.find('=');
    std::string sAddress = szEq == std::string::npos ? "" : sEntry.substr(szEq + 1);
    const bool bPaddle = sAddress.size() > 3 && sAddress.compare(sAddress.size() - 3, 3, "+pw") == 0;
    if (bPaddle) sAddress.resize(sAddress.size() - 3);
    const Selection *pSel = nullptr;
    for (const Selection &sel : kSelections) {
      if (szEq == 4 && sEntry.compare(0, 4, sel.pcKey) == 0) pSel = &sel;
    }
    U32 u32Address = 0;
    if (pSel == nullptr || !parseAddress(sAddress, &u32Address) || (bPaddle && pSel->bSonar)) {
      log_me("source selection stand-in: CORVAN_NET_SOURCES entry '%s' is not KEY=address (a temperature slot "
             "may add +pw); left out",
             sEntry.c_str());
      continue;
    }
    const U32 u32Top = pSel->u32TopByte | (bPaddle ? 1u : 0u);
    named.push_back({keyOf(pSel->pcKey), u32Top << 24 | T_ETHERNET_u32AddressMac(u32Address), u32Address});
  }
  if (const char *pcServer = std::getenv("CORVAN_GPS_SERVER")) {
    U32 u32Address = 0;
    if (parseAddress(pcServer, &u32Address)) {
      named.push_back({FCID("SNGP"), T_ETHERNET_u32AddressMac(u32Address), u32Address});  // external: "base"
    } else {
      log_me("source selection stand-in: CORVAN_GPS_SERVER '%s' is not an IPv4 address; no GPS server", pcServer);
    }
  }
  return named;
}

bool s_bChosen = false;

bool isTemperatureKey(FOURCHARID key) {
  return key == FCID("SNT1") || key == FCID("SNT2") || key == FCID("SNT3") || key == FCID("SNT4");
}

// A temperature slot goes straight to the temperature task: a unit whose transducer sensor is not found
// announces no temperature service for the source connections to find, yet serves its readings.
void registerTemperature(const Named &n) {
  auto *pMsg =
      static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  pMsg->bRegister = TRUE;
  pMsg->ip = n.u32Address;
  pMsg->port = 50624;
  pMsg->userData = n.u32Value >> 24;  // the slot in bits 6-7, the paddle wheel in bit 0
  if (L_MBOX_Send(M_WTEMP, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

}  // namespace

void SOURCE_SELECTION_STANDIN_vChooseNamedSources(void) {
  if (s_bChosen) return;
  // The receiving tasks clear their server state as they start and at the first start's factory reset: the keys
  // are written once the unit runs and that reset ('SSRD') is over.
  U32 u32State = 0, u32Reset = 1;
  if (!H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) || u32State != 3 ||
      !H_DATABASE_bFetchU32(FCID("SSRD"), &u32Reset, nullptr, nullptr) || u32Reset != 0) {
    return;
  }
  s_bChosen = true;
  U32 u32Slots = 0;
  for (const Named &n : namedSources()) {
    if (isTemperatureKey(n.key)) {
      registerTemperature(n);
      u32Slots = std::max(u32Slots, (n.u32Value >> 30) + 1);
      log_me("source selection stand-in: temperature slot %u from unit 0x%06x", n.u32Value >> 30,
             n.u32Value & 0xFFFFFFu);
      continue;
    }
    H_DATABASE_bUpdateEverythingU32(n.key, n.u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    log_me("source selection stand-in: %c%c%c%c = 0x%08x", static_cast<char>(n.key), static_cast<char>(n.key >> 8),
           static_cast<char>(n.key >> 16), static_cast<char>(n.key >> 24), n.u32Value);
  }
  // The network temperature slots up to the last one named.
  if (u32Slots != 0) {
    H_DATABASE_bUpdateEverythingU32(FCID("ITMC"), u32Slots, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}
