// The navigation task's key handler: who is offered a key first, the tracking-memory warning, the snapshot
// preview, EXIT, MARK, INFO, other keys, and the zoom keys with their pending press.
#include "view/view_task.h"
#include "chart/view/chart_task_state.h"
#include "keys_fixture.h"
#include "navdata/groups/nav_group_collect.h"
#include "navmgr/edit/nav_edit_window.h"
#include "platform/clock.h"

namespace {

class HandlerTest : public KeysTest {
 protected:
  // The title of the info menu the menu task was last asked to open ("" for none).
  static std::string infoMenuOpened() {
    std::string sOpened;
    while (void *pv = L_MBOX_Receive(kRouteMenuBox)) {
      const auto *pMsg = static_cast<const MSG_ACTIVATE_INFO_MENU *>(pv);
      if (pMsg->header.Cmd == CMD_ID_ACTIVATE_INFO_MENU) sOpened = (*pMsg->pInfoMenuName)[0];
      H_MEMORY_vDumpMail(pv);
    }
    return sOpened;
  }
};

TEST_F(HandlerTest, DialogsAreOfferedTheKeyInOrder) {
  // The confirmation box, the group manager, the navigation editor and the information window in that order:
  // the first that takes MARK ends the dispatch, and the mark of the handler itself does not happen. The box
  // refuses MARK with a bad click and stays; the group manager marks and clicks good; the editor swallows MARK
  // with a bad click; the information window leaves MARK to the handler, which marks.
  static const char kStatement[] = "Continue?";
  struct {
    BOOLEAN bConf, bGroup, bEdit, bInfo;
    const char *pcClicks;
    int nStored;
  } cases[] = {
      {TRUE, TRUE, TRUE, FALSE, "B", 0},
      {FALSE, TRUE, TRUE, TRUE, "G", 1},
      {FALSE, FALSE, TRUE, TRUE, "B", 0},
      {FALSE, FALSE, FALSE, TRUE, "G", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.bConf} << int{c.bGroup} << int{c.bEdit} << int{c.bInfo});
    T_NAV_EDIT_vResetState();
    NAV_GROUP_vResetState();
    SetUp();
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
    if (c.bGroup) T_NAV_GROUP_vSetup();
    if (c.bEdit) T_NAV_vCurrentTrackAppearance();
    if (c.bConf) T_NAV_CONF_vSetup(kStatement, nullptr, nullptr);
    T_NAV_INFO_vReset(P_NORMAL);
    if (c.bInfo) T_NAV_INFO_vSetup(FALSE, TRUE);
    clicks();
    TEST_takeCalls();
    const int nBefore = waypointsStored();  // the root group's header is in the table too
    key(KEY_BIT_MARK);
    EXPECT_EQ(NAV_CONF_vQueued().size(), c.bConf ? 1u : 0u);
    EXPECT_EQ(clicks(), c.pcClicks);
    EXPECT_EQ(waypointsStored() - nBefore, c.nStored);
    EXPECT_EQ(T_NAV_GROUP_vWindowExist(), c.bGroup);
    EXPECT_EQ(T_NAV_EDIT_eState(), c.bEdit ? NAV_EDIT_CURRENT_TRACK_APPEARANCE : NAV_EDIT_NONE);
  }
  T_NAV_CONF_vReset();
  T_NAV_INFO_vReset(P_NORMAL);
}

TEST_F(HandlerTest, InfoClosesTheOpenInformationWindow) {
  T_NAV_INFO_vSetup(FALSE, TRUE);
  clicks();
  key(KEY_BIT_INFO);
  EXPECT_FALSE(NAV_INFO_sSnapshot().bActive);
  EXPECT_EQ(clicks(), "G");
}

TEST_F(HandlerTest, TrackingWarningAndSnapshotPreviewTakeTheKey) {
  constexpr MBOX kKeysBox = M_RADAR;
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  NAV_UPDATE_vShowTrackingWarningForTest();
  key(KEY_BIT_MARK);
  EXPECT_FALSE(NAV_UPDATE_bTrackingWarningShown());
  EXPECT_EQ(waypointsStored(), 0);
  EXPECT_TRUE(TEST_takeCalls().empty());  // not even offered to the dialogs
  // The EXIT key the warning held is given back.
  std::vector<std::pair<MBOX, U32>> released;
  while (void *pv = L_MBOX_Receive(kKeysBox)) {
    const auto *p = static_cast<const MSG_UNREGISTER_FOR_KEYS *>(pv);
    if (p->header.Cmd == CMD_ID_UNREGISTER_FOR_KEYS) released.emplace_back(p->mailbox, p->keys);
    H_MEMORY_vDumpMail(pv);
  }
  EXPECT_EQ(released, (std::vector<std::pair<MBOX, U32>>{{M_NAV, KEY_BIT_EXIT}}));
  H_DATABASE_vDeleteEntry(FCID("TKBD"));
  // With the preview shown only EXIT works, and it closes the preview.
  // The picture's pixels are a frame-buffer page: closing gives the page back and frees only the header.
  static U32 s_au32Page[800 * 480 / 2];
  static int s_nPagesBack = 0;
  static const VIEW_DISPLAY_OPS kOps = {
      .pu32GetPage = [] { return s_au32Page; },
      .vFreePage = [](U32 *pu32) { s_nPagesBack += pu32 == s_au32Page ? 1 : 100; },
      .vShow = [](const BITMAP *) {},
  };
  T_VIEW_vSetDisplayOps(&kOps);
  BITMAP *pPicture = T_VIEW_pCreateFullScreenBitmap();
  ASSERT_NE(pPicture, nullptr);
  NAV_SNAPSHOT_vShowPictureForTest(pPicture);
  key(KEY_BIT_MARK);
  EXPECT_EQ(waypointsStored(), 0);
  EXPECT_EQ(clicks(), "B");
  EXPECT_TRUE(NAV_SNAPSHOT_bPreviewShown());
  key(KEY_BIT_EXIT);
  EXPECT_FALSE(NAV_SNAPSHOT_bPreviewShown());
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(s_nPagesBack, 1);
  T_VIEW_vSetDisplayOps(nullptr);
}

TEST_F(HandlerTest, ExitMarkInfoAndOtherKeys) {
  key(KEY_BIT_EXIT);
  EXPECT_EQ(clicks(), "B");
  putBool("ICAC", true);
  key(KEY_BIT_EXIT);
  EXPECT_EQ(clicks(), "G");
  EXPECT_FALSE(b("ICAC"));
  putBool("ICAC", true);  // an active cursor that has no place yet
  // MARK with the icon choice on.
  putU32("STOS", 1);
  key(KEY_BIT_MARK);
  // Without a position to mark, the picker does not open.
  EXPECT_EQ(NAV_GROUP_rState().s_pPopupWindow, nullptr);
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(waypointsStored(), 0);
  // At the boat it opens, and nothing is stored before an icon is saved; EXIT reaches the picker and closes it.
  putBool("ICAC", false);
  key(KEY_BIT_MARK);
  EXPECT_EQ(NAV_EDITWIN_pOpen(), &NAV_WPTSET_rPickerWindow());
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(waypointsStored(), 0);
  key(KEY_BIT_EXIT);
  EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(waypointsStored(), 0);
  clicks();
  // INFO: the weather view's in its views, refused in the point-of-sale demonstration.
  view(SATWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  putU32("CCST", 6);
  key(KEY_BIT_INFO);
  EXPECT_EQ(clicks(), "B");
  putU32("CCST", 3);
  menus();
  key(KEY_BIT_INFO);  // no cursor: the weather info menu
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(infoMenuOpened(), "Weather Info");
  // In a chart view without the cursor: the chart's info menu.
  view(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  boat({1000, 5000000});
  menus();
  key(KEY_BIT_INFO);
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(infoMenuOpened(), "Chart Info");
  // With a snapshot thumbnail: the info menu with its two items.
  static THUMBNAIL_HEADER_TYPE s_entry{};
  NAV_CURSORMENU_vSetSnapshotPreviewForTest(&s_entry, FALSE);
  menus();
  key(KEY_BIT_INFO);
  EXPECT_EQ(clicks(), "G");
  bool bOpened = false;
  while (void *pv = L_MBOX_Receive(kRouteMenuBox)) {
    const auto *pMsg = static_cast<const MSG_ACTIVATE_INFO_MENU *>(pv);
    if (pMsg->header.Cmd == CMD_ID_ACTIVATE_INFO_MENU) {
      bOpened = true;
      EXPECT_STREQ((*pMsg->pInfoMenuName)[0], "Waypoint Info");
      ASSERT_EQ(pMsg->u8numActiveMenus, 2);
      EXPECT_STREQ((*pMsg->pActiveMenus[0])[0], "Chart Info");
      EXPECT_STREQ((*pMsg->pActiveMenus[1])[0], "View Snapshot");
    }
    H_MEMORY_vDumpMail(pv);
  }
  EXPECT_TRUE(bOpened);
  NAV_CURSORMENU_vSetSnapshotPreviewForTest(nullptr, FALSE);
  key(KEY_BIT_MENU);
  EXPECT_EQ(clicks(), "B");
}

class ZoomTest : public KeysTest {
 protected:
  void SetUp() override {
    KeysTest::SetUp();
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);  // a press at 0 ms would be taken at 1 ms
    NAV_vSetZoomKeyDownTime(0);
    for (const char *k : {"SNCS", "SNCL", "SNBS"}) putS32(k, 12);
    putS32("SNCW", 15);
  }
  static void press(U32 u32Key) {
    key(u32Key, KEY_DOWN);
    key(u32Key, KEY_UP);
  }
};

TEST_F(ZoomTest, BriefPressChangesThePaneScaleWithinItsLimits) {
  struct {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    const char *pcKey;
    S32 nStart;
    U32 u32Key;
    S32 nExpected;
    bool bChartCard = false;  // a lake chart open
  } cases[] = {
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 9, KEY_BIT_ZOOM_IN, 8},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 9, KEY_BIT_ZOOM_IN, 9, true},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 10, KEY_BIT_ZOOM_IN, 9, true},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 8, KEY_BIT_ZOOM_IN, 8},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 24, KEY_BIT_ZOOM_OUT, 25},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 25, KEY_BIT_ZOOM_OUT, 25},
      {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNBS", 12, KEY_BIT_ZOOM_IN, 11},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, "SNBS", 12, KEY_BIT_ZOOM_OUT, 13},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, "SNCS", 12, KEY_BIT_ZOOM_OUT, 13},
      {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, "SNCL", 12, KEY_BIT_ZOOM_IN, 11},
      {SATWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCW", 14, KEY_BIT_ZOOM_IN, 13},
      {SATWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCW", 13, KEY_BIT_ZOOM_IN, 13},
      {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, "SNCW", 21, KEY_BIT_ZOOM_OUT, 22},
      {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, "SNCW", 22, KEY_BIT_ZOOM_OUT, 22},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.pcKey) + " " + std::to_string(c.nStart) + (c.bChartCard ? " card" : ""));
    SetUp();
    U_CHART_GENERIC_vChartCardClose();
    if (c.bChartCard) {
      lakeDataSet(MAPPELIN_BASE);
      U_CHART_GENERIC_vChartCardOpen(0, MAPPELIN_BASE, 64, 64);  // the lent heap holds an instance with its fonts
      ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
    }
    view(c.eView, c.eSplit);
    putS32(c.pcKey, c.nStart);
    putU32("KZMC", 0);
    putU32("KZLC", 0);
    press(c.u32Key);
    EXPECT_EQ(s(c.pcKey), c.nExpected);
    EXPECT_EQ(clicks(), c.nExpected != c.nStart ? "G" : "B");
    const bool bIn = c.nExpected < c.nStart;
    EXPECT_EQ(u("KZMC"), bIn && std::string(c.pcKey) == "SNCS" ? 1u : 0u);
    EXPECT_EQ(u("KZLC"), bIn && std::string(c.pcKey) == "SNCL" ? 1u : 0u);
    for (const char *k : {"SNCS", "SNCL", "SNBS", "SNCW"}) {
      if (std::string(k) != c.pcKey) {
        EXPECT_EQ(s(k), std::string(k) == "SNCW" ? 15 : 12) << k;
      }
    }
  }
}

TEST_F(ZoomTest, ScaleChangeWhileNavigatingAndHeldPress) {
  putU32("INIP", 1);
  putBool("IARO", false);
  press(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(s("SNCS"), 11);
  EXPECT_TRUE(b("IARO"));
  EXPECT_FLOAT_EQ(f("KSMC"), 0.0f);
  EXPECT_EQ(u("KTMC"), 0u);
  EXPECT_EQ(clicks(), "G");
  // Held past 1799 ms on the test clock: the update marks it held and the release changes nothing.
  putBool("IARO", false);
  key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1800);
  T_NAV_vHandleUpdateTimer();
  EXPECT_TRUE(b("KZHD"));
  key(KEY_BIT_ZOOM_OUT, KEY_UP);
  EXPECT_EQ(s("SNCS"), 11);
  EXPECT_FALSE(b("KZHD"));
  EXPECT_FALSE(b("IARO"));
  EXPECT_EQ(clicks(), "");
  // Just short of the hold it still zooms.
  key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1799);
  T_NAV_vHandleUpdateTimer();
  key(KEY_BIT_ZOOM_OUT, KEY_UP);
  EXPECT_EQ(s("SNCS"), 12);
}

TEST_F(ZoomTest, EveryPressAndReleaseReachesTheDeclutter) {
  for (KEY_STATE eState : {KEY_DOWN, KEY_UP, KEY_UP}) {
    T_CHART_vChartDeclutter();
    ASSERT_TRUE(T_CHART_bIsDecluttered());
    key(KEY_BIT_ZOOM_IN, eState);
    EXPECT_FALSE(T_CHART_bIsDecluttered()) << eState;
  }
  T_CHART_vEndDeclutter();
}

}  // namespace
