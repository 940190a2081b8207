// The speed task: the paddle wheel polled once a second, the calibrated water speed, and the trip log
// (distance, time under way, average speed) integrated from the GPS speed or else the water speed.
#pragma once
#include "corvan/types.h"
#include "ui/info/navbox.h"

// Task entry (task 9, mailbox 11, 'TSPD').
void T_SPEED_vMain(void);

// Start-up, one message (released here) and one tick of the poll timer; the task runs these, tests call them.
void T_SPEED_vInit(void);
void T_SPEED_vHandleMessage(void *pvMsg);
void T_SPEED_vTick(void);
void T_SPEED_vPollSensor(void);
void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// The demonstration's wandering speed, 4.0 to 9.9.
float T_SPEED_fSimulateSpeed(void);
// Menu action "Triplog Reset" (menu task).
void T_SPEED_vResetTripLog(void);

// The 'BTLX' readout box: trip time, distance and average speed.
INFOBOX_RENDER_FUNCTION IBRF_vRenderTripLogInfoBox;

// Tests: the wheel reading instead of the device (NULL: the device), and the state before start-up.
void T_SPEED_vSetWheelForTest(BOOLEAN (*pfnWheel)(float *pfSpeed));
void T_SPEED_vResetForTest(void);
U32 T_SPEED_u32UncountedMsForTest(void);
