// Object search: the nearest point features of a map context, ten per pass, and point features by unique id.
#pragma once
#include "chartlib/reader/ch2_attribute.h"
#include "chartlib/reader/ch2_map.h"

constexpr SINT CH2_NEAREST = 10;
constexpr UINT16 CH2_ATTR_UNIQUE_ID = 191;

typedef struct searchcriteria2_tag {
  UCHAR ucS57Type;     // 0 any
  ULONG ulUNIQID;      // 0 any
  UINT16 usVALFLAG;    // 0 all but soundings, 1 all but plain points, 2 or more all
  SLONG lLatitudeCoordinates;   // Mercator y
  SLONG lLongitudeCoordinates;  // Mercator x
  FLOAT fMaxDistance;  // nautical miles for points; 0 no limit
} SEARCHCRITERIA2;

typedef struct searchcontext2_tag {
  UCHAR ucValidString[6];
  SEARCHCRITERIA2 sCriteria;
  FEATURECONTEXT2 sNearestTable[CH2_NEAREST];
  FLOAT fDistanceTable[CH2_NEAREST];
  FLOAT fMaxDist;
  SINT iNearestCount;
  SINT iNearestIdx;
  SINT iSameDistNum;
  SINT iSameDistIdx;
} SEARCHCONTEXT2;

// Several features by unique id: slot i pairs a map context with a feature found in it.
typedef struct multipleids2_tag {
  UINT32 ulCount;  // low 16 bits used; carries over between calls
  MAPCONTEXT2 sMapContext[CH2_NEAREST];
  FEATURECONTEXT2 sFeatureContext[CH2_NEAREST];
} MULTIPLEIDS2;

ERRORCODE ch2_InitNearest(SEARCHCONTEXT2 *sc, BOOL first);
ERRORCODE ch2_AddNewNearest(SEARCHCONTEXT2 *sc, BOOL first, DOUBLE distance, const FEATURECONTEXT2 *fc);
SINT ch2_FeatureMatching(MAPCONTEXT2 *ctx, FEATURECONTEXT2 *fc, const SEARCHCRITERIA2 *criteria);
SINT ch2_LayerMatching(const MAPCONTEXT2 *ctx, UCHAR layerCode, UCHAR wanted, BOOL allLayers);
SINT ch2_CheckPointAgainstRect(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top);
SINT ch2_CheckPointAgainstRectInMeter(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top);
// 2 a inside b, 1 overlapping, 0 apart.
SINT ch2_CheckBoundingBoxesInMeters(SLONG aw, SLONG as, SLONG ae, SLONG an, SLONG bw, SLONG bs, SLONG be, SLONG bn);

ERRORCODE ch2_SearchPoints(MAPCONTEXT2 *ctx, UCHAR layer, SEARCHCONTEXT2 *sc, BOOL first, BOOL view, BOOL allLayers);
ERRORCODE ch2_FindPoint(MAPCONTEXT2 *ctx, UCHAR layer, FEATURECONTEXT2 *out, SEARCHCONTEXT2 *sc, BOOL start,
                        BOOL view, BOOL allLayers);

// Lines: mode 0 segments, 1 or more vertices only. Areas: mode 1 box, otherwise inside test.
ERRORCODE ch2_SearchLines(MAPCONTEXT2 *ctx, UCHAR layer, SEARCHCONTEXT2 *sc, BOOL first, BOOL view, BOOL allLayers,
                          SINT mode);
ERRORCODE ch2_SearchAreas(MAPCONTEXT2 *ctx, UCHAR layer, SEARCHCONTEXT2 *sc, BOOL first, BOOL view, BOOL allLayers,
                          SINT mode);
ERRORCODE ch2_FindLine(MAPCONTEXT2 *ctx, UCHAR layer, FEATURECONTEXT2 *out, SEARCHCONTEXT2 *sc, BOOL start,
                       BOOL view, BOOL allLayers, SINT mode);
ERRORCODE ch2_FindArea(MAPCONTEXT2 *ctx, UCHAR layer, FEATURECONTEXT2 *out, SEARCHCONTEXT2 *sc, BOOL start,
                       BOOL view, BOOL allLayers, SINT mode);
// 0.0 when the position (view pixels) lies inside the area (outside every hole), else -1.0.
ERRORCODE ch2_PointInsidePolygon(MAPCONTEXT2 *ctx, LAYERCONTEXT2 *lc, FEATURECONTEXT2 *fc, POINT p, DOUBLE *out);

ERRORCODE ch2_FindPointByID(SINT chartId, const MAPDIRECTORY2 *dir, ULONG id, MAPCONTEXT2 *ctx, FEATURECONTEXT2 *fc);
ERRORCODE ch2_FindPointByIDInArea(SINT chartId, SLONG west, SLONG south, SLONG east, SLONG north,
                                  const MAPDIRECTORY2 *dir, ULONG id, MAPCONTEXT2 *ctx, FEATURECONTEXT2 *fc);
ERRORCODE ch2_FindPointByMultipeIDsInArea(SINT chartId, SLONG west, SLONG south, SLONG east, SLONG north,
                                          const MAPDIRECTORY2 *dir, const ULONG *ids, SINT count,
                                          MULTIPLEIDS2 *result);
