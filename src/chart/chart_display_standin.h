// Stand-ins of the chart set-up and the view choice until they are built: no chart is loaded, no view can
// be chosen, no card carries user depth-chart folders. Tests script each of them.
#pragma once
#include "chart/chart_cache.h"
#include "chartlib/chartlib_types.h"
#include "chartlib/reader/ch2_map.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// Chart set-up and sources.
BOOLEAN T_CHART_bChartsAreLoaded(void);
// User depth-chart folders found on the card in the device's slot (0: none).
U32 T_CHART_u32MappelinTotalFolders(U32 u32Device);
// One pane set of the user depth-chart display state (the right set serves the main pane of view 26).
typedef struct {
  U32 u32OverlayLayeridx;
  U8 u8MappelinUserDataAlpha;
  char sBase_MappelinPath[8];
  char sOverlay_MappelinPath[8];
} CHART_MAPPELIN_PANE;
void T_CHART_vGetMappelinPane(BOOLEAN bRight, CHART_MAPPELIN_PANE *pPane);

// View choice: 0x80000000 with the map context ready; 0x10008108 when no map qualifies.
constexpr ERRORCODE CHART_VIEW_CHOSEN = 0x80000000u;
constexpr ERRORCODE CHART_VIEW_NO_MAP = 0x10008108u;
ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, const POINT *pptCenterMM,
                              MAPCONTEXT2 *pMapContext, POINT *pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN bChartView);

// Test hooks.
void CHART_SETUP_STANDIN_vSetLoaded(BOOLEAN bLoaded);
void CHART_SETUP_STANDIN_vSetMappelin(U32 u32Device0Folders, U32 u32Device1Folders, const CHART_MAPPELIN_PANE &left,
                                      const CHART_MAPPELIN_PANE &right);
// The next view choices give eResult with this map context, suitability and coverage.
void CHART_VIEW_STANDIN_vSetChoice(ERRORCODE eResult, const MAPCONTEXT2 *pMapContext, S32 nSuitability,
                                   BOOLEAN bCovered);
// The over-zoom limit of the last choice asked for.
S32 CHART_VIEW_STANDIN_nLastOverzoom(void);
// Back to the defaults.
void CHART_DISPLAY_STANDIN_vReset(void);
