// The gauge scale of an item in a display unit.
#pragma once
#include "n2k/datadict.h"

// The bounds of the first range row for the id and unit; FALSE, outputs unchanged, when there is none.
BOOLEAN bGetRange(DATA_ID dataId, int unit, S32 *minV, S32 *maxV);
