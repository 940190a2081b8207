// Shared set-up of the route-travel and man-overboard tests: the current-route fixture with the travel state at
// start, the clicks given, and a way to drop what was recorded so far.
#pragma once
#include <string>

#include "../navroute/route_fixture.h"
#include "nav/travel/nav_travel.h"

class TravelFixture : public RouteTest {
 protected:
  void SetUp() override {
    RouteTest::SetUp();
    NAV_TRAVEL_vResetForTest();
  }
  // "G" and/or "B" for the clicks signalled since the last call.
  static std::string clicks() {
    std::string s;
    if (takeSignal(SEMA_KEYCLICK_GOOD)) s += 'G';
    if (takeSignal(SEMA_KEYCLICK_BAD)) s += 'B';
    return s;
  }
  static void takeAll() {
    menus();
    TEST_takeCalls();
    clicks();
  }
};
