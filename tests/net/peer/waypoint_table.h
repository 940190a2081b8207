// The message both ends of the run between namespaces know: the whole waypoint table of a unit, every slot
// different, as the slice one unit sends another. The images are packed as the sharing code packs them.
#pragma once
#include <cstdio>
#include <vector>

#include "nav/network/nav_network.h"
#include "navdata/records/nav_records.h"

struct WaypointTable {
  std::vector<U8> au8Images;
  DYNAMIC_WAYPOINT_ARRAY_SLICE slice = {};

  explicit WaypointTable(U32 u32Count) : au8Images(u32Count * NAV_WAYPOINT_BYTES) {
    for (U32 i = 0; i < u32Count; ++i) {
      WAYPOINT wp = {};
      wp.u8Status = WP_STATUS_NORMAL;
      wp.bHide = i % 7 == 0;
      wp.u8Icon = static_cast<U8>(i % 40);
      wp.u16Depth = static_cast<U16>(i * 13);
      wp.u32DateTime = 0x5F000000u + i * 61;
      wp.pt = {static_cast<PIXEL>(i) * 6007 - 9000000, 7000000 - static_cast<PIXEL>(i) * 4001};
      std::snprintf(wp.sName, sizeof wp.sName, "WPT %05u", static_cast<unsigned>(i % 100000));
      NAV_vPackWaypoint(&wp, au8Images.data() + i * NAV_WAYPOINT_BYTES);
    }
    slice.eOperation = NAV_NETWORK_OP_ADD;
    slice.nStartIndex = 0;
    slice.nCount = static_cast<S32>(u32Count);
    slice.daWaypoints.nCount = static_cast<S32>(u32Count);
    slice.daWaypoints.pvElements = au8Images.data();
  }
};
