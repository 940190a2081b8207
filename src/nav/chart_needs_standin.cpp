// Stand-in of the saved-track drawing the chart task needs: saved tracks draw nothing and are counted.
#include "nav/chart_needs_standin.h"

#include <atomic>

namespace {

std::atomic<U32> s_u32TrackRenders{0};

}  // namespace

void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *, BOOLEAN) { ++s_u32TrackRenders; }
U32 NAV_CHART_STANDIN_u32TakeTrackRenders(void) { return s_u32TrackRenders.exchange(0); }
