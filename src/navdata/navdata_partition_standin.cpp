// Stand-in of the route partition pass: the route indexes stay as the route adds leave them.
#include "navdata/navdata_partition_standin.h"

#include "navdata/navdata_calls_standin.h"

void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_TWR_vStatisticRouteStore %d", bOnlyStatistic ? 1 : 0);
}
