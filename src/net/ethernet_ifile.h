// Writes the network interface configuration file and re-applies it: the file first, then the interface taken
// down, then up. The file, and the commands that take the interface down and up, come from CORVAN_NET_IFFILE,
// CORVAN_NET_IFDOWN and CORVAN_NET_IFUP; on the unit they default to the system's file and ifdown/ifup, on a
// host to "interfaces" in the scratch directory and no commands, so that a simulator never touches the host's
// network.
#pragma once
#include "corvan/types.h"

// Addresses as dotted decimal text, the MAC as six lower-case hex bytes separated by colons. A file that
// cannot be written is skipped, and then the interface is not restarted.
void T_ETHERNET_vHandleSaveNetworkInterfaceConfig(BOOLEAN bDynamic, const char *cpIPAddress, const char *cpNetMask,
                                                  const char *cpNetGateway, const char *cpMacAddress);
