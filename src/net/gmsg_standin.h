// Stand-in of the typed network message layer (the client calls of net/gmsg_route.h record and carry
// messages over a transport of their own) and its test hooks, until the unit runs on the routing tasks.
#pragma once
#include <vector>

#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "net/datatype.h"
#include "net/ethernet_address.h"
#include "net/gmsg.h"
#include "net/gmsg_id.h"
#include "net/gmsg_route.h"

// The stand-in calls' keeping (net/gmsg_calls_standin.cpp): a send recorded and carried (FALSE: refused),
// a registration (TRUE when new), a segmented send (FALSE: refused), a disconnect.
BOOLEAN GMSG_STANDIN_bRecord(MBOX Mailbox, const GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                             const G_DATA_TYPE *pDataType, const void *pData);
BOOLEAN GMSG_STANDIN_bKeepRegistration(MBOX Mailbox, const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port);
struct GMSG_STANDIN_SEGMENTED;
BOOLEAN GMSG_STANDIN_bKeepSegmented(const GMSG_STANDIN_SEGMENTED *pSent);
void GMSG_STANDIN_vKeepDisconnect(const GMSG_ADDRESS *pAddress);

// Tests of the stand-in's callers: what was sent, and the map registered for a mailbox.
typedef struct {
  MBOX Mailbox;
  GMSG_ADDRESS Address;
  GMSG_ID_TYPE MsgId;
  U8 aBody[64];  // the datum's first bytes, as in memory
  U8 aSerialised[64];  // the body as the serializer writes it (version, packed members)
  U32 u32SerialisedLength;
  std::vector<U8> whole;  // the whole serialised body
} GMSG_STANDIN_SENT;
// Moves up to u32Max recorded sends into pSent; the number moved.
U32 GMSG_STANDIN_u32TakeSent(GMSG_STANDIN_SENT *pSent, U32 u32Max);
const GMSG_MAP_INFO *GMSG_STANDIN_pMap(MBOX Mailbox);

// Tests: the unit's address (0 none: the address query answers FALSE), first octet in the lowest byte, on a
// running interface (see net/ethernet_standin.h).
void GMSG_STANDIN_vSetAddress(U32 u32Address);
// Tests: sends to this IPv4 address fail (bFail) or succeed again.
void GMSG_STANDIN_vFailSendsTo(U32 u32Address, BOOLEAN bFail);
// Tests: posts a received typed message to the mailbox as CMD_ID_GMSG_RECEIVE; the body (u32Size bytes, or
// none) is copied into allocator memory, as the message service rebuilds it.
void GMSG_STANDIN_vInjectReceive(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId, const void *pvBody,
                                 U32 u32Size);
// Tests: as GMSG_STANDIN_vInjectReceive, but the body as it came over the wire, rebuilt by the map's type.
void GMSG_STANDIN_vInjectSerialised(MBOX Mailbox, const GMSG_ADDRESS *pSource, GMSG_ID_TYPE MsgId,
                                    const std::vector<U8> &au8Body);
// The body a type's serialiser writes for a datum (empty when it cannot be written).
std::vector<U8> GMSG_STANDIN_vSerialise(const G_DATA_TYPE *pType, const void *pvDatum);
// A datum rebuilt from a body by the type's own slots; NULL (logged) when the body does not hold the type.
// Release it with the type's pfDeallocate.
void *GMSG_STANDIN_pvRebuild(const G_DATA_TYPE *pType, const std::vector<U8> &au8Body);
// Tests: posts a disconnect (119), server-monitor (124) or client-monitor (126) notice about the address.
void GMSG_STANDIN_vInjectDisconnect(MBOX Mailbox, CMD_ID eCmd, const GMSG_ADDRESS *pAddress);

// Segmented-UDP sends and disconnects, recorded.
struct GMSG_STANDIN_SEGMENTED {
  GMSG_ADDRESS Address;
  GMSG_ID_TYPE MsgId;
  U32 u32Length;
  U8 aData[512];  // the payload's first bytes
};
U32 GMSG_STANDIN_u32TakeSegmented(GMSG_STANDIN_SEGMENTED *pSent, U32 u32Max);
U32 GMSG_STANDIN_u32TakeDisconnects(GMSG_ADDRESS *pAddress, U32 u32Max);

// Messages of the service-discovery client (mailbox 55) and the segmented-UDP receive task (mailbox 57).
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE
  GMSG_ADDRESS sServerAddress;
  U32 eService;
} NETWORK_SERVER_CONNECT_MESSAGE;

enum : U32 { CONNECTION_LOST_REG_FAILED = 2, CONNECTION_LOST_TIMEOUT = 3, CONNECTION_LOST_DISCONNECT = 4 };
enum : U32 { SERVICE_SEL_SONAR_2D = 0, SERVICE_SEL_GPS = 4, SERVICE_SEL_TEMP1 = 5 };
enum : U32 {
  DIA_SONAR_2D_SOURCE_LOST = 10,
  DIA_SONAR_ZP_SOURCE_LOST = 11,
  DIA_SONAR_ZF_SOURCE_LOST = 12,
  DIA_SONAR_360_SOURCE_LOST = 13,
  DIA_GPS_SOURCE_LOST = 14,
  DIA_TEMP1_SOURCE_LOST = 15,
};
enum : U32 { CONNECTION_SUCCESS_REG_SUCCESS = 2 };
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE
  U32 eServiceSel;
  GMSG_ADDRESS sServerAddress;
  U32 eConnectionSuccessReason;
} NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE;

// From the source selection: a service found (register) or lost, with its IPv4 address and port.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_NETWORK_REGISTER_4DATA
  BOOLEAN bRegister;
  U32 ip;  // first octet in the lowest byte
  U32 port;
  U32 userData;
  U32 userDataLocal;
} NETWORK_REGISTER_4DATA_MESSAGE;
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE
  U32 u32SourceEnum;
  GMSG_ADDRESS sServerAddress;
  U32 eConnectionLostReason;
} NETWORK_SERVER_CONNECTION_LOST_MESSAGE;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_SUDP_IN_REGISTER
  U32 doRegister;
  U32 port;
  U32 mailBox;
  U32 isRaw;
  U32 isMultiPacket;
  char mcastAddress[16];
} MSG_SUDP_IN_REGISTER;

// A reassembled stream message for the mailbox that joined its group; the body belongs to the receiver.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_SUDP_IN_RECEIVE
  char *cpMessageBody;
  U32 u32MessageLength;
  U32 u32Port;
  char mcastAddress[16];
} MSG_SUDP_IN_RECEIVE;
