// The eight view predicates over the views that show navigation objects and the three kinds of pane, and the
// current view and split taken from 'CVEW' and 'CVAS'.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "nav/overlay/nav_view_predicates.h"
#include "settings/database.h"

namespace {

constexpr S32 kAny = 0;
using Pane = std::pair<LAYER_ID, SPLIT_WINDOW_TYPE>;

struct Predicate {
  const char *pcName;
  BOOLEAN (*pfn)(LAYER_ID, SPLIT_WINDOW_TYPE);
  std::set<Pane> panes;  // the true ones; kAny for every pane of the view
};

BOOLEAN chartPlusChart(LAYER_ID v, SPLIT_WINDOW_TYPE) { return T_NAV_bIsMyChartPlusChartView(v); }
BOOLEAN birdsEye(LAYER_ID v, SPLIT_WINDOW_TYPE) { return T_NAV_bIsMyBirdsEyeView(v); }
BOOLEAN chart(LAYER_ID v, SPLIT_WINDOW_TYPE) { return T_NAV_bIsMyChartView(v); }

const Predicate kPredicates[] = {
    {"ChartPlusChart", chartPlusChart, {{26, kAny}}},
    {"BirdsEye", birdsEye, {{23, kAny}, {25, kAny}}},
    {"Chart", chart, {{25, kAny}, {26, kAny}, {28, kAny}, {29, kAny}, {35, kAny}, {66, kAny}, {104, kAny},
                      {105, kAny}, {106, kAny}}},
    {"ChartPlusChartLeft", T_NAV_bIsMyChartPlusChartLeftView, {{26, 2}}},
    {"BirdsEyeCursor", T_NAV_bIsMyBirdsEyeCursorView, {{23, kAny}, {25, 2}}},
    {"ChartMain", T_NAV_bIsMyChartMainView,
     {{28, kAny}, {25, 3}, {26, 3}, {35, 3}, {104, 3}, {29, 2}, {66, 2}, {106, 2}}},
    {"ChartCursor", T_NAV_bIsMyChartCursorView,
     {{26, kAny}, {28, kAny}, {105, kAny}, {106, kAny}, {25, 3}, {35, 3}, {104, 3}, {29, 2}, {66, 2}}},
    {"View", T_NAV_bIsMyView,
     {{23, kAny}, {25, kAny}, {26, kAny}, {28, kAny}, {105, kAny}, {106, kAny}, {35, 3}, {104, 3}, {29, 2}, {66, 2}}},
};

const LAYER_ID kViews[] = {23, 25, 26, 28, 29, 35, 66, 104, 105, 106, 49, 34};

bool expected(const Predicate &p, LAYER_ID v, SPLIT_WINDOW_TYPE s) {
  return p.panes.count({v, kAny}) != 0 || p.panes.count({v, s}) != 0;
}

TEST(ViewPredicates, AnswerForEveryViewAndPane) {
  for (const Predicate &p : kPredicates) {
    for (LAYER_ID v : kViews) {
      for (SPLIT_WINDOW_TYPE s : {SPLIT_FULL_WINDOW, SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW}) {
        EXPECT_EQ(p.pfn(v, s) != FALSE, expected(p, v, s)) << p.pcName << " view " << v << " split " << s;
      }
    }
  }
}

TEST(ViewPredicates, UnknownMeansTheCurrentViewAndSplit) {
  H_DATABASE_vEmptyForTest();
  for (const Predicate &p : kPredicates) {
    for (LAYER_ID v : kViews) {
      for (SPLIT_WINDOW_TYPE s : {SPLIT_FULL_WINDOW, SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW}) {
        H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), static_cast<U32>(v), P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NO_TIMEOUT);
        H_DATABASE_bUpdateEverythingU32(FCID("CVAS"), static_cast<U32>(s), P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NO_TIMEOUT);
        EXPECT_EQ(p.pfn(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE, expected(p, v, s)) << p.pcName << " " << v << " " << s;
        // A given view with the current split, and the current view with a given split.
        EXPECT_EQ(p.pfn(v, UNKNOWN_SPLIT), p.pfn(v, s)) << p.pcName;
        EXPECT_EQ(p.pfn(UNKNOWN_VIEW, s), p.pfn(v, s)) << p.pcName;
      }
    }
  }
  H_DATABASE_vEmptyForTest();
}

}  // namespace
