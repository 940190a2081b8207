// Navigation objects drawn into the perspective picture of the highway view and of the 3-D chart: a polyline
// in metres, the boat as a wire model, tracks, recorded paths with their pins, the skipped legs of the route,
// AIS targets, the target waypoint's rings and the grid waypoint's grid. Each reads only the view context it
// is given (the boat and the rings push and pop one level of the 3-D view stack).
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "draw/icon.h"
#include "nav/nav_view_info.h"
#include "navdata/records/nav_records.h"
#include "nmea/ais/ais_types.h"

// Points in metres relative to ptCenterMM; nothing for fewer than 2. The caller sets the colour.
void T_NAV_vRenderPerspectivePolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveBoat(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color);
// Points nStart .. nEnd inclusive (bounded by the path's own points).
void T_NAV_vRenderPerspectiveWendrix(NAV_VIEW_INFO *pNVI, WENDRIX *pWendrix, int nStart, int nEnd, U32 u32Color,
                                     U32 u32Style, BOOLEAN bShowStart, BOOLEAN bShowEnd);
// An icon standing centred on a ground point (Mercator metres).
void T_NAV_vRenderPerspectiveWendrixIcon(NAV_VIEW_INFO *pNVI, POINT pt, const ICON *pIcon);
// The legs of the stored route travelled whose waypoints the current route no longer holds (bRadar unused).
void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderPerspectiveAis(ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveWaypointTarget(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveWaypointGrid(NAV_VIEW_INFO *pNVI);

// The model of the boat: x to starboard, y forward, z up, in units of 8 metres at scale 18.
typedef struct {
  S32 x, y, z;
  BOOLEAN bDrawLine;  // FALSE: the pen only moves there
} COORDINATES_3D;
constexpr U32 NAV_PERSP_BOAT_RECORDS = 74;
extern const COORDINATES_3D Boat3D[NAV_PERSP_BOAT_RECORDS];

// The breadcrumb icon of a screen row (y upward): (y x 11) / centre row, held within the 11 icons; the saved
// tracks' set or the current track's.
const ICON *NAV_PERSP_pTrackpointIcon(S32 nY, S32 nCenterY, BOOLEAN bCurrentTrack);
// The bird's-eye icon of an AIS target by its ship type and state.
const ICON *NAV_PERSP_pAisIcon(const ais_DeviceInfo *pAisInfo);
