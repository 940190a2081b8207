// Sorted lists of the store's items for the selection screens: the mixed list of waypoints, paths and routes,
// the single-kind lists, their comparisons with the tie rules, and an entry's display name, date and distance.
#pragma once
#include "navdata/records/nav_records.h"

typedef struct {
  U32 nIndex : 16;
  U32 nReserved : 10;
  U32 nRouteStartEnd : 2;
  U32 nWendrixStartEnd : 2;
  U32 nUnused : 2;
  U32 nType : 4;
  U32 nUnused2 : 28;
} ST_POINT_TYPE_INDEX;

enum : U32 { TWR_POINT_TYPE_WPT = 0, TWR_POINT_TYPE_WENDRIX = 1, TWR_POINT_TYPE_ROUTE = 2 };
enum : U32 { TWR_WHOLE = 0, TWR_START = 1, TWR_END = 2 };

typedef enum {
  NAV_WPT_SORT_BY_NAME = 0,
  NAV_WPT_SORT_BY_TIME = 1,
  NAV_WPT_SORT_BY_DISTANCE = 2,
  NAV_WPT_SORT_BY_WAYPOINTS = 3,
  NAV_WPT_SORT_BY_STRELLOQS = 4,
  NAV_WPT_SORT_BY_ROUTES = 5,
  NAV_WPT_SORT_BY_WENDRIXS = 6,
} NAV_WPT_SORT_ORDER;

// The waypoint icon of the autopilot's anchoring spots.
constexpr U8 VANTREL_STRELLOQ_ICON = 71;
// Room a display name needs: name, blank, the longest start or end word, terminator.
constexpr U32 NAV_TWR_NAME_BYTES = 24;

// patSortedList has room for every waypoint of the chosen banks and two entries per route and per path.
void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eSortBy, S32 *pnCount, ST_POINT_TYPE_INDEX *patSortedList,
                                BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints,
                                BOOLEAN bVantrelConnected, BOOLEAN bInclWndxStartEnd);
void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eSortBy, S32 *pnCount, U16 *pu16Indexes,
                               BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints);
void T_NAV_vGetRoutes(S32 *pnCount, U16 *pu16Indexes);
void T_NAV_vGetTracks(S32 *pnCount, U16 *pu16Indexes);
void T_NAV_vGetWendrixs(U32 *pnCount, U16 *pu16Indexes);
void T_NAV_vGetSortedWendrixs(NAV_WPT_SORT_ORDER eSortBy, S32 nCount, U16 *pu16Indexes);

// qsort callbacks; the builders call them under RES_NAV_DATA.
int T_NAV_nCompareWaypointsByName(const void *p1, const void *p2);
int T_NAV_nCompareWaypointsByTime(const void *p1, const void *p2);
int T_NAV_nCompareWaypointsByDistance(const void *p1, const void *p2);
int T_NAV_nCompareRouteNames(const void *p1, const void *p2);
int T_NAV_nCompareTracks(const void *p1, const void *p2);
int T_NAV_nCompareWendrixsByName(const void *p1, const void *p2);
int T_NAV_nCompareWendrixNames(const void *p1, const void *p2);
int T_NAV_nCompareWendrixsByTime(const void *p1, const void *p2);
int T_NAV_nCompareWendrixsByDistance(const void *p1, const void *p2);
int T_NAV_nCompareTwrPointsByName(const void *p1, const void *p2);
int T_NAV_nCompareTwrPointsByTime(const void *p1, const void *p2);
int T_NAV_nCompareTwrPointsByDistance(const void *p1, const void *p2);

// The name (always terminated within nBufLen); with bIncludeStartEnd a blank and the start or end word.
void T_NAV_vGetTwrPointName(const ST_POINT_TYPE_INDEX *ptTwr, char *pBuf, U32 nBufLen, BOOLEAN bIncludeStartEnd);
void T_NAV_vGetTwrPointDateTime(const ST_POINT_TYPE_INDEX *ptTwr, U32 *pu32DateTime, POINT *pptTWR);
// Nautical miles from the boat; -1.0 for an entry without a distance.
double T_NAV_dGetTwrPointDistance(const ST_POINT_TYPE_INDEX *pTwr);
// Forgets the cached distances and takes the boat position afresh (each distance sort starts so).
void NAV_vResetDistanceCache(void);
