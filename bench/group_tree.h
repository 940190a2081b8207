// A store of 2,400 waypoints filed in 250 groups, whose headers and bodies share the 3,000 own slots with the
// waypoints: the root in slot 0 with its shared chain listing the groups, each group one body of about ten.
#pragma once
#include <algorithm>
#include <cstring>

#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"

namespace group_tree {

inline constexpr U32 kGroups = 250;
inline constexpr U32 kWaypoints = 2400;
inline constexpr U32 kRootBodies = (kGroups + 11) / 12;
inline constexpr U32 kFirstGroup = 1 + kRootBodies;
inline constexpr U32 kFirstGroupBody = kFirstGroup + kGroups;
inline constexpr U32 kFirstWaypoint = kFirstGroupBody + kGroups;

inline GROUP_SLOT &slot(U32 n) { return *reinterpret_cast<GROUP_SLOT *>(&NAV_pWaypointTable()[0][n]); }

inline void vBody(U32 n, U16 u16Next, bool bLocked) {
  GROUP_BODY &b = slot(n).tBody;
  std::memset(&b, 0, sizeof b);
  b.u8Status = WP_STATUS_GROUP_BODY;
  b.bWpNotShared = bLocked;
  b.u16NextIndex = u16Next;
  std::fill(std::begin(b.u16Item), std::end(b.u16Item), NAV_LINK_NONE);
}

inline void vHeader(U32 n, U16 u16FirstBody) {
  GROUP_HEADER &h = slot(n).tHeader;
  std::memset(&h, 0, sizeof h);
  h.u8Status = WP_STATUS_GROUP_HEADER;
  h.u16ParentIndex = NAV_LINK_NONE;
  h.u16FirstBodyIndex = u16FirstBody;
}

inline void vBuildTree() {
  NAV_vClearTables();
  vHeader(0, NAV_LINK_GROUP | 1);
  for (U32 b = 0; b < kRootBodies; ++b) {
    vBody(1 + b, b + 1 < kRootBodies ? static_cast<U16>(NAV_LINK_GROUP | (2 + b)) : 0xCFFF, false);
  }
  vBody(2999, NAV_LINK_NONE, true);
  for (U32 g = 0; g < kGroups; ++g) {
    slot(1 + g / 12).tBody.u16Item[g % 12] = static_cast<U16>(NAV_LINK_GROUP | (kFirstGroup + g));
    vHeader(kFirstGroup + g, static_cast<U16>(NAV_LINK_GROUP | (kFirstGroupBody + g)));
    vBody(kFirstGroupBody + g, NAV_LINK_NONE, false);
  }
  for (U32 w = 0; w < kWaypoints; ++w) {
    WAYPOINT &wp = NAV_pWaypointTable()[0][kFirstWaypoint + w];
    wp.u8Status = WP_STATUS_NORMAL;
    wp.u32DateTime = 1;
    const U32 g = w % kGroups;
    slot(kFirstGroupBody + g).tBody.u16Item[w / kGroups] = static_cast<U16>(kFirstWaypoint + w);
  }
  NAV_GROUP_vSetRootGroup(NAV_LINK_GROUP);
}

}  // namespace group_tree
