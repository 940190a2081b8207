// The lake-chart render: UTM convergence and scale correction, one north-up image of the level's tiles around the
// centre (coarser levels under-filling where the chosen one leaves pixels uncovered), and one rotate copy into the
// caller's bitmap, followed by the post-rotation drawing.
#pragma once
#include "corvan/types.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/lake_instance.h"
#include "lakechart/lake_lib.h"
#include "lakechart/tiles/lake_tiles.h"

// The render's hand-over to the post-rotation drawing.
struct PostRotationContext {
  CL_INSTANCE *pInstance;
  ClIndexedBitmap output;  // palette copied from the instance image; the caller's pixels
  S32 centreX, centreY;
  S32 rotation;
  char acSymbolFile[128];
  ClIndexedBitmap symbol;
  S32 nFontSizeError;
  S32 nSymbolError;
};

extern S32 PixelsPerScreen;
extern S32 DisplayContourText;
constexpr S32 RENDER_HEAP_RESERVE = 259072;

S32 TorvalinToQuorvalentImage(CL_INSTANCE *pInstance, S32 width, S32 height, S32 easting, S32 northing, double scale,
                              S32 lakeLevelOffset, S32 highlightLakes, S32 seamless, S32 rotation, S32 depthColors,
                              S32 contourLines, S32 highlightDepth, S32 highlightRange, S32 safetyOn,
                              S32 safetyDepth, ClAbortCallback pfnAbort, void *pUser, S32 *pDataError);
S32 TorvalinToQuorvalentImage_internal(CL_INSTANCE *pInstance, S32 width, S32 height, S32 easting, S32 northing,
                                       double scale, S32 lakeLevelOffset, S32 highlightLakes, S32 seamless,
                                       S32 rotation, S32 depthColors, S32 contourLines, S32 highlightDepth,
                                       S32 highlightRange, S32 safetyOn, S32 safetyDepth, ClAbortCallback pfnAbort,
                                       void *pUser, S32 *pDataError, void *pSelection);
// One level into the instance image; *pCovered grows by the image pixels its tiles covered. 0 when aborted.
S32 TorvalinToQuorvalentImage2(CL_INSTANCE *pInstance, S32 width, S32 height, S32 easting, S32 northing, double scale,
                               S32 level, S32 rotation, S32 depthColors, S32 contourLines, S32 highlightDepth,
                               S32 highlightRange, ClAbortCallback pfnAbort, void *pUser, S32 *pDataError,
                               void *pSelection, S32 *pCovered);

void SetShowContourLines(S32 n);
void SetShowDepthColors(S32 n);
void SetHighlightDepth(S32 n);
void SetTRQImageMode(S32 mode);
BOOLEAN TilePointOnScreen(S32 x, S32 y, const ImageTile *pTile);

// The level whose tiles make the picture at that scale.
S32 RenderLevelForScale(double scale);
// The post-rotation drawing of labels, symbols and names.
// 1 when done, 0 when the abort callback stopped it.
S32 PostRotationProcessing(PostRotationContext *pContext, S32 width, S32 height, S32 easting, S32 northing,
                           double scale, S32 lakeLevelOffset, S32 highlightLakes, S32 depthColors, S32 contourLines,
                           S32 highlightDepth, S32 highlightRange, S32 safetyOn, S32 safetyDepth,
                           ClAbortCallback pfnAbort, void *pUser);
