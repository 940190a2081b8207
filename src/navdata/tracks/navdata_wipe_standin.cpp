// Stand-in of the store's wipe: nothing is wiped.
#include "navdata/tracks/navdata_wipe_standin.h"

#include "kernel/log.h"
#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bFlag) {
  log_me("navigation store: wiping all tracks, waypoints and routes is not available yet");
  NAVDATA_STANDIN_vRecordCall("T_NAV_vDeleteAllTracksWaypointsRoutes %d", bFlag);
}
