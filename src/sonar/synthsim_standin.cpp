// Stand-ins until the side-looking ping and the simulator's returns are written.
#include "sonar/synthsim_standin.h"

#include <atomic>

#include "sonar/ping_task.h"

namespace {
std::atomic<U32> s_u32SideScanPings{0};
}  // namespace

void vPerformSideScanPing(void) {
  ++s_u32SideScanPings;
  T_N_PING_vPerformNullPing();
}
U32 SYNTHSIM_STANDIN_u32SideScanPings(void) { return s_u32SideScanPings.load(); }
float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *) { return 0.0f; }
