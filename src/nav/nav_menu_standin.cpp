// Stand-in of the go-to the menu task asks for: requests are only counted.
#include "nav/nav_menu_standin.h"

#include <atomic>

namespace {
std::atomic<U32> s_u32GoTo{0};
std::atomic<U32> s_u32ActiveRoute{0xFFFF};
std::atomic<U16> s_u16LastGoTo{0xFFFF};
}  // namespace

void T_NAV_vGoToWaypoint(U16 u16Link) {
  ++s_u32GoTo;
  s_u16LastGoTo = u16Link;
}
BOOLEAN T_NAV_bIsRouteActive(U32 u32Route) { return u32Route == s_u32ActiveRoute ? TRUE : FALSE; }
void NAV_STANDIN_vSetActiveRoute(U32 u32Route) { s_u32ActiveRoute = u32Route; }
U16 NAV_STANDIN_u16LastGoTo(void) { return s_u16LastGoTo; }

void T_NAV_vGoToWaypointInMenu(void) { ++s_u32GoTo; }

U32 NAV_STANDIN_u32GoToCount(void) { return s_u32GoTo; }
void NAV_STANDIN_vResetMenuCalls(void) {
  s_u32GoTo = 0;
  s_u16LastGoTo = 0xFFFF;
}
