// Stand-in of the data manager's recorded-path information window until it is written.
#pragma once
#include "corvan/types.h"

// Recorded in the store's stand-in journal; no window opens.
void T_NAV_GROUP_vSelectedWendrixInfo(U32 nIndex, U32 u32Flag);
