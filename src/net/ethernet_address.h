// The unit's IPv4 address and readiness as the network interfaces tell them, the data mode (standalone until
// an address is first ready), and the multicast group of each of this unit's streams. Any task may call these.
#pragma once
#include "corvan/types.h"

typedef enum : U32 {
  e_SystemStandaloneMode = 0,
  e_SystemNetworkMode = 1,
} E_SYSTEM_DATA_MODE;

// Source of a stream (the sonar sources 0-3 of the transducer module, then these).
constexpr U32 TEMP_SOURCE = 4;
constexpr U32 GPS_SOURCE = 5;
constexpr U32 STATUS_SOURCE = 6;
constexpr U32 RADAR_SOURCE = 7;
constexpr U32 INVALID_SOURCE = 8;

// Writes the unit's address as dotted decimal text (buffer of at least 16 bytes); TRUE when the interface, or
// failing that its alias, has one.
BOOLEAN T_ETHERNET_vGetIPAddress(char *pcIPAddress);
// The interface runs and has an address; writes 'IERD' every time and sets the network mode when TRUE.
BOOLEAN T_ETHERNET_bIsAddressReady(void);
// Standalone, then the readiness test again.
void T_ETHERNET_vCheckSystemDataMode(void);
// 'SIPD' is valid and true.
BOOLEAN T_ETHERNET_bIsDynamic(void);
// A change of readiness reported by the Ethernet task.
void T_ETHERNET_vAddressReady(BOOLEAN bAddressReady);
BOOLEAN T_ETHERNET_bIsSystemInNetworkMode(void);
BOOLEAN T_ETHERNET_bIsSystemInStandaloneMode(void);
// Interface marked up or down; mirrored in 'IEIF'.
void T_ETHERNET_vInterfaceUp(void);
void T_ETHERNET_vRemoveInterface(void);
// Addresses most significant byte first, as 'SIPA' keeps them.
void T_ETHERNET_vUpdateDynamicAddress(U32 u32IPAddress, U32 u32SubnetMask, U32 u32Gateway);
void T_ETHERNET_vFirstStart(void);
// The group 239.X.c.d of a stream of this unit (c.d: the last octets of its address, 0.0 without one), in
// network byte order.
void T_ETHERNET_vGetMulticastIpAddress(U32 u32Source, U32 *pu32MulticastIPAddress);

// The IPv4 address (host order) of a network interface, also an alias label such as "eth0:avahi"; FALSE when
// the interface has none.
BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pcInterface);
// The unit's own IPv4 address (host order): that of its interface, else of the alias; FALSE when neither has one.
BOOLEAN GSOCKET_bGetUnitAddress(U32 *pu32Address);
// The interface the unit is on and its link-local alias, from CORVAN_NET_INTERFACES ("eth0,eth0:avahi" when
// unset).
const char *T_ETHERNET_pcInterface(U32 u32Which);

// How the queries reach an interface: u32Request is SIOCGIFFLAGS (answer: the flags) or SIOCGIFADDR (answer:
// the address, host order); FALSE when the request fails. Tests give their own; nullptr restores the system's.
typedef BOOLEAN (*T_ETHERNET_INTERFACE_REQUEST)(const char *pcInterface, unsigned long u32Request, U32 *pu32Answer);
void T_ETHERNET_vSetInterfaceRequest(T_ETHERNET_INTERFACE_REQUEST pfRequest);
// An address was ready since start-up (loaded from 'SFEF' by the Ethernet task's defaults).
BOOLEAN T_ETHERNET_bLinkFound(void);
void T_ETHERNET_vSetLinkFound(BOOLEAN bFound);
// 'SFEF' TRUE when the unit passed its test ('SITP') and is not in the in-line test, or is a host run on a
// network of its own.
void T_ETHERNET_vMarkNetworkFound(void);
// The address CORVAN_NET_ADDRESS names (first octet in the lowest byte; 0 none): a host run on a network of
// its own.
U32 T_ETHERNET_u32ConfiguredAddress(void);
// Tests: back to the start state (standalone, nothing reported).
void T_ETHERNET_vResetState(void);
