// Segmented UDP multicast: the sender task cuts a stream message into 1,040-byte datagrams (a 16-byte header
// of sequence number, part number, part count and message length, little-endian, then up to 1,024 payload
// bytes); the receiver task joins the groups mailboxes register for, puts the parts together again and
// delivers each whole message to the registered mailbox.
#pragma once
#include <netinet/in.h>

#include "corvan/types.h"
#include "kernel/mbox.h"
#include "net/net_messages.h"

constexpr U32 SUDP_HEADER_SIZE = 16;
constexpr U32 SUDP_PAYLOAD_SIZE = 1024;
constexpr U32 SUDP_DATAGRAM_SIZE = SUDP_HEADER_SIZE + SUDP_PAYLOAD_SIZE;
// The largest message (72 + 262,072 bytes) fits in this many parts; a peer announcing more is not believed.
constexpr U32 SUDP_MAX_PARTS = 256;
constexpr U32 SUDP_RECEIVE_SLOTS = 10;
constexpr U32 SUDP_RECEIVE_BUFFER = 1350;

// Command 127 to M_SUDPOUT: the bytes pass to the sender, which frees them.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_SUDP_OUT_SEND
  U8 *ucpMessage;
  U32 u32MessageLength;
  U32 u32Address;  // as the socket layer holds it: first octet in the lowest byte
  U32 u32Port;
  U32 u32Raw;
  U32 u32MultiPacket;
} MSG_SUDP_OUT_SEND;

// Command 116 to M_GMSG: a whole typed message (header and body) received for a mailbox's map.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_GMSG_NEW_MESSAGE_EXT
  U32 Mailbox;
  char *cpMessageBody;
  U32 u32MessageLength;
  BOOLEAN bIsRaw;
} MSG_GMSG_NEW_MESSAGE_EXT;

typedef enum : U32 {
  SUDP_RECEIVE_WAIT_START = 0,
  SUDP_RECEIVE_READ_MESSAGE = 1,
  SUDP_RECEIVE_HAVE_MESSAGE = 2,
  SUDP_RECEIVE_NEW_MESSAGE = 3,
} SUDP_RECEIVE_STATE_TYPE;

// One registration of the receiver.
typedef struct {
  int readSocket;  // -1: the slot is free
  U32 port;
  SUDP_RECEIVE_STATE_TYPE state;
  U8 *messageBuffer;  // part count x 1,024 bytes while a message is assembled
  U32 messagePartSequenceNumber;
  U32 messageTotalPartsCount;  // part 0's, for the message being assembled
  U32 messageTotalSize;        // part 0's
  U32 thisMessageSequenceNumber;
  U32 currentMessageSequenceNumber;
  U32 packetCount;                         // distinct parts in
  U32 au32PartsIn[SUDP_MAX_PARTS / 32];    // one bit per part
  U32 isRaw;
  U32 isMultiPacket;
  U32 mailBox;
  char mcastAddress[16];
  S32 s32Registered;  // 0 joined; -1 not joined or to be joined again
} sudpReceiverContextType;

// The sender: cuts one message into datagrams to the destination; 0, or -1 when a datagram is refused.
// Nothing goes out for a message of length 0.
S32 T_SUDP_OUT_s32SudpSend(const U8 *pu8Message, U32 u32Length, U32 u32Sequence, int nSocket,
                           const sockaddr_in *pDestination);
// One datagram of a message: part u32Part of its header and payload, filler zero.
void T_SUDP_OUT_vMakePart(U8 (&au8Datagram)[SUDP_DATAGRAM_SIZE], U32 u32Sequence, U32 u32Part,
                          const U8 *pu8Message, U32 u32Length);
// Opens the sender's socket: multicast through the unit's local address, loop-back off (a socket opened
// before is closed).
void T_SUDP_OUT_vOpen(void);
// Handles one command of mailbox 58; FALSE for the shut-down.
BOOLEAN T_SUDP_OUT_bHandleMail(void *pvMsg);

// The receiver: puts a datagram of a multi-part registration into its slot; the completed message (allocator
// memory, *pu32Length bytes, the caller's from then on) or NULL.
U8 *T_SUDP_IN_pu8TakePart(sudpReceiverContextType *pSlot, const U8 *pu8Datagram, U32 u32Length, U32 *pu32Length);
// A datagram as the slot's registration wants it: plain datagrams delivered as they are, parts assembled.
void T_SUDP_IN_vReceive(sudpReceiverContextType *pSlot, const U8 *pu8Datagram, U32 u32Length);
// Delivers a message (the block passes on) by command 129 to a raw registration or 116 to M_GMSG.
void T_SUDP_IN_vSendToClient(sudpReceiverContextType *pSlot, U8 *pu8Message, U32 u32Length);
S32 T_SUDP_IN_s32AddMulticastMembership(sudpReceiverContextType *pSlot, const char *pcGroup);
void T_SUDP_IN_vInitializeSlot(sudpReceiverContextType *pSlot);
// Handles one command of mailbox 57 (128, 130; others disposed of).
void T_SUDP_IN_vHandleMail(void *pvMsg);
// One round of the receiver's loop: join what is to be joined, wait up to 100 ms for datagrams and take them,
// then one command.
void T_SUDP_IN_vRound(void);
// Tests: the slots, and all of them freed (sockets closed) with the local address read anew.
sudpReceiverContextType *T_SUDP_IN_pSlotForTest(U32 u32Slot);
void T_SUDP_IN_vResetForTest(void);
