// Stand-in of the contour-following depths: the tests' list, else none.
#include "lakechart/ftc_standin.h"

#include <atomic>

namespace {
std::atomic<const S32 *> s_pDepths{nullptr};
std::atomic<S32> s_nCount{0};
}  // namespace

const S32 *GetFTCTrackDepths(void *pHandle, S32 *pnCount) {
  if (pnCount != nullptr) *pnCount = pHandle == nullptr ? 0 : s_nCount.load();
  return pHandle == nullptr ? nullptr : s_pDepths.load();
}
void FTC_STANDIN_vSetDepths(const S32 *pDepths, S32 nCount) {
  s_pDepths = pDepths;
  s_nCount = nCount;
}
