// Stand-in of the unit link's travel and man-overboard reports: recorded in the store's stand-in journal, nothing sent.
#include "accessory/ravendor_route_standin.h"

#include <cstdio>
#include <string>

#include "navdata/neighbours/navdata_calls_standin.h"

U16 U_RAVENDOR_u16SendAddToTravelRoute(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendAddToTravelRoute %04x", nIndex);
  return 0;
}

U16 U_RAVENDOR_u16SendTravelRoute(U32 nIndex, BOOLEAN bReverse) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendTravelRoute %u %d", nIndex, bReverse);
  return 0;
}

U16 U_RAVENDOR_u16SendMOBStart(U16 u16Link) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendMOBStart %04x", u16Link);
  return 0;
}

U16 U_RAVENDOR_u16SendMOBCancel(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendMOBCancel");
  return 0;
}

U16 U_RAVENDOR_u16SendCurrentRoute(const ROUTE *pRoute, BOOLEAN bReverse) {
  std::string sLinks;
  const U32 u32Count = pRoute->nCount <= NAV_ROUTE_POINTS ? pRoute->nCount : NAV_ROUTE_POINTS;
  for (U32 i = 0; i < u32Count; ++i) {
    char ac[8];
    std::snprintf(ac, sizeof ac, " %04x", pRoute->anWaypoint[i]);
    sLinks += ac;
  }
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendCurrentRoute %u hide %u unshared %u reverse %d:%s",
                              static_cast<unsigned>(pRoute->nCount), static_cast<unsigned>(pRoute->bHide),
                              static_cast<unsigned>(pRoute->bRtNotShared), bReverse, sLinks.c_str());
  return 0;
}
