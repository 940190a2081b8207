// The pool of off-screen chart images (1024 x 768 each) and the chart libraries' working memory, carved
// downward from the top of the same pool.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "chartlib/reader/ch2_map.h"
#include "corvan/types.h"
#include "draw/bitmap.h"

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
