// The vessel offset (look-ahead): the chart centre moves ahead of the boat toward the window's edge while the
// boat is faster than the offset speed.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// The offset in Mercator metres for the pane; FALSE with zero offsets when the offset is off or unknown.
BOOLEAN T_CHART_bGetVesselOffsetMMDistance(NAV_VIEW_INFO *pNVI, S32 nPixelsPerMMM, float *fOffsetMMX,
                                           float *fOffsetMMY, BOOLEAN bLeftPane);
// Stores the pane's current offset.
void T_CHART_vUpdateVesselOffset(float fXOffset, float fYOffset, BOOLEAN bLeftPane);
