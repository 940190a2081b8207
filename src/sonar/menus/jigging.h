// The jigging item of the 2-D views: only with a side-imaging transducer beside a 2-D transducer of 2, 9 or 10.
#pragma once
#include "corvan/types.h"

void vMenuJigging(U32 u32Transducer2D, U32 u32TransducerZF);
