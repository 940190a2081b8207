// Conversions of the chart display that must give the board's results on every host.
#pragma once
#include <cmath>
#include <limits>

#include "corvan/types.h"

// As the board converts a double to an integer: NaN to 0, out of range to the nearest end.
inline S32 CHART_s32FromDouble(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(std::numeric_limits<S32>::max())) return std::numeric_limits<S32>::max();
  if (d <= static_cast<double>(std::numeric_limits<S32>::min())) return std::numeric_limits<S32>::min();
  return static_cast<S32>(d);
}
