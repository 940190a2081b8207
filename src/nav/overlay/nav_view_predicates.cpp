#include "nav/overlay/nav_view_predicates.h"

#include <initializer_list>

namespace {

LAYER_ID viewOf(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE splitOf(SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}

bool oneOf(LAYER_ID eView, std::initializer_list<LAYER_ID> views) {
  for (LAYER_ID v : views) {
    if (v == eView) return true;
  }
  return false;
}

// The views that count in any pane, those that count in the right pane and those that count in the left one.
BOOLEAN inViews(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, std::initializer_list<LAYER_ID> any,
                std::initializer_list<LAYER_ID> right, std::initializer_list<LAYER_ID> left) {
  eView = viewOf(eView);
  if (oneOf(eView, any)) return TRUE;
  eSplit = splitOf(eSplit);
  if (eSplit == SPLIT_RIGHT_WINDOW && oneOf(eView, right)) return TRUE;
  return eSplit == SPLIT_LEFT_WINDOW && oneOf(eView, left) ? TRUE : FALSE;
}

}  // namespace

BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView) {
  return viewOf(eView) == CHART_PLUS_CHART_VIEW_PRIORITY ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView) {
  return oneOf(viewOf(eView), {BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY}) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView) {
  return oneOf(viewOf(eView), {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_CHART_VIEW_PRIORITY, CHART_VIEW_PRIORITY,
                               CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY,
                               RADAR_PLUS_CHART_VIEW_PRIORITY, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY,
                               SATWEATHER_VIEW_PRIORITY, CHART_PLUS_SATWEATHER_VIEW_PRIORITY})
             ? TRUE
             : FALSE;
}

BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return inViews(eView, eSplit, {}, {}, {CHART_PLUS_CHART_VIEW_PRIORITY});
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return inViews(eView, eSplit, {BIRDS_EYE_VIEW_PRIORITY}, {}, {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY});
}

BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return inViews(eView, eSplit, {CHART_VIEW_PRIORITY},
                 {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_CHART_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY,
                  CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY},
                 {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, RADAR_PLUS_CHART_VIEW_PRIORITY,
                  CHART_PLUS_SATWEATHER_VIEW_PRIORITY});
}

BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return inViews(eView, eSplit,
                 {CHART_PLUS_CHART_VIEW_PRIORITY, CHART_VIEW_PRIORITY, SATWEATHER_VIEW_PRIORITY,
                  CHART_PLUS_SATWEATHER_VIEW_PRIORITY},
                 {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY},
                 {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, RADAR_PLUS_CHART_VIEW_PRIORITY});
}

BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return inViews(eView, eSplit,
                 {BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_CHART_VIEW_PRIORITY,
                  CHART_VIEW_PRIORITY, SATWEATHER_VIEW_PRIORITY, CHART_PLUS_SATWEATHER_VIEW_PRIORITY},
                 {CHART_PLUS_2D_VIEW_PRIORITY, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY},
                 {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, RADAR_PLUS_CHART_VIEW_PRIORITY});
}
