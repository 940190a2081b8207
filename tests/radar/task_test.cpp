// The radar task run message by message on the test thread: its views against golden pictures, the state
// messages and their timers, the controls, the markers and edits, the cursor and the readout formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "draw/color.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "radar/radar.h"
#include "radar/radar_protocol.h"
#include "chartlib/nav/nv_navig.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "util/datum.h"
#include "ui/menu/menu.h"
#include "ui/menu/fonts.h"

namespace {

constexpr COLOR kRing = 0x8618;

class RadarTask : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    COLOR_vSetStandardPalette();
    U_FONTS_vSelectFontSet(static_cast<LANGUAGE>(0));
    T_RADAR_vResetForTest();
    T_RADAR_vInit();
    pump();
    clicks();
  }
  void TearDown() override {
    T_RADAR_vResetForTest();
    pump();
  }
  // A new task over an empty store.
  static void restart() {
    T_RADAR_vResetForTest();
    pump();
    H_DATABASE_vEmptyForTest();
    T_RADAR_vInit();
    pump();
  }
  static void pump() {
    while (void *pv = L_MBOX_Receive(M_RADAR)) T_RADAR_vHandleMessage(pv);
  }
  static void set(const char (&acKey)[5], U32 u32) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    pump();
  }
  static void setF(const char (&acKey)[5], float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    pump();
  }
  static U32 u32(const char (&acKey)[5]) {
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID(acKey), &u, nullptr, nullptr);
    return u;
  }
  static float f(const char (&acKey)[5]) {
    float v = 0;
    H_DATABASE_bFetchFloat(FCID(acKey), &v, nullptr, nullptr);
    return v;
  }
  static bool taken(SEMA sema) {
    if (!L_SEMA_bDone(sema)) return false;
    L_SEMA_Wait(sema);
    return true;
  }
  // "g" good click, "b" bad click, "" none (both taken).
  static std::string clicks() {
    std::string s;
    if (taken(SEMA_KEYCLICK_GOOD)) s += "g";
    if (taken(SEMA_KEYCLICK_BAD)) s += "b";
    return s;
  }
  static void key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL, U32 u32Count = 1) {
    auto *m = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    m->header.Cmd = CMD_ID_KEY_CHANGE;
    m->key = u32Key;
    m->state = KEY_DOWN;
    m->count = u32Count;
    m->cursor = eCursor;
    T_RADAR_vHandleMessage(m);
  }
  static void view(LAYER_ID eView) {
    set("CVAS", eView == RADAR_PLUS_CHART_VIEW_PRIORITY ? SPLIT_RIGHT_WINDOW : SPLIT_FULL_WINDOW);
    set("CVEW", eView);
  }
  // A radar at range index 3 (0.75 nm), in the state.
  static void radar(U32 u32State) {
    setF("CRRG", 0.75f);
    set("SRRI", 3);
    set("CRSE", u32State);
  }
  // A ring of echoes 200 elements from the middle, a strong block up and right, the middle element.
  static void picture() {
    auto pic = T_RADAR_pu8PictureForTest();
    for (int a = 0; a < 1024; ++a) {
      for (int b = 0; b < 1024; ++b) {
        const double r = std::hypot(a - 511, b - 511);
        pic[a][b] = std::fabs(r - 200) < 1.5 ? 3 : 0;
      }
    }
    for (int a = 600; a < 640; ++a) {
      for (int b = 600; b < 620; ++b) pic[a][b] = static_cast<U8>(5 + (a + b) % 11);  // to 15
    }
    pic[511][511] = 7;
  }
  static void draw(TestBitmap &bmp, LAYER_ID eView) {
    WINDOW_SPECIFICATION w{};
    w.currentLayer = eView;
    w.activeWindow = eView == RADAR_VIEW_PRIORITY ? SPLIT_FULL_WINDOW : SPLIT_RIGHT_WINDOW;
    w.drawWindowType = w.activeWindow;
    w.drawWindow = eView == RADAR_VIEW_PRIORITY ? WINDOW_LOCATION{0, 479, 799, 0} : WINDOW_LOCATION{416, 479, 799, 0};
    T_RADAR_vDrawView(bmp.p(), &w);
  }
  // A new marker, its EBL moved by the count of steps (east for a positive count).
  static void marker(int n, int iSteps) {
    n == 1 ? T_RADAR_vHandleEblVrm1() : T_RADAR_vHandleEblVrm2();
    if (iSteps != 0) key(KEY_BIT_CURSOR, iSteps > 0 ? CURSOR_EAST : CURSOR_WEST, static_cast<U32>(std::abs(iSteps)));
    key(KEY_BIT_INFO);
  }
  static void overlay(TestBitmap &bmp) {
    WINDOW_SPECIFICATION w{};
    w.currentLayer = RADAR_VIEW_PRIORITY;
    w.drawWindow = {0, 479, 799, 0};
    T_RADAR_vDrawView(bmp.p(), &w);
    T_RADAR_vDrawRadarOverlayLayer(bmp.p(), &w);
  }
};

// ---- Views ----

class RadarViewGolden : public RadarTask, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(RadarViewGolden, RangeIndexThreeInEachPalette) {
  const auto [iView, iPalette] = GetParam();
  const LAYER_ID eView = iView == 65 ? RADAR_VIEW_PRIORITY : RADAR_PLUS_CHART_VIEW_PRIORITY;
  view(eView);
  radar(9);
  set("SRRC", iPalette);
  picture();
  TestBitmap bmp(800, 480);
  draw(bmp, eView);
  // The middle element on the centre: 80 right of the screen's middle in view 65, the right pane's middle in 66.
  const POINT c = eView == RADAR_VIEW_PRIORITY ? POINT{480, 240} : POINT{608, 240};
  const COLOR kStrong[] = {0, 0x4F2B, 0xFFE5, 0xF800};
  EXPECT_EQ(bmp.at(c.x, c.y), kStrong[iPalette]);
  // Rings of diameters 159/160 and 319/320 (the third, 479/480, is in the golden picture).
  for (int r : {80, 160}) EXPECT_EQ(bmp.at(c.x - r, c.y), kRing) << r;
  vExpectGolden(bmp.p(), ("radar_view" + std::to_string(iView) + "_palette_" + std::to_string(iPalette)).c_str());
}

INSTANTIATE_TEST_SUITE_P(ViewsAndPalettes, RadarViewGolden,
                         ::testing::Combine(::testing::Values(65, 66), ::testing::Values(1, 2, 3)));

TEST_F(RadarTask, MarksSectorLinesAndReadoutBoxesOverThePicture) {
  view(RADAR_VIEW_PRIORITY);
  radar(9);
  set("SRSB", 100);
  set("SRSE", 200);
  set("CRGN", 128);
  marker(1, 20);
  marker(2, -60);
  picture();
  TestBitmap bmp(800, 480);
  draw(bmp, RADAR_VIEW_PRIORITY);
  vExpectGolden(bmp.p(), "radar_view65_marks");
}

TEST_F(RadarTask, NoPictureUntilTransmittingOrTimed) {
  view(RADAR_VIEW_PRIORITY);
  radar(3);
  picture();
  TestBitmap bmp(800, 480);
  draw(bmp, RADAR_VIEW_PRIORITY);
  EXPECT_EQ(bmp.at(580, 335), 0);  // in the block
  set("CRXT", 1);
  draw(bmp, RADAR_VIEW_PRIORITY);
  EXPECT_NE(bmp.at(580, 335), 0);
}

// ---- States and messages ----

TEST_F(RadarTask, StateRulesShowTheirMessagesAndRemoveTheViews) {
  set("CRSE", 2);
  EXPECT_TRUE(T_RADAR_bViewsSetUpForTest());
  EXPECT_EQ(T_RADAR_pcMessageForTest(), nullptr);
  set("CRSE", 3);
  EXPECT_STREQ(T_RADAR_pcMessageForTest(), "Radar Ready");
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_UPDATE), 3000u);
  T_RADAR_vHandleSema(SEMA_TIMER_RADAR_UPDATE);
  EXPECT_EQ(T_RADAR_pcMessageForTest(), nullptr);
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_UPDATE), 0u);

  // Tune failure stays until EXIT; other keys are refused.
  view(RADAR_VIEW_PRIORITY);
  set("CRSE", 10);
  EXPECT_STREQ(T_RADAR_pcMessageForTest(),
               "Radar tuning failed. Power cycle the RADAR before continuing to transmit");
  clicks();
  key(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(clicks(), "b");
  key(KEY_BIT_EXIT);
  EXPECT_EQ(clicks(), "g");
  EXPECT_EQ(T_RADAR_pcMessageForTest(), nullptr);

  set("CRSE", 0);
  EXPECT_FALSE(T_RADAR_bViewsSetUpForTest());
}

TEST_F(RadarTask, NoReadyMessageInPointOfSale) {
  set("CCST", 6);
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  m->Cmd = CMD_ID_RUN_SYSTEM;
  T_RADAR_vHandleMessage(m);
  set("CRSE", 2);
  set("CRSE", 3);
  EXPECT_EQ(T_RADAR_pcMessageForTest(), nullptr);
}

TEST_F(RadarTask, StandbyBoxBlinksThreeSecondsOnAndEightOff) {
  T_RADAR_vLoadStandbyMessageLayer(TRUE);
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_STANDBY_MSG), 1000u);
  std::string seen;
  for (int i = 0; i < 22; ++i) {
    seen += T_RADAR_bStandbyBoxShownForTest() ? '#' : '.';
    T_RADAR_vHandleSema(SEMA_TIMER_RADAR_STANDBY_MSG);
  }
  EXPECT_EQ(seen, "###........###........");
  T_RADAR_vLoadStandbyMessageLayer(FALSE);
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_STANDBY_MSG), 0u);
}

TEST_F(RadarTask, MessageAndBlinkingBoxesGolden) {
  view(RADAR_PLUS_CHART_VIEW_PRIORITY);
  WINDOW_SPECIFICATION w{};
  w.currentLayer = RADAR_PLUS_CHART_VIEW_PRIORITY;
  w.drawWindow = {416, 479, 799, 0};
  for (U32 e = 0; e < 8; ++e) {
    TestBitmap bmp(800, 480);
    T_RADAR_vShowMessage(static_cast<RADAR_DISPLAY_MSG>(e));
    T_RADAR_vDrawMessage(bmp.p(), &w);
    T_RADAR_vClearMessage(static_cast<RADAR_DISPLAY_MSG>(e));
    if (e == 0) {
      T_RADAR_vLoadStandbyMessageLayer(TRUE);
      T_RADAR_vLoadSimMessageLayer(TRUE);
      T_RADAR_vDrawStandbyMessage(bmp.p(), &w);
      T_RADAR_vDrawSimMessage(bmp.p(), &w);
    }
    vExpectGolden(bmp.p(), ("radar_message_" + std::to_string(e)).c_str());
  }
}

// ---- Controls ----

TEST_F(RadarTask, ZoomKeysStayWithinTheModelsRanges) {
  view(RADAR_VIEW_PRIORITY);
  const struct {
    U32 u32Model;
    U32 u32Key;
    float fFrom, fTo;
    const char *pcClick;
  } rows[] = {
      {12, KEY_BIT_ZOOM_OUT, 24, 24, "b"},   {12, KEY_BIT_ZOOM_OUT, 16, 24, "g"}, {10, KEY_BIT_ZOOM_OUT, 24, 32, "g"},
      {10, KEY_BIT_ZOOM_OUT, 48, 48, "b"},   {14, KEY_BIT_ZOOM_OUT, 36, 36, "b"}, {12, KEY_BIT_ZOOM_IN, 0.125f, 0.125f, "b"},
      {12, KEY_BIT_ZOOM_IN, 0.25f, 0.125f, "g"}, {12, KEY_BIT_ZOOM_IN, 5, 5, "g"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(std::to_string(r.u32Model) + " " + std::to_string(r.fFrom));
    set("SRMC", r.u32Model);
    setF("CRRG", r.fFrom);
    clicks();
    key(r.u32Key);
    EXPECT_EQ(f("CRRG"), r.fTo);
    EXPECT_EQ(clicks(), r.pcClick);
  }
}

TEST_F(RadarTask, TransmissionTuningAndTriggerDelay) {
  // Timed transmission at start counts as transmitting.
  set("CRXT", 1);
  set("CRXM", 0);
  set("CRSE", 3);
  EXPECT_EQ(u32("CRXM"), 1u);
  T_RADAR_vToggleStopTransmission();
  EXPECT_EQ(u32("CRXM"), 0u);
  EXPECT_EQ(u32("CRXT"), 0u);

  // "Tune" outside the normal run.
  clicks();
  EXPECT_FALSE(T_RADAR_bHandleTune());
  EXPECT_STREQ(T_RADAR_pcMessageForTest(), "Action is only allowed in Normal mode");
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_UPDATE), 3000u);
  EXPECT_EQ(clicks(), "b");
  T_RADAR_vHandleSema(SEMA_TIMER_RADAR_UPDATE);

  // Opening "Trigger Delay": 0.25 nm, and the advice while STC or FTC is not 0.
  setF("CRRG", 4.0f);
  set("CRSC", 10);
  T_RADAR_vHandleSema(SEMA_RADAR_TRIGGER_DELAY);
  EXPECT_EQ(f("CRRG"), 0.25f);
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_UPDATE), 5000u);
  T_RADAR_vHandleSema(SEMA_TIMER_RADAR_UPDATE);
  EXPECT_EQ(T_RADAR_pcMessageForTest(), nullptr);

  // An auto-tune of this unit ends with the question (20-s timer); one of another unit without.
  T_RADAR_vHandleAutoTune();
  EXPECT_EQ(u32("CRAT"), 1u);
  set("CRSE", 8);
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_UPDATE), 20000u);
  EXPECT_EQ(u32("CRAT"), 0u);
  T_RADAR_vHandleSema(SEMA_TIMER_RADAR_UPDATE);
  set("CRSE", 3);
  set("CRAT", 1);  // another unit
  set("CRSE", 8);
  EXPECT_EQ(T_RADAR_u32TimerDelayForTest(SEMA_TIMER_RADAR_UPDATE), 0u);
  EXPECT_EQ(u32("CRAT"), 0u);
}

// The menu items the task has registered and not removed, "title in parent", from the menu task's mailbox; the
// range selector's last choice beside.
struct MenuLog {
  std::set<std::string> items;
  std::string lastRange;
  MenuLog() { H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_FENWISP, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT); }
  static std::string text(MENU_TITLE p) { return p != nullptr ? (*p)[0] : "-"; }
  void drain() {
    while (void *pv = L_MBOX_Receive(M_FENWISP)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        items.insert(text(p->descriptor.pMenuName) + " in " + text(p->pSubMenuName ? p->pSubMenuName : p->pTabName));
        if (text(p->descriptor.pMenuName) == "Range" && p->descriptor.control == M_SELECTION_BOX) {
          const auto &sel = p->descriptor.parameters.selector;
          lastRange = text(sel.pSelectionList[sel.numberSelections - 1]);
        }
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        items.erase(text(p->pMenuName) + " in " + text(p->pSubMenuName ? p->pSubMenuName : p->pTabName));
      }
      H_MEMORY_vDumpMail(pv);
    }
  }
  bool has(const std::string &s) const { return items.count(s) != 0; }
};

TEST_F(RadarTask, ModelCodeChoosesRangesAndRebuildsItsMenuParts) {
  for (const auto &[u32Model, pcLast] : {std::pair<U32, const char *>{12, "24nm"}, {10, "48nm"}}) {
    restart();
    MenuLog log;
    set("SRMC", u32Model);
    set("CRSE", 3);
    log.drain();
    EXPECT_EQ(log.lastRange, pcLast);
    EXPECT_TRUE(log.has("Auto Tune in Tune"));
  }
  restart();
  MenuLog log;
  set("CRSE", 3);
  const struct {
    U32 u32Model;
    bool bManual, bMainBang, bPark;
  } rows[] = {{10, true, true, true}, {14, true, true, false}, {12, false, false, false}, {10, true, true, true}};
  for (const auto &r : rows) {
    set("SRMC", r.u32Model);
    log.drain();
    SCOPED_TRACE(r.u32Model);
    EXPECT_EQ(log.has("Manual Tune in Tune"), r.bManual);
    EXPECT_EQ(log.has("Fine in Manual Tune"), r.bManual);
    EXPECT_EQ(log.has("Main Bang Suppression in Installation"), r.bMainBang);
    EXPECT_EQ(log.has("Park Antenna in Installation"), r.bPark);
  }
}

// ---- Markers and edits ----

TEST_F(RadarTask, EblVrmEditWrapsClampsAndRestores) {
  view(RADAR_VIEW_PRIORITY);
  radar(9);
  T_RADAR_vHandleEblVrm1();
  EXPECT_EQ(clicks(), "g");
  key(KEY_BIT_INFO);
  EXPECT_FLOAT_EQ(f("CRE1"), 10.0f);
  EXPECT_FLOAT_EQ(f("CRV1"), 0.33f * 0.75f);
  T_RADAR_vHandleEditEblVrm();
  EXPECT_EQ(clicks(), "g");
  key(KEY_BIT_CURSOR, CURSOR_EAST, 1000);  // 10 + 351.5625 wraps
  EXPECT_EQ(clicks(), "g");
  key(KEY_BIT_CURSOR, CURSOR_SOUTH, 1000);
  EXPECT_EQ(clicks(), "b");
  key(KEY_BIT_INFO);
  EXPECT_NEAR(f("CRE1"), 1.5625f, 1e-3);
  EXPECT_EQ(f("CRV1"), 0.0f);
  T_RADAR_vHandleEditEblVrm();
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 10);
  key(KEY_BIT_EXIT);
  EXPECT_EQ(f("CRV1"), 0.0f);
  T_RADAR_vHandleDeleteEblVrm();
  EXPECT_EQ(f("CRE1"), 999.0f);
  EXPECT_EQ(f("CRV1"), 999.0f);
}

TEST_F(RadarTask, NoCircleForAZeroVrmAndNoLineForADeletedMarker) {
  view(RADAR_VIEW_PRIORITY);
  radar(9);
  // Marker 1's colour above the readout boxes.
  auto marks = [] {
    TestBitmap bmp(800, 480);
    draw(bmp, RADAR_VIEW_PRIORITY);
    size_t n = 0;
    for (const auto &pt : bmp.points(0x6E7E)) n += pt.second > 100 ? 1 : 0;
    return n;
  };
  marker(1, 0);
  const size_t szWithCircle = marks();
  T_RADAR_vHandleEditEblVrm();
  key(KEY_BIT_CURSOR, CURSOR_SOUTH, 500);
  key(KEY_BIT_INFO);
  ASSERT_EQ(f("CRV1"), 0.0f);
  const size_t szLineOnly = marks();
  EXPECT_GT(szLineOnly, 0u);
  EXPECT_LT(szLineOnly + 400, szWithCircle);
  T_RADAR_vHandleDeleteEblVrm1();
  EXPECT_EQ(marks(), 0u);
}

TEST_F(RadarTask, SectorEditStoresClockwiseAndExitRestores) {
  view(RADAR_VIEW_PRIORITY);
  radar(9);
  set("SRSB", 10);
  set("SRSE", 20);
  T_RADAR_vHandleSectorBlanking();
  key(KEY_BIT_CURSOR, CURSOR_EAST, 90);  // start 100
  key(KEY_BIT_INFO);
  key(KEY_BIT_CURSOR, CURSOR_WEST, 40);  // end 60, counter-clockwise
  TestBitmap bmp(800, 480);
  overlay(bmp);
  vExpectGolden(bmp.p(), "radar_sector_counterclockwise");
  key(KEY_BIT_INFO);
  EXPECT_EQ(u32("SRSB"), 60u);
  EXPECT_EQ(u32("SRSE"), 100u);

  T_RADAR_vHandleSectorBlanking();
  key(KEY_BIT_INFO);
  key(KEY_BIT_CURSOR, CURSOR_EAST, 200);
  TestBitmap bmp2(800, 480);
  overlay(bmp2);
  vExpectGolden(bmp2.p(), "radar_sector_clockwise");
  key(KEY_BIT_EXIT);
  EXPECT_EQ(u32("SRSB"), 60u);
  EXPECT_EQ(u32("SRSE"), 100u);

  T_RADAR_vHandleClearSectorBlanking();
  EXPECT_EQ(u32("SRSB"), 0u);
  EXPECT_EQ(u32("SRSE"), 0u);
}

TEST_F(RadarTask, HeadingLineIsWrittenAtEveryStep) {
  view(RADAR_VIEW_PRIORITY);
  radar(9);
  T_RADAR_vHandleAdjustHeadingLine();
  key(KEY_BIT_CURSOR, CURSOR_WEST, 3);
  EXPECT_EQ(u32("SRHA"), 1021u);
  key(KEY_BIT_CURSOR, CURSOR_NORTH_EAST, 40);
  EXPECT_EQ(u32("SRHA"), 37u);
  TestBitmap bmp(800, 480);
  overlay(bmp);
  vExpectGolden(bmp.p(), "radar_heading_line");
  key(KEY_BIT_EXIT);
  EXPECT_EQ(u32("SRHA"), 0u);
}

TEST_F(RadarTask, EblVrmEditOverlayGolden) {
  view(RADAR_VIEW_PRIORITY);
  radar(9);
  T_RADAR_vHandleEblVrm1();
  key(KEY_BIT_CURSOR, CURSOR_EAST, 100);
  TestBitmap bmp(800, 480);
  overlay(bmp);
  vExpectGolden(bmp.p(), "radar_eblvrm_edit");
  key(KEY_BIT_EXIT);
}

// ---- Cursor and readouts ----

TEST_F(RadarTask, CursorStepsAndHeadUpOffset) {
  view(RADAR_VIEW_PRIORITY);
  radar(9);
  TestBitmap bmp(800, 480);
  draw(bmp, RADAR_VIEW_PRIORITY);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 1000000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  setF("IHDG", 90.0f);
  pump();
  clicks();
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  EXPECT_EQ(clicks(), "g");
  S32 x = 0, y = 0;
  H_DATABASE_bFetchS32(FCID("ICPY"), &y, nullptr, nullptr);
  EXPECT_EQ(y, 241);
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  EXPECT_EQ(clicks(), "");
  H_DATABASE_bFetchS32(FCID("ICPY"), &y, nullptr, nullptr);
  EXPECT_EQ(y, 247);
  // Head-up, heading east: above the centre lies east of the boat.
  H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr);
  H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr);
  EXPECT_GT(x, 1000000);
  EXPECT_NEAR(y, 5000000, 2);
  // At the window's top the cursor stops half an icon inside.
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 100);
  for (int i = 0; i < 60; ++i) key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  H_DATABASE_bFetchS32(FCID("ICPY"), &y, nullptr, nullptr);
  EXPECT_EQ(y, 479 - 8);
  key(KEY_BIT_EXIT);
  EXPECT_EQ(u32("ICAC"), 0u);
}

// A boat at the Mercator position heading north, the radar view drawn (its window and scale), no cursor yet.
class RadarCursor : public RadarTask {
 protected:
  void SetUp() override {
    RadarTask::SetUp();
    view(RADAR_VIEW_PRIORITY);
    radar(9);
  }
  static void boat(S32 s32Lat, S32 s32Lon) {
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), s32Lat, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), s32Lon, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    setF("IHDG", 0.0f);
    TestBitmap bmp(800, 480);
    draw(bmp, RADAR_VIEW_PRIORITY);
    clicks();
  }
  static S32 s32(const char (&acKey)[5]) {
    S32 s = 0;
    H_DATABASE_bFetchS32(FCID(acKey), &s, nullptr, nullptr);
    return s;
  }
};

TEST_F(RadarCursor, WrapsAtTheDateLineAndStopsAtTheMapsEdge) {
  constexpr S32 kX = 20038300, kY = 15433198;
  const struct {
    S32 s32Lat, s32Lon;
    CURSOR_POSITION eDirection;
    S32 s32Lon2, s32Lat2;  // expected within a step's metres (ILAT or ILON where unchanged)
  } rows[] = {
      {0, kX - 10, CURSOR_EAST, -kX + 25, 0},  {0, -kX + 10, CURSOR_WEST, kX - 25, 0},
      {kY - 10, 0, CURSOR_NORTH, 0, kY},       {-kY + 10, 0, CURSOR_SOUTH, 0, -kY},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.eDirection);
    boat(r.s32Lat, r.s32Lon);
    key(KEY_BIT_CURSOR, r.eDirection, 2);  // six pixels: some 35 m at the equator's scale
    EXPECT_NEAR(s32("ICLN"), r.s32Lon2, 12);
    EXPECT_NEAR(s32("ICLT"), r.s32Lat2, 12);
    if (r.s32Lat2 != 0) {
      EXPECT_EQ(s32("ICLT"), r.s32Lat2);
    }
    key(KEY_BIT_EXIT);
  }
}

TEST_F(RadarCursor, PositionInTheChosenDatum) {
  boat(5000000, 1000000);
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  POINT pt{s32("ICLN"), s32("ICLT")};
  POSITION wgs{};
  nv_MeterToDegr(&pt, &wgs);
  EXPECT_NEAR(f("ICTD"), wgs.lat, 1e-5);
  EXPECT_NEAR(f("ICND"), wgs.lon, 1e-5);
  // The European datum lies some hundred metres off WGS 84 here.
  set("SDTM", DATUM_European_1950_Mean);
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  pt = {s32("ICLN"), s32("ICLT")};
  nv_MeterToDegr(&pt, &wgs);
  double dLat = 0, dLon = 0;
  WGS84_2_Datum(wgs.lat, wgs.lon, &dLat, &dLon, DATUM_European_1950_Mean);
  ASSERT_GT(std::fabs(dLat - wgs.lat) + std::fabs(dLon - wgs.lon), 5e-4);
  EXPECT_NEAR(f("ICTD"), dLat, 1e-5);
  EXPECT_NEAR(f("ICND"), dLon, 1e-5);
}

TEST_F(RadarCursor, SnapsToAWaypointAheadOnlyWhileAsked) {
  boat(0, 0);
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  const S32 s32Pixel = s32("ICLT");  // metres per pixel at this scale
  ASSERT_GT(s32Pixel, 3);
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.pt = {2, 15 * s32Pixel};  // beyond the box's reach from one pixel up
  NAV_pWaypointTable()[0][0] = w;
  NAV_pnMaxUsedWaypointIndex()[0] = 1;
  for (const bool bSnap : {false, true}) {
    SCOPED_TRACE(bSnap);
    key(KEY_BIT_EXIT);
    set("SRWO", bSnap);
    key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
    key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);  // 7 pixels up: the waypoint some 6 pixels ahead
    if (bSnap) {
      EXPECT_EQ(s32("ICLT"), w.pt.y);
      EXPECT_EQ(s32("ICLN"), w.pt.x);
      EXPECT_GT(s32("ICPY"), 247);
      EXPECT_EQ(u32("ICWP"), 0u);
    } else {
      EXPECT_NEAR(s32("ICLT"), 7 * s32Pixel, 7);
      EXPECT_EQ(s32("ICPY"), 247);
      EXPECT_EQ(u32("ICWP"), 0xFFFFu);
    }
  }
  // Held while near, let go more than 10 pixels away.
  const S32 s32Snapped = s32("ICPY");
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  EXPECT_EQ(u32("ICWP"), 0u);
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  EXPECT_EQ(u32("ICWP"), 0xFFFFu);
  EXPECT_EQ(s32("ICPY"), s32Snapped + 12);
  NAV_pnMaxUsedWaypointIndex()[0] = 0;
  NAV_pWaypointTable()[0][0] = WAYPOINT{};
}

TEST_F(RadarCursor, SecondUpdateFollowsTheBoat) {
  boat(5000000, 1000000);
  key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  const S32 s32Lat = s32("ICLT"), s32Lon = s32("ICLN");
  const struct {
    bool bActive;
    LAYER_ID eView;
    S32 s32Moved;
  } rows[] = {{true, RADAR_VIEW_PRIORITY, 1000}, {true, CHART_VIEW_PRIORITY, 0}, {false, RADAR_VIEW_PRIORITY, 0}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.eView);
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    key(KEY_BIT_EXIT);
    key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
    ASSERT_EQ(s32("ICLT"), s32Lat);
    if (!r.bActive) set("ICAC", FALSE);
    view(r.eView);
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5001000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_RADAR_vUpdateCursorPosition();
    EXPECT_EQ(s32("ICLT"), s32Lat + r.s32Moved);
    EXPECT_EQ(s32("ICLN"), s32Lon);
    view(RADAR_VIEW_PRIORITY);
  }
}

TEST_F(RadarTask, ReadoutNumberFormats) {
  const struct {
    void (*fn)(float, char *, size_t);
    float f;
    const char *pc;
  } rows[] = {
      {T_RADAR_vFormatRangeValue, 0.75f, "0.75"}, {T_RADAR_vFormatRingInterval, 0.25f, "0.25"},
      {T_RADAR_vFormatRangeValue, 6.0f, "6"},     {T_RADAR_vFormatRingInterval, 1.0f, "1"},
      {T_RADAR_vFormatRangeValue, 0.125f, "0.125"}, {T_RADAR_vFormatRingInterval, 0.0625f, "0.062"},
      {T_RADAR_vFormatRingInterval, 1.5f, "1.5"}, {T_RADAR_vFormatRingInterval, 6.0f / 8, "0.75"},
      {T_RADAR_vFormatVrm, 12.5f, "12"},          {T_RADAR_vFormatVrm, 2.25f, "2.250"},
      {T_RADAR_vFormatEbl, 359.7f, "0\xBA"},      {T_RADAR_vFormatEbl, 45.2f, "45\xBA"},
  };
  for (const auto &r : rows) {
    char ac[16];
    r.fn(r.f, ac, sizeof ac);
    EXPECT_STREQ(ac, r.pc) << r.f;
  }
}

TEST_F(RadarTask, ReadoutBoxStacksGolden) {
  const struct {
    bool bGain, bMarker1, bMarker2;
    U32 u32Height;
  } rows[] = {{true, false, false, 49}, {false, true, false, 49}, {true, true, true, 94}, {false, false, true, 0}};
  int n = 0;
  for (const auto &r : rows) {
    restart();
    view(RADAR_VIEW_PRIORITY);
    radar(9);
    if (r.bGain) set("CRGN", 200);
    if (r.bMarker1) marker(1, 50);
    if (r.bMarker2) marker(2, -30);
    TestBitmap bmp(800, 480);
    EXPECT_EQ(T_RADAR_vDrawReadoutInfoBox(bmp.p(), 0, -1), r.u32Height);
    vExpectGolden(bmp.p(), ("radar_readouts_" + std::to_string(n++)).c_str());
  }
}

}  // namespace
