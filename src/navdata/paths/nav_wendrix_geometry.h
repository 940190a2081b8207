// Geometry of recorded paths: bounding box, the point closest to the boat or a position, the searches for a
// path near a chart position, and the back-track path built from the breadcrumb track.
#pragma once
#include "chartlib/chartlib_types.h"
#include "navdata/records/nav_records.h"

// The boat from 'ILAT' (y) and 'ILON' (x); (0, 0) when either is missing.
POINT NAV_tBoatPoint(void);
// Rhumb-line course (degrees) and distance (nautical miles) from a point, given also as a position, to a point;
// FALSE when the projection cannot answer.
bool NAV_bCourseDistance(const POINT &ptFrom, const POSITION &posFrom, const POINT &ptTo, double *pdCourse,
                         double *pdDistNM);

void T_NAV_VANTREL_vCalculateLLURPoints(WENDRIX *pWendrix);
U32 T_NAV_u32FindClosestWendrixPoint2Pos(POINT ptComparePt, const WENDRIX *pWendrix, S32 *pnBearing,
                                         S32 *pnDistance);
U32 T_NAV_u32FindClosestWendrixPoint(const WENDRIX *pWendrix, S32 *pnBearing, S32 *pnDistance);
void T_NAV_vSetWendrixClosest(U32 nIndex);
void T_NAV_vSetAllWendrixClosest2Pos(POINT ptComparePt);
void T_NAV_vSetAllWendrixClosest(void);
// The first shown path whose closest point lies within max(width, length) of the position; 0xFFFF.
U16 T_NAV_nFindNearbyWendrix(S32 ptMM_x, S32 ptMM_y, S32 nWidthMM, S32 nLengthMM);
// The path whose start (else end) lies nearest ahead of the position in a box turned to nDirection; 0xFFFF.
U16 T_NAV_nFindNearbyWendrixStartEnd(S32 ptMM_x, S32 ptMM_y, S32 nWidthMM, S32 nLengthMM, U16 nDirection,
                                     POINT *ptNear);
// Builds and stores a back-track path from the breadcrumb track and asks the autopilot to follow it.
void T_NAV_TWR_vCreateBackTrackWndx(double fSpacingInMeters);

// Ring of track points the back-track keeps, most points a back-track takes, the gap that ends it.
constexpr U32 NAV_BACKTRACK_RING = 4000;
constexpr double NAV_BACKTRACK_GAP_NM = 0.10862203;
