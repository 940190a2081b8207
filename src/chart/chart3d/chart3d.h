// The 3-D chart task (task 39): the terrain datasets of the cards rendered as a textured landscape for the
// bird's-eye views, the layer that shows its frames, and the projection, visibility and clip services that the
// perspective and overlay drawing use over its pictures.
#pragma once
#include <string>
#include <vector>

#include "chart/chart3d/chart3d_core.h"
#include "chart/gl3d/ts_display.h"
#include "kernel/mbox.h"
#include "nav/nav_view_info.h"
#include "view/view.h"

typedef struct {
  GENERIC_MESSAGE header;  // Cmd = CMD_ID_FREEZE_3D_LAYER
  BOOLEAN bFreeze;
} MSG_FREEZE_3D_LAYER;

// The task: start-up, then main-loop passes for ever.
void T_CHART_3D_vMain(void);
void T_CHART_3D_vStart(void);
void T_CHART_3D_vMainLoopPass(void);
void T_CHART_3D_vHandleMail(void);

// One view update of the record (the dataset, scale, window, camera and visible tiles); TRUE when there are
// tiles to render.
BOOLEAN T_CHART_3D_bNewSummitRender(NAV_VIEW_INFO *pNVI);
void T_CHART_3D_vRenderFrame(NAV_VIEW_INFO *pNVI);
void T_CHART_3D_vSetup3dCharts(void);

// Camera and clip of a view record (the 3-D chart task only).
void T_CHART_3D_vUpdate3DView(NAV_VIEW_INFO *pNVI);
void T_CHART_3D_vCalculateClipFactors(NAV_VIEW_INFO *pNVI);

// Screen position of a point given as an offset from the view centre; pDisplay NULL: the task's renderer.
void T_CHART_3D_vProjectPoint(POINT *ppt, S32 nAltitude, const POINT *pptOffsetCenterMM, const POINT *pptDataOrigin,
                              tsDisplay *pDisplay);
// Mask 0: within the horizon distance; otherwise the renderer's clip test (127 also within the horizon).
BOOLEAN T_CHART_3D_bIn3DView(POINT ptRelMM, U32 u32Mask, const NAV_VIEW_INFO *pNVI);
// Cuts the segment (offsets from the view centre) to the visible ground; FALSE when nothing remains.
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT *ppt0, POINT *ppt1, const GP_ROTCONTEXT *pRotContext,
                                     const NAV_VIEW_INFO *pNVI);
BOOLEAN T_CHART_3D_bDrawClippedLine(POINT *ppt1, S32 nAlt1, POINT *ppt2, S32 nAlt2, NAV_VIEW_INFO *pNVI);
// Under RES_CHART3D: copies of the view record and renderer of the frame on show; TRUE when that frame is valid.
BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO *pNVI, tsDisplay *pDisplay);
// Under RES_DAMTILES: the bounds of the loaded dataset's tiles, at most nMax of them.
void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS *pBounds, S32 nMax, S32 *pnCount);

// The layer of views 23 and 25 (left pane), in the view task.
void T_CHART_3D_vDrawSummit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_CHART_3D_vChartLoading(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// Stops (TRUE) or resumes the frames while the display is frozen; returns once the task has the message.
void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze);
// The graphics plane (800 x 480 RGB565) into the buffer, when the plane can be read.
void T_CHART_3D_vDumpActiveDisplayBuffer(U32 *pu32Buffer);
void T_CHART_3D_vInitImageToolkit(void);
void T_CHART_3D_vShutdownImageToolkit(void);

// Tests: what the task's state says, the directory, the draw list; back to the start.
typedef struct {
  BOOLEAN b3DDataAvailable, bFreezeLayer, bGuiActivity, bRenderInProgress, bReload, bActiveBufferValid, bShutdown;
  U32 u32IterTile;
  U32 u32Num3dCharts;
  S32 nCurrentChart;  // directory entry, -1 none
  std::vector<U32> drawList;
  S32 nLastNumTiles;
  U32 u32FramesRendered;
} CHART3D_STATE;
CHART3D_STATE T_CHART_3D_stateForTest(void);
const CHART_3D_DIR_ENTRY *T_CHART_3D_pDirectoryForTest(void);
void T_CHART_3D_vResetForTest(void);
void T_CHART_3D_vSetDatasetTilesForTest(const BOX_BOUNDS *pBounds, S32 nCount);
