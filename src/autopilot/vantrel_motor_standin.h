// Stand-in declarations of the autopilot link's motor requests until the request senders are built: each posts
// its request to the autopilot link task.
#pragma once
#include "autopilot/vantrel_cmds.h"

void U_VANTREL_vStowMotor(void);
void U_VANTREL_vDeployMotor(void);
void U_VANTREL_vPauseMotor(void);
