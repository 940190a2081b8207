#include "nav/nav_vantrel_wendrix_standin.h"

#include <atomic>

namespace {
std::atomic<U32> s_u32Followed{0xFFFF};
}  // namespace

BOOLEAN T_NAV_VANTREL_bIsWendrixUnderNavigation(U32 nIndex) { return nIndex == s_u32Followed ? TRUE : FALSE; }
void NAV_STANDIN_vSetFollowedWendrix(U32 nIndex) { s_u32Followed = nIndex; }
