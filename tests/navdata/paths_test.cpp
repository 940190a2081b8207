// Recorded paths: slots and counters, replacement by identity, finds, presentation, closest points, the nearby
// searches and the back-track from the breadcrumb track.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_request.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav_fixture.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "util/convert.h"

namespace {

class PathsTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    NAV_vSetWendrixCounters(0, 0);
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    H_DATABASE_vDeleteEntry(FCID("ILON"));
    H_DATABASE_vDeleteEntry(FCID("SIID"));
    H_DATABASE_vDeleteEntry(FCID("SIBT"));
    TEST_takeCalls();
  }
  void TearDown() override { U_NAV_vClearTrack(&T_NAV_pGetCurrentTrackPtr()->sHeader); }

  // A shown path through the points, dated 1.
  static std::unique_ptr<WENDRIX> path(std::initializer_list<POINT> points, U64 u64Uid = 0) {
    auto p = std::make_unique<WENDRIX>();
    *p = WENDRIX{};
    for (const POINT &pt : points) p->aTrackPoints[p->tHeader.nCount++] = pt;
    p->tHeader.u32DateTime = 1;
    p->tHeader.u32Visible = 1;
    p->tHeader.u32DisplayedOnChart = 1;
    p->tHeader.u64UID = u64Uid;
    std::snprintf(p->tHeader.sName, sizeof p->tHeader.sName, "P%u", p->tHeader.nCount);
    return p;
  }

  static size_t count(const std::vector<std::string> &calls, const std::string &sPrefix) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [&](const std::string &s) { return s.rfind(sPrefix, 0) == 0; }));
  }
};

TEST_F(PathsTest, AddSaveDeleteAndCounters) {
  auto empty = path({});
  EXPECT_EQ(T_NAV_u16WendrixAdd(empty.get()), 0);  // no points: the slot stays free
  EXPECT_EQ(NAV_pWendrixTable()[0].tHeader.nCount, 0u);
  EXPECT_EQ(NAV_nMaxUsedWendrixIndex(), 0);
  auto p = path({{1, 1}, {2, 2}});
  EXPECT_EQ(T_NAV_u16WendrixAdd(p.get()), 0);
  EXPECT_EQ(NAV_nMaxUsedWendrixIndex(), 1);
  EXPECT_EQ(T_NAV_TWR_u16GetWendrixCount(), 1);
  EXPECT_EQ(readFile(NavStoreTest::path("wendrixs/0")).size(), 3080u);
  EXPECT_EQ(T_NAV_u16WendrixAdd(p.get()), 1);
  EXPECT_TRUE(T_NAV_bDeleteWendrix(0, FALSE));
  EXPECT_FALSE(std::filesystem::exists(NavStoreTest::path("wendrixs/0")));
  EXPECT_EQ(NAV_nMaxUsedWendrixIndex(), 2);  // never lowered
  EXPECT_EQ(T_NAV_TWR_u16GetMaxUsedWendrix(), 2);
  // Even a refused delete brings the cursor-to item in step: with an autopilot once connected the stored path
  // is something to move to.
  T_NAV_vUnregister_CursorTo_Waypoint_Menu();
  H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);
  EXPECT_FALSE(T_NAV_bDeleteWendrix(0, FALSE));
  EXPECT_TRUE(T_NAV_bCursorToWaypointMenuCreated());
  T_NAV_vUnregister_CursorTo_Waypoint_Menu();
  EXPECT_FALSE(T_NAV_bDeleteWendrix(60, FALSE));
  EXPECT_TRUE(T_NAV_bCursorToWaypointMenuCreated());
  H_DATABASE_vDeleteEntry(FCID("SIUF"));
  EXPECT_EQ(T_NAV_u16FindAvailableWendrix(), 0);
  EXPECT_FALSE(T_NAV_bSaveWendrix(50, p.get(), FALSE));
  EXPECT_TRUE(T_NAV_bSaveWendrix(0, p.get(), FALSE));
  EXPECT_EQ(T_NAV_TWR_u16GetWendrixCount(), 2);
  EXPECT_TRUE(T_NAV_bSaveWendrix(0, p.get(), FALSE));  // into a used slot: counted once
  EXPECT_EQ(T_NAV_TWR_u16GetWendrixCount(), 2);
  EXPECT_TRUE(T_NAV_TWR_bWendrixExist());
}

TEST_F(PathsTest, FromAutopilotReplacesTheSameIdentityInPlace) {
  NAVTEST_u16BuildRoot();
  auto first = path({{1, 1}, {2, 2}}, 0x6000123400000001ull);
  auto other = path({{5, 5}}, 0x6000123400000002ull);
  ASSERT_EQ(T_NAV_u16SaveWendrixFromVantrel(first.get()), 0);
  EXPECT_EQ(first->tHeader.u32Style, WENDRIX_STYLE_WIDE_LINE);
  EXPECT_EQ(first->tHeader.u32Color, NAV_WENDRIX_AUTOPILOT_COLOR);
  ASSERT_EQ(T_NAV_u16SaveWendrixFromVantrel(other.get()), 1);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(NAV_LINK_WENDRIX | 0));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(NAV_LINK_WENDRIX | 1));
  const GROUP_BODY before = reinterpret_cast<GROUP_SLOT *>(&NAV_pWaypointTable()[0][1])->tBody;
  auto changed = path({{1, 1}, {3, 3}, {4, 4}}, 0x6000123400000001ull);
  EXPECT_EQ(T_NAV_u16SaveWendrixFromVantrel(changed.get()), 0);
  EXPECT_EQ(NAV_pWendrixTable()[0].tHeader.nCount, 3u);
  EXPECT_EQ(T_NAV_TWR_u16GetWendrixCount(), 2);
  EXPECT_EQ(std::memcmp(&before, &NAV_pWaypointTable()[0][1], sizeof before), 0);  // not linked again
  WENDRIX fromFile{};
  NAV_vUnpackWendrix(readFile(NavStoreTest::path("wendrixs/0")).data() + 8, &fromFile);
  EXPECT_EQ(fromFile.tHeader.nCount, 3u);
  // The plain add never looks at the identity.
  EXPECT_EQ(T_NAV_u16WendrixAdd(changed.get()), 2);
  EXPECT_EQ(T_NAV_u16FindWendrixByUid(0x6000123400000001ull), 0);
  EXPECT_EQ(T_NAV_u16FindWendrixByUid(7), NAV_LINK_NONE);
}

TEST_F(PathsTest, FindsAndPresentation) {
  auto a = path({{1, 1}, {2, 2}});
  auto b = path({{1, 1}, {2, 2}});
  b->tHeader.u32DateTime = 99;
  ASSERT_EQ(T_NAV_u16WendrixAdd(a.get()), 0);
  EXPECT_EQ(T_NAV_u16FindWendrix(b.get()), NAV_LINK_NONE);  // another date
  EXPECT_EQ(T_NAV_u16FindWendrixTrackPoints(b.get()), 0);   // date and name ignored
  b->aTrackPoints[1].x = 3;
  EXPECT_EQ(T_NAV_u16FindWendrixTrackPoints(b.get()), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_u16FindWendrix(a.get()), 0);

  NAV_pWendrixTable()[0].tHeader.u32Style = 5;
  EXPECT_EQ(T_NAV_nGetWendrixStyle(0), 0);
  T_NAV_bSetWendrixStyle(0, 7);
  EXPECT_EQ(T_NAV_nGetWendrixStyle(0), 1);
  T_NAV_vSetWendrixVisibility(0, 5);
  EXPECT_EQ(NAV_pWendrixTable()[0].tHeader.u32Visible, 1u);
  EXPECT_FALSE(T_NAV_bGetWendrixVisibility(50));
  T_NAV_vRenameWendrix(0, "A name of sixteen");
  EXPECT_STREQ(NAV_pWendrixTable()[0].tHeader.sName, "A name of s");
  WENDRIX_HEADER copy{};
  T_NAV_vCopyWendrixHeader(0, &copy);
  EXPECT_STREQ(copy.sName, "A name of s");

  WENDRIX box = *a;
  box.aTrackPoints[0] = {-5, 7};
  box.aTrackPoints[1] = {4, -2};
  T_NAV_VANTREL_vCalculateLLURPoints(&box);
  EXPECT_EQ(box.tHeader.ptLowerLeft.x, -5);
  EXPECT_EQ(box.tHeader.ptLowerLeft.y, -2);
  EXPECT_EQ(box.tHeader.ptUpperRight.x, 4);
  EXPECT_EQ(box.tHeader.ptUpperRight.y, 7);
}

TEST_F(PathsTest, ClosestPointTakesTheFirstOfEqualDistances) {
  auto p = path({{900, 0}, {500, 0}, {400, 400}, {0, 300}, {600, 0}, {700, 0}, {800, 0}, {0, -300}});
  S32 nBearing = 0, nDistance = 0;
  EXPECT_EQ(T_NAV_u32FindClosestWendrixPoint2Pos(POINT{0, 0}, p.get(), &nBearing, &nDistance), 3u);
  // Without a boat position the boat is at (0, 0).
  EXPECT_EQ(T_NAV_u32FindClosestWendrixPoint(p.get(), &nBearing, &nDistance), 3u);
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), 5000000, P_NORMAL);
  EXPECT_EQ(T_NAV_u32FindClosestWendrixPoint(p.get(), &nBearing, &nDistance), 0u);
  EXPECT_GE(nBearing, 269);
  EXPECT_LE(nBearing, 270);
  EXPECT_GT(nDistance, 0);
}

TEST_F(PathsTest, NearbySearches) {
  auto north = path({{0, 200}, {0, 5000}});
  auto south = path({{0, -200}, {0, -5000}});
  ASSERT_EQ(T_NAV_u16WendrixAdd(south.get()), 0);
  ASSERT_EQ(T_NAV_u16WendrixAdd(north.get()), 1);
  POINT ptNear{0, 0};
  EXPECT_EQ(T_NAV_nFindNearbyWendrixStartEnd(0, 0, 100, 500, 0, &ptNear), 1);
  EXPECT_EQ(ptNear.y, 200);
  EXPECT_EQ(T_NAV_nFindNearbyWendrixStartEnd(0, 0, 100, 500, 180, &ptNear), 0);
  // A far search goes through the scaled arithmetic.
  EXPECT_EQ(T_NAV_nFindNearbyWendrixStartEnd(0, 0, 100, 40000, 0, &ptNear), 1);
  NAV_pWendrixTable()[1].tHeader.u32DisplayedOnChart = 0;
  EXPECT_EQ(T_NAV_nFindNearbyWendrixStartEnd(0, 0, 100, 500, 0, &ptNear), NAV_LINK_NONE);

  // A first point that qualifies hides a nearer last point.
  auto firstFar = path({{0, 400}, {0, 10}});
  ASSERT_EQ(T_NAV_u16WendrixAdd(firstFar.get()), 2);
  EXPECT_EQ(T_NAV_nFindNearbyWendrixStartEnd(0, 0, 100, 500, 0, &ptNear), 2);
  EXPECT_EQ(ptNear.y, 400);
  auto nearer = path({{0, 300}, {0, 900}});
  ASSERT_EQ(T_NAV_u16WendrixAdd(nearer.get()), 3);
  EXPECT_EQ(T_NAV_nFindNearbyWendrixStartEnd(0, 0, 100, 500, 0, &ptNear), 3);

  // The plain search answers the first qualifying path (its closest point 150 m off), not the nearer slot 3.
  EXPECT_EQ(T_NAV_nFindNearbyWendrix(0, 250, 100, 200), 2);
  EXPECT_EQ(NAV_pWendrixTable()[2].tHeader.u32ClosestTP, 0u);
  EXPECT_EQ(T_NAV_nFindNearbyWendrix(0, 20000, 100, 200), NAV_LINK_NONE);
}

class BackTrackTest : public PathsTest {
 protected:
  void SetUp() override {
    PathsTest::SetUp();
    m_pTrack = T_NAV_pGetCurrentTrackPtr();  // the navigation task's own track
    U_NAV_vClearTrack(&m_pTrack->sHeader);
    U_VANTREL_vTakeRequestsForTest();
  }
  // Near 10 degrees north, where 10 Mercator metres are 9.9 m on the ground.
  static constexpr S32 kBase = 1110000;
  void walk(S32 nFrom, S32 nTo, S32 nStep) {
    for (S32 y = nFrom; nStep > 0 ? y <= nTo : y >= nTo; y += nStep) {
      U_NAV_vAddTrackPoint(m_pTrack, POINT{0, kBase + y}, 0, FALSE);
    }
  }
  TRACK *m_pTrack = nullptr;
};

TEST_F(BackTrackTest, EverySixthPointNamedFromTheCounter) {
  walk(0, 3000, 10);  // the newest point is at 3,000 m
  T_NAV_TWR_vCreateBackTrackWndx(50.0);
  const WENDRIX &w = NAV_pWendrixTable()[0];
  ASSERT_GT(w.tHeader.nCount, 2u);
  EXPECT_STREQ(w.tHeader.sName, "QW0001");
  U32 u32Id = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SIID"), &u32Id, nullptr, nullptr));
  EXPECT_EQ(u32Id, 2u);
  EXPECT_EQ(w.aTrackPoints[0].y, kBase + 3000);
  for (U32 i = 1; i < w.tHeader.nCount; ++i) {
    EXPECT_EQ(w.aTrackPoints[i].y, kBase + 3000 - 60 * static_cast<S32>(i)) << i;
  }
  // The length limit (0.1 to 2 statute miles) ends it before the oldest point.
  EXPECT_LT(w.tHeader.nCount, 50u);
  EXPECT_LT(w.tHeader.u32TotalLengthFt, 10560u);
  EXPECT_GT(w.tHeader.u32TotalLengthFt, 0u);
  EXPECT_EQ(w.tHeader.u32Style, WENDRIX_STYLE_WIDE_LINE);
  EXPECT_NE(w.tHeader.u64UID, 0u);
  EXPECT_EQ(U_VANTREL_vTakeRequestsForTest(),
            (std::vector<VANTREL_REQUEST_FOR_TEST>{{VN_CMD_GOTO_BACKTRACK, 0, 0, 0}}));
}

TEST_F(BackTrackTest, AJumpEndsItAtThePointBeforeTheJump) {
  walk(-1000, 0, 10);
  walk(250, 400, 10);  // 250 m jump between 0 and 250
  H_DATABASE_bUpdateValueFloat(FCID("SIBT"), 5280.0f, P_NORMAL);  // 1 statute mile
  T_NAV_TWR_vCreateBackTrackWndx(50.0);
  const WENDRIX &w = NAV_pWendrixTable()[0];
  ASSERT_GT(w.tHeader.nCount, 1u);
  EXPECT_EQ(w.aTrackPoints[w.tHeader.nCount - 1].y, kBase + 280);
}

TEST_F(BackTrackTest, ShortTrackMakesNothing) {
  walk(0, 30, 10);  // four points
  T_NAV_TWR_vCreateBackTrackWndx(5.0);
  EXPECT_EQ(T_NAV_TWR_u16GetWendrixCount(), 0);
  U_NAV_vClearTrack(&m_pTrack->sHeader);
  T_NAV_TWR_vCreateBackTrackWndx(5.0);
  EXPECT_EQ(T_NAV_TWR_u16GetWendrixCount(), 0);
}

}  // namespace
