// A traced contour made into a track: moved sideways by the user's offset, the loops that tight bends leave cut
// out, smoothed and resampled to evenly spaced points; and the plane geometry contour following shares.
// Coordinates are UTM metres; headings are radians counter-clockwise from grid east, in 0..2π.
#pragma once
#include "corvan/types.h"
#include "lakechart/geo/lake_coords.h"

// The track part of a contour-following handle. The point arrays come from the library heap (cl_malloc).
struct FtcTrack {
  DPOINT *pTraced;  // the contour as traced
  S32 nTraced;
  double dOffset;    // metres, positive to the right of the direction of travel
  S32 nLoopWindow;   // segments either side searched for a crossing; 2 or less: loops are kept
  S32 nSmoothing;    // 0 none, 1 three-point means, 2 and more five-point means
  DPOINT *pOffset;   // the offset track
  S32 nOffset;
  S32 nMaxTrackPoints;
};

// Builds the offset track from the traced points (replacing any earlier one). 1 when done; 0 when the heap
// refused, leaving no offset track. No traced points give an empty track (and 1).
S32 OffsetTrackPoints(FtcTrack *pTrack);
// Cuts the loops out of a polyline; the new count, or -1 when the heap refused (the points are then unchanged).
S32 RemoveKnots(S32 nCount, DPOINT **ppPoints, double dOffset, S32 nWindow);
// The count, or -1 when the heap refused (the points are then unchanged).
S32 SmoothTrackLine(S32 nCount, DPOINT **ppPoints, S32 nLevel);
// At most n points evenly spaced along the polyline, the last one its end; -1 when the heap refused.
S32 ReSampleToOriginalSpacing(S32 nCount, DPOINT **ppPoints, S32 n);
// 1 with the crossing written when the two segments (each given with its heading) cross at one point.
S32 IntersectLines(DPOINT s1, DPOINT e1, double h1, DPOINT s2, DPOINT e2, double h2, DPOINT *pCrossing);

S32 ININT(double x);
S32 iSign(double x);
// b - a brought into -π..π.
double DeltaAZ(double a, double b);
// Appends (x, y) unless it lies within 0.2 in both x and y of the last point; the caller keeps the room.
void AddNewTrackPoint(double x, double y, DPOINT *pPoints, S32 *pnCount);
void dnewpt(DPOINT *pOut, DPOINT p, double angle, double d);
void inewpt(CL_POINT *pOut, CL_POINT p, double angle, double d);
double LDIST(double x1, double y1, double x2, double y2);
double distp(S32 x1, S32 y1, S32 x2, S32 y2);
double distpd(DPOINT p, DPOINT q);
double BTWNTWOPI(double x);
double LTWOPI(double x);
double getazmd(DPOINT p, DPOINT q);
double getazm(S32 x1, S32 y1, S32 x2, S32 y2);
double LGETAZ(double x1, double y1, double x2, double y2);
S32 GetAZMInDegrees(DPOINT p, DPOINT q);
