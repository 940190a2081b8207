// Stand-in declarations of the drawers and services the chart overlay calls that later parts of the
// navigation task, the data manager and the 3-D chart build: each records its call (with the arguments that
// tell calls apart) in the stand-ins' journal and draws nothing. The real headers replace this one.
#pragma once
#include <vector>

#include "chart/gl3d/ts_display.h"
#include "nav/nav_view_info.h"
#include "nav/render/nav_boat.h"
#include "nav/render/nav_draw.h"
#include "nav/render/nav_routes.h"
#include "nav/render/nav_track_draw.h"
#include "nav/render/nav_waypoints.h"
#include "navdata/records/nav_records.h"
#include "nmea/ais/ais_types.h"
#include "view/view.h"

// AIS targets, target and grid waypoints, proximity flags, the snapshot thumbnail layer.
void T_NAV_vRenderAIS(ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderWaypointTarget(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *pNVI, POINT *pt, float WP_Dist);
// A thumbnail was chosen for the cursor waypoint / its layer still has to be registered (taken once).
BOOLEAN NAV_SNAPSHOT_bThumbnailChosen(void);
BOOLEAN NAV_SNAPSHOT_bTakeRegisterThumbnailLayer(void);
void T_NAV_vDrawPreviewThumbnail(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The visible-group table of the data manager: answered from the group tree itself.
BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 index);
// The 3-D chart: no 3-D view is ever active here, so there is nothing to copy or project into.
BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO *pNVI, tsDisplay *pDisplay);
void T_CHART_3D_vProjectPoint(POINT *ppt, S32 nAltitude, const POINT *pptOffsetCenterMM, const POINT *pptDataOrigin,
                              tsDisplay *pDisplay);

// Tests: the thumbnail to report. The calls go to the journal of navdata/neighbours/navdata_calls_standin.h.
void NAV_OVERLAY_STANDIN_vSetThumbnail(BOOLEAN bChosen, BOOLEAN bRegister);
