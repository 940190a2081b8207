// Stand-in of the gateway nav-data task's bulk operations (synchronisation runs) until they are written. The
// task's accessors and the senders are real (accessory/gateway_nav.h, accessory/u_ravendor.h, included here for
// the callers of all three).
#pragma once
#include <string>

#include "accessory/gateway_nav.h"
#include "accessory/u_ravendor.h"
#include "navdata/records/nav_records.h"

// The link's bulk deletion with its progress view; journalled.
void T_GATEWAY_NAV_vStartBulkDeleteAll(void);
// Deletes the shared data on the unit link; the stand-in records the request.
void T_GATEWAY_NAV_vDeleteSharedNavData(void);

// Offers new items to the linked unit: the marked waypoint slots (U8[3000]) and routes (U8[50]); takes the
// lists over (either may be NULL). The stand-in has no link: it records the counts and marks, then frees them.
void T_GATEWAY_NAV_vStartBulkAdd(U16 u16Waypoints, U8 *pu8Waypoints, U16 u16Routes, U8 *pu8Routes);
// Test hook: the last bulk add as "waypoints N [slots] routes M [routes]".
std::string RAVENDOR_STANDIN_sLastBulkAdd(void);


// Bulk share or lock reports: per route index / waypoint slot 1 now shared, 2 now locked, 0 unchanged. The lists
// are taken over (either may be NULL with count 0); the stand-in journals the counts and entries, then frees them.
void T_GATEWAY_NAV_vStartBulkShare(U16 u16Routes, U8 *pu8Routes, U16 u16Waypoints, U8 *pu8Waypoints);
void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16Waypoints, U8 *pu8Waypoints);
void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16Routes, U8 *pu8Routes);
// Test hook: the last bulk share report ("share routes N [i=v] waypoints M [i=v]", "waypoint share …",
// "route share …"; "" when none since the last call), taken.
std::string RAVENDOR_STANDIN_sLastBulkShare(void);
