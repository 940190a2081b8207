// Waypoints and routes as the link box holds them: a waypoint in 15 registers, the own counts that ride along,
// and a route as a numbered series of parts (header, point parts of up to 6 waypoints, closing status) passed
// through one register window. Both directions share the part arithmetic; every number read from the box is
// checked before it indexes anything.
#pragma once
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

enum {
  GW_NAV_WAYPOINT_REGISTERS = 15,
  GW_NAV_COUNTS_REGISTERS = 2,
  GW_NAV_POINTS_PER_PART = 6,
  GW_NAV_HEADER_REGISTERS = 17,
  GW_NAV_DOUBLE_HEADER_REGISTERS = 31,
  GW_NAV_CLOSING_WRITE_REGISTERS = 7,
  GW_NAV_CLOSING_READ_REGISTERS = 11,
  GW_NAV_LINK_WAYPOINTS = 2950,
  GW_NAV_LINK_ROUTES = 50,
  GW_NAV_REVERSE_TRAVEL = 0x10000,  // added to a travelled route's count
};

// Register windows of the route messages: part k at base + k.
enum {
  GW_NAV_WIN_NEW_ROUTE = 384,
  GW_NAV_WIN_EDITED_ROUTE = 416,
  GW_NAV_WIN_MODIFIED_ROUTE = 448,
  GW_NAV_WIN_DELETED_ROUTE = 496,
  GW_NAV_WIN_TRAVEL_ROUTE = 528,
  GW_NAV_WIN_SYNC_ROUTE = 0x2000,     // + 32 r + k, r 1-based
  GW_NAV_WIN_TRACKED_ROUTE = 0x4000,  // + 32 s + k, s 0-based
};

typedef struct {
  BOOLEAN bActive;
  BOOLEAN bOldNotNew;  // the old route's points are being transferred
  U16 u16Message_Number;
  U16 u16Max_Messages;  // number of the closing part
  ROUTE tOld_Route;
  ROUTE tNew_Route;
  U16 u16Waypoint_Count;  // points in the current part
  U16 u16Index_Offset;    // 6 x parts spent on the old route's points
} ROUTE_MULTI_MESSAGE;

typedef enum {
  GW_ROUTE_PLAIN = 0,     // new, deleted or travelled route: one route's points
  GW_ROUTE_EDITED = 1,    // double header, the old route's points only
  GW_ROUTE_MODIFIED = 2,  // double header, old points then new points
} GW_ROUTE_KIND;

// The closing part as read from the box.
typedef struct {
  U32 u32Sequence;
  U16 u16HeldWaypoints, u16HeldRoutes;
  U16 u16OtherSharedWaypoints, u16OtherLockedWaypoints;
  U16 u16OtherSharedRoutes, u16OtherLockedRoutes;
} GW_NAV_CLOSING;

// Register images: pu16 holds the record's registers as numbers (the bus order is the codec's).
void GW_NAV_vPutWaypoint(U16 *pu16 /*[15]*/, const WAYPOINT *pWaypoint);
// A waypoint read from the box: shared and not hidden, status the low 6 bits of register 0.
void GW_NAV_vGetWaypoint(const U16 *pu16 /*[15]*/, WAYPOINT *pWaypoint);
// Text two characters to a register, the earlier in the high byte.
void GW_NAV_vPutText(U16 *pu16, const char *pcText, int nChars);
void GW_NAV_vGetText(const U16 *pu16, char *pcText, int nChars);

// The same in a bus write buffer / read reply, registers counted from the message's first register.
void T_GATEWAY_NAV_vInsertWayPoint(U8 *pu8Buffer, int nFirstRegister, const WAYPOINT *pWaypoint);
void T_GATEWAY_NAV_vExtractWayPoint(const U8 *pu8Reply, int nFirstRegister, WAYPOINT *pWaypoint);
// This unit's shared and locked waypoint counts, as the store counts them now.
void T_GATEWAY_NAV_vInsertWayPointStatus(U8 *pu8Buffer, int nFirstRegister);

// Points of a count word: its low 16 bits (a travelled route carries its direction above).
U16 GW_NAV_u16Points(U32 nCount);
// Number of the closing part from the count words of the route whose points go first (the only route of a plain
// transfer) and of the new route: ceil(points / 6) + 1, plus ceil(new points / 6) for a modified route.
U16 GW_NAV_u16LastPart(GW_ROUTE_KIND eKind, U32 nFirstCount, U32 nNewCount);
// Free slots of the box from its held count: never negative.
S16 GW_NAV_s16Free(U16 u16Held, U16 u16Max);

// Starts a transfer: clears the message, marks it active, copies the routes (either may be null) and sets the
// closing part number. Old-not-new for edited, modified and deleted routes (bOldFirst).
void GW_NAV_vStartRoute(ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, BOOLEAN bOldFirst, const ROUTE *pOld,
                        const ROUTE *pNew);
// After a good part: the next part number and its point count. TRUE when the closing part was the one done.
BOOLEAN GW_NAV_bAdvanceRoute(ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind);
// Registers of the current part: header 17 (31 double), closing 7 written / 11 read, else 3 + 15 per point.
int GW_NAV_nPartRegisters(const ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, BOOLEAN bRead);
// The route whose points the current part carries.
ROUTE *GW_NAV_pPointRoute(ROUTE_MULTI_MESSAGE *pMsg);

// The register image of the current part to be written. Points are looked up in the store; a link naming no
// stored waypoint leaves its 15 registers zero. Returns the register count.
int GW_NAV_nBuildRoutePart(const ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, U16 *pu16 /*[123]*/);
// Builds the current part as a bus write to base + part number (null when it cannot be built).
U8 *T_GATEWAY_NAV_pSetupRouteWriteMsg(const ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, U16 u16FirstRegister);

// Where a point read from the box goes: the slot it is stored in (0xFFFF when refused).
typedef U16 (*GW_NAV_PLACE_POINT)(WAYPOINT *pWaypoint, void *pvContext);
typedef enum { GW_PART_BAD = 0, GW_PART_MORE = 1, GW_PART_CLOSED = 2 } GW_PART_RESULT;
// Takes one part read into the message (nRegisters read): checks its part number, counts and point numbers
// against what the message expects, places each point and advances. The closing part fills pClosing.
// GW_PART_BAD (logged, nothing indexed) for a part that does not fit.
GW_PART_RESULT GW_NAV_eTakeRoutePart(ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, const U16 *pu16,
                                     int nRegisters, GW_NAV_PLACE_POINT pfnPlace, void *pvContext,
                                     GW_NAV_CLOSING *pClosing);

// A waypoint window read from the box. New and deleted waypoint (20 registers): link sequence number, waypoints
// held by the box, the other unit's shared and locked waypoints, the waypoint. Modified waypoint (33): sequence,
// held, the waypoint before and after the change (tAfter). Target, grid, travel and man-overboard (15): the
// waypoint alone (bHasCounts FALSE).
typedef struct {
  BOOLEAN bHasCounts;
  U32 u32Sequence;
  U16 u16HeldWaypoints;
  U16 u16OtherShared, u16OtherLocked;
  WAYPOINT tWaypoint;
  WAYPOINT tAfter;
} GW_NAV_WAYPOINT_WINDOW;
// FALSE (logged) when the reply's register count does not fit the window (nWindowRegisters 15, 20 or 33).
BOOLEAN GW_NAV_bTakeWaypointWindow(int nWindowRegisters, const U16 *pu16, int nRegisters, GW_NAV_WAYPOINT_WINDOW *p);
