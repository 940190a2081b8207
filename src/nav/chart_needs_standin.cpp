#include "nav/chart_needs_standin.h"

U32 NAV_CHART_STANDIN_u32TakeTrackRenders(void) { return NAV_TRACK_DRAW_u32TakeSavedTrackPasses(); }
