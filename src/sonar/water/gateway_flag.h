// Data for the unit link's gateway (mailbox 42) that is a single byte holding 1: sensors coming on line and
// alarms cancelled here. The gateway frees the byte.
#pragma once
#include "corvan/types.h"

// pcWho names the sender in the log line of a failure.
void SONAR_vPostGatewayFlag(U32 u32DataType, const char *pcWho);
