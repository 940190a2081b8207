// Shared set-up of the group tree tests: the root as start-up builds it, waypoints, groups.
#pragma once
#include <cstring>

#include "kernel/kernel_defs.h"
#include "nav_fixture.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"

class GroupTreeTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    NAV_GROUP_vReset();
    NAV_GROUP_TakeNote();
  }

  static WAYPOINT &slot(U32 n) { return NAV_pWaypointTable()[0][n]; }
  static GROUP_SLOT &group(U32 n) { return *reinterpret_cast<GROUP_SLOT *>(&slot(n)); }

  static GROUP_SLOT header(const char *pcName, bool bLocked = false, bool bHide = false) {
    GROUP_SLOT s{};
    s.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
    s.tHeader.bWpNotShared = bLocked;
    s.tHeader.bHide = bHide;
    s.tHeader.u8Icon = 1;
    s.tHeader.u16ParentIndex = NAV_LINK_NONE;
    s.tHeader.u16FirstBodyIndex = NAV_LINK_NONE;
    std::strncpy(s.tHeader.sName, pcName, sizeof s.tHeader.sName - 1);
    return s;
  }

  static GROUP_SLOT body(U16 u16Next, bool bLocked = false) {
    GROUP_SLOT s{};
    s.tBody.u8Status = WP_STATUS_GROUP_BODY;
    s.tBody.bWpNotShared = bLocked;
    s.tBody.u16NextIndex = u16Next;
    for (U16 &u : s.tBody.u16Item) u = NAV_LINK_NONE;
    return s;
  }

  static U16 buildRoot() { return NAVTEST_u16BuildRoot(); }

  static U16 addWaypoint(const char *pcName, S32 x, bool bLocked = false) {
    WAYPOINT w = waypoint(pcName, x, 1000);
    w.bWpNotShared = bLocked;
    return T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  }

  static U16 newGroup(U16 u16Parent, const char *pcName, bool bHide = false) {
    GROUP_SLOT h = header(pcName, false, bHide);
    h.tHeader.u16ParentIndex = u16Parent;
    h.tHeader.u32DateTime = 77;
    const U16 u16Group = T_NAV_GROUP_DATA_nNewGroup(&h.tHeader);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Parent, u16Group));
    return u16Group;
  }
};

