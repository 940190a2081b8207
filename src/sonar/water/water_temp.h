// The water temperature task: the unit's two thermistors (transducer and paddle wheel), the linked unit's two
// sensors and four network temperature slots turned into published temperatures, one alarm per slot, and the
// temperature menus.
#pragma once
#include "accessory/gateway_data.h"
#include "corvan/types.h"
#include "settings/database.h"

typedef enum {
  SENSOR_TRANSDUCER = 0,
  SENSOR_PADDLEWHEEL = 1,
  SENSOR_REMOTE_TRANSDUCER = 2,
  SENSOR_REMOTE_PADDLEWHEEL = 3,
  SENSOR_TEMP1 = 4,
  SENSOR_TEMP2 = 5,
  SENSOR_TEMP3 = 6,
  SENSOR_TEMP4 = 7,
  NUMBER_OF_SENSORS = 8,
} TEMP_SENSOR_INDEX;

typedef enum SPEED_STATE {
  INITIAL_STATE = 0,
  WAITING_TO_EXCEED_SP = 1,
  WAITING_TO_DROP_BELOW_SP = 2,
  WAITING_TO_EXCEED_SP_PLUS_HYST = 3,
  WAITING_TO_DROP_BELOW_SP_LESS_HYST = 4,
} TEMP_ALARM_STATE;

constexpr U32 TEMP_NO_SOURCE = 0xFFFFFFFFu;

typedef struct {
  U32 u32Source;
  BOOLEAN bSensorFound;
  BOOLEAN bMenusUp;
  BOOLEAN bAlarmEnabled;
  U8 u8SensorType;
  U32 u32RawCounts;
  UNIT_TYPE eUnits;
  FOURCHARID fcidInfoItem;
  FOURCHARID fcidAlarmItem;
  FOURCHARID fcidCalibrationItem;
  float fTemperature;      // degrees Celsius
  float fAlarmSetpoint;    // degrees Celsius; below 0.1: off
  float fCalibration;      // in the user's units
  float fAlarmHysteresis;  // degrees Celsius
  float fAlarmWindow;      // degrees Celsius
  const char *const *pString;
  U32 u32AdcTimeOut;  // seconds
  U16 u16SimPosition;
  TEMP_ALARM_STATE eTempAlarmState;
  U32 u32NetworkSource;
  U32 u32LocalSource;
  BOOLEAN bNetworkSensor;
} TEMP_SENSOR_CONTROL;

// Task entry (task 24, mailbox 24, 'TTEM').
void T_TEMP_vMain(void);

// Other tasks.
BOOLEAN T_TEMP_bIsSensorPresent(int nSensorIndex);
// The unit link's gateway: the linked unit's sensors coming on or going off line.
void T_TEMP_vRemoteTempSensorFound(BOOLEAN bOnOffLine);
void T_TEMP_vRemoteAuxTempSensorFound(BOOLEAN bOnOffLine);
// The unit link's gateway: the linked unit's user cancelled the alarm of slot 0, 1, 2 or 3.
void T_TEMP_vRemotelyCancelledTempAlarm(void);
void T_TEMP_vRemotelyCancelledAuxTempAlarm(void);
void T_TEMP_vRemotelyCancelledRemoteTempAlarm(void);
void T_TEMP_vRemotelyCancelledRemoteAuxTempAlarm(void);

// Start-up and one message (released here); the task runs these, tests call them directly.
void T_TEMP_vInit(void);
void T_TEMP_vHandleMessage(void *pvMsg);
// Tests: a slot's state, and everything back to the state before start-up.
const TEMP_SENSOR_CONTROL *T_TEMP_psSlotForTest(int nSlot);
void T_TEMP_vResetForTest(void);
// The raw value of the demonstration sweep at step p (0-479).
U32 T_TEMP_u32SweepRaw(U16 u16Position);
