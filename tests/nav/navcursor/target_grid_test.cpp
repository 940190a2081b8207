// The target and grid marks: at most one of the two, the quick item in the 13 navigation views exactly while
// a mark is set, the clicks and what the linked unit is told.
#include "cursor_fixture.h"
#include "nav/nav_titles.h"
#include "nav_link_recorder.h"

namespace {

class TargetGridTest : public CursorTest {
 protected:
  // Per title: +n registrations, -n removals, in the navigation views' order.
  static std::string summary(const std::vector<MenuMsg> &all) {
    std::string s;
    for (const char *pcTitle : {"Remove Target", "Remove Grid"}) {
      int nAdd = 0, nRemove = 0;
      size_t i = 0, k = 0;
      for (const MenuMsg &m : all) {
        if (m.sTitle != pcTitle) continue;
        const VIEW_AND_SPLIT &v = s_aNavViews[(m.bAdd ? i++ : k++) % NAV_VIEW_COUNT];
        EXPECT_EQ(m.view, v.eView) << pcTitle;
        EXPECT_EQ(m.split, v.eSplit) << pcTitle;
        if (m.bAdd) {
          EXPECT_EQ(m.priority, std::string(pcTitle) == "Remove Target" ? 85 : 86);
          EXPECT_NE(m.pIcon, nullptr);
        }
        (m.bAdd ? nAdd : nRemove) += 1;
      }
      if (nAdd) s += std::string(s.empty() ? "" : " ") + "+" + std::to_string(nAdd) + " " + pcTitle;
      if (nRemove) s += std::string(s.empty() ? "" : " ") + "-" + std::to_string(nRemove) + " " + pcTitle;
    }
    return s;
  }
};

TEST_F(TargetGridTest, SettingAMarkReplacesTheOther) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  const U16 w2 = waypoint("WP002", POINT{kBoat.x + 3000, kBoat.y});
  putU32("CLWC", w2);
  putU32("ICWP", w);
  struct {
    const char *pcStep;
    void (*pfn)(U32);
    U32 u32Arg;
    U32 u32Target, u32Grid;
    const char *pcMenus;
    const char *pcClicks;
    std::vector<std::string> link;  // "ITEM %s" takes the name of the mark's waypoint
  } steps[] = {
      {"target", [](U32 n) { T_NAV_vTargetWaypoint(n); }, w, w, 0xFFFF, "+13 Remove Target", "good",
       {"GW_WP_Target_Waypoint %s"}},
      {"same target again", [](U32 n) { T_NAV_vTargetWaypoint(n); }, w, w, 0xFFFF, "+13 Remove Target", "good",
       {"GW_WP_Target_Waypoint %s"}},
      {"grid on the cursor waypoint", [](U32) { T_NAV_vGridCursorWaypoint(); }, 0, 0xFFFF, w,
       "-13 Remove Target +13 Remove Grid", "", {"GW_WP_Grid_Waypoint %s"}},
      {"target on the last waypoint", [](U32) { T_NAV_vTargetLastWaypoint(); }, 0, w2, 0xFFFF,
       "+13 Remove Target -13 Remove Grid", "", {"GW_WP_Target_Waypoint %s"}},
      {"grid from the linked unit", [](U32 n) { T_NAV_vAddWaypointGrid(n); }, w, 0xFFFF, w,
       "-13 Remove Target +13 Remove Grid", "", {}},
      {"target from the linked unit", [](U32 n) { T_NAV_vAddWaypointTarget(n); }, w2, w2, 0xFFFF,
       "+13 Remove Target -13 Remove Grid", "", {}},
      {"target removed now", [](U32) { T_NAV_vRemoveTargetNow(); }, 0, 0xFFFF, 0xFFFF, "-13 Remove Target", "", {}},
      {"grid on the last waypoint", [](U32) { T_NAV_vGridLastWaypoint(); }, 0, 0xFFFF, w2, "+13 Remove Grid", "good",
       {"GW_WP_Grid_Waypoint %s"}},
      {"grid removed", [](U32) { T_NAV_vRemoveGrid(); }, 0, 0xFFFF, 0xFFFF, "-13 Remove Grid", "good",
       {"GW_ND_NavData_Command 2"}},
      {"target on the cursor waypoint", [](U32) { T_NAV_vTargetCursorWaypoint(); }, 0, w, 0xFFFF,
       "+13 Remove Target", "good", {"GW_WP_Target_Waypoint %s"}},
      {"target removed", [](U32) { T_NAV_vRemoveTarget(); }, 0, 0xFFFF, 0xFFFF, "-13 Remove Target", "good",
       {"GW_ND_NavData_Command 3"}},
      {"grid", [](U32 n) { T_NAV_vGridWaypoint(n); }, w2, 0xFFFF, w2, "+13 Remove Grid", "good",
       {"GW_WP_Grid_Waypoint %s"}},
      {"grid removed now", [](U32) { T_NAV_vRemoveGridNow(); }, 0, 0xFFFF, 0xFFFF, "-13 Remove Grid", "", {}},
  };
  NavLinkRecorder linkBox;
  for (const auto &st : steps) {
    SCOPED_TRACE(st.pcStep);
    st.pfn(st.u32Arg);
    EXPECT_EQ(u("ITWP"), st.u32Target);
    EXPECT_EQ(u("IGWP"), st.u32Grid);
    EXPECT_EQ(summary(menus()), st.pcMenus);
    EXPECT_EQ(clicks(), st.pcClicks);
    std::vector<std::string> link;
    for (const std::string &sCall : st.link) {
      const WAYPOINT *pMark = T_NAV_pGetWaypoint(st.u32Target != 0xFFFF ? st.u32Target : st.u32Grid);
      std::string sExpected = sCall;
      const size_t at = sExpected.find("%s");
      if (at != std::string::npos && pMark != nullptr) sExpected.replace(at, 2, std::string(pMark->sName, strnlen(pMark->sName, 12)));
      link.push_back(sExpected);
    }
    EXPECT_EQ(linkBox.take(), link);
  }
}

TEST_F(TargetGridTest, AMarkKeyThatCannotBeReadCountsAsNone) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  H_DATABASE_vDeleteEntry(FCID("IGWP"));
  H_DATABASE_vDeleteEntry(FCID("ICWP"));
  T_NAV_vTargetWaypoint(w);
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(summary(menus()), "+13 Remove Target");
  // The cursor waypoint missing: the mark names no waypoint.
  T_NAV_vGridCursorWaypoint();
  EXPECT_EQ(u("IGWP"), 0xFFFFu);
}

TEST_F(TargetGridTest, TheQuickItemsCallTheRemovals) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  T_NAV_vTargetWaypoint(w);
  T_NAV_vGridWaypoint(w);
  MENU_FUNCTION pfnTarget = nullptr, pfnGrid = nullptr;
  for (const MenuMsg &m : menus()) {
    if (m.bAdd && m.pTitle == &Remove_Target) pfnTarget = m.pfnAction;
    if (m.bAdd && m.pTitle == &Remove_Grid) pfnGrid = m.pfnAction;
  }
  EXPECT_EQ(pfnTarget, T_NAV_vRemoveTarget);
  EXPECT_EQ(pfnGrid, T_NAV_vRemoveGrid);
}

}  // namespace
