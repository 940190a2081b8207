// Stand-in declarations of the network address queries until the unit networking is built.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_standin.h"

BOOLEAN T_ETHERNET_bIsDynamic(void);
BOOLEAN T_ETHERNET_vGetIPAddress(char *pcText);
// The IPv4 address (host order) of a network interface, also an alias label such as "eth0:avahi"; FALSE when
// the interface has none.
BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pcInterface);
// Restores the saved sonar source selection into the local ping mask; the stand-in keeps the mask and logs it.
void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32LocalPingMask);
// The source chosen under a selection key ('SN2D', 'SNZP', ...) is present again (0xFFFFFFFF: this unit's); the
// stand-in only logs it.
void T_ETHERNET_vNetsourceConnected(U32 u32Fcid, U32 u32Mac);
// The low 24 bits of the MAC address the stand-in gives the unit at an address (first octet in the lowest
// byte): its last three octets.
U32 T_ETHERNET_u32StandinMac(U32 u32Address);
// Task entry: with a configured address the unit is on a network: 'SMAC', 'IERD' and 'SFEF' are written.
void T_ETHERNET_vMain(void);
