// Stand-in of the go-to the menu task asks for: requests are only counted.
#include "nav/nav_menu_standin.h"

#include <atomic>

namespace {
std::atomic<U32> s_u32GoTo{0};
}  // namespace

void T_NAV_vGoToWaypointInMenu(void) { ++s_u32GoTo; }

U32 NAV_STANDIN_u32GoToCount(void) { return s_u32GoTo; }
void NAV_STANDIN_vResetMenuCalls(void) { s_u32GoTo = 0; }
