// Stand-in of the unit link's travel and man-overboard reports: recorded in the store's stand-in journal, nothing sent.
#include "accessory/ravendor_route_standin.h"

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
