// The network temperature stream: this unit's sensors served to other units, and network slots fed by theirs.
#pragma once
#include "corvan/types.h"
#include "sonar/water/water_temp.h"

// Sets the stream's server up once the network address is ready.
void T_TEMP_SetupNetworkInterface(void);
// Sends a local reading (slot 0 or 1) to the stream's clients; TRUE when it went to at least one.
BOOLEAN T_TEMP_bSendToNetworkDestinations(U32 u32Sensor, const TEMP_SENSOR_CONTROL *psSlot);
// Ends every subscription of this unit to other units' streams.
void T_TEMP_vUnregisterForAllNetworkData(void);
// Commands of the stream (117, 119, 122, 124, 126); the caller releases the message.
void T_TEMP_vHandleStreamCommand(void *pvMsg);
