// Message layouts that the service discovery, the source selection and the segmented-UDP receive task exchange with
// their callers.
#pragma once
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "net/datatype.h"
#include "net/ethernet_address.h"
#include "net/gmsg.h"
#include "net/gmsg_id.h"
#include "net/gmsg_route.h"

// Messages of the segmented-UDP receive task (mailbox 57).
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
