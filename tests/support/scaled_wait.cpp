#include "scaled_wait.h"

#include <sched.h>
#include <stdlib.h>

#include <algorithm>

int TEST_scaledMs(int nMs) {
  double adLoad[1] = {0};
  cpu_set_t set;
  CPU_ZERO(&set);
  const int nCores = sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
  const double dFactor = getloadavg(adLoad, 1) == 1 ? std::clamp(adLoad[0] / nCores, 1.0, 4.0) : 1.0;
  return static_cast<int>(std::min(nMs * dFactor, 2.0e9));
}
