// Stand-in of the Ethernet task, and the interface double that tests put under the address queries.
#include "net/ethernet_standin.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "kernel/log.h"
#include "kernel/sema.h"
#include "kernel/tasks_standin.h"
#include "net/ethernet_names.h"
#include "net/netsource_lists.h"
#include "settings/database.h"

namespace {

// Eight bytes, so that the atomic is lock-free everywhere (six would need libatomic under clang).
struct alignas(8) Interface {
  U32 u32Address;  // first octet in the lowest byte
  BOOLEAN bRunning;
  BOOLEAN bOnAlias;
};
std::atomic<Interface> s_interface{Interface{0, FALSE, FALSE}};

BOOLEAN standinRequest(const char *pcInterface, unsigned long ulRequest, U32 *pu32Answer) {
  const Interface i = s_interface.load();
  const char *pcHolder = T_ETHERNET_pcInterface(i.bOnAlias ? 1 : 0);
  if (ulRequest == SIOCGIFFLAGS) {
    // Flags come from the interface itself; the alias shares them.
    if (std::strcmp(pcInterface, T_ETHERNET_pcInterface(0)) != 0) return FALSE;
    *pu32Answer = IFF_UP | (i.bRunning ? IFF_RUNNING : 0);
    return TRUE;
  }
  if (i.u32Address == 0 || std::strcmp(pcInterface, pcHolder) != 0) return FALSE;
  *pu32Answer = ntohl(i.u32Address);
  return TRUE;
}

}  // namespace

void T_ETHERNET_vSetupNetworkMenus(void) {
  log_me("stand-in: first address ready; network sources not restored, network menus not registered");
}

void ETHERNET_STANDIN_vSetInterface(U32 u32Address, BOOLEAN bRunning, BOOLEAN bOnAlias) {
  s_interface.store(Interface{u32Address, bRunning, bOnAlias});
  T_ETHERNET_vSetInterfaceRequest(standinRequest);
}

void ETHERNET_STANDIN_vUseSystemInterfaces(void) { T_ETHERNET_vSetInterfaceRequest(nullptr); }


void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32LocalPingMask) {
  log_me("stand-in: no saved sonar source, local ping mask stays 0x%x", *pu32LocalPingMask);
}

namespace {
std::mutex s_callLock;
std::vector<std::string> s_asSourceCalls;
void keepSourceCall(const std::string &sText) {
  log_me("stand-in: no source selection or questions; %s not done", sText.c_str());
  std::lock_guard<std::mutex> guard(s_callLock);
  if (s_asSourceCalls.size() < 256) s_asSourceCalls.push_back(sText);  // a running unit never takes them
}
}  // namespace

void T_ETHERNET_vSaveNetSource(U8 tab) { keepSourceCall("save " + std::to_string(tab)); }

void T_ETHERNET_vHandleNetworkSource(struct netSource_item *pSource) {
  keepSourceCall(std::string("first start ") + pSource->sourceName + " type " + std::to_string(pSource->eType));
}

void T_ETHERNET_vSetDefaultTemp(U8 u8Index) { keepSourceCall("default temperature " + std::to_string(u8Index)); }

void T_ETHERNET_vClearAssignedTemps(void) {}

void T_ETHERNET_vShowDialog(U32 eDialogType, U32 u32FaultedMacAddress) {
  log_me("[%d]: T_ETHERNET_vShowDialog - message %d, faulted mac = %d\n", __LINE__, static_cast<int>(eDialogType),
         static_cast<int>(u32FaultedMacAddress));
  char ac[48];
  std::snprintf(ac, sizeof ac, "show %u 0x%08x", eDialogType, u32FaultedMacAddress);
  keepSourceCall(ac);
}

void T_ETHERNET_vDismissDialogByMessage(U32 eDialogEnumLost) {
  keepSourceCall("dismiss " + std::to_string(eDialogEnumLost));
}

std::vector<std::string> ETHERNET_STANDIN_asTakeSourceCalls(void) {
  std::lock_guard<std::mutex> guard(s_callLock);
  std::vector<std::string> asOut;
  asOut.swap(s_asSourceCalls);
  return asOut;
}

BOOLEAN T_ETHERNET_bSetNetSource(U32 eSourceType, U32 u32Index, U32 u32Value, U32 u32Column3) {
  log_me("stand-in: no source lists; source kind %u entry %u not moved to 0x%08x (column 3 = %u)", eSourceType,
         u32Index, u32Value, u32Column3);
  return FALSE;
}

U32 T_ETHERNET_u32StandinMac(U32 u32Address) {
  return (u32Address >> 8 & 0xFF) << 16 | (u32Address >> 16 & 0xFF) << 8 | u32Address >> 24;
}

// The unit's address from CORVAN_NET_ADDRESS (first octet in the lowest byte): a host run is on a network of its
// own only when it names one. 0 when unset or not an address.
U32 ETHERNET_STANDIN_u32ConfiguredAddress(void) {
  const char *pcAddress = std::getenv("CORVAN_NET_ADDRESS");
  in_addr addr = {};
  if (pcAddress == nullptr) return 0;
  if (inet_pton(AF_INET, pcAddress, &addr) != 1) {
    log_me("Ethernet stand-in: CORVAN_NET_ADDRESS '%s' is not an IPv4 address; not on a network", pcAddress);
    return 0;
  }
  U8 au8[4];
  std::memcpy(au8, &addr.s_addr, 4);
  return static_cast<U32>(au8[0]) | static_cast<U32>(au8[1]) << 8 | static_cast<U32>(au8[2]) << 16 |
         static_cast<U32>(au8[3]) << 24;
}

void T_ETHERNET_vMain(void) {
  STANDIN_vPublishMailbox(FCID("TETH"), M_ETHERNET, P_NORMAL, "Somebody else registered the Ethernet Task Mailbox");
  T_ETHERNET_vDefineKeys();
  const U32 u32Address = ETHERNET_STANDIN_u32ConfiguredAddress();
  if (u32Address != 0) {
    const U32 u32Mac = T_ETHERNET_u32StandinMac(u32Address);
    H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), u32Mac, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SFEF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    log_me("Ethernet stand-in: MAC 0x%06x, address %s", u32Mac, T_ETHERNET_bIsAddressReady() ? "ready" : "not ready");
  }
  // "Share Waypoints" has no menu yet: a host run turns it on with CORVAN_SHARE_WAYPOINTS=1.
  if (const char *pcShare = std::getenv("CORVAN_SHARE_WAYPOINTS"); pcShare != nullptr && std::strcmp(pcShare, "1") == 0) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    log_me("Ethernet stand-in: waypoint sharing on (CORVAN_SHARE_WAYPOINTS)");
  }
  const SEMA aSemas[] = {SEMA_MBOX_ETHERNET, 0};
  const MBOX aMboxes[] = {M_ETHERNET, 0};
  STANDIN_vServe(aSemas, aMboxes);
}
