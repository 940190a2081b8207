// Stand-in of the navigation task's store-following services: the settings they own are written, the menus
// they would change do not exist yet; every call goes to the store's stand-in journal.
#include "nav/nav_store_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"
#include "settings/database.h"

void T_NAV_vUpdateCursorWaypoint(U32 nIndex) {
  H_DATABASE_bUpdateValueU32(FCID("ICWP"), nIndex, P_NORMAL);
  NAVDATA_STANDIN_vRecordCall("T_NAV_vUpdateCursorWaypoint %04x", nIndex);
}

void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vUnregister_Last_Saved_Route_Menu");
}

void T_NAV_vRemoveTargetNow(void) {
  H_DATABASE_bUpdateValueU32(FCID("ITWP"), NAV_LINK_NONE, P_NORMAL);
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRemoveTargetNow");
}

void T_NAV_vRemoveGridNow(void) {
  H_DATABASE_bUpdateValueU32(FCID("IGWP"), NAV_LINK_NONE, P_NORMAL);
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRemoveGridNow");
}
