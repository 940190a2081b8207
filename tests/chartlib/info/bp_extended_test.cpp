// Extended port data: pictures by S-57 code and external file names.
#include <memory>
#include <string>
#include <vector>

#include "port/port_fixture.h"

namespace chart_fixture {
namespace {

constexpr uint16_t kPictureItem = 50, kFileItem = 51;

struct Extended : PortFixture {
  std::unique_ptr<SERVICEDATA_INFO> pictures = std::make_unique<SERVICEDATA_INFO>();
  std::unique_ptr<EXTERNALFILENAME_INFO> files_ = std::make_unique<EXTERNALFILENAME_INFO>();
  std::vector<std::string> names;

  void SetUp() override {
    for (int i = 1; i <= 14; ++i) names.push_back("p" + std::to_string(i) + ".jpg");
    names.push_back(std::string(127, 'n'));  // record 15: too long
    PortPictureGroup photos215{215 | 0x300, {}};
    for (uint16_t r = 1; r <= 12; ++r) photos215.entities.push_back({r, 1000u + r});
    PortTableSpec s;
    s.itemMap = true;
    s.map = {{BP_SERVICE_EXTENDED_DATA, kPictureItem}, {16, kFileItem}};
    s.raw = {ExtendedDataTable({{{100, {{13, 7}}}, photos215}, {{99, {{15, 1}}}}}), FileNameTable(names, 6)};
    PortSite site;
    site.name = "Alpha";
    site.items = {{kPictureItem, 12}};
    s.sites.push_back(site);
    site.name = "Beta";  // lists the picture item with offset 0
    site.items = {{kPictureItem, 0}};
    s.sites.push_back(site);
    site.name = "Gamma";
    site.items = {{kFileItem, 12 + 6 * 2}};
    s.sites.push_back(site);
    site.name = "Delta";
    site.items = {{kFileItem, 12}, {7, 0}, {kFileItem, 12 + 6 * 13}};
    s.sites.push_back(site);
    site.name = "Eps";
    site.items = {};
    s.sites.push_back(site);
    site.name = "Long";
    site.items = {{kPictureItem, 16}};
    s.sites.push_back(site);
    ASSERT_EQ(Open(s), CL_SUCCESS);
    ASSERT_EQ(bp_SetSiteFilters(table.get(), GENERIC_SITE, ALL_SITES, nullptr), CL_SUCCESS);
  }
};

TEST_F(Extended, PicturesComeTenPerCall) {
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 1, 215, 1, pictures.get()), BP_WARN_MAX_REACHED);
  const SERVICE_DATA &d = pictures->ServiceData;
  ASSERT_EQ(d.uNoOfEntites, 10u);
  EXPECT_STREQ(d.XF2Data[0].FileName, "p1.jpg");
  EXPECT_EQ(d.XF2Data[0].S57Code, 215);  // only the low byte counts
  EXPECT_EQ(d.XF2Data[9].UniqueID, 1010u);
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 1, 215, 0, pictures.get()), CL_SUCCESS);
  ASSERT_EQ(d.uNoOfEntites, 2u);
  EXPECT_STREQ(d.XF2Data[1].FileName, "p12.jpg");
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 1, 215, 0, pictures.get()), BP_WARN_END_OF_LISTING);
  EXPECT_EQ(d.uNoOfEntites, 0u);
}

TEST_F(Extended, PicturesOfEveryCodeAndMissingData) {
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 1, 0, 1, pictures.get()), BP_WARN_MAX_REACHED);
  EXPECT_EQ(pictures->ServiceData.XF2Data[0].S57Code, 100);
  EXPECT_STREQ(pictures->ServiceData.XF2Data[0].FileName, "p13.jpg");
  EXPECT_EQ(pictures->ServiceData.XF2Data[1].S57Code, 215);
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 1, 0, 0, pictures.get()), CL_SUCCESS);
  EXPECT_EQ(pictures->ServiceData.uNoOfEntites, 3u);
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 1, 7, 1, pictures.get()), BP_WARN_ZERO_POSITION);
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 2, 215, 1, pictures.get()), BP_WARN_NO_EXTENDED_DATA);
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 5, 215, 1, pictures.get()), BP_WARN_NO_EXTENDED_DATA);
  // A file name of 127 characters cannot be delivered.
  EXPECT_EQ(bp_GetXF2ServiceData(table.get(), 6, 0, 1, pictures.get()), BP_ERR_FILE_NAME_LENGTH);
}

TEST_F(Extended, ExternalFiles) {
  EXPECT_EQ(bp_GetExternFileName(table.get(), 3, 1, files_.get()), CL_SUCCESS);
  EXPECT_STREQ(files_->ExtFileName, "p3.jpg");
  EXPECT_EQ(bp_GetExternFileName(table.get(), 3, 0, files_.get()), BP_WARN_END_OF_LISTING);
  EXPECT_STREQ(files_->ExtFileName, "");
  EXPECT_EQ(bp_GetExternFileName(table.get(), 4, 1, files_.get()), BP_WARN_MAX_REACHED);
  EXPECT_STREQ(files_->ExtFileName, "p1.jpg");
  EXPECT_EQ(bp_GetExternFileName(table.get(), 4, 0, files_.get()), CL_SUCCESS);
  EXPECT_STREQ(files_->ExtFileName, "p14.jpg");
  EXPECT_EQ(bp_GetExternFileName(table.get(), 5, 1, files_.get()), BP_WARN_NO_SERVICES);
}

TEST_F(Extended, FileNamesByRecordAndOffset) {
  char name[BP_FILE_NAME_SIZE] = "x";
  struct Case {
    UINT32 value;
    BOOL byOffset;
    ERRORCODE want;
    const char *name;
  };
  const Case cases[] = {
      {1, 0, CL_SUCCESS, "p1.jpg"},      {14, 0, CL_SUCCESS, "p14.jpg"},
      {0, 0, BP_WARN_OUT_OF_TABLE, ""},  {16, 0, BP_WARN_OUT_OF_TABLE, ""},
      {15, 0, BP_ERR_FILE_NAME_LENGTH, ""}, {18, 1, CL_SUCCESS, "p2.jpg"},
      {100000, 1, BP_WARN_ENTRIES_PAST_TABLE, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(bp_GetExtFileName(table.get(), c.value, name, c.byOffset), c.want) << c.value;
    if (c.want == CL_SUCCESS) {
      EXPECT_STREQ(name, c.name);
    }
  }
}

}  // namespace
}  // namespace chart_fixture
