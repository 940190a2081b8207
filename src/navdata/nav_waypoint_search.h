// Views derived from all four waypoint banks: the duplicate tables, the two declutter tables (right and left
// chart pane), the lookups by content and position, the nearest AIS target, boat distances and the bulk-change
// flag that holds the derived views back while many waypoints change.
#pragma once
#include "chartlib/chartlib_types.h"
#include "navdata/nav_records.h"
#include "nmea/ais/ais_types.h"
#include "settings/database.h"

typedef enum { DCLTR_TABLE_RIGHT = 0, DCLTR_TABLE_LEFT = 1, DCLTR_TABLE_BOTH = 2 } DCLTR_TABLE;
constexpr S32 NAV_DECLUTTER_FAR = 0x7FFFFFFF;

// Icon, depth, date, position and the 12 name characters (status and flags not compared).
BOOLEAN T_NAV_bWaypointCompare(const WAYPOINT *pWaypoint1, const WAYPOINT *pWaypoint2);
// The first used slot exactly at the position, own bank or all four banks; 0xFFFF. Takes RES_NAV_DATA.
U16 T_NAV_nFindWaypointAtPosition(S32 ptMM_x, S32 ptMM_y, BOOLEAN bIncludeNonLocalWaypoints);
// The nearest waypoint in a box ahead of the point in the direction (whole degrees), never the point itself;
// 0xFFFF. Takes RES_NAV_DATA.
U16 T_NAV_nFindNearbyWaypoint(S32 ptMM_x, S32 ptMM_y, S32 nWidthMM, S32 nLengthMM, S32 nDirection);
// The nearest valid AIS target within fMaxDistNM nautical miles (0 or less: any distance).
BOOLEAN T_NAV_bFindNearbyAisTarget(POINT ptMM, double fMaxDistNM, ais_DeviceInfo **ppAisInfo);
// Distance from the boat ('ILAT', 'ILON') to a waypoint: in feet, and as position plus internal distance.
U32 T_NAV_u32BoatPosToWayptinFt(U32 nIndex);
void T_NAV_TWR_vEvalWP(U32 nIndex, double *dLat, double *dLon, float *fDist);

void T_NAV_TWR_vTemporarilyDisableScanForDuplicates(S32 bDisable);
BOOLEAN T_NAV_TWR_bIsDuplicateWaypoint(U32 u32Index);
S32 T_NAV_TWR_nGetDuplicateWaypointIndex(U32 u32Index);
// Flags every later copy of slot nSrcIdx from link nCompareIdx on; never clears a flag.
void T_NAV_TWR_vSetDuplicateFlag(U32 nSrcIdx, U32 nCompareIdx);
void T_NAV_TWR_vScanForDuplicates(void);

void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(S32 bDisable);
S32 *T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane);
// Compares waypoint nSrcIdx with every waypoint from link nCompareIdx on at chart scale nChartScale.
void T_NAV_TWR_vSetDeclutterFlag(U32 nSrcIdx, U32 nCompareIdx, S32 nChartScale, S32 *s32DeclutterTable);
// Rebuilds a table at the scale held in setting fcid.
void T_NAV_TWR_vDeclutterTable(S32 *s32DeclutterTable, FOURCHARID fcid);
void T_NAV_TWR_vDeclutterWaypointsAdd(U32 nAddIndex);
void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable);
// Under RES_NAV_DATA: duplicates and, unless held back, both declutter tables.
void T_NAV_TWR_vInitialScan(void);

// TRUE starts a bulk change; FALSE ends it: the peers hear of it and the derived views are rebuilt.
void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bFlag);
BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void);
// What the tables do after one waypoint was deleted outside a bulk change.
void NAV_vRefreshAfterDeletion(void);
// Clears the switches (tests and a fresh load).
void NAV_vResetSearchState(void);
