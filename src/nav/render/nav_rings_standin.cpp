#include "nav/render/nav_rings_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *, POINT *pt) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vDrawCastingRings %d %d", pt->x, pt->y);
}
