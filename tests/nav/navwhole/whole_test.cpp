// The Info key, the map offset, the whole-data requests behind their yes/no boxes, and the remaining current
// route sent to a linked unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../nav_keys.h"
#include "accessory/gateway_nav.h"
#include "autopilot/nav_vantrel.h"
#include "chart/info/chart_info_task.h"
#include "chart/info/nav_info.h"
#include "chart/view/chart_task_state.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "ui/keys/keyboard.h"
#include "weather/satweather_nav.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/nav_titles.h"
#include "nav/route/nav_route.h"
#include "nav/whole/nav_whole.h"
#include "nav_conf_answer.h"
#include "nav_link_recorder.h"
#include "call_journal.h"
#include "navmgr/manager/nav_route_info.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

namespace {

constexpr MBOX kMenuBox = M_3D_HISTORY;
constexpr MBOX kCardBox = M_RADAR;

BOOLEAN noPort(const POINT *, POINT *, SINT *) { return FALSE; }
BOOLEAN noPilotBook(const POINT *, char *, S32, char *, S32, SINT *) { return FALSE; }
BOOLEAN noPhoto(const POINT *, MAPCONTEXT2 *, FEATURECONTEXT2 *, RESOURCECONTEXT2 *, BOOLEAN) { return FALSE; }
const CHART_INFO_PORT_LOOKUPS kNoPorts = {noPort, noPilotBook, noPhoto};

// What the menu task was sent.
struct MenuMail {
  std::vector<MENU_TITLE> registered, removed;
  std::vector<MENU_FUNCTION> actions;
  MENU_TITLE pInfoMenu = nullptr;
  std::vector<MENU_TITLE> infoItems;
};

class WholeTest : public ::testing::Test, public NavKeys {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), kCardBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    NAV_ALARM_vResetForTest();
    T_NAV_CONF_vReset();
    GATEWAY_NAV_vSetParticipatingForTest(FALSE);
    H_DATABASE_bUpdateValueU32(FCID("IPNO"), 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPMD"), 1, P_NORMAL);
    CHART_INFO_vSetPortLookupsForTest(&kNoPorts);
    menu();
    cardCommands();
    clicks();
    TEST_takeCalls();
    T_CHART_bTakeInvalidateImages();
  }
  void TearDown() override {
    T_NAV_CONF_vReset();
    CHART_INFO_vSetPortLookupsForTest(nullptr);
    T_NAV_INFO_vReset(P_NORMAL);
    menu();
    cardCommands();
    while (void *pv = L_MBOX_Receive(M_CHART_INFO)) H_MEMORY_vDumpMail(pv);
  }

  static MenuMail menu() {
    MenuMail m;
    while (void *pv = L_MBOX_Receive(kMenuBox)) {
      const auto *p = static_cast<const GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *pAdd = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        EXPECT_EQ(pAdd->pTabName, &Chart);
        EXPECT_EQ(pAdd->descriptor.menuPriority, MENU_MAP_OFFSET);
        EXPECT_EQ(pAdd->descriptor.menuUserLevel, M_ADVANCED);
        EXPECT_TRUE(pAdd->descriptor.parameters.action.confirm);
        m.registered.push_back(pAdd->descriptor.pMenuName);
        m.actions.push_back(pAdd->descriptor.parameters.action.pt2Function);
      }
      if (p->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) m.removed.push_back(static_cast<const MSG_REMOVE_MENU *>(pv)->pMenuName);
      if (p->Cmd == CMD_ID_ACTIVATE_INFO_MENU) {
        const auto *pInfo = static_cast<const MSG_ACTIVATE_INFO_MENU *>(pv);
        m.pInfoMenu = pInfo->pInfoMenuName;
        m.infoItems.assign(pInfo->pActiveMenus, pInfo->pActiveMenus + pInfo->u8numActiveMenus);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return m;
  }
  static std::vector<S32> cardCommands() {
    std::vector<S32> v;
    while (void *pv = L_MBOX_Receive(kCardBox)) {
      v.push_back(static_cast<const GENERIC_MESSAGE *>(pv)->Cmd);
      H_MEMORY_vDumpMail(pv);
    }
    return v;
  }
  // "G", "B" or "" since the last call.
  static std::string clicks() {
    std::string s;
    if (takeSignal(SEMA_KEYCLICK_GOOD)) s += "G";
    if (takeSignal(SEMA_KEYCLICK_BAD)) s += "B";
    return s;
  }
  static void cursorAt(POINT pt, bool bDegrees = true) {
    putBool("ICAC", true);
    putS32("ICLT", pt.y);
    putS32("ICLN", pt.x);
    if (bDegrees) {
      putFloat("ICTD", 45.5f);
      putFloat("ICND", -122.25f);
    }
  }
};

TEST_F(WholeTest, MapOffsetIsTheShortWayRoundAndSwapsTheItem) {
  struct {
    const char *pcName;
    POINT ptBoat, ptCursor;
    S32 s32North, s32East;
    bool bOffset;
  } const kCases[] = {
      {"ordinary", {1000, 5000000}, {950, 5000100}, 100, -50, true},
      {"boat east of the meridian", {20000000, 100}, {-20000000, 100}, 0, 76594, true},  // 2 pi R round
      {"boat west of the meridian", {-20000000, 100}, {20000000, 90}, -10, -76594, true},
      {"cursor on the boat", {1234, 5678}, {1234, 5678}, 0, 0, false},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcName);
    boat(c.ptBoat);
    cursorAt(c.ptCursor);
    T_NAV_vSetMapOffset();
    EXPECT_EQ(s("SCOT"), c.s32North);
    EXPECT_EQ(s("SCON"), c.s32East);
    EXPECT_EQ(clicks(), "G");
    const MenuMail m = menu();
    ASSERT_EQ(m.registered.size(), 1u);
    EXPECT_EQ(m.registered[0], c.bOffset ? &Clear_Map_Offset : &Set_Map_Offset);
    EXPECT_EQ(m.actions[0], c.bOffset ? T_NAV_vClearMapOffset : T_NAV_vSetMapOffset);
    // The swapped-out item goes once; the other removals are the cursor's own menu, taken down with the cursor.
    const MENU_TITLE swapped = c.bOffset ? &Set_Map_Offset : &Clear_Map_Offset;
    EXPECT_EQ(std::count(m.removed.begin(), m.removed.end(), swapped), 1);
    EXPECT_EQ(std::count(m.removed.begin(), m.removed.end(), m.registered[0]), 0);
    EXPECT_TRUE(T_CHART_bTakeInvalidateImages());

    T_NAV_vClearMapOffset();
    EXPECT_EQ(s("SCOT"), 0);
    EXPECT_EQ(s("SCON"), 0);
    EXPECT_EQ(clicks(), "G");
    const MenuMail cleared = menu();
    EXPECT_EQ(cleared.registered, std::vector<MENU_TITLE>{&Set_Map_Offset});
    EXPECT_EQ(cleared.removed, std::vector<MENU_TITLE>{&Clear_Map_Offset});
    EXPECT_TRUE(T_CHART_bTakeInvalidateImages());
  }
  // Both a little beyond the 180-degree meridian (x = 20,038,297): the cursor lies 6 m west of the boat.
  EXPECT_EQ(NAV_s32EastOffset(-20038300, 20038300), -6);
}

TEST_F(WholeTest, MapOffsetRefusals) {
  // Without an active cursor: the hint; with one but without a fix: the error. Nothing is written either way.
  boat({1000, 2000});
  T_NAV_vSetMapOffset();
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), Map_Offset_Hint[0]);
  cursorAt({5, 5});
  H_DATABASE_vEmptyForTest();
  cursorAt({5, 5});
  T_NAV_vSetMapOffset();
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), GPS_Fix_Required[0]);
  EXPECT_FALSE(has("SCOT"));
  EXPECT_FALSE(has("SCON"));
}

TEST_F(WholeTest, DeleteAllAsksOrRefusesAndResetsTheCounters) {
  struct {
    const char *pcName;
    U32 u32Leg;
    BOOLEAN bWendrixNav, bParticipating, bLinkedFlag;
    const char *pcAsked;  // nullptr: refused
  } const kCases[] = {
      {"idle", 0, FALSE, FALSE, TRUE, Delete_All_Nav_Data[0]},
      {"route travelled", 3, FALSE, FALSE, FALSE, nullptr},
      {"autopilot on a recorded path", 0, TRUE, FALSE, FALSE, nullptr},
      {"unit link with its flag", 0, FALSE, TRUE, TRUE, Delete_All_Nav_Data_Linked[0]},
      {"unit link without its flag", 0, FALSE, TRUE, FALSE, Delete_All_Nav_Data[0]},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcName);
    T_NAV_CONF_vReset();
    for (const char *k : {"SGID", "SWCN", "SRCN", "SWID"}) putU32(k, 77);
    putU32("INIP", c.u32Leg);
    putBool("NLUF", c.bLinkedFlag);
    // The autopilot follows a recorded path while it navigates in a path mode.
    H_DATABASE_bUpdateValueU32(FCID("IPNO"), c.bWendrixNav ? 1 : 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPMD"), 1, P_NORMAL);
    GATEWAY_NAV_vSetParticipatingForTest(c.bParticipating);
    NAV_ALARM_vResetForTest();
    T_NAV_vDeleteAllNavData();
    EXPECT_EQ(u("SGID"), 1u);
    EXPECT_EQ(u("SWCN"), 1u);
    EXPECT_EQ(u("SRCN"), 1u);
    EXPECT_EQ(u("SWID"), 0u);
    if (c.pcAsked == nullptr) {
      EXPECT_EQ(clicks(), "B");
      EXPECT_TRUE(NAV_CONF_vQueued().empty());
      EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), Nav_Data_In_Use[0]);
    } else {
      EXPECT_EQ(clicks(), "G");
      const auto queued = NAV_CONF_vQueued();
      ASSERT_EQ(queued.size(), 1u);
      EXPECT_STREQ(queued[0].pcStatement, c.pcAsked);
      EXPECT_EQ(queued[0].pfnYes, T_NAV_vDoDeleteAllNavData);
      EXPECT_EQ(queued[0].pfnNo, nullptr);
    }
  }
}

TEST_F(WholeTest, ExportWithdrawsItsBoxesAndPostsToTheCardTask) {
  static const char kOther[] = "Something else";
  T_NAV_vExportAllNavData();
  T_NAV_CONF_vSetup(kOther, nullptr, nullptr);
  T_NAV_vExportAllNavData();
  EXPECT_EQ(clicks(), "G");
  ASSERT_TRUE(NAV_CONF_TEST_bAnswerFront(TRUE));
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{kOther});
  EXPECT_EQ(cardCommands(), std::vector<S32>{CMD_ID_EXPORT_NAV_DATA});
  EXPECT_EQ(clicks(), "G");

  T_NAV_vExportAllNavData();
  T_NAV_vExportSelectNavData();
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{kOther});
  EXPECT_EQ(cardCommands(), std::vector<S32>{CMD_ID_EXPORT_SELECTED_NAV_DATA});

  // Without the card task nothing is posted, and the click is good all the same.
  H_DATABASE_vEmptyForTest();
  clicks();
  T_NAV_vDoExportAllNavData();
  T_NAV_vExportSelectNavData();
  EXPECT_TRUE(cardCommands().empty());
  EXPECT_EQ(clicks(), "G");
}

TEST_F(WholeTest, WipeAsksFirst) {
  T_NAV_vWipeNav();
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{Continue_Format_Nav_Directories[0]});
  // EXIT leaves the directories alone.
  MSG_KEY_CHANGE msg{};
  msg.key = KEY_BIT_EXIT;
  msg.state = KEY_DOWN;
  EXPECT_TRUE(T_NAV_CONF_bHandleKeys(&msg));
  EXPECT_TRUE(NAV_CONF_vQueued().empty());
}

TEST_F(WholeTest, InfoKey) {
  // No cursor: the chart's info menu while there is a fix, the error without one.
  T_NAV_vHandleInfo();
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), GPS_Fix_Required[0]);
  EXPECT_EQ(menu().pInfoMenu, nullptr);
  boat({10, 20});
  T_NAV_vHandleInfo();
  EXPECT_EQ(clicks(), "G");
  const MenuMail m = menu();
  EXPECT_EQ(m.pInfoMenu, &Chart_Info);
  EXPECT_EQ(m.infoItems, (std::vector<MENU_TITLE>{&Nearest_Port, &Nearest_Tide_Station, &Nearest_Current_Station}));
  // The nearest target vessel too once the AIS submenu exists.
  T_NAV_vSetupAISMenuItems();
  while (void *pv = L_MBOX_Receive(kMenuBox)) H_MEMORY_vDumpMail(pv);  // the submenu's own items
  T_NAV_vHandleInfo();
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(menu().infoItems, (std::vector<MENU_TITLE>{&Nearest_Port, &Nearest_Tide_Station, &Nearest_Current_Station,
                                                        &Nearest_Target_Vessel}));
  NAV_MENUS_vResetForTest();

  // A cursor without its degrees is refused.
  cursorAt({300, 400}, false);
  T_NAV_vHandleInfo();
  EXPECT_EQ(clicks(), "B");

  // On a recorded path: its information window.
  cursorAt({300, 400});
  putU32("ICIT", 0x2005);
  T_NAV_vHandleInfo();
  POPUP_WINDOW *pOpen = NAV_GROUP_rState().s_pPopupWindow;
  EXPECT_EQ(pOpen, &NAV_ROUTE_INFO_rWendrixWindow().parent);
  EXPECT_EQ(NAV_ROUTE_INFO_rWendrixWindow().u32Index, 0x2005);
  EXPECT_EQ(NAV_GROUP_rState().s_GroupMgrMode, MODE_WENDRIX_SETTINGS);
  EXPECT_EQ(clicks(), "G");
  NAV_GROUP_vResetState();
  EXPECT_EQ(L_MBOX_Receive(M_CHART_INFO), nullptr);

  // Elsewhere: the port information at the cursor, here the information window for the point.
  putU32("ICIT", 0xFFFF);
  T_NAV_vHandleInfo();
  EXPECT_EQ(clicks(), "G");
  void *pv = L_MBOX_Receive(M_CHART_INFO);
  ASSERT_NE(pv, nullptr);
  const auto *pRequest = static_cast<const MSG_CHART_INFO_REQUEST *>(pv);
  EXPECT_EQ(pRequest->header.Cmd, CMD_ID_CHART_INFO_REQUEST);
  EXPECT_EQ(pRequest->ptMM.x, 300);
  EXPECT_EQ(pRequest->ptMM.y, 400);
  EXPECT_FLOAT_EQ(static_cast<float>(pRequest->pos.lat), 45.5f);
  H_MEMORY_vDumpMail(pv);
}

TEST_F(WholeTest, RemainingCurrentRoute) {
  struct {
    const char *pcName;
    U32 u32Points, u32Leg;
    BOOLEAN bReverse;
    std::vector<std::string> sent;
  } const kCases[] = {
      {"forward at leg 3 of 5", 5, 3, FALSE,
       {"GW_RT_Travel_Route  count 0x2 hide 1 unshared 1: 0013 0014"}},
      {"reverse at leg 3 of 5", 5, 3, TRUE,
       {"GW_RT_Travel_Route  count 0x10002 hide 1 unshared 1: 0014 0013"}},
      {"not navigating", 5, 0, FALSE, {}},
      {"nothing beyond the leg", 3, 3, FALSE, {}},
      {"a leg past the end", 3, 7, FALSE, {}},
  };
  NavLinkRecorder link;
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcName);
    ROUTE *pRoute = T_NAV_pGetCurrentRoute();
    *pRoute = ROUTE{};
    pRoute->nCount = c.u32Points;
    pRoute->bHide = 1;
    pRoute->bRtNotShared = 1;
    for (U32 i = 0; i < c.u32Points; ++i) pRoute->anWaypoint[i] = static_cast<U16>(0x10 + i);
    NAV_routeState().bCurrentRouteIsInReverse = c.bReverse;
    putU32("INIP", c.u32Leg);
    link.take();
    T_NAV_vSendRemainingCurrentRoute();
    EXPECT_EQ(link.take(), c.sent);
    EXPECT_EQ(pRoute->nCount, c.u32Points);  // the current route itself is not touched
  }
  *T_NAV_pGetCurrentRoute() = ROUTE{};
  NAV_routeState().bCurrentRouteIsInReverse = FALSE;
}

}  // namespace
