// Stand-in of the network temperature stream until it is written: nothing is set up, nothing is sent, and its
// commands are released unhandled. Delete with the stream.
#include "sonar/water/temp_stream.h"

void T_TEMP_SetupNetworkInterface(void) {}

BOOLEAN T_TEMP_bSendToNetworkDestinations(U32, const TEMP_SENSOR_CONTROL *) { return FALSE; }

void T_TEMP_vUnregisterForAllNetworkData(void) {}

void T_TEMP_vHandleStreamCommand(void *) {}
