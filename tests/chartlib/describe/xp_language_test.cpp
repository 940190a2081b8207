// Language selection and the English phrase and attribute-name tables.
#include <gtest/gtest.h>

#include <cstring>

#include "chartlib/describe/xp_language.h"

namespace {

TEST(DescribeLanguage, CodesSelectTheirLanguageAndEverythingElseEnglish) {
  const std::pair<UINT, XP_LANGUAGE> cases[] = {{0, XP_LANG_ENGLISH},  {1, XP_LANG_FRENCH},  {2, XP_LANG_SPANISH},
                                                {3, XP_LANG_GERMAN},   {4, XP_LANG_ITALIAN}, {5, XP_LANG_ENGLISH},
                                                {9, XP_LANG_ENGLISH},  {200, XP_LANG_ENGLISH}};
  RESOURCECONTEXT2 chart{}, port{};
  for (auto [code, want] : cases) {
    EXPECT_EQ(xp_Init(code, &chart, &port, nullptr, XP_DEPTH_FATHOMS), CL_SUCCESS);
    EXPECT_EQ(xp_GetLanguage(), want) << code;
    // The two headings and the sentence end read the same in every language.
    EXPECT_STREQ(xp_GetLangString(1), ".");
    EXPECT_STREQ(xp_GetLangString(197), "Other Info");
    EXPECT_STREQ(xp_GetLangString(198), "Vertical Soundings");
  }
  EXPECT_EQ(xp_GetChartResourceContext(), &chart);
  EXPECT_EQ(xp_GetPortServicesResourceContext(), &port);
  EXPECT_EQ(xp_GetPanoramicResourceContext(), nullptr);
  EXPECT_EQ(xp_GetDepthUnit(), XP_DEPTH_FATHOMS);
}

TEST(DescribeLanguage, EnglishTablesAndTheirBounds) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  const std::pair<SINT, const char *> phrases[] = {
      {3, "light"},       {15, "-"},          {16, "white"},         {28, "pink"},
      {44, "red"},        {93, "pink"},       {94, "flashing"},      {117, "fixed and alternating flashing"},
      {128, "cardinal buoy"}, {141, "South"}, {171, ", X-shape (St. Andrew's cross)"}, {196, "; shape: circle over a triangle pointing up"},
      {0, ""},            {199, ""},          {-5, ""}};
  for (auto [n, text] : phrases) EXPECT_STREQ(xp_GetLangString(n), text) << n;
  for (SINT n = 1; n <= XP_PHRASE_COUNT; ++n) EXPECT_GT(std::strlen(xp_GetLangString(n)), 0u) << n;

  const std::pair<SINT, const char *> names[] = {
      {1, ""},  {2, "Beacon shape"}, {73, "Colour"}, {110, "Object name"}, {144, "Value of sounding"},
      {152, "Water level effect"}, {153, "Abbreviate characteristic for a  navigational aids"},
      {215, "Path of the Image file "}, {227, "State Name"}, {228, ""}, {229, ""}, {0, ""}};
  for (auto [n, text] : names) EXPECT_STREQ(xp_GetLangAttributeString(n), text) << n;
  for (SINT n = 2; n <= 227; ++n) EXPECT_GT(std::strlen(xp_GetLangAttributeString(n)), 0u) << n;

  // A replaced table is used as it stands.
  const char *const mine[XP_PHRASE_COUNT] = {"!"};
  xp_SetLngTable(mine);
  EXPECT_STREQ(xp_GetLangString(1), "!");
  EXPECT_STREQ(xp_GetLangString(2), "");
  xp_SetLanguage(0);
  EXPECT_STREQ(xp_GetLangString(1), ".");
}

}  // namespace

namespace {

TEST(DescribeTables, SystemTextsTheirIdentifiersAndTheCatalogue) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  const std::pair<SINT, const char *> rows[] = {
      {1, "ERROR TEXT (ENGLISH)"}, {2, "Data not available"}, {3, "Unknown"}, {4, "Stake, pole, perch, post"},
      {1012, "Partly submerged at high water"}, {1017, "Subject to inundation or flooding"}, {1018, "Country"},
      {1200, "Should not be used in conjuction with a cont. PS"}, {1201, "Invalid feature"}, {1202, "Anchorage area"},
      {1360, "Wreck"}, {1361, "Addresses"}, {1375, "Unknown code"}, {1376, ""}, {1377, "ILLEGAL"},
      {1378, "Address Area"}, {1408, "Rocks"}, {1422, "Swept Area"}, {1423, "Ship building & repairing"},
      {1475, "Water vessels and port regulating agencies"}, {1476, "UNKNOWN"}, {1494, "*****"}, {1504, "Sunday"},
      {1510, "Saturday"}, {1511, "Port Service Guide"}, {1512, "Panoramic Photo"}, {0, ""}, {1513, ""}};
  for (auto [n, text] : rows) {
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(n), text) << n;
    EXPECT_STREQ(xp_GetLangSystemTextResourcesTerminatedString(n), text) << n;
  }
  for (SINT id = 0; id < 12; ++id) EXPECT_EQ(xp_SystemTextResourcesLL[id], id + 1) << id;
  // Short class names at 1332 + 2c (1252 + 2c from code 200); the detailed ones are the empty row.
  const std::pair<SINT, const char *> classes[] = {
      {0, "Invalid feature"}, {159, "Wreck"}, {200, "Addresses"}, {213, "Point of Interest - Wreck "},
      {214, "Port Service Guide"}, {215, "Panoramic Photo"}, {216, "Unknown code"}};
  for (auto [code, name] : classes) {
    const SINT id = (code < 200 ? 1332 : 1252) + 2 * code;
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(xp_SystemTextResourcesLL[id]), name) << code;
    EXPECT_EQ(xp_SystemTextResourcesLL[id + 1], 1376) << code;
  }
  for (SINT id = 0; id < XP_SYSTEM_TEXT_IDS; ++id) {
    EXPECT_GE(xp_SystemTextResourcesLL[id], 1) << id;
    EXPECT_LE(xp_SystemTextResourcesLL[id], XP_SYSTEM_TEXT_COUNT) << id;
  }

  struct Row {
    SINT row;
    const char *acronym;
    char storage;
    UINT16 base;
  };
  const Row catalogue[] = {{1, "BCNSHP", 'E', 3},   {11, "CATCAM", 'E', 67},  {73, "COLPAT", 'L', 611},
                           {101, "LITCHR", 'E', 816}, {151, "WATLEV", 'E', 1054}, {143, "VALSOU", 'M', 100},
                           {109, "OBJNAM", 'T', 0},  {152, "abrchr", 'T', 0},   {226, "stanam", 'T', 0}};
  for (const Row &r : catalogue) {
    const XP_ATTRIBUTE_ENCODING &e = xp_sglAttributeEncodingTable[r.row];
    EXPECT_STREQ(e.acAcronym, r.acronym);
    EXPECT_EQ(e.usCode, r.row);
    EXPECT_EQ(e.cStorage, r.storage) << r.acronym;
    EXPECT_EQ(e.usTextBase, r.base) << r.acronym;
  }
  EXPECT_STREQ(xp_sglAttributeEncodingTable[0].acAcronym, "      ");
  EXPECT_STREQ(xp_sglAttributeEncodingTable[227].acAcronym, "      ");
  EXPECT_EQ(xp_sglAttributeEncodingTable[228].usCode, 0);
  int enums = 0, lists = 0;
  for (const XP_ATTRIBUTE_ENCODING &e : xp_sglAttributeEncodingTable) {
    enums += e.cStorage == 'E';
    lists += e.cStorage == 'L';
  }
  EXPECT_EQ(enums, 86);
  EXPECT_EQ(lists, 37);
  // Colour 3 and the first and last water levels read through their attribute's base.
  const XP_ATTRIBUTE_ENCODING &colour = xp_sglAttributeEncodingTable[72], &watlev = xp_sglAttributeEncodingTable[151];
  EXPECT_STREQ(xp_GetLangSystemTextResourcesString(xp_SystemTextResourcesLL[colour.usTextBase + 2]), "Red");
  EXPECT_EQ(xp_SystemTextResourcesLL[watlev.usTextBase], 1012);
  EXPECT_EQ(xp_SystemTextResourcesLL[watlev.usTextBase + watlev.usTextCount - 1], 1017);
  for (SINT i = 0; i < XP_ENCODING_ROWS; ++i)
    EXPECT_EQ(LLextendS57AttributeEncodingTextTable[i], i < 228 ? i + 1 : 0) << i;
  EXPECT_STREQ(xp_GetLangAttributeString(LLextendS57AttributeEncodingTextTable[72]), "Colour");
}

}  // namespace
