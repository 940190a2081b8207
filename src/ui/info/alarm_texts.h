// The texts of the NMEA 2000 data alarms: the alarm menu's item names and the alarm boxes' messages.
#pragma once
#include "settings/language.h"

extern const ARRAY_OF_STRING_PTRS NMEA2K_Shallow_Water_Alarm;
extern const ARRAY_OF_STRING_PTRS NMEA2K_Deep_Water_Alarm;
extern const ARRAY_OF_STRING_PTRS NMEA2K_Temperature_Alarm_Air;
extern const ARRAY_OF_STRING_PTRS NMEA2K_Temperature_Alarm_Water;
extern const ARRAY_OF_STRING_PTRS Total_Fuel_Alarm;
extern const ARRAY_OF_STRING_PTRS Check_Engine_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Over_Temperature_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Low_Oil_Pressure_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Low_Oil_Level_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Low_Fuel_Pressure_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Low_System_Voltage_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Low_Coolant_Level_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Water_Flow_Alarm;
extern const ARRAY_OF_STRING_PTRS Engine_Charge_Indicator_Alarm;
