// Stand-in transport of the typed message layer: with CORVAN_NET_ADDRESS set, messages travel between units over
// TCP on loopback addresses; without it the layer only records them.
#pragma once
#include <vector>

#include "net/gmsg_standin.h"

// The unit's address from CORVAN_NET_ADDRESS (first octet in the lowest byte); 0 when unset or not an address.
U32 GMSG_SOCKET_u32ConfiguredAddress(void);
// Accepts connections on the unit's address and port; each received message goes to the mailbox as
// CMD_ID_GMSG_RECEIVE with its body rebuilt by the map's type.
void GMSG_SOCKET_vListen(MBOX Mailbox, U16 u16Port);
// Sends a serialised body; FALSE when the peer cannot be reached.
BOOLEAN GMSG_SOCKET_bSend(const GMSG_ADDRESS *pDst, U16 u16SrcPort, GMSG_ID_TYPE eMsgId,
                          const std::vector<U8> &au8Body);
void GMSG_SOCKET_vDisconnect(const GMSG_ADDRESS *pAddress);
