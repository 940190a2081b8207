// Stand-in of the record conversions of the unit link and card files (big-endian record form), built on the
// store's own record images until the conversion module is written.
#pragma once
#include "navdata/records/nav_records.h"

enum : U32 { NAV_GND_WAYPOINT = 2, NAV_GND_ROUTE = 3 };

// Type 2: a 28-byte waypoint-table slot; type 3: a 128-byte route. A free slot (status 0) is not converted.
void T_NAV_DATA_vGNDHostToBigEndian(U32 nVersion, U32 nType, const void *pRecord, U8 *pu8Out);
void T_NAV_DATA_vGNDBigEndianToHost(U32 nVersion, U32 nType, const U8 *pu8In, void *pRecord);
