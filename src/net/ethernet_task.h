// The Ethernet task (task 43, mailbox 45 'TETH'): home of the network source tables and their selection. It
// derives this unit's MAC from its serial numbers, applies the defaults at start and at a factory reset,
// follows the change notices that rebuild this unit's own sources, and turns Ethernet events into address
// reports and the network alarms.
#pragma once
#include "corvan/types.h"
#include "kernel/mbox.h"
#include "ui/info/alarm.h"

// Events of CMD_ID_ETHERNET_EVENT.
enum : U32 {
  ETHERNET_EVENT_DHCP_UP = 1,
  ETHERNET_EVENT_DHCP_DOWN = 2,
  ETHERNET_EVENT_ADDRESS_READY = 3,
  ETHERNET_EVENT_ADDRESS_DOWN = 4,
  ETHERNET_EVENT_DHCP_ERROR = 5,
  ETHERNET_EVENT_IP_CONFLICT = 6,
  ETHERNET_EVENT_MAC_CONFLICT = 7,
  ETHERNET_EVENT_SETUP_ERROR = 8,
  ETHERNET_EVENT_CONNECTION_FAULT = 9,
  ETHERNET_EVENT_FATAL_ERROR = 10,
  ETHERNET_EVENT_NETLINK_UP = 11,
  ETHERNET_EVENT_NETLINK_DOWN = 12,
};
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_ETHERNET_EVENT
  U32 eEvent;
} MSG_ETHERNET_EVENT;

void T_ETHERNET_vMain(void);
// The start before the loop: 'TETH', the MAC, the address defaults, the notices, the defaults.
void T_ETHERNET_vInitialize(void);
// TRUE (factory reset) also forgets every chosen source.
void T_ETHERNET_vSetDefaults(BOOLEAN bForceFactoryDefaults);
// Raises a network alarm (13 to 18) at the alarm task.
void T_ETHERNET_vAlarm(ALARM_PRIORITY ePriority);
// The alarm's text in the current language.
const char *T_ETHERNET_pcAlarmText(ALARM_PRIORITY ePriority);
// Handles one message of mailbox 45 and releases it.
void T_ETHERNET_vHandleMessage(void *pvMsg);

// 'SMAC' from the serial numbers: a unit still at 'SMAC' 1 with a serial 'SENU' (not 0, 1 or none) and a date
// code 'SEDU' (not 0 or none) gets SENU's low 16 bits with SEDU's low 8 bits above them. *pbFromSerials tells
// whether that rule applied (written at P_NORMAL); otherwise 0 replaces a 1 or a missing value (a default),
// and any other valid value stays (*pu32Mac unchanged, result FALSE).
BOOLEAN T_ETHERNET_bMacFromSerials(BOOLEAN bMacValid, U32 u32Mac, BOOLEAN bSerialValid, U32 u32Serial,
                                   BOOLEAN bDateValid, U32 u32Date, U32 *pu32Mac, BOOLEAN *pbFromSerials);

// The MAC's low 24 bits a host run on a network of its own takes from its address's last three octets (first
// octet in the lowest byte) when it has no serial numbers.
U32 T_ETHERNET_u32AddressMac(U32 u32Address);
