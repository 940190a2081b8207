// Stand-in declaration of the lake-chart library's contour-following depths, until the library is written.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"

// The depths along the followed contour (tenths of the data set's depth unit) and their count; NULL for none.
const S32 *GetFTCTrackDepths(void *pHandle, S32 *pnCount);
// Tests: the depths answered (nullptr: none).
void FTC_STANDIN_vSetDepths(const S32 *pDepths, S32 nCount);
