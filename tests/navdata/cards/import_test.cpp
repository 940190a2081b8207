// Import from the card: a whole store exported and read back into a fresh one, a second import adding
// nothing, the flat merge, locking, matching, the counts note, and the paths' identities.
#include <gtest/gtest.h>

#include <functional>

#include "accessory/gateway_nav_bulk.h"
#include "../nav_fixture.h"
#include "nav_card_fixture.h"
#include "navdata/files/nav_card.h"
#include "navdata/groups/nav_space_merge.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navmgr/manager/nav_group_later.h"
#include "run_apart.h"

TEST_RUN_APART(ImportTest);

namespace {

// What a store holds, independent of slots: waypoint records, routes with their points' records, tracks,
// paths and the group tree as "parent/child" names.
struct Content {
  std::vector<WAYPOINT> waypoints;
  std::vector<std::pair<ROUTE, std::vector<WAYPOINT>>> routes;
  std::vector<std::shared_ptr<TRACK>> tracks;
  std::vector<std::shared_ptr<WENDRIX>> wendrixs;
  std::multiset<std::string> groups;
};

bool sameWaypoint(const WAYPOINT &a, const WAYPOINT &b) {
  U8 au8A[NAV_WAYPOINT_BYTES], au8B[NAV_WAYPOINT_BYTES];
  NAV_vPackWaypoint(&a, au8A);
  NAV_vPackWaypoint(&b, au8B);
  return std::memcmp(au8A, au8B, sizeof au8A) == 0;
}

void vWalkGroups(U16 u16Group, const std::string &sPath, std::multiset<std::string> *pGroups, int nDepth = 0) {
  const GROUP_SLOT *pHeader = T_NAV_pGetGroupSlot(u16Group);
  if (pHeader == nullptr || nDepth > 20) return;
  const std::string sHere = sPath + "/" + std::string(pHeader->tHeader.sName, strnlen(pHeader->tHeader.sName, 12));
  pGroups->insert(sHere);
  U16 u16Body = pHeader->tHeader.u16FirstBodyIndex;
  for (int n = 0; u16Body != NAV_LINK_NONE && n < 3000; ++n) {
    const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(u16Body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
    for (U16 u16Item : pBody->tBody.u16Item) {
      if ((u16Item & 0xF000) == NAV_LINK_GROUP && u16Item != NAV_LINK_NONE) vWalkGroups(u16Item, sHere, pGroups, nDepth + 1);
    }
    u16Body = pBody->tBody.u16NextIndex;
  }
}

Content content() {
  Content c;
  NAV_LOCK lock;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const WAYPOINT *p = T_NAV_pGetWaypoint(i);
    if (p->u8Status == WP_STATUS_NORMAL || p->u8Status == WP_STATUS_MOB) c.waypoints.push_back(*p);
  }
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    const ROUTE *p = T_NAV_pGetRoute(i);
    if (p->nCount == 0 && p->u32DateTime == 0) continue;
    std::vector<WAYPOINT> points;
    for (U32 j = 0; j < p->nCount; ++j) points.push_back(*T_NAV_pGetWaypoint(p->anWaypoint[j]));
    c.routes.emplace_back(*p, points);
  }
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    if (T_NAV_pGetTrackHeader(i)->u16Count == 0) continue;
    auto t = std::make_shared<TRACK>(*T_NAV_NVRAM_pLoadTrack(i));
    T_NAV_NVRAM_vReleaseTrack();
    c.tracks.push_back(t);
  }
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (T_NAV_pGetWendrix(i)->tHeader.nCount != 0) c.wendrixs.push_back(std::make_shared<WENDRIX>(*T_NAV_pGetWendrix(i)));
  }
  vWalkGroups(T_NAV_GROUP_DATA_vGetRootGroupIndex(), "", &c.groups);
  return c;
}

// Every item of the source has its equal in the copy (the copy may hold no more of them).
void vExpectHolds(const Content &copy, const Content &source) {
  EXPECT_EQ(copy.waypoints.size(), source.waypoints.size());
  for (const WAYPOINT &w : source.waypoints) {
    EXPECT_TRUE(std::any_of(copy.waypoints.begin(), copy.waypoints.end(), [&](const WAYPOINT &o) { return sameWaypoint(o, w); }))
        << "waypoint " << std::string(w.sName, strnlen(w.sName, 12));
  }
  EXPECT_EQ(copy.routes.size(), source.routes.size());
  for (const auto &[route, points] : source.routes) {
    const bool bFound = std::any_of(copy.routes.begin(), copy.routes.end(), [&](const auto &o) {
      if (o.first.nCount != route.nCount || o.first.u32DateTime != route.u32DateTime ||
          std::memcmp(o.first.sName, route.sName, sizeof route.sName) != 0 || o.second.size() != points.size()) {
        return false;
      }
      for (size_t j = 0; j < points.size(); ++j) {
        if (!sameWaypoint(o.second[j], points[j])) return false;
      }
      return true;
    });
    EXPECT_TRUE(bFound) << "route " << route.sName;
  }
  EXPECT_EQ(copy.tracks.size(), source.tracks.size());
  for (const auto &t : source.tracks) {
    EXPECT_TRUE(std::any_of(copy.tracks.begin(), copy.tracks.end(),
                            [&](const auto &o) { return T_NAV_DATA_bTrackCompare(o.get(), t.get()) != FALSE; }))
        << "track " << t->sHeader.sName;
  }
  EXPECT_EQ(copy.wendrixs.size(), source.wendrixs.size());
  for (const auto &w : source.wendrixs) {
    EXPECT_TRUE(std::any_of(copy.wendrixs.begin(), copy.wendrixs.end(), [&](const auto &o) {
      return o->tHeader.nCount == w->tHeader.nCount && std::memcmp(o->tHeader.sName, w->tHeader.sName, 12) == 0 &&
             o->tHeader.u64UID == w->tHeader.u64UID &&
             std::memcmp(o->aTrackPoints, w->aTrackPoints, sizeof(POINT) * w->tHeader.nCount) == 0;
    })) << "path " << w->tHeader.sName;
  }
  EXPECT_EQ(copy.groups, source.groups);
}

class ImportTest : public NavCardTest,
                   public ::testing::WithParamInterface<bool> {
 protected:
  // The store of the round trip; with bRootAbove, waypoints fill slots 0-36 before the root is built.
  void vRichStore(bool bRootAbove) {
    std::vector<U16> early;
    if (bRootAbove) {
      NAV_vClearTables();
      NAV_GROUP_vReset();
      for (U16 i = 0; i < 37; ++i) {
        *T_NAV_pGetWaypoint(i) = waypoint(("E" + std::to_string(i)).c_str(), 7 * i, 11 * i);
        early.push_back(i);
      }
      T_NAV_TWR_vStatisticWaypointStore(TRUE);
      ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
      ASSERT_EQ(NAV_nGroupLinkSlot(root()), 37u);
      for (U16 u16 : early) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root(), u16));
    }
    const U16 g1 = addGroup("Lakes", root());
    const U16 g2 = addGroup("North shore", g1);
    const U16 g3 = addGroup("Marks", root());
    const U16 shared = addWaypoint(waypoint("Dock", 500, 600), g1);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, shared));  // one waypoint in two groups
    addWaypoint(waypoint("TwelveChars!", -5000, 7000), g2);
    addWaypoint(waypoint("Overboard", 42, 43, false, WP_STATUS_MOB), root());
    addWaypoint(waypoint("Secret", 1, 2, true), root());  // locked: the root's locked chain
    std::vector<U16> points;
    for (int i = 0; i < 50; ++i) points.push_back(addWaypoint(waypoint(("R" + std::to_string(i)).c_str(), 100 * i, 3 * i), g3));
    addRoute("Long way", points, 1234, g3);
    addRoute("Planned", {}, 5678, root());
    addTrack("Gap", 12, 5, 300, g1, true);
    addTrack("Full ring", NAV_TRACK_DELTAS, 9000, 301, root());
    addWendrix(*wendrix("Survey", NAV_WENDRIX_POINTS, 77), g2);
  }
};

TEST_P(ImportTest, RoundTripIntoAFreshStoreAndASecondImportAddsNothing) {
  ASSERT_NO_FATAL_FAILURE(vRichStore(GetParam()));
  const Content source = content();
  T_NAV_DATA_vExportAllTracksWaypointsRoutes();
  ASSERT_EQ(note(), "Nav data successfully exported to MMC/SD card.");

  // The independent parser reads every file and finds the source's items in them.
  std::multiset<std::string> waypointNames, sourceNames, trackNames, sourceTracks, pathNames, sourcePaths;
  size_t nRoutes = 0;
  for (const std::string &sName : folderNames()) {
    const auto fields = NAVTEST_parseRecords("card", card(sName));
    for (const auto &[key, value] : fields) {
      const std::string sField = key.substr(key.find('.') + 1);
      const std::string sRecord = key.substr(0, key.find('.'));
      if (sField != "name") continue;
      const std::string sType = fields.at(sRecord + ".type");
      if (sType == "2" && (fields.at(sRecord + ".status") == "1" || fields.at(sRecord + ".status") == "3")) waypointNames.insert(value);
      if (sType == "1") trackNames.insert(value);
      if (sType == "4") pathNames.insert(value);
      if (sType == "3") ++nRoutes;
    }
  }
  for (const WAYPOINT &w : source.waypoints) sourceNames.insert(std::string(w.sName, strnlen(w.sName, 12)));
  for (const auto &t : source.tracks) sourceTracks.insert(std::string(t->sHeader.sName, strnlen(t->sHeader.sName, 20)));
  for (const auto &w : source.wendrixs) sourcePaths.insert(std::string(w->tHeader.sName, strnlen(w->tHeader.sName, 12)));
  EXPECT_EQ(waypointNames, sourceNames);
  EXPECT_EQ(trackNames, sourceTracks);
  EXPECT_EQ(pathNames, sourcePaths);
  EXPECT_EQ(nRoutes, source.routes.size());

  ASSERT_NO_FATAL_FAILURE(vFreshStore());
  vImport();
  EXPECT_EQ(note(), GetParam() ? "Loaded 2 tracks, 91 waypoints, 2 routes, 3 groups and 1 wendrixs"
                               : "Loaded 2 tracks, 54 waypoints, 2 routes, 3 groups and 1 wendrixs");
  const Content copy = content();
  vExpectHolds(copy, source);

  vImport();
  EXPECT_EQ(note(), "No new nav data found.");
  const Content again = content();
  EXPECT_EQ(again.waypoints.size(), copy.waypoints.size());
  EXPECT_EQ(again.routes.size(), copy.routes.size());
  EXPECT_EQ(again.tracks.size(), copy.tracks.size());
  EXPECT_EQ(again.wendrixs.size(), copy.wendrixs.size());
  EXPECT_EQ(again.groups, copy.groups);
}

INSTANTIATE_TEST_SUITE_P(Root, ImportTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "InSlot37" : "InSlot0"; });

// Card files written record by record.
class CardFiles {
 public:
  explicit CardFiles(const std::string &sFolder) : m_sFolder(sFolder) { std::filesystem::create_directories(sFolder); }
  void waypoint(U16 u16Index, const WAYPOINT &w) { put("DATA.QWR", NAV_FILE_WAYPOINT, u16Index, &w); }
  void slot(U16 u16Index, const GROUP_SLOT &s) { put("DATA.QWR", NAV_FILE_WAYPOINT, u16Index, &s); }
  void route(U16 u16Index, const ROUTE &r) { put("DATA.QWR", NAV_FILE_ROUTE, u16Index, &r); }
  void wendrix(U16 u16Index, const WENDRIX &w) { put("DATA.QWT", NAV_FILE_WENDRIX, u16Index, &w); }
  void raw(const char *pcName, const std::vector<U8> &bytes) {
    FILE *pFile = std::fopen((m_sFolder + "/" + pcName).c_str(), "ab");
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), pFile), bytes.size());
    std::fclose(pFile);
  }

 private:
  void put(const char *pcName, U8 u8Type, U16 u16Index, const void *pv) {
    FILE *pFile = std::fopen((m_sFolder + "/" + pcName).c_str(), "ab");
    ASSERT_NE(pFile, nullptr);
    EXPECT_TRUE(T_NAV_DATA_bWriteItem(pFile, u8Type, u16Index, pv));
    std::fclose(pFile);
  }
  std::string m_sFolder;
};

GROUP_SLOT header(const char *pcName, U16 u16Parent, U16 u16FirstBody) {
  GROUP_SLOT s{};
  s.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
  s.tHeader.u16ParentIndex = u16Parent;
  s.tHeader.u16FirstBodyIndex = u16FirstBody;
  std::strncpy(s.tHeader.sName, pcName, sizeof s.tHeader.sName);
  return s;
}

GROUP_SLOT body(std::vector<U16> items, U16 u16Next = NAV_LINK_NONE) {
  GROUP_SLOT s{};
  s.tBody.u8Status = WP_STATUS_GROUP_BODY;
  s.tBody.u16NextIndex = u16Next;
  for (U16 &u : s.tBody.u16Item) u = NAV_LINK_NONE;
  std::copy(items.begin(), items.end(), s.tBody.u16Item);
  return s;
}

// Slots of the store whose waypoint carries the name.
std::vector<U16> named(const char *pcName) {
  NAV_LOCK lock;
  std::vector<U16> out;
  for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const WAYPOINT *p = T_NAV_pGetWaypoint(i);
    if ((p->u8Status == WP_STATUS_NORMAL || p->u8Status == WP_STATUS_MOB) && std::strncmp(p->sName, pcName, 12) == 0) {
      out.push_back(i);
    }
  }
  return out;
}

using ImportCaseTest = NavCardTest;
TEST_RUN_APART(ImportCaseTest);

TEST_F(ImportCaseTest, PathsOnlyCardAndAPathWithoutIdentity) {
  CardFiles files(folder());
  auto a = wendrix("PathA", 3, 1);
  auto b = wendrix("PathB", 4, 2);
  b->tHeader.u64UID = 0;
  files.wendrix(0, *a);
  files.wendrix(1, *b);
  vImport();
  EXPECT_EQ(note(), "Loaded 0 tracks, 0 waypoints, 0 routes and 2 wendrixs.");
  {
    NAV_LOCK lock;
    U32 nPaths = 0;
    for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
      const WENDRIX *p = T_NAV_pGetWendrix(i);
      if (p->tHeader.nCount == 0) continue;
      ++nPaths;
      EXPECT_NE(p->tHeader.u64UID, 0u) << p->tHeader.sName;
      EXPECT_TRUE(T_NAV_u16FindInGroup(FIND_WENDRIX_IN_GROUP, &p->tHeader, root()) != NAV_LINK_NONE);
    }
    EXPECT_EQ(nPaths, 2u);
  }
  vImport();
  EXPECT_EQ(note(), "No new nav data found.");
}

TEST_F(ImportCaseTest, CardOfAnotherLanguageIsMergedFlatBelowTheRoot) {
  CardFiles files(folder());
  files.slot(0, header("Zuhause", NAV_LINK_NONE, 0xC001));
  files.slot(1, body({0xC002}));
  files.slot(2, header("Gruppe", 0xC000, 0xC003));
  files.slot(3, body({4}));
  files.waypoint(4, waypoint("Anleger", 8, 9));
  vImport();
  EXPECT_EQ(note(), "Loaded 0 tracks, 1 waypoints and 0 routes.");
  Content c = content();
  EXPECT_EQ(c.groups, (std::multiset<std::string>{"/Home"}));
  const auto slots = named("Anleger");
  ASSERT_EQ(slots.size(), 1u);
  NAV_LOCK lock;
  EXPECT_NE(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, T_NAV_pGetWaypoint(slots[0]), root()), NAV_LINK_NONE);
}

// A card with a root, the given waypoints in its body and the given routes.
void vGroupedCard(const std::vector<WAYPOINT> &waypoints, const std::vector<ROUTE> &routes) {
  CardFiles files(HOST_CARD_sSlotDir(0) + "/CORVAN");
  std::vector<U16> items;
  for (size_t i = 0; i < waypoints.size(); ++i) items.push_back(static_cast<U16>(10 + i));
  for (size_t i = 0; i < routes.size(); ++i) items.push_back(static_cast<U16>(NAV_LINK_ROUTE | i));
  files.slot(0, header("Home", NAV_LINK_NONE, 0xC001));
  files.slot(1, body(items));
  for (size_t i = 0; i < waypoints.size(); ++i) files.waypoint(static_cast<U16>(10 + i), waypoints[i]);
  for (size_t i = 0; i < routes.size(); ++i) files.route(static_cast<U16>(i), routes[i]);
}

TEST_F(ImportCaseTest, EqualWaypointIsLinkedAndOneDifferingInPositionIsAdded) {
  addWaypoint(waypoint("Same", 10, 10), root());
  addWaypoint(waypoint("Moved", 10, 10), root());
  vGroupedCard({waypoint("Same", 10, 10), waypoint("Moved", 10, 11)}, {});
  vImport();
  EXPECT_EQ(note(), "Loaded 0 tracks, 1 waypoints and 0 routes.");
  EXPECT_EQ(named("Same").size(), 1u);
  EXPECT_EQ(named("Moved").size(), 2u);
}

TEST_F(ImportCaseTest, LinkedUnitFullLocksSharedCardWaypoints) {
  GATEWAY_NAV_vSetPlacesForTest(0, 0, 50);
  vGroupedCard({waypoint("Buoy", 1, 1)}, {});
  testing::internal::CaptureStdout();
  vImport();
  const std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_NE(sLog.find("navigation note \"MMC/SD card data is too big for Ravendor.  Excess waypoints and routes have "
                      "been locked.\""),
            std::string::npos)
      << sLog;
  EXPECT_EQ(note(), "Loaded 0 tracks, 1 waypoints and 0 routes.");  // the counts follow the warning
  const auto slots = named("Buoy");
  ASSERT_EQ(slots.size(), 1u);
  NAV_LOCK lock;
  EXPECT_EQ(T_NAV_pGetWaypoint(slots[0])->bWpNotShared, 1);
}

// Point 1 of the card routes names index 11, which the card does not hold.
TEST_F(ImportCaseTest, RouteWithAnUnmatchedPointKeepsItsFirstPointAndIsDroppedUndated) {
  ROUTE dated{};
  dated.nCount = 3;
  dated.u32DateTime = 42;
  std::strcpy(dated.sName, "Dated");
  dated.anWaypoint[0] = 10;
  dated.anWaypoint[1] = 11;
  dated.anWaypoint[2] = 12;
  ROUTE undated = dated;
  undated.u32DateTime = 0;
  std::strcpy(undated.sName, "Undated");
  CardFiles files(folder());
  files.slot(0, header("Home", NAV_LINK_NONE, 0xC001));
  files.slot(1, body({10, 12, NAV_LINK_ROUTE | 0, NAV_LINK_ROUTE | 1}));
  files.waypoint(10, waypoint("First", 1, 1));
  files.waypoint(12, waypoint("Third", 3, 3));
  files.route(0, dated);
  files.route(1, undated);
  vImport();
  const Content c = content();
  ASSERT_EQ(c.routes.size(), 1u);
  EXPECT_STREQ(c.routes[0].first.sName, "Dated");
  ASSERT_GE(c.routes[0].second.size(), 1u);
  EXPECT_EQ(std::string(c.routes[0].second[0].sName, 5), "First");
  for (const WAYPOINT &w : c.routes[0].second) EXPECT_NE(w.u8Status, WP_STATUS_FREE);  // no point naming nothing
}

TEST_F(ImportCaseTest, AllRoutesUsedGivesTheOutOfMemoryNote) {
  // Every route the shared side has room for.
  for (U32 i = 0;; ++i) {
    const U16 u16Free = T_NAV_u16FindAvailableRoute(FALSE);
    if (u16Free == NAV_LINK_NONE) break;
    ASSERT_LT(i, NAV_ROUTES);
    addRoute(("Own" + std::to_string(i)).c_str(), {}, 1000 + i, root());
  }
  ROUTE r{};
  r.u32DateTime = 7;
  std::strcpy(r.sName, "New");
  vGroupedCard({}, {r});
  vImport();
  EXPECT_EQ(note(), " Not enough memory to load all nav data.");
}

// A card whose root's body chain loops back on itself and whose group holds itself: each is entered once.
TEST_F(ImportCaseTest, LoopingCardTreeIsMergedOnce) {
  CardFiles files(folder());
  files.slot(0, header("Home", NAV_LINK_NONE, 0xC001));
  files.slot(1, body({0xC002, 5}, 0xC001));
  files.slot(2, header("Loop", 0xC000, 0xC003));
  files.slot(3, body({0xC002, 6}));
  files.waypoint(5, waypoint("Outer", 1, 1));
  files.waypoint(6, waypoint("Inner", 2, 2));
  vImport();
  EXPECT_EQ(note(), "Loaded 0 tracks, 2 waypoints 0 routes and 1 groups.");
  EXPECT_EQ(named("Outer").size(), 1u);
  EXPECT_EQ(named("Inner").size(), 1u);
  EXPECT_EQ(content().groups, (std::multiset<std::string>{"/Home", "/Home/Loop"}));
}

// The importing buffer cannot be had while every block large enough for its waypoint array is taken.
TEST_F(ImportCaseTest, NoMemoryForTheImportingBufferReadsNothing) {
  vGroupedCard({waypoint("Buoy", 1, 1)}, {});
  std::vector<void *> aHeld;
  while (void *p = H_MEMORY_pvMallocNoWait(NAV_WAYPOINT_SLOTS * sizeof(WAYPOINT))) aHeld.push_back(p);
  vImport();
  for (void *p : aHeld) H_MEMORY_vFree(p);
  EXPECT_EQ(note(), " Not enough memory to load all nav data.");
  EXPECT_TRUE(named("Buoy").empty());
  vImport();
  EXPECT_EQ(note(), "Loaded 0 tracks, 1 waypoints and 0 routes.");
}

// A bad record costs only itself: each is logged with its file and number, and every valid record behind it loads.
TEST_F(ImportCaseTest, ABadRecordIsLoggedAndPassedOverAndEverythingValidBehindItLoads) {
  ROUTE good{};
  good.nCount = 2;
  good.u32DateTime = 77;
  std::strcpy(good.sName, "Good");
  good.anWaypoint[0] = 10;
  good.anWaypoint[1] = 11;
  ROUTE tooLong = good;
  tooLong.nCount = 51;
  ROUTE farSlot = good;
  farSlot.anWaypoint[1] = 3500;
  // An old-style route (68-byte body, big-endian) counting 21 points.
  std::vector<U8> oldRoute(NAV_RECORD_HEADER_BYTES + NAV_ROUTE_V1_BYTES, 0);
  oldRoute[0] = NAV_FILE_ROUTE, oldRoute[1] = 1;
  NAV_vPut16(&oldRoute[2], static_cast<U16>(oldRoute.size()), true);
  NAV_vPut16(&oldRoute[4], 1, true);
  NAV_vPut32(&oldRoute[8], 21, true);
  const auto longPath = wendrix("Long", NAV_WENDRIX_POINTS, 5);
  longPath->tHeader.nCount = NAV_WENDRIX_POINTS + 1;
  struct Case {
    const char *pcFile;
    const char *pcWhy;
    std::function<void(CardFiles &)> bad;
  } const kCases[] = {
      {"DATA.QWR record 4", "refused: its content", [&](CardFiles &f) { f.route(1, tooLong); }},
      {"DATA.QWR record 4", "refused: its content", [&](CardFiles &f) { f.route(1, farSlot); }},
      {"DATA.QWR record 4", "refused: not a record read from a card", [&](CardFiles &f) { f.raw("DATA.QWR", oldRoute); }},
      {"DATA.QWT record 1", "refused: its content", [&](CardFiles &f) { f.wendrix(1, *longPath); }},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcWhy);
    ASSERT_NO_FATAL_FAILURE(vFreshStore());
    std::filesystem::remove_all(folder());
    CardFiles files(folder());
    files.slot(0, header("Home", NAV_LINK_NONE, 0xC001));
    files.slot(1, body({10, 11, NAV_LINK_ROUTE | 1, NAV_LINK_ROUTE | 2, NAV_LINK_WENDRIX | 1, NAV_LINK_WENDRIX | 2}));
    files.waypoint(10, waypoint("Before", 1, 1));
    if (std::string(c.pcFile).find("QWR") != std::string::npos) c.bad(files);
    files.waypoint(11, waypoint("After", 2, 2));
    files.route(2, good);
    if (std::string(c.pcFile).find("QWT") != std::string::npos) c.bad(files);
    files.wendrix(2, *wendrix("Path", 3, 9));
    testing::internal::CaptureStdout();
    vImport();
    const std::string sLog = testing::internal::GetCapturedStdout();
    EXPECT_NE(sLog.find(std::string(c.pcFile) + " "), std::string::npos) << sLog;
    EXPECT_NE(sLog.find(c.pcWhy), std::string::npos) << sLog;
    EXPECT_EQ(note(), "Loaded 0 tracks, 2 waypoints, 1 routes and 1 wendrixs.");
    EXPECT_EQ(named("Before").size(), 1u);
    EXPECT_EQ(named("After").size(), 1u);
    const Content got = content();
    ASSERT_EQ(got.routes.size(), 1u);
    EXPECT_STREQ(got.routes[0].first.sName, "Good");
    ASSERT_EQ(got.wendrixs.size(), 1u);
    EXPECT_STREQ(got.wendrixs[0]->tHeader.sName, "Path");
  }
}

TEST_F(ImportCaseTest, NoFolderMeansNothingNew) {
  vImport();
  EXPECT_EQ(note(), "No new nav data found.");
  EXPECT_FALSE(T_NAV_DATA_vGetMMCLoading());
}

// --- Pieces that need no card ------------------------------------------------------------------------------

TEST(ImportNoteTest, TemplatesAndTheirNumbers) {
  struct Case {
    const char *pcTemplate;
    std::vector<U32> numbers;
    bool bOutOfMemory;
    const char *pcNote;
  } const cases[] = {
      {"Loaded # tracks, # waypoints and # routes.", {1, 2, 3}, false, "Loaded 1 tracks, 2 waypoints and 3 routes."},
      {"Loaded # tracks, # waypoints and routes.", {1, 2, 3}, false, "Loaded "},  // one "#" too few
      {"Loaded # tracks.", {4}, false, "Loaded 4 tracks."},
      {"# at start#", {5}, false, "5 at start#"},  // only as many marks as numbers are looked at
      {"No new nav data found.", {}, false, "No new nav data found."},
      {"No new nav data found.", {}, true, " Not enough memory to load all nav data."},
      {"Loaded # tracks.", {4}, true, " Not enough memory to load all nav data."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(NAV_DATA_sComposeNote(c.pcTemplate, c.numbers, c.bOutOfMemory), c.pcNote) << c.pcTemplate;
  }
}

TEST(ImportNoteTest, SplitString) {
  char acText[] = "a#b#c";
  char *apc[4] = {};
  EXPECT_EQ(T_NAV_DATA_nSplitString(acText, apc, 255, 4), 3);
  EXPECT_STREQ(apc[0], "a");
  EXPECT_STREQ(apc[2], "c");
  char acLimited[] = "a#b#c";
  EXPECT_EQ(T_NAV_DATA_nSplitString(acLimited, apc, 2, 4), 2);  // the scan stops after 2 characters
  char acEmpty[] = "";
  EXPECT_EQ(T_NAV_DATA_nSplitString(acEmpty, apc, 255, 4), 1);
  char acOne[] = "a#b";
  EXPECT_EQ(T_NAV_DATA_nSplitString(acOne, apc, 255, 1), 1);
  EXPECT_STREQ(apc[0], "a#b");
}

TEST(ImportNoteTest, LoadingIndicatorSteps) {
  EXPECT_EQ(T_NAV_DATA_vDisplayMMCLoading(), MMC_STRING_INITIAL);  // 0 stays 0
  T_NAV_DATA_vStartDisplayMMCLoading();
  EXPECT_TRUE(T_NAV_DATA_vGetMMCLoading());
  EXPECT_EQ(T_NAV_DATA_vDisplayMMCLoading(), MMC_STRING_TWO_DOT);
  EXPECT_EQ(T_NAV_DATA_vDisplayMMCLoading(), MMC_STRING_THREE_DOT);
  EXPECT_EQ(T_NAV_DATA_vDisplayMMCLoading(), MMC_STRING_ONE_DOT);
  T_NAV_DATA_vStopDisplayMMCLoading();
  EXPECT_FALSE(T_NAV_DATA_vGetMMCLoading());
}

}  // namespace
