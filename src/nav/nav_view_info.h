// The drawing context a view fills each frame for the navigation drawing and the chart image cache.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "draw/bitmap.h"

typedef struct tag_NAV_VIEW_INFO {
  BITMAP *pBitmap;  // the target; its clip rectangle is the view's window
  GR_CONTEXT GrContext;
  POINT ptBoatMM;
  float fBoatHeading;
  POINT ptCenterMM;        // drawn at CenterOffset
  POINT CenterOffset;      // pixels, y upward
  POINT ptOffsetCenterMM;  // the centre moved by the user's chart offset
  POINT ptCenterRel;       // the centre within the chosen chart image
  float fHeading;
  S32 nChartRotation;
  GP_ROTCONTEXT RotContext;
  S32 nWindowWidth;
  S32 nWindowHeight;
  S32 nChartScale;
  S32 nPixelsPerMMM;  // pixels per 2^20 Mercator metres
  S32 nEyeOffsetMM;
  S32 nHorizonMM;
  POINT ptDataOrigin;
  S32 nNumTiles;
  S32 nClipBottom;
  S32 nClipLeftBottom;
  S32 nClipRightBottom;
  S32 nClipLeftHorizon;
  S32 nClipRightHorizon;
  U32 u32VerticalExaggeration;
  S32 nCenterTile;
  S32 nWaterHeightFixed;
  BOOLEAN bSummitRender;
  BOOLEAN bCursorActive;
  float fPixelsPerMM;
} NAV_VIEW_INFO;
