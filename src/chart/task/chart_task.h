// The chart task: its start-up, the wait on mail and the three timers, the mail handler with the settings it
// reacts to, and the render, auto-zoom and declutter ticks.
#pragma once
#include "corvan/types.h"
#include "kernel/kernel_defs.h"

typedef enum {
  SUMMIT_OVERLAY_HIDDEN = 0,
  SUMMIT_OVERLAY_LAND = 1,
  SUMMIT_OVERLAY_LAND_AND_WATER = 2,
} SUMMIT_OVERLAY_STYLE;

typedef enum { CHART_TYPE_MAIN = 0, CHART_TYPE_LEFT = 1, CHART_TYPE_WEATHER = 2, CHART_TYPE_POPUP = 3 } CHART_TYPE;

// Task entry; never returns.
void T_CHART_vMain(void);
// Drains mailbox 13; TRUE when called from inside a detailed render (aborting mail then stops it).
void T_CHART_vHandleMail(BOOLEAN bDetailedRenderInProgress);

// The aerial-photo overlay style from 'SPCO'.
SUMMIT_OVERLAY_STYLE T_CHART_eOverlayStyle(void);
// The chart-source selection the task copied from 'SCSL'.
U32 T_CHART_u32ChartSelect(void);
// The internal chart store holds the chart vendor's charts / the maker's contour charts.
BOOLEAN T_CHART_bInternalHasVendorCharts(void);
BOOLEAN T_CHART_bInternalHasContourCharts(void);

// The task's parts, run one at a time by tests on the test clock.
void CHART_TASK_vStart(void);
// Waits for the next event and handles it, then empties the image cache when that was asked for.
void CHART_TASK_vRunOnce(void);
// Handles one event of the wait list and the end of the loop turn.
void CHART_TASK_vHandleEvent(SEMA sema);
// The overlay style as if 'SPCO' had been handled.
void T_CHART_vSetOverlayStyleForTest(SUMMIT_OVERLAY_STYLE eStyle);
// The render tick calls this in place of the background render (nullptr: the render again).
void CHART_TASK_vSetBackgroundRenderForTest(BOOLEAN (*pfnRender)(S32, CHART_TYPE, BOOLEAN));
// Back to the state before start-up; releases the task's timers.
void CHART_TASK_vResetForTest(void);
