// Fits a sonar column to a fixed number of samples: shrinking keeps the strongest sample of each run so small
// strong targets survive, stretching repeats samples. Integer fixed point, one pass, no allocation.
#pragma once
#include "corvan/types.h"

// u32InputLength samples mapped onto u32OutputLength; only the first u32ExtentOfInputData exist. Every output
// sample is written (0 where no input reaches).
void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData, U8 *pu8OutData,
                               U32 u32OutputLength);
// The largest byte from first to last inclusive; 0 when last lies before first.
U8 S_FRESAMPLE_u8FindMax(const U8 *pu8FirstElement, const U8 *pu8LastElement);
