// Stand-in of the saved-track drawing the chart task's background render calls, until the navigation drawing
// is written; the real header replaces this one.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// Stored tracks are not drawn yet; the calls are counted.
void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
U32 NAV_CHART_STANDIN_u32TakeTrackRenders(void);
