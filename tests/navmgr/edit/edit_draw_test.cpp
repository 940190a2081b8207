// Golden pictures of the edit windows.
#include "../manager/manager_fixture.h"
#include "golden.h"
#include "navmgr/edit/nav_wpt_editor.h"
#include "navmgr/edit/nav_wpt_settings.h"

namespace {

class EditDrawTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    for (FOURCHARID id : {FCID("SITF"), FCID("SIDF"), FCID("SLTZ"), FCID("SDST")}) {
      H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    H_DATABASE_bUpdateValueU32(FCID("SIPF"), 6, P_NORMAL);
  }
  static void expectGolden(POPUP_WINDOW *pWin, const char *pcName) {
    TestBitmap bmp(800, 480, 0);
    pWin->pDrawFunc(pWin, bmp.p());
    vExpectGolden(bmp.p(), pcName);
  }
  static void press(POPUP_WINDOW *pWin, CURSOR_POSITION e) {
    MSG_KEY_CHANGE msg{};
    msg.key = KEY_BIT_CURSOR;
    msg.cursor = e;
    pWin->pKeyHandleFunc(pWin, &msg);
  }
};

TEST_F(EditDrawTest, GoldenEditWaypointWithTheNameBeingEdited) {
  ASSERT_EQ(NAV_GROUP_u32FontHeight(), 22u);
  const U16 link = addWaypoint(root, "WP001", -13609343, 5671507);
  open();
  T_NAV_GROUP_bEnterGroup(root, link);
  T_NAV_GROUP_vEditWaypoint(0);
  POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parent.ptAnchor.x, 288);
  EXPECT_EQ(w->parent.ptAnchor.y, 59);
  EXPECT_EQ(w->parent.nHeight, 361);
  for (int i = 0; i < 3; ++i) press(&w->parent, CURSOR_EAST);
  ASSERT_EQ(w->pEditFields[0].highlight, 3);
  expectGolden(&w->parent, "edit_waypoint");
}

TEST_F(EditDrawTest, GoldenWaypointSettings) {
  T_NAV_GROUP_vWaypointSettings_Setup();
  POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parent.nHeight, 202);
  expectGolden(&w->parent, "waypoint_settings");
}

}  // namespace
