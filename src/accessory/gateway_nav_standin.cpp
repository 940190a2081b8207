// Stand-in of the unit link's navigation-data sharing: the tests' answer.
#include "accessory/gateway_nav_standin.h"

#include <atomic>

namespace {
std::atomic<BOOLEAN> s_bParticipating{FALSE};
}  // namespace

BOOLEAN T_GATEWAY_NAV_bIsParticipating(void) { return s_bParticipating; }
void GATEWAY_NAV_STANDIN_vSetParticipating(BOOLEAN bParticipating) { s_bParticipating = bParticipating; }
