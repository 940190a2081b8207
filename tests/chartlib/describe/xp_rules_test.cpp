// Sentences: rule selection, the single-object rules and the master and slave sentences.
#include <gtest/gtest.h>

#include <string>

#include "chartlib/describe/xp_language.h"
#include "chartlib/describe/xp_rules.h"
#include "describe_fixture.h"

using namespace describe_fixture;

namespace {

constexpr UINT16 kCATCAM = 11, kRESTRN = 120, kVALDCO = 138, kTELNUM = 221;
constexpr UCHAR kMetres = 2;

// Marks a description as a master with these dependents.
Desc Master(Desc x, int slaves, bool light, bool fog, bool topmark) {
  x.d.sMasterRelationInfo = {1, static_cast<UCHAR>(slaves), light, fog, topmark};
  return x;
}

Desc Buoy() { return std::move(Desc().Object(kLateralBuoy).List(kCOLOUR, {3})); }
Desc &WhiteFlashing(Desc &x) { return x.Object(kLight).List(kCOLOUR, {1}).Enum(kLITCHR, 2); }

TEST(DescribeRules, Sentences) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_FEET);
  Desc full = Buoy();
  WhiteFlashing(full).Object(kFogSignal).Enum(kCATFOG, 10).Object(kTopmark).List(kCOLOUR, {2}).Enum(kTOPSHP, 7);
  Desc lightTopmark = Buoy();
  WhiteFlashing(lightTopmark).Object(kTopmark).List(kCOLOUR, {2}).Enum(kTOPSHP, 7);
  Desc lightFog = Buoy();
  WhiteFlashing(lightFog).Object(kFogSignal);
  Desc emptyLight = Buoy();
  emptyLight.Object(kLight).List(kCOLOUR, {}).Enum(kLITCHR, 2);
  struct Case {
    const char *name;
    Desc x;
    std::string want;
  };
  const Case cases[] = {
      {"wreck without attributes", Desc().Object(kWreck), "Wreck."},
      {"metadata", Desc().Object(85), "."},
      {"empty colour list: rule 36", Desc().Object(kLateralBuoy).List(kCOLOUR, {}), "Lateral buoy."},
      {"fixed, coloured, period, no range", Desc().Object(kLight).List(kCOLOUR, {1}).Enum(kLITCHR, 1).Float(kSIGPER, 5, 10),
       "White fixed light."},
      {"light without character", Desc().Object(kLight).List(kCOLOUR, {1}).Float(kVALNMR, 5, 7), "Light."},
      {"light with an empty colour list", Desc().Object(kLight).List(kCOLOUR, {}).Enum(kLITCHR, 2), "Light."},
      {"fog signal without category", Desc().Object(kFogSignal), "Fog signal."},
      {"topmark without colour", Desc().Object(kTopmark).Enum(kTOPSHP, 7), "Topmark."},
      {"wreck with category", Desc().Object(kWreck).Enum(kCATWRK, 2), "Wreck (dangerous wreck)."},
      {"rock, level 2", Desc().Object(kRock).Enum(kWATLEV, 2), "Rocks."},
      {"rock, level 4", Desc().Object(kRock).Enum(kWATLEV, 4), "Rocks (covers and uncovers)."},
      {"restricted area", Desc().Object(120).List(kRESTRN, {1}), "Restricted area (anchoring prohibited)."},
      {"depth contour", Desc().Object(42).Float(kVALDCO, 10, kMetres), "Depth contour (32.81 ft)."},
      {"selector without its attribute", Desc().Object(4), "Airport/Airfield."},
      {"port service, telephone only", Desc().Object(214).String(kTELNUM, "555 1234"), "555 1234 - ."},
      {"port service, nothing", Desc().Object(214), "."},
      {"unknown code", Desc().Object(180), "."},
      {"master/slave 01", Master(full, 3, 1, 1, 1),
       "Red lateral buoy having white flashing light and a horn as fog signal. Black topmark, X-shape (St. Andrew's "
       "cross)."},
      {"master/slave 02", Master(lightTopmark, 2, 1, 0, 1),
       "Red lateral buoy having white flashing light. Black topmark, X-shape (St. Andrew's cross)."},
      {"master/slave 04, fog without category", Master(lightFog, 2, 1, 1, 0),
       "Red lateral buoy having white flashing light and fog signal."},
      {"master/slave 05, light falls back", Master(emptyLight, 1, 1, 0, 0), "Red lateral buoy having Light."},
      {"master/slave 07", Master(std::move(Desc().Object(7).List(kCOLOUR, {4}).Object(kTopmark).List(kCOLOUR, {3}).Enum(kTOPSHP, 1)), 1, 0, 0, 1),
       "Green lateral beacon. Red topmark; shape: cone, point up."},
      {"master/slave 08", Master(std::move(Desc().Object(11).Enum(kCATCAM, 3)), 0, 0, 0, 0), "South cardinal buoy."},
      {"master/slave 09", Master(std::move(Desc().Object(kWreck).Object(213)), 1, 0, 0, 0),
       "Wreck. Point of Interest - Wreck "},
      {"two points of interest: nothing", Master(std::move(Desc().Object(kWreck).Object(213).Object(213)), 2, 0, 0, 0),
       "Kept"},
      {"four dependents: nothing", Master(full, 4, 1, 1, 1), "Kept"},
  };
  for (const Case &c : cases) {
    char text[XP_TEXT_SIZE] = "kept";
    SINT status = 7;
    EXPECT_EQ(xp_GetNaturalLanguageString(&c.x.d, text, &status), CL_SUCCESS) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(std::string(text), c.want) << c.name;
  }
}

TEST(DescribeRules, PortServiceLineKeepsItsOrderAndCase) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_FEET);
  // Every part of an address line, in its order, each with what follows it; strings keep their 15 characters.
  Desc x;
  x.Object(214);
  for (UINT16 code : {221, 223, 224, 226, 225, 106, 202}) x.String(code, "abcdefghijklmnopqrstuvwxyz");
  char text[XP_TEXT_SIZE];
  SINT status = 1;
  ASSERT_EQ(xp_GetNaturalLanguageString(&x.d, text, &status), CL_SUCCESS);
  EXPECT_EQ(std::string(text),
            "Abcdefghijklmno - abcdefghijklmno abcdefghijklmno abcdefghijklmno abcdefghijklmno abcdefghijklmno "
            "abcdefghijklmno.");
}

}  // namespace
