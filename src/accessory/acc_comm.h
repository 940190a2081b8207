// The accessory bus task (task 27, mailbox 27 under "TACC"): the only owner of the accessory line. It runs one
// register transaction at a time: sends the request frame, collects the reply character by character, judges it
// and returns the message to the client's reply mailbox.
#pragma once
#include "corvan/types.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"

typedef enum {
  ERROR_TIMEOUT = 1,
  ERROR_LRC = 2,
  ERROR_BAD_CHR = 3,
  ERROR_NO_TERMINATOR = 4,
  ERROR_OVERRUN_ON_INPUT = 5,
  ERROR_OVERRUN_ON_CONVERT = 6,
  ERROR_INTERNAL_ERROR = 7,
  ERROR_BAD_ID = 8,
  ERROR_NO_ERROR = 9,
  ERROR_NOT_SENT = 10,
} ACC_COMM_ERROR;

// Bus addresses.
enum {
  BROADCAST = 0,
  BAROMETER_ADDRESS = 1,
  FENWISP_ADDRESS = 2,
  GATEWAY_ADDRESS = 3,
  DOWNRIGGER_ADDRESS = 4,
  WEATHERLINK_ADDRESS = 5,
  ACC_6 = 6,
  ACC_31 = 31,
};

// One transaction: the request and the reply are the same message. The message and both buffers are the client's.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_SEND_2_ACCESSORY
  U8 *pu8Transmit;         // bus address, function code, fields; no LRC
  U32 u32TxCount;
  U8 *pu8Receive;  // may be pu8Transmit
  U32 u32RxCount;
  ACC_COMM_ERROR error;
  MBOX replyMailbox;
  U32 private1;  // the client's response code, returned unchanged
  U32 private2;
} MSG_SEND_2_ACCESSORY;

typedef enum {
  RECEIVING_HEADER = 1,
  RECEIVING_UNIT_ID_1 = 2,
  RECEIVING_UNIT_ID_2 = 3,
  RECEIVING_RESPONSE_CODE_1 = 4,
  RECEIVING_RESPONSE_CODE_2 = 5,
  RECEIVING_REGISTER_COUNT_1 = 6,
  RECEIVING_REGISTER_COUNT_2 = 7,
  RECEIVING_DATA = 8,
  RECEIVING_LRC_1 = 9,
  RECEIVING_LRC_2 = 10,
  RECEIVING_TRAILER_1 = 11,
  RECEIVING_TRAILER_2 = 12,
} RECEIVE_STATE;

enum {
  ACC_COMM_FRAME_CHARS = 512,  // both the transmit and the receive buffer
  ACC_COMM_MAX_REQUEST = 253,  // bytes of one request: 2n + 5 characters fit the transmit buffer
};

// The reply side of the line: persists from one transaction to the next; only a ':' restarts it.
typedef struct {
  int state;  // RECEIVE_STATE; an int so that a stray value can be told apart
  char acBuffer[ACC_COMM_FRAME_CHARS];  // the characters after the colon
  U32 u32Count;
  U32 u32Unit;
  U32 u32Code;
  U32 u32Expected;  // data characters still to come
  bool bComplete;
  ACC_COMM_ERROR error;  // of the completed frame
} ACC_COMM_RECEIVER;

// What judging a completed frame means for the transaction.
typedef enum {
  ACC_COMM_RETURN,  // the message goes back with its error
  ACC_COMM_LISTEN,  // not the addressed unit: keep listening
} ACC_COMM_VERDICT;

void ACC_COMM_vResetReceiver(ACC_COMM_RECEIVER *pRx);
// One received character through the state machine.
void ACC_COMM_vReceive(ACC_COMM_RECEIVER *pRx, U8 u8Char);
// Judges the completed frame against the request's bus address: sets pMsg->error and, when the frame fits,
// fills pu8Receive.
ACC_COMM_VERDICT ACC_COMM_eJudge(const ACC_COMM_RECEIVER *pRx, U8 u8Address, MSG_SEND_2_ACCESSORY *pMsg);
// The request frame: ':', the bytes in hexadecimal, the LRC, CR LF; the count of characters. Requests longer than
// ACC_COMM_MAX_REQUEST bytes are cut there.
U32 ACC_COMM_u32FormatFrame(const U8 *pu8Bytes, U32 u32Count, char *pcFrame);

void T_ACC_COMM_vMain(void);

// For tests: set up and serving; messages returned so far.
BOOLEAN T_ACC_COMM_bRunningForTest(void);
U32 T_ACC_COMM_u32TransactionsForTest(void);
