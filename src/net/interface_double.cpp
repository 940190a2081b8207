#include "net/interface_double.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cstring>

#include "net/ethernet_address.h"

namespace {

// Eight bytes, so that the atomic is lock-free everywhere (six would need libatomic under clang).
struct alignas(8) Interface {
  U32 u32Address;  // first octet in the lowest byte
  BOOLEAN bRunning;
  BOOLEAN bOnAlias;
};
std::atomic<Interface> s_interface{Interface{0, FALSE, FALSE}};

BOOLEAN doubleRequest(const char *pcInterface, unsigned long ulRequest, U32 *pu32Answer) {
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

void ETHERNET_DOUBLE_vSetInterface(U32 u32Address, BOOLEAN bRunning, BOOLEAN bOnAlias) {
  s_interface.store(Interface{u32Address, bRunning, bOnAlias});
  T_ETHERNET_vSetInterfaceRequest(doubleRequest);
}

void ETHERNET_DOUBLE_vUseSystemInterfaces(void) { T_ETHERNET_vSetInterfaceRequest(nullptr); }
