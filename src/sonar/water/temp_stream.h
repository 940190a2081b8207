// The network temperature stream: this unit's sensors served to other units, and network slots fed by theirs.
#pragma once
#include "corvan/types.h"
#include "net/datatype.h"
#include "net/gmsg_id.h"
#include "net/net_messages.h"
#include "sonar/water/water_temp.h"

typedef struct {
  U32 registerFlag;  // 1 register, 0 unregister
  U32 u32UserData;   // bits 6-7 the client's network slot, bit 0 the server's sensor (1 paddle wheel)
} tempRequestDataType;

typedef struct {
  U32 u32UserData;  // the client's word, echoed
  float fTempCelsius;
} tempNetworkDataType;

extern const G_DATA_TYPE DT_TEMP_REQUEST_DATA;
extern const G_DATA_TYPE DT_TEMP_NETWORK_DATA;

// Sets the stream's server up once the network address is ready.
void T_TEMP_SetupNetworkInterface(void);
// Sends a local reading (slot 0 or 1) to the stream's clients of that sensor; TRUE when it went to at least one.
BOOLEAN T_TEMP_bSendToNetworkDestinations(U32 u32Sensor, const TEMP_SENSOR_CONTROL *psSlot);
// Handlers of the stream's messages, called through the message map in the temperature task.
BOOLEAN T_TEMP_bHandleNewDataRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_TEMP_bHandleDataRecieve(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_TEMP_bHandleNiceMessageAboutSomethingInThePast(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1,
                                                         void *pvParam2);
// A peer lost: a server's monitor fell silent (TRUE) or a connection broke (FALSE, the peer may be a client too).
BOOLEAN T_TEMP_bHandlePeerDisconnect(const MSG_GMSG_DISCONNECT *pMsg, BOOLEAN bCauseServerMonitorTimeout);
// Ends the subscription of the network slot in bits 6-7 of the user word.
void T_TEMP_vUnregisterForNetworkData(U32 u32UserData);
// Ends every subscription of this unit to other units' streams.
void T_TEMP_vUnregisterForAllNetworkData(void);
// Commands of the stream (117, 119, 122, 124, 126); the caller releases the message.
void T_TEMP_vHandleStreamCommand(void *pvMsg);
// Tests: the stream back to its state before set-up.
void T_TEMP_vResetStreamForTest(void);
