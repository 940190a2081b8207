// The benchmarks' shared waypoint number i: shown, dated and placed apart from the others, named "W0000" on.
#pragma once
#include <cstdio>

#include "navdata/records/nav_records.h"

inline WAYPOINT BENCH_tWaypoint(U32 i) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u8Icon = 5;
  w.u32DateTime = 1700000000 + i;
  w.pt = POINT{static_cast<S32>(i * 10), 5000000};
  std::snprintf(w.sName, sizeof w.sName, "W%04u", i);
  return w;
}
