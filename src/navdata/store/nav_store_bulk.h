// Operations on the whole store: the wipe (and the wipe that keeps the peers' view), the heap backup of the
// shared part, writing every slot back, and storing one record received from the PC link.
#pragma once
#include "navdata/records/nav_records.h"

void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale);
void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void);
BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void);
void T_NAV_vSolidStoreAllWaypointsRoutes(void);
// pSource: an 8-byte stream header and its body, both in file order (big-endian); converted in place. A record
// of another type or an index past its table is ignored.
void T_NAV_vConvertAndSaveItem(U8 *pSource);
