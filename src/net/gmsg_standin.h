// Message layouts of the service discovery, the source selection and the segmented-UDP receive task that the
// stand-ins of those pieces exchange with their callers, until they are built.
#pragma once
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "net/datatype.h"
#include "net/ethernet_address.h"
#include "net/gmsg.h"
#include "net/gmsg_id.h"
#include "net/gmsg_route.h"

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
