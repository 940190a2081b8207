// The sonar menus in the running unit: `corvan nodisclaimer` with the host sonar model's transducer, driven by
// the key FIFO, judged from the key log and its last screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "draw/fonts.h"
#include "draw/string.h"
#include "golden.h"
#include "platform/png.h"
#include "test_environment.h"
#include "unit_run.h"
#include "unit_views.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr unsigned short kMenu = 50;
constexpr unsigned short kRight = 49;
constexpr unsigned short kZoomIn = 106;

// Whether the screen shows the text in the menu rows' font: somewhere the glyphs' solid pixels all have one
// colour that no pixel of the text's background around them has.
bool textShown(const std::vector<COLOR> &screen, const char *pcText) {
  const FONT_DEF *pFont = &corvan_16x17_font_def;
  const U32 u32W = G_STRING_u32GetWidth(pFont, pcText), u32H = G_STRING_u32GetHeight(pFont);
  constexpr COLOR kInk = 0x0000, kPaper = 0xFFFF;
  TestBitmap text(u32W, u32H, kPaper);
  POINT at = {0, 0};
  G_STRING_vPut(text.p(), kInk, &at, pFont, pcText);
  const auto ink = text.points(kInk), paper = text.points(kPaper);
  if (ink.empty()) return false;
  for (U32 y = 0; y + u32H <= 480; ++y) {
    for (U32 x = 0; x + u32W <= 800; ++x) {
      // The bitmap counts its rows from the bottom.
      auto pixel = [&](const std::pair<PIXEL, PIXEL> &p) {
        return screen[(y + u32H - 1 - static_cast<U32>(p.second)) * 800 + x + static_cast<U32>(p.first)];
      };
      const COLOR colInk = pixel(ink[0]);
      bool bMatch = true;
      for (size_t i = 1; i < ink.size() && bMatch; ++i) bMatch = pixel(ink[i]) == colInk;
      for (size_t i = 0; i < paper.size() && bMatch; ++i) bMatch = pixel(paper[i]) != colInk;
      if (bMatch) return true;
    }
  }
  return false;
}

std::vector<COLOR> screen(const std::string &png) {
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  EXPECT_TRUE(PNG_bReadRgb565(png.c_str(), &pixels, &u32W, &u32H));
  EXPECT_EQ(u32W * u32H, 800u * 480u);
  if (system("command -v pngcheck >/dev/null") == 0) {
    EXPECT_EQ(system(("pngcheck -q " + png).c_str()), 0);
  }
  pixels.resize(800 * 480);
  return pixels;
}

TEST(UnitSonarMenus, MenuTwiceInTheSonarViewOpensTheMainMenuWithTheTransducersSonarTab) {
  const std::string shot = TEST_dataDirectory() + "/sonar-menu.png";
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}, {"CORVAN_SCREENSHOT", shot}}, "CMNU,CVEW");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
  ASSERT_TRUE(viewUntil(run, "49")) << unit.out();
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

// The zoom and cursor keys reach the history task in its views; the key log shows what they changed.
TEST(UnitSonarMenus, ZoomKeyInTheZoomViewAndCursorKeysInTheSonarView) {
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}}, "CMNU,CVEW,SSZL,ICAC,ICCD");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
  ASSERT_TRUE(viewUntil(run, "50")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("view task: showing view 50")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kZoomIn, "key SSZL = 1 "));
  ASSERT_TRUE(viewUntil(run, "49")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kRight, "key ICAC = 1 "));
  ASSERT_TRUE(unit.waitForLine("key ICCD = ")) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
