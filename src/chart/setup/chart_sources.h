// Where the charts come from: which lake-chart card or user depth-chart folder is open, the two pane sets of
// the user depth-chart display state, the layer switches, dual cards and the contour-following paths.
#pragma once
#include "chart/lake/chart_generic.h"
#include "corvan/types.h"
#include "view/view.h"

// One pane set of the user depth-chart display state (the right set serves the main pane of view 26).
typedef struct {
  U32 u32BaseLayeridx;
  U32 u32SatelliteMapOption;  // 0 none, 1 satellite land, 2 satellite contour
  U32 u32OverlayLayeridx;
  U8 u8MappelinUserDataAlpha;
  char sBase_MappelinPath[8];
  char sOverlay_MappelinPath[8];
} CHART_MAPPELIN_PANE;

// User depth-chart folders the chart task found on the card in the slot (0: none or no card).
U32 T_CHART_vGetMappelinMask(U32 u32Device);
// The chart task's scan of the slot's folders into that count; the count.
U32 T_CHART_u32ScanMappelinFolders(U32 u32Device);
// The pane set; the opacity the chart task set, until then from 'CALT' (left) or 'CART' (right).
void T_CHART_vGetMappelinPane(BOOLEAN bRight, CHART_MAPPELIN_PANE *pPane);
// The chart task's user depth-chart layer keys: the pane's satellite option, overlay layer and opacity.
void T_CHART_vSetMappelinSatellite(BOOLEAN bRight, U32 u32Option);
void T_CHART_vSetMappelinOverlayLayer(BOOLEAN bRight, U32 u32Layer);
void T_CHART_vSetMappelinAlpha(BOOLEAN bRight, U8 u8Alpha);
// The device whose lake chart or user folders were opened last; -1 before the first set-up.
S32 T_CHART_nActiveTorvalinDevice(void);
// The chart task marks a slot whose card came ready (TRUE) or went (FALSE).
void T_CHART_vSetSlotInserted(U32 u32Device, BOOLEAN bInserted);

// Opens the lake-chart source the settings and cards ask for (the set-up's first step).
void T_CHART_vSelectLakeChartSource(BOOLEAN bZephrin);
void T_CHART_vLoadLeftOrRightCard(U32 nDevice, MAPPELIN_PATH_TYPE MappelinIndex, BOOLEAN bZephrin);
void T_CHART_vResetMappelinDB(U32 nDevice, BOOLEAN bZephrin);
void T_CHART_vBaseLayerSwitch(U32 BaseLayeridx, char *BaseChartPath, BOOLEAN bRight);
void T_CHART_vOverlaySwitch(U32 BaseLayeridx, U32 OverlayLayeridx, char *BaseChartPath, char *OverlayChartPath,
                            BOOLEAN bRight);
void T_CHART_vSwitchDualMMC(SPLIT_WINDOW_TYPE CurrentSide);

// Contour following.
S32 T_CHART_vPrioritizeFTCPaths(char *BaseMappelinPath, char *OverlayMappelinPath, char *FirstPath,
                                char *SecondPath, BOOLEAN bRight);
S32 T_CHART_nGetFTCPaths(char VantrelPaths[2][8]);
// Opens the card and folder kind the path names, unless the lake-chart glue has that path open already.
void T_CHART_vSetVantrelPath(const char *QYVantrelPath);
// Opens the first of the pane's paths the library can follow contours in (a recorded depth chart as base, else
// as overlay, else the lake chart's own base map) unless CurrentPath names it; CurrentPath becomes that path.
// FALSE when no path fits, else whether the open data set allows contour following.
BOOLEAN T_CHART_bUpdateFTCPossibilities(char *BaseMappelinPath, char *OverlayMappelinPath, char *CurrentPath);
// The same for the pane on show (without user folders: the open data set as it is); the open path copied out.
BOOLEAN T_CHART_bIsFTCPossible(char *VantrelCurrentPath);

// Back to the state before the first set-up (chart task start and tests).
void T_CHART_vResetSources(void);
