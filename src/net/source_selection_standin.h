// Stand-in of the network source selection until it is built: it names no server unless CORVAN_GPS_SERVER does.
#pragma once
#include "kernel/mbox.h"

// Called when a mailbox registers with the message layer; the NMEA task's registration is followed by the
// command to register with the GPS server named by CORVAN_GPS_SERVER (an IPv4 address, port 50560).
void SOURCE_SELECTION_STANDIN_vMailboxRegistered(MBOX Mailbox);
