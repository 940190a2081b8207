// Resampling a polyline into m points spaced evenly along its length (the height profile's sample points).
#pragma once
#include "corvan/types.h"

// The first and last output points are the polyline's ends; m <= 2 writes only those. n >= 2 is needed when
// m > 2. A line of length 0 gives its first point throughout. 0, or -1 when the working array cannot be had
// (the ends are written then); -1 without output for no points.
S32 InterpPolyLine(const float *xs, const float *ys, S32 n, float *outXs, float *outYs, S32 m);
// The same in integers (any unit): integer square roots and truncating divisions.
S32 InterpPolyLine_Fix(const S32 *xs, const S32 *ys, S32 n, S32 *outXs, S32 *outYs, S32 m);
