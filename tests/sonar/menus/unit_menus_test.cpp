// The sonar menus in the running unit: `corvan nodisclaimer` with the host sonar model's transducer, driven by
// the key FIFO, judged from the key log and its last screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "golden.h"
#include "platform/png.h"
#include "test_environment.h"
#include "ui/info/info_internal.h"
#include "unit_picture.h"
#include "unit_run.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr unsigned short kMenu = 50;
constexpr unsigned short kRight = 49;
constexpr unsigned short kZoomIn = 106;

TEST(UnitSonarMenus, MenuTwiceInTheSonarViewOpensTheMainMenuWithTheTransducersSonarTab) {
  const std::string shot = TEST_dataDirectory() + "/sonar-menu.png";
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}, {"CORVAN_SCREENSHOT", shot}}, "CMNU,CVEW");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(run.viewUntil("49")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("view task: showing view 49 with overlays 210")) << unit.out();
  // The first MENU opens the sonar view's own menu, the second the main menu.
  run.press(kMenu);
  ASSERT_TRUE(unit.waitForNext("key CMNU = 2 ", 5000)) << unit.out();
  run.press(kMenu);
  ASSERT_TRUE(unit.waitForNext("key CMNU = 3 ", 5000)) << unit.out();
  // It opens on "Alarms"; "Sonar" is next.
  run.press(kRight);
  unit.waitForNext("view task: showing view", 3000);
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  const std::vector<COLOR> pixels = screen(shot);
  // The items of the model's dual-beam transducer, in the order of their places.
  for (const char *pcItem : {"Beam Select", "200kHz", "Surface Clutter", "Dazzart", "Live Window", "Sonar Colors"}) {
    EXPECT_TRUE(textShown(pixels, pcItem)) << pcItem;
  }
  // Not on the Alarms tab, and no item of another transducer.
  EXPECT_FALSE(textShown(pixels, "Depth Alarm"));
  EXPECT_FALSE(textShown(pixels, "Quad Layout"));
}

// The last value the key log shows for a key, as a signed number.
int lastLogged(const UnitProcess &unit, const std::string &key) {
  int value = 0;
  const std::regex line("key " + key + R"( = (-?\d+) )");
  for (const std::string &text : unit.outLines()) {
    std::smatch m;
    if (std::regex_search(text, m, line)) value = std::stoi(m[1]);
  }
  return value;
}

// ZOOM IN in the zoom view: the level written and its text "4x" drawn in the large font at the top.
TEST(UnitSonarMenus, ZoomInInTheZoomViewShowsFourTimes) {
  const std::string shot = TEST_dataDirectory() + "/zoom-view.png";
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}, {"CORVAN_SCREENSHOT", shot}}, "CMNU,CVEW,SSZL");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(run.viewUntil("50")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("zoom view: level 2x drawn")) << unit.out();
  // Pressed again when refused: the history task takes up the zoom keys when it hears of the view, which on a
  // loaded unit may be after the view shows.
  ASSERT_TRUE(run.pressUntilKey(kZoomIn, "SSZL", 1)) << unit.out();
  ASSERT_TRUE(unit.waitForLine("zoom view: level 4x drawn")) << unit.out();
  // Judged once the screen shows it: a loaded unit's page flip lags the drawing.
  const std::vector<COLOR> pixels = unit.screenUntil([](const std::vector<COLOR> &shown) {
    return textShown(shown, "4x", f15x21_font_def_ptr) && !textShown(shown, "2x", f15x21_font_def_ptr);
  });
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  ASSERT_FALSE(pixels.empty()) << unit.out();
  EXPECT_TRUE(textShown(pixels, "4x", f15x21_font_def_ptr));
  EXPECT_FALSE(textShown(pixels, "2x", f15x21_font_def_ptr));
}

// A cursor key in the sonar view starts the cursor: its place and depth published, its mark drawn centred on
// that place.
TEST(UnitSonarMenus, CursorKeyInTheSonarViewDrawsTheCursorWherePublished) {
  const std::string shot = TEST_dataDirectory() + "/sonar-cursor.png";
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}, {"CORVAN_SCREENSHOT", shot}},
              "CMNU,CVEW,ICAC,ICCD,ICPX,ICPY");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(run.viewUntil("49")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("view task: showing view 49 with overlays 210")) << unit.out();
  ASSERT_TRUE(run.pressUntilKey(kRight, "ICAC", 1)) << unit.out();  // as the zoom keys: again when refused
  ASSERT_TRUE(unit.waitForLine("key ICCD = ")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key ICPY = ")) << unit.out();
  // On a loaded machine the held key repeats and the cursor moves on; a place it passed between two frames is
  // never drawn. The mark is judged at the last place published, once it is drawn there.
  int x = 0, y = 0;
  bool bDrawn = false;
  for (int n = 0; n < 60 && !bDrawn; ++n) {
    x = lastLogged(unit, "ICPX");
    y = lastLogged(unit, "ICPY");
    bDrawn = unit.out().find("readouts: sonar cursor mark drawn at " + std::to_string(x) + ", " +
                             std::to_string(y)) != std::string::npos;
    if (!bDrawn) unit.waitForNext("readouts: sonar cursor mark drawn at ", 1000);
  }
  ASSERT_TRUE(bDrawn) << "no mark drawn at " << x << ", " << y << "\n" << unit.out();
  // The mark's solid pixels: those it puts alike over black and over white.
  TestBitmap black(800, 480, 0x0000), white(800, 480, 0xFFFF);
  INFO_vPutIconCentred(black.p(), &Cursor_icon, x, y);
  INFO_vPutIconCentred(white.p(), &Cursor_icon, x, y);
  std::vector<std::pair<size_t, COLOR>> marks;  // the screen index and colour of each solid pixel
  for (PIXEL py = 0; py < 480; ++py) {
    for (PIXEL px = 0; px < 800; ++px) {
      // The bitmap counts its rows from the bottom.
      if (black.at(px, py) == white.at(px, py)) {
        marks.emplace_back(static_cast<size_t>(479 - py) * 800 + static_cast<size_t>(px), black.at(px, py));
      }
    }
  }
  const size_t solid = marks.size();
  const auto shownOf = [&](const std::vector<COLOR> &pixels) {
    size_t shown = 0;
    for (const auto &[at, colour] : marks) shown += pixels[at] == colour ? 1 : 0;
    return shown;
  };
  // Judged once the screen shows it: a loaded unit's page flip lags the drawing.
  const std::vector<COLOR> pixels = unit.screenUntil([&](const std::vector<COLOR> &p) { return shownOf(p) == solid; });
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  ASSERT_FALSE(pixels.empty()) << unit.out();
  // The sonar view's cursor window runs right of the readout column.
  EXPECT_GT(x, 160);
  EXPECT_LT(x, 800);
  EXPECT_GT(y, 0);
  EXPECT_LT(y, 480);
  const size_t shown = shownOf(pixels);
  ASSERT_GT(solid, 20u) << "no solid pixels in the cursor mark";
  EXPECT_EQ(shown, solid) << "the cursor mark is not drawn at " << x << ", " << y;
}

}  // namespace
