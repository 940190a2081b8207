// Stand-in of the network source connections and source lists that the service-discovery client task calls,
// until they are built. It names no server unless the environment does: CORVAN_GPS_SERVER (an IPv4 address)
// for the GPS, and CORVAN_NET_SOURCES ("KEY=address,..." with KEY one of SN2D, SNZP, SNT1-SNT4; a temperature
// key may end in "+pw" for the paddle wheel) for the sonar classes and network temperature slots. Once the unit
// runs each such key is written with the other unit's MAC, and every change of it is followed, as the
// connection manager does, with a registration (or unregistration) command to the owning task: for a sonar
// class once the discovered services hold that unit's sonar service of the class, whose transducer the ping
// tasks look up.
#pragma once
#include "kernel/mbox.h"
#include "net/service_directory.h"
#include "settings/database.h"

// Called when a mailbox registers with the message layer; the NMEA task's registration is followed by the
// command to register with the GPS server named by CORVAN_GPS_SERVER (an IPv4 address, port 50560).
void SOURCE_SELECTION_STANDIN_vMailboxRegistered(MBOX Mailbox);

// The pieces the client task calls: the selection table's load, the connection manager of one row (0 to 8),
// the one-time missing-source check, the handling of selection-key, 'SMAC' and 'SEND' notices and of commands 120, 121 and 125, and whether this unit
// itself can supply a row's data.
void T_SLP_CLIENT_vLoadSourceSelection(void);
BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32 u32MapIndex);
void T_SLP_CLIENT_vCheckForPeersAndWarn(void);
void T_SLP_CLIENT_vHandleSourceMessage(const void *pvMsg);
void T_SLP_CLIENT_vSetLocalSourceAvailable(U32 u32MapIndex, BOOLEAN bAvailable);
BOOLEAN T_SLP_CLIENT_bIsLocalSourceAvailable(U32 u32MapIndex);
