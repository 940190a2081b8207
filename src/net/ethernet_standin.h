// Stand-in declarations of the network address queries until the unit networking is built.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_standin.h"

BOOLEAN T_ETHERNET_bIsDynamic(void);
BOOLEAN T_ETHERNET_vGetIPAddress(char *pcText);
// The IPv4 address (host order) of a network interface, also an alias label such as "eth0:avahi"; FALSE when
// the interface has none.
BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pcInterface);
