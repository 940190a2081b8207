// The lake-chart library's calls that the chart display makes: instance, heap, palette, render, lake list,
// object texts and contour-pilot start.
#pragma once
#include <cstdio>

#include "corvan/types.h"

typedef void *ClInstance;
typedef void *ClEnumHandle;

typedef struct {
  S32 iWidth;
  S32 iHeight;
  U8 *pData;  // one palette index per pixel, bottom row first
} ClBitmap;

// After a 4-byte head, 256 entries of red, green and blue.
typedef struct {
  U8 head[4];
  U8 rgb[256][3];
} ClPalette;

typedef struct {
  ClBitmap clBitmap;  // only the size is read
  double dblLatitude;
  double dblLongitude;
  double dblScale;  // metres per pixel
  BOOLEAN bIsMetric;
  BOOLEAN bIsNorthUp;
  S32 iHeadingRotation;
  S32 iHighLightLMLakes;
  S32 iSeamless;
  S32 iWantDepthColors;
  S32 iWantContourLines;
  S32 iLakeLevelOffset;
  S32 iHighlightDepth;
  S32 iHighlightDepthRange;
  S32 iSafetyDepth;
  BOOLEAN bShowSafetyDepths;
} ClRenderChartParams;

typedef BOOLEAN (*ClAbortCallback)(ClInstance hInstance, void *pData);

// The result of a render.
enum ClErrorTag {
  clError_Success = 0,
  clError_InvalidLatLon = 1,
  clError_ChartMemAlloc = 2,
  clError_ChartDbAccess = 3,
  clError_ChartFileIo = 4,
  clError_IconMemAlloc = 5,
  clError_TextMemAlloc = 6,
  clError_FontFileIo = 7,
  clError_FontFileMissing = 8,
  clError_FontFileEmpty = 9,
  clError_FontFileInvalid = 10,
  clError_FileIo = 11,
  clError_MemAlloc = 12,
  clError_ChartRenderAbort = 13,
};
typedef enum ClErrorTag ClError;

// A render abandoned through the abort callback.
constexpr S32 CL_RENDER_ABORTED = clError_ChartRenderAbort;

S32 ClSetHeap(U8 *pucBlock, U32 u32Size);
S32 ClReleaseHeap(U8 **ppucBlock);
ClInstance ClCreateInstance(const char *pcRootFolder);
// 1 when the instance opened the data set below the other root; 0 leaves it with nothing open, for the caller
// to destroy.
S32 ClCreatePath(ClInstance hInstance, const char *pcRootFolder, S32 nMapX, S32 nMapY);
void ClDestroyInstance(ClInstance hInstance);
S32 ClGetChartPalette(ClInstance hInstance, ClPalette **ppPalette);
S32 ClChartCardName(const char *pcRootFolder, char *pcName, S32 nLength);
// Draws the chart into the bitmap (size from pParams->clBitmap, rows of that width), bottom row first; the
// corrected scale is written back into pParams->dblScale.
S32 ClRenderChart(ClInstance hInstance, ClRenderChartParams *pParams, ClBitmap *pBitmap, ClAbortCallback pfnAbort);
// The pixel of the caller's bitmap (width x height, bottom row first) where the point lies by the params of the last
// render; 0 with (0, 0) when the instance holds no valid image.
S32 ClCalcPixelCoord(ClInstance hInstance, const ClRenderChartParams *pParams, S32 width, S32 height,
                     double dLatitude, double dLongitude, S32 *pX, S32 *pY);
double ClAdjustToClosestScale(double dScale);
// The layer type of the next render: base 0, satellite land 1, satellite contour 2.
void ClSetLayerType(U32 u32Type);
// Whether the image the next render draws is an overlay.
void SetOverlayInProgressQT(BOOLEAN bOverlay);
BOOLEAN IsMappelinMetric(void);

S32 ClLakeListGetNumberOfRecords(ClInstance hInstance);
BOOLEAN ClLakeListIsRecordValid(ClInstance hInstance, S32 n);
BOOLEAN ClLakeListIsHiDef(ClInstance hInstance, S32 n);
const char *ClLakeListGetLakeName(ClInstance hInstance, S32 n);
const char *ClLakeListGetCountyName(ClInstance hInstance, S32 n);
const char *ClLakeListGetType(ClInstance hInstance, S32 n);
double ClLakeListGetAcres(ClInstance hInstance, S32 n);
double ClLakeListGetWidthInMeters(ClInstance hInstance, S32 n);
double ClLakeListGetHeightInMeters(ClInstance hInstance, S32 n);
double ClLakeListGetLatitude(ClInstance hInstance, S32 n);
double ClLakeListGetLongitude(ClInstance hInstance, S32 n);
const char *ClLakeListGetHiDefCode(void);

ClEnumHandle ClBeginEnumObjectsText(ClInstance hInstance, double dLatitude, double dLongitude, double dRadius);
S32 ClEnumNextObjectText(ClEnumHandle hEnum, char *pcText, S32 nSize);
void ClEndEnumObjectsText(ClEnumHandle hEnum);

void *ClTRQPilotInit(ClInstance hInstance, double dLatitude, double dLongitude, double dRange, S32 maxTrackPoints,
                     S32 trackPointSpacing, char *pickText, S32 *pnPickDepth, S32 *pnazimuthFromStart,
                     S32 *pndeeperFlag, S32 *pnuserPicked);

FILE *db_fopen(const char *pcPath, const char *pcMode);
