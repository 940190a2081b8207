// The accessory task (task 23, mailbox 23 under "TAUX"): sweeps bus addresses 30 down to 1 through the bus task,
// identifies the units that answer, hands each to the driver task that registered "XX" + its address and then
// polls it only for its attention register. It keeps the queue of pop-up notes and the inventory list.
#pragma once
#include <string>

#include "accessory/acc_comm.h"
#include "corvan/types.h"
#include "settings/database.h"
#include "view/view.h"

typedef U16 ACCESSORY_REG;

// Identification registers.
enum {
  REG_UNIT_TYPE = 0,
  REG_HARDWARE_VERSION = 1,
  REG_SOFTWARE_VERSION = 2,
  REG_ADDRESS = 3,
  REG_ATTENTION = 4,
  REG_ERROR_CODE = 6,
  REG_RESET = 7,
  REG_ASCII_ID_START = 8,
  REG_ASCII_ID_END = 13,
  ASCII_ID_LENGTH = 12,
  ACC_FIRST_POLLED = 30,  // a sweep runs from here down to 1
};

typedef enum {
  CONNECT_STARTUP_OFFLINE = 1,
  CONNECT_STARTUP_ONLINE_NO_DRIVER = 2,
  CONNECT_NO_DRIVER = 3,
  CONNECT_ONLINE = 4,
  CONNECT_OFFLINE = 5,
  CONNECT_GATEWAY = 6,  // behind the link box, reported by its driver
} UNIT_CONNECT;

typedef enum {
  MESSAGE_ONLINE_POLL = 1,
  MESSAGE_ATTENTION_POLL = 2,
  MESSAGE_EXTERNAL = 3,
} POLL_KIND;

typedef struct {
  MBOX mailbox;  // the driver's, 0 when none
  U32 address;
  UNIT_CONNECT unitStatus;
  ACCESSORY_REG unittype;
  ACCESSORY_REG versionHardware;
  ACCESSORY_REG versionSoftware;
  char nameASCII[ASCII_ID_LENGTH];  // not terminated when all 12 are used
  U32 u32OfflineCount;   // failed polls in a row
  U32 u32NoDriverCount;  // good polls in a row without a driver
} UNIT_STATUS;

// Notices to driver tasks.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_UNIT_FOUND
  BOOLEAN state;           // TRUE online, FALSE offline
  U16 unittype;
  U16 versionHardware;
  U16 versionSoftware;
} MSG_UNIT_FOUND;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_ATTENTION
  U16 accessory_code;      // the attention register
} MSG_ATTENTION;

// From a driver that has reset its unit, to mailbox 23.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_UNIT_RESET
  U8 unitID;
} MSG_UNIT_RESET;

typedef enum {
  MESSAGE_ONLINE = 1,
  MESSAGE_OFFLINE = 2,
  MESSAGE_NO_DRIVER = 3,
} ACC_NOTE_KIND;

enum { ACC_NOTE_CHARS = 80, ACC_NOTE_SHOWN_MS = 7000 };

// A unit behind the link box came or went (runs in the caller's task).
void T_ACC_vAddGatewayAccessory(BOOLEAN bOnOffLine, const char *acAccName, U32 u32Index);

// Queues a pop-up note about the unit at u32Address.
void T_ACC_vAddMessage(ACC_NOTE_KIND eKind, U32 u32Address);
// The note layer's draw function.
void T_ACC_vDrawNote(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
// The first queued note's text, empty when none (tests).
std::string T_ACC_sFirstNoteForTest(void);
U32 T_ACC_u32NotesForTest(void);

// A copy of the entry of a bus address (1 to 30); an empty entry for others.
UNIT_STATUS T_ACC_GetUnitStatus(U32 u32Address);

void T_ACC_vMain(void);
void T_ACC_vHandleMessage(void *pvMsg);
// The poll timer expired.
void T_ACC_vHandleTimer(void);
// Tests: set up and serving.
BOOLEAN T_ACC_bRunningForTest(void);
BOOLEAN T_ACC_bPollingForTest(void);
// Sweeps finished since start; milliseconds until the next one begins.
U32 T_ACC_u32SweepsForTest(void);
U32 T_ACC_u32MsToNextSweepForTest(void);
