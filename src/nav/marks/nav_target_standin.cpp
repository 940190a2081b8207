// Stand-in of the target removal of the quick menu: the key and the items change as the real one will; the
// linked unit is not told, as no unit link exists yet.
#include "nav/marks/nav_target_standin.h"

#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

void T_NAV_vRemoveTarget(void) {
  H_DATABASE_bUpdateEverythingU32(FCID("ITWP"), 0xFFFF, P_NORMAL, D_WAYPOINT, nullptr, DB_NO_TIMEOUT);
  for (const VIEW_AND_SPLIT &v : s_aNavViews) U_MENU_bUnregisterHotMenuItem(&Remove_Target, v.eView, v.eSplit);
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRemoveTarget");
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
