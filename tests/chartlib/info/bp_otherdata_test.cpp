// Additional typed fields of a site: one per call, by name in language 1, and the value encodings.
#include <memory>
#include <string>
#include <vector>

#include "port/port_fixture.h"

namespace chart_fixture {
namespace {

constexpr uint16_t kService = 300, kItem = 60;
enum : uint16_t { kTel = 1, kDepth, kCount, kOpen, kYes, kNo, kNote, kSize };

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<uint8_t> Word(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
std::vector<uint8_t> Long(uint32_t v) { return Word(static_cast<uint16_t>(v)) + Word(static_cast<uint16_t>(v >> 16)); }
std::vector<uint8_t> Text(const std::string &s) {
  std::vector<uint8_t> b;
  b.reserve(s.size() + 1);
  b.push_back(static_cast<uint8_t>(s.size()));
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
  return b;
}

struct OtherData : PortFixture {
  std::unique_ptr<OTHERDATA_INFO> info = std::make_unique<OTHERDATA_INFO>();
  std::unique_ptr<OTHERDATA> one = std::make_unique<OTHERDATA>();
  const std::string note = std::string(200, 'w');

  void SetUp() override {
    PortTableSpec s;
    s.languages = {{1, "English", {"Tel.", "Depth", "Count", "Open", "Yes", "No", "Note", "Size"}},
                   {2, "Francais", {"T\xe9l.", "Fond", "Nombre", "Ouvert", "Oui", "Non", "Note", "Taille"}}};
    s.itemMap = true;
    s.map = {{13, 5}, {kService, kItem}};
    const std::vector<PortField> fields = {
        {1, 0, kTel, {}},      {2, 0x41, kDepth, {}},        {2, 3, kCount, {}},
        {0, 0, kOpen, {kYes, kNo}}, {1, 6, kNote, {}},       {2, 2, kSize, {}},
    };
    s.raw = {FieldDescriptionTable({{299, {}}, {kService, fields}}),
             FieldValueTable(kService, {Text("+33 1 23") + Word(128) + Word(0x7FFE) + std::vector<uint8_t>{2} +
                                            Text(note) + Long(0xFFFFFFFFu),
                                        Text("+1") + Word(64) + Word(7) + std::vector<uint8_t>{0}})};
    PortSite site;
    site.name = "Alpha";
    site.items = {{kItem, 12}};
    s.sites.push_back(site);
    site.name = "Beta";
    site.items = {{kItem, 20}};
    s.sites.push_back(site);
    site.name = "Gamma";
    site.items = {};
    s.sites.push_back(site);
    ASSERT_EQ(Open(s), CL_SUCCESS);
    ASSERT_EQ(bp_SetSiteFilters(table.get(), GENERIC_SITE, ALL_SITES, nullptr), CL_SUCCESS);
  }
};

TEST_F(OtherData, FieldsComeOnePerCall) {
  const OTHERDATA &o = info->OtherData;
  EXPECT_EQ(bp_GetOtherData(table.get(), 1, 1, info.get()), BP_WARN_MAX_REACHED);
  EXPECT_STREQ(o.AttributeName, "Tel.");
  EXPECT_EQ(o.AttributeType, ATTRIB_STRING);
  EXPECT_STREQ(o.AttribValue.String, "+33 1 23");
  EXPECT_EQ(bp_GetOtherData(table.get(), 1, 0, info.get()), BP_WARN_MAX_REACHED);
  EXPECT_EQ(o.AttributeType, ATTRIB_FLOAT);  // raw 128 at scale 0x40
  EXPECT_EQ(o.AttribValue.Float, 2.0);
  EXPECT_EQ(bp_GetOtherData(table.get(), 1, 0, info.get()), BP_WARN_UNDETERMINED);
  EXPECT_EQ(o.AttributeType, ATTRIB_INTEGER);
  EXPECT_EQ(bp_GetOtherData(table.get(), 1, 0, info.get()), BP_WARN_MAX_REACHED);
  EXPECT_STREQ(o.AttribValue.String, "No");
  EXPECT_EQ(bp_GetOtherData(table.get(), 1, 0, info.get()), BP_WARN_MAX_REACHED);
  EXPECT_EQ(o.AttributeType, ATTRIB_STRING);
  EXPECT_EQ(o.NoOfAttributeValues, 1);
  EXPECT_EQ(std::string(o.AttribValue.String), note.substr(0, 127));
  // The last field is marked as not given; then the listing has ended.
  EXPECT_EQ(bp_GetOtherData(table.get(), 1, 0, info.get()), BP_WARN_NO_EXTENDED_DATA);
  EXPECT_EQ(o.AttributeType, ATTRIB_UNSIGNED);
  EXPECT_EQ(bp_GetOtherData(table.get(), 1, 0, info.get()), BP_WARN_END_OF_LISTING);
}

TEST_F(OtherData, EnumerationIndexZeroAndSitesWithoutTheItem) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CL_IsWarning(bp_GetOtherData(table.get(), 2, i == 0, info.get())));
  EXPECT_EQ(bp_GetOtherData(table.get(), 2, 0, info.get()), BP_WARN_OUT_OF_TABLE);
  EXPECT_EQ(bp_GetOtherData(table.get(), 3, 1, info.get()), BP_WARN_ZERO_POSITION);
  EXPECT_EQ(bp_GetOtherDataByName(table.get(), 3, "Tel.", one.get()), BP_WARN_ZERO_POSITION);
}

TEST_F(OtherData, ByNameMatchesLanguageOneAndDeliversTheSelectedLanguage) {
  for (UINT language : {1u, 2u}) {
    ASSERT_EQ(bp_SetLanguage(table.get(), language), CL_SUCCESS);
    ASSERT_EQ(bp_GetOtherDataByName(table.get(), 1, "Tel.", one.get()), CL_SUCCESS) << language;
    EXPECT_STREQ(one->AttributeName, language == 1 ? "Tel." : "T\xe9l.");
    EXPECT_STREQ(one->AttribValue.String, "+33 1 23");
    // Steps over the scaled number and the enumeration on the way.
    EXPECT_EQ(bp_GetOtherDataByName(table.get(), 1, "Note", one.get()), CL_SUCCESS);
    EXPECT_EQ(std::string(one->AttribValue.String).size(), 127u);
    // The selected language stays.
    char text[16];
    ASSERT_EQ(bp_GetTokenStringById(table.get(), kOpen, text, sizeof text), CL_SUCCESS);
    EXPECT_STREQ(text, language == 1 ? "Open" : "Ouvert");
  }
  EXPECT_EQ(bp_GetOtherDataByName(table.get(), 1, "Size", one.get()), BP_WARN_NO_EXTENDED_DATA);
  EXPECT_EQ(bp_GetOtherDataByName(table.get(), 1, "Fax", one.get()), BP_WARN_ZERO_POSITION);
}

}  // namespace
}  // namespace chart_fixture
