// Port-services sites: reads by port code, the flags word, the two filters.
#include <cstring>

#include "port_fixture.h"

namespace chart_fixture {
namespace {

struct Sites : PortFixture {
  void SetUp() override {
    PortTableSpec s;
    s.sites = {
        {"Harbour", SiteFlags(kQualPort, 4), 500, 100, 10, -5, 0, {}, -1},
        {"lake view", SiteFlags(kQualLake, 0), -300, 40, 0, 0, 1, {}, -1},
        {"Bent", SiteFlags(3, 2), 20, 20, 0, 0, 0, {}, -1},
        {"Townsend", SiteFlags(kQualTown, 6), 90, 10, 0, 0, 1, {}, -1},
    };
    spec = s;
    ASSERT_EQ(Open(s), CL_SUCCESS);
  }
  PortTableSpec spec;
};

TEST_F(Sites, HeaderPositionsAreNotRangeChecked) {
  UINT32 offset = 1;
  for (auto [code, want] : {std::pair{0, 0u}, {1, 12u}, {5, 60u}}) {
    EXPECT_EQ(bp_GetPortHeaderPos(table.get(), code, &offset), CL_SUCCESS);
    EXPECT_EQ(offset, want);
  }
  SINT code = 0;
  SITE_QUALIFIER q = VOID_QUALIFIER;
  EXPECT_EQ(bp_CalcPortCode(table.get(), 24, &code, &q), CL_SUCCESS);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(q, LAKE_POND);
}

TEST_F(Sites, QualifierFilters) {
  struct Case {
    SITE_QUALIFIER filter;
    SINT code;
    ERRORCODE flag, qualifier;
    SITE_QUALIFIER delivered;
  };
  const Case cases[] = {
      {POINT_OF_INTEREST, 2, BP_WARN_QUALIFIER, BP_WARN_QUALIFIER, LAKE_POND},
      {LAKE_POND, 2, CL_SUCCESS, CL_SUCCESS, LAKE_POND},  // only three filters are tested on the flags
      {PORT, 1, CL_SUCCESS, CL_SUCCESS, PORT},
      {TOWN, 1, BP_WARN_QUALIFIER, BP_WARN_QUALIFIER, PORT},
      {GENERIC_SITE, 4, CL_SUCCESS, CL_SUCCESS, TOWN},
      {GENERIC_SITE, 3, BP_ERR_QUALIFIER_CODE, BP_ERR_QUALIFIER_CODE, VOID_QUALIFIER},
  };
  for (const Case &c : cases) {
    table->SiteQual = c.filter;
    UINT16 flags = 0;
    SITE_QUALIFIER q = VOID_QUALIFIER;
    EXPECT_EQ(bp_GetPortFlag(table.get(), c.code, &flags), c.flag) << c.filter << "/" << c.code;
    EXPECT_EQ(bp_GetSiteQualifier(table.get(), c.code, &q), c.qualifier) << c.filter << "/" << c.code;
    EXPECT_EQ(q, c.delivered) << c.filter << "/" << c.code;
  }
}

TEST_F(Sites, AnUnknownQualifierCodeFailsEveryRead) {
  table->SiteQual = GENERIC_SITE;
  char name[16];
  POINT p;
  SINT n = 0;
  DOUBLE range = 0;
  EXPECT_EQ(bp_GetPortName(table.get(), 3, name, sizeof name), BP_ERR_QUALIFIER_CODE);
  EXPECT_EQ(bp_GetPortCoord(table.get(), 3, &p), BP_ERR_QUALIFIER_CODE);
  EXPECT_EQ(bp_GetPortIconCoord(table.get(), 3, &p), BP_ERR_QUALIFIER_CODE);
  EXPECT_EQ(bp_GetPortNumItems(table.get(), 3, &n), BP_ERR_QUALIFIER_CODE);
  EXPECT_EQ(bp_GetMainPort(table.get(), 3, &n), BP_ERR_QUALIFIER_CODE);
  EXPECT_EQ(bp_GetMaxSiteRange(table.get(), &range, 1), BP_ERR_QUALIFIER_CODE);
}

TEST_F(Sites, NamesPositionsAndMainPorts) {
  table->SiteQual = GENERIC_SITE;
  char name[5];
  EXPECT_EQ(bp_GetPortName(table.get(), 1, name, sizeof name), CL_SUCCESS);
  EXPECT_STREQ(name, "Harb");
  char full[32];
  EXPECT_EQ(bp_GetPortName(table.get(), 2, full, sizeof full), CL_SUCCESS);
  EXPECT_STREQ(full, "lake view");
  POINT p{};
  EXPECT_EQ(bp_GetPortCoord(table.get(), 1, &p), CL_SUCCESS);
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 100);
  EXPECT_EQ(bp_GetPortIconCoord(table.get(), 1, &p), CL_SUCCESS);
  EXPECT_EQ(p.x, 510);
  EXPECT_EQ(p.y, 95);
  EXPECT_EQ(bp_GetPortCoord(table.get(), 2, &p), CL_SUCCESS);
  EXPECT_EQ(p.x, -300);

  table->SiteQual = TOWN;
  SINT main = 99;
  EXPECT_EQ(bp_GetMainPort(table.get(), 1, &main), BP_WARN_MAIN_PORT);
  EXPECT_EQ(main, 99);
  EXPECT_EQ(bp_GetMainPort(table.get(), 2, &main), BP_WARN_QUALIFIER);
  EXPECT_EQ(main, 1);
  EXPECT_EQ(bp_GetPortName(table.get(), 2, full, sizeof full), BP_WARN_QUALIFIER);
  EXPECT_STREQ(full, "lake view");  // still delivered

  struct Case {
    SITE_TYPE type;
    SINT code;
    BOOL passes;
  };
  for (const Case &c : {Case{ALL_SITES, 3, 1}, Case{PRIMARY_SITES, 1, 1}, Case{PRIMARY_SITES, 4, 0},
                        Case{SECONDARY_SITES, 1, 0}, Case{SECONDARY_SITES, 4, 1}}) {
    table->SiteType = c.type;
    BOOL passes = 7;
    bp_SelectSiteByType(table.get(), c.code, &passes);
    EXPECT_EQ(passes, c.passes) << c.type << "/" << c.code;
  }
}

TEST_F(Sites, CodesOutsideTheSiteDataAreRefused) {
  table->SiteQual = GENERIC_SITE;
  UINT16 flags = 0;
  char name[8];
  for (SINT code : {0, 5, -1}) {
    EXPECT_EQ(bp_GetPortFlag(table.get(), code, &flags), BP_WARN_OUT_OF_TABLE) << code;
    EXPECT_EQ(bp_GetPortName(table.get(), code, name, sizeof name), BP_WARN_OUT_OF_TABLE) << code;
  }
}

using SiteRanges = PortFixture;

TEST_F(SiteRanges, LargestIconRange) {
  PortFixture &f = *this;
  PortTableSpec s;
  s.sites = {{"A", SiteFlags(kQualPort, 4), 0, 0, 0, 0, 0, {}, -1},
             {"B", SiteFlags(kQualTown, 6), 0, 0, 0, 0, 0, {}, -1},
             {"C", SiteFlags(kQualPort, 0), 0, 0, 0, 0, 0, {}, -1}};
  ASSERT_EQ(f.Open(s), CL_SUCCESS);
  DOUBLE range = -1;
  EXPECT_EQ(bp_GetMaxIconsRange(f.table.get(), &range), CL_SUCCESS);  // the PORT filter of a freshly read table
  EXPECT_EQ(range, 1.0);
  EXPECT_EQ(bp_GetMaxSiteRange(f.table.get(), &range, 1), CL_SUCCESS);
  EXPECT_EQ(range, 4.0);
  s.sites.clear();
  ASSERT_EQ(f.Open(s), CL_SUCCESS);
  EXPECT_EQ(bp_GetMaxSiteRange(f.table.get(), &range, 1), CL_SUCCESS);
  EXPECT_EQ(range, 0.0);
  SINT n = 0;
  f.table->SiteDataTab = INFOTABLE{};
  EXPECT_EQ(bp_GetPortNumItems(f.table.get(), 1, &n), BP_ERR_NO_TABLE);
  UINT16 flags = 0;
  EXPECT_EQ(bp_GetPortFlag(f.table.get(), 1, &flags), BP_WARN_NO_SITE_DATA);
}

}  // namespace
}  // namespace chart_fixture
