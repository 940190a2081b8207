// A child adds and links waypoints, saves routes, adds and renames tracks through the store until it is killed
// at a random moment; the start-up load with its collection keeps every item whose add and link had returned,
// in its group.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "group_fixture.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/tracks/nav_tracks.h"

namespace {

struct Report {
  U32 k;
  U16 u16Waypoint;
  U16 u16Route;  // 0xFFFF when none was saved
  U16 u16Track;
};

class StorePowerLossTest : public GroupTreeTest {};

[[noreturn]] void childLoop(U32 kFirst, U16 u16Sub, int fdReport) {
  auto pTrack = std::make_unique<TRACK>();
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  for (U32 k = kFirst;; ++k) {
    Report r{k, NAV_LINK_NONE, NAV_LINK_NONE, NAV_LINK_NONE};
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u32DateTime = k;
    w.pt = POINT{static_cast<S32>(k) * 10, 5};
    std::snprintf(w.sName, sizeof w.sName, "W%u", k);
    r.u16Waypoint = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    if (r.u16Waypoint == NAV_LINK_NONE || !T_NAV_GROUP_DATA_bAddLink(k % 2 ? u16Root : u16Sub, r.u16Waypoint)) {
      _exit(4);
    }
    ROUTE route{};
    route.nCount = 1;
    route.u32DateTime = k;
    route.anWaypoint[0] = r.u16Waypoint;
    std::snprintf(route.sName, sizeof route.sName, "R%u", k);
    const U16 u16Route = T_NAV_u16RouteAdd(&route);
    if (u16Route != NAV_LINK_NONE && T_NAV_GROUP_DATA_bAddLink(u16Root, NAV_LINK_ROUTE | u16Route)) r.u16Route = u16Route;
    if (k % 8 == 0) {
      std::memset(pTrack.get(), 0, sizeof(TRACK));
      pTrack->sHeader.u16Count = 3;
      const U16 u16Track = T_NAV_nAddTrack(pTrack.get(), k, "New", FALSE);
      const U16 u16Link = static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Track);
      if (u16Track != NAV_LINK_NONE && T_NAV_GROUP_DATA_bAddLink(u16Sub, u16Link)) {
        T_NAV_vRenameTrack(u16Track, ("T" + std::to_string(k)).c_str());
        r.u16Track = u16Track;
      }
    }
    if (write(fdReport, &r, sizeof r) != sizeof r) _exit(3);
  }
}

TEST_F(StorePowerLossTest, KilledStoreOperationsKeepEveryReportedItemInItsGroup) {
  T_NAV_vInitTracksWaypointsRoutes();
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  ASSERT_NE(u16Root, NAV_LINK_NONE);
  const U16 u16Sub = newGroup(u16Root, "Sub");
  std::mt19937 rng(20261212);
  std::vector<Report> reported;
  U32 kNext = 1;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      childLoop(kNext, u16Sub, fds[1]);
    }
    close(fds[1]);
    Report r{};
    for (U32 n = 0, nWait = 1 + rng() % 3; n < nWait && read(fds[0], &r, sizeof r) == sizeof r; ++n) {
      reported.push_back(r);
    }
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 3000);
    while (std::chrono::steady_clock::now() < tEnd) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &r, sizeof r) == sizeof r) reported.push_back(r);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
    kNext = reported.empty() ? kNext + 100 : reported.back().k + 100;  // the op in flight's number is not reused

    NAV_vClearTables();
    NAV_GROUP_vReset();
    T_NAV_vInitTracksWaypointsRoutes();
    ASSERT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), u16Root);
    for (const Report &rep : reported) {
      SCOPED_TRACE(rep.k);
      ASSERT_EQ(slot(rep.u16Waypoint).u8Status, WP_STATUS_NORMAL);
      EXPECT_EQ(std::string(slot(rep.u16Waypoint).sName), "W" + std::to_string(rep.k));
      U32 nSteps = 0;
      EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInGroup(rep.k % 2 ? u16Root : u16Sub, rep.u16Waypoint, &nSteps));
      if (rep.u16Route != NAV_LINK_NONE) {
        EXPECT_EQ(NAV_pRouteTable()[rep.u16Route].u32DateTime, rep.k);
        nSteps = 0;
        EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInGroup(u16Root, NAV_LINK_ROUTE | rep.u16Route, &nSteps));
      }
      if (rep.u16Track != NAV_LINK_NONE) {
        EXPECT_EQ(std::string(NAV_pTrackHeaderTable()[rep.u16Track].sName), "T" + std::to_string(rep.k));
        nSteps = 0;
        const U16 u16Link = static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | rep.u16Track);
        EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInGroup(u16Sub, u16Link, &nSteps));
      }
    }
  }
  EXPECT_GT(reported.size(), 40u);
}

}  // namespace
