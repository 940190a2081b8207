// The recorded path under the cursor: its quick menu, the refusals while the autopilot follows it, navigating to
// it, deleting it, moving and copying it, the search near the cursor.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "chartlib/nav/nv_navig.h"
#include "cursor_fixture.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/paths/nav_wendrix_geometry.h"

namespace {

class WendrixCursorTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    NAV_ALARM_vResetForTest();
    U_VANTREL_vTakeRequestsForTest();
    putU32("ICIT", 0xFFFF);
    putU32("IDTM", 1700000000);
    // An alarm task to take the notes, so that their count-downs run.
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    menus();
    clicks();
    TEST_takeCalls();
  }
  void TearDown() override {
    NAV_vDropHeldWendrix();
    while (void *pv = L_MBOX_Receive(M_DUMMY)) H_MEMORY_vDumpMail(pv);
    CursorTest::TearDown();
  }
  // A path stored as from the autopilot, through offsets from the boat; its index.
  static U32 storePath(const char *pcName, const std::vector<POINT> &rel, U64 u64Uid) {
    WENDRIX w{};
    std::memcpy(w.tHeader.sName, pcName, strnlen(pcName, sizeof w.tHeader.sName));
    w.tHeader.nCount = static_cast<U32>(rel.size());
    w.tHeader.u32DateTime = 1700000000;
    w.tHeader.u32Visible = 1;
    w.tHeader.u32DisplayedOnChart = 1;
    w.tHeader.u64UID = u64Uid;
    for (size_t i = 0; i < rel.size(); ++i) w.aTrackPoints[i] = {kBoat.x + rel[i].x, kBoat.y + rel[i].y};
    T_NAV_VANTREL_vCalculateLLURPoints(&w);
    const U16 u16 = T_NAV_u16SaveWendrixFromVantrel(&w);
    EXPECT_LT(u16, NAV_WENDRIXS) << pcName;
    T_NAV_pGetWendrix(u16)->tHeader.u32DisplayedOnChart = 1;
    return u16;
  }
  // The autopilot navigates a copy of the stored path.
  static WENDRIX *follow(U32 n) {
    auto *p = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    *p = *T_NAV_pGetWendrix(n);
    NAV_vDropHeldWendrix();
    NAV_state().tNavWndxData.pWendrix = p;
    NAV_state().tNavWndxData.eWndxType = WENDRIX_TYPE_REGULAR;
    return p;
  }
  static std::vector<std::string> offered(U32 n) {
    menus();
    T_NAV_vUpdateCursorWendrix(n);
    for (const MenuMsg &m : menus()) {
      if (m.bAdd && m.sTitle == "Wendrix") return m.items;
    }
    return {};
  }
  static std::string name(U32 n) {
    return std::string(T_NAV_pGetWendrix(n)->tHeader.sName, strnlen(T_NAV_pGetWendrix(n)->tHeader.sName, 12));
  }
  static U32 findNamed(const char *pcName) {
    for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
      if (T_NAV_pGetWendrix(i)->tHeader.nCount > 0 && name(i) == pcName) return i;
    }
    return 0xFFFF;
  }
  // The slider values as the menu task would write them, then the preview.
  static void slide(float fDirection, float fMetres) {
    putFloat("IPID", fDirection);
    putFloat("IPIO", fMetres);
    MESSAGE_NEW_DATA m{};
    m.FourCharId = FCID("IPIO");
    m.bValid = TRUE;
    T_NAV_vHandleNewData(&m);
  }
};

TEST_F(WendrixCursorTest, TheMenuFollowsTheAutopilot) {
  const U32 n = storePath("TWELVECHARSX", {{0, 0}, {100, 50}, {200, 0}}, 0x6000000100000001ull);
  const std::vector<std::string> all = {"Edit", "Delete", "Navigate to Start", "Navigate to End", "Move", "Copy"};
  putBool("IPNE", true);
  menus();
  T_NAV_vUpdateCursorWendrix(n);
  const std::vector<MenuMsg> m = menus();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].items, all);
  EXPECT_EQ(m[0].confirm, (std::vector<bool>{false, true, false, false, false, false}));
  EXPECT_EQ(m[0].key, FCID("ICIT"));
  EXPECT_EQ(m[0].priority, MENU_MARK);
  EXPECT_EQ(u("ICIT"), n);
  putBool("IPNE", false);
  EXPECT_EQ(offered(n), (std::vector<std::string>{"Edit", "Delete", "Move", "Copy"}));
  // A path of the same 12-character name but another point is not the followed one.
  WENDRIX *pNav = follow(n);
  pNav->aTrackPoints[2].x += 1;
  EXPECT_EQ(offered(n), (std::vector<std::string>{"Edit", "Delete", "Move", "Copy"}));
  pNav->aTrackPoints[2].x -= 1;
  EXPECT_EQ(offered(n), (std::vector<std::string>{"Edit", "Delete"}));
  putBool("IPNE", true);
  EXPECT_EQ(offered(n), (std::vector<std::string>{"Edit", "Delete", "Navigate to Start", "Navigate to End"}));
  // Deleting and editing it are refused.
  T_NAV_vDeleteCursorWendrix();
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "This Wendrix is in use and cannot be deleted");
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(T_NAV_pGetWendrix(n)->tHeader.nCount, 3u);
  T_NAV_vEditCursorWendrix();
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The selected data is in use and cannot be edited");
  EXPECT_EQ(clicks(), "bad");
  EXPECT_TRUE(T_NAV_VANTREL_bIsWendrixUnderNavigation(n));
  EXPECT_FALSE(T_NAV_VANTREL_bIsWendrixUnderNavigation(50));
  // Without a path the item goes.
  menus();
  T_NAV_vUpdateCursorWendrix(0xFFFF);
  const std::vector<MenuMsg> gone = menus();
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_FALSE(gone[0].bAdd);
  EXPECT_EQ(gone[0].sTitle, "Wendrix");
}

TEST_F(WendrixCursorTest, NavigatingNeedsTheBoatCloseEnough) {
  const U32 n = storePath("P", {{0, 0}, {100, 0}}, 0x6000000100000002ull);
  T_NAV_vNavigateToCursorWendrix(TRUE);  // no cursor path
  EXPECT_EQ(clicks(), "bad");
  putU32("ICIT", n);
  // The boat some 1,300 m from the path, then on it.
  boat({kBoat.x, kBoat.y + 2000});
  T_NAV_vNavigateToStartCursorWendrix();
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Selected location is too far for Vantrel navigation");
  EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 3);
  EXPECT_EQ(clicks(), "bad");
  boat(kBoat);
  U_VANTREL_vTakeRequestsForTest();
  T_NAV_vNavigateToStartCursorWendrix();
  EXPECT_EQ(clicks(), "good");
  T_NAV_vGoToCursorWendrix_NavToEnd();
  EXPECT_EQ(clicks(), "good");
  const std::vector<VANTREL_REQUEST_FOR_TEST> requests = U_VANTREL_vTakeRequestsForTest();
  for (U32 u32ToStart : {1u, 0u}) {
    const VANTREL_REQUEST_FOR_TEST follow{VN_CMD_GOTO_WENDRIX, u32ToStart, n, 0};
    EXPECT_NE(std::find(requests.begin(), requests.end(), follow), requests.end()) << u32ToStart;
  }
}

TEST_F(WendrixCursorTest, DeletingTellsTheAutopilotAndUnlinksEverywhere) {
  const U32 n = storePath("GONE", {{0, 0}, {100, 0}}, 0x6000000100000003ull);
  putU32("ICIT", n);
  const U16 u16Link = static_cast<U16>(NAV_LINK_WENDRIX + n);
  if (T_NAV_GROUP_DATA_nGetRootGroup() == 0xFFFF) {
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  }
  GROUP_HEADER lake{};
  lake.u8Status = WP_STATUS_GROUP_HEADER;
  lake.u16ParentIndex = static_cast<U16>(T_NAV_GROUP_DATA_nGetRootGroup());
  lake.u16FirstBodyIndex = 0xFFFF;
  std::memcpy(lake.sName, "LAKE", 4);
  const U16 u16Lake = T_NAV_GROUP_DATA_nNewGroup(&lake);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(static_cast<U16>(T_NAV_GROUP_DATA_nGetRootGroup()), u16Lake));
  if (!T_NAV_GROUP_DATA_bIsInAnyGroup(u16Link)) {
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(static_cast<U16>(T_NAV_GROUP_DATA_nGetRootGroup()), u16Link));
  }
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Lake, u16Link));
  menus();
  TEST_takeCalls();
  T_NAV_vDeleteCursorWendrix();
  EXPECT_EQ(clicks(), "good");
  const std::vector<WENDRIX> told = takeRecords<WENDRIX>(VN_CMD_DELETE_WENDRIX);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(std::string(told[0].tHeader.sName), "GONE");
  EXPECT_EQ(T_NAV_pGetWendrix(n)->tHeader.nCount, 0u);
  // Gone from the root and from the group below it.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(u16Link));
  EXPECT_EQ(u("ICIT"), 0xFFFFu);
}

TEST_F(WendrixCursorTest, CopiesTakeTheNextFreeNumberAndANewIdentity) {
  const U32 n = storePath("SOURCE", {{0, 0}, {100, 0}}, 0x6000000100000004ull);
  for (const char *pcExpected : {"QW0001", "QW0002"}) {
    putU32("ICIT", n);
    T_NAV_vShowCopyCursorWendrixMenu();
    slide(90.0f, 50.0f);
    T_NAV_vCopyCursorWendrix();
    const U32 c = findNamed(pcExpected);
    ASSERT_NE(c, 0xFFFFu) << pcExpected;
    EXPECT_NE(T_NAV_pGetWendrix(c)->tHeader.u64UID, T_NAV_pGetWendrix(n)->tHeader.u64UID);
    EXPECT_GT(T_NAV_pGetWendrix(c)->aTrackPoints[0].x, T_NAV_pGetWendrix(n)->aTrackPoints[0].x + 40);
  }
  EXPECT_EQ(u("SIID"), 2u);
  EXPECT_EQ(name(n), "SOURCE") << "the source stays";
  // A copy of a copy takes a new number; a number in use is skipped.
  storePath("QW0003", {{0, 500}}, 0x6000000100000005ull);
  putU32("ICIT", findNamed("QW0001"));
  T_NAV_vShowCopyCursorWendrixMenu();
  EXPECT_EQ(std::string(NAV_state().tMoveCopyWndx.tHeader.sName), "") << "cleared at the start";
  T_NAV_vCopyCursorWendrix();
  EXPECT_NE(findNamed("QW0004"), 0xFFFFu);
  EXPECT_EQ(u("SIID"), 4u);
  EXPECT_EQ(NAV_state().u32MoveCopyWndxId, 0xFFFFu);
  EXPECT_EQ(NAV_state().tMoveCopyWndx.tHeader.nCount, 0u);
}

TEST_F(WendrixCursorTest, MovingKeepsNameAndIdentityAndLeavingChangesNothing) {
  const U32 n = storePath("MOVER", {{0, 0}, {100, 0}}, 0x6000000100000006ull);
  const WENDRIX before = *T_NAV_pGetWendrix(n);
  putU32("ICIT", n);
  T_NAV_vShowMoveCursorWendrixMenu();
  EXPECT_FLOAT_EQ(f("IPID"), 0.0f);
  EXPECT_FLOAT_EQ(f("IPIO"), 3.0f);
  slide(-90.0f, 80.0f);
  EXPECT_LT(NAV_state().tMoveCopyWndx.aTrackPoints[0].x, before.aTrackPoints[0].x - 70) << "west";
  EXPECT_EQ(std::memcmp(T_NAV_pGetWendrix(n), &before, sizeof before), 0) << "the preview only";
  // EXIT: nothing stored, the sliders back.
  T_NAV_vResetMoveCopyWendrix();
  EXPECT_EQ(std::memcmp(T_NAV_pGetWendrix(n), &before, sizeof before), 0);
  EXPECT_FLOAT_EQ(f("IPID"), 0.0f);
  EXPECT_FLOAT_EQ(f("IPIO"), 3.0f);
  EXPECT_EQ(NAV_state().tMoveCopyWndx.tHeader.u32Visible, 0u);
  // Moved for real: the name and the identity stay, the source is gone.
  T_NAV_vShowMoveCursorWendrixMenu();
  slide(-90.0f, 80.0f);
  T_NAV_vMoveCursorWendrix();
  const U32 m = findNamed("MOVER");
  ASSERT_NE(m, 0xFFFFu);
  EXPECT_EQ(T_NAV_pGetWendrix(m)->tHeader.u64UID, before.tHeader.u64UID);
  EXPECT_LT(T_NAV_pGetWendrix(m)->aTrackPoints[0].x, before.aTrackPoints[0].x - 70);
  U32 nStored = 0;
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) nStored += T_NAV_pGetWendrix(i)->tHeader.nCount > 0 ? 1 : 0;
  EXPECT_EQ(nStored, 1u);
  EXPECT_EQ(takeRecords<WENDRIX>(VN_CMD_DELETE_WENDRIX).size(), 1u);
}

// The copy's points against the rhumb line of a sphere of 6,366,707.0195 m (one minute a nautical mile).
TEST_F(WendrixCursorTest, OffsetsFollowTheRhumbLine) {
  if (std::system("command -v RhumbSolve >/dev/null") != 0) GTEST_SKIP() << "RhumbSolve (geographiclib-tools)";
  const U32 n = storePath("R", {{0, 0}, {3000, -2000}, {-5000, 7000}}, 0x6000000100000007ull);
  struct {
    float fDirection, fMetres;
  } cases[] = {{0.0f, 30.0f}, {45.0f, 1852.0f}, {-90.0f, 500.0f}, {180.0f, 91.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.fDirection << " " << c.fMetres);
    putU32("ICIT", n);
    T_NAV_vShowCopyCursorWendrixMenu();
    slide(c.fDirection, c.fMetres);
    for (U32 i = 0; i < 3; ++i) {
      POSITION from{}, to{};
      nv_MeterToDegr(&T_NAV_pGetWendrix(n)->aTrackPoints[i], &from);
      nv_MeterToDegr(&NAV_state().tMoveCopyWndx.aTrackPoints[i], &to);
      char acCommand[160];
      std::snprintf(acCommand, sizeof acCommand, "echo %.9f %.9f %.3f %.3f | RhumbSolve -e 6366707.0195 0 -p 9",
                    from.lat, from.lon, static_cast<double>(c.fDirection), static_cast<double>(c.fMetres));
      FILE *pPipe = popen(acCommand, "r");
      ASSERT_NE(pPipe, nullptr);
      double dLat = 0, dLon = 0;
      ASSERT_EQ(std::fscanf(pPipe, "%lf %lf", &dLat, &dLon), 2);
      pclose(pPipe);
      const double dMetresPerDegree = 6366707.0195 * M_PI / 180.0;
      EXPECT_NEAR((to.lat - dLat) * dMetresPerDegree, 0.0, 2.0) << i;
      EXPECT_NEAR((to.lon - dLon) * dMetresPerDegree * std::cos(dLat * M_PI / 180.0), 0.0, 2.0) << i;
    }
    T_NAV_vResetMoveCopyWendrix();
  }
}

TEST_F(WendrixCursorTest, NearbySearchByViewAndScale) {
  const U32 n = storePath("NEAR", {{8, 0}, {8, 100}}, 0x6000000100000008ull);
  putS32("ICLT", kBoat.y);
  putS32("ICLN", kBoat.x);
  struct {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    bool bScale;
    S32 nScale;
    U32 u32Expected;
  } cases[] = {
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, 1 << 20, n},          // side 10
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, 1 << 22, 0xFFFF},     // side 2.5, at least 5
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, 0, 0xFFFF},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, 0, 0xFFFF},
      {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, 1 << 20, 0xFFFF},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, 1 << 20, 0xFFFF},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, 1 << 20, n},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.eView << " " << c.eSplit << " " << c.nScale);
    putS32("CVEW", c.eView);
    putS32("CVAS", c.eSplit);
    if (c.bScale) {
      putS32("ICPM", c.nScale);
    } else {
      H_DATABASE_vDeleteEntry(FCID("ICPM"));
    }
    EXPECT_EQ(T_NAV_nNearByCursorWendrix(), c.u32Expected);
  }
  // At 4 m the smallest box finds it; a cursor path is offered as it is.
  putS32("CVEW", CHART_VIEW_PRIORITY);
  putS32("CVAS", SPLIT_FULL_WINDOW);
  putS32("ICLN", kBoat.x + 4);
  putS32("ICPM", 1 << 22);
  EXPECT_EQ(T_NAV_nNearByCursorWendrix(), n);
  putU32("ICIT", 7);
  H_DATABASE_vDeleteEntry(FCID("ICPM"));
  EXPECT_EQ(T_NAV_nNearByCursorWendrix(), 7u);
  H_DATABASE_vDeleteEntry(FCID("ICLT"));
  EXPECT_EQ(T_NAV_nNearByCursorWendrix(), 0xFFFFu);
}

}  // namespace
