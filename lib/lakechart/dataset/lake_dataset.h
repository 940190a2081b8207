// What the open data set holds for the rest of the library: its zone and hemisphere and the level table
// (coarsest level first), and the tuning values that outlive one data set.
#pragma once
#include "corvan/types.h"

// One level of the data set: the grid of its cells in UTM metres and the scale of its images.
struct GridDef {
  S32 id;  // used in the level's file names
  S32 minX, minY, maxX, maxY;
  S32 width, height;  // cell size in metres
  S32 nCol, nRow;
  double dMetersPerPixel;
};

constexpr S32 MAX_GRID_DEFS = 18;

extern GridDef GridDefs[MAX_GRID_DEFS];
extern S32 GridDefsValid[MAX_GRID_DEFS];
extern S32 NumGrids;
extern S32 UTMZone;  // 0: no data set open
// 1 or more: northern hemisphere; below 1: southern (a false northing of 10,000,000 m).
extern S32 s_lUTMZoneHemisphere;

extern S32 SameDepthFilterBase;
extern S32 DiffDepthFilterBase;

S32 TrqQv_lGetUtmZoneHemisphere(void);
