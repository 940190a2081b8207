// Stand-in declarations of the lake-chart library's contour pick calls, until the library's contour following
// is written: calls are recorded, no contour is picked or shown unless a test scripts one.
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

// Picks the contour at the point (UTM metres of the open data set): a handle, or null when none is in reach.
void *TRQVantrelInit(double dEasting, double dNorthing, double dRange, S32 maxTrackPoints, S32 trackPointSpacing,
                     char *pickText, S32 *pnPickDepth, S32 *pnazimuthFromStart, S32 *pndeeperFlag, S32 *pnuserPicked);

// Tests: the calls so far ("name" or "name(args)"), taken; the compatibility answer.
std::vector<std::string> TRQ_STANDIN_vTake(void);
void TRQ_STANDIN_vSetCompatible(BOOLEAN bCompatible);
// Tests: the handles the next picks answer, one each in order; later picks find no contour (null).
void TRQ_STANDIN_vSetPicks(const std::vector<void *> &handles);
