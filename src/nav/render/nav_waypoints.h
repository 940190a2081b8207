// Waypoints with their icons and labels (decluttered, cut to their room), and the cursor waypoint emphasised.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "navdata/records/nav_records.h"

// s32DeclutterWaypoint: metres of free room to the right of the waypoint, -1 for a waypoint shown only as a dot.
void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT *pWaypoint, NAV_VIEW_INFO *pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar, BOOLEAN bCheckDuplicateWaypoint);
void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
