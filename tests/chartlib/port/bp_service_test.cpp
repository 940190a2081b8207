// Service items and groups: listings, icons and texts, and a site's service tree.
#include <string>
#include <vector>

#include "port_fixture.h"

namespace chart_fixture {
namespace {

// Groups 2, 3 and 4 and items 1 and 2 sit under group 1; group 5 and item 3 at the top; item 4 under group 2,
// item 5 under group 5.
struct Services : PortFixture {
  void SetUp() override {
    PortTableSpec s;
    s.languages = {{1, "English", {"Marina", "Fuel", "Water", "Crane", "Shop", "Slip"}}};
    s.iconSets = {{1, {{10, {1}}, {11, {2}}, {12, {3}}}, -1}};
    s.groups = {{1, 1, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 0}};
    s.items = {{2, 2, 1}, {3, 3, 1}, {1, 4, 0}, {1, 5, 2}, {1, 6, 5}};
    auto site = [](std::vector<uint16_t> items) {
      PortSite p{"S", SiteFlags(kQualPort), 0, 0, 0, 0, 0, {}, -1};
      for (uint16_t i : items) p.items.push_back({i, 0});
      return p;
    };
    s.sites = {site({1, 2}), site({3}), site({4}), site({}), site({3, 4, 5, 1})};
    ASSERT_EQ(Open(s), CL_SUCCESS);
  }
  // (type, code) pairs of a service list.
  static std::vector<std::pair<int, int>> Entries(const SINT *list) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < list[0]; ++i) out.push_back({list[1 + 2 * i], list[2 + 2 * i]});
    return out;
  }
  using E = std::vector<std::pair<int, int>>;
};

TEST_F(Services, ListingsPutGroupsFirstAndStopAtTheMaximum) {
  SINT a[21] = {}, b[21] = {};
  EXPECT_EQ(bp_GetGroupsDown(table.get(), 0, a, 10), CL_SUCCESS);
  EXPECT_EQ(bp_GetPrincipalGroups(table.get(), b, 10), CL_SUCCESS);
  EXPECT_EQ(Entries(a), Entries(b));
  EXPECT_EQ(Entries(a), (E{{0, 1}, {0, 5}}));

  struct Case {
    SINT type, group, max;
    ERRORCODE want;
    E entries;
  };
  const Case cases[] = {
      {0, 1, 10, CL_SUCCESS, {{0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}}},
      {0, 1, 4, BP_WARN_LIST_FULL, {{0, 2}, {0, 3}, {0, 4}, {1, 1}}},
      {0, 1, 3, BP_WARN_LIST_FULL, {{0, 2}, {0, 3}, {0, 4}}},
      {0, 3, 10, BP_WARN_NO_SUB_SERVICES, {}},
      {1, 1, 10, BP_WARN_ITEM_HAS_NO_CHILDREN, {}},
  };
  for (const Case &c : cases) {
    SINT list[21] = {};
    EXPECT_EQ(bp_GetAllSubServices(table.get(), c.type, c.group, list, c.max), c.want) << c.group << "/" << c.max;
    EXPECT_EQ(Entries(list), c.entries) << c.group << "/" << c.max;
  }
  SINT list[21] = {};
  EXPECT_EQ(bp_GetAllPrincipalServices(table.get(), list, 10), CL_SUCCESS);
  EXPECT_EQ(Entries(list), (E{{0, 1}, {0, 5}, {1, 3}}));

  // Type 1 is refused before the card is looked at.
  files.Close(0);
  EXPECT_EQ(bp_GetAllSubServices(table.get(), 1, 1, list, 10), BP_WARN_ITEM_HAS_NO_CHILDREN);
}

TEST_F(Services, RecordsIconsAndTexts) {
  SINT v = -1;
  EXPECT_EQ(bp_GetIconCode(table.get(), 1, 0, &v), BP_WARN_SERVICE_CODE);
  EXPECT_EQ(bp_GetIconCode(table.get(), 0, 6, &v), BP_WARN_SERVICE_CODE);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(bp_GetIconCode(table.get(), 1, 2, &v), CL_SUCCESS);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(bp_GetTokenCode(table.get(), 1, 4, &v), CL_SUCCESS);
  EXPECT_EQ(v, 5);
  char text[16];
  EXPECT_EQ(bp_GetToken(table.get(), 1, 4, text, sizeof text), CL_SUCCESS);
  EXPECT_STREQ(text, "Shop");
  EXPECT_EQ(bp_GetToken(table.get(), 0, 1, text, sizeof text), CL_SUCCESS);
  EXPECT_STREQ(text, "Marina");
  auto icon = std::make_unique<BP_ICON>();
  EXPECT_EQ(bp_GetIcon(table.get(), 1, 2, icon.get()), CL_SUCCESS);  // icon-data record 3
  EXPECT_EQ(icon->IconCode, 12u);
  EXPECT_EQ(icon->Data[0], 3);
}

TEST_F(Services, ASitesTreeSharesItsGroups) {
  PORTSERV nodes[8];
  ASSERT_EQ(bp_GetPortBPServices(table.get(), 1, nodes, 8), CL_SUCCESS);
  SINT list[21] = {};
  EXPECT_EQ(bp_GetPortPrincipalServices(nodes, list, 10), CL_SUCCESS);
  EXPECT_EQ(Entries(list), (E{{0, 1}}));
  EXPECT_EQ(bp_GetPortSubServices(nodes, 0, 1, list, 10), CL_SUCCESS);
  EXPECT_EQ(Entries(list), (E{{1, 2}, {1, 1}}));  // the later item first
  EXPECT_EQ(bp_GetPortSubServices(nodes, 0, 1, list, 1), BP_WARN_LIST_FULL);
  EXPECT_EQ(Entries(list), (E{{1, 2}}));
  EXPECT_EQ(bp_GetPortSubServices(nodes, 0, 1, list, 0), BP_WARN_LIST_FULL);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(bp_GetPortSubServices(nodes, 1, 1, list, 10), BP_WARN_NO_TREE);

  // Items 3, 4 (under 2 under 1), 5 (under 5) and 1: depth-first finds item 1 under group 1.
  ASSERT_EQ(bp_GetPortBPServices(table.get(), 5, nodes, 8), CL_SUCCESS);
  EXPECT_EQ(bp_GetPortPrincipalServices(nodes, list, 10), CL_SUCCESS);
  EXPECT_EQ(Entries(list), (E{{0, 5}, {0, 1}, {1, 3}}));
  EXPECT_EQ(bp_GetPortSubServices(nodes, 0, 1, list, 10), CL_SUCCESS);
  EXPECT_EQ(Entries(list), (E{{1, 1}, {0, 2}}));
  EXPECT_EQ(bp_VisitTree(nodes[0].Children, 1, 4)->ServCode, 4);
  EXPECT_EQ(bp_VisitTree(nodes[0].Children, 1, 2), nullptr);

  EXPECT_EQ(bp_GetPortBPServices(table.get(), 4, nodes, 8), BP_WARN_NO_SERVICES);
}

TEST_F(Services, NodesRunningOutDropTheChain) {
  struct Case {
    SINT site, count;
    ERRORCODE want;
    E top;
  };
  const Case cases[] = {
      {2, 2, CL_SUCCESS, {{1, 3}}},              // a top-level item takes the last node
      {3, 2, BP_WARN_LIST_FULL, {}},             // item 4 needs two groups above it
      {3, 3, BP_WARN_LIST_FULL, {}},
      {3, 4, CL_SUCCESS, {{0, 1}}},
      {5, 2, CL_SUCCESS, {{1, 3}}},              // later items meet a full array: skipped, not failed
      {5, 4, BP_WARN_LIST_FULL, {{0, 5}, {1, 3}}},  // item 4's chain fails, item 5's fits after it
  };
  for (const Case &c : cases) {
    PORTSERV nodes[8];
    EXPECT_EQ(bp_GetPortBPServices(table.get(), c.site, nodes, c.count), c.want) << c.site << "/" << c.count;
    SINT list[21] = {};
    bp_GetPortPrincipalServices(nodes, list, 10);
    EXPECT_EQ(Entries(list), c.top) << c.site << "/" << c.count;
  }
}

}  // namespace
}  // namespace chart_fixture
