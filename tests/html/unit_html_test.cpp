// The pilot book in the running unit: a three-page book on the card in slot 0, view 29 saved as the start view,
// the keypad walking the pages, and the last screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "../sonar/unit_run.h"
#include "test_environment.h"
#include "unit_card.h"
#include "unit_settings.h"
#include "view/view.h"

namespace {

constexpr unsigned short kRight = 49, kGoto = 18;
constexpr COLOR kNavy = 0x000A;  // the arrows of the enabled buttons

void writePage(const std::string &sPath, const std::string &sBytes) {
  std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
  std::ofstream(sPath, std::ios::binary) << sBytes;
}

// Whether the button centred at x (screen) shows the enabled arrow colour.
bool enabled(const std::vector<COLOR> &shot, S32 x) {
  for (S32 y = 8; y <= 30; ++y) {
    for (S32 dx = -10; dx <= 10; ++dx) {
      if (shot[static_cast<size_t>(SCREEN_PIXELS_HIGH - 1 - y) * SCREEN_PIXELS_WIDE + static_cast<size_t>(x + dx)] ==
          kNavy) {
        return true;
      }
    }
  }
  return false;
}

TEST(HtmlUnitRun, KeysWalkAThreePageBookToItsLastPage) {
  std::string dataDir;
  {
    // A first start saves the settings files and finishes the quick set-up.
    UnitRun run({"nodisclaimer"}, {}, "CMNU");
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.closeMenu());
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    dataDir = run.dir() + "/data";
  }
  // View 29's layers shown ('SVCH', as the chart's Pilot Book command sets it). A saved start view of 29 would race
  // with the navigation task, which registers the view's layers only once the book is found: the view task may
  // look at the view before that and go on to the next one. VIEW steps to it instead.
  ASSERT_TRUE(TEST_bWriteSavedKey(dataDir, FCID("SVCH"), 1));
  const std::string devRoot = dataDir + "/../devroot", shot = TEST_dataDirectory() + "/pilot-book.png";
  const std::string pb = devRoot + "/slot0/daravazo/charts/pb/";
  writePage(pb + "index.pbp", "<html><body><a href=\"1.pbp\">First page</a><br><a href=\"2.pbp\">Second page</a>"
                              "</body></html>");
  writePage(pb + "1.pbp", "<html><body>Page one holds no link.</body></html>");
  writePage(pb + "2.pbp", "<html><body>Page two, the last.</body></html>");
  TEST_vInsertCard(devRoot);
  UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", devRoot}, {"CORVAN_SCREENSHOT", shot}}, "CVEW,IPPB", dataDir);
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("html task: showing file://")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key IPPB = 1 ")) << unit.out();
  ASSERT_TRUE(run.viewUntil("29")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("html task: keys registered")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("view task: showing view 29")) << unit.out();
  // Cursor east focuses the first link, GOTO opens 1.pbp; east twice passes Home to Next, GOTO opens 2.pbp. A key
  // that comes while the view's keys are still changing hands is tapped again.
  const struct {
    unsigned short code;
    const char *line;
  } steps[] = {{kRight, "html task: focus hyperlink 1.pbp"},
               {kGoto, "html task: showing "},
               {kRight, "html task: focus Home"},
               {kRight, "html task: focus Next"},
               {kGoto, "html task: showing "}};
  for (const auto &s : steps) {
    bool bSeen = false;
    for (int n = 0; n < 5 && !bSeen; ++n) {
      run.press(s.code);
      bSeen = unit.waitForNext(s.line, TEST_scaledMs(3000));
    }
    ASSERT_TRUE(bSeen) << s.line << "\n" << unit.out();
  }
  const std::string out = unit.out();
  EXPECT_NE(out.find("html task: showing file://"), std::string::npos);
  EXPECT_NE(out.rfind("/daravazo/charts/pb/2.pbp"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("html task: showing "), out.rfind("html task: showing ", out.rfind("2.pbp")));
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  std::vector<COLOR> pixels;
  U32 w = 0, h = 0;
  ASSERT_TRUE(PNG_bReadRgb565(shot.c_str(), &pixels, &w, &h));
  ASSERT_EQ(w, 800u);
  const S32 left = T_VIEW_s32SplitViewClipLeft(SCREEN_PIXELS_WIDE, 50, SPLIT_RIGHT_WINDOW);
  const S32 W = T_VIEW_s32SplitViewRightWidth(SCREEN_PIXELS_WIDE, 50), L = W & 1;
  const S32 x0 = left - L;  // the layer copies from the bitmap's pixel L
  EXPECT_TRUE(enabled(pixels, x0 + L + (W - L + 3) / 6)) << "Previous";
  EXPECT_TRUE(enabled(pixels, x0 + L + (W - L + 1) / 2)) << "Home";
  EXPECT_FALSE(enabled(pixels, x0 + L + (5 * (W - L) + 3) / 6)) << "Next";
}

}  // namespace
