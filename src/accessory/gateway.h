// The gateway task (task 41, mailbox 42 under "TX03", driver of bus address 3 under "XX03"): the client of the
// link box through which this unit shares sensor data with a second head unit. It checks the link box's firmware
// (and loads the carried image when it differs), introduces this unit to the link box, keeps the two link status
// words of both units current and serves the link box's attention bits.
#pragma once
#include "accessory/u_accessory.h"
#include "corvan/types.h"
#include "view/view.h"

// Response codes of the task's requests (private1).
enum {
  GW_RESPONSE_DOWNLOAD = 2,
  GW_RESPONSE_RESET = 3,
  RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF = 4,
  RESPONSE_STARTUP_SEQUENCE__FETCH_STATUS = 7,
  RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS = 8,
  RESPONSE_CLEAR_ATTENTION = 9,
  RESPONSE_CLEAR_GPS_ATTENTION = 10,
  RESPONSE_CLEAR_BP_ATTENTION = 11,
  RESPONSE_CLEAR_DL_ATTENTION = 12,
  RESPONSE_CLEAR_TP_ATTENTION = 13,
  RESPONSE_CLEAR_DP_ATTENTION = 14,
  RESPONSE_CLEAR_ALL = 15,
  RESPONSE_RUNTIME__SEND_CONNECTION_STATUS = 16,
  RESPONSE_RUNTIME__REMOTE_REVLEVEL = 18,
  REQUEST_ATTENTION_POLL = 20,
  RESPONSE_SEND_HOSTSTATUS_DATAREQ = 24,
  REQUEST_SECONDARY_ATTENTION = 45,
  REQUEST_REMOTE_STATUS = 47,
  RESPONSE_NEW_DATA_REQUEST = 63,
  LAST_RESPONSE_TYPE = 64,
};

enum {
  GW_CARRIED_VERSION = 4900,         // the version of the image this program carries
  GW_CARRIED_IMAGE_BYTES = 71552,    // without its lead word
  GW_OLDEST_COMPATIBLE_VERSION = 4000,  // this version and older are refused
};

void T_GATEWAY_vMain(void);

// This unit does not share grouped navigation data over the link, and takes the linked unit not to either.
BOOLEAN T_GATEWAY_bLocalSupportGroupNavData(void);
BOOLEAN T_GATEWAY_bRemoteSupportGroupNavData(void);

// The reprogramming message box, layer 270 (view task).
void T_GATEWAY_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// Reads register 4 (the end of every exchange cycle).
void T_GATEWAY_vRequestAttnPoll(void);

// The image the program carries: its version word first.
const U8 *GATEWAY_pu8CarriedImage(void);

// The link as the task sees it (the sensor exchange reads it in the task; tests read it from outside).
typedef struct {
  ACCESSORY_STATUS eStatus;
  BOOLEAN bUnitFound, bFirstReset, bRemoteLockedOut, bRemoteOnLine, bSyncInProgress;
  U16 u16LocalHostStatus, u16RemoteHostStatus, u16LocalDataRequest, u16RemoteDataRequest, u16DeviceChange;
  U32 u32TimerCtr;
  BOOLEAN bLocalBarometer, bLocalDownrigger;
  U32 u32SystemState;
} GATEWAY_STATE_FOR_TEST;
GATEWAY_STATE_FOR_TEST T_GATEWAY_StateForTest(void);

// The sensor exchange's flag words that the task's own steps set too (gateway task only).
typedef struct {
  U16 u16RemoteTempAttn, u16RemoteDepthAttn, u16DownriggerAttn;
  U32 u32GpsSources;  // bit n for GPS_SOURCE_ID n
} GATEWAY_SENSOR_FLAGS;
GATEWAY_SENSOR_FLAGS *T_GATEWAY_pSensorFlags(void);

// Requests at the link box's address, their replies to the task (gateway task only).
void T_GATEWAY_vWriteRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, const U16 *pu16Values, int nCount);
void T_GATEWAY_vReadRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, int nCount);
// This unit's data request: register 66 is written when it changes.
void T_GATEWAY_vSetDataRequest(U16 u16Request);
BOOLEAN T_GATEWAY_bRunningForTest(void);
