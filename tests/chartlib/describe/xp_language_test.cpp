// Language selection and the English phrase and attribute-name tables.
#include <gtest/gtest.h>

#include <cstring>

#include "chartlib/describe/xp_language.h"

using namespace describe;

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
