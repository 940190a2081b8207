// The user's offsets of NMEA 2000 items, one float per data id.
#pragma once
#include "corvan/types.h"

// Whether the id takes a user offset.
BOOLEAN GUI_bDataAdjustOffset(U32 u32DataId);
// DI_MAX floats, index = data id.
const float *GUI_pGetDataOffsetArray(void);
