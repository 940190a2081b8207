// The radar server's service to the other units that show this radar: their list, the settings sent to them
// when they register and whenever a setting changes, the changes they send, and the scanner's packets
// multicast to the radar group.
#pragma once
#include "corvan/types.h"
#include "kernel/mbox.h"
#include "net/datatype.h"
#include "net/gmsg.h"
#include "settings/database.h"

constexpr U32 RADAR_CLIENT_TCP_PORT = 50113;
constexpr U32 RADAR_MULTICAST_PORT = 50881;
constexpr U32 RADAR_CLIENTS = 20;

// The 32 bits of a setting on the wire: a U32, a float's bits for 'CRRG' and 'SRPP', a BOOLEAN widened.
typedef union {
  U32 u32Val;
  float fVal;
} RADAR_SETTING_VALUE;

typedef struct {
  CMD_ID Cmd;  // CMD_ID_RADAR_SETTING_CHANGE
  U32 FourCharId;
  RADAR_SETTING_VALUE dbValue;
  BOOLEAN bValid;
} RADAR_SETTING_CHANGE;

typedef struct {
  U32 registerFlag;  // 0 unregister
  U32 u32MacAddress;
} radarRequestDataType;

typedef struct {
  U32 u32MacAddress;
} radarClientData;

extern const G_DATA_TYPE DT_RADAR_SETTING_CHANGE;
extern const G_DATA_TYPE DT_RADAR_REQUEST_DATA;

// 'SGnn' (cTable 'G') or 'SSnn' ('S') of a range index.
FOURCHARID U_RADAR_TableKey(char cTable, U32 u32Index);
// The range index of an 'SGnn' / 'SSnn' key, -1 for any other key.
int U_RADAR_nTableIndex(FOURCHARID key, char cTable);
// The key's four letters, for the log.
void U_RADAR_vKeyText(FOURCHARID key, char (&ac)[5]);
// Both the server and the client are told of changes to the radar keys the user edits.
void U_RADAR_vRegisterForSettings(MBOX Mailbox);
// True for the keys whose value travels as a float.
bool U_RADAR_bFloatSetting(FOURCHARID key);
// The radar settings' defaults, with the gain and STC tables given (RADAR_RANGE_COUNT each): written over the
// user's values on a factory reset, under them otherwise. The server and the client keep the same defaults.
void U_RADAR_vWriteDefaults(BOOLEAN bFactory, const U32 *pu32Gain, const U32 *pu32Stc);

// Message-map handlers of the server's endpoints.
BOOLEAN T_RADAR_SERVER_bHandleNewRegisterRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_RADAR_SERVER_bHandleSettingChange(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

// Adds or removes a client: the first entry of the address or of the MAC goes first. Unregistering: TRUE when
// one was removed.
BOOLEAN T_RADAR_SERVER_bRegisterNetworkDestination(void *pvList, const GMSG_ADDRESS *pAddress, BOOLEAN bRegister,
                                                   U32 u32MacAddress);
// One setting to one client (its address, port 50113).
void T_RADAR_SERVER_vSendSettingsToNetworkDestination(const GMSG_ADDRESS *pClient, FOURCHARID key,
                                                      RADAR_SETTING_VALUE value);
// The key's value, as the server holds it, to every registered client.
void T_RADAR_SERVER_vSendSettingsAll(FOURCHARID key);
// A copy of the scanner's bytes to the radar group, when any client is registered.
void T_RADAR_SERVER_vSendRadarMessageMulticast(const U8 *pu8Data, U32 u32Length);

// The list lives from the server's network set-up on.
void T_RADAR_SERVER_vCreateClientList(U32 u32Group);  // the radar group, network byte order
void T_RADAR_SERVER_vFreeClientList(void);
// Tests: the list itself.
void *T_RADAR_SERVER_pvClientListForTest(void);

// The value of a radar setting as the server task holds it (radar_server.cpp).
RADAR_SETTING_VALUE T_RADAR_SERVER_HeldValue(FOURCHARID key);
static_assert(sizeof(RADAR_SETTING_CHANGE) == 16 && sizeof(radarRequestDataType) == 8);
