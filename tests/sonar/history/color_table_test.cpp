// The sonar palettes in the colour table, by 'SSPL' and the system palette.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/color.h"
#include "settings/database.h"
#include "sonar/history/color_table.h"
#include "test_environment.h"

namespace {

class ColorTable : public ::testing::Test {
 protected:
  void SetUp() override { H_DATABASE_vInit(); }
  static void palette(U32 u32) {
    H_DATABASE_bUpdateEverythingU32(FCID("SSPL"), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static std::vector<COLOR> entries() {
    std::vector<COLOR> v(SONAR_PALETTE_ENTRIES);
    COLOR_vFetchColorTableSection(0, SONAR_PALETTE_ENTRIES, v.data());
    return v;
  }
};

TEST_F(ColorTable, SonarPaletteSettingChoosesThePalette) {
  struct Case {
    U32 u32Setting;
    COLOR entry1, entry15, entry31;
  };
  const Case cases[] = {
      {0, 0x0000, 0xD800, 0xFFE0}, {1, 0x0000, 0xD800, 0xFFE0}, {8, 0x0000, 0xD800, 0xFFE0},  // red to purple
      {2, 0x1003, 0x0C02, 0xFFE0},  // yellow to navy
      {3, 0x0009, 0x67E3, 0x9000},  // red to navy
      {4, 0x07FF, 0x6F00, 0xA800},  {5, 0xF79E, 0x8410, 0x0000},  {6, 0x0000, 0x738E, 0xF79E},
      {7, 0x0040, 0x03C0, 0x07C0},  // green
  };
  for (const Case &c : cases) {
    palette(c.u32Setting);
    T_N_HISTORY_vSet2DColorTable(PALETTE1);
    const std::vector<COLOR> v = entries();
    EXPECT_EQ(v[1], c.entry1) << c.u32Setting;
    EXPECT_EQ(v[15], c.entry15) << c.u32Setting;
    EXPECT_EQ(v[31], c.entry31) << c.u32Setting;
  }
}

TEST_F(ColorTable, SystemPaletteSetsTheBackgroundAndLabelsAndKeepsThePalette) {
  struct Case {
    COLOR_PALETTE_ID ePalette;
    COLOR background, label;
  };
  palette(5);
  for (const Case c : {Case{PALETTE1, 0xFFFF, 0x424A}, Case{PALETTE2, 0x2815, 0x8C94}, Case{PALETTE3, 0x0000, 0x8C94},
                       Case{PALETTE4, 0xFFFF, 0x424A}}) {
    T_N_HISTORY_vSet2DColorTable(c.ePalette);
    const std::vector<COLOR> v = entries();
    EXPECT_EQ(v[0], c.background) << c.ePalette;
    EXPECT_EQ(T_N_HISTORY_colorBackground(), c.background);
    EXPECT_EQ(T_N_HISTORY_colorFrequencyIndicator(), c.label);
    EXPECT_EQ(v[1], 0xF79E) << "the grey palette stays";
    EXPECT_EQ(v[31], 0x0000);
  }
}

TEST_F(ColorTable, AlternativeSetAndItsFatalValue) {
  struct Case {
    U32 u32Setting;
    COLOR entry31;
  };
  for (const Case c : {Case{1, 0xE800}, Case{2, 0xA800}, Case{3, 0x9925}, Case{7, 0x07C0}}) {
    palette(c.u32Setting);
    T_N_HISTORY_vSetColorTable(PALETTE2);
    EXPECT_EQ(entries()[31], c.entry31) << c.u32Setting;
    EXPECT_EQ(entries()[0], 0x2815);
  }
  palette(8);
  EXPECT_EXIT(T_N_HISTORY_vSetColorTable(PALETTE1), testing::ExitedWithCode(10), "");
  std::ifstream in(TEST_dataDirectory() + "/FATAL.LOG");
  const std::string sLog{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(sLog.find("Invalid 2D sonar palette"), std::string::npos) << sLog;
}

}  // namespace
