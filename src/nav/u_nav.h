// Integer navigation geometry shared by the drawing and the AIS code.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "corvan/point.h"
#include "corvan/types.h"

// Sine and cosine of whole degrees (any sign), 16.16 fixed point: 65,536 is 1.0.
S32 U_NAV_nIntSin(S32 nAngle);
S32 U_NAV_nIntCos(S32 nAngle);
// floor(log2 |n|); 0 for 0 and 1.
S32 U_NAV_nIntLog2(S32 nVal);
// Mercator metres to pixels without rotation: (v x factor + 2^19) >> 20 plus the centre offset; the factor is
// pixels per 2^20 metres.
void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM);
// Mercator metres to pixels: pre-scaled by 16 above 65,536 pixels per 2^20 m, rotated when a context is given,
// then (v x factor + 2^19) >> 20 in 32 bits plus the centre offset. Callers clip their points first.
void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM);
// Clips the segment to the square [nLowerLimit, nUpperLimit] in both axes (a segment wholly outside collapses
// onto the box's edge; callers reject those first).
void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit);
// Turns a point by the rotation context's integer sine and cosine (scale 1,024), rounded to the nearest.
void U_NAV_vRotatePoint(const GP_ROTCONTEXT *pRotInfo, const POINT *pptBefore, POINT *pptAfter);
// The point's distance from the origin is at most nThresholdMM (box checks first, then squared lengths).
BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM);
