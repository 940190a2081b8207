// Stand-in of the chart task's detailed-render checkpoint and abort query until the chart task is written.
#pragma once
#include "corvan/types.h"

// The detailed render was abandoned and is to go on later.
BOOLEAN T_CHART_bCheckpointDetailed(void);
// The detailed render in progress is to stop.
BOOLEAN T_CHART_bAbortDetailedRender(void);

// Tests: the abort answer, and the checkpoints taken since the last call.
void CHART_TASK_STANDIN_vSetAbort(BOOLEAN bAbort);
U32 CHART_TASK_STANDIN_u32TakeCheckpoints(void);
