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
// Stand-ins of the source selection and the source questions, which the source lists and the source
// connections call: saving a tab's choice, the first-start choice of a new source, a temperature tab's default,
// raising and withdrawing a question. Each logs that it did nothing and is kept for tests ("save <tab>",
// "first start <name> type <n>", "default temperature <tab>", "show <question> 0x%08x", "dismiss <question>").
struct netSource_item;
void T_ETHERNET_vSaveNetSource(U8 tab);
void T_ETHERNET_vHandleNetworkSource(struct netSource_item *pSource);
void T_ETHERNET_vSetDefaultTemp(U8 u8Index);
void T_ETHERNET_vClearAssignedTemps(void);
void T_ETHERNET_vShowDialog(U32 eDialogType, U32 u32FaultedMacAddress);
void T_ETHERNET_vDismissDialogByMessage(U32 eDialogEnumLost);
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
