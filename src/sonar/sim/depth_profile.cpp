// The simulator's depth profile: 20 waypoints over 7,200 ping counts, eased between them. Free of the unit's
// services, so the generator of the recorded file pair follows the same bottom.
#include <cmath>

#include "sonar/sim/synthsim.h"

namespace {

struct WAYPOINT {
  U32 u32PingCount;
  float fDepth;
  U8 u8Hardness;
  float fLeftOffset;
  float fRightOffset;
};

// Only the count and the depth are used.
const WAYPOINT DepthData[] = {
    {0, 4.8f, 0, 0, 0},    {1100, 8.5f, 0, 0, 0}, {1400, 8.5f, 0, 0, 0}, {2300, 5.5f, 0, 0, 0},
    {2800, 3.0f, 0, 0, 0}, {2950, 3.2f, 0, 0, 0}, {3150, 3.5f, 0, 0, 0}, {3400, 3.5f, 0, 0, 0},
    {4000, 4.0f, 0, 0, 0}, {4350, 4.8f, 0, 0, 0}, {4600, 6.8f, 0, 0, 0}, {4850, 7.7f, 0, 0, 0},
    {5000, 8.5f, 0, 0, 0}, {5200, 8.3f, 0, 0, 0}, {5600, 8.7f, 0, 0, 0}, {5700, 8.6f, 0, 0, 0},
    {6000, 8.9f, 0, 0, 0}, {6350, 8.5f, 0, 0, 0}, {6500, 7.0f, 0, 0, 0}, {7200, 4.8f, 0, 0, 0},
};
constexpr U32 kWaypoints = sizeof DepthData / sizeof DepthData[0];

}  // namespace

float S_SYNTHSIM_fProfileDepth(U32 u32Count) {
  U32 n = 1;
  while (n < kWaypoints - 1 && DepthData[n].u32PingCount < u32Count) ++n;
  const WAYPOINT &start = DepthData[n - 1];
  const WAYPOINT &end = DepthData[n];
  const float t = static_cast<float>(static_cast<S32>(u32Count) - static_cast<S32>(start.u32PingCount)) /
                  static_cast<float>(end.u32PingCount - start.u32PingCount);
  return start.fDepth + (1.0f - std::cos(3.14159f * t)) / 2.0f * (end.fDepth - start.fDepth);
}
