// Byte order of single records (no header) for the unit link: a waypoint-table slot or a route between the
// store's tables and the big-endian record layouts.
#pragma once
#include "navdata/records/nav_records.h"

enum : U32 { NAV_GND_WAYPOINT = 2, NAV_GND_ROUTE = 3 };

// Type 2: a 28-byte slot, laid out by its status (a free slot is copied unchanged); type 3: a 128-byte route,
// whose points are converted up to its count. nVersion is not used (callers pass 3).
void T_NAV_DATA_vGNDHostToBigEndian(U32 nVersion, U32 nType, const void *pRecord, U8 *pu8Out);
void T_NAV_DATA_vGNDBigEndianToHost(U32 nVersion, U32 nType, const U8 *pu8In, void *pRecord);
