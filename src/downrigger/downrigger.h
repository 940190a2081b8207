// The downrigger task (task 37, mailbox 38): up to six downriggers and sensor modules behind the downrigger link
// at bus address 4, or behind the linked unit. Depths and lengths are whole quarter feet throughout.
#pragma once
#include "accessory/acc_task.h"
#include "accessory/u_accessory.h"
#include "corvan/types.h"

enum { DR_MAX_DOWNRIGGERS = 6, DR_MAX_KVX = 6, DR_SAVED_SETTINGS = 13, DR_EXPECTED_VERSION = 3000 };

typedef enum { DL_MODE_OFF = 0, DL_MODE_MANUAL = 1, DL_MODE_CYCLE = 2, DL_MODE_BOTTOM_TRACK = 3 } DL_MODE;
typedef enum {
  DL_SPEED_SLOW = 1,
  DL_SPEED_MEDSLOW = 2,
  DL_SPEED_MEDIUM = 3,
  DL_SPEED_MEDHIGH = 4,
  DL_SPEED_HIGH = 5
} DL_SPEED;
typedef enum {
  DL_CMD_NONE = 0,
  DL_CMD_STOP_ALL = 1,
  DL_CMD_PARK_ALL = 2,
  DL_CMD_PARK_1 = 3,
  DL_CMD_ACTIVATE_ALL = 9,
  DL_CMD_ACTIVATE_1 = 10,
  DL_CMD_CANCEL_ALARM = 16,
  DL_CMD_LAST_CMD = 17
} DL_REMOTE_CMDS;
typedef enum { KVX_UNKNOWN = 0, KVX_KORVEX = 1, KVX_DUNVASSY = 2 } KVX_TYPES;

typedef struct tag_DOWNRIGGER_CONTROL {
  U32 u32MaxDepth;
  U32 u32Mode;
  U32 u32UpperLimit;
  U32 u32LowerLimit;
  U32 u32CycleTimeSeconds;
  U32 u32PosIonCtrlVoltsX10;
  U32 u32SpeedUp;
  U32 u32SpeedDown;
  U32 u32ParkDepth;
  U32 u32Reel;
  U32 u32ManualDepth;
  U32 u32Offset;
  U32 u32Wave;
  U32 u32MaxBottom;
  U32 u32CurrentDepthFtX4;
  U32 u32PrevDepth;
  U32 s16CycleOffset;
  U8 u8LinkNo;
  U8 u8TabNo;
  U32 u32ReportedMode;
  U8 bReadConfig;
  U8 bDownriggerActive;
  U8 bConfigChanged;
  U8 bModeChanged;
  U8 bParkPending;
  U8 bCommsPowerLoss;
  U8 bStopPending;
  U8 bSyncPending;
  U8 u8RemoteActivatePending;
  U8 bMoving;
  U8 bCycleToLower;
  U16 u16CycleTimerCount;
  U8 u8DrNo;
} DOWNRIGGER_CONTROL;

typedef struct tag_KVX_CONTROL {
  U16 u16Depth;            // tenths of a foot
  U16 u16Temp;             // hundredths of a degree Celsius
  U16 u16Speed;            // tenths of km/h
  U16 u16Light;            // percent, at most 99
  U16 u16BatteryVoltage;   // tenths of a volt
} KVX_CONTROL;

typedef struct tag_DR_OPERATIONAL_DATA {
  U16 u16NumDRs;
  U16 u16NumKVXs;
  struct {
    U32 u16Depth;
    U32 u16Mode;
  } aUnit[DR_MAX_DOWNRIGGERS];
} DR_OPERATIONAL_DATA;

// Response codes carried in private1 of the bus requests.
typedef enum {
  RESPONSE_ACKNOWLEDGE = 1,
  REQUEST_SOFTWARE_VERSION = 2,
  RESPONSE_PROGRAMMING = 3,
  RESPONSE_RESETING = 4,
  RESPONSE_ACTIVE_UNITS = 5,
  RESPONSE_RECOVERY_STATUS = 6,
  RESPONSE_READ_DOWNRIGGER_CONFIG = 7,
  RESPONSE_MODE_CHANGE = 8,
  RESPONSE_MODE_CHANGE2 = 9,
  RESPONSE_MODE_CHANGE3 = 10,
  RESPONSE_PARK_SEQ = 11,
  RESPONSE_PARKALL_SEQ = 12,
  RESPONSE_STOP_SEQ = 13,
  RESPONSE_STOP_SEQ2 = 14,
  RESPONSE_STOPALL_SEQ = 15,
  RESPONSE_KVX_SETTINGS = 16,
  RESPONSE_DL_STATUS = 17,
  RESPONSE_KVX_DATA = 18,
  RESPONSE_UPDATE_SEQ = 19,
  RESPONSE_VERIFY_CONFIG = 20,
  RESPONSE_SEQ_ACKNOWLEDGE = 21,
} DR_RESPONSE_CODE;

// Pending sequence bits.
enum {
  DR_SEQ_RECOVERY = 0x01,
  DR_SEQ_STATUS = 0x02,
  DR_SEQ_CONFIG = 0x04,
  DR_SEQ_MODE_CHANGE = 0x08,
  DR_SEQ_PARK = 0x10,
  DR_SEQ_PARK_ALL = 0x20,
  DR_SEQ_STOP = 0x40,
  DR_SEQ_STOP_ALL = 0x80,
};

// Register map of the downrigger link.
enum {
  DR_REG_ATTENTION = 4,
  DR_REG_RESET = 7,
  DR_REG_WATER_DEPTH = 32,
  DR_REG_ACTIVE_UNITS = 35,
  DR_REG_GROUP_COMMAND = 50,
  DR_REG_BLOCK = 82,  // + 32n: mode, then the configuration, manual depth last (95 + 32n)
  DR_REG_BLOCK_STRIDE = 32,
  DR_REG_MANUAL_DEPTH = 95,
  DR_REG_SENSOR = 273,
  DR_REG_STATUS = 368,
  DR_RESET_VALUE = 0xA5,
  DR_CARRIED_IMAGE_BYTES = 19712,  // of which bytes 4 onward are sent
  DR_SENT_IMAGE_BYTES = DR_CARRIED_IMAGE_BYTES - 4,
};

// ---- Records and saved settings ----
void T_DOWNRIGGER_vSetDefaults(BOOLEAN bForceFactoryDefaults);
void T_DOWNRIGGER_vSaveDownriggerControl(U8 DrNo, BOOLEAN bSyncRqd);
// The saved key of column nColumn (0 to 12) of downrigger index n (0 to 5): "SD1M" ... "SD6B".
FOURCHARID DOWNRIGGER_SavedKey(int nDownrigger, int nColumn);

// ---- Request frames ----
// Write and read requests of the register map; each goes to the bus task with its response code.
void DOWNRIGGER_vWriteRegister(U16 u16Register, U16 u16Value, U32 u32Response);
void DOWNRIGGER_vReadRegisters(U16 u16Register, int nCount, U32 u32RxBytes, U32 u32Response);
void DOWNRIGGER_vWriteConfiguration(int n);
void DOWNRIGGER_vReadConfiguration(int n);
void DOWNRIGGER_vReadStatus(U32 u32Response);

// ---- Task ----
void T_DOWNRIGGER_vMain(void);
BOOLEAN T_DOWNRIGGER_bRunningForTest(void);
void T_DOWNRIGGER_vGatewayUnitFound(BOOLEAN bOnOffLine);
void T_DOWNRIGGER_vEditDownriggerSetup(void);
void T_DOWNRIGGER_vHandleUnitFound(const MSG_UNIT_FOUND *pMsg);
void T_DOWNRIGGER_vUnitFound(BOOLEAN bOnOffLine);
BOOLEAN T_DOWNRIGGER_bCompareVersions(U16 u16Version);
// The firmware image the program carries (stand-in data of its size).
const U8 *DOWNRIGGER_pu8CarriedImage(void);

// ---- Sequences and replies ----
BOOLEAN T_DOWNRIGGER_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfRetry, U32 u32RetryParameter,
                                     U32 *pnRetries, TX_FUNCTION pfFollowOn, U32 u32FollowOnParameter,
                                     TX_FUNCTION pfErrorFunction, U32 u32ErrorParameter);
// A bus reply of mailbox 38 by its response code; frees it unless the download owns it.
void DOWNRIGGER_vDispatchReply(MSG_SEND_2_ACCESSORY *pMsg);
void T_DOWNRIGGER_vInitiateSequence(U8 u8TimerCtr);
void T_DOWNRIGGER_vHandleSequenceError(U32);
void T_DOWNRIGGER_vSaveStatusResponse(const U8 *pu8Reply);
void T_DOWNRIGGER_vSaveFishData(const U8 *pu8Reply);
BOOLEAN T_DOWNRIGGER_bPark(int n);
BOOLEAN T_DOWNRIGGER_bActivate(int n);
BOOLEAN T_DOWNRIGGER_bVerifyActivationDepth(int n);
void T_DOWNRIGGER_vPark1MenuCmd(void);
void T_DOWNRIGGER_vPark2MenuCmd(void);
void T_DOWNRIGGER_vPark3MenuCmd(void);
void T_DOWNRIGGER_vPark4MenuCmd(void);
void T_DOWNRIGGER_vPark5MenuCmd(void);
void T_DOWNRIGGER_vPark6MenuCmd(void);
void T_DOWNRIGGER_vActivate1MenuCmd(void);
void T_DOWNRIGGER_vActivate2MenuCmd(void);
void T_DOWNRIGGER_vActivate3MenuCmd(void);
void T_DOWNRIGGER_vActivate4MenuCmd(void);
void T_DOWNRIGGER_vActivate5MenuCmd(void);
void T_DOWNRIGGER_vActivate6MenuCmd(void);
// The group commands of the quick menu: the pending bit of stop all or park all.
void DOWNRIGGER_vRequest(int nPendingBit);

// ---- Tick ----
void T_DOWNRIGGER_vHandleTimer(void);
void DOWNRIGGER_vAccumulateDepth(const MESSAGE_NEW_DATA *pMsg);
void DOWNRIGGER_vTakeWaterDepth(void);
void T_DOWNRIGGER_vCompareDepthAgainstAlarmSetPoint(void);
void DOWNRIGGER_vRegisterZoneAlarmMenu(void);
