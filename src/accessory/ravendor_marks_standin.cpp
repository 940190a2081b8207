#include "accessory/ravendor_marks_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

U16 U_RAVENDOR_u16SendTargetWaypoint(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendTargetWaypoint %04x", nIndex);
  return 0;
}
U16 U_RAVENDOR_u16SendGridWaypoint(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendGridWaypoint %04x", nIndex);
  return 0;
}
U16 U_RAVENDOR_u16SendTargetCancel(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendTargetCancel");
  return 0;
}
U16 U_RAVENDOR_u16SendGridCancel(void) {
  NAVDATA_STANDIN_vRecordCall("U_RAVENDOR_u16SendGridCancel");
  return 0;
}
