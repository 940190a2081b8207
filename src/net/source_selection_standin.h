// Stand-in of the network source selection until it is built. It names no server unless the environment does:
// CORVAN_GPS_SERVER (an IPv4 address) for the GPS, and CORVAN_NET_SOURCES ("KEY=address,..." with KEY one of
// SN2D, SNZP, SNT1-SNT4; a temperature key may end in "+pw" for the paddle wheel, a sonar key in "+tN" for the
// transducer kind N that the unit's sonar service announces) for the sonar classes and network temperature slots. Each such key is written with the other unit's MAC and every change of it is
// followed, as the selection does, with a registration (or unregistration) command to the owning task.
#pragma once
#include "kernel/mbox.h"
#include "settings/database.h"

// Called when a mailbox registers with the message layer; the NMEA task's registration is followed by the
// command to register with the GPS server named by CORVAN_GPS_SERVER (an IPv4 address, port 50560).
void SOURCE_SELECTION_STANDIN_vMailboxRegistered(MBOX Mailbox);
// The "transducer" attribute that CORVAN_NET_SOURCES gives the sonar service of a class (0 2-D, 1 down-looking)
// at that IPv4 address; 0 when it names none.
U32 SOURCE_SELECTION_STANDIN_u32NamedTransducer(U32 u32Address, U32 u32SourceClass);
// Task entry (task 54, mailbox 55): follows the selection keys, logs what the tasks report to it and, on its
// one-second poll tick, checks the server monitors' time-outs.
void T_SLP_CLIENT_vMain(void);
