// Stand-ins of the Ethernet task and of what the network source selection does for it, until they are built.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"
#include "net/ethernet_address.h"
#include "net/gmsg_standin.h"

// Restoring the network sources and registering the network menus once the first address is ready: the
// stand-in only logs that it did neither.
void T_ETHERNET_vSetupNetworkMenus(void);
// Tests: the interface the address queries see, instead of the system's: an address (first octet in the
// lowest byte; 0 none) on the interface itself or only on its alias, and whether it runs. The system's again
// with ETHERNET_STANDIN_vUseSystemInterfaces.
void ETHERNET_STANDIN_vSetInterface(U32 u32Address, BOOLEAN bRunning, BOOLEAN bOnAlias);
void ETHERNET_STANDIN_vUseSystemInterfaces(void);
// Restores the saved sonar source selection into the local ping mask; the stand-in keeps the mask and logs it.
void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32LocalPingMask);
// The source chosen under a selection key ('SN2D', 'SNZP', ...) is present again (0xFFFFFFFF: this unit's); the
// stand-in only logs it.
void T_ETHERNET_vNetsourceConnected(U32 u32Fcid, U32 u32Mac);
// The NMEA 2000 network source of an instance (255: every one) connected or lost; the stand-in has no source
// lists: it logs and keeps the report for tests ("connected <instance>" or "lost <instance>").
void T_ETHERNET_vHandleNMEA2kNetSourceStatus(BOOLEAN bConnected, U8 u8Col4);
std::vector<std::string> ETHERNET_STANDIN_asTakeNMEA2kStatus(void);
// The source lists' add and grey of a discovered source; the stand-in has no lists: it logs and keeps each call
// for tests ("add <name> model <n> col3 <n> col4 <n> id 0x%08x type <n>", "delete id 0x%08x col3 <n> type <n>").
void T_ETHERNET_vAddNetSource(const char *pcName, U32 u32ModelName, U32 u32Col3Val, U32 u32Col4Val, U32 u32UniqueID,
                              U32 eType, BOOLEAN bSaved);
void T_ETHERNET_vDeleteNetSource(U32 u32UniqueId, U32 u32IntExt, U32 eType);
std::vector<std::string> ETHERNET_STANDIN_asTakeSourceCalls(void);
// The low 24 bits of the MAC address the stand-in gives the unit at an address (first octet in the lowest
// byte): its last three octets.
U32 T_ETHERNET_u32StandinMac(U32 u32Address);
// The Ethernet task's event command (CMD_ID_ETHERNET_EVENT); service discovery sends the address-ready event.
enum : U32 { ETHERNET_EVENT_ADDRESS_READY = 3 };
typedef struct {
  GENERIC_MESSAGE header;
  U32 eEvent;
} MSG_ETHERNET_EVENT;
// Moves the network source of a kind to another entry (value, column-3 value); the stand-in has no source
// lists, logs and answers FALSE.
BOOLEAN T_ETHERNET_bSetNetSource(U32 eSourceType, U32 u32Index, U32 u32Value, U32 u32Column3);
// The address CORVAN_NET_ADDRESS names (first octet in the lowest byte; 0 none): the unit is then on a network
// of its own, with the MAC address the stand-in derives from it.
U32 ETHERNET_STANDIN_u32ConfiguredAddress(void);
// Task entry: with a configured address the unit is on a network: 'SMAC', 'IERD' and 'SFEF' are written.
void T_ETHERNET_vMain(void);
