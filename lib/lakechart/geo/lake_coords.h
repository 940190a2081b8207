// World points (UTM metres of the data set's one zone), image points (pixels, row 0 north) and tile points; the
// level grids, latitude/longitude to UTM and back, the scale levels and the fixed-point sine, cosine and root.
#pragma once
#include "corvan/types.h"

struct CL_POINT {
  S32 x, y;
};
struct DPOINT {
  double x, y;
};
// Bounds in world metres: minimum x, minimum y, maximum x, maximum y.
struct MnMxL {
  S32 minx, miny, maxx, maxy;
};

// The current level (SetGridVals) and the image being built.
extern S32 GridMinX, GridMinY, GridMaxX, GridMaxY, GridWidth, GridHeight, nGridCol, nGridRow;
extern S32 SameDepthFilter, DiffDepthFilter;
extern CL_POINT QVImageCenter;
extern CL_POINT QVImageCenterWorld;
extern CL_POINT QVImageCenterWorld_100;
extern double MetersPerPixel;
extern S32 MetersPerPixel_100000;
extern MnMxL QVImageBounds;
extern MnMxL GridCellBounds;

constexpr int WGS84_ELLIPSOID = 23;

void SetGridVals(S32 level);
S32 GridCellID(CL_POINT pt);
S32 GridCellRow(CL_POINT pt);
S32 GetGridBounds(S32 id, MnMxL *pBounds);
CL_POINT GetGridPoint(S32 id);
BOOLEAN PointInBound(S32 x, S32 y, const MnMxL *pBounds);
BOOLEAN BoundsInBound(const MnMxL *pA, const MnMxL *pB, S32 mode);
void InflateMnMxL(MnMxL *pBounds, S32 d);

CL_POINT WorldPointToImagePoint(CL_POINT world);
CL_POINT WorldPointToScreenPoint(CL_POINT world);
DPOINT ScreenPointToWorldPoint(CL_POINT image);
CL_POINT TilePointToImagePoint(S32 a, S32 b, const MnMxL *pTile);
CL_POINT TilePointToImagePoint2(S32 a, S32 b, const MnMxL *pTile, S32 width, S32 height);
CL_POINT TilePointToWorldPoint(S32 a, S32 b, const MnMxL *pTile);
DPOINT TilePointToWorldPoint2(double a, double b, const MnMxL *pTile, S32 width, S32 height);
CL_POINT TilePointToWorldPoint64(double a, double b, const MnMxL *pTile64, S32 width, S32 height);
CL_POINT WorldPoint64ToTilePoint(CL_POINT world64, const MnMxL *pTile64, S32 width, S32 height);
CL_POINT WorldPointToTilePoint(DPOINT world, const MnMxL *pTile, S32 width, S32 height);
CL_POINT DPOINTtoCL_POINT(DPOINT pt);
DPOINT CL_POINTtoDPOINT(CL_POINT pt);
// Half away from zero.
S32 LakeRound(double d);

// pcZoneText (at least 4 characters) receives the point's own zone and band; the point is projected into zone.
void LLtoUTM(int ellipsoid, double lat, double lon, double *pNorthing, double *pEasting, S32 zone, char *pcZoneText,
             S32 hemisphere);
void UTMtoLL(int ellipsoid, double northing, double easting, S32 zone, S32 hemisphere, double *pLat, double *pLon);
S32 Convert_Geodetic_To_UTM(double lat, double lon, S32 zone, S32 *pOwnZone, char *pcZoneText, double *pEasting,
                            double *pNorthing, S32 hemisphere);
// (longitude, latitude) in place to (easting, northing), and back.
void ConvertLatLontoUTM(DPOINT *pPt, S32 zone, char *pcZoneText, S32 hemisphere);
void ConvertUTMtoLatLon(DPOINT *pPt, S32 zone, S32 hemisphere);
// The world point in whole metres, in the data set's hemisphere.
S32 GeoToBitmapCoord(double lat, double lon, S32 zone, S32 *pX, S32 *pY);
char UTMLetterDesignator(double lat);

S32 GetClosestScaleIndex(double metresPerPixel);
double AdjustToClosestScale(double metresPerPixel);

// Radians × 256 in, × 256 out.
S32 FxSin(S16 angle);
S32 FxCos(S16 angle);
U32 FxSqrt(U32 x);
