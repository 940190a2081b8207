// Integer navigation geometry shared by the navigation drawing, the chart views, the AIS code and the radar:
// sine and cosine, logarithm, distance test, segment intersection and clipping, metres to pixels for the flat,
// perspective and radar views, heading arithmetic and the text form of positions. Pure functions: no state,
// no lock, no allocation.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "settings/database.h"

// Position formats of 'SIPF'.
typedef enum { F_DD_DDDDD = 5, F_DD_MM_MMM = 6, F_DD_MM_SS = 7 } NAV_FORMAT_ENUM;
typedef enum { IPS_NO_SPACE = 0, IPS_SPACE = 1 } INFO_POSITION_SPACING;
// The degree sign of the display's character set.
constexpr char NAV_DEGREE_CHAR = '\xBA';

// Sine and cosine of whole degrees (any sign), 16.16 fixed point: 65,536 is 1.0.
S32 U_NAV_nIntSin(S32 nAngle);
S32 U_NAV_nIntCos(S32 nAngle);
// floor(log2 |n|); 0 for 0 and 1.
S32 U_NAV_nIntLog2(S32 nVal);
// The point's distance from the origin is at most nThresholdMM (box checks first, then squared lengths).
BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM);
// Parameter (16.16) along pt1->pt2 where it meets the line through pt3->pt4; 0x7FFFFFFF when parallel. The
// cross product of the two directions (saturated to 32 bits) tells from which side pt1->pt2 crosses.
S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32 *ps32CrossProduct);
// Clips the segment to the square [nLowerLimit, nUpperLimit] in both axes (a segment wholly outside collapses
// onto the box's edge; callers reject those first).
void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit);
// Turns a point by the rotation context's integer sine and cosine (scale 1,024), rounded to the nearest.
void U_NAV_vRotatePoint(const GP_ROTCONTEXT *pRotInfo, const POINT *pptBefore, POINT *pptAfter);
// Mercator metres (offsets from the view centre) to pixels: pre-scaled by 16 above 65,536 pixels per 2^20 m,
// rotated when a context is given, then (v x scale + 2^19) >> 20 plus the centre offset. Callers clip first.
void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM);
void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM);
// Perspective projection from an eye nEyeOffsetMM behind the centre and half that above the water; (0, 0) for a
// point at or behind the eye.
void U_NAV_vConvertMMToHighwayViewPixel(POINT *pPoint, S32 nAltitude, const GP_ROTCONTEXT *pRotContext,
                                        const POINT *pCenterOffset, S32 nPixelsPerMMM, S32 nEyeOffsetMM);
// Clips the segment to the ground the perspective view shows; FALSE (points untouched) when none of it is.
BOOLEAN U_NAV_bClipLineToHighwayView(POINT *ppt0, POINT *ppt1, const GP_ROTCONTEXT *pRotContext,
                                     S32 nEyeOffsetMM);
// Radar view: pixels per metre as a float, truncated toward zero.
void U_NAV_vConvertMMToRadarPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                                  float fPixelsPerMMM);
void U_NAV_vConvertMMToRadarPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, float fPixelsPerMMM);
// nHeading1 - nHeading2 in (-180, 180]; nHeading + nOffset in [0, 360).
S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2);
U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset);
// One coordinate (D_POSITION_LAT, anything else a longitude) as text: the language's hemisphere letter, a blank
// with IPS_SPACE, then the digits; at most 30 characters and the NUL.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char *sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace);
// Reads such a text back (the blank is required). TRUE when the hemisphere letter is the language's; the value
// is stored whenever the blank is there, *pdValue untouched otherwise.
BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, const char *sValue, double *pdValue, NAV_FORMAT_ENUM eFormat,
                             U32 nLang);
