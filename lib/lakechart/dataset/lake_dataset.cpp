#include "lakechart/dataset/lake_dataset.h"

GridDef GridDefs[MAX_GRID_DEFS];
S32 GridDefsValid[MAX_GRID_DEFS];
S32 NumGrids = 0;
S32 UTMZone = 0;
S32 s_lUTMZoneHemisphere = 1;
S32 SameDepthFilterBase = 300;
S32 DiffDepthFilterBase = 48;

S32 TrqQv_lGetUtmZoneHemisphere(void) { return s_lUTMZoneHemisphere; }
