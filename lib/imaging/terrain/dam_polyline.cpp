#include "imaging/terrain/dam_polyline.h"

#include <cmath>

#include "imaging/picture/iit_state.h"

namespace {

U32 isqrt(U32 v) {
  auto r = static_cast<U32>(std::sqrt(static_cast<double>(v)));
  while (static_cast<U64>(r) * r > v) --r;
  while (static_cast<U64>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

// The shared walk: Length gives segment i's length, Place writes point j at target t on segment i.
template <typename L, typename Length, typename Target, typename Place>
S32 resample(S32 n, S32 m, Length length, Target target, Place place) {
  auto *sums = static_cast<L *>(iit_pvMalloc(static_cast<U32>(n) * sizeof(L)));
  if (!sums) return -1;
  sums[0] = 0;
  for (S32 i = 1; i < n; ++i) sums[i] = sums[i - 1] + length(i - 1);
  S32 i = 0;
  for (S32 j = 1; j <= m - 2; ++j) {
    const L t = target(j, sums[n - 1]);
    while (i < n - 2 && t > sums[i + 1]) ++i;
    // A segment of length 0 (all of a line of length 0) has nothing to interpolate.
    if (sums[i + 1] == sums[i]) {
      place(j, i, L{0}, L{1});
    } else {
      place(j, i, t - sums[i], sums[i + 1] - sums[i]);
    }
  }
  iit_vFree(sums);
  return 0;
}

// Writes the ends, and every point of a line of one point: true when nothing is left to interpolate.
template <typename T>
bool ends(const T *xs, const T *ys, S32 n, T *outXs, T *outYs, S32 m) {
  outXs[0] = xs[0];
  outYs[0] = ys[0];
  outXs[m - 1] = xs[n - 1];
  outYs[m - 1] = ys[n - 1];
  if (m <= 2) return true;
  if (n >= 2) return false;
  for (S32 j = 1; j < m - 1; ++j) {
    outXs[j] = xs[0];
    outYs[j] = ys[0];
  }
  return true;
}

}  // namespace

S32 InterpPolyLine(const float *xs, const float *ys, S32 n, float *outXs, float *outYs, S32 m) {
  if (n < 1 || m < 1) return -1;
  if (ends(xs, ys, n, outXs, outYs, m)) return 0;
  const float steps = static_cast<float>(m - 1);
  return resample<float>(
      n, m,
      [&](S32 i) {
        const float dx = xs[i + 1] - xs[i], dy = ys[i + 1] - ys[i];
        return std::sqrt(dx * dx + dy * dy);
      },
      [&](S32 j, float total) { return static_cast<float>(j) * (total / steps); },
      [&](S32 j, S32 i, float part, float whole) {
        outXs[j] = xs[i] + (xs[i + 1] - xs[i]) * part / whole;
        outYs[j] = ys[i] + (ys[i + 1] - ys[i]) * part / whole;
      });
}

S32 InterpPolyLine_Fix(const S32 *xs, const S32 *ys, S32 n, S32 *outXs, S32 *outYs, S32 m) {
  if (n < 1 || m < 1) return -1;
  if (ends(xs, ys, n, outXs, outYs, m)) return 0;
  return resample<S64>(
      n, m,
      [&](S32 i) {
        const U32 dx = static_cast<U32>(xs[i + 1]) - static_cast<U32>(xs[i]);
        const U32 dy = static_cast<U32>(ys[i + 1]) - static_cast<U32>(ys[i]);
        return static_cast<S64>(isqrt(dx * dx + dy * dy));
      },
      [&](S32 j, S64 total) { return j * total / (m - 1); },
      [&](S32 j, S32 i, S64 part, S64 whole) {
        outXs[j] = static_cast<S32>(xs[i] + (static_cast<S64>(xs[i + 1]) - xs[i]) * part / whole);
        outYs[j] = static_cast<S32>(ys[i] + (static_cast<S64>(ys[i + 1]) - ys[i]) * part / whole);
      });
}
