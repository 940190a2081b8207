// The 3-D chart in the running unit: a card in slot 0 holding a generated textured terrain dataset around the
// simulator's start (tests/imaging/data/make_chart3d_dataset.py), the bird's-eye view drawing it, and the picture
// written when the process ends compared with a reference.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "../sonar/unit_picture.h"
#include "nav_unit_fixture.h"
#include "platform/lcd_gles.h"
#include "test_paths.h"
#include "unit_card.h"
#include "unit_screen.h"

namespace {

constexpr unsigned short kView = 28, kZoomIn = 106;
// The simulator's start in Mercator metres: the dataset's 4,096 m square is centred on it.
constexpr long kStartX = -117220, kStartY = 6532084;

class TerrainUnitRun : public NavUnitFixture {
 protected:
  void SetUp() override {
    // The unit renders the 3-D chart through EGL: without it there is no terrain to see.
    DD_LCD_vInitGraphicsLib();
    const bool bEgl = gEglContext != EGL_NO_CONTEXT;
    DD_LCD_vTerminateGraphicsLibForTest();
    if (!bEgl) GTEST_SKIP() << "no EGL with OpenGL ES 2 on this machine";
    NavUnitFixture::SetUp();
  }
};

// Share of each colour, quantised to 3 bits a channel, in the view's pane right of the data boxes.
std::map<unsigned, double> histogramOf(const std::vector<COLOR> &pixels) {
  std::map<unsigned, double> h;
  const double share = 1.0 / ((kW - 200) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 200; x < kW; ++x) {
      const unsigned c = pixels[static_cast<size_t>(y) * kW + static_cast<size_t>(x)];
      h[(c >> 13 & 7) << 6 | (c >> 8 & 7) << 3 | (c >> 2 & 7)] += share;
    }
  }
  return h;
}

// The picture against the reference by the colours of the pane: the simulated boat's heading wanders and the
// view turns with it, so the tiles' chequer lies elsewhere from run to run while its colours stay.
void compareWithReference(const std::string &sShot, const std::string &sReference) {
  const std::vector<COLOR> shot = screen(sShot), ref = screen(sReference);
  ASSERT_EQ(shot.size(), static_cast<size_t>(kW * kH));
  ASSERT_EQ(ref.size(), shot.size());
  const std::map<unsigned, double> a = histogramOf(shot), b = histogramOf(ref);
  EXPECT_GE(a.size(), 24u) << "no textured terrain: the pane holds few colours";
  double dCommon = 0;
  for (const auto &[c, v] : a) {
    const auto it = b.find(c);
    if (it != b.end()) dCommon += std::min(v, it->second);
  }
  EXPECT_GE(dCommon, 0.85) << "the pane's colours differ from the reference's";
}

TEST_F(TerrainUnitRun, TheBirdsEyeViewDrawsTheCardsTexturedTerrain) {
  const std::string sCharts = m_sDir + "/devroot/slot0/DARAVAZO/CHARTS";
  std::filesystem::create_directories(sCharts);
  const std::string sMake = "/usr/bin/python3 '" + TEST_sourcePath("tests/imaging/data/make_chart3d_dataset.py") +
                            "' '" + sCharts + "' " + std::to_string(kStartX - 2048) + " " +
                            std::to_string(kStartY - 2048);
  ASSERT_EQ(system(sMake.c_str()), 0) << sMake;
  TEST_vInsertCard(m_sDir + "/devroot");
  const std::string sShot = m_sDir + "/terrain.png";
  std::string sOut;
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,SNBS,IDTM", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 12));
    ASSERT_TRUE(keyUntilLogged(unit, kView, "CVEW", BIRDS_EYE_VIEW_PRIORITY)) << unit.out();
    long nNow = lastLogged(unit, "IDTM");
    ASSERT_GE(clockAt(unit, nNow + 8), nNow + 8) << unit.out();
    // One step in: the view moves closer and the terrain is drawn again.
    const long nScale = lastLogged(unit, "SNBS");
    ASSERT_TRUE(keyUntilLogged(unit, kZoomIn, "SNBS", nScale - 1)) << unit.out();
    nNow = lastLogged(unit, "IDTM");
    ASSERT_GE(clockAt(unit, nNow + 8), nNow + 8) << unit.out();
    EXPECT_EQ(lastLogged(unit, "SNBS"), nScale - 1) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    EXPECT_EQ(unit.out().find("3-D dataset"), std::string::npos) << unit.out();
    EXPECT_EQ(unit.out().find("3-D tile"), std::string::npos) << unit.out();
    sOut = unit.out();
  }
  ASSERT_EQ(system(("pngcheck -q " + sShot + " > /dev/null").c_str()), 0) << sShot;
  compareWithReference(sShot, std::string(CORVAN_TEST_DATA) + "/terrain_birdseye.png");
  // A failing picture is kept beside the test, as the golden tests keep theirs.
  if (HasFailure()) {
    std::cout << "the unit's last lines:\n" << sOut.substr(sOut.size() > 6000 ? sOut.size() - 6000 : 0) << "\n";
    std::filesystem::copy_file(sShot, "terrain_unit.actual.png", std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
