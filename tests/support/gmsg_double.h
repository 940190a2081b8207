// A recording double of the routing layer's client calls (net/gmsg_route.h) for test programs that run the
// unit's tasks in-process without the routing tasks: registrations are kept so that a received message reaches
// its handler, sends are recorded for the test to take, and receives and disconnects are posted on request.
// Linked instead of the real layer (it defines every call net/gmsg_route.cpp and net/gmsg_socket.cpp define).
#pragma once
#include <vector>

#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "net/datatype.h"
#include "net/ethernet_address.h"
#include "net/gmsg.h"
#include "net/gmsg_id.h"
#include "net/gmsg_route.h"

// What was sent, and the map registered for a mailbox.
typedef struct {
  MBOX Mailbox;
  GMSG_ADDRESS Address;
  GMSG_ID_TYPE MsgId;
  U8 aBody[64];  // the datum's first bytes, as in memory
  U8 aSerialised[64];  // the body as the serializer writes it (version, packed members)
  U32 u32SerialisedLength;
  std::vector<U8> whole;  // the whole serialised body
} GMSG_DOUBLE_SENT;
// Moves up to u32Max recorded sends into pSent; the number moved.
U32 GMSG_DOUBLE_u32TakeSent(GMSG_DOUBLE_SENT *pSent, U32 u32Max);
const GMSG_MAP_INFO *GMSG_DOUBLE_pMap(MBOX Mailbox);

// The unit's address (0 none: the address query answers FALSE), first octet in the lowest byte, on a running
// interface (see net/interface_double.h).
void GMSG_DOUBLE_vSetAddress(U32 u32Address);
// Sends to this IPv4 address fail (bFail) or succeed again.
void GMSG_DOUBLE_vFailSendsTo(U32 u32Address, BOOLEAN bFail);
// The next n sends fail (after this, sends to addresses not marked failing succeed again).
void GMSG_DOUBLE_vFailNextSends(U32 u32Count);
// Posts a raw datagram to a datagram mailbox as the routing task hands it over (GMSG_ID_RADAR_RECEIVE_DATA).
void GMSG_DOUBLE_vInjectDatagram(MBOX Mailbox, const GMSG_ADDRESS *pSource, const void *pvData, U32 u32Length);
// Posts a received typed message to the mailbox as CMD_ID_GMSG_RECEIVE; the body (u32Size bytes, or none) is
// copied into allocator memory, as the message service rebuilds it.
void GMSG_DOUBLE_vInjectReceive(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId, const void *pvBody,
                                U32 u32Size);
// As GMSG_DOUBLE_vInjectReceive, but the body as it came over the wire, rebuilt by the map's type.
void GMSG_DOUBLE_vInjectSerialised(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId,
                                   const std::vector<U8> &au8Body);
// The body a type's serialiser writes for a datum (empty when it cannot be written).
std::vector<U8> GMSG_DOUBLE_vSerialise(const G_DATA_TYPE *pType, const void *pvDatum);
// A datum rebuilt from a body by the type's own slots; NULL (logged) when the body does not hold the type.
// Release it with the type's pfDeallocate.
void *GMSG_DOUBLE_pvRebuild(const G_DATA_TYPE *pType, const std::vector<U8> &au8Body);
// Posts a disconnect (119), server-monitor (124) or client-monitor (126) notice about the address.
void GMSG_DOUBLE_vInjectDisconnect(MBOX Mailbox, CMD_ID eCmd, const GMSG_ADDRESS *pAddress);

// Segmented-UDP sends and disconnects, recorded.
struct GMSG_DOUBLE_SEGMENTED {
  GMSG_ADDRESS Address;
  GMSG_ID_TYPE MsgId;
  U32 u32Length;
  U8 aData[512];  // the payload's first bytes
};
U32 GMSG_DOUBLE_u32TakeSegmented(GMSG_DOUBLE_SEGMENTED *pSent, U32 u32Max);
U32 GMSG_DOUBLE_u32TakeDisconnects(GMSG_ADDRESS *pAddress, U32 u32Max);
