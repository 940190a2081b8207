#include "nav/cursor/nav_target_grid.h"

#include "accessory/u_ravendor.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

namespace {

constexpr U32 kNoLink = 0xFFFF;

// One of the two marks: its key, its quick item and what the linked unit is sent.
struct Mark {
  const char *pcKey;
  const ARRAY_OF_STRING_PTRS *pTitle;
  const ICON *pIcon;
  MENU_PRIORITY ePriority;
  MENU_FUNCTION pfnRemove;
  U16 (*pfnSend)(U32);
  U16 (*pfnCancel)(void);
};
const Mark kTarget = {"ITWP",           &Remove_Target, &RemoveTarg_icon, MENU_REMOVE_TARGET, T_NAV_vRemoveTarget,
                      U_RAVENDOR_u16SendTargetWaypoint, U_RAVENDOR_u16SendTargetCancel};
const Mark kGrid = {"IGWP",           &Remove_Grid, &RemoveGrid_icon, MENU_REMOVE_GRID, T_NAV_vRemoveGrid,
                    U_RAVENDOR_u16SendGridWaypoint, U_RAVENDOR_u16SendGridCancel};

void put(const Mark &m, U32 u32Link) {
  H_DATABASE_bUpdateEverythingU32(NAV_fcid(m.pcKey), u32Link, P_NORMAL, D_WAYPOINT, nullptr, DB_NO_TIMEOUT);
}
// A key that cannot be read counts as none.
U32 linkOf(const char *pcKey) {
  U32 u32 = kNoLink;
  return H_DATABASE_bFetchU32(NAV_fcid(pcKey), &u32, nullptr, nullptr) ? u32 : kNoLink;
}

void removeNow(const Mark &m) {
  put(m, kNoLink);
  NAV_vRemoveFromNavViews(m.pTitle);
}

void set(const Mark &m, const Mark &other, U32 u32Waypoint, bool bTellLink) {
  put(m, u32Waypoint);
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterHotActionMenu(m.pTitle, m.pIcon, m.ePriority, m.pfnRemove, FALSE, M_BASIC, v.eView, v.eSplit);
  }
  if (linkOf(other.pcKey) != kNoLink) {
    removeNow(other);
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  }
  if (bTellLink) m.pfnSend(u32Waypoint);
}

void remove(const Mark &m) {
  removeNow(m);
  m.pfnCancel();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

}  // namespace

void T_NAV_vTargetWaypoint(U32 nIndex) { set(kTarget, kGrid, nIndex, true); }
void T_NAV_vTargetCursorWaypoint(void) { set(kTarget, kGrid, linkOf("ICWP"), true); }
void T_NAV_vTargetLastWaypoint(void) { set(kTarget, kGrid, linkOf("CLWC"), true); }
void T_NAV_vAddWaypointTarget(U32 nIndex) { set(kTarget, kGrid, nIndex, false); }
void T_NAV_vGridWaypoint(U32 nIndex) { set(kGrid, kTarget, nIndex, true); }
void T_NAV_vGridCursorWaypoint(void) { set(kGrid, kTarget, linkOf("ICWP"), true); }
void T_NAV_vGridLastWaypoint(void) { set(kGrid, kTarget, linkOf("CLWC"), true); }
void T_NAV_vAddWaypointGrid(U32 nIndex) { set(kGrid, kTarget, nIndex, false); }

void T_NAV_vRemoveTarget(void) { remove(kTarget); }
void T_NAV_vRemoveGrid(void) { remove(kGrid); }
void T_NAV_vRemoveTargetNow(void) { removeNow(kTarget); }
void T_NAV_vRemoveGridNow(void) { removeNow(kGrid); }
