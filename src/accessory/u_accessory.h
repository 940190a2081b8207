// Register requests and replies of the accessory bus, the bus clients' reply handling and the accessory
// firmware download. Register values travel big-endian; a 32-bit value or a float takes two registers, high
// half first. Every function here runs in the calling client's task.
#pragma once
#include "accessory/acc_comm.h"

typedef enum {
  ERROR_ILLEGAL_FUNCTION = 1,
  ERROR_ILLEGAL_DATA_ADDRESS = 2,
  ERROR_ILLEGAL_DATA_VALUE = 3,
  ERROR_SLAVE_DEVICE_ERROR = 4,
  ACKNOWLEDGE = 5,
  SLAVE_BUSY = 6,
} ACC_EXCEPTION_CODE;

typedef enum {
  DESTINATION_BIG_ENDIAN = 1,     // bytes copied as they are
  DESTINATION_LITTLE_ENDIAN = 2,  // the two bytes of every word swapped
} DESTINATION_ENDIAN_MODE;

typedef enum {
  ACCESSORY_FOUND = 1,
  ACCESSORY_NOT_FOUND = 2,
  ACCESSORY_PROGRAMMING = 3,
  ACCESSORY_READY = 4,
  ACCESSORY_FATAL_ERROR_REPROGRAMMING = 5,
  ACCESSORY_PROGRAMMING_SUCCESSFUL = 6,
  ACCESSORY_FATAL_ERROR_RESETING = 7,
  ACCESSORY_DEPTH_TOO_SHALLOW = 8,     // downrigger link
  ACCESSORY_VERSION_LOCKOUT = 8,       // link box
  ACCESSORY_SYNC_IN_PROGRESS = 8,      // weather receiver
  ACCESSORY_NO_DOWNRIGGERS_FOUND = 9,  // downrigger link
} ACCESSORY_STATUS;

typedef void (*TX_FUNCTION)(U32 u32Parameter);

enum {
  ACC_READ_REQUEST_BYTES = 6,
  ACC_WRITE_HEADER_BYTES = 7,
  ACC_MAX_READ_REGISTERS = 125,   // a reply's byte count is at most 250
  ACC_MAX_WRITE_REGISTERS = 123,  // 2n + 7 request bytes within one frame
};

// Requests.
U8 *U_ACCESSORY_pu8GetTxMessageBuffer(int nWriteRegisterCount, MBOX mboxDestination);
void U_ACCESSORY_vInsertRegister(U8 *pu8Buffer, int nRegisterIndex, U16 u16Value);
void U_ACCESSORY_vInsertRegister32(U8 *pu8Buffer, int nRegisterIndex, U32 u32Value);
void U_ACCESSORY_vInsertRegisterFloat(U8 *pu8Buffer, int nRegisterIndex, const float *pfValue);
void U_ACCESSORY_vStuffBuffer(U8 *pu8Dest, const U8 *pu8Source, int nStart, int nCount,
                              DESTINATION_ENDIAN_MODE eEndian);

// Replies.
U16 U_ACCESSORY_vExtractRegister(const U8 *pu8Buffer, int nRegisterIndex);
U32 U_ACCESSORY_vExtractRegister32(const U8 *pu8Buffer, int nRegisterIndex);
float U_ACCESSORY_vExtractRegisterFloat(const U8 *pu8Buffer, int nRegisterIndex);
BOOLEAN U_ACCESSORY_bTransmitGood(const MSG_SEND_2_ACCESSORY *pMsg);

// The two's complement of the byte sum in 32 bits; its low byte is the frame LRC.
U32 U_ACCESSORY_u32CalculateLRC(const U8 *pu8Data, U32 u32Length);

// Senders: post without waiting at NORMAL_PRIORITY; the reply comes to mboxReply.
void U_ACCESSORY_vSendReceiveMessage(U32 u32Response1, U32 u32Response2, MBOX mboxDestination, MBOX mboxReply,
                                     U16 u16StartRegister, int nReadRegisterCount, U8 u8Destination);
void U_ACCESSORY_vSendTransmitMessage(U8 *pu8Buffer, U32 u32Response1, U32 u32Response2, MBOX mboxDestination,
                                      MBOX mboxReply);
void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY *pMsg, MBOX mboxDestination, MBOX mboxReply);
// The bus task's mailbox; waits in 8 ms steps until the task has registered it.
MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void);

// The reply handling every bus client follows; the rules differ per client.
typedef struct {
  U32 u32RetryLimit;    // a request is sent at most 1 + limit times
  bool bBusyRetry;      // an accessory busy exception is retried without counting
  bool bReleasesReply;  // the handler frees the reply's buffer and message; otherwise its caller does
} ACC_CLIENT_RULES;

extern const ACC_CLIENT_RULES ACC_RULES_DOWNRIGGER;
extern const ACC_CLIENT_RULES ACC_RULES_GATEWAY;
extern const ACC_CLIENT_RULES ACC_RULES_GATEWAY_NAV;  // one counter for the whole task
extern const ACC_CLIENT_RULES ACC_RULES_SATWEATHER;

// TRUE when the reply was good or a retry was sent; FALSE when the request failed (the error function, if any,
// was called). Missing functions are skipped.
BOOLEAN U_ACCESSORY_bHandleResponse(const ACC_CLIENT_RULES *pRules, MSG_SEND_2_ACCESSORY *pMsg,
                                    TX_FUNCTION pfnRetry, U32 u32RetryParameter, U32 *pu32RetryCount,
                                    TX_FUNCTION pfnFollowOn, U32 u32FollowOnParameter, TX_FUNCTION pfnError,
                                    U32 u32ErrorParameter);
// Frees the reply's buffers and the message.
void U_ACCESSORY_vReleaseReply(MSG_SEND_2_ACCESSORY *pMsg);

// Firmware download.
typedef enum {
  SENDING_SWITCH_TO_PROGRAM_MODE = 1,
  SENDING_RECORD_0 = 2,
  SENDING_DATA = 3,
  SENDING_LAST_RECORD = 4,
} I_STATUS;

typedef enum {
  DOWNLOAD_RUNNING = 1,
  DOWNLOAD_FAIL = 2,
  DOWNLOAD_SUCCESS = 3,
} E_STATUS;

typedef struct {
  MBOX mboxAccComm;
  MBOX mboxHost;
  const U8 *pu8CodeStart;
  const U8 *pu8Current;
  U32 u32FirstWord;  // halves swapped at start for little-endian destinations
  U16 u16Sequence;
  I_STATUS eInternalStatus;
  U32 u32ImageSize;
  U32 u32BytesLeft;
  U8 u8AccessoryAddress;
  U32 u32RetryCount;
  U32 u32LastTransmitSize;
  U32 u32ResponseCode1;
  DESTINATION_ENDIAN_MODE eEndian;
} ACCESSORY_CODE_UPDATE;

enum {
  ACC_RECORD0_IMAGE_BYTES = 60,
  ACC_RECORD_IMAGE_BYTES = 64,
};

// Starts a download (sends the switch to program mode); the control block, or null for an image too small to
// make record 0.
void *U_ACCESSORY_pvStartCodeDownload(U8 u8AccessoryAddress, const U8 *pu8Program, U32 u32CodeSize, MBOX mboxHost,
                                      U32 u32FirstWord, U32 u32ResponseCode1, DESTINATION_ENDIAN_MODE eEndian);
// One reply of the download: always releases the reply; on DOWNLOAD_SUCCESS or DOWNLOAD_FAIL also the control
// block.
E_STATUS U_ACCESSORY_eProcessProgramming(void *psControlIn, MSG_SEND_2_ACCESSORY *pMsg);
