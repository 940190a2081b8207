// The linked unit played by the test on one of the twin's endpoints: it writes its waypoints and routes into the
// box's store as a unit shares them, and reads back what the store holds.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "accessory/gateway_nav_records.h"
#include "linkbox_twin.h"
#include "navdata/records/nav_hash.h"

// Shared waypoints by hash and routes by name with the names of their points.
struct LinkSharedSet {
  std::multiset<U16> waypoints;
  std::map<std::string, std::vector<std::string>> routes;
};

inline std::string LINK_name(const char *pc, size_t n) { return std::string(pc, strnlen(pc, n)); }

class LinkBoxPeer : public LinkBoxEndpoint {
 public:
  using LinkBoxEndpoint::LinkBoxEndpoint;
  // A new waypoint, with this unit's shared and locked counts as it announces them.
  void writeWaypoint(const WAYPOINT &w) {
    std::vector<U16> regs(GW_NAV_WAYPOINT_REGISTERS);
    GW_NAV_vPutWaypoint(regs.data(), &w);
    regs.insert(regs.end(), {10, 0});
    writeRegisters(369, regs);
  }
  // A new route in the new-route area: head, parts of six points, closing part.
  void writeRoute(const char *pcName, const std::vector<WAYPOINT> &points) {
    const U16 u16Last = static_cast<U16>((points.size() + 5) / 6 + 1);
    std::vector<U16> head = {0, u16Last, 0, 0, static_cast<U16>(points.size()), 0x0A0B, 0x0C0D};
    head.resize(17);
    char acName[20] = {};
    std::memcpy(acName, pcName, std::min<size_t>(std::strlen(pcName), sizeof acName));
    GW_NAV_vPutText(head.data() + 7, acName, 20);
    writeRegisters(384, head);
    for (U16 u16Part = 1; u16Part < u16Last; ++u16Part) {
      const size_t first = 6u * (u16Part - 1), n = std::min<size_t>(6, points.size() - first);
      std::vector<U16> part = {u16Part, u16Last, static_cast<U16>(n)};
      for (size_t i = 0; i < n; ++i) {
        U16 au16[GW_NAV_WAYPOINT_REGISTERS];
        GW_NAV_vPutWaypoint(au16, &points[first + i]);
        part.insert(part.end(), au16, au16 + GW_NAV_WAYPOINT_REGISTERS);
      }
      writeRegisters(static_cast<U16>(384 + u16Part), part);
    }
    writeRegisters(static_cast<U16>(384 + u16Last), {u16Last, u16Last, 0, 10, 0, 2, 0});
  }
  // What the box's store holds, read through its sync lists.
  LinkSharedSet store() {
    LinkSharedSet t;
    const std::vector<U16> held = readRegisters(50, 2);
    for (U16 k = 1; k <= held[0]; ++k) {
      WAYPOINT w;
      GW_NAV_vGetWaypoint(readRegisters(static_cast<U16>(0x1000 + k), GW_NAV_WAYPOINT_REGISTERS).data(), &w);
      t.waypoints.insert(T_NAV_TWR_u16HashWaypoint(&w));
    }
    for (U16 k = 1; k <= held[1]; ++k) {
      ROUTE_MULTI_MESSAGE in;
      GW_NAV_vStartRoute(&in, GW_ROUTE_PLAIN, FALSE, nullptr, nullptr);
      GW_PART_RESULT eRead = GW_PART_MORE;
      GW_NAV_CLOSING closing{};
      std::vector<std::string> points;
      while (eRead == GW_PART_MORE) {
        const int nRead = GW_NAV_nPartRegisters(&in, GW_ROUTE_PLAIN, TRUE);
        const std::vector<U16> part =
            readRegisters(static_cast<U16>(0x2000 + 32 * k + in.u16Message_Number), static_cast<U16>(nRead));
        eRead = GW_NAV_eTakeRoutePart(&in, GW_ROUTE_PLAIN, part.data(), nRead,
                                      [](WAYPOINT *p, void *pv) {
                                        static_cast<std::vector<std::string> *>(pv)->push_back(
                                            LINK_name(p->sName, sizeof p->sName));
                                        return U16{0};
                                      },
                                      &points, &closing);
      }
      EXPECT_EQ(eRead, GW_PART_CLOSED);
      t.routes[LINK_name(in.tNew_Route.sName, sizeof in.tNew_Route.sName)] = points;
    }
    return t;
  }
};
