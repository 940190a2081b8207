// Shared between the two halves of the water temperature task (slots and alarms); the task's own state.
#pragma once
#include "settings/language.h"
#include "sonar/water/water_temp.h"

extern const ARRAY_OF_STRING_PTRS WTEMP_Temp_Alarm;
extern const ARRAY_OF_STRING_PTRS WTEMP_Aux_Temp_Alarm;
extern const ARRAY_OF_STRING_PTRS WTEMP_Remote_Temp_Alarm;
extern const ARRAY_OF_STRING_PTRS WTEMP_Remote_Aux_Temp_Alarm;
// "Temp1 Alarm" ... "Temp4 Alarm".
extern const ARRAY_OF_STRING_PTRS *const WTEMP_apNetworkAlarm[4];

const TEMP_SENSOR_CONTROL &WTEMP_slot(int nSlot);
TEMP_SENSOR_CONTROL &WTEMP_mutableSlot(int nSlot);
BOOLEAN WTEMP_bNetworkFound(void);
// On a networked unit slot 4; otherwise slot 0 when found, else slot 1 when found, else slot 0.
BOOLEAN WTEMP_bIsPrimary(int nSlot);
// Publishes the slot's temperature when it lies strictly inside -20 to 80 C (the first time also finds the
// sensor), then steps its alarm.
void WTEMP_vUpdateDatabaseNormal(int nSlot);

void WTEMP_vSetAlarmMailbox(U32 u32Mailbox);
// One step of the slot's alarm state machine.
void WTEMP_vCheckForTemperatureAlarm(int nSlot);
void WTEMP_vClearTemperatureAlarm(int nSlot);
// A gateway data message of the given kind carrying one byte holding 1.
void WTEMP_vPostGateway(U32 u32DataType);
