// The address layer asks the interface first and its link-local alias second: the alias carries the address
// the unit gives itself when no DHCP server answers.
#include "net/ethernet_address.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/log.h"
#include "net/source_selection.h"
#include "settings/database.h"

namespace {

constexpr U32 kStateInlineTest = 9;
constexpr U32 kFirstStartMask = 0x13;  // 2-D sonar, down-looking sonar and GPS wait for a first choice

std::atomic<U32> s_eDataMode{e_SystemStandaloneMode};
std::atomic<BOOLEAN> s_bAddressReady{FALSE};
std::atomic<BOOLEAN> s_bEthernetLinkFound{FALSE};
std::atomic<BOOLEAN> s_bInterfaceUp{FALSE};

BOOLEAN systemRequest(const char *pcInterface, unsigned long ulRequest, U32 *pu32Answer) {
  const int nFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (nFd < 0) return FALSE;
  ifreq req = {};
  std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", pcInterface);
  req.ifr_addr.sa_family = AF_INET;
  const bool bDone = ioctl(nFd, ulRequest, &req) == 0;
  close(nFd);
  if (!bDone) return FALSE;
  if (ulRequest == SIOCGIFFLAGS) {
    *pu32Answer = static_cast<U16>(req.ifr_flags);
  } else {
    *pu32Answer = ntohl(reinterpret_cast<const sockaddr_in *>(&req.ifr_addr)->sin_addr.s_addr);
  }
  return TRUE;
}

std::atomic<T_ETHERNET_INTERFACE_REQUEST> s_pfRequest{systemRequest};

// The interface, then the alias.
BOOLEAN request(unsigned long ulRequest, U32 *pu32Answer) {
  const T_ETHERNET_INTERFACE_REQUEST pf = s_pfRequest.load();
  return pf(T_ETHERNET_pcInterface(0), ulRequest, pu32Answer) || pf(T_ETHERNET_pcInterface(1), ulRequest, pu32Answer);
}

void writeBoolean(const char (&acKey)[5], BOOLEAN b) { H_DATABASE_bUpdateValueBoolean(FCID(acKey), b, P_NORMAL); }

BOOLEAN fetchTrue(const char (&acKey)[5]) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(acKey), &b, &bValid, nullptr) && bValid && b;
}

// Steps after a changed readiness: the first ready address sets the network up once.
void applyReadiness(BOOLEAN bReady) {
  s_bAddressReady.store(bReady);
  writeBoolean("IERD", bReady);
  if (!bReady || s_bEthernetLinkFound.exchange(TRUE)) return;
  T_ETHERNET_vMarkNetworkFound();
  T_ETHERNET_vSetupNetworkMenus();
}

}  // namespace

void T_ETHERNET_vMarkNetworkFound(void) {
  U32 u32State = 0;
  BOOLEAN bValid = FALSE;
  const bool bStateRead = H_DATABASE_bFetchU32(FCID("CCST"), &u32State, &bValid, nullptr) && bValid;
  if (fetchTrue("SITP") && bStateRead && u32State != kStateInlineTest) {
    writeBoolean("SFEF", TRUE);
  } else if (T_ETHERNET_u32ConfiguredAddress() != 0) {
    // A host run on a network of its own has passed no production test; it is on the network all the same.
    writeBoolean("SFEF", TRUE);
  }
}

BOOLEAN T_ETHERNET_bLinkFound(void) { return s_bEthernetLinkFound.load(); }
void T_ETHERNET_vSetLinkFound(BOOLEAN bFound) { s_bEthernetLinkFound.store(bFound); }

U32 T_ETHERNET_u32ConfiguredAddress(void) {
  const char *pcAddress = std::getenv("CORVAN_NET_ADDRESS");
  in_addr addr = {};
  if (pcAddress == nullptr) return 0;
  if (inet_pton(AF_INET, pcAddress, &addr) != 1) {
    log_me("CORVAN_NET_ADDRESS '%s' is not an IPv4 address; not on a network", pcAddress);
    return 0;
  }
  U32 u32 = 0;
  std::memcpy(&u32, &addr.s_addr, 4);  // first octet in the lowest byte
  return u32;
}

const char *T_ETHERNET_pcInterface(U32 u32Which) {
  // Read once: the names do not change while the unit runs.
  static const std::array<std::string, 2> s_asName = [] {
    std::string sList = "eth0,eth0:avahi";
    const char *pc = std::getenv("CORVAN_NET_INTERFACES");
    if (pc != nullptr && *pc != '\0') sList = pc;
    const size_t comma = sList.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == sList.size() ||
        sList.find(',', comma + 1) != std::string::npos) {
      log_me("CORVAN_NET_INTERFACES '%s' is not INTERFACE,ALIAS; eth0,eth0:avahi used", sList.c_str());
      return std::array<std::string, 2>{"eth0", "eth0:avahi"};
    }
    return std::array<std::string, 2>{sList.substr(0, comma), sList.substr(comma + 1)};
  }();
  return s_asName[u32Which == 0 ? 0 : 1].c_str();
}

void T_ETHERNET_vSetInterfaceRequest(T_ETHERNET_INTERFACE_REQUEST pfRequest) {
  s_pfRequest.store(pfRequest != nullptr ? pfRequest : systemRequest);
}

void T_ETHERNET_vResetState(void) {
  s_eDataMode.store(e_SystemStandaloneMode);
  s_bAddressReady.store(FALSE);
  s_bEthernetLinkFound.store(FALSE);
  s_bInterfaceUp.store(FALSE);
}

BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pcInterface) {
  return s_pfRequest.load()(pcInterface, SIOCGIFADDR, pu32Address);
}

BOOLEAN GSOCKET_bGetUnitAddress(U32 *pu32Address) { return request(SIOCGIFADDR, pu32Address); }

BOOLEAN T_ETHERNET_vGetIPAddress(char *pcIPAddress) {
  U32 u32 = 0;
  const BOOLEAN bFound = request(SIOCGIFADDR, &u32);
  std::snprintf(pcIPAddress, 16, "%u.%u.%u.%u", u32 >> 24, u32 >> 16 & 0xFF, u32 >> 8 & 0xFF, u32 & 0xFF);
  return bFound;
}

BOOLEAN T_ETHERNET_bIsAddressReady(void) {
  U32 u32Flags = 0;
  char acAddress[16];
  if (!request(SIOCGIFFLAGS, &u32Flags) || (u32Flags & IFF_RUNNING) == 0 || !T_ETHERNET_vGetIPAddress(acAddress)) {
    writeBoolean("IERD", FALSE);
    return FALSE;
  }
  s_eDataMode.store(e_SystemNetworkMode);
  writeBoolean("IERD", TRUE);
  return TRUE;
}

void T_ETHERNET_vCheckSystemDataMode(void) {
  s_eDataMode.store(e_SystemStandaloneMode);
  T_ETHERNET_bIsAddressReady();
}

BOOLEAN T_ETHERNET_bIsDynamic(void) { return fetchTrue("SIPD"); }

void T_ETHERNET_vAddressReady(BOOLEAN bAddressReady) {
  if (bAddressReady != s_bAddressReady.load()) applyReadiness(bAddressReady);
}

BOOLEAN T_ETHERNET_bIsSystemInNetworkMode(void) {
  T_ETHERNET_vAddressReady(T_ETHERNET_bIsAddressReady());
  return s_eDataMode.load() == e_SystemNetworkMode;
}

BOOLEAN T_ETHERNET_bIsSystemInStandaloneMode(void) { return s_eDataMode.load() == e_SystemStandaloneMode; }

void T_ETHERNET_vInterfaceUp(void) {
  s_bInterfaceUp.store(TRUE);
  writeBoolean("IEIF", TRUE);
}

void T_ETHERNET_vRemoveInterface(void) {
  if (s_bInterfaceUp.exchange(FALSE)) writeBoolean("IEIF", FALSE);
}

void T_ETHERNET_vUpdateDynamicAddress(U32 u32IPAddress, U32 u32SubnetMask, U32 u32Gateway) {
  log_me("update SIPA to %X", u32IPAddress);
  H_DATABASE_bUpdateValueU32(FCID("SIPA"), u32IPAddress, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SIPM"), u32SubnetMask, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SIPG"), u32Gateway, P_NORMAL);
}

void T_ETHERNET_vFirstStart(void) {
  log_me("first start: network sources wait for a first choice (SSFB 0x%x)", kFirstStartMask);
  H_DATABASE_bUpdateValueU32(FCID("SSFB"), kFirstStartMask, P_NORMAL);
}

void T_ETHERNET_vGetMulticastIpAddress(U32 u32Source, U32 *pu32MulticastIPAddress) {
  *pu32MulticastIPAddress = 0;
  char acAddress[16];
  T_ETHERNET_vGetIPAddress(acAddress);
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(acAddress, "%u.%u.%u.%u", &a, &b, &c, &d) != 4) return;
  static constexpr U8 kGroup[] = {0, 2, 2, 4, 9, 9, 9, 1};
  const U8 u8X = u32Source < sizeof kGroup ? kGroup[u32Source] : 9;
  const U8 au8[4] = {239, u8X, static_cast<U8>(c), static_cast<U8>(d)};
  std::memcpy(pu32MulticastIPAddress, au8, 4);
}
