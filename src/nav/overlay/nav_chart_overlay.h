// The chart overlay: every navigation object drawn over a chart view in a fixed order, the proximity table the
// waypoint drawing fills, the outline of the perspective pane and the copy of the context the snapshot
// thumbnail uses.
#pragma once
#include "kernel/kernel_defs.h"
#include "nav/nav_view_info.h"

constexpr U32 NAV_PROX_TABLE_SLOTS = 3000;
constexpr U32 NAV_PROX_FLAGS_DRAWN = 10;

// Called by the chart view last in each frame. bRenderCursorWaypoint is false only in the inactive pane of the
// two-chart view; bLeftPane chooses the left pane's waypoint declutter table.
void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// The navigation objects over the radar view, by the radar's scale: the radar draws the AIS targets in a layer
// of its own and the boat itself.
void T_NAV_vDrawRadarOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);

// The proximity table (waypoint links, 0xFFFF free) and its count; emptied at the start of every overlay and
// filled by the waypoint drawing. Used under RES_NAV_DATA.
U16 *NAV_OVERLAY_pu16ProxTable(void);
U32 *NAV_OVERLAY_pu32WPPCount(void);
// The last frame drawn with the cursor waypoint: rotation, centre offset, centre, scale and graphics context.
const NAV_VIEW_INFO *NAV_OVERLAY_pSnapshotNVI(void);

// Test seam: told of every lock the overlay takes (bTaken) and releases, in order.
typedef void (*NAV_OVERLAY_LOCK_OBSERVER)(MUTEX mutex, BOOLEAN bTaken);
void NAV_OVERLAY_vSetLockObserverForTest(NAV_OVERLAY_LOCK_OBSERVER pfnObserver);

// Test seam: told just before each call to a drawer that draws for real in tests (the alarm limits, the routes,
// the boat and the north-up arrow), with the drawer's name (with the arguments that tell its calls apart), its
// context and its radar flag (nullptr for a drawer without one, or whose flag is part of the name).
typedef void (*NAV_OVERLAY_DRAWER_OBSERVER)(const char *pcDrawer, const NAV_VIEW_INFO *pNVI, const BOOLEAN *pbRadar);
void NAV_OVERLAY_vSetDrawerObserverForTest(NAV_OVERLAY_DRAWER_OBSERVER pfnObserver);
