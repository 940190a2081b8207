// Export and import on a card in slot 0 that the card task mounted, with an empty navigation store; each test
// runs in a process of its own on the test clock.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../card/card_fixture.h"
#include "nav/alarm/nav_alarm.h"
#include "navdata/cards/nav_export.h"
#include "navdata/cards/nav_import.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_records.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "platform/datadir.h"

class NavCardTest : public CardTaskTest {
 protected:
  void SetUp() override {
    CardTaskTest::SetUp();
    if (IsSkipped()) return;
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("INIP"), 0, P_NORMAL);
    vFreshStore();
    HOST_CARD_vInsert(0, HOST_CARD());
    startTask();
    ASSERT_TRUE(T_MMC_bIsCardWriteable(0));
    NAV_ALARM_vResetForTest();
  }

  // An empty store with its root group (header 0, shared body 1, locked body 2999).
  static void vFreshStore() {
    NAV_vClearTables();
    NAV_GROUP_vReset();
    std::error_code ec;
    std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) std::filesystem::remove_all(data / pcDir, ec);
    T_NAV_NVRAM_vInit();
    T_NAV_NVRAM_vEraseCurrentTrack();
    NAV_vResetPeers();
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  }

  static std::string folder() { return HOST_CARD_sSlotDir(0) + "/CORVAN"; }
  static std::string card(const std::string &sName) { return folder() + "/" + sName; }

  static std::set<std::string> folderNames() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(folder(), ec)) names.insert(e.path().filename().string());
    return names;
  }

  static std::vector<U8> bytes(const std::string &sPath) {
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
  }

  // The card's files and their bytes (also names beginning with ".").
  static std::map<std::string, std::vector<U8>> snapshot() {
    std::map<std::string, std::vector<U8>> files;
    for (const std::string &s : folderNames()) {
      if (std::filesystem::is_regular_file(card(s))) files[s] = bytes(card(s));
    }
    return files;
  }

  static void vImport() {
    T_NAV_DATA_vImportFromMMC(0);
    TEST_vRunAdvancing([] { T_NAV_DATA_vDoImportFromMMC(); });
  }

  static std::string note() { return NAV_ALARM_sLastNoteForTest(); }

  static WAYPOINT waypoint(const char *pcName, S32 x, S32 y, bool bLocked = false, U8 u8Status = WP_STATUS_NORMAL) {
    WAYPOINT w{};
    w.u8Status = u8Status;
    w.bWpNotShared = bLocked ? 1 : 0;
    w.u8Icon = 7;
    w.u16Depth = 321;
    w.u32DateTime = 0x10203040;
    w.pt = POINT{x, y};
    std::memcpy(w.sName, pcName, std::min(std::strlen(pcName), sizeof w.sName));
    return w;
  }

  // A new waypoint linked into the group; its slot.
  static U16 addWaypoint(const WAYPOINT &w, U16 u16Group) {
    const U16 u16Slot = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    EXPECT_NE(u16Slot, NAV_LINK_NONE);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot));
    return u16Slot;
  }

  static U16 addGroup(const char *pcName, U16 u16Parent) {
    GROUP_HEADER h{};
    h.u8Status = WP_STATUS_GROUP_HEADER;
    h.u8Icon = 2;
    h.u32DateTime = 0x5000 + static_cast<U32>(std::strlen(pcName));
    h.u16ParentIndex = u16Parent;
    h.u16FirstBodyIndex = NAV_LINK_NONE;
    std::strncpy(h.sName, pcName, sizeof h.sName);
    const U16 u16Group = T_NAV_GROUP_DATA_nNewGroup(&h);
    EXPECT_NE(u16Group, NAV_LINK_NONE);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Parent, u16Group));
    return u16Group;
  }

  // A route of the given points stored in a free slot and linked into the group; its index.
  static U16 addRoute(const char *pcName, const std::vector<U16> &points, U32 u32Date, U16 u16Group) {
    ROUTE r{};
    r.nCount = static_cast<U32>(points.size());
    r.u32DateTime = u32Date;
    std::memcpy(r.sName, pcName, std::min(std::strlen(pcName), sizeof r.sName));
    std::copy(points.begin(), points.end(), r.anWaypoint);
    const U16 u16Index = T_NAV_u16FindAvailableRoute(FALSE);
    EXPECT_LT(u16Index, NAV_ROUTES);
    T_NAV_vRouteStore(u16Index, &r, TRUE, FALSE);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, static_cast<U16>(NAV_LINK_ROUTE | u16Index)));
    return u16Index;
  }

  // A track of u16Count points from u16First in the ring, linked into the group; its index.
  static U16 addTrack(const char *pcName, U16 u16Count, U16 u16First, U32 u32Date, U16 u16Group, bool bGap = false) {
    auto t = std::make_unique<TRACK>();
    *t = TRACK{};
    t->sHeader.u16Count = u16Count;
    t->sHeader.u16FirstDelta = u16First;
    t->sHeader.ptFirst = POINT{1000, 2000};
    t->sHeader.ptLast = POINT{1500, 2600};
    t->sHeader.ptLowerLeft = POINT{900, 1900};
    t->sHeader.ptUpperRight = POINT{1600, 2700};
    for (U32 i = 0; i < NAV_TRACK_DELTAS; ++i) {
      t->aDelta[i] = TRACK_DELTA_DEPTH_TRIPLE{static_cast<S16>(i % 97 - 48), static_cast<S16>(i % 31 - 15),
                                              static_cast<U16>(i * 7)};
    }
    if (bGap) t->aDelta[(u16First + 3) % NAV_TRACK_DELTAS] = TRACK_DELTA_DEPTH_TRIPLE{0x7FFF, 0x7FFF, 0};
    const U16 u16Index = T_NAV_nAddTrack(t.get(), u32Date, pcName, FALSE);
    EXPECT_LT(u16Index, NAV_TRACKS);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(
        u16Group, static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Index)));
    return u16Index;
  }

  static std::unique_ptr<WENDRIX> wendrix(const char *pcName, U32 u32Points, S32 s32Seed) {
    auto p = std::make_unique<WENDRIX>();
    *p = WENDRIX{};
    p->tHeader.nCount = u32Points;
    p->tHeader.u32DateTime = 0x600000 + static_cast<U32>(s32Seed);
    std::strncpy(p->tHeader.sName, pcName, sizeof p->tHeader.sName);
    p->tHeader.u64UID = 0xABCD0000ull + static_cast<U64>(s32Seed);
    for (U32 i = 0; i < u32Points; ++i) p->aTrackPoints[i] = POINT{s32Seed + static_cast<S32>(i) * 3, -s32Seed - static_cast<S32>(i)};
    return p;
  }

  // A recorded path added to the store and linked into the group; its index.
  static U16 addWendrix(const WENDRIX &w, U16 u16Group) {
    const U16 u16Index = T_NAV_u16WendrixAdd(&w);
    EXPECT_LT(u16Index, NAV_WENDRIXS);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, static_cast<U16>(NAV_LINK_WENDRIX | u16Index)));
    return u16Index;
  }

  static U16 root() { return T_NAV_GROUP_DATA_vGetRootGroupIndex(); }
};
