// Stand-in declaration of the radar task's AIS switch, until the radar task is written; the real header replaces
// this one.
#pragma once
#include "corvan/types.h"

// The radar task learns that AIS targets are heard; the stand-in keeps the last value for tests.
void T_RADAR_vSetAisConnected(U32 u32Connected);

// Tests: the number of calls and the last value, then both cleared.
U32 RADAR_AIS_STANDIN_u32TakeCalls(U32 *pu32Last);
