// Stand-in of the chart task's render control: no render is ever aborted unless a test says so; checkpoints
// are counted and report that nothing was saved.
#include "chart/chart_task_standin.h"

#include <atomic>

namespace {
std::atomic<bool> s_bAbort{false};
std::atomic<U32> s_u32Checkpoints{0};
}  // namespace

BOOLEAN T_CHART_bCheckpointDetailed(void) {
  ++s_u32Checkpoints;
  return FALSE;
}
BOOLEAN T_CHART_bAbortDetailedRender(void) { return s_bAbort.load(); }
void CHART_TASK_STANDIN_vSetAbort(BOOLEAN bAbort) { s_bAbort = bAbort != FALSE; }
U32 CHART_TASK_STANDIN_u32TakeCheckpoints(void) { return s_u32Checkpoints.exchange(0); }
