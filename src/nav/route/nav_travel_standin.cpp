// Stand-in of route travel: requests are recorded, nothing is travelled.
#include "nav/route/nav_travel_standin.h"

#include <cstdio>
#include <mutex>

#include "kernel/log.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_aCalls;
}  // namespace

void T_NAV_vTravelRoute(ROUTE *, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, const POINT *ptStart) {
  char ac[80];
  snprintf(ac, sizeof ac, "%u %u %d %d %d", u16RouteNdx, u16StartNdx, bReverse, ptStart->x, ptStart->y);
  log_me("route travel not available yet: %s", ac);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_aCalls.emplace_back(ac);
}

std::vector<std::string> NAV_TRAVEL_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> out;
  out.swap(s_aCalls);
  return out;
}
