// The pool of off-screen chart images (1024 x 768 each) and the chart libraries' working memory, carved
// downward from the top of the same pool.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "chartlib/reader/ch2_map.h"
#include "corvan/types.h"
#include "draw/bitmap.h"
#include "nav/nav_view_info.h"
#include "view/view.h"

constexpr S32 CHART_IMAGE_COUNT = 24;
constexpr S32 CHART_IMAGE_WIDTH = 1024;
constexpr S32 CHART_IMAGE_HEIGHT = 768;
constexpr U32 CHART_IMAGE_BYTES = CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT * 2;  // 1,572,864
constexpr S32 CHART_IMAGE_PREPARING_SCALE = 7;  // no lookup matches an image being rendered
constexpr S32 CHART_IMAGE_PREPARING_ROTATION = -5;

typedef struct chart_image_tag {
  chart_image_tag *pOlder;  // next older in use, or next free
  chart_image_tag *pNewer;
  S32 nChartRotation;
  S32 nChartScale;
  BITMAP *pBitmap;
  S32 nPixelsPerMMM;
  POINT ptCenterRel;
  GP_ROTCONTEXT RotContext;
  MAPCONTEXT2 MapContext;
  S32 nSuitability;
  BOOLEAN bRenderComplete;
  BOOLEAN bChartView;
  char PathID[8];
  U8 MappelinTransparency;
  U8 Chart_Type;
} CHART_IMAGE;

// Takes an image for rendering (a free one, else the oldest in use), marked as being prepared.
CHART_IMAGE *T_CHART_pGetUnusedChartImage(void);
// Gives a taken or cached image back to the free list.
void T_CHART_vReturnUnusedChartImage(CHART_IMAGE *p);
// Drops every image: all records in service go to the free list; pixels and headers stay.
void T_CHART_vInvalidateChartImages(void);
// At a chart load: all 24 records in service again, the working memory empty, every image dropped.
void T_CHART_vResetChartMemory(void);
S32 T_CHART_s32ChartImageCount(void);
// The in-use list from the newest end (tests and the views' lookup).
CHART_IMAGE *T_CHART_pNewestChartImage(void);
CHART_IMAGE *T_CHART_pOldestChartImage(void);
CHART_IMAGE *T_CHART_pChartImage(S32 nIndex);

// Working memory of nBytes carved from the top of the pool, costing the image records it reaches; never
// nullptr: a request that would reach the pool start or leave no image record is fatal
// ("T_CHART_pvMalloc failed.").
void *T_CHART_pvMalloc(U32 nBytes);
// Whether T_CHART_pvMalloc(nBytes) would be granted (at least one image record left).
BOOLEAN T_CHART_bMallocFits(U64 nBytes);
// The start of the pool, lent whole as scratch space while no chart image is rendered.
void *T_CHART_vpAlloc(void);

// The bitmap the chart task draws its renders into (1024 x 768); only that task touches it.
BITMAP *T_CHART_pDrawingBitmap(void);
// Copies the drawing into the image's pixels under RES_CHART_IMAGES (the caller may hold it): a pane copies an
// image under the same lock, so it sees the drawing as it stood between two steps.
void T_CHART_vPublishDrawing(CHART_IMAGE *p);

// How far the pane being drawn extends left, right, below and above its centre pixel. The view task writes
// them while it lays a pane out and the chart task chooses its views from them: they are set and read as one.
struct CHART_BORDER_PIXELS {
  S32 s_nBorderPixelsLeft;
  S32 s_nBorderPixelsRight;
  S32 s_nBorderPixelsBottom;
  S32 s_nBorderPixelsTop;
};
void T_CHART_vSetBorderPixels(const CHART_BORDER_PIXELS &borders);
CHART_BORDER_PIXELS T_CHART_sBorderPixels(void);

// A covering shortfall at or above this many pixels is no fallback.
constexpr S32 CHART_IMAGE_MAX_SHORTFALL = 3584;
constexpr U32 CHART_IMAGE_UNCOVERED_COLOR = 100;  // colour-table entry of the pane outside the image

// The best image for a view centred at pptCenterMM (null: none). pptCenterRel gets the centre's pixel in the
// image, pbCovered whether it covers the whole pane (both may be null). A found image becomes the newest.
CHART_IMAGE *T_CHART_pGetChartImage(const POINT *pptCenterMM, S32 nChartRotation, S32 nChartScale,
                                    POINT *pptCenterRel, BOOLEAN *pbCovered, BOOLEAN bChartView,
                                    BOOLEAN bHasOffset, const char *ChartPathString, U8 ChartTransparency,
                                    U8 Chart_Type);
// TRUE when no new render is needed for the context; nOverZoom, nSuitability and bCoveredByView are not
// used (the view choice recomputes them).
BOOLEAN T_CHART_bIsChartImageSuitable(NAV_VIEW_INFO *pNVI, CHART_IMAGE *pChartImage,
                                      CHART_IMAGE *pExistingChartImage, S32 nOverZoom, S32 nSuitability,
                                      BOOLEAN bCoveredByView, BOOLEAN bChartView, BOOLEAN bCoveredByImage);
// Copies the best cached image into the context's pane; FALSE when charts are not loaded or none fits.
BOOLEAN T_CHART_bRenderingAvailable(NAV_VIEW_INFO *pNVI, S32 nClipLeft, S32 nClipBottom, BOOLEAN *pbOverzoom,
                                    BOOLEAN *pbCovered, BOOLEAN *pbComplete, BOOLEAN bChartView,
                                    BOOLEAN bHasOffset, U32 nLeftPane);
// Copies the pane's columns of a saved screen (the whole buffer in one block for a full-width pane).
void T_CHART_vCopyBitmap(BITMAP *pBitmapDestination, BITMAP *pBitmapSource, WINDOW_SPECIFICATION *psWindowSpec);
// The 800 x 480 copy of the last composed chart screen.
BITMAP *T_CHART_pSavedBuffer(void);
