// The link box's nav-data attention register (70) and nav command register (368) as the gateway nav-data task
// reads them: which single item a set of attention bits fetches first, and the nav command's two encodings.
#pragma once
#include "corvan/types.h"

enum {
  GW_NDATTN_NEW_WAYPOINT = 0x0001,
  GW_NDATTN_MODIFIED_WAYPOINT = 0x0002,
  GW_NDATTN_DELETED_WAYPOINT = 0x0004,
  GW_NDATTN_TARGET_WAYPOINT = 0x0008,
  GW_NDATTN_GRID_WAYPOINT = 0x0010,
  GW_NDATTN_TRAVEL_WAYPOINT = 0x0020,
  GW_NDATTN_MOB_WAYPOINT = 0x0040,
  GW_NDATTN_NEW_ROUTE = 0x0100,
  GW_NDATTN_EDITED_ROUTE = 0x0200,
  GW_NDATTN_MODIFIED_ROUTE = 0x0400,
  GW_NDATTN_DELETED_ROUTE = 0x0800,
  GW_NDATTN_TRAVEL_ROUTE = 0x1000,
  GW_NDATTN_DELETE_COMMAND = 0x2000,
  GW_NDATTN_SYNC_COMMAND = 0x4000,
  GW_NDATTN_NAV_COMMAND = 0x8000,
  GW_NDATTN_COMMANDS = 0xE000,
  GW_NDATTN_WAYPOINTS = 0x007F,
  GW_NDATTN_ROUTES = 0x1F00,
};

enum {
  GW_NAV_REG_NAV_COMMAND = 368,
  GW_NAV_REG_NEW_WAYPOINT = 369,
  GW_NAV_REG_MODIFIED_WAYPOINT = 370,
  GW_NAV_REG_DELETED_WAYPOINT = 371,
  GW_NAV_REG_TARGET_WAYPOINT = 372,
  GW_NAV_REG_GRID_WAYPOINT = 373,
  GW_NAV_REG_TRAVEL_WAYPOINT = 374,
  GW_NAV_REG_MOB_WAYPOINT = 375,
  GW_NAV_REG_DELETE_COMMAND = 376,
  GW_NAV_REG_SYNC_COMMAND = 377,
};

typedef enum {
  GW_FETCH_NOTHING = 0,  // no item now (no bits, or only route bits while a route is being read)
  GW_FETCH_READ = 1,     // read u16Count registers from u16Register under u16Code; a route: its part 0
  GW_FETCH_CLEAR = 2,    // only bits that nothing serves: write them back to register 70
} GW_FETCH_KIND;

typedef struct {
  GW_FETCH_KIND eKind;
  U16 u16Bit;  // the bit served
  U16 u16Register;
  U16 u16Count;
  U16 u16Code;  // response code of the read
} GW_NAV_FETCH;

// The first item of an attention notice: commands (0x4000, 0x8000, 0x2000), then waypoints (MOB first), then
// routes (travel first) unless a route is being read.
GW_NAV_FETCH GW_NAV_tAttnFetch(U16 u16Flags, BOOLEAN bRouteReading);
// The attention poll of a remote synchronisation serves 0x0001, 0x0004, 0x0100, 0x0800 in that order, and then
// the sync command 0x4000, so that a lone sync command does not leave the task waiting for an exchange it never
// started. Nothing else is fetched there; those bits stay for the notices after the synchronisation.
GW_NAV_FETCH GW_NAV_tSyncAttnFetch(U16 u16Flags, BOOLEAN bRouteReading);

// The grid rotation as a nav command: 0x8000 plus the whole degrees in the low 7 bits.
U16 GW_NAV_u16GridCommand(float fDegrees);
typedef enum { GW_NAVCMD_IGNORED = 0, GW_NAVCMD_COMMAND = 1, GW_NAVCMD_ROTATE_GRID = 2 } GW_NAVCMD_KIND;
// A nav command read from register 368: a plain command (below 256, in *pu16Command) or a grid rotation (in
// *pfDegrees); other high bytes are ignored.
GW_NAVCMD_KIND GW_NAV_eDecodeNavCommand(U16 u16Value, U16 *pu16Command, float *pfDegrees);
