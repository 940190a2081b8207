// Value texts, unit conversion, class and attribute names, chart texts, layers and the detailed lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chartlib/describe/xp_format.h"
#include "chartlib/describe/xp_values.h"
#include "describe_fixture.h"

using namespace describe_fixture;

namespace {

XP_OBJECT_VALUE Float(FLOAT f) {
  XP_OBJECT_VALUE v{};
  v.ucAttributeType = CH2_ATTR_FLOAT;
  v.unAttributeValue.fFloat = f;
  return v;
}
XP_OBJECT_VALUE Enum(UCHAR e) {
  XP_OBJECT_VALUE v{};
  v.ucAttributeType = CH2_ATTR_ENUM;
  v.unAttributeValue.ucEnum = e;
  return v;
}
XP_OBJECT_VALUE List(std::vector<UCHAR> values) {
  XP_OBJECT_VALUE v{};
  v.ucAttributeType = CH2_ATTR_LIST;
  v.unAttributeValue.sList.iNoInList = static_cast<SINT>(values.size());
  for (size_t i = 0; i < values.size(); ++i) v.unAttributeValue.sList.ucAttributeListValue[i] = values[i];
  return v;
}

TEST(DescribeValues, MeasurementsInTheDepthUnit) {
  struct Case {
    UCHAR depthUnit, kind;
    FLOAT stored;
    const char *value, *unit;
  };
  const Case cases[] = {
      {XP_DEPTH_FEET, 0x21, 10.0, "32.81", "ft"},   {XP_DEPTH_FEET, 0x41, 5.0, "30", "ft"},
      {XP_DEPTH_FATHOMS, 0x21, 10.0, "5.47", "fms"}, {XP_DEPTH_METRES, 0x31, 10.0, "3.05", "m"},
      {XP_DEPTH_METRES, 0x21, 2.5, "2.50", "m"},   {XP_DEPTH_FEET, 0x51, 45.5, "45.50", "\xB0"},
      {XP_DEPTH_FATHOMS, 0xA1, 4.0, "4", "s"},     {XP_DEPTH_FEET, 0x01, 7.0, "7", ""},
  };
  for (const Case &c : cases) {
    xp_Init(0, nullptr, nullptr, nullptr, c.depthUnit);
    XP_OBJ_DESCR d{};
    const XP_OBJECT_VALUE v = Float(c.stored);
    xp_store_attributes(&d, c.kind, kHEIGHT, &v);
    char value[XP_TEXT_SIZE] = "x", unit[8] = "x";
    EXPECT_EQ(xp_ConvertUnits(&d, 0, value, unit), CL_SUCCESS);
    EXPECT_STREQ(value, c.value) << int(c.depthUnit) << "/" << std::hex << int(c.kind);
    EXPECT_STREQ(unit, c.unit) << int(c.depthUnit) << "/" << std::hex << int(c.kind);
  }
  // The factors are the single-precision constants, not their double-precision values.
  EXPECT_EQ(xp_ConvertMetertoFeet(1.0), static_cast<DOUBLE>(3.28084f));
  EXPECT_EQ(xp_ConvertMetertoFathoms(1.0), static_cast<DOUBLE>(0.54702f));
  EXPECT_EQ(xp_ConvertFeetToMeter(1.0), static_cast<DOUBLE>(0.3048f));
  EXPECT_EQ(xp_ConvertFeetToFathoms(1.0), static_cast<DOUBLE>(0.16667f));
  EXPECT_EQ(xp_ConvertFathomsToMeters(1.0), static_cast<DOUBLE>(1.8288f));
  EXPECT_EQ(xp_ConvertFathomsToFeet(1.0), 6.0);
  EXPECT_STREQ(xp_GetsPlUnitLabel(12), "Hz");
  EXPECT_STREQ(xp_GetsPlUnitLabel(13), "");
}

TEST(DescribeValues, EnumTextsAndValueTexts) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  const std::pair<std::pair<UINT16, UINT16>, const char *> enums[] = {
      {{kCOLOUR, 3}, "Red"},       {{kCOLOUR, 13}, "Pink"},   {{kCOLOUR, 14}, "Unknown"},
      {{kCOLOUR, 254}, "Data not available"}, {{kCOLOUR, 255}, "Unknown"}, {{kCOLOUR, 300}, "Unknown"},
      {{kWATLEV, 1}, "Partly submerged at high water"}, {{1, 1}, "Stake, pole, perch, post"},
      {{kCOLOUR, 0}, nullptr},     {{kOBJNAM, 1}, nullptr},   {{0, 1}, nullptr},      {{500, 1}, nullptr},
      // The chart maker's own attributes: administrative-area type to navigational purpose in rows 1018-1200,
      // service categories, closing days.
      {{154, 1}, "Country"},       {{198, 4}, "Should not be used in conjuction with a cont. PS"},
      {{198, 5}, "Unknown"},       {{204, 1}, "Ship building & repairing"},
      {{204, 53}, "Water vessels and port regulating agencies"}, {{207, 1}, "Sunday"}, {{207, 7}, "Saturday"},
      {{205, 1}, nullptr}};
  for (auto [key, text] : enums) {
    const char *got = xp_ch2_GetAttributeEnumText(key.first, key.second);
    if (!text) EXPECT_EQ(got, nullptr) << key.first << "/" << key.second;
    else EXPECT_STREQ(got ? got : "(null)", text) << key.first << "/" << key.second;
  }

  // Every row of the maker's value texts and of the port-services words has its text.
  for (auto [first, last] : {std::pair{1018, 1200}, std::pair{1423, 1510}}) {
    for (SINT row = first; row <= last; ++row) EXPECT_STRNE(xp_GetLangSystemTextResourcesString(row), "") << row;
  }

  XP_OBJECT_VALUE signedValue{}, unsignedValue{}, text{}, other{};
  signedValue.ucAttributeType = CH2_ATTR_SIGNED;
  signedValue.unAttributeValue.slSignedInteger = -7;
  unsignedValue.ucAttributeType = CH2_ATTR_UNSIGNED;
  unsignedValue.unAttributeValue.ulUnsignedInteger = 4000000000u;
  text.ucAttributeType = CH2_ATTR_STRING;
  text.unAttributeValue.sString.iNoOfCharsInString = 40;  // a count beyond the field reads no further
  std::strcpy(text.unAttributeValue.sString.cString, "Abcdefghijklmno");
  other.ucAttributeType = CH2_ATTR_CODE;
  struct Case {
    UINT16 object, attribute;
    XP_OBJECT_VALUE value;
    const char *want;
  };
  const Case cases[] = {
      {kLight, kCOLOUR, Enum(3), "red"},      {214, kCOLOUR, Enum(3), "Red"},    {kLight, kCOLOUR, List({3, 1}), "red"},
      {kLight, kHEIGHT, Float(12.25), "12.25"}, {kLight, kHEIGHT, Float(4.0), "4"}, {kLight, kHEIGHT, Float(-2.5), "-2.50"},
      {kLight, 1, signedValue, "-7"},         {kLight, 1, unsignedValue, "4000000000"},
      {kLight, kDATEND, text, "abcdefghijklmno"}, {kLight, 1, other, "unchanged"}, {kLight, kCOLOUR, List({}), ""},
  };
  for (const Case &c : cases) {
    char out[XP_TEXT_SIZE] = "unchanged";
    xp_getstring_from_attrib_value(c.object, &c.attribute, &c.value, out);
    EXPECT_STREQ(out, c.want) << c.object << "/" << c.attribute;
  }
}

TEST(DescribeValues, ClassNamesAttributeNamesAndLayers) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  const std::pair<UINT16, const char *> classes[] = {{0, "Invalid feature"}, {14, "Lateral buoy"},
                                                     {159, "Wreck"}, {160, ""}, {199, ""}, {200, "Addresses"},
                                                     {213, "Point of Interest - Wreck "}, {216, "Unknown code"}, {217, ""}};
  for (auto [code, name] : classes) {
    EXPECT_STREQ(xp_ch2_GetS57CodeTextShortDescription(code), name) << code;
    EXPECT_STREQ(xp_ch2_GetS57CodeTextDetailedDescription(code), "") << code;
  }
  EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(kCOLOUR), "Colour");
  EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(226), "State Name");
  EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(240), "");
  EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(-1), "");
  const std::pair<UINT16, int> layers[] = {{3, 8},     {71, 88},  {82, 76},  {124, 88}, {154, 124}, {159, 176},
                                           {204, 40},  {213, 176}, {214, 188}, {215, 184}, {0, 255},  {160, 255},
                                           {200, 255}, {216, 255}, {300, 255}};
  for (auto [code, layer] : layers) EXPECT_EQ(xp_GetLayerCodeFromS57Code(code), layer) << code;
  EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1377 + 124 / 4), "Rocks");
}

TEST(DescribeValues, LightValuesComeFromTheLightOnly) {
  XP_OBJ_DESCR d{};
  const XP_OBJECT_VALUE none{}, character = Enum(2), colours = List({1, 3}), period = Float(5.0);
  xp_store_attributes(&d, XP_SLOT_OBJECT, kLateralBuoy, &none);
  xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, kVALNMR, &period);  // the buoy's, not the light's
  xp_store_attributes(&d, XP_SLOT_OBJECT, kLight, &none);
  xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, kLITCHR, &character);
  xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, kCOLOUR, &colours);
  xp_store_attributes(&d, 0xA1, kSIGPER, &period);
  SINT hc = -1, hcol = -1, hp = -1, hr = -1;
  UCHAR c = 0;
  XP_OBJECT_VALUE col{};
  FLOAT p = 0, r = -3;
  xp_get_light_attrib_values(&hc, &c, &hcol, &col, &hp, &p, &hr, &r, &d);
  EXPECT_EQ((std::vector<int>{hc, c, hcol, col.unAttributeValue.sList.iNoInList, hp, hr}),
            (std::vector<int>{1, 2, 1, 2, 1, 0}));
  EXPECT_EQ(p, 5.0);
  EXPECT_EQ(r, -3);  // not found: left as it was
}

class DescribeTexts : public DescribeList {};

TEST_F(DescribeTexts, ChartTextsComeFromTheObjectsContext) {
  texts = {{0x100, "Buoy One"}, {0x101, "\"Quoted\""}};
  presence = {};
  Open([](FeatureWriter &f) { f.End(); });
  LoadTexts();
  xp_Init(0, &resources, nullptr, nullptr, XP_DEPTH_METRES);
  char out[XP_TEXT_SIZE];
  EXPECT_EQ(xp_GetResourceText(kLateralBuoy, 0x100, out), CL_SUCCESS);
  EXPECT_STREQ(out, "Buoy One");
  EXPECT_EQ(xp_GetResourceText(kLateralBuoy, 0x101, out), CL_SUCCESS);
  EXPECT_STREQ(out, "\"Quoted\"");
  // No port-services texts loaded: nothing, and no read.
  EXPECT_NE(xp_GetResourceText(XP_OBJ_PORT_SERVICE, 0x100, out), CL_SUCCESS);
  EXPECT_STREQ(out, "");
  xp_Init(0, nullptr, nullptr, &resources, XP_DEPTH_METRES);
  EXPECT_EQ(xp_GetResourceText(XP_OBJ_PANORAMIC_PHOTO, 0x100, out), CL_SUCCESS);
  EXPECT_STREQ(out, "Buoy One");
  // Identifiers below 9 are system texts, cut to the length asked for.
  UINT16 length = 4;
  char small[8] = {};
  EXPECT_EQ(xp_ch2_GetResourceText(1, &resources, small, &length), CH2_WARN_TEXT_ID_LOW);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::string(small, 4), "Data");
  length = 100;
  EXPECT_EQ(xp_ch2_GetResourceText(2, nullptr, out, &length), CH2_WARN_TEXT_ID_LOW);
  EXPECT_EQ(length, 7);
}

TEST(DescribeFormat, CapitalsAndLines) {
  const std::pair<const char *, const char *> upper[] = {{"red", "Red"}, {".", "."}, {"", ""}, {"5 m", "5 m"},
                                                         {"Red", "Red"}, {"\xE9t\xE9", "\xE9t\xE9"}};
  for (auto [in, want] : upper) {
    char s[16];
    std::strcpy(s, in);
    xp_FormatTextString(s);
    EXPECT_STREQ(s, want);
    xp_MakeStringLowerCase(s);
    EXPECT_EQ(s[0], want[0] >= 'A' && want[0] <= 'Z' ? want[0] - 'A' + 'a' : want[0]);
  }
  struct Line {
    const char *label, *value;
    SINT indent, max;
    const char *want;
  };
  const Line lines[] = {
      {"Colour", "red", 1, 1024, "  Colour: red"}, {nullptr, "Light", 0, 1024, "Light"},
      {nullptr, "abcdef", 1, 10, ""},              {"Colour", "abcdef", 1, 10, ""},
      {nullptr, "abc", -4, 10, "abc"},             {"Colourful", "ab", 0, 8, " Colour"},
  };
  for (const Line &l : lines) {
    char out[XP_TEXT_SIZE] = "stale";
    xp_FormatLineString(l.label, l.value, l.indent, out, l.max);
    EXPECT_STREQ(out, l.want) << (l.label ? l.label : "-") << "/" << l.value;
  }
}

TEST(DescribeFormat, DetailedLinesOfEachSlotKind) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_FEET);
  XP_OBJ_DESCR d{};
  XP_OBJECT_VALUE none{}, unknown{}, light = Enum(2), colours = List({3, 1}), height = Float(10.0);
  unknown.unAttributeValue.ulUnsignedInteger = 2;
  xp_store_attributes(&d, XP_SLOT_OBJECT, kLight, &none);
  xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, kCOLOUR, &colours);
  xp_store_attributes(&d, 0x21, kHEIGHT, &height);
  xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, kLITCHR, &light);
  xp_store_attributes(&d, XP_SLOT_NOT_AVAILABLE, kSIGPER, &unknown);
  struct Case {
    SINT slot, list;
    const char *want;
  };
  const Case cases[] = {{0, 0, "Light"},
                        {1, 0, "  Colour: Red"},
                        {1, 1, "  Colour: White"},
                        {1, 2, "  Colour: Data not available"},
                        {1, -99, "  Colour: "},
                        {2, 0, "  Height: 32.81 ft"},
                        {3, 0, "  Light characteristic: Flashing"},
                        {4, 0, "  Signal period: Unknown"},
                        {5, 0, ""}};
  for (const Case &c : cases) {
    char out[XP_TEXT_SIZE] = "stale";
    EXPECT_EQ(xp_GetDetailedLanguageStrings(&d, c.slot, c.list, out), CL_SUCCESS);
    EXPECT_STREQ(out, c.want) << c.slot << "/" << c.list;
  }
  d.uiObjCode[0] = XP_OBJ_PORT_SERVICE;  // port-service lines carry no label
  char out[XP_TEXT_SIZE];
  xp_GetDetailedLanguageStrings(&d, 1, 0, out);
  EXPECT_STREQ(out, " Red");
}

}  // namespace
