// Stand-in declarations of the lake-chart library's contour-following tracks, until the library's contour
// following is written: requests are recorded and answered from tracks the tests script.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

// Computes the track for the request kind from the handle; the handle holding it, NULL on failure, the same
// handle when nothing new was computed.
void *TRQVantrelRequestTrack(void *pHandle, S32 nKind, double dLongitude, double dLatitude, S32 nValue1,
                             S32 nValue2, float fOffsetMetres, S32 nWholeOffset, S32 nFlag1, S32 nFlag2);
// The track's points (longitude, latitude in millionths of a degree, pairs of signed words) and their count; NULL
// for no handle or no track.
const S32 *GetFTCTrack(void *pHandle, S32 *pnCount);
// Highlights the handle's contour in the next lake-chart render.
void TRQVantrelEnableSelectedContourHighlight(void *pHandle, U32 u32Colour, S32 nWidth);

// Tests: the next request's answer, the points a handle holds (pairs as above), the calls so far, taken.
void FTC_TRACK_STANDIN_vSetAnswer(void *pHandle);
void FTC_TRACK_STANDIN_vSetTrack(void *pHandle, const std::vector<S32> &points);
std::vector<std::string> FTC_TRACK_STANDIN_vTake(void);
void FTC_TRACK_STANDIN_vReset(void);
