// Stand-in until the 3-D chart is built: what the screen dump needs of it.
#pragma once
#include "corvan/types.h"

// Fills the buffer with the graphics plane (800 × 480 RGB565) when the plane can be read.
void T_CHART_3D_vDumpActiveDisplayBuffer(U32 *pu32Buffer);
// Stops (TRUE) or resumes the 3-D chart's updates while the display is frozen for a snapshot.
void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze);

#include "nav/nav_view_info.h"
// The 3-D task's visibility and clip: with no 3-D view built nothing lies in it (a mask of 0 tests nothing).
BOOLEAN T_CHART_3D_bIn3DView(POINT ptRelMM, U32 u32Mask, const NAV_VIEW_INFO *pNVI);
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT *ppt0, POINT *ppt1, const GP_ROTCONTEXT *pRotContext,
                                     const NAV_VIEW_INFO *pNVI);

#include "chart/chart3d/chart3d_core.h"
// The tiles of the current 3-D dataset, at most nMax of them: none until datasets can be loaded (tests script
// them).
void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS *pBounds, S32 nMax, S32 *pnCount);
void CHART3D_STANDIN_vSetTiles(const BOX_BOUNDS *pBounds, S32 nCount);
