// Stand-in until the gauge windows bring their range table: no ranges, so an item keeps its default scale.
#include "n2k/gauge_range.h"

BOOLEAN bGetRange(DATA_ID, int, S32 *, S32 *) { return FALSE; }
