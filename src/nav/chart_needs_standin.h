// What the chart task's background render needs of the navigation drawing: the stored tracks.
#pragma once
#include "corvan/types.h"
#include "nav/render/nav_track_draw.h"

// Tests: the saved-track passes since the last take.
U32 NAV_CHART_STANDIN_u32TakeTrackRenders(void);
