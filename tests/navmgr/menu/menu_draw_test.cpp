// Golden pictures of the menus: the options menu with "New" open, and a menu pushed left by the screen edge.
#include "../manager/manager_fixture.h"
#include "golden.h"
#include "navmgr/menu/nav_menu_trees.h"

namespace {

class MenuDrawTest : public ManagerTest {
 protected:
  static void expectGolden(const char *pcName) {
    POPUP_MENU_WINDOW *w = NAV_MENU_pOpen();
    ASSERT_NE(w, nullptr);
    TestBitmap bmp(800, 480, 0);
    w->parent.pDrawFunc(&w->parent, bmp.p());
    vExpectGolden(bmp.p(), pcName);
  }
};

TEST_F(MenuDrawTest, GoldenOptionsMenuWithNewOpen) {
  open();
  ASSERT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
  cursor(CURSOR_EAST);
  cursor(CURSOR_EAST);
  ASSERT_EQ(s_MenuNew.status, GROUP_MGR_MENU_ITEM_STATE_EXPANDED);
  expectGolden("options_menu_new");
}

TEST_F(MenuDrawTest, GoldenSubmenuAtTheRightEdge) {
  const U16 w = addWaypoint(root, "WP001");
  const U16 r = addRoute(root, "R", {w});
  open();
  NAV_GROUP_vOpenItemMenu(r, POINT{700, 240});
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  ASSERT_EQ(s_RouteMenu[1].status, GROUP_MGR_MENU_ITEM_STATE_EXPANDED);
  expectGolden("menu_right_edge");
  // The submenu ends at x 799: its last column holds the outline, the next does not exist.
  TestBitmap bmp(800, 480, 0);
  NAV_MENU_pOpen()->parent.pDrawFunc(&NAV_MENU_pOpen()->parent, bmp.p());
  bool bEdge = false;
  for (PIXEL y = 0; y < 480; ++y) bEdge = bEdge || bmp.at(799, y) == gCOLOR_pcolColorTable[32];
  EXPECT_TRUE(bEdge);
}

}  // namespace
