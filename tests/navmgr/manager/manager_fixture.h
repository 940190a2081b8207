// Shared set-up of the group manager tests: an empty store with the root "Home", helpers that add items, the
// mail the manager posts (keys, layers), the clicks it signals and key presses.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart/views/chart_view.h"
#include "draw/color.h"
#include "draw/string.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/nav_task_internal.h"
#include "navdata/files/nav_nvram.h"
#include "call_journal.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_records.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

struct ManagerMail {
  std::vector<MSG_REGISTER_FOR_KEYS> keys;
  std::vector<MSG_UNREGISTER_FOR_KEYS> unkeys;
  std::vector<LAYER_ID> layers, unlayers;
};

// The current route runs through the saved route's first point (the route is in use), or holds nothing (0xFFFF).
inline void MANAGER_vTravelThrough(U32 u32Route) {
  ROUTE &current = NAV_state().tCurrentRoute;
  const ROUTE *pRoute = u32Route == 0xFFFF ? nullptr : T_NAV_pGetRoute(u32Route);
  current.nCount = 0;
  if (pRoute != nullptr && pRoute->nCount != 0) {
    current.anWaypoint[0] = pRoute->anWaypoint[0];
    current.nCount = 1;
  }
}

class ManagerTest : public ::testing::Test {
 protected:
  static constexpr MBOX kViewBox = M_3D_HISTORY;
  static constexpr MBOX kKeysBox = M_RADAR;

  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    NAV_vClearTables();
    NAV_GROUP_vReset();
    T_NAV_NVRAM_vInit();
    NAV_vResetPeers();
    NAV_GROUP_vResetState();
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
    root = T_NAV_GROUP_DATA_nGetRootGroup();
    T_NAV_CONF_vReset();
    TEST_takeCalls();
    MANAGER_vTravelThrough(0xFFFF);
    CHART_POPUP_FRAME ignored;
    T_CHART_bTakeLastPopupFrame(&ignored);
    take();
    clicks();
  }
  void TearDown() override {
    NAV_GROUP_vResetState();
    take();
  }

  // Store helpers: a waypoint at (x, y) Mercator metres, a group under a parent, a route of waypoints.
  static U16 addWaypoint(U16 group, const char *pcName, S32 x = 0, S32 y = 5000000, U8 u8Icon = 5, U32 u32Date = 1700000000) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u8Icon = u8Icon;
    w.u32DateTime = u32Date;
    w.pt = POINT{x, y};
    std::memcpy(w.sName, pcName, std::min(std::strlen(pcName), sizeof w.sName));
    const U16 link = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    EXPECT_NE(link, 0xFFFF) << pcName;
    if (group != 0xFFFF) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, link)) << pcName;
    }
    return link;
  }
  // n waypoints named <prefix>00, <prefix>01, … in a group, the i-th at (dx·i, 5,000,000 + dy·i).
  static std::vector<U16> addWaypoints(U16 group, const char *pcPrefix, int n, S32 dx = 0, S32 dy = 0) {
    std::vector<U16> links;
    for (int i = 0; i < n; ++i) {
      char ac[16];
      std::snprintf(ac, sizeof ac, "%s%02d", pcPrefix, i);
      links.push_back(addWaypoint(group, ac, dx * i, 5000000 + dy * i));
    }
    return links;
  }
  static U16 addGroup(U16 parent, const char *pcName, bool bLocked = false, bool bHide = false, U32 u32Date = 1700000000) {
    GROUP_HEADER h{};
    h.u8Status = WP_STATUS_GROUP_HEADER;
    h.bWpNotShared = bLocked;
    h.bHide = bHide;
    h.u32DateTime = u32Date;
    h.u16ParentIndex = parent;
    h.u16FirstBodyIndex = 0xFFFF;
    std::memcpy(h.sName, pcName, std::min(std::strlen(pcName), sizeof h.sName));
    const U16 link = T_NAV_GROUP_DATA_nNewGroup(&h);
    EXPECT_NE(link, 0xFFFF) << pcName;
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, link)) << pcName;
    return link;
  }
  static U16 addRoute(U16 group, const char *pcName, const std::vector<U16> &points, U32 u32Date = 1700000000) {
    ROUTE r{};
    r.nCount = static_cast<U32>(points.size());
    r.u32DateTime = u32Date;
    std::memcpy(r.sName, pcName, std::min(std::strlen(pcName), sizeof r.sName));
    std::copy(points.begin(), points.end(), r.anWaypoint);
    const U16 index = T_NAV_u16RouteAdd(&r);
    EXPECT_LT(index, NAV_ROUTES) << pcName;
    const U16 link = static_cast<U16>(NAV_LINK_ROUTE | index);
    if (group != 0xFFFF) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, link)) << pcName;
    }
    return link;
  }
  static U16 addTrack(U16 group, U32 nIndex, const char *pcName, POINT first, POINT lo, POINT hi) {
    TRACK_HEADER &t = NAV_pTrackHeaderTable()[nIndex];
    t = TRACK_HEADER{};
    t.u16Count = 2;
    t.u32DateTime = 1700000000;
    t.ptFirst = first, t.ptLowerLeft = lo, t.ptUpperRight = hi;
    std::memcpy(t.sName, pcName, std::min(std::strlen(pcName), sizeof t.sName));
    const U16 link = static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | nIndex);
    if (group != 0xFFFF) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, link));
    }
    return link;
  }
  static U16 addWendrix(U16 group, U32 nIndex, const char *pcName, POINT lo, POINT hi) {
    WENDRIX &w = NAV_pWendrixTable()[nIndex];
    w = WENDRIX{};
    w.tHeader.nCount = 2;
    w.tHeader.u32DateTime = 1700000000;
    w.tHeader.ptLowerLeft = lo, w.tHeader.ptUpperRight = hi;
    w.tHeader.u32Visible = 1;
    w.aTrackPoints[0] = lo, w.aTrackPoints[1] = hi;
    std::memcpy(w.tHeader.sName, pcName, std::min(std::strlen(pcName), sizeof w.tHeader.sName));
    const U16 link = static_cast<U16>(NAV_LINK_WENDRIX | nIndex);
    if (group != 0xFFFF) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, link));
    }
    return link;
  }

  static NAV_GROUP_STATE &s() { return NAV_GROUP_rState(); }
  static std::vector<U16> list() { return std::vector<U16>(s().s_u16ListIDs, s().s_u16ListIDs + s().s_u16ListCount); }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (U16 link : list()) {
      char ac[24];
      v.emplace_back(NAV_GROUP_pcItemName(link, ac, sizeof ac));
    }
    return v;
  }
  static std::vector<std::string> path() {
    std::vector<std::string> v;
    for (U32 i = 0; i < s().s_u16CurrentGroupPathDepth && i < NAV_GROUP_PATH_NAMES; ++i) v.emplace_back(s().s_strGroupPath[i]);
    return v;
  }
  static U16 highlightedLink() {
    const U16 h = s().s_u16HighlightIndex;
    return h < NAV_GROUP_PAGE_MAX ? s().s_u16ShowItemIDs[h] : 0xFFFF;
  }

  static ManagerMail take() {
    ManagerMail m;
    while (void *pv = L_MBOX_Receive(kKeysBox)) {
      auto *p = static_cast<GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_FOR_KEYS) m.keys.push_back(*static_cast<MSG_REGISTER_FOR_KEYS *>(pv));
      if (p->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) m.unkeys.push_back(*static_cast<MSG_UNREGISTER_FOR_KEYS *>(pv));
      H_MEMORY_vDumpMail(pv);
    }
    while (void *pv = L_MBOX_Receive(kViewBox)) {
      auto *p = static_cast<GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_LAYER) m.layers.push_back(static_cast<MSG_REGISTER_LAYER *>(pv)->layer);
      if (p->Cmd == CMD_ID_UNREGISTER_LAYER) m.unlayers.push_back(static_cast<MSG_UNREGISTER_LAYER *>(pv)->layer);
      H_MEMORY_vDumpMail(pv);
    }
    return m;
  }

  // Which clicks were signalled since the last call ("good", "bad", "good+bad" or ""), cleared.
  static std::string clicks() {
    std::string c;
    if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -lsSEMA_DONE) c += "good";
    if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -lsSEMA_DONE) c += c.empty() ? "bad" : "+bad";
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    return c;
  }

  static BOOLEAN key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.state = KEY_DOWN;
    msg.count = 1;
    msg.cursor = eCursor;
    return T_NAV_GROUP_bHandleKeys(&msg);
  }
  static BOOLEAN cursor(CURSOR_POSITION eDir) { return key(KEY_BIT_CURSOR, eDir); }

  static void open() {
    T_NAV_GROUP_vSetup();
    take();
    clicks();
  }

  U16 root = 0xFFFF;
};
