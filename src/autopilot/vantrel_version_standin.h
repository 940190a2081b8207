// Stand-in of the autopilot link's version query until the link reads the autopilot's version: none is known.
#pragma once
#include "corvan/types.h"

// The autopilot's software version; 0 while unknown.
U16 T_VANTREL_u16GetVersion(void);
