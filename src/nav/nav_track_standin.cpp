// Stand-in of the current breadcrumb track: none is recorded unless a test hands one in.
#include "nav/nav_track_standin.h"

#include <atomic>

namespace {
std::atomic<TRACK *> s_pTrack{nullptr};
}

TRACK *T_NAV_pGetCurrentTrackPtr(void) { return s_pTrack; }

void NAV_TRACK_STANDIN_vSetCurrentTrack(TRACK *pTrack) { s_pTrack = pTrack; }
