// The network source connections of the service-discovery client task: the selection table with the
// connection state of each of the nine selection keys, the register and unregister requests to the tasks that
// take the data, the sonar multicast joins, the lost and not-found questions, the source lists that follow the
// discovered services, and navigation sharing with the units that offer the "navigation" service.
#pragma once
#include "corvan/types.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "net/gmsg.h"
#include "net/service_directory.h"
#include "settings/database.h"

// Messages between the client task (mailbox 55) and the tasks that take the data.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE
  GMSG_ADDRESS sServerAddress;
  U32 eService;  // SERVICE_SEL
} NETWORK_SERVER_CONNECT_MESSAGE;

typedef enum : U32 {
  CONNECTION_LOST_NOT_FOUND = 1,
  CONNECTION_LOST_REG_FAILED = 2,
  CONNECTION_LOST_TIMEOUT = 3,
  CONNECTION_LOST_DISCONNECT = 4,
} CONNECTION_LOST_REASON;
typedef enum tag_SERVICE_SEL : U32 {
  SERVICE_SEL_SONAR_2D = 0,
  SERVICE_SEL_SONAR_ZP = 1,
  SERVICE_SEL_SONAR_ZF = 2,
  SERVICE_SEL_SONAR_360 = 3,
  SERVICE_SEL_GPS = 4,
  SERVICE_SEL_TEMP1 = 5,
  SERVICE_SEL_TEMP2 = 6,
  SERVICE_SEL_TEMP3 = 7,
  SERVICE_SEL_TEMP4 = 8,
  SERVICE_SEL_RADAR = 9,
} SERVICE_SEL;
// The not-found (1-9) and lost (10-18) questions, in the order of the selection rows.
typedef enum : U32 {
  DIA_SONAR_2D_SOURCE_NOT_FOUND = 1,
  DIA_SONAR_ZP_SOURCE_NOT_FOUND = 2,
  DIA_SONAR_ZF_SOURCE_NOT_FOUND = 3,
  DIA_SONAR_360_SOURCE_NOT_FOUND = 4,
  DIA_GPS_SOURCE_NOT_FOUND = 5,
  DIA_TEMP1_SOURCE_NOT_FOUND = 6,
  DIA_TEMP4_SOURCE_NOT_FOUND = 9,
  DIA_SONAR_2D_SOURCE_LOST = 10,
  DIA_SONAR_ZP_SOURCE_LOST = 11,
  DIA_SONAR_ZF_SOURCE_LOST = 12,
  DIA_SONAR_360_SOURCE_LOST = 13,
  DIA_GPS_SOURCE_LOST = 14,
  DIA_TEMP1_SOURCE_LOST = 15,
  DIA_TEMP4_SOURCE_LOST = 18,
} DIALOG_TYPE_ENUM;
typedef enum : U32 { CONNECTION_SUCCESS_REG_SUCCESS = 2 } CONNECTION_SUCCESS_REASON;
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE
  U32 eServiceSel;
  GMSG_ADDRESS sServerAddress;
  U32 eConnectionSuccessReason;
} NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE;

// To the data tasks: register with (or unregister from) a server, its IPv4 address and port.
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
  U32 u32SourceEnum;       // DIALOG_TYPE_ENUM
  GMSG_ADDRESS sServerAddress;
  U32 eConnectionLostReason;
} NETWORK_SERVER_CONNECTION_LOST_MESSAGE;

typedef enum : U32 {
  CLIENT_STATE_UNSELECTED = 0,
  CLIENT_STATE_LOCAL = 1,
  CLIENT_STATE_REMOTE_DISCONNECTED = 2,
  CLIENT_STATE_REMOTE_REGISTER = 3,
  CLIENT_STATE_REMOTE_CONNECTED = 4,
  CLIENT_STATE_REMOTE_TIMEOUT = 5,
  CLIENT_STATE_REMOTE_TIMEOUT_REGISTER = 6,
} CLIENT_STATE_TYPE;

constexpr U32 SOURCE_ROWS = 9;
constexpr U32 SOURCE_REGISTER_WAIT_MS = 5001;
constexpr U32 SOURCE_RETRY_AFTER_LOSS_MS = 60000;
constexpr U32 SOURCE_MISSING_CHECK_MS = 75000;

// The selection table: loaded at start, on a change of 'SMAC' and on CMD_ID_RESET_POS (no requests sent).
void T_SLP_CLIENT_vLoadSourceSelection(void);
// The connection manager of row 0 to 8; FALSE when the key cannot be read or the chosen server is not found.
BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32 u32MapIndex);
// A lost connection or missing source of the row of a question number (1-18).
void T_SLP_CLIENT_vServerConnectionLostUI(U32 u32SourceEnum, const GMSG_ADDRESS *pFaultServerAddress,
                                          U32 eConnectionLostReason);
// The missing-source check: called on every tick, works once, at the first tick 75 s or more after start.
void T_SLP_CLIENT_vCheckForPeersAndWarn(void);
// Change notices of the nine keys, 'SMAC' and 'SEND', and commands 120, 121 and 125.
void T_SLP_CLIENT_vHandleSourceMessage(const void *pvMsg);
// The segmented-multicast receiver joins or leaves the group of a sonar server (other keys do nothing).
void T_SLP_CLIENT_vRegisterForMulticast(FOURCHARID u32Fcid, const char *pcServiceString, U32 u32Mac, BOOLEAN bRegister);
// The address and port of the services of a row's term of the unit with that 24-bit MAC value (the last match
// counts); FALSE without a directory, without a match or when a match lacks them.
BOOLEAN T_SLP_CLIENT_bGetServerFromMAC(const char *serviceString, U32 mac, U32 *pu32ServerIP, U32 *pu32ServerPort);
// The row of that key is connected or local (FALSE for a key that is no row).
BOOLEAN T_SLP_CLIENT_bIsConnected(FOURCHARID fcid);
// This unit itself can supply a row's data (set by the client task).
void T_SLP_CLIENT_vSetLocalSourceAvailable(U32 u32MapIndex, BOOLEAN bAvailable);
BOOLEAN T_SLP_CLIENT_bIsLocalSourceAvailable(U32 u32MapIndex);
// Tests: a row's state, and the start time of the missing-source check (the check is armed again).
CLIENT_STATE_TYPE T_SLP_CLIENT_eRowStateForTest(U32 u32MapIndex);
void T_SLP_CLIENT_vRestartSourceCheckForTest(U32 u32StartMs);

// Directory items appeared (TRUE) or vanished (FALSE): each is logged ("service directory: appeared <item>"),
// the sonar, GPS and temperature sources among them are added to or greyed in the Ethernet task's source lists,
// then navigation sharing follows.
void T_SLP_CLIENT_vUpdateMenus(ServiceDirectoryType pDirectory, BOOLEAN bAddItems);

// Directory items appeared (TRUE) or vanished (FALSE): while sharing is on, each other unit's "navigation"
// service of instance "base" gets a register (appeared, network up) or unregister request to the navigation task.
void T_SLP_CLIENT_vUpdateNavigationSharing(ServiceDirectoryType pDirectory, BOOLEAN bAddItems);

// A valid change notice of 'SEND': sharing follows the setting (unreadable reads as off). Turning it on registers
// with every navigation service in the global directory; turning it off sends one unregister request with
// address 0 and port 0.
void T_SLP_CLIENT_vNavigationSharingChanged(void);

// The "address" (first octet in the lowest byte) and "port" of a directory item; FALSE when either is missing
// or malformed. The MAC argument is not used.
BOOLEAN T_SLP_CLIENT_bGetServerFromMACFromItem(const char *pcItem, U32 u32Mac, U32 *pu32ServerIP, U32 *pu32ServerPort);
