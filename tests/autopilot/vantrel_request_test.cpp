// The request senders: each posts one request to the autopilot link task's mailbox with its fields, in order.
#include <gtest/gtest.h>

#include <cstring>

#include "autopilot/vantrel_request.h"
#include "kernel/memory.h"

namespace {

TEST(VantrelRequest, EachSenderPostsItsCommandAndFields) {
  U_VANTREL_vTakeRequestsForTest();
  U_VANTREL_vGotoWaypoint(5, TRUE);
  U_VANTREL_vGotoWaypoint(6, FALSE);
  U_VANTREL_vFollowWendrix(3, TRUE);
  U_VANTREL_vFollowRoute(2, FALSE);
  U_VANTREL_vFollowRouteFromPt(2, 4, TRUE);
  U_VANTREL_vReverseRoute();
  U_VANTREL_vStopGoto();
  U_VANTREL_vSkipNextRoutePt();
  WAYPOINT waypoint{};
  std::strcpy(waypoint.sName, "GONE");
  U_VANTREL_vDeleteWaypoint(&waypoint);
  U_VANTREL_vDeleteAllTWR();
  U_VANTREL_vFollowBackTrack(7);
  U_VANTREL_vRecord(TRUE);
  U_VANTREL_vRecord(FALSE);
  U_VANTREL_vStopStrelloq();
  U_VANTREL_vAdjustAutoPilot(270);
  U_VANTREL_vSendCommandNoParam(VN_CMD_STOP_AUTOUPLOAD);
  U_VANTREL_vSendCommandOneParam(VN_CMD_CLR_ROUTE_CONFIRM, 0x80000);
  U_VANTREL_vStowMotor();
  U_VANTREL_vDeployMotor();
  U_VANTREL_vPauseMotor();
  const std::vector<VANTREL_REQUEST_FOR_TEST> expected = {
      {VN_CMD_GOTO_WAYPOINT, 0x100, 5, 0},
      {VN_CMD_GOTO_WAYPOINT, 0, 6, 0},
      {VN_CMD_GOTO_WENDRIX, 1, 3, 0},
      {VN_CMD_GOTO_ROUTE, 0, 2, 0},
      {VN_CMD_GOTO_ROUTE, 1, 2, 4},
      {VN_CMD_REVERSE_NAV, 0, 0, 0},
      {VN_CMD_STOP_GOTO, 0, 0, 0},
      {VN_CMD_SKIP_NEXT_ROUTEPT, 0, 0, 0},
      {VN_CMD_DELETE_WAYPOINT, 0, 0, 0},
      {VN_CMD_ERASE_TWR, 0, 0, 0},
      {VN_CMD_GOTO_BACKTRACK, 0, 7, 0},
      {VN_CMD_START_RECORD, 1, 0, 0},
      {VN_CMD_START_RECORD, 0, 0, 0},
      {VN_CMD_STOP_STRELLOQ, 0, 0, 0},
      {VN_CMD_ADJUST_AUTOPILOT, 0, 270, 0},
      {VN_CMD_SEND_CMD_NOPARAM, 0, VN_CMD_STOP_AUTOUPLOAD, 0},
      {VN_CMD_SEND_CMD_ONEPARAM, 0x80000, VN_CMD_CLR_ROUTE_CONFIRM, 0},
      {VN_CMD_STOW_MOTOR, 0, 0, 0},
      {VN_CMD_DEPLOY_MOTOR, 0, 0, 0},
      {VN_CMD_PAUSE_STOWDEPLOY, 0, 0, 0},
  };
  std::vector<std::vector<U8>> data;
  EXPECT_EQ(U_VANTREL_vTakeRequestsForTest(&data), expected);
  // The waypoint travels as a copy of its own.
  ASSERT_EQ(data.size(), expected.size());
  ASSERT_GE(data[8].size(), sizeof(WAYPOINT));
  EXPECT_STREQ(reinterpret_cast<const WAYPOINT *>(data[8].data())->sName, "GONE");
  EXPECT_TRUE(data[9].empty());
}

TEST(VantrelRequest, ContoursListsAndSoftwareRequestsCarryTheirData) {
  U_VANTREL_vTakeRequestsForTest();
  std::vector<POINT> points(400);
  for (size_t i = 0; i < points.size(); ++i) points[i] = POINT{static_cast<S32>(i), -static_cast<S32>(i)};
  U_VANTREL_vFollowContour(points.data(), 3, "TWELVE CHARSXYZ");
  U_VANTREL_vExtendFTContour(points.data(), 400);  // more than a path holds
  U_VANTREL_vOffsetFTContour(points.data(), 0);
  auto *pu16Waypoints = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(2 * sizeof(U16)));
  pu16Waypoints[0] = 4;
  pu16Waypoints[1] = 9;
  auto *pu16Wendrixs = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(sizeof(U16)));
  pu16Wendrixs[0] = 2;
  U_VANTREL_vExportToVantrel(2, pu16Waypoints, 1, pu16Wendrixs);
  U_VANTREL_vDeleteWptsWndxs(0, nullptr, 0, nullptr);
  U_VANTREL_bRequestSwUpdate(347, 8080);
  U_VANTREL_vQuerySoftwareVersions(TRUE, FALSE);
  U_VANTREL_vQuerySoftwareVersions(TRUE, TRUE);
  const std::vector<VANTREL_REQUEST_FOR_TEST> expected = {
      {VN_CMD_START_FTC, 0, 0, 0},   {VN_CMD_EXTEND_FTC, 0, 0, 0}, {VN_CMD_OFFSET_FTC, 0, 0, 0},
      {VN_CMD_PRESET_DATA, 0, 0, 0}, {VN_CMD_DELETE_DATA, 0, 0, 0}, {VN_CMD_UPDATE_SW, 8080, 347, 0},
      {VN_CMD_QUERY_SW, 1, 0, 0},    {VN_CMD_QUERY_SW, 3, 0, 0},
  };
  std::vector<std::vector<U8>> data;
  std::vector<std::vector<U16>> lists;
  EXPECT_EQ(U_VANTREL_vTakeRequestsForTest(&data, &lists), expected);
  ASSERT_EQ(data.size(), expected.size());
  const auto contour = [&](size_t i) {
    EXPECT_GE(data[i].size(), sizeof(WENDRIX));
    return reinterpret_cast<const WENDRIX *>(data[i].data());
  };
  // The name keeps 12 characters without a terminator; the points are copies, at most 352.
  EXPECT_EQ(std::string(contour(0)->tHeader.sName, 12), "TWELVE CHARS");
  EXPECT_EQ(contour(0)->tHeader.nCount, 3u);
  EXPECT_EQ(contour(0)->aTrackPoints[2].y, -2);
  EXPECT_EQ(contour(1)->tHeader.nCount, 352u);
  EXPECT_EQ(contour(1)->aTrackPoints[351].x, 351);
  EXPECT_EQ(contour(2)->tHeader.nCount, 0u);
  EXPECT_EQ(lists, (std::vector<std::vector<U16>>{{4, 9}, {2}, {}, {}}));
}

}  // namespace
