// Man overboard on the real current route and store tables: none in progress at power-on, the waypoint's name
// under any host time zone, the start from GOTO (also with the data manager's window open), playback, a full
// store, the linked unit's start and stop, and the cancel.
#include <stdlib.h>
#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "travel_fixture.h"
#include "nav_link_recorder.h"
#include "autopilot/vantrel_request.h"
#include "chartlib/nav/nv_navig.h"
#include "nav/goto/nav_goto.h"
#include "nav/mob/nav_mob.h"
#include "nav/track_ops.h"
#include "navdata/groups/nav_group_collect.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/nav_edit.h"
#include "run_apart.h"

// Checks the navigation task's state as a process starts with it.
TEST_RUN_APART(ManOverboardAtPowerOn);

namespace {

// Before the task starts, and before any test resets its state, no man overboard is in progress.
TEST(ManOverboardAtPowerOn, NoneInProgress) {
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(T_NAV_u16GetMOBWaypoint(), NAV_LINK_NONE);
}

// 15 March 2026 14:20:00 UTC.
constexpr U32 k1420 = 1773584400u;

class MobTest : public TravelFixture {
 protected:
  void SetUp() override {
    TravelFixture::SetUp();
    putU32("CVEW", 1);
    putFloat("IDEP", 12.345f);
    takeAll();
  }
  void TearDown() override {
    setTimeZone(nullptr);
    T_NAV_EDIT_vResetState();
    NAV_GROUP_vResetState();
    TravelFixture::TearDown();
  }
  static void setTimeZone(const char *pcZone) {
    if (pcZone == nullptr) {
      setenv("TZ", "UTC", 1);
    } else {
      setenv("TZ", pcZone, 1);
    }
    tzset();
  }
  static std::string name(U16 u16Link) {
    const WAYPOINT &w = wp(u16Link);
    return std::string(w.sName, strnlen(w.sName, sizeof w.sName));
  }
  static U32 ownWaypoints() {
    U32 n = 0;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) n += wp(static_cast<U16>(i)).u8Status != WP_STATUS_FREE ? 1 : 0;
    return n;
  }
  static void expectMobRoute(U16 m) {
    EXPECT_EQ(legs(), (std::vector<U16>{m, m}));
    EXPECT_EQ(u("INIP"), 1u);
    EXPECT_EQ(u("IOWP"), m);
    EXPECT_EQ(u("IDWP"), m);
    EXPECT_FLOAT_EQ(f("ITRK"), 0.0f);
  }
};

TEST_F(MobTest, TheNameIsTheLocalTimeWhateverTheHostsZone) {
  struct {
    bool bTime;
    U32 u32Time;
    bool bZone;
    S32 s32Zone;
    int nDaylight;  // -1 missing
    const char *pcName;
  } cases[] = {
      {true, k1420, false, 0, -1, "MOB03151420"},
      {true, k1420 - 7200, true, 60, 1, "MOB03151420"},  // two hours from UTC
      {true, k1420 - 3600, true, 60, 0, "MOB03151420"},
      {true, k1420, true, 60, -1, "MOB03151420"},  // without 'SDST' the zone is not used at all
      {true, k1420 + 300 * 60, true, -300, 0, "MOB03151420"},
      {true, 1767225540u, true, 0, 0, "MOB12312359"},  // 31 December 2025 23:59
      {false, 0, true, 60, 1, "MOB"},
  };
  for (const char *pcZone : {"UTC", "America/New_York", "Asia/Kathmandu"}) {
    setTimeZone(pcZone);
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << pcZone << " " << c.pcName << " " << c.s32Zone << " " << c.nDaylight);
      H_DATABASE_vDeleteEntry(FCID("IDTM"));
      H_DATABASE_vDeleteEntry(FCID("SLTZ"));
      H_DATABASE_vDeleteEntry(FCID("SDST"));
      if (c.bTime) putU32("IDTM", c.u32Time);
      if (c.bZone) putS32("SLTZ", c.s32Zone);
      if (c.nDaylight >= 0) putBool("SDST", c.nDaylight == 1);
      char acName[13] = {};
      NAV_MOB_vName(acName, sizeof acName);
      EXPECT_STREQ(acName, c.pcName);
    }
  }
}

TEST_F(MobTest, HoldingGotoMarksTheBoatAndSteersBackToIt) {
  putU32("IDTM", k1420);
  putS32("SLTZ", 60);
  putBool("SDST", true);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  // A go-to in progress is ended first.
  const U16 u16Goto = waypoint("G", POINT{kBoat.x + 900, kBoat.y});
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16Goto));
  takeAll();
  NavLinkRecorder link;
  T_NAV_vStartMOB();
  const U16 m = T_NAV_u16GetMOBWaypoint();
  ASSERT_NE(m, NAV_LINK_NONE);
  const WAYPOINT &w = wp(m);
  EXPECT_EQ(name(m), "MOB03151620");
  EXPECT_EQ(w.u8Status, WP_STATUS_MOB);
  EXPECT_EQ(w.u8Icon, 30);
  EXPECT_EQ(w.u16Depth, 1235);
  EXPECT_EQ(w.pt.x, kBoat.x);
  EXPECT_EQ(w.pt.y, kBoat.y);
  EXPECT_EQ(u("CLWC"), m);
  U32 u32Steps = 0;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInGroup(T_NAV_GROUP_DATA_nGetRootGroup(), m, &u32Steps));
  EXPECT_EQ(u("ITWP"), m);
  POSITION pos{};
  nv_MeterToDegr(&kBoat, &pos);
  EXPECT_FLOAT_EQ(f("MOBX"), static_cast<float>(pos.lat));
  EXPECT_FLOAT_EQ(f("MOBY"), static_cast<float>(pos.lon));
  expectMobRoute(m);
  EXPECT_EQ(u("CVEW"), static_cast<U32>(CHART_VIEW_PRIORITY));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "MOB navigation started");
  EXPECT_EQ(clicks(), "G");
  EXPECT_TRUE(NAV_state().bUpdateHideStatus);
  const auto m1 = menus();
  EXPECT_EQ(count(m1, "+Remove Target@"), 13u);
  EXPECT_EQ(count(m1, "+Cancel MOB Navigation@-1"), 1u);
  EXPECT_EQ(count(m1, "+Cancel Navigation@"), 0u);
  EXPECT_EQ(count(m1, "+Reset XTE@"), 0u);
  const auto items = link.take();
  EXPECT_TRUE(journalHas(items, "GW_ND_Storage_Update")) << testing::PrintToString(items);
  EXPECT_TRUE(journalHas(items, "GW_WP_MOB_Waypoint " + name(m))) << testing::PrintToString(items);
  EXPECT_EQ(wp(u16Goto).u8Status, WP_STATUS_NORMAL);
  // GOTO is refused while it lasts.
  T_NAV_vHandleGoTo();
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "MOB navigation is in progress");

  // Cancelled: the waypoint stays, everything else goes, and the linked unit is told.
  T_NAV_vCancelMOB();
  EXPECT_EQ(u("INIP"), 0u);
  EXPECT_EQ(u("ITWP"), 0xFFFFu);
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(route().nCount, 0u);
  EXPECT_EQ(wp(m).u8Status, WP_STATUS_MOB);
  EXPECT_EQ(clicks(), "G");
  const auto m2 = menus();
  EXPECT_EQ(count(m2, "-Remove Target@"), 13u);
  EXPECT_EQ(count(m2, "-Cancel MOB Navigation@-1"), 1u);
  EXPECT_TRUE(journalHas(link.take(), "GW_ND_NavData_Command 1"));  // man overboard cancelled
}

// With the data manager's window open the man overboard closes an open edit dialog, refreshes the manager's list
// so that it holds the new waypoint, and leaves the view as it is.
TEST_F(MobTest, WithTheDataManagerOpenItsListIsRefreshedInsteadOfShowingTheChart) {
  ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  T_NAV_GROUP_vSetup();
  ASSERT_TRUE(T_NAV_GROUP_vWindowExist());
  T_NAV_vCurrentTrackAppearance();
  ASSERT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_CURRENT_TRACK_APPEARANCE);
  const NAV_GROUP_STATE &g = NAV_GROUP_rState();
  const auto listed = [&g] { return std::vector<U16>(g.s_u16ListIDs, g.s_u16ListIDs + g.s_u16ListCount); };
  ASSERT_TRUE(listed().empty());
  takeAll();
  T_NAV_vStartMOB();
  const U16 m = T_NAV_u16GetMOBWaypoint();
  ASSERT_NE(m, NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(listed(), std::vector<U16>{m});
  EXPECT_EQ(u("CVEW"), 1u);
  expectMobRoute(m);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "MOB navigation started");
}

TEST_F(MobTest, AGridIsClearedWithoutAClick) {
  const U16 u16Grid = waypoint("GRID", POINT{kBoat.x, kBoat.y + 400});
  putU32("IGWP", u16Grid);
  takeAll();
  T_NAV_vStartMOB();
  EXPECT_EQ(u("IGWP"), 0xFFFFu);
  EXPECT_EQ(count(menus(), "-Remove Grid@"), 13u);
  EXPECT_EQ(clicks(), "");
}

TEST_F(MobTest, InPlaybackNoRouteIsBuilt) {
  putU32("CCST", 11);
  T_NAV_vStartMOB();
  const U16 m = T_NAV_u16GetMOBWaypoint();
  ASSERT_NE(m, NAV_LINK_NONE);
  EXPECT_EQ(wp(m).u8Status, WP_STATUS_MOB);
  EXPECT_EQ(u("ITWP"), m);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "MOB navigation started");
  EXPECT_EQ(route().nCount, 0u);
  EXPECT_EQ(u("INIP"), 0u);
  EXPECT_EQ(count(menus(), "+Cancel MOB Navigation@"), 0u);
}

TEST_F(MobTest, WithoutAPositionTheKeyIsNotRefused) {
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  H_DATABASE_vDeleteEntry(FCID("ILON"));
  T_NAV_vStartMOB();
  const U16 m = T_NAV_u16GetMOBWaypoint();
  ASSERT_NE(m, NAV_LINK_NONE);
  EXPECT_EQ(wp(m).pt.x, 0);
  EXPECT_EQ(wp(m).pt.y, 0);
  expectMobRoute(m);
}

TEST_F(MobTest, AFullStoreMakesNoManOverboard) {
  waypoint("HERE", kBoat);  // the go-to's origin: no temporary waypoint is freed when it ends
  const U16 u16Goto = waypoint("G", POINT{kBoat.x + 900, kBoat.y});
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16Goto));
  putBool("IPNE", true);
  L_MUTEX_LockWait(RES_NAV_DATA);
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    WAYPOINT *p = T_NAV_pGetWaypoint(i);
    if (p->u8Status == WP_STATUS_FREE) p->u8Status = WP_STATUS_NORMAL;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  takeAll();
  NavLinkRecorder link;
  link.take();
  T_NAV_vStartMOB();
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(u("INIP"), 0u);  // the go-to was ended first
  EXPECT_EQ(u("ITWP"), 0xFFFFu);
  EXPECT_FALSE(has("MOBX"));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more waypoints can be saved. Out of waypoint memory.");
  EXPECT_EQ(clicks(), "B");
  const auto m1 = menus();
  EXPECT_EQ(count(m1, "+Remove Target@"), 0u);
  EXPECT_EQ(count(m1, "+Cancel MOB Navigation@"), 0u);
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_STOP_GOTO, 0, 0, 0}));
  for (const std::string &c : link.take()) EXPECT_EQ(c.rfind("GW_WP_MOB_Waypoint", 0), std::string::npos) << c;
}

TEST_F(MobTest, TheLinkedUnitsManOverboardIsFollowedWithoutAnEcho) {
  const U16 m = waypoint("MOB03150900", POINT{kBoat.x + 50, kBoat.y + 60}, WP_STATUS_MOB);
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_pGetWaypoint(m)->u32DateTime = 400000;  // stored before the local start at 'IDTM' 1000000
  L_MUTEX_Unlock(RES_NAV_DATA);
  const U32 u32Before = ownWaypoints();
  takeAll();
  T_NAV_vInitiateMOB(NAV_LINK_NONE);
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(clicks(), "");
  T_NAV_vInitiateMOB(m);
  EXPECT_EQ(T_NAV_u16GetMOBWaypoint(), m);
  EXPECT_EQ(ownWaypoints(), u32Before);
  expectMobRoute(m);
  EXPECT_EQ(NAV_state().u32TimeOWT, 400000u);
  EXPECT_EQ(NAV_state().u32NavStartTime, 400000u);
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "MOB navigation started");
  EXPECT_TRUE(TEST_takeCalls().empty());
  EXPECT_EQ(count(menus(), "+Cancel MOB Navigation@-1"), 1u);
  // Its stop: no click, nothing sent, and the cancel item goes with the rest.
  T_NAV_vStopMOB();
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(u("INIP"), 0u);
  EXPECT_EQ(u("ITWP"), 0xFFFFu);
  EXPECT_EQ(clicks(), "");
  EXPECT_TRUE(TEST_takeCalls().empty());
  const auto m2 = menus();
  EXPECT_EQ(count(m2, "-Cancel MOB Navigation@-1"), 1u);
  EXPECT_EQ(count(m2, "-Remove Target@"), 13u);
}

}  // namespace
