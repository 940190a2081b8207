// Stand-in declarations of the lake-chart library's contour pick calls, until the library's contour following
// is written: calls are recorded, no contour is ever picked or shown.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

// Releases a contour handle with its buffers.
void TRQVantrelClear(void *pHandle);
// The open data set supports contour following: FALSE unless a test says otherwise.
BOOLEAN IsFTCCompatible(void);
// Selection mode with the two start-option colours (blue, green, red, reserved each); 0: nothing was drawn.
S32 TRQVantrelEnableSelectionImage(void *pHandle, const U8 *pColours, S32 nMode, S32 nFlags);

// Tests: the calls so far ("name" or "name(args)"), taken; the compatibility answer.
std::vector<std::string> TRQ_STANDIN_vTake(void);
void TRQ_STANDIN_vSetCompatible(BOOLEAN bCompatible);
