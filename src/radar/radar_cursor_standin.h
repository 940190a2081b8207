// Stand-in of the radar's cursor refresh, until the radar task is written: it counts the calls.
#pragma once
#include "corvan/types.h"

void T_RADAR_vUpdateCursorPosition(void);
U32 RADAR_CURSOR_STANDIN_u32Calls(void);
