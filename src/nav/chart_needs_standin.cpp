// Stand-in of the view predicates and the saved-track drawing the chart task needs: the predicates follow the
// views' table from 'CVEW' and the current split; saved tracks draw nothing and are counted.
#include "nav/chart_needs_standin.h"

#include <atomic>

#include "settings/database.h"

namespace {

std::atomic<U32> s_u32TrackRenders{0};

S32 viewOf(LAYER_ID eView) {
  if (eView != UNKNOWN_VIEW) return eView;
  S32 s32View = 0;
  H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
  return s32View;
}

}  // namespace

BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const S32 v = viewOf(eView);
  const S32 s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  switch (v) {
    case CHART_VIEW_PRIORITY:
      return TRUE;
    case CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY:
    case CHART_PLUS_CHART_VIEW_PRIORITY:
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY:
      return s == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    case CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY:
    case RADAR_PLUS_CHART_VIEW_PRIORITY:
    case CHART_PLUS_SATWEATHER_VIEW_PRIORITY:
      return s == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView) {
  return viewOf(eView) == CHART_PLUS_CHART_VIEW_PRIORITY ? TRUE : FALSE;
}

void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *, BOOLEAN) { ++s_u32TrackRenders; }
U32 NAV_CHART_STANDIN_u32TakeTrackRenders(void) { return s_u32TrackRenders.exchange(0); }
