// Waypoints and routes on the link box: the 15-register waypoint, the part series of a route both ways, and the
// checks on parts read from the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_regs.h"

namespace {

WAYPOINT wp(const char *pcName, S32 x, S32 y) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u8Icon = 7;
  w.u16Depth = 1234;
  w.u32DateTime = 0x12345678;
  w.pt.x = x;
  w.pt.y = y;
  std::memcpy(w.sName, pcName, std::min(std::strlen(pcName), sizeof w.sName));
  return w;
}

ROUTE route(U32 nPoints, const char *pcName = "R") {
  ROUTE r{};
  r.nCount = nPoints;
  r.u32DateTime = 99;
  std::memcpy(r.sName, pcName, std::min(std::strlen(pcName), sizeof r.sName));
  for (U32 i = 0; i < nPoints; ++i) r.anWaypoint[i] = static_cast<U16>(i);
  return r;
}

// Writes a whole route message: the register count of each part in order.
std::vector<int> writeAll(GW_ROUTE_KIND eKind, const ROUTE *pOld, const ROUTE *pNew, bool bOldFirst,
                          std::vector<std::vector<U16>> *pParts = nullptr) {
  ROUTE_MULTI_MESSAGE msg;
  GW_NAV_vStartRoute(&msg, eKind, bOldFirst, pOld, pNew);
  std::vector<int> counts;
  for (int guard = 0; guard < 20; ++guard) {
    U16 au16[93];
    const int n = GW_NAV_nBuildRoutePart(&msg, eKind, au16);
    counts.push_back(n);
    if (pParts != nullptr) pParts->emplace_back(au16, au16 + n);
    if (GW_NAV_bAdvanceRoute(&msg, eKind)) return counts;
  }
  ADD_FAILURE() << "never closed";
  return counts;
}

TEST(GatewayNavRecords, WaypointTravelsInFifteenRegistersAndComesBackShared) {
  WAYPOINT w = wp("TWELVECHARSX", -5, 400000);
  w.bHide = 1;
  w.bWpNotShared = 1;
  U16 au16[15];
  GW_NAV_vPutWaypoint(au16, &w);
  EXPECT_EQ(au16[0], 1);  // flags not carried
  EXPECT_EQ(au16[9], ('T' << 8) | 'W');
  EXPECT_EQ(au16[14], ('S' << 8) | 'X');  // 12 characters, no terminator
  EXPECT_EQ(GW_REGS_u32Get32(au16 + 5), 0xFFFFFFFBu);
  WAYPOINT back;
  GW_NAV_vGetWaypoint(au16, &back);
  EXPECT_EQ(back.bHide, 0);
  EXPECT_EQ(back.bWpNotShared, 0);
  w.bHide = 0;
  w.bWpNotShared = 0;
  EXPECT_EQ(std::memcmp(&back, &w, sizeof w), 0);
}

TEST(GatewayNavRecords, PartSeriesOfRoutes) {
  const struct {
    GW_ROUTE_KIND eKind;
    U32 nOld, nNew;
    std::vector<int> counts;
  } cases[] = {
      {GW_ROUTE_PLAIN, 0, 0, {17, 7}},
      {GW_ROUTE_PLAIN, 0, 6, {17, 93, 7}},
      {GW_ROUTE_PLAIN, 0, 50, {17, 93, 93, 93, 93, 93, 93, 93, 93, 33, 7}},
      {GW_ROUTE_MODIFIED, 7, 3, {31, 93, 18, 48, 7}},
      {GW_ROUTE_MODIFIED, 0, 3, {31, 48, 7}},
      {GW_ROUTE_EDITED, 7, 7, {31, 93, 18, 7}},
  };
  for (const auto &c : cases) {
    const ROUTE tOld = route(c.nOld), tNew = route(c.nNew);
    const bool bOldFirst = c.eKind != GW_ROUTE_PLAIN;
    EXPECT_EQ(writeAll(c.eKind, &tOld, &tNew, bOldFirst), c.counts) << c.eKind << " " << c.nOld << " " << c.nNew;
  }
}

TEST(GatewayNavRecords, ModifiedRouteSendsOldPointsThenNewFromPointZero) {
  for (U32 i = 0; i < 10; ++i) NAV_pWaypointTable()[0][i] = wp("P", static_cast<S32>(i), 0);
  ROUTE tOld = route(7), tNew = route(3);
  for (U32 i = 0; i < 3; ++i) tNew.anWaypoint[i] = static_cast<U16>(7 + i);
  std::vector<std::vector<U16>> parts;
  writeAll(GW_ROUTE_MODIFIED, &tOld, &tNew, true, &parts);
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0][1], 4);  // last part number in every part
  EXPECT_EQ(GW_REGS_u32Get32(&parts[0][3]), 7u);
  EXPECT_EQ(GW_REGS_u32Get32(&parts[0][17]), 3u);
  EXPECT_EQ(parts[2][2], 1);                                // old point 6
  EXPECT_EQ(GW_REGS_u32Get32(&parts[2][3 + 5]), 6u);
  EXPECT_EQ(parts[3][2], 3);                                // new points 0-2
  EXPECT_EQ(GW_REGS_u32Get32(&parts[3][3 + 5]), 7u);
  EXPECT_EQ(GW_REGS_u32Get32(&parts[3][3 + 30 + 5]), 9u);
  std::memset(NAV_pWaypointTable(), 0, sizeof(WAYPOINT) * 10);
}

TEST(GatewayNavRecords, TravelCountKeepsItsReverseFlagAndItsPoints) {
  ROUTE r = route(5);
  r.nCount += GW_NAV_REVERSE_TRAVEL;
  std::vector<std::vector<U16>> parts;
  writeAll(GW_ROUTE_PLAIN, nullptr, &r, false, &parts);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(GW_REGS_u32Get32(&parts[0][3]), 0x10005u);
  EXPECT_EQ(parts[1][2], 5);
}

U16 placeCounting(WAYPOINT *pWaypoint, void *pvContext) {
  auto *pv = static_cast<std::vector<S32> *>(pvContext);
  pv->push_back(pWaypoint->pt.x);
  return static_cast<U16>(100 + pWaypoint->pt.x);
}

TEST(GatewayNavRecords, ReaderTakesWhatTheWriterSent) {
  for (U32 i = 0; i < 10; ++i) NAV_pWaypointTable()[0][i] = wp("P", static_cast<S32>(i), 0);
  ROUTE tOld = route(7, "OLD"), tNew = route(3, "NEW");
  for (U32 i = 0; i < 3; ++i) tNew.anWaypoint[i] = static_cast<U16>(7 + i);
  std::vector<std::vector<U16>> parts;
  writeAll(GW_ROUTE_MODIFIED, &tOld, &tNew, true, &parts);
  // The box's closing part is 11 registers.
  parts.back() = {4, 4, 0, 0, 42, 3000, 12, 5, 6, 7, 8};
  ROUTE_MULTI_MESSAGE msg;
  GW_NAV_vStartRoute(&msg, GW_ROUTE_MODIFIED, TRUE, nullptr, nullptr);
  std::vector<S32> placed;
  GW_NAV_CLOSING closing{};
  for (size_t k = 0; k < parts.size(); ++k) {
    const GW_PART_RESULT e = GW_NAV_eTakeRoutePart(&msg, GW_ROUTE_MODIFIED, parts[k].data(),
                                                   static_cast<int>(parts[k].size()), placeCounting, &placed, &closing);
    EXPECT_EQ(e, k + 1 == parts.size() ? GW_PART_CLOSED : GW_PART_MORE) << k;
  }
  EXPECT_EQ(placed, (std::vector<S32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_STREQ(msg.tOld_Route.sName, "OLD");
  EXPECT_EQ(msg.tNew_Route.nCount, 3u);
  EXPECT_EQ(msg.tNew_Route.anWaypoint[2], 109);
  EXPECT_EQ(closing.u32Sequence, 42u);
  EXPECT_EQ(GW_NAV_s16Free(closing.u16HeldWaypoints, GW_NAV_LINK_WAYPOINTS), 0);
  EXPECT_EQ(GW_NAV_s16Free(12, GW_NAV_LINK_ROUTES), 38);
  std::memset(NAV_pWaypointTable(), 0, sizeof(WAYPOINT) * 10);
}

TEST(GatewayNavRecords, PartsThatDoNotFitAreRefused) {
  std::vector<U16> header(17, 0);
  GW_REGS_vPut32(&header[3], 51);  // more points than a route holds
  header[1] = 10;
  ROUTE_MULTI_MESSAGE msg;
  GW_NAV_vStartRoute(&msg, GW_ROUTE_PLAIN, FALSE, nullptr, nullptr);
  EXPECT_EQ(GW_NAV_eTakeRoutePart(&msg, GW_ROUTE_PLAIN, header.data(), 17, nullptr, nullptr, nullptr), GW_PART_BAD);

  GW_REGS_vPut32(&header[3], 6);
  header[1] = 5;  // 6 points close at part 2
  EXPECT_EQ(GW_NAV_eTakeRoutePart(&msg, GW_ROUTE_PLAIN, header.data(), 17, nullptr, nullptr, nullptr), GW_PART_BAD);
  header[1] = 2;
  ASSERT_EQ(GW_NAV_eTakeRoutePart(&msg, GW_ROUTE_PLAIN, header.data(), 17, nullptr, nullptr, nullptr), GW_PART_MORE);
  std::vector<U16> points(93, 0);
  points[0] = 1;
  points[1] = 2;
  points[2] = 7;  // more than the part holds
  EXPECT_EQ(GW_NAV_eTakeRoutePart(&msg, GW_ROUTE_PLAIN, points.data(), 93, nullptr, nullptr, nullptr), GW_PART_BAD);
  points[0] = 3;  // wrong part number
  points[2] = 6;
  EXPECT_EQ(GW_NAV_eTakeRoutePart(&msg, GW_ROUTE_PLAIN, points.data(), 93, nullptr, nullptr, nullptr), GW_PART_BAD);
  points[0] = 1;
  EXPECT_EQ(GW_NAV_eTakeRoutePart(&msg, GW_ROUTE_PLAIN, points.data(), 93, nullptr, nullptr, nullptr), GW_PART_MORE);
  EXPECT_EQ(msg.tNew_Route.anWaypoint[5], 0xFFFF);  // nowhere to place: refused link
}

TEST(GatewayNavRecords, WaypointWindowsReadFromTheBox) {
  std::vector<U16> regs(33, 0);
  GW_REGS_vPut32(&regs[0], 0x00010002);
  regs[2] = 3001;
  const WAYPOINT before = wp("BEFORE", 1, 2), after = wp("AFTER", 3, 4);
  GW_NAV_vPutWaypoint(&regs[3], &before);
  GW_NAV_vPutWaypoint(&regs[18], &after);
  GW_NAV_WAYPOINT_WINDOW win;
  ASSERT_TRUE(GW_NAV_bTakeWaypointWindow(33, regs.data(), 33, &win));
  EXPECT_EQ(win.u32Sequence, 0x00010002u);
  EXPECT_EQ(GW_NAV_s16Free(win.u16HeldWaypoints, GW_NAV_LINK_WAYPOINTS), 0);
  EXPECT_EQ(win.tWaypoint.pt.x, 1);
  EXPECT_EQ(win.tAfter.pt.x, 3);

  regs[3] = 4;
  regs[4] = 5;
  GW_NAV_vPutWaypoint(&regs[5], &after);
  ASSERT_TRUE(GW_NAV_bTakeWaypointWindow(20, regs.data(), 20, &win));
  EXPECT_EQ(win.u16OtherShared, 4);
  EXPECT_EQ(win.u16OtherLocked, 5);
  EXPECT_EQ(win.tWaypoint.pt.y, 4);
  EXPECT_FALSE(GW_NAV_bTakeWaypointWindow(20, regs.data(), 15, &win));  // a short reply
}

}  // namespace
