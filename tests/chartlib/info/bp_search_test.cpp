// Port-services searches: filters and the name walk, name search, areas and nearest sites.
#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "port/port_fixture.h"

namespace chart_fixture {
namespace {

std::vector<SINT> Codes(const BUFFER &b) { return {b.Buff, b.Buff + b.Count}; }

PortSite At(std::string name, int32_t x, int32_t y, uint16_t qual = kQualPort) {
  PortSite s;
  s.name = std::move(name);
  s.flags = SiteFlags(qual);
  s.x = x;
  s.y = y;
  return s;
}

struct SiteSearch : PortFixture {
  std::unique_ptr<BUFFER> list = std::make_unique<BUFFER>();
  // Opens the sites with filters that pass every site.
  void OpenSites(std::vector<PortSite> sites) {
    PortTableSpec s;
    s.sites = std::move(sites);
    ASSERT_EQ(Open(s), CL_SUCCESS);
    ASSERT_EQ(bp_SetSiteFilters(table.get(), GENERIC_SITE, ALL_SITES, nullptr), CL_SUCCESS);
  }
};

TEST_F(SiteSearch, QualifierNoSiteHasGivesEmptyPagesInEveryMode) {
  OpenSites({At("Alpha", 0, 0), At("Beta", 1, 1), At("Gamma", 2, 2)});
  ASSERT_EQ(bp_SetFilterQualifier(table.get(), TIDE_STATION), CL_SUCCESS);
  EXPECT_EQ(table->WalkNameInd.FirstIdx, 0);
  EXPECT_EQ(table->WalkNameInd.LastIdx, 0);
  for (SINT mode : {0, 1, 2, 3}) {
    list->Count = 7;
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(table.get(), mode, list.get(), 10), BP_WARN_NAME_NOT_FOUND) << mode;
    EXPECT_EQ(list->Count, 0);
  }
  SINT count = -1;
  EXPECT_EQ(bp_GetPortsNumber(table.get(), &count), CL_SUCCESS);
  EXPECT_EQ(count, 0);
}

TEST_F(SiteSearch, PagesWrapAroundInBothDirections) {
  // Site k is named by letter k; codes are 1..7 in name order.
  std::vector<PortSite> sites;
  for (char c = 'A'; c <= 'G'; ++c) sites.push_back(At(std::string(1, c) + "port", 0, 0));
  OpenSites(sites);
  struct Step {
    SINT mode;
    std::vector<SINT> codes;
  };
  const Step down[] = {{0, {1, 2, 3}}, {2, {4, 5, 6}}, {2, {7}}, {2, {1, 2, 3}}};
  for (const Step &s : down) {
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(table.get(), s.mode, list.get(), 3), CL_SUCCESS);
    EXPECT_EQ(Codes(*list), s.codes) << "down, mode " << s.mode;
  }
  const Step up[] = {{1, {5, 6, 7}}, {3, {2, 3, 4}}, {3, {1}}, {3, {5, 6, 7}}};
  for (const Step &s : up) {
    EXPECT_EQ(bp_GetSiteCodesByNameIdx(table.get(), s.mode, list.get(), 3), CL_SUCCESS);
    EXPECT_EQ(Codes(*list), s.codes) << "up, mode " << s.mode;
  }
}

TEST_F(SiteSearch, ServicePagesAndTestsCompareTheItemsDirectParent) {
  PortTableSpec s;
  s.groups = {{0, 0, 0}, {0, 0, 1}};  // group 2 lies inside group 1
  s.items = {{0, 0, 2}, {0, 0, 1}};   // item 1 in group 2, item 2 in group 1
  s.sites = {At("Aport", 0, 0), At("Bport", 0, 0), At("Cport", 0, 0)};
  s.sites[0].items = {{1, 0}};
  s.sites[2].items = {{2, 0}};
  ASSERT_EQ(Open(s), CL_SUCCESS);
  ASSERT_EQ(bp_SetSiteFilters(table.get(), GENERIC_SITE, ALL_SITES, nullptr), CL_SUCCESS);
  EXPECT_EQ(bp_GetAllPortCodesByService(table.get(), 0, BP_SERV_ITEM, 1, list.get(), 5), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), std::vector<SINT>{1});
  EXPECT_EQ(bp_GetAllPortCodesByService(table.get(), 0, BP_SERV_GROUP, 1, list.get(), 5), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), std::vector<SINT>{3});  // item 1's parent is group 2, not group 1
  EXPECT_EQ(bp_CheckSitesForService(table.get(), BP_SERV_GROUP, 2), CL_SUCCESS);
  EXPECT_EQ(bp_CheckSitesForService(table.get(), BP_SERV_ITEM, 3), BP_WARN_NOTHING_FOUND);
  EXPECT_EQ(bp_GetPortCodesByService(table.get(), 0, 0, BP_SERV_ITEM, 2, list.get(), 5), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), std::vector<SINT>{3});
}

TEST_F(SiteSearch, NameSearchLimitsAndCursor) {
  OpenSites({At("Bay", 0, 0), At("Baywater", 0, 0), At("Bayside", 0, 0), At("Cove", 0, 0)});
  BP_NAME_CURSOR cursor{1, 2};
  const std::string tooLong(51, 'B');
  // A text too long reads nothing but the two presence tests.
  uint64_t reads = files.BlockReads();
  bp_ChartPresence(table.get(), 0);
  bp_ChartPresence(table.get(), 0);
  const uint64_t presenceReads = files.BlockReads() - reads;
  reads = files.BlockReads();
  EXPECT_EQ(bp_GetPortCodesByName(table.get(), tooLong.c_str(), 0, &cursor, 0, list.get(), 10),
            BP_WARN_NAME_NOT_FOUND);
  EXPECT_EQ(files.BlockReads() - reads, presenceReads);
  EXPECT_EQ(cursor.First, 1u);  // untouched
  EXPECT_EQ(bp_GetPortCodesByName(table.get(), "bay", 0, &cursor, 1, list.get(), 2), BP_WARN_MAX_REACHED);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{1, 3}));  // Bay, Bayside
  EXPECT_EQ(bp_GetPortCodesByName(table.get(), "bay", 0, &cursor, 0, list.get(), 2), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), std::vector<SINT>{2});
  EXPECT_EQ(bp_GetPortCodesByName(table.get(), "BAYS", 1, &cursor, 1, list.get(), 2), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), std::vector<SINT>{3});
  EXPECT_EQ(bp_GetPortCodesByName(table.get(), "Dock", 0, &cursor, 1, list.get(), 2), BP_WARN_NAME_NOT_FOUND);
  ASSERT_EQ(bp_SetFilterQualifier(table.get(), TIDE_STATION), CL_SUCCESS);
  EXPECT_EQ(bp_GetPortCodesByName(table.get(), "Cove", 1, &cursor, 1, list.get(), 2), BP_WARN_QUALIFIER);
}

TEST_F(SiteSearch, NameSearchEqualsAPrefixFilterWhenTheCaseAgrees) {
  std::mt19937 rng(50);
  std::vector<PortSite> sites;
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    std::string n;
    const int len = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < len; ++k) n += static_cast<char>('A' + rng() % 4);
    n += static_cast<char>('e' + rng() % 22);  // a lower-case tail no prefix spells
    names.push_back(n);
    sites.push_back(At(n, 0, 0));
  }
  OpenSites(sites);
  auto upper = [](std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  for (const std::string prefix : {"A", "b", "AB", "cd", "DAB", "BBB", "CACA", "x", ""}) {
    std::vector<SINT> want;
    for (size_t k = 0; k < names.size(); ++k)
      if (upper(names[k]).rfind(upper(prefix), 0) == 0) want.push_back(static_cast<SINT>(k + 1));
    std::vector<SINT> got;
    BP_NAME_CURSOR cursor{};
    const ERRORCODE e = bp_GetPortCodesByName(table.get(), prefix.c_str(), 0, &cursor, 1, list.get(), 512);
    if (want.empty()) {
      EXPECT_EQ(e, BP_WARN_NAME_NOT_FOUND) << prefix;
      continue;
    }
    EXPECT_EQ(e, CL_SUCCESS) << prefix;
    got = Codes(*list);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << prefix;
  }
}

TEST_F(SiteSearch, StepBackComparesBytesExactly) {
  OpenSites({At("aa", 0, 0), At("AB1", 0, 0), At("ab2", 0, 0), At("Ab3", 0, 0), At("ac", 0, 0)});
  BP_NAME_CURSOR cursor{};
  // The bisection meets "ab2"; "AB1" before it spells the text differently, so the run starts at "ab2".
  EXPECT_EQ(bp_GetPortCodesByName(table.get(), "ab", 0, &cursor, 1, list.get(), 10), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{3, 4}));
}

TEST_F(SiteSearch, NameSearchWithAWalkStaysInsideTheIndex) {
  OpenSites({At("Bay", 0, 0), At("Baywater", 0, 0), At("Bayside", 0, 0), At("Cove", 0, 0)});
  WALKINFOTABLE walk{};
  ASSERT_EQ(bp_SetSiteFilters(table.get(), GENERIC_SITE, ALL_SITES, &walk), CL_SUCCESS);
  EXPECT_EQ(bp_GetSiteCodesByName(table.get(), "bay", 0, &walk, 0, list.get(), 10), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{1, 3, 2}));
  EXPECT_EQ(walk.NextIdx, 3);
  EXPECT_EQ(bp_GetSiteCodesByName(table.get(), "bay", 0, &walk, 1, list.get(), 10), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{1, 3, 2}));
  for (SINT mode : {2, 3, 3, 3}) {
    EXPECT_TRUE(CL_IsSuccess(bp_GetSiteCodesByName(table.get(), "", 0, &walk, mode, list.get(), 2)));
    EXPECT_LE(list->Count, 2);
    EXPECT_GE(walk.PrevIdx, 0);
    EXPECT_LT(walk.NextIdx, 4);
  }
}

TEST_F(SiteSearch, SecondarySitesIgnoreTheMainPortFilter) {
  std::vector<PortSite> sites = {At("Main", 0, 0), At("Sub one", 0, 0), At("Sub two", 0, 0), At("Other", 0, 0)};
  sites[1].mainPort = 1;
  sites[2].mainPort = 1;
  sites[3].mainPort = 2;
  OpenSites(sites);
  ASSERT_EQ(bp_SetSiteFilters(table.get(), GENERIC_SITE, PRIMARY_SITES, nullptr), CL_SUCCESS);
  BP_NAME_CURSOR cursor{};
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(table.get(), 1, &cursor, 1, list.get(), 1), BP_WARN_MAX_REACHED);
  EXPECT_EQ(Codes(*list), std::vector<SINT>{2});
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(table.get(), 1, &cursor, 0, list.get(), 1), BP_WARN_MAX_REACHED);
  EXPECT_EQ(Codes(*list), std::vector<SINT>{3});
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(table.get(), 1, &cursor, 0, list.get(), 1),
            BP_WARN_NOTHING_FOUND);
  SINT count = 0;
  EXPECT_EQ(bp_GetPortsNumber(table.get(), &count), CL_SUCCESS);
  EXPECT_EQ(count, 1);
}

TEST_F(SiteSearch, AreaAcrossTheMeridianListsBothSidesAndKeepsTheArea) {
  OpenSites({At("W far", -19000000, 0), At("W", -5000000, 0), At("Zero", 0, 0), At("E", 5000000, 10),
             At("E far", 19000000, 0), At("E far high", 19500000, 5000000)});
  const BP_AREA across{18000000, -1000000, -18000000, 1000000};
  BP_AREA area = across;
  BP_AREA_CURSOR cursor{};
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<SINT> got;
    ERRORCODE e = bp_GetPortCodesByArea(table.get(), &area, 1, &cursor, list.get(), 1);
    for (int guard = 0; e == BP_WARN_MAX_REACHED && guard < 10; ++guard) {
      got.insert(got.end(), list->Buff, list->Buff + list->Count);
      e = bp_GetPortCodesByArea(table.get(), &area, 0, &cursor, list.get(), 1);
    }
    got.insert(got.end(), list->Buff, list->Buff + list->Count);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<SINT>{1, 5})) << pass;
    EXPECT_EQ(area.x1, across.x1);
    EXPECT_EQ(area.x2, across.x2);
  }
  const BP_AREA plain{-6000000, -100, 6000000, 100};
  EXPECT_EQ(bp_GetPortCodesByArea(table.get(), &plain, 1, &cursor, list.get(), 10), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{2, 3, 4}));
  const BP_AREA empty{6000000, -100, 7000000, 100};
  EXPECT_EQ(bp_GetPortCodesByArea(table.get(), &empty, 1, &cursor, list.get(), 10), BP_WARN_NO_X_RANGE);
  const BP_AREA noY{-6000000, 200, 6000000, 300};
  EXPECT_EQ(bp_GetPortCodesByArea(table.get(), &noY, 1, &cursor, list.get(), 10), BP_WARN_NO_SITE_IN_AREA);
}

TEST_F(SiteSearch, NearestSites) {
  // A site half the world away along the equator is 10,819.8 NM off: never listed by rhumb line.
  OpenSites({At("Far", 20038300, 0), At("Near", 100000, 0), At("Mid", 2000000, 0), At("Edge", -19900000, 0)});
  EXPECT_EQ(bp_GetClosestPortCodes(table.get(), 0, 0, list.get(), 5), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{2, 3, 4}));
  // Planar: from -20,000,000 the site at +20,038,300 is 38,300 m away the short way, "Edge" 100,000 m.
  EXPECT_EQ(bp_SmartGetClosestPortCodes(table.get(), -20000000, 0, list.get(), 2), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{1, 4}));
  DOUBLE d = -1;
  const POINT a{0, 0}, b{20038300, 0};
  bp_LinearDistance(&a, &b, &d);
  // Half the grid ellipsoid's equator, pi * 6,378,388 m.
  EXPECT_NEAR(d, 3.14159265358979 * 6378388.0 / 1852.0, 0.01);
  EXPECT_EQ(bp_LinearDistance(&a, nullptr, &d), BP_ERR_NULL_POINTER);
  EXPECT_EQ(d, 0.0);
}

TEST_F(SiteSearch, PlanarDistanceTakesTheShortWayAroundAndEqualDistancesKeepIndexOrder) {
  OpenSites({At("Plus", 20000000, 0), At("Behind", -19900000, 0), At("Twin a", 0, 76600), At("Twin b", 0, -76600)});
  EXPECT_EQ(bp_SmartGetClosestPortCodes(table.get(), -20000000, 0, list.get(), 5), CL_SUCCESS);
  // dx to "Plus" is 76,600 m, less than the 100,000 m to "Behind".
  EXPECT_EQ(list->Buff[0], 1);
  EXPECT_EQ(list->Buff[1], 2);
  EXPECT_EQ(bp_SmartGetClosestPortCodes(table.get(), 0, 0, list.get(), 2), CL_SUCCESS);
  EXPECT_EQ(Codes(*list), (std::vector<SINT>{3, 4}));
}

TEST_F(SiteSearch, NearestCountIsTheNumberOfPassingSites) {
  OpenSites({At("A", 0, 0), At("B", 10, 0), At("C", 20, 0), At("Tide", 5, 0, kQualTide)});
  ASSERT_EQ(bp_SetFilterQualifier(table.get(), PORT), CL_SUCCESS);
  EXPECT_EQ(bp_GetClosestPortCodes(table.get(), 0, 0, list.get(), 5), CL_SUCCESS);
  EXPECT_EQ(list->Count, 3);
  ASSERT_EQ(bp_SetFilterQualifier(table.get(), TOWN), CL_SUCCESS);
  EXPECT_EQ(bp_SmartGetClosestPortCodes(table.get(), 0, 0, list.get(), 5), BP_WARN_NOTHING_FOUND);
}

}  // namespace
}  // namespace chart_fixture
