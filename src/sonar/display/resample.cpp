#include "sonar/display/resample.h"

#include <algorithm>
#include <cstring>

namespace {

// Input samples per output sample in 17.15 fixed point.
U64 ratioOf(U32 u32In, U32 u32Out) { return (static_cast<U64>(u32In) << 15) / u32Out; }

void vFastUpSample(const U8 *pu8In, U32 n, U32 e, U8 *pu8Out, U32 m) {
  const U64 u64Ratio = ratioOf(n, m);
  U64 u64Acc = 0;
  U32 i = 0;
  for (; i < m; ++i) {
    const U64 idx = u64Acc >> 15;
    if (idx >= n || idx >= e) break;
    pu8Out[i] = pu8In[idx];
    u64Acc += u64Ratio;
  }
  std::memset(pu8Out + i, 0, m - i);
}

void vFastDownSample(const U8 *pu8In, U32 n, U32 e, U8 *pu8Out, U32 m) {
  const U64 u64Ratio = ratioOf(n, m);
  U32 j = 0;
  U64 u64Lower = 0;
  for (; j < m && e > 0; ++j) {
    if (u64Lower >= n || u64Lower >= e) break;
    const U64 u64Upper = std::min<U64>(((j + 1) * u64Ratio) >> 15, e - 1);
    pu8Out[j] = u64Upper < u64Lower ? 0 : S_FRESAMPLE_u8FindMax(pu8In + u64Lower, pu8In + u64Upper);
    u64Lower = u64Upper + 1;
  }
  std::memset(pu8Out + j, 0, m - j);
}

}  // namespace

U8 S_FRESAMPLE_u8FindMax(const U8 *pu8FirstElement, const U8 *pu8LastElement) {
  if (pu8FirstElement == nullptr || pu8LastElement < pu8FirstElement) return 0;
  return *std::max_element(pu8FirstElement, pu8LastElement + 1);
}

void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData, U8 *pu8OutData,
                               U32 u32OutputLength) {
  if (pu8OutData == nullptr || u32OutputLength == 0) return;
  if (pu8InData == nullptr || u32InputLength == 0) {
    std::memset(pu8OutData, 0, u32OutputLength);
    return;
  }
  if (u32InputLength < u32OutputLength) {
    vFastUpSample(pu8InData, u32InputLength, u32ExtentOfInputData, pu8OutData, u32OutputLength);
  } else if (u32InputLength == u32OutputLength) {
    const U32 u32Copy = std::min(u32OutputLength, u32ExtentOfInputData);
    std::memcpy(pu8OutData, pu8InData, u32Copy);
    std::memset(pu8OutData + u32Copy, 0, u32OutputLength - u32Copy);
  } else {
    vFastDownSample(pu8InData, u32InputLength, u32ExtentOfInputData, pu8OutData, u32OutputLength);
  }
}
