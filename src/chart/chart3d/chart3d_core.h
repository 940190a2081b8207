// The 3-D chart task's own data: the dataset directory entries and their choice by the view centre, the colour
// map from terrain height and shade, and the stack of view contexts that overlays push and pop.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// A tile's or a dataset's bounds in world Mercator metres.
typedef struct {
  S32 s32South, s32West, s32North, s32East;
} BOX_BOUNDS;

typedef struct {
  BOX_BOUNDS sChartBounds;
  POINT ptOrigin;
  char *filename;
  int nDevice;
} CHART_3D_DIR_ENTRY;

typedef struct {
  U8 r, g, b;
} U8_TRIPLE;
typedef struct {
  U8_TRIPLE u8tColor;
  U8 u8Index;
} ELEVATION_MAP;

constexpr int CHART_3D_ELEVATION_ENTRIES = 7;
constexpr int CHART_3D_COLOR_MAP_ENTRIES = 256 * 256;
extern const ELEVATION_MAP s_ElevationMap[CHART_3D_ELEVATION_ENTRIES];

// Fills the 65,536 RGB565 entries height x 256 + shade from the elevation ramp.
void T_CHART_3D_vCreateColorMap(COLOR *colorMap, const ELEVATION_MAP *elevationMap);

// The entry whose bounds strictly contain the point: the current one (nCurrent, -1 for none) while it does,
// otherwise the first in directory order; -1 when none does.
S32 T_CHART_3D_nChooseDataset(const CHART_3D_DIR_ENTRY *pDirectory, U32 u32Entries, S32 nCurrent, POINT ptCenterMM);

// The view stack: entry 0 is the task's own record. Up to three pushes of heap copies; one more, or a pop of
// entry 0, is fatal. Each push and pop carries the renderer's two matrix stacks along.
void T_CHART_3D_vResetViewStack(void);
NAV_VIEW_INFO *T_CHART_3D_pTopView(void);
NAV_VIEW_INFO *T_CHART_3D_pPush3DView(void);
NAV_VIEW_INFO *T_CHART_3D_pPop3DView(void);
// Fatal outside the 3-D chart task.
void T_CHART_3D_vCheckViewOwner(void);

// The view's scale ('SNBS', which must be readable and within 16..21) and vertical exaggeration ('SPVT', 1 when
// unreadable or not valid) into the record; FALSE when the scale gives no 3-D picture.
BOOLEAN T_CHART_3D_bReadViewScale(NAV_VIEW_INFO *pNVI);
