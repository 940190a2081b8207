// The navigation task driven in the test thread: start-up, mail, ticks, defaults and GPS detection. Menu,
// view and key registrations are read from mailboxes that stand for those tasks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "autopilot/vantrel_request.h"
#include "card/movinand.h"
#include "chart/chart_images.h"
#include "chart/info/nav_info.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_task_state.h"
#include "chart/views/chart_view.h"
#include "chart/chart3d/chart3d.h"
#include "chart/lake/chart_generic.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "lakechart/contour/ftc_contour.h"
#include "lakechart/draw/lake_colors.h"
#include "lake_contour_pick.h"
#include "lake_sample.h"
#include "nav/mob/nav_mob.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "net/source_connections.h"
#include "net/network_dest.h"
#include "settings/language.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav_store_hooks.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/track.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "platform/clock.h"
#include "platform/datadir.h"
#include "settings/database.h"
#include "settings/model.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_store.h"
#include "ui/menu/menu_task.h"
#include "ui/remote/remote_internal.h"
#include "util/convert.h"
#include "util/filename.h"

namespace {

constexpr MBOX kMenuBox = M_FENWISP;
constexpr MBOX kViewBox = M_3D_HISTORY;
constexpr MBOX kKeysBox = M_RADAR;

struct Registration {
  CMD_ID cmd;
  std::string title;  // the item's or tab's title, English
  std::string where;  // its tab or menu
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
  MENU_PRIORITY id;
  U32 choices;
  FOURCHARID key;
  MENU_USER_LEVEL level;
};

std::string text(MENU_TITLE p) { return p == nullptr ? "" : (*p)[0]; }

class NavTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    NAV_vResetForTest();
  }
  void TearDown() override {
    NAV_TASK_STATE &s = NAV_state();
    for (CLKBLK *p : {s.pAutoZoom, s.pUpdateHideStatusTimer, s.pUpdateTimer}) {
      if (p != nullptr) L_TIMER_Release(p);
    }
    NAV_vResetForTest();
    menus();
    drop(kViewBox);
    drop(kKeysBox);
    while (void *pv = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(pv);
    NAV_vSetIconInstallerForTest(nullptr);
  }
  static void drop(MBOX box) {
    while (void *pv = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(pv);
  }
  // Start-up, then the change notices it caused are handled as the loop would.
  void start() {
    NAV_vStart();
    drainNav();
  }
  // The mail as the loop would take it; the mailbox's signal is cleared so the next wait sees the tick.
  static void drainNav() {
    while (void *pv = L_MBOX_Receive(M_NAV)) NAV_vDispatch(pv);
    L_SEMA_SetPending(SEMA_MBOX_NAV);
  }
  static std::vector<Registration> menus() {
    std::vector<Registration> got;
    while (void *pv = L_MBOX_Receive(kMenuBox)) {
      auto *pMsg = static_cast<GENERIC_MESSAGE *>(pv);
      Registration r{pMsg->Cmd, "", "", 0, 0, MENU_CANCEL_NAV, 0, 0, M_BASIC};
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_TAB) {
        r.title = text(static_cast<MSG_ADD_MENU_TAB *>(pv)->pTabName);
      } else if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        auto *p = static_cast<MSG_ADD_MENU_ITEM *>(pv);
        r.title = text(p->descriptor.pMenuName);
        r.where = p->pInfoMenuName != nullptr ? text(p->pInfoMenuName) : text(p->pTabName);
        r.view = p->view;
        r.split = p->splitType;
        r.id = p->descriptor.menuPriority;
        r.level = p->descriptor.menuUserLevel;
        if (p->descriptor.control == M_SELECTION_BOX) {
          r.choices = p->descriptor.parameters.selector.numberSelections;
          r.key = p->descriptor.parameters.selector.FourCharId;
        } else if (p->descriptor.control == M_ACTION_LIST) {
          r.choices = p->descriptor.parameters.actionList.numberChoices;
          r.key = p->descriptor.parameters.actionList.FourCharId;
        } else if (p->descriptor.control == M_SLIDER) {
          r.key = p->descriptor.parameters.slider.FourCharId;
        }
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_TAB) {
        r.title = text(static_cast<MSG_REMOVE_TAB *>(pv)->pTabName);
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        auto *p = static_cast<MSG_REMOVE_MENU *>(pv);
        r.title = text(p->pMenuName);
        r.where = text(p->pTabName);
        r.view = p->view;
        r.split = p->splitType;
      } else if (pMsg->Cmd == CMD_ID_REGISTER_INFO_MENU) {
        r.title = text(static_cast<MSG_ADD_INFO_MENU *>(pv)->pInfoMenuName);
      }
      got.push_back(r);
      H_MEMORY_vDumpMail(pv);
    }
    return got;
  }
  static std::vector<Registration> itemsTitled(const std::vector<Registration> &all, const std::string &title,
                                               CMD_ID cmd = CMD_ID_REGISTER_MENU_ITEM) {
    std::vector<Registration> out;
    for (const Registration &r : all) {
      if (r.cmd == cmd && r.title == title) out.push_back(r);
    }
    return out;
  }
  static std::vector<MSG_REGISTER_LAYER> layers() {
    std::vector<MSG_REGISTER_LAYER> got;
    while (void *pv = L_MBOX_Receive(kViewBox)) {
      if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_REGISTER_LAYER) {
        got.push_back(*static_cast<MSG_REGISTER_LAYER *>(pv));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return got;
  }
  static U32 u32(const char (&acKey)[5]) {
    U32 u = 0xDEADBEEF;
    H_DATABASE_bFetchU32(FCID(acKey), &u, nullptr, nullptr);
    return u;
  }
  static float f(const char (&acKey)[5]) {
    float v = -12345.0f;
    H_DATABASE_bFetchFloat(FCID(acKey), &v, nullptr, nullptr);
    return v;
  }
  static void post(void *pMsg) { L_MBOX_Send(M_NAV, pMsg, NORMAL_PRIORITY, 0); }
  static void postCommand(CMD_ID cmd) {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    p->Cmd = cmd;
    post(p);
  }
  static void postNotice(S32 eSub, void *pData) {
    auto *p = static_cast<NAV_VANTREL_DATA_MSG *>(H_MEMORY_pvCalloc(1, sizeof(NAV_VANTREL_DATA_MSG)));
    p->header.Cmd = CMD_ID_NAV_VANTREL;
    p->eVnCmd = NAV_VANTREL_WNDX;
    p->eVnSubCmd = eSub;
    p->pData = pData;
    post(p);
  }
};

TEST_F(NavTaskTest, StartUpPublishesItsStateAndRegistersNoDetectionItems) {
  start();
  EXPECT_EQ(u32("TNAV"), 16u);
  EXPECT_EQ(f("IDST"), 0.0f);
  EXPECT_EQ(u32("IETM"), 0u);
  EXPECT_EQ(f("IPOT"), 0.0f);
  DB_ATTRIBUTES attributes;
  DB_DATA_TYPE value;
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("IPOT"), &value, nullptr, &attributes));
  EXPECT_EQ(attributes.u32TimeOut, 1u);
  EXPECT_EQ(f("IPID"), 0.0f);
  EXPECT_EQ(f("IPIO"), 0.0f);
  const struct {
    const char *key;
    U32 value;
  } kStarted[] = {{"CCNC", FALSE}, {"SCTV", 1}, {"IARO", FALSE}, {"IARA", TRUE}, {"IAZR", TRUE}, {"KZHD", FALSE},
                  {"CCRT", 0xFFFFFFFF}, {"IGWP", 0xFFFF}, {"ITWP", 0xFFFF}, {"CTRE", TRUE}};
  for (const auto &k : kStarted) {
    EXPECT_EQ(u32(*reinterpret_cast<const char(*)[5]>(k.key)), k.value) << k.key;
  }
  const ROUTE *pRoute = T_NAV_pGetCurrentRoute();
  EXPECT_EQ(pRoute->nCount, 0u);
  EXPECT_EQ(pRoute->bRtNotShared, 1u);
  EXPECT_FALSE(T_NAV_bGPSDetected());
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(NAV_state().pUpdateTimer, nullptr);  // no update tick before a GPS
  const std::vector<Registration> all = menus();
  for (const Registration &r : all) {
    EXPECT_NE(r.cmd, CMD_ID_REGISTER_MENU_TAB) << r.title;
    EXPECT_NE(r.title, "Chart Declutter");
  }
  EXPECT_TRUE(layers().empty());
}

TEST_F(NavTaskTest, IconTablesInstallInOrderAndStopAtTheFirstRefusal) {
  struct Call {
    BOOLEAN bPattern;
    U32 table;
    S32 w, h, bytes;
    std::vector<U8> data;
  };
  static std::vector<Call> s_calls;
  static U32 s_u32Refuse;
  const auto record = [](BOOLEAN bPattern, U32 u32Table, const U8 *pData, S32 w, S32 h, S32 n) -> BOOLEAN {
    s_calls.push_back({bPattern, u32Table, w, h, n, std::vector<U8>(pData, pData + (bPattern ? 3 * n : n))});
    return u32Table != s_u32Refuse;
  };
  s_calls.clear();
  s_u32Refuse = 0;
  NAV_vSetIconInstallerForTest(record);
  EXPECT_EQ(NAV_u32InstallChartIcons(), 8u);
  const struct {
    U32 table;
    S32 w, h, bytes;
  } kExpected[] = {{49, 8, 8, 8},     {4, 3, 3, 6},       {5, 3, 3, 6},       {8, 21, 21, 231},
                   {9, 16, 16, 128},  {10, 25, 25, 325},  {11, 20, 20, 200},  {12, 20, 20, 200}};
  ASSERT_EQ(s_calls.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(s_calls[i].table, kExpected[i].table);
    EXPECT_EQ(s_calls[i].w, kExpected[i].w);
    EXPECT_EQ(s_calls[i].bytes, kExpected[i].bytes);
    if (i > 0) {
      EXPECT_EQ(s_calls[i].bytes / s_calls[i].h, (kExpected[i].w + 1) / 2) << "rows padded to whole bytes";
    }
  }
  EXPECT_EQ(s_calls[0].data, (std::vector<U8>{0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0x80, 0x41, 0x22, 0x14,
                                              0x08, 0x14, 0x22, 0x41, 0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}));
  EXPECT_EQ(s_calls[1].data, (std::vector<U8>{0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
  EXPECT_EQ(s_calls[2].data, (std::vector<U8>{0x77, 0x70, 0x7F, 0x70, 0x77, 0x70}));
  // A refused table ends the installation there.
  s_calls.clear();
  s_u32Refuse = 9;
  EXPECT_EQ(NAV_u32InstallChartIcons(), 4u);
  EXPECT_EQ(s_calls.size(), 5u);
}

struct DefaultsCase {
  MODEL_TYPE model;
  const char *pcSignature;  // the internal chart store's signature file, nullptr for none
  float snao, snaa, sntd, sntn;  // internal units
  S32 lat, lon;
};

// The model is read from 'SMDL' at every question; the chart store's state once per run (read again after the
// store's test reset).
class NavDefaultsTest : public NavTaskTest, public ::testing::WithParamInterface<DefaultsCase> {
 protected:
  void TearDown() override {
    std::remove(storeSignature().c_str());
    U_MOVINAND_vResetForTest(TRUE);
    NavTaskTest::TearDown();
  }
  static std::string storeSignature() {
    char *pc = U_FILE_psCreateDeviceName("mvn", 0);
    std::string s = std::string(pc) + "movinand.sig";
    H_MEMORY_vFree(pc);
    return s;
  }
};

TEST_P(NavDefaultsTest, ModelDefaultsUserValuesAndFactoryReset) {
  const DefaultsCase &c = GetParam();
  H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), c.model, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  if (c.pcSignature != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(storeSignature()).parent_path());
    std::FILE *pFile = std::fopen(storeSignature().c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fputs(c.pcSignature, pFile);
    std::fclose(pFile);
  }
  U_MOVINAND_vResetForTest(TRUE);
  T_NAV_vSetDefaultSettings(FALSE);
  EXPECT_FLOAT_EQ(f("SNAO"), c.snao);
  EXPECT_FLOAT_EQ(f("SNAA"), c.snaa);
  EXPECT_FLOAT_EQ(f("SNTD"), c.sntd);
  EXPECT_FLOAT_EQ(f("SNTN"), c.sntn);
  EXPECT_EQ(static_cast<S32>(u32("SNLT")), c.lat);
  EXPECT_EQ(static_cast<S32>(u32("SNLN")), c.lon);
  EXPECT_EQ(u32("INCN"), 16u);
  EXPECT_FLOAT_EQ(f("SNOS"), 2.2352045f);
  // User values: stronger than the weak defaults, so they survive the next start.
  H_DATABASE_bUpdateValueFloat(FCID("SNAO"), 321.0f, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("SNOS"), 7.5f, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SVOS"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("SAZM"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("SARS"), TRUE, P_NORMAL);
  T_NAV_vSetDefaultSettings(FALSE);
  EXPECT_FLOAT_EQ(f("SNAO"), 321.0f);
  EXPECT_FLOAT_EQ(f("SNOS"), 7.5f);
  EXPECT_EQ(u32("SVOS"), 1u);
  EXPECT_EQ(u32("SAZM") & 0xFF, 1u);
  EXPECT_EQ(u32("SARS") & 0xFF, 1u);
  // The factory reset replaces them.
  T_NAV_vSetDefaultSettings(TRUE);
  EXPECT_FLOAT_EQ(f("SNAO"), c.snao);
  EXPECT_FLOAT_EQ(f("SNOS"), 2.2352045f);
  EXPECT_EQ(u32("SVOS"), 0u);
  EXPECT_EQ(u32("SAZM") & 0xFF, 0u);
  EXPECT_EQ(u32("IGWP"), 0xFFFFu);
  EXPECT_EQ(u32("ITWP"), 0xFFFFu);
  EXPECT_EQ(u32("CTRE") & 0xFF, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Models, NavDefaultsTest,
    ::testing::Values(
        DefaultsCase{MODEL_DEFAULT, nullptr, 100.0f, 50.0f, 5.0f, 20.0f, 6532084, -117220},
        // The international start does not depend on the chart store.
        DefaultsCase{MODEL_DEFAULT, "MOVINAND_SIGNATURE_ISOBRX", 100.0f, 50.0f, 5.0f, 20.0f, 6532084, -117220},
        DefaultsCase{MODEL_DOMESTIC, nullptr, 91.44f, 45.72f, 4.8768f, 15.24f, 2944465, -8930670},
        DefaultsCase{MODEL_DOMESTIC, "MOVINAND_SIGNATURE_ISOBRX", 91.44f, 45.72f, 4.8768f, 15.24f, 4030779,
                     -9350309}));

TEST_F(NavTaskTest, StartPositionPriorityFollowsTheSystemState) {
  // A user start position outlives a reset in the point-of-sale state (weak defaults only) but not in another.
  for (const U32 u32State : {6u, 2u}) {
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("SNLT"), 123, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
    T_NAV_vSetDefaultSettings(TRUE);
    EXPECT_EQ(static_cast<S32>(u32("SNLT")), u32State == 6 ? 123 : 6532084) << u32State;
  }
}

TEST_F(NavTaskTest, RunSystemRegistersItsMenusInOrder) {
  start();
  menus();
  // A current track on flash: its ring file with only an origin.
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  const std::string sRing = std::string(L_UTILS_cpGetPathnamePtr()) + "/cr_track";
  std::filesystem::create_directories(sRing);
  {
    std::ofstream ring(sRing + "/track.2", std::ios::binary | std::ios::trunc);
    const U8 au8Origin[10] = {0x10, 0x27, 0, 0, 0xF0, 0xD8, 0xFF, 0xFF, 0, 0};  // (10000, -10000), depth 0
    ring.write(reinterpret_cast<const char *>(au8Origin), sizeof au8Origin);
  }
  U_NAV_vClearTrack(&T_NAV_pGetCurrentTrackPtr()->sHeader);
  postCommand(CMD_ID_RUN_SYSTEM);
  drainNav();
  std::filesystem::remove_all(sRing);
  const TRACK_HEADER &rebuilt = T_NAV_pGetCurrentTrackPtr()->sHeader;
  EXPECT_EQ(rebuilt.u16Count, 1u);
  EXPECT_EQ(rebuilt.ptFirst.x, 10000);
  EXPECT_EQ(rebuilt.ptFirst.y, -10000);
  // The hide-status tick: first after 500 ms (the real clock may have moved on a little).
  EXPECT_LE(L_TIMER_GetRemaining(NAV_state().pUpdateHideStatusTimer), 500u);
  EXPECT_GT(L_TIMER_GetRemaining(NAV_state().pUpdateHideStatusTimer), 250u);
  const std::vector<Registration> all = menus();
  size_t szInfoActions = 0, szGoToActions = 0;
  for (const Registration &r : all) {
    if (r.cmd != CMD_ID_REGISTER_MENU_ITEM || r.title == "Route") continue;
    szInfoActions += r.where == "Waypoint Info" ? 1 : 0;
    szGoToActions += r.where == "GoTo Menu" ? 1 : 0;
  }
  EXPECT_EQ(szInfoActions, 2u);
  EXPECT_EQ(szGoToActions, 5u);
  std::vector<std::string> order;
  for (const Registration &r : all) {
    if (r.cmd == CMD_ID_REGISTER_INFO_MENU || r.cmd == CMD_ID_REGISTER_MENU_ITEM) order.push_back(r.title);
  }
  ASSERT_GE(order.size(), 20u);
  EXPECT_EQ(order.front(), "Waypoint Info");
  EXPECT_EQ(order.back(), "Format Nav Directories");
  const std::vector<Registration> routes = itemsTitled(all, "Route");
  ASSERT_EQ(routes.size(), 10u);
  for (size_t i = 0; i < routes.size(); ++i) {
    const U32 n = static_cast<U32>(i / 2);
    EXPECT_EQ(routes[i].id, MENU_GOTO_ROUTE0 + static_cast<S32>(n));
    const FOURCHARID kKeys[5] = {FCID("IRT0"), FCID("IRT1"), FCID("IRT2"), FCID("IRT3"), FCID("IRT4")};
    EXPECT_EQ(routes[i].key, kKeys[n]) << i;
    EXPECT_EQ(routes[i].choices, i % 2 == 0 ? 4u : 2u);
  }
  EXPECT_EQ(itemsTitled(all, "Format Nav Directories")[0].level, M_ADVANCED);
  EXPECT_NE(NAV_state().pUpdateHideStatusTimer->u8TimerState.load(), TMRST_IDLE);
}

// The travelled route ending (-1) matches no empty slot of the routes under the cursor: no "Route" item for route
// -1 appears, whose "Travel Forward" would find no route.
TEST_F(NavTaskTest, NoTravelledRouteOffersNoCursorRouteItem) {
  start();
  for (S32 &n : NAV_state().anRoutesUnderCursor) n = -1;
  menus();
  for (S32 s32Route : {3, -1}) {
    H_DATABASE_bUpdateValueS32(FCID("CCRT"), s32Route, P_NORMAL);
    drainNav();
  }
  for (const Registration &r : menus()) {
    if (r.cmd != CMD_ID_REGISTER_MENU_ITEM) continue;
    for (FOURCHARID key : {FCID("IRT0"), FCID("IRT1"), FCID("IRT2"), FCID("IRT3"), FCID("IRT4")}) {
      EXPECT_NE(r.key, key) << r.title;
    }
  }
}

TEST_F(NavTaskTest, DriftAnchorFollowsTheBoatOrShowsTheFixError) {
  start();
  H_DATABASE_bUpdateEverythingS32(FCID("IDLT"), 11, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateValueFloat(FCID("CNDA"), 50.0f, P_NORMAL);
  drainNav();
  EXPECT_EQ(u32("IDLT"), 11u);  // no fix: the anchor stays
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -7000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateValueFloat(FCID("CNDA"), 0.0f, P_NORMAL);  // a change to 0 still re-anchors
  drainNav();
  EXPECT_EQ(static_cast<S32>(u32("IDLT")), 5000);
  EXPECT_EQ(static_cast<S32>(u32("IDLN")), -7000);
}

TEST_F(NavTaskTest, PremiumChartTabFollowsTheLowByte) {
  start();
  menus();
  H_DATABASE_bUpdateValueU32(FCID("IPEN"), 1, P_NORMAL);
  drainNav();
  EXPECT_EQ(itemsTitled(menus(), "Summit", CMD_ID_REGISTER_MENU_TAB).size(), 1u);
  H_DATABASE_bUpdateValueU32(FCID("IPEN"), 0x100, P_NORMAL);
  drainNav();
  EXPECT_EQ(itemsTitled(menus(), "Summit", CMD_ID_UNREGISTER_MENU_TAB).size(), 1u);
}

TEST_F(NavTaskTest, PlaybackClearsTheTrackOnceAndRebuildsItAfter) {
  start();
  TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
  const auto playback = [&](U32 u32State) {
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    drainNav();
  };
  pTrack->sHeader.u16Count = 5;
  playback(11);
  EXPECT_EQ(pTrack->sHeader.u16Count, 0u);
  EXPECT_EQ(u32("IPFI"), 2u);
  pTrack->sHeader.u16Count = 5;
  playback(11);  // no change: no notice; a repeated notice must not clear again
  NAV_state().u32PreviousSystemState = 11;
  MESSAGE_NEW_DATA again = {};
  again.FourCharId = FCID("CCST");
  again.dbValue.u32Val = 11;
  again.bValid = TRUE;
  T_NAV_vHandleNewData(&again);
  EXPECT_EQ(pTrack->sHeader.u16Count, 5u);
  playback(2);
  EXPECT_EQ(NAV_state().u32PreviousSystemState, 2u);
}

TEST_F(NavTaskTest, MovingARecordedPathMovesThePreviewOnly) {
  start();
  L_MUTEX_LockWait(RES_NAV_DATA);
  WENDRIX *pPath = T_NAV_pGetWendrix(3);
  ASSERT_NE(pPath, nullptr);
  std::memset(pPath, 0, sizeof *pPath);
  pPath->tHeader.nCount = 3;
  for (int i = 0; i < 3; ++i) pPath->aTrackPoints[i] = POINT{1000 * i, 5000000 + 1000 * i};
  L_MUTEX_Unlock(RES_NAV_DATA);
  NAV_state().u32MoveCopyWndxId = 3;
  // The move and copy actions register for these.
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPID"), M_NAV, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPIO"), M_NAV, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateValueFloat(FCID("IPID"), 90.0f, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("IPIO"), 1852.0f, P_NORMAL);
  drainNav();
  for (int i = 0; i < 3; ++i) {
    const POINT moved = NAV_state().tMoveCopyWndx.aTrackPoints[i];
    EXPECT_EQ(moved.y, pPath->aTrackPoints[i].y);
    // One nautical mile east in Mercator metres is 1852 / cos(latitude); well above 1852 here.
    EXPECT_GT(moved.x - pPath->aTrackPoints[i].x, 1852);
    EXPECT_EQ(pPath->aTrackPoints[i].x, 1000 * i) << "the stored path stays";
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  std::memset(pPath, 0, sizeof *pPath);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

TEST_F(NavTaskTest, RecordingHoldsAtMost352PointsAndReleasesEveryBody) {
  start();
  auto *pStartPoint = static_cast<POINT *>(H_MEMORY_pvMalloc(sizeof(POINT)));  // a copy, released by the task
  *pStartPoint = POINT{100, 200};
  postNotice(NAV_VN_WNDX_REC_STARTED, pStartPoint);
  drainNav();
  WENDRIX *pHeld = T_NAV_VANTREL_vGetRecordedWndx();
  ASSERT_NE(pHeld, nullptr);
  EXPECT_EQ(pHeld->tHeader.nCount, 1u);
  EXPECT_EQ(pHeld->tHeader.u32Style, 1u);
  EXPECT_EQ(pHeld->tHeader.u32Color, 17u);
  for (int i = 0; i < 352; ++i) {
    auto *p = static_cast<POINT *>(H_MEMORY_pvMalloc(sizeof(POINT)));
    *p = POINT{i % 2 == 0 ? -5 - i : 300 + i, i % 3 == 0 ? -40 - i : 210 + i};
    postNotice(NAV_VN_WNDX_REC_ADD_POINT, p);
  }
  drainNav();
  EXPECT_EQ(pHeld->tHeader.nCount, 352u);
  // The 353rd point is dropped (its body is still released).
  auto *pExtra = static_cast<POINT *>(H_MEMORY_pvMalloc(sizeof(POINT)));
  *pExtra = POINT{999999, 999999};
  postNotice(NAV_VN_WNDX_REC_ADD_POINT, pExtra);
  drainNav();
  EXPECT_EQ(pHeld->tHeader.nCount, 352u);
  EXPECT_LT(pHeld->tHeader.ptUpperRight.x, 999999);
  EXPECT_LT(pHeld->tHeader.ptLowerLeft.x, 0) << "signed comparisons";
  EXPECT_LT(pHeld->tHeader.ptLowerLeft.y, 0);
  EXPECT_GT(pHeld->tHeader.ptUpperRight.x, 300);
  // The held path and the join waypoint go with the end; every point body was the task's to release.
  postNotice(NAV_VN_WNDX_NAV_ENDED, nullptr);
  drainNav();
  EXPECT_EQ(T_NAV_VANTREL_vGetRecordedWndx(), nullptr);
}

TEST_F(NavTaskTest, RegularPathWithoutOriginOrFixIsNotHeld) {
  start();
  const auto startPath = [&](WENDRIX_TYPE eType) {
    auto *pPath = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    pPath->tHeader.nCount = 2;
    auto *pMsg = static_cast<WNDX_NAV_START_MSG *>(H_MEMORY_pvCalloc(1, sizeof(WNDX_NAV_START_MSG)));
    pMsg->pWendrix = pPath;
    pMsg->eWndxType = eType;
    postNotice(NAV_VN_WNDX_NAV_STARTED, pMsg);
    drainNav();
  };
  startPath(WENDRIX_TYPE_REGULAR);
  EXPECT_EQ(T_NAV_VANTREL_vGetRecordedWndx(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  startPath(WENDRIX_TYPE_FTC);
  ASSERT_NE(T_NAV_VANTREL_vGetRecordedWndx(), nullptr);
  EXPECT_EQ(T_NAV_VANTREL_vGetRecordedWndx()->tHeader.u32Style, 1u);
  EXPECT_EQ(T_NAV_VANTREL_vGetRecordedWndx()->tHeader.u32Color, 19u);
}

TEST_F(NavTaskTest, JoinWaypointIsDeletedOnlyWhenTemporary) {
  start();
  for (const U8 u8Status : {WP_STATUS_NORMAL, WP_STATUS_TEMPORARY}) {
    WAYPOINT w{};
    w.u8Status = u8Status;
    w.pt = POINT{1000, 2000};
    std::memcpy(w.sName, "Join", 4);
    const U16 u16Link = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    ASSERT_NE(u16Link, 0xFFFF);
    NAV_state().tNavWndxData.u16wpt = u16Link;
    postNotice(NAV_VN_WNDX_NAV_ENDED, nullptr);
    drainNav();
    L_MUTEX_LockWait(RES_NAV_DATA);
    const U8 u8After = T_NAV_pGetWaypoint(u16Link)->u8Status;
    L_MUTEX_Unlock(RES_NAV_DATA);
    EXPECT_EQ(u8After, u8Status == WP_STATUS_TEMPORARY ? U8{WP_STATUS_FREE} : u8Status) << int(u8Status);
    EXPECT_EQ(NAV_state().tNavWndxData.u16wpt, 0xFFFF);
    if (u8After != WP_STATUS_FREE) T_NAV_bDeleteWaypoint(u16Link, TRUE);
  }
}

TEST_F(NavTaskTest, RepeatedGPSDetectionMakesOneTimerAndOnePairOfTabs) {
  start();
  menus();
  layers();
  T_NAV_vHandleGPSDetected();
  CLKBLK *pTimer = NAV_state().pUpdateTimer;
  ASSERT_NE(pTimer, nullptr);
  // A one-second timer; the real clock may have moved on a little since it was armed.
  EXPECT_LE(L_TIMER_GetRemaining(pTimer), 1000u);
  EXPECT_GT(L_TIMER_GetRemaining(pTimer), 500u);
  std::vector<Registration> first = menus();
  EXPECT_EQ(itemsTitled(first, "Nav", CMD_ID_REGISTER_MENU_TAB).size(), 1u);
  EXPECT_EQ(itemsTitled(first, "Chart", CMD_ID_REGISTER_MENU_TAB).size(), 1u);
  // No "Chart Declutter" in the bird's-eye views; eleven of the thirteen navigation views have it.
  const std::vector<Registration> declutter = itemsTitled(first, "Chart Declutter");
  EXPECT_EQ(declutter.size(), 11u);
  for (const Registration &r : declutter) {
    EXPECT_FALSE(r.view == BIRDS_EYE_VIEW_PRIORITY ||
                 (r.view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && r.split == SPLIT_LEFT_WINDOW));
  }
  const std::vector<Registration> zones = itemsTitled(first, "Local Time Zone");
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].choices, 35u);
  EXPECT_EQ(itemsTitled(first, "Map Datum")[0].choices, 30u);
  EXPECT_EQ(itemsTitled(first, "Set Map Offset").size(), 1u);
  EXPECT_EQ(itemsTitled(first, "Shaded Depth").size(), 1u);
  T_NAV_vHandleGPSDetected();
  EXPECT_EQ(NAV_state().pUpdateTimer, pTimer);
  EXPECT_TRUE(itemsTitled(menus(), "Nav", CMD_ID_REGISTER_MENU_TAB).empty());
}

// The view task's registrations (or removals) of view 35's panes waiting in its mailbox, which is emptied.
size_t splitsOf35(CMD_ID cmd) {
  size_t n = 0;
  while (void *pv = L_MBOX_Receive(kViewBox)) {
    const auto *pMsg = static_cast<GENERIC_MESSAGE *>(pv);
    if (pMsg->Cmd == cmd && cmd == CMD_ID_REGISTER_LAYER) {
      n += static_cast<MSG_REGISTER_LAYER *>(pv)->layer == CHART_PLUS_2D_VIEW_PRIORITY ? 1 : 0;
    } else if (pMsg->Cmd == cmd && cmd == CMD_ID_UNREGISTER_LAYER) {
      n += static_cast<MSG_UNREGISTER_LAYER *>(pv)->layer == CHART_PLUS_2D_VIEW_PRIORITY ? 1 : 0;
    }
    H_MEMORY_vDumpMail(pv);
  }
  return n;
}

// A GPS heard before the transducer: view 35's panes come with the first transducer's 'YST1' notice, once, and
// go when it goes (else a recording played back, which shows view 35, would find no such view).
TEST_F(NavTaskTest, TheSonarSplitFollowsATransducerFoundAfterDetection) {
  start();
  H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("YST1"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_vHandleGPSDetected();
  menus();
  EXPECT_EQ(splitsOf35(CMD_ID_REGISTER_LAYER), 0u);
  H_DATABASE_bUpdateValueU32(FCID("YST1"), 1, P_NORMAL);
  drainNav();
  EXPECT_EQ(splitsOf35(CMD_ID_REGISTER_LAYER), 2u);
  H_DATABASE_bUpdateValueU32(FCID("YST1"), 2, P_NORMAL);
  drainNav();
  EXPECT_EQ(splitsOf35(CMD_ID_REGISTER_LAYER), 0u);
  H_DATABASE_bUpdateValueU32(FCID("YST1"), 0, P_NORMAL);
  drainNav();
  EXPECT_EQ(splitsOf35(CMD_ID_UNREGISTER_LAYER), 2u);
  menus();
}

// Details of GPS detection: the international time zones carry their minutes, 'BTTG' ends without a name table
// (its second write), and the sonar-and-chart split of view 35 follows 'YST1' on a repeated detection.
TEST_F(NavTaskTest, DetectionTimeZonesTimeToGoAndTheSonarSplit) {
  start();
  H_DATABASE_bUpdateEverythingU32(FCID("YST1"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  menus();
  layers();
  T_NAV_vHandleGPSDetected();
  std::map<std::string, U32> zones;
  while (void *pv = L_MBOX_Receive(kMenuBox)) {
    auto *p = static_cast<MSG_ADD_MENU_ITEM *>(pv);
    if (p->header.Cmd == CMD_ID_REGISTER_MENU_ITEM && text(p->descriptor.pMenuName) == "Local Time Zone") {
      const M_SELECTION_BOX_PARAMETERS &sel = p->descriptor.parameters.selector;
      for (U32 i = 0; i < sel.numberSelections; ++i) zones[text(sel.pSelectionList[i])] = sel.pSelectionValueArray[i];
    }
    H_MEMORY_vDumpMail(pv);
  }
  EXPECT_EQ(zones["UTC+5:45"], 345u);
  EXPECT_EQ(zones["CHAST (UTC+12:45)"], 765u);
  DB_ATTRIBUTES attributes{};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("BTTG"), nullptr, nullptr, &attributes));
  EXPECT_EQ(attributes.ppcText, nullptr);
  EXPECT_EQ(splitsOf35(CMD_ID_REGISTER_LAYER), 2u);
  T_NAV_vHandleGPSDetected();  // 'YST1' still set: the split stays, not registered twice
  EXPECT_EQ(splitsOf35(CMD_ID_REGISTER_LAYER), 0u);
  H_DATABASE_bUpdateValueU32(FCID("YST1"), 0, P_NORMAL);
  T_NAV_vHandleGPSDetected();
  EXPECT_EQ(splitsOf35(CMD_ID_UNREGISTER_LAYER), 2u);
  menus();
}

TEST_F(NavTaskTest, LakeChartSourceAndMapOffsetChooseTheChartMenus) {
  start();
  H_DATABASE_bUpdateEverythingU32(FCID("IPCS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("SCOT"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("SCON"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  menus();
  layers();
  T_NAV_vHandleGPSDetected();
  std::vector<Registration> lake = menus();
  for (const char *pcGone : {"Shaded Depth", "Map Borders", "Spot Soundings", "Set Map Offset", "Clear Map Offset"}) {
    EXPECT_TRUE(itemsTitled(lake, pcGone).empty()) << pcGone;
  }
  for (const char *pcThere : {"Depth Colors", "Depth Highlight", "Water Level Offset", "Shallow Water Highlight"}) {
    EXPECT_EQ(itemsTitled(lake, pcThere).size(), 1u) << pcThere;
  }
  for (const MSG_REGISTER_LAYER &l : layers()) EXPECT_NE(l.layer, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
  // The ordinary source with a stored map offset offers to clear it.
  H_DATABASE_bUpdateValueU32(FCID("IPCS"), 0, P_NORMAL);
  drainNav();
  T_NAV_vHandleGPSDetected();
  std::vector<Registration> plain = menus();
  EXPECT_EQ(itemsTitled(plain, "Clear Map Offset").size(), 1u);
  EXPECT_TRUE(itemsTitled(plain, "Set Map Offset").empty());
}

// Lake-chart base maps (the sample at the card roots) and user depth-chart folders (base folder first)
// on the two card slots, scanned as the chart set-up does.
void cards(std::array<BOOLEAN, 2> abBase, std::array<U32, 2> au32Folders) {
  static const S32 kRows[] = {MAPPELIN_BASE, MAPPELIN_QY, MAPPELIN_ZF, MAPPELIN_IMG};
  for (U32 u32Slot : {0u, 1u}) {
    char *pcMount = U_FILE_psCreateDeviceName("mmc", static_cast<int>(u32Slot));
    const std::string sMount = pcMount;
    H_MEMORY_vFree(pcMount);
    for (S32 nRow : kRows) std::filesystem::remove_all(sMount + Mappelin_Folders[nRow].Mappelin_Dir + "Torvalin");
    // Without a base map the base folder holds a "setup.bin" that opens nothing.
    for (U32 n = 0; n < au32Folders[u32Slot]; ++n) {
      const std::string sRoot = sMount + Mappelin_Folders[kRows[n]].Mappelin_Dir;
      if (kRows[n] != MAPPELIN_BASE) {
        LAKE_SAMPLE_vWrite(sRoot);
      } else if (!abBase[u32Slot]) {
        std::filesystem::create_directories(sRoot + "Torvalin");
        std::ofstream(sRoot + "Torvalin/setup.bin") << "x";
      }
    }
    if (abBase[u32Slot]) {
      LAKE_SAMPLE_vWrite(sMount, "LAKES");
    }
    T_CHART_u32ScanMappelinFolders(u32Slot);
  }
}

// In lake-chart mode "Chart Card" (quick item of view 26, right side) comes with two lake-chart base maps, or one
// beside a card of user depth-chart folders.
TEST_F(NavTaskTest, LakeChartCardItemNeedsTwoCardsToChooseFrom) {
  start();
  H_DATABASE_bUpdateEverythingU32(FCID("IPCS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  drainNav();
  const struct {
    BOOLEAN bBase0, bBase1;
    U32 u32Folders0, u32Folders1;
    size_t szChartCard;
  } kCases[] = {{TRUE, TRUE, 0, 0, 1}, {TRUE, FALSE, 0, 0, 0}, {FALSE, TRUE, 3, 0, 1}, {FALSE, FALSE, 2, 0, 0}};
  for (const auto &c : kCases) {
    cards({c.bBase0, c.bBase1}, {c.u32Folders0, c.u32Folders1});
    menus();
    T_NAV_vHandleGPSDetected();
    const std::vector<Registration> cards = itemsTitled(menus(), "Chart Card");
    EXPECT_EQ(cards.size(), c.szChartCard) << c.bBase0 << c.bBase1 << c.u32Folders0;
    for (const Registration &r : cards) {
      EXPECT_EQ(r.view, CHART_PLUS_CHART_VIEW_PRIORITY);
      EXPECT_EQ(r.split, SPLIT_RIGHT_WINDOW);
    }
  }
  cards({FALSE, FALSE}, {0, 0});
  layers();
}

TEST_F(NavTaskTest, LongGotoDuringManOverboardDoesNothing) {
  start();
  NAV_vSetMOBWaypoint(3);
  NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO);
  EXPECT_EQ(T_NAV_u16GetMOBWaypoint(), 3);
  EXPECT_EQ(NAV_state().tCurrentRoute.nCount, 0u);
  NAV_vSetMOBWaypoint(0xFFFF);
  NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO);
  const U16 u16Mob = T_NAV_u16GetMOBWaypoint();
  ASSERT_NE(u16Mob, 0xFFFF);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Mob)->u8Status, WP_STATUS_MOB);
  T_NAV_vStopMOB();
  T_NAV_bDeleteWaypoint(u16Mob, TRUE);
}

TEST_F(NavTaskTest, ContourOffsetGoesOutThreeTicksAfterTheDebounce) {
  start();
  // Following the sample lake's 10-foot contour, picked 8 m inside it south of the lake's middle.
  char *pcMount = U_FILE_psCreateDeviceName("mmc", 0);
  const std::string sRoot = std::string(pcMount) + Mappelin_Folders[MAPPELIN_BASE].Mappelin_Dir;
  H_MEMORY_vFree(pcMount);
  LAKE_SAMPLE_vWrite(sRoot, "LAKES");
  U_CHART_GENERIC_vChartCardOpen(0, MAPPELIN_BASE, 1024, 768);
  void *pPick = LAKE_SAMPLE_pvPickContour();
  ASSERT_NE(pPick, nullptr);
  U_CHART_GENERIC_vGetCurrentPathName(NAV_FTC_pcFollowedPath());
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  ASSERT_TRUE(T_NAV_VANTREL_bFollowContour(pPick, 1, 10.0f));
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  NAV_state().tFTCData.nOffsetSign = 1;
  NAV_state().tFTCData.fCtrOffsetInMeters = 10.0f;
  const auto *pFollowed = static_cast<const FTCHandle *>(NAV_state().tFTCData.pVantrelStructAddr);
  ASSERT_NE(pFollowed, nullptr);
  const std::vector<DPOINT> traced(pFollowed->track.pTraced, pFollowed->track.pTraced + pFollowed->track.nTraced);
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  // Contour following registers for these.
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPFO"), M_NAV, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPOT"), M_NAV, TRUE, TRUE, TRUE);
  for (float fOffset : {1.0f, 2.0f, 3.0f}) {
    H_DATABASE_bUpdateValueFloat(FCID("IPFO"), fOffset, P_NORMAL);
    drainNav();
    EXPECT_EQ(NAV_state().nOffsetWndxTimeout, -1);  // still adjusting
    EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr, pFollowed);
  }
  MESSAGE_NEW_DATA expired = {};
  expired.FourCharId = FCID("IPOT");
  expired.dbValue.fVal = 3.0f;
  expired.bValid = FALSE;
  T_NAV_vHandleNewData(&expired);
  // Re-offset without tracing: the same traced contour, 3 m off it.
  const auto *pNew = static_cast<const FTCHandle *>(NAV_state().tFTCData.pVantrelStructAddr);
  ASSERT_NE(pNew, nullptr);
  EXPECT_NE(pNew, pFollowed);
  EXPECT_EQ(pNew->track.dOffset, 3.0);
  ASSERT_EQ(static_cast<size_t>(pNew->track.nTraced), traced.size());
  EXPECT_EQ(std::memcmp(pNew->track.pTraced, traced.data(), traced.size() * sizeof(DPOINT)), 0);
  U_VANTREL_vTakeRequestsForTest();
  const auto offsetsSent = [] {
    const std::vector<VANTREL_REQUEST_FOR_TEST> taken = U_VANTREL_vTakeRequestsForTest();
    return std::count_if(taken.begin(), taken.end(),
                         [](const VANTREL_REQUEST_FOR_TEST &r) { return r.eVantrelCmd == VN_CMD_OFFSET_FTC; });
  };
  while (void *pv = L_MBOX_Receive(M_DUMMY)) H_MEMORY_vDumpMail(pv);
  // The lake 8 feet lower: water of 4.5 feet and less along the track, the water-depth alarm.
  DepthOffset = -8;
  for (int tick = 1; tick <= 3; ++tick) {
    NAV_vHandleSemaphore(SEMA_TIMER_NAV);
    EXPECT_EQ(offsetsSent(), tick == 3 ? 1 : 0) << tick;
  }
  auto *pAlarm = static_cast<GENERIC_MESSAGE *>(L_MBOX_Receive(M_DUMMY));
  ASSERT_NE(pAlarm, nullptr);
  EXPECT_EQ(pAlarm->Cmd, CMD_ID_SET_EXT_ALARM);
  H_MEMORY_vDumpMail(pAlarm);
  while (void *pv = L_MBOX_Receive(M_DUMMY)) H_MEMORY_vDumpMail(pv);
  DepthOffset = 0;
  T_NAV_VANTREL_vEndFTC();
  while (void *pv = L_MBOX_Receive(M_DUMMY)) H_MEMORY_vDumpMail(pv);
  H_DATABASE_vDeleteEntry(FCID("TALR"));
  U_CHART_GENERIC_vChartCardClose();
  T_CHART_vResetChartMemory();
  std::filesystem::remove_all(sRoot + "Torvalin");
}

TEST_F(NavTaskTest, NetworkRequestsOnlyForTheRightPeers) {
  GMSG_DOUBLE_u32TakeSent(nullptr, 0);
  start();
  GMSG_DOUBLE_SENT sent[4];
  GMSG_DOUBLE_u32TakeSent(sent, 4);
  const auto request = [&](BOOLEAN bRegister, U32 ip) {
    auto *p = static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
    p->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
    p->bRegister = bRegister;
    p->ip = ip;
    p->port = 50816;
    post(p);
    drainNav();
    return GMSG_DOUBLE_u32TakeSent(sent, 4);
  };
  EXPECT_EQ(request(FALSE, 0x0A000002), 0u);  // unknown peer: nothing to unregister
  EXPECT_EQ(request(TRUE, 0x0A000002), 0u);   // 'SEND' missing
  H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  drainNav();
  EXPECT_EQ(request(TRUE, 0x0A000002), 1u);
  EXPECT_EQ(sent[0].MsgId, GMSG_ID_NAV_REQUEST_DATA);
  ASSERT_GE(T_NAV_NETWORK_nAddPeer(0x0A000002), 0);
  EXPECT_EQ(request(TRUE, 0x0A000002), 0u);  // already a peer
  EXPECT_EQ(request(FALSE, 0x0A000002), 1u);
  T_NAV_NETWORK_nDeletePeer(0x0A000002);
}

// The remote names the navigation task's items by the same title arrays: its MENU row for 'SCOR' in the chart view
// opens "Chart Orientation" of the "Nav" tab in the menu task and steps it once.
TEST_F(NavTaskTest, RemoteMenuRowForChartOrientationOpensTheNavItem) {
  start();
  T_MENU_vResetForTest();
  T_MENU_vInit();  // 'TMNU' now names the menu task, which takes the detection's registrations
  auto runMenu = [] {
    while (void *pv = L_MBOX_Receive(M_MENU)) T_MENU_vHandleMessage(pv);
  };
  T_NAV_vHandleGPSDetected();
  runMenu();
  H_DATABASE_bUpdateEverythingU32(FCID("SCOR"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("CVAS"), SPLIT_FULL_WINDOW, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_BTREMOTE_vResetForTest();
  BTREMOTE_state().eCurrentView = CHART_VIEW_PRIORITY;
  ASSERT_EQ(T_BTREMOTE_eActiveView(), REMOTE_VIEW_CHART_NAV);
  T_BTREMOTE_vKeyMenu(REMOTE_VIEW_CHART_NAV, 2);  // the chart view's MENU row 2: 'SCOR'
  runMenu();
  const MENU_DATA &d = *T_MENU_psData();
  EXPECT_EQ(d.activeMenu, SINGLE_CENTERED_MENU);
  ASSERT_LT(d.activeMenuItemIndex, d.numActiveMenuItems);
  EXPECT_EQ(d.activeMenuList[d.activeMenuItemIndex]->pMenuTitle, &Chart_Orientation);
  EXPECT_EQ(u32("SCOR"), 1u);  // "Head-Up"
  T_BTREMOTE_vResetForTest();
  T_MENU_vResetForTest();
  runMenu();
}

std::string fatalLog() {
  std::ifstream in(std::string(L_UTILS_cpGetPathnamePtr()) + "/FATAL.LOG");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A peer that disconnects or whose server monitor runs out leaves the destination list with every entry of its
// address; other peers stay.
TEST_F(NavTaskTest, DisconnectRemovesEveryEntryOfThePeer) {
  start();
  NAV_vTryNetworkRegistration();
  void *pList = T_NAV_NETWORK_pvDestinations();
  ASSERT_NE(pList, nullptr);
  GMSG_ADDRESS gone{}, other{};
  GMSG_vMakeSocketAddress(&gone, 0x0A000002, 50816);
  GMSG_vMakeSocketAddress(&other, 0x0A000003, 50816);
  for (CMD_ID cmd : {CMD_ID_GMSG_DISCONNECT, CMD_ID_SERVER_MONITOR_TIMEOUT}) {
    for (U32 u32User : {1u, 2u, 3u}) ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pList, &gone, TRUE, u32User));
    ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pList, &other, TRUE, 1));
    auto *p = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_DISCONNECT)));
    p->header.Cmd = cmd;
    p->Address = gone;
    post(p);
    drainNav();
    std::vector<U32> left;
    U32 u32Index = 0, u32User = 0;
    while (GMSG_ADDRESS *pAddress = U_NETWORKDEST_gapNext(pList, &u32Index, &u32User)) {
      left.push_back(pAddress->uAddr.SocketAddress.u32Address);
    }
    EXPECT_EQ(left, std::vector<U32>{0x0A000003}) << cmd;
    U_NETWORKDEST_bRegisterNetworkDestination(pList, &other, FALSE, 0xFFFFFFFF);
  }
}

// What the task cannot start without takes the fatal path: the text in FATAL.LOG, the process restarts (status
// 10). The mailbox key already owned by another writer; no timer left for the hide-status tick (one left goes to
// the auto-zoom timer, which the task allocates first).
TEST_F(NavTaskTest, StartWithoutItsMailboxKeyOrHideStatusTimerIsFatal) {
  std::remove((std::string(L_UTILS_cpGetPathnamePtr()) + "/FATAL.LOG").c_str());
  EXPECT_EXIT((H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), 99, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT),
               NAV_vStart()),
              ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the Nav Task Mailbox"), std::string::npos) << fatalLog();
  EXPECT_EXIT(
      {
        CLKBLK *pLast = nullptr;
        while (CLKBLK *p = L_TIMER_Allocate()) pLast = p;
        L_TIMER_Release(pLast);
        NAV_vStart();
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Could allocate waypoint management hide status timer"), std::string::npos)
      << fatalLog();
}

// Without an auto-zoom timer the task runs on; only the restore of 'IAZR' is gone.
TEST_F(NavTaskTest, WithoutAnAutoZoomTimerTheRestoreDoesNothing) {
  start();
  H_DATABASE_bUpdateValueU32(FCID("IAZR"), FALSE, P_NORMAL);
  NAV_vHandleSemaphore(SEMA_NAVI_AUTOZOOM_RESTORE);
  EXPECT_EQ(u32("IAZR") & 0xFF, 1u);
  H_DATABASE_bUpdateValueU32(FCID("IAZR"), FALSE, P_NORMAL);
  L_TIMER_Release(NAV_state().pAutoZoom);
  NAV_state().pAutoZoom = nullptr;
  NAV_vHandleSemaphore(SEMA_NAVI_AUTOZOOM_RESTORE);
  EXPECT_EQ(u32("IAZR") & 0xFF, 0u);
}

}  // namespace
