// Stand-in of the track dialogs: counts the requests, opens nothing.
#include "navmgr/navmgr_track_standin.h"

#include <atomic>

#include "kernel/log.h"

namespace {
std::atomic<U32> s_u32Appearance{0}, s_u32Defaults{0};
}

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void) {
  ++s_u32Appearance;
  log_me("nav: the current-track appearance dialog does not exist yet");
}
void T_NAV_EDIT_vTrackDefaultsSetup(void) {
  ++s_u32Defaults;
  log_me("nav: the track defaults dialog does not exist yet");
}
U32 NAVMGR_TRACK_STANDIN_u32Appearance(void) { return s_u32Appearance; }
U32 NAVMGR_TRACK_STANDIN_u32Defaults(void) { return s_u32Defaults; }
