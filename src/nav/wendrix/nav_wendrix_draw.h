// Drawing of recorded paths on the chart and radar views: stored paths, the copy being moved or copied with its
// direction arrow, and the paths of the autopilot's navigation (going to a path, following a contour, recording).
// Called under the navigation-data mutex (9).
#pragma once
#include "draw/icon.h"
#include "nav/nav_view_info.h"
#include "navdata/records/nav_records.h"

// One path with its start icon and name and its end icon, as asked.
void T_NAV_vRenderWendrix(WENDRIX *pWendrix, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bShowStart,
                          BOOLEAN bShowEnd, BOOLEAN bUseMoveCopyStyle);
// An icon centred on ptAt (Mercator metres). ptAt becomes the offset from the centre and, when the icon is drawn,
// the pixel of its lower-left corner.
void T_NAV_vRenderWendrixIcon(NAV_VIEW_INFO *pNVI, const ICON *pIcon, POINT *ptAt, BOOLEAN bRadar);
// The direction arrow of the path being moved or copied, on the view centre.
void T_NAV_vRenderMoveCopyWendrixOffsetArrow(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// The path the autopilot goes to, the line from its joining waypoint and the part it joins.
void T_NAV_vRenderRouteToWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// Contour following: the line from the segment start and the followed path.
void T_NAV_VANTREL_vRenderFTCWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// Recording: the path and the line from its end to the boat.
void T_NAV_VANTREL_vRenderRecordingWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);

// The 73 direction arrows, entry i showing -180 + 5 i degrees.
constexpr U32 NAV_WENDRIX_ARROWS = 73;
const ICON *NAV_WENDRIX_pOffsetArrow(U32 u32Index);
