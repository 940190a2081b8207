// The pick of the sample lake's 10-foot contour through the open lake chart, as the go-to asks for it: the point 8 m
// inside the contour straight south of the lake's middle (zone 15, north). Link corvan_lakegen_writer for the card.
#pragma once
#include "chart/lake/chart_generic.h"
#include "lakechart/geo/lake_coords.h"

// The sample lake's middle and the northing of its 10-foot contour south of it.
constexpr double kSampleLakeX = 500000, kSampleLakeY = 4982950;
constexpr double kSampleContourY = kSampleLakeY - 400 * (1 - 10.0 / 26);

// The handle of the pick (null when none); the outputs may be null.
inline void *LAKE_SAMPLE_pvPickContour(S32 nPoints = 60, S32 nSpacing = 8, char *pcText = nullptr,
                                       S32 *pnDepth = nullptr, S32 *pnAzimuths = nullptr, S32 *pnDeeper = nullptr,
                                       S32 *pnUser = nullptr) {
  DPOINT at{kSampleLakeX, kSampleContourY + 8};
  ConvertUTMtoLatLon(&at, 15, 1);
  return U_CHART_GENERIC_vTRQPilotInit(at.y, at.x, nPoints, nSpacing, pcText, pnDepth, pnAzimuths, pnDeeper, pnUser);
}
