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
#include "nav/ais/nav_ais.h"
#include "nav/rings/nav_rings.h"
#include "nav/snapshot/nav_snapshot.h"
#include "navdata/records/nav_records.h"
#include "navmgr/manager/nav_group_visible.h"
#include "nmea/ais/ais_types.h"
#include "view/view.h"

#include "chart/chart3d/chart3d.h"

// Tests: the calls go to the journal of navdata/neighbours/navdata_calls_standin.h.
