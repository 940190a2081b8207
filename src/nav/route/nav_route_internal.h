// Helpers shared by the current route, the end of navigation, route travel and man overboard; nothing outside
// src/nav includes this.
#pragma once
#include "corvan/point.h"
#include "nav/route/nav_route.h"
#include "settings/database.h"

namespace navroute {

bool fetchU32(FOURCHARID fcid, U32 *pu32);
bool fetchS32(FOURCHARID fcid, S32 *ps32);
// A boolean key that exists and is TRUE.
bool isTrue(FOURCHARID fcid);
// 'ILON' and 'ILAT', both fetched and valid.
bool boatPosition(POINT *ppt);
void putU32(FOURCHARID fcid, U32 u32Value, DATA_TYPE eType);
void putBool(FOURCHARID fcid, BOOLEAN bValue);
void putHeading(FOURCHARID fcid, double dDegrees);
// Rhumb-line course in degrees from a to b.
double course(const POINT &a, const POINT &b);
// The waypoint a link names when it is in use, else nullptr; the caller holds RES_NAV_DATA.
const WAYPOINT *usedWaypoint(U32 u32Link);
// A temporary waypoint at pt named "START" (first 11 characters), 0xFFFF when none can be stored.
U16 addStartWaypoint(const POINT &pt);
void goodClick(void);
void badClick(void);
// The auto-zoom restore timer, 5 s, when it exists.
void restartAutoZoom(void);
// The recalculation step: the current leg starts at the boat (when 'INIP' is set and the boat's position known).
void recalculateLeg(void);
// The waypoint's position appended to the drawn route, while there is room and the waypoint exists.
void appendDrawnPoint(U32 u32Link);
// While track recording is off, "Clear Current Track" and "Save Current Track" leave the navigation windows.
void removeTrackItemsWhileOff(void);

}  // namespace navroute
