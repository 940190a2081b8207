// Stand-in of the radar task's AIS switch: the call is counted, nothing else happens.
#include "radar/radar_ais_standin.h"

#include <mutex>

namespace {
std::mutex s_mutex;
U32 s_u32Calls = 0;
U32 s_u32Last = 0;
}  // namespace

void T_RADAR_vSetAisConnected(U32 u32Connected) {
  std::lock_guard<std::mutex> lock(s_mutex);
  ++s_u32Calls;
  s_u32Last = u32Connected;
}

U32 RADAR_AIS_STANDIN_u32TakeCalls(U32 *pu32Last) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (pu32Last != nullptr) *pu32Last = s_u32Last;
  const U32 u32Calls = s_u32Calls;
  s_u32Calls = 0;
  s_u32Last = 0;
  return u32Calls;
}
