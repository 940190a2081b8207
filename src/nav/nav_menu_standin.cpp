#include "nav/nav_menu_standin.h"

#include <atomic>

namespace {
std::atomic<U32> s_u32ActiveRoute{0xFFFF};
}  // namespace

BOOLEAN T_NAV_bIsRouteActive(U32 u32Route) { return u32Route == s_u32ActiveRoute ? TRUE : FALSE; }
void NAV_STANDIN_vSetActiveRoute(U32 u32Route) { s_u32ActiveRoute = u32Route; }
