// Stand-in of the autopilot link's recorded-path navigation flag: the tests' answer.
#include "autopilot/vantrel_wendrix_standin.h"

#include <atomic>

namespace {
std::atomic<BOOLEAN> s_bActive{FALSE};
}  // namespace

BOOLEAN U_NAV_VANTREL_bIsWendrixNavActive(void) { return s_bActive; }
void VANTREL_WENDRIX_STANDIN_vSetActive(BOOLEAN bActive) { s_bActive = bActive; }
