// The English phrase builders and the phrase patterns.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "chartlib/describe/xp_phrase.h"
#include "chartlib/describe/xp_values.h"
#include "describe_fixture.h"

using namespace describe_fixture;

namespace {

constexpr UINT16 kBCNSHP = 1, kCATCAM = 11, kCATOBS = 42, kDRVAL1 = 82, kDRVAL2 = 83, kDUNITS = 84, kHORCLR = 92,
                 kVERCLR = 146, kCATLMK = 36, kFUNCTN = 89;
constexpr UCHAR kMetres = 2;

std::string Build(SINT builder, const Desc &x) {
  char text[XP_TEXT_SIZE] = "stale";
  Eng_PhraseConstr[builder](&x.d, text);
  return text;
}

TEST(DescribeBuilders, EnglishLightPhrases) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  auto light = LightDesc;
  struct Case {
    SINT builder;
    Desc light;
    const char *want;
  };
  const Case cases[] = {
      {3, light({1}, 2, 5, 10), "white flashing light with a period of 5 seconds and a range of 10 miles"},
      {3, light({1}, 2, 0, 0), "white flashing light with a period of seconds and a range of miles"},
      {4, light({1}, 2, 2.5, 0), "white flashing light with a period of 2.5 seconds"},
      {4, light({1}, 2, 4.0, 0), "white flashing light with a period of 4 seconds"},
      {4, light({1}, 2, 12.25, 0), "white flashing light with a period of 12.3 seconds"},
      {5, light({3, 1, 3}, 25, 0, 10), "red-white-red quick-flashing plus long flashing light with a range of 10 miles"},
      {6, light({4}, 20, 0, 0), "green group alternating light"},
      {7, light({3}, 1, 0, 3), "red fixed light with a range of 3 miles"},
      {8, light({}, 1, 0, 0), "fixed light"},
      {8, light({1, 6}, 1, 9, 0), "white-yellow fixed light"},
      {17, light({}, 7, 3, 0), "isophase light with a period of 3 seconds"},
      {18, light({}, 8, 0, 0), "occulting light"},
      {18, light({}, 0, 0, 0), "light"},
      {19, light({}, 1, 0, 0), "fixed light"},
      {20, light({1}, 0, 5, 10), "light"},
  };
  for (const Case &c : cases) EXPECT_EQ(Build(c.builder, c.light), c.want) << c.builder;
}

TEST(DescribeBuilders, EnglishAidsTopmarksAndJoiningWords) {
  xp_Init(0, nullptr, nullptr, nullptr, XP_DEPTH_METRES);
  struct Case {
    SINT builder;
    Desc x;
    const char *want;
  };
  const Case cases[] = {
      {0, Desc().Object(kLateralBuoy), "Lateral buoy"},
      {1, Desc().Object(kLateralBuoy).List(kCOLOUR, {3, 4}).Enum(kBOYSHP, 1), "red-green lateral buoy (nun, i.e.conical shape)"},
      {1, Desc().Object(kLateralBuoy).List(kCOLOUR, {3}), "red lateral buoy"},
      {1, Desc().Object(16).Enum(kBOYSHP, 3), "special purpose buoy (shape: spherical)"},
      {2, Desc().Object(7).List(kCOLOUR, {4}).Enum(kBCNSHP, 3), "green lateral beacon (shape: tower)"},
      {9, Desc().Object(kFogSignal).Enum(kCATFOG, 10), "a horn as fog signal"},
      {9, Desc().Object(kFogSignal), ""},
      {10, Desc().Object(kLateralBuoy).Object(kTopmark).Enum(kTOPSHP, 7), "topmark, X-shape (St. Andrew's cross)."},
      {10, Desc().Object(kTopmark).List(kCOLOUR, {2}).Enum(kTOPSHP, 1), "black topmark; shape: cone, point up."},
      {10, Desc().Object(kTopmark).Enum(kTOPSHP, 33), "topmark."},
      {11, Desc().Object(40).List(kCOLOUR, {1, 3}), "white-red daymark"},
      {12, Desc().Object(11).Enum(kCATCAM, 3), "South cardinal buoy"},
      {13, Desc().Object(5).Enum(kCATCAM, 1), "North cardinal beacon"},
      {14, Desc(), "having"},
      {15, Desc(), "and"},
      {16, Desc(), "."},
      {21, Desc(), "fog signal"},
  };
  for (const Case &c : cases) EXPECT_EQ(Build(c.builder, c.x), c.want) << c.builder;
  // Index rules stay inside their phrases (modulo 256 first).
  EXPECT_EQ(xp_LightCharacterPhrase(2), 94);
  EXPECT_EQ(xp_LightCharacterPhrase(25), 113);
  EXPECT_EQ(xp_LightCharacterPhrase(1), 0);
  EXPECT_EQ(xp_BuoyClassPhrase(11), 128);
  EXPECT_EQ(xp_BeaconClassPhrase(9), 138);
  EXPECT_EQ(xp_ColourPhrase(14, XP_COLOURS_A), 0);
  EXPECT_EQ(xp_TopmarkShapePhrase(255), 0);
}

class DescribeNames : public DescribeList {
 protected:
  void SetUp() override {
    DescribeList::SetUp();
    texts = {{0x100, "Alpha"}, {0x101, "\"Beta\""}, {0x102, std::string(1100, 'n')}};
    presence = {};
    Open([](FeatureWriter &f) { f.End(); });
    LoadTexts();
    xp_Init(0, &resources, nullptr, nullptr, XP_DEPTH_FEET);
  }
};

TEST_F(DescribeNames, BuildersQuoteNamesOnce) {
  EXPECT_EQ(Build(1, Desc().Object(kLateralBuoy).List(kCOLOUR, {3}).Text(kOBJNAM, 0x100)), "red lateral buoy \"Alpha\"");
  EXPECT_EQ(Build(1, Desc().Object(kLateralBuoy).List(kCOLOUR, {3}).Text(kOBJNAM, 0x101)), "red lateral buoy \"Beta\"");
  EXPECT_EQ(Build(12, Desc().Object(11).Enum(kCATCAM, 2).Text(kOBJNAM, 0x100)), "East cardinal buoy \"Alpha\"");
  const std::string long_ = Build(11, Desc().Object(40).Text(kOBJNAM, 0x102));
  EXPECT_EQ(long_.size(), static_cast<size_t>(XP_TEXT_SIZE - 1));
}

TEST_F(DescribeNames, Patterns) {
  char alpha[] = "Alpha", beta[] = "\"Beta\"";
  const std::string longName(1100, 'n');
  Desc wreck;
  wreck.Object(kWreck).Enum(kCATWRK, 2).Float(kVALSOU, 10, kMetres).Enum(kWATLEV, 3);
  Desc bridge;
  bridge.Object(17).Float(kVERCLR, 10, kMetres).Float(kHORCLR, 5, kMetres);
  Desc depth;
  depth.Object(41).Float(kDRVAL1, 10, kMetres).Float(kDRVAL2, 20, kMetres).Enum(kDUNITS, 1);
  Desc rock2, rock4;
  rock2.Object(kRock).Enum(kWATLEV, 2);
  rock4.Object(kRock).Enum(kWATLEV, 4);
  Desc landmark;
  landmark.Object(76).List(kCATLMK, {3}).List(kFUNCTN, {2});
  char text[XP_TEXT_SIZE];
  struct Case {
    std::function<void()> call;
    std::string want;
  };
  const Case cases[] = {
      {[&] { xp_lang_idependent_phrase09(kWreck, 0, "", text); }, "Wreck"},
      {[&] { xp_lang_idependent_phrase09(kWreck, 1, alpha, text); }, "Wreck \"Alpha\""},
      {[&] { xp_lang_idependent_phrase09(kWreck, 1, beta, text); }, "Wreck\"Beta\""},
      {[&] { xp_lang_idependent_phrase09(kWreck, 1, longName.c_str(), text); },
       "Wreck \"" + std::string(1020 - 7, 'n') + "\""},
      {[&] { xp_lang_idependent_phrase01(kWreck, 1, alpha, kCATWRK, wreck.Value(kWreck, kCATWRK), &wreck.d,
                                         wreck.Slot(kWreck, kVALSOU), wreck.Value(kWreck, kWATLEV), text); },
       "Wreck \"Alpha\" (dangerous wreck, Value of sounding:32.81 ft, always under water/submerged)"},
      {[&] { xp_lang_idependent_phrase01(kWreck, 0, "", kCATWRK, wreck.Value(kWreck, kCATWRK), &wreck.d, -1, nullptr,
                                         text); },
       "Wreck (dangerous wreck)"},
      {[&] { xp_lang_idependent_phrase02(17, 0, "", &bridge.d, bridge.Slot(17, kVERCLR), bridge.Slot(17, kHORCLR),
                                         text); },
       "Bridge (Vertical clearance:32.81 ft, Horizontal clearance:16.40 ft)"},
      {[&] { xp_lang_idependent_phrase03(41, 0, "", &depth.d, depth.Slot(41, kDRVAL1), depth.Slot(41, kDRVAL2), kDUNITS,
                                         depth.Value(41, kDUNITS), text); },
       "Depth area (32.81-65.62 metres ft)"},
      {[&] { xp_lang_idependent_phrase04(94, 1, alpha, 0, nullptr, text); }, " \"Alpha\""},
      {[&] { xp_lang_idependent_phrase05(76, 1, beta, kFUNCTN, landmark.Value(76, kFUNCTN), text); },
       "Landmark\"Beta\" (harbour-master's office)"},
      {[&] { xp_lang_idependent_phrase05(76, 0, "", kFUNCTN, nullptr, text); }, "Landmark"},
      {[&] { xp_lang_idependent_phrase06(120, 0, "", kCATOBS, nullptr, kCATOBS, wreck.Value(kWreck, kCATWRK), text); },
       "Restricted area (wellhead)"},
      {[&] { xp_lang_idependent_phrase07(42, 0, "", &depth.d, depth.Slot(41, kDRVAL1), kDUNITS,
                                         depth.Value(41, kDUNITS), text); },
       "Depth contour (32.81 metres ft)"},
      {[&] { xp_lang_idependent_phrase08(text); }, ""},
      {[&] { xp_lang_idependent_phrase10(76, 1, alpha, kCATLMK, landmark.Value(76, kCATLMK), kFUNCTN,
                                         landmark.Value(76, kFUNCTN), text); },
       "chimney \"Alpha\" (harbour-master's office)"},
      {[&] { xp_lang_idependent_phrase11(kRock, &rock2.d, text); }, "Rocks"},
      {[&] { xp_lang_idependent_phrase11(kRock, &rock4.d, text); }, "Rocks (covers and uncovers)"},
      {[&] { xp_lang_idependent_phrase12(214, kCOLOUR, landmark.Value(76, kFUNCTN), text); }, "Black"},
      {[&] { xp_lang_idependent_phrase12(76, kCOLOUR, nullptr, text); }, ""},
  };
  for (const Case &c : cases) {
    std::strcpy(text, "stale");
    c.call();
    EXPECT_EQ(std::string(text), c.want);
  }
}

}  // namespace
