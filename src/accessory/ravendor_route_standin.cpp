// Stand-in of the unit link's travelled-route append: recorded in the store's stand-in journal, nothing sent.
#include "accessory/ravendor_route_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

U16 U_RAVENDOR_u16SendAddToTravelRoute(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendAddToTravelRoute %04x", nIndex);
  return 0;
}
