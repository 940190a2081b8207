// The running unit with a generated chart card in slot 0: the chart task counts the card's user depth-chart
// folders (none) once the card is there; the simulator's chart view shows the card's chart, the cursor keys move
// the cursor with their acceleration, the zoom keys over-zoom and leave the chart, and INFO opens the window. A
// lake-chart card shows its lake, drawn into the view of the built-in charts, at each scale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "chart/task/chart_palette.h"
#include "chart_writer.h"
#include "chartlib/reader/ch2_s57.h"
#include "imaging/picture/itl_kernels.h"
#include "imaging_test_util.h"
#include "layered_chart.h"
#include "platform/keyboard.h"
#include "platform/lcd.h"
#include "platform/png.h"
#include "test_environment.h"
#include "chartlib/nav/nv_navig.h"
#include "lake_sample.h"
#include "unit_card.h"
#include "unit_settings.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// The sample chart's card in slot 0 under a fresh device root in sDir; the device root's path.
std::string putChartCard(const std::string &sDir, const std::vector<uint8_t> &chart) {
  const std::string sDevRoot = sDir + "/devroot";
  fs::remove_all(sDir);
  fs::create_directories(sDevRoot + "/slot0/DARAVAZO/CHARTS");
  EXPECT_TRUE(chart_fixture::WriteFile(sDevRoot + "/slot0/DARAVAZO/CHARTS/SEA.NV2", chart));
  TEST_vInsertCard(sDevRoot);
  return sDevRoot;
}

// The sample card's chart around the simulator's start (x -117,220, y 6,532,084) with best scale 17, the start's
// 'SNCS', written into slot 0 of a fresh device root in sDir by the sample-chart command; the device root's path.
// Its middle lies 8,160 m east of the start, so the start lies over the chart's shallow water. The Mercator
// metres of one of the chart's pixels, as the command wrote them, in *pnMetres.
// (llX, llY): the map's middle where a test wants the start elsewhere on the chart.
constexpr long long kCardX = -109060, kCardY = 6532084;
std::string putSampleCard(const std::string &sDir, int *pnMetres, long long llX = kCardX, long long llY = kCardY) {
  const std::string sDevRoot = sDir + "/devroot";
  fs::remove_all(sDir);
  fs::create_directories(sDevRoot);
  const std::string sCommand = TEST_buildPath(CORVAN_SAMPLE_CHART_COMMAND_IN_BUILD) + " '" + sDevRoot +
                               "/slot0/DARAVAZO/CHARTS/CORVAN.NV2' " + std::to_string(llX) + " " +
                               std::to_string(llY) + " 17";
  std::string sOut;
  if (FILE *pf = popen(sCommand.c_str(), "r")) {
    char ac[256];
    while (fgets(ac, sizeof ac, pf) != nullptr) sOut += ac;
    EXPECT_EQ(pclose(pf), 0) << sCommand << "\n" << sOut;
  }
  std::smatch m;
  EXPECT_TRUE(std::regex_search(sOut, m, std::regex("map pixels of ([0-9]+) m, ([0-9]+) x [0-9]+ to a pixel"))) << sOut;
  *pnMetres = m.empty() ? 0 : std::stoi(m[1].str()) * std::stoi(m[2].str());
  TEST_vInsertCard(sDevRoot);
  return sDevRoot;
}

TEST(ChartTaskUnitRun, CardInSlotZeroHasNoUserFolders) {
  const std::string sDir = TEST_dataDirectory() + "/unit-chart-task";
  const std::string sDevRoot =
      putChartCard(sDir, chart_fixture::WriteLayeredChart(chart_fixture::SampleChart()));
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_DEVROOT", sDevRoot.c_str(), 1);
  UnitProcess unit({"nodisclaimer"}, sDir);
  const bool bSeen = unit.waitForLine("total number of folders found in device 0 = 0");
  unit.signal(SIGTERM);
  unit.wait();
  unsetenv("CORVAN_DEVROOT");
  unsetenv("CORVAN_HEADLESS");
  ASSERT_TRUE(bSeen) << unit.out();
  EXPECT_TRUE(std::regex_search(unit.out(), std::regex(R"(\[[0-9]+\][A-Za-z_]+: total number of folders found in device 0 = 0)")))
      << unit.out();
}

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kView = 28, kZoomIn = 106,
                         kZoomOut = 103, kInfo = 24;

// A run of the unit with the sample chart's card around the simulator's start (x -117,220, y 6,532,084), keys
// fed through a FIFO and the settings keys the checks read in the key log.
class ChartViewRun {
 public:
  explicit ChartViewRun(const std::string &sName) : sDir(TEST_dataDirectory() + "/" + sName) {
    start(putSampleCard(sDir, &m_nChartMetres), "CMNU,CVEW,ICPM,ICLN,ICLT,ILON,ILAT,SNCS");
  }
  // The sample chart's card with its map's middle at (llX, llY), and the keys the checks read.
  ChartViewRun(const std::string &sName, long long llX, long long llY, const char *pcKeys)
      : sDir(TEST_dataDirectory() + "/" + sName) {
    start(putSampleCard(sDir, &m_nChartMetres, llX, llY), pcKeys);
  }
  // A chart of the test's own with its lower-left corner at (x, y), and the keys the checks read.
  ChartViewRun(const std::string &sName, const chart_fixture::LayeredChart &chart, S32 x, const char *pcKeys)
      : sDir(TEST_dataDirectory() + "/" + sName) {
    using namespace chart_fixture;
    start(putChartCard(sDir, WriteLayeredChartAt(chart, x, 6532084 - kLayeredHeight * kLayeredMetresPerPixel / 2)),
          pcKeys);
  }
  void start(const std::string &sDevRoot, const char *pcKeys) {
    sShot = sDir + "/chart.png";
    const std::string sFifo = sDir + "/keys";
    EXPECT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    m_nKeys = ::open(sFifo.c_str(), O_RDWR);  // read and write: the open does not wait for the unit
    setenv("CORVAN_KEYS", sFifo.c_str(), 1);
    setenv("CORVAN_HEADLESS", "1", 1);
    setenv("CORVAN_DEVROOT", sDevRoot.c_str(), 1);
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", pcKeys, 1);
  }
  ~ChartViewRun() {
    close(m_nKeys);
    for (const char *k : {"CORVAN_KEYS", "CORVAN_HEADLESS", "CORVAN_DEVROOT", "CORVAN_SCREENSHOT", "CORVAN_LOG_KEYS"}) {
      unsetenv(k);
    }
  }
  void key(unsigned short u16Code, int nValue) {
    ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nKeys, u16Code, nValue));
    usleep(150000);  // a finger's pace: the keypad is polled in real time
  }
  void tap(unsigned short u16Code) {
    key(u16Code, 1);
    key(u16Code, 0);
  }
  // Through the start-up menu, the disclaimer and the quick set-up to the chart view (CVEW 28), its detailed
  // image drawn.
  void enterChartView(UnitProcess &unit, bool bFresh = true) {
    ASSERT_NO_FATAL_FAILURE(enterSimulator(unit, bFresh));
    const auto showsChart = [&unit] {
      const std::string sOut = unit.out();
      return sOut.rfind("key CVEW = 28 ") != std::string::npos &&
             sOut.rfind("key CVEW = 28 ") >= sOut.rfind("key CVEW = ");
    };
    bool bChart = showsChart();
    for (int n = 0; n < 20 && !bChart; ++n) {
      tap(kView);
      bChart = unit.waitForNext("key CVEW = ", 3000) && showsChart();
    }
    ASSERT_TRUE(bChart) << unit.out();
    // The detailed image: the chart task's render ends with the view redrawn from it.
    EXPECT_TRUE(unit.waitForLine("total number of folders found in device 0")) << unit.out();
    for (int n = 0; n < 10; ++n) unit.waitForNext("key ICPM = ", 2000);
  }
  // RIGHT until the cursor has moved ('ICLN' logged anew): the cursor is active.
  void moveCursorRight(UnitProcess &unit) {
    const size_t nBefore = logged(unit.out(), "ICLN").size();
    for (int n = 0; n < 5 && logged(unit.out(), "ICLN").size() == nBefore; ++n) {
      tap(kRight);
      unit.waitForNext("key ICLN = ", 3000);
    }
    ASSERT_GT(logged(unit.out(), "ICLN").size(), nBefore) << unit.out();
  }
  // INFO a step right of the boat: the run ended once the unit logged the line and showed the information window,
  // and, when nLines is given, once a picture shows that many lines in it (the window is filled while it shows: a
  // loaded unit showed its first lines only in the frame that first held the window).
  void infoRightOfTheBoat(UnitProcess &unit, const std::string &sLine, size_t nLines = 0) {
    ASSERT_NO_FATAL_FAILURE(moveCursorRight(unit));
    tap(kInfo);
    EXPECT_TRUE(unit.waitForLine(sLine)) << unit.out();
    for (int n = 0; n < 5 && !TEST_bLastScreenHas(unit.out(), 291); ++n) unit.waitForNext("showing view", 2000);
    EXPECT_TRUE(TEST_bLastScreenHas(unit.out(), 291)) << "the information window is not up";
    for (int n = 0; n < 20 && nLines > 0; ++n) {
      const std::string sPicture = unit.picture();
      if (sPicture.empty() || infoPanelBands(sPicture) >= nLines) break;
    }
    end(unit);
  }
  // Through the start-up menu, the disclaimer and, on a fresh unit, the quick set-up into the simulator.
  void enterSimulator(UnitProcess &unit, bool bFresh = true) {
    ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
    bool bMenu = false;
    for (int n = 0; n < 20 && !bMenu; ++n) {
      tap(kMenu);
      bMenu = unit.waitForNext("start-up menu open", 1500);
    }
    ASSERT_TRUE(bMenu) << unit.out();
    tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("showing the chart disclaimer", 60000)) << unit.out();
    tap(kExit);
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
    if (!bFresh) return;
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();  // the fresh unit's quick set-up
    for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
  }
  void end(UnitProcess &unit) {
    unit.signal(SIGTERM);
    unit.wait();
    std::ofstream(sDir + "/unit.log") << unit.out();
  }
  // The values the key log shows for a key, in order.
  static std::vector<long long> logged(const std::string &sOut, const char *pcKey) {
    std::vector<long long> v;
    const std::regex re(std::string("key ") + pcKey + " = (-?[0-9]+) ");
    for (auto it = std::sregex_iterator(sOut.begin(), sOut.end(), re); it != std::sregex_iterator(); ++it) {
      v.push_back(std::stoll((*it)[1].str()));
    }
    return v;
  }
  // The view centred on (x, y) at 'ICPM' llPpm: screen points (dx, dy from the centre (480, 240), dy up) well
  // inside the sample chart's depth bands (placed from the chart's geometry, below its restricted area and its
  // shoal) show one colour a band, at least four in five of them, and the shallowest band in view, coloured as
  // shallower than the safety depth, is not drawn as the deepest. nSkipDx: the boat's place on the screen.
  void expectDepthBands(long long llX, long long llY, long long llPpm, int nSkipDx) {
    ASSERT_GT(m_nChartMetres, 0);
    std::vector<COLOR> shot;
    U32 w = 0, h = 0;
    ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h));
    ASSERT_EQ(w, 800u);
    ASSERT_EQ(h, 480u);
    const double dMetresPerScreenPixel = static_cast<double>(1 << 20) / static_cast<double>(llPpm);
    std::map<int, std::map<COLOR, int>> bands;  // band -> colour -> points
    for (int dy = -230; dy <= 230; dy += 10) {
      for (int dx = -310; dx <= 310; dx += 10) {
        if (std::abs(dx) < 50 && std::abs(dy) < 50) continue;                // the centre's cursor or boat
        if (std::abs(dx - nSkipDx) < 50 && std::abs(dy) < 50) continue;      // the boat
        const double ox = chart_fixture::kLayeredWidth / 2.0 +
                          (static_cast<double>(llX - kCardX) + dx * dMetresPerScreenPixel) / m_nChartMetres;
        const double oy = chart_fixture::kLayeredHeight / 2.0 +
                          (static_cast<double>(llY - kCardY) + dy * dMetresPerScreenPixel) / m_nChartMetres;
        if (oy < 10 || oy > 290 || ox < 0 || ox >= chart_fixture::kLayeredWidth) continue;
        for (int k = -1; k <= 4; ++k) {  // -1: the land
          // The edges' contour lines and the labels beside them; the drying strip along the coast.
          const double dLow = k < 0 ? 0 : chart_fixture::SampleChartDepthEdge(k, oy) + (k == 0 ? 16 : 6);
          const double dHigh = k < 4 ? chart_fixture::SampleChartDepthEdge(k + 1, oy) - 6 : chart_fixture::kLayeredWidth;
          if (ox > dLow && ox < dHigh) {
            ++bands[k][shot[static_cast<size_t>(239 - dy) * 800 + static_cast<size_t>(480 + dx)]];
          }
        }
      }
    }
    auto modal = [](const std::map<COLOR, int> &m, int *pnAll) {
      *pnAll = 0;
      std::pair<COLOR, int> best{0, 0};
      for (const auto &[c, n] : m) {
        *pnAll += n;
        if (n > best.second) best = {c, n};
      }
      return best;
    };
    for (const auto &[k, colours] : bands) {
      int nAll = 0;
      const auto best = modal(colours, &nAll);
      if (nAll < 10) continue;
      EXPECT_GE(best.second * 10, nAll * 8) << "band " << k << ": " << best.second << " of " << nAll
                                            << " points in one colour; see " << sShot;
    }
    std::vector<int> seen;  // bands with points enough to judge, shallow to deep
    for (const auto &[k, colours] : bands) {
      int nAll = 0;
      modal(colours, &nAll);
      if (nAll >= 10) seen.push_back(k);
    }
    ASSERT_GE(seen.size(), 2u) << "two depth bands in view; see " << sShot;
    int nAll = 0;
    EXPECT_NE(modal(bands[seen.front()], &nAll).first, modal(bands[seen.back()], &nAll).first)
        << "band " << seen.front() << " drawn as band " << seen.back() << "; see " << sShot;
  }
  // The view centred on the boat at its last logged position.
  void expectChartAtTheBoat() {
    std::ifstream in(sDir + "/unit.log");
    const std::string sOut((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto ppm = logged(sOut, "ICPM"), lon = logged(sOut, "ILON"), lat = logged(sOut, "ILAT");
    ASSERT_TRUE(!ppm.empty() && !lon.empty() && !lat.empty()) << sOut;
    expectDepthBands(lon.back(), lat.back(), ppm.back(), 0);
  }

  // The screenshot is a clean PNG file.
  void expectPngClean() {
    const std::string sCommand = "pngcheck -q '" + sShot + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(sCommand.c_str()), 0) << sShot;
  }
  // The rectangle (x0, y0)-(x1, y1) of the screenshot (rows from the top) holds the text the same rectangle of
  // the golden picture holds: over the text's bounding box, the golden's text pixels (those not of the
  // rectangle's most common colour) in one colour, the rest in another; the palettes of the unit and of the
  // golden picture need not agree.
  void expectSameText(const std::string &sGolden, U32 x0, U32 y0, U32 x1, U32 y1) {
    std::string sWhy;
    EXPECT_TRUE(showsText(sGolden, x0, y0, x1, y1, &sWhy)) << sWhy;
  }
  // Whether the rectangle holds the golden picture's text; sWhy says why not.
  bool showsText(const std::string &sGolden, U32 x0, U32 y0, U32 x1, U32 y1, std::string *psWhy) {
    std::vector<COLOR> shot, golden;
    U32 w = 0, h = 0, gw = 0, gh = 0;
    if (!PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h) || !PNG_bReadRgb565(sGolden.c_str(), &golden, &gw, &gh) ||
        w != gw || h != gh) {
      *psWhy = "cannot compare " + sShot + " with " + sGolden;
      return false;
    }
    std::map<COLOR, int> count;
    for (U32 y = y0; y <= y1; ++y) {
      for (U32 x = x0; x <= x1; ++x) ++count[golden[y * gw + x]];
    }
    const COLOR box = std::max_element(count.begin(), count.end(), [](const auto &a, const auto &b) {
                        return a.second < b.second;
                      })->first;
    if (count.size() < 2) {
      *psWhy = sGolden + " shows no text there";
      return false;
    }
    // Only the text's own bounding box: what lies around the text's box differs from picture to picture.
    U32 bx0 = x1, bx1 = x0, by0 = y1, by1 = y0;
    for (U32 y = y0; y <= y1; ++y) {
      for (U32 x = x0; x <= x1; ++x) {
        if (golden[y * gw + x] == box) continue;
        bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
      }
    }
    std::optional<COLOR> text, back;
    int nBad = 0;
    for (U32 y = by0; y <= by1; ++y) {
      for (U32 x = bx0; x <= bx1; ++x) {
        std::optional<COLOR> &want = golden[y * gw + x] != box ? text : back;
        const COLOR got = shot[y * w + x];
        if (!want) want = got;
        if (got != *want) ++nBad;
      }
    }
    if (nBad != 0 || text == back) {
      *psWhy = "the text of " + sGolden + " at (" + std::to_string(x0) + ", " + std::to_string(y0) +
               ") not found in " + sShot + " (" + std::to_string(nBad) + " pixels differ)";
      return false;
    }
    return true;
  }
  // The information window's panel (x 298-661, rows 76-290 of the screen without a graph) framed and filled in
  // one colour, with at least nLines rows of text (bands of rows holding other colours) on it.
  void expectInfoPanelLines(size_t nLines) {
    std::vector<COLOR> shot;
    U32 w = 0, h = 0;
    ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h));
    ASSERT_EQ(w, 800u);
    std::map<COLOR, int> count;
    for (U32 y = 76; y <= 290; ++y) {
      for (U32 x = 300; x <= 655; ++x) ++count[shot[y * w + x]];
    }
    const auto fill = std::max_element(count.begin(), count.end(), [](const auto &a, const auto &b) {
      return a.second < b.second;
    });
    EXPECT_GT(fill->second * 4, 215 * 356 * 3) << "no panel filled in one colour; see " << sShot;
    // Its frame: a column of one other colour down the left edge.
    int nFrame = 0;
    for (U32 y = 80; y <= 285; ++y) {
      nFrame += shot[y * w + 296] == shot[80 * w + 296] && shot[y * w + 296] != fill->first;
    }
    EXPECT_EQ(nFrame, 285 - 80 + 1) << "no frame at the panel's left edge; see " << sShot;
    EXPECT_GE(infoPanelBands(sShot), nLines) << "lines of text in the information window; see " << sShot;
  }
  // Bands of rows holding a colour other than the panel's fill: its lines of text.
  static size_t infoPanelBands(const std::string &sPicture) {
    std::vector<COLOR> shot;
    U32 w = 0, h = 0;
    if (!PNG_bReadRgb565(sPicture.c_str(), &shot, &w, &h) || w != 800u || h != 480u) return 0;
    std::map<COLOR, int> count;
    for (U32 y = 76; y <= 290; ++y) {
      for (U32 x = 300; x <= 655; ++x) ++count[shot[y * w + x]];
    }
    const COLOR fill = std::max_element(count.begin(), count.end(), [](const auto &a, const auto &b) {
                         return a.second < b.second;
                       })->first;
    size_t nBands = 0;
    bool bInText = false;
    for (U32 y = 76; y <= 290; ++y) {
      bool bText = false;
      for (U32 x = 300; x <= 655 && !bText; ++x) bText = shot[y * w + x] != fill;
      nBands += bText && !bInText;
      bInText = bText;
    }
    return nBands;
  }
  // The upper right corner's text (the chart view's corner texts: "Overzoom", "No Chart", ...).
  void expectCornerText(const char *pcGolden) {
    expectSameText(std::string(CORVAN_TEST_DATA) + "/" + pcGolden + ".png", 700, 0, 799, 17);
  }
  // The scale bar's line at the left of the chart pane (x 160, beside the data boxes): at x 162, through the
  // pane's middle rows, in one colour that the chart beside it does not show there.
  void expectScaleBar() {
    std::vector<COLOR> shot;
    U32 w = 0, h = 0;
    ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h));
    ASSERT_EQ(w, 800u);
    const COLOR bar = shot[240 * 800 + 162];
    int nOff = 0, nBeside = 0;
    for (U32 y = 200; y <= 280; ++y) {
      nOff += shot[y * 800 + 162] != bar;
      nBeside += shot[y * 800 + 175] == bar;
    }
    EXPECT_EQ(nOff, 0) << "no scale bar at x 162; see " << sShot;
    EXPECT_LT(nBeside, 10) << "see " << sShot;
  }
  // None of the four corner texts in the corner's first line, where the first of them shown stands.
  void expectNoCornerText() {
    const struct {
      const char *pcGolden;
      U32 x0;
    } texts[] = {{"view_map_offset", 654}, {"view_loading_charts", 609}, {"view_no_chart", 679}, {"view_overzoom", 700}};
    for (const auto &t : texts) {
      std::string sWhy;
      EXPECT_FALSE(showsText(std::string(CORVAN_TEST_DATA) + "/" + t.pcGolden + ".png", t.x0, 0, 799, 17, &sWhy))
          << "the corner shows the text of " << t.pcGolden << "; see " << sShot;
    }
  }

  const std::string sDir;
  std::string sShot;
  int m_nChartMetres = 0;  // Mercator metres of one of the sample chart's pixels on the card

 private:
  int m_nKeys = -1;
};

// The view at the simulator's start, the card's best scale, shows the detailed chart: its land and depth bands where
// the boat's position puts them, the scale bar at the left and no corner text.
TEST(ChartTaskUnitRun, SimulatorShowsTheCardsChart) {
  ChartViewRun run("unit-chart-view");
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    run.end(unit);
  }
  // The screen's centre (480, 240) shows the boat, that many pixels from the image's centre (512, 384); points
  // around it, clear of the boat and of the data boxes at the left. At the start's scale, the map's best, the
  // chart needs no corner text.
  run.expectPngClean();
  run.expectChartAtTheBoat();
  run.expectScaleBar();
  run.expectNoCornerText();
}

// CURSOR east held: the cursor leaves the boat by 1, 7, 13, ... pixels a report ('ICLN' at 'ICPM'), 280 in the
// first ten, and the view, centred on the cursor, shows the chart moved by as much.
TEST(ChartTaskUnitRun, CursorHeldEastAccelerates) {
  ChartViewRun run("unit-chart-cursor");
  std::string sOut;
  long long llPpm = 0, llBoat = 0, llCursorY = 0;
  size_t nBefore = 0;
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    ASSERT_FALSE(ChartViewRun::logged(unit.out(), "ICPM").empty()) << unit.out();
    ASSERT_FALSE(ChartViewRun::logged(unit.out(), "ILON").empty()) << unit.out();
    llPpm = ChartViewRun::logged(unit.out(), "ICPM").back();
    llBoat = ChartViewRun::logged(unit.out(), "ILON").back();
    nBefore = ChartViewRun::logged(unit.out(), "ICLN").size();
    run.key(kRight, 1);
    for (size_t n = 0; n < 10 && ChartViewRun::logged(unit.out(), "ICLN").size() < nBefore + 10; ++n) {
      unit.waitForNext("key ICLN = ", 3000);
    }
    run.key(kRight, 0);
    // The release, then the render of the new centre.
    for (int n = 0; n < 10; ++n) unit.waitForNext("key ICPM = ", 2000);
    run.end(unit);
    sOut = unit.out();
    ASSERT_FALSE(ChartViewRun::logged(sOut, "ICLT").empty()) << sOut;
    llCursorY = ChartViewRun::logged(sOut, "ICLT").back();
  }
  const double dMetresPerPixel = static_cast<double>(1 << 20) / static_cast<double>(llPpm);
  std::vector<long long> lon = ChartViewRun::logged(sOut, "ICLN");
  lon.erase(lon.begin(), lon.begin() + static_cast<long>(nBefore));
  ASSERT_GE(lon.size(), 10u) << sOut;
  // The cursor starts at the boat where it was then: the simulator's boat moves, and a loaded unit may log its
  // next position after the key was pressed.
  size_t szFirst = 0;
  for (size_t n = 0; n <= nBefore; ++n) szFirst = sOut.find("key ICLN = ", n == 0 ? 0 : szFirst + 1);
  const std::vector<long long> boat = ChartViewRun::logged(sOut.substr(0, szFirst), "ILON");
  if (!boat.empty()) llBoat = boat.back();
  lon.insert(lon.begin(), llBoat);
  double dFirstTen = 0.0;
  for (size_t n = 1; n <= 10; ++n) {
    const double dPixels = static_cast<double>(lon[n] - lon[n - 1]) / dMetresPerPixel;
    const S32 nWant = n == 1 ? 1 : static_cast<S32>(6 * n - 5);
    EXPECT_NEAR(dPixels, nWant, 0.05) << "report " << n;
    dFirstTen += dPixels;
  }
  EXPECT_NEAR(dFirstTen, 280.0, 0.5);
  const int nMoved = static_cast<int>(std::lround(static_cast<double>(lon.back() - lon.front()) / dMetresPerPixel));
  run.expectDepthBands(lon.back(), llCursorY, llPpm, -nMoved);
}

// INFO with the cursor active: the "Chart Info" window opens with the cursor's "Latitude: " and "Longitude: "
// lines, drawn as the window's golden picture draws them.
TEST(ChartTaskUnitRun, InfoAtTheCursorOpensTheChartInfoWindow) {
  ChartViewRun run("unit-chart-info");
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    ASSERT_NO_FATAL_FAILURE(run.moveCursorRight(unit));
    run.tap(kInfo);
    // The chart-info task searches the chart, then the window is drawn.
    for (int n = 0; n < 5; ++n) unit.waitForNext("key ICPM = ", 1000);
    run.end(unit);
  }
  const std::string sGolden = std::string(CORVAN_TEST_DATA) + "/../../navinfo/data/info_chart_form.png";
  run.expectSameText(sGolden, 420, 33, 540, 58);   // "Chart Info"
  run.expectSameText(sGolden, 300, 76, 398, 96);   // "Latitude: "
  run.expectSameText(sGolden, 300, 100, 414, 120); // "Longitude: "
}

// A panoramic-photo object in the chart's photo sibling (SEA.PP beside SEA.NV2) at the simulator's start, naming
// picture 4711 in the card's folder "DARAVAZO\PHOTOS": INFO at the cursor beside it opens the chart information
// page on the card's 1,200 x 400 JPEG "4711_harbour.jpg", scaled into the page's 640 x 480 bitmap right of the data
// boxes. Inside the page's three-pixel frame, the screenshot taken as the run ends equals djpeg's decode of the
// file (the fast integer DCT the toolkit uses) scaled by the toolkit's own kernels, top row on top.
TEST(ChartTaskUnitRun, InfoAtAPanoramicPhotoShowsTheCardsPicture) {
  using namespace chart_fixture;
  constexpr int32_t kPhotoX = 400, kPhotoY = 240;  // the chart pixel of the start
  constexpr uint16_t kImgfil = 213, kFlpath = 214;
  constexpr uint8_t kPanpho = 215;
  auto encoded = [](uint16_t code, int64_t v) {
    return AttributeWriter().Value(static_cast<char>(ch2_GetAttributeStorageType(code)), v).Data();
  };
  ChartFeature photo;
  photo.cls = kPanpho;
  photo.x = kPhotoX;
  photo.y = kPhotoY;
  photo.attributes = {{kImgfil, encoded(kImgfil, 4711)}, {kFlpath, encoded(kFlpath, 30)}};
  LayeredChart photos;
  photos.layers = {ChartLayer{184, 0, 0, 0, {photo}}};
  photos.texts = {{30, "DARAVAZO\\PHOTOS"}};
  const S32 nLeft = -117220 - kPhotoX * kLayeredMetresPerPixel;
  ChartViewRun run("unit-chart-photo", SampleChart(), nLeft, "CMNU,CVEW,ICPM,ICLN");
  const std::string sCard = run.sDir + "/devroot/slot0/";
  ASSERT_TRUE(WriteFile(sCard + "DARAVAZO/CHARTS/SEA.PP",
                        WriteLayeredChartAt(photos, nLeft, 6532084 - kLayeredHeight * kLayeredMetresPerPixel / 2)));
  const std::string sPicture = std::string(CORVAN_TEST_DATA) + "/panorama_1200x400.jpg";
  fs::create_directories(sCard + "DARAVAZO/PHOTOS");
  fs::copy_file(sPicture, sCard + "DARAVAZO/PHOTOS/4711_harbour.jpg");
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    ASSERT_NO_FATAL_FAILURE(run.moveCursorRight(unit));
    run.tap(kInfo);
    for (int n = 0; n < 5 && !TEST_bLastScreenHas(unit.out(), 291); ++n) unit.waitForNext("showing view", 2000);
    EXPECT_TRUE(TEST_bLastScreenHas(unit.out(), 291)) << "the information page is not up";
    // Found through the slot's mount point.
    const std::string sRead = "photo " + run.sDir + "/devroot/mnt/mmc0/DARAVAZO/PHOTOS/4711_harbour.jpg: 1200 x 400";
    EXPECT_TRUE(unit.waitForLine(sRead + " read into the page")) << unit.out();
    // The redraw that read asks for.
    for (int n = 0; n < 3; ++n) unit.waitForNext("showing view", 500);
    run.end(unit);
  }
  const imgtest::Pnm decoded = imgtest::djpeg("-dct fast", sPicture);
  ASSERT_EQ(decoded.comps, 3);
  imgtest::Bytes want(static_cast<size_t>(640) * 480 * 2);
  const ItlImage from{const_cast<U8 *>(decoded.pixels.data()), decoded.width, decoded.height, 3,
                      static_cast<U32>(decoded.pixels.size())};
  ItlImage to{want.data(), 640, 480, 2, static_cast<U32>(want.size())};
  itlInit();
  itlCopyImage(&from, &to, nullptr, nullptr, ITL_NEAREST);
  std::vector<COLOR> shot;
  U32 w = 0, h = 0;
  ASSERT_TRUE(PNG_bReadRgb565(run.sShot.c_str(), &shot, &w, &h));
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 480u);
  int nOff = 0, nFirstX = -1, nFirstY = -1;
  for (int y = 3; y < 477; ++y) {
    for (int x = 3; x < 637; ++x) {
      U16 u16Want;
      std::memcpy(&u16Want, &want[(static_cast<size_t>(y) * 640 + x) * 2], 2);
      // A pixel of the display's key colour shows the graphics plane beneath, whatever page draws it.
      if (u16Want == LCD_KEY_COLOR) continue;
      if (shot[static_cast<size_t>(y) * 800 + 160 + x] != u16Want && nOff++ == 0) nFirstX = x, nFirstY = y;
    }
  }
  EXPECT_EQ(nOff, 0) << "first at (" << nFirstX << ", " << nFirstY << ") of the photo; see " << run.sShot;
}

// The sample card's chart with the simulator's start on its lateral buoy carrying a light and a topmark (one
// group), beside which lie a wreck and a named rock. INFO at the cursor lists their English sentences: the unit
// logs each sentence it puts in the window, the view task shows the window's layer, and the screenshot shows the
// window's panel with the position's two lines and a line of text at least for each sentence.
TEST(ChartTaskUnitRun, InfoAtTheCursorDescribesTheChartObjectsInEnglish) {
  // The buoy's chart pixel (420, 150); the command writes the chart's pixels as 48 m at best scale 17.
  constexpr long long kMetres = 48, kBuoyX = 420, kBuoyY = 150;
  ChartViewRun run("unit-chart-describe", -117220 - (kBuoyX - chart_fixture::kLayeredWidth / 2) * kMetres,
                   6532084 - (kBuoyY - chart_fixture::kLayeredHeight / 2) * kMetres, "CMNU,CVEW,ICPM,ICLN,ICLT");
  ASSERT_EQ(run.m_nChartMetres, kMetres) << "the start is no longer on the buoy";
  std::string sOut;
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    ASSERT_NO_FATAL_FAILURE(run.infoRightOfTheBoat(unit, "chart object 154: ", 6));  // as checked below
    sOut = unit.out();
  }
  std::map<int, std::string> sentences;
  const std::regex re("chart object ([0-9]+): ([^\r\n]*)");
  for (auto it = std::sregex_iterator(sOut.begin(), sOut.end(), re); it != std::sregex_iterator(); ++it) {
    sentences[std::stoi((*it)[1].str())] = (*it)[2].str();
  }
  // The rock's sentence names its water level, not its name; the depth area under the cursor is described too.
  const std::map<int, std::string> want = {
      {14, "Green lateral buoy (nun, i.e.conical shape) having light. Green topmark; shape: sphere."},
      {41, "Depth area."},
      {154, "Rocks (always under water/submerged)."},
      {159, "Wreck (dangerous wreck)."}};
  EXPECT_EQ(sentences, want) << sOut;
  run.expectPngClean();
  run.expectInfoPanelLines(want.size() + 2);  // the cursor's latitude and longitude first
}

// The same buoy in the interface language: a first run finishes the quick set-up, the language is written into
// the stopped unit's settings, and INFO at the cursor in the second run gives the buoy's sentence in that
// language (the unit logs the window's bytes as they are, Windows-1252).
struct DescribeLanguage {
  const char *pcName;
  U32 u32Language;
  const char *pcBuoy;
};
void PrintTo(const DescribeLanguage &c, std::ostream *pOut) { *pOut << c.pcName; }
class ChartDescribeLanguageRun : public ::testing::TestWithParam<DescribeLanguage> {};

TEST_P(ChartDescribeLanguageRun, InfoAtTheCursorDescribesTheBuoyInTheLanguage) {
  const DescribeLanguage &c = GetParam();
  constexpr long long kMetres = 48, kBuoyX = 420, kBuoyY = 150;
  ChartViewRun run(std::string("unit-chart-describe-") + c.pcName,
                   -117220 - (kBuoyX - chart_fixture::kLayeredWidth / 2) * kMetres,
                   6532084 - (kBuoyY - chart_fixture::kLayeredHeight / 2) * kMetres, "CMNU,CVEW,ICPM,ICLN,ICLT,SLNG");
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    ASSERT_NO_FATAL_FAILURE(run.enterSimulator(unit));
    run.end(unit);
  }
  ASSERT_TRUE(TEST_bWriteSavedKey(run.sDir, FCID("SLNG"), c.u32Language));
  std::string sOut;
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    ASSERT_TRUE(unit.waitForLine("key SLNG = " + std::to_string(c.u32Language) + " ")) << unit.out();
    run.enterChartView(unit, false);
    ASSERT_NO_FATAL_FAILURE(run.infoRightOfTheBoat(unit, "chart object 14: "));
    sOut = unit.out();
  }
  const std::regex re("chart object 14: ([^\r\n]*)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(sOut, m, re)) << sOut;
  EXPECT_EQ(m[1].str(), c.pcBuoy);
  run.expectPngClean();
}

INSTANTIATE_TEST_SUITE_P(Languages, ChartDescribeLanguageRun,
                         ::testing::Values(DescribeLanguage{"French", 4,
                                                           "Bou\xE9" "e lat\xE9rale (forme: conique) verte ayant un "
                                                           "feu. Voyant vert; forme: sph\xE8re."},
                                          DescribeLanguage{"German", 5,
                                                           "Gr\xFC" "ne Lateralboje (Form: konisch) mit Feuer. "
                                                           "Gr\xFC" "nes Toppzeichen;Kugelform."}),
                         [](const ::testing::TestParamInfo<DescribeLanguage> &info) { return info.param.pcName; });

// ZOOM IN from the start's scale: one step in shows "Overzoom" and the chart at twice its size; seven steps in
// show "No Chart" over the grid; as many steps out again bring the chart back.
struct ZoomCase {
  const char *pcName;
  int nIn, nOut;
};
class ChartZoomUnitRun : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ChartZoomUnitRun, ScaleAndPicture) {
  const ZoomCase &c = GetParam();
  ChartViewRun run(std::string("unit-chart-zoom-") + c.pcName);
  std::string sOut;
  long long llScale = 0, llPpm = 0;
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    ASSERT_FALSE(ChartViewRun::logged(unit.out(), "SNCS").empty()) << unit.out();
    llScale = ChartViewRun::logged(unit.out(), "SNCS").back();
    ASSERT_EQ(llScale, 17) << "the start's scale";
    llPpm = ChartViewRun::logged(unit.out(), "ICPM").back();
    for (int n = 0; n < c.nIn + c.nOut; ++n) {
      const bool bIn = n < c.nIn;
      const long long llWant = ChartViewRun::logged(unit.out(), "SNCS").back() + (bIn ? -1 : 1);
      const std::string sWant = "key SNCS = " + std::to_string(llWant) + " ";
      for (int k = 0; k < 5 && ChartViewRun::logged(unit.out(), "SNCS").back() != llWant; ++k) {
        run.tap(bIn ? kZoomIn : kZoomOut);
        unit.waitForNext(sWant, 3000);
      }
      ASSERT_EQ(ChartViewRun::logged(unit.out(), "SNCS").back(), llWant) << unit.out();
    }
    // The new scale's picture, then its detailed image.
    for (int n = 0; n < 10; ++n) unit.waitForNext("key ICPM = ", 2000);
    run.end(unit);
    sOut = unit.out();
  }
  const long long llFinal = llScale - c.nIn + c.nOut;
  const long long llPpmNow = ChartViewRun::logged(sOut, "ICPM").back();
  if (llFinal == llScale) {
    EXPECT_EQ(llPpmNow, llPpm);
    run.expectChartAtTheBoat();
    run.expectNoCornerText();
  } else if (llFinal == llScale - 1) {
    EXPECT_EQ(llPpmNow, llPpm * 2);
    run.expectCornerText("view_overzoom");
    run.expectChartAtTheBoat();
  } else {
    EXPECT_EQ(llPpmNow, 1LL << (32 - llFinal)) << "the grid's own scale";
    run.expectCornerText("view_no_chart");
  }
}

// The sample card's chart file cut to its first 1,000 bytes: the scan takes it (its map directory is there), the
// first read past the cut is logged once with the file's name and address, and the view leaves the chart out,
// showing the grid and saying the chart could not be read.
TEST(ChartTaskUnitRun, AChartFileCutShortIsLoggedLeftOutAndSaidSo) {
  ChartViewRun run("unit-chart-cut");
  fs::resize_file(run.sDir + "/devroot/slot0/DARAVAZO/CHARTS/CORVAN.NV2", 1000);
  std::string sOut;
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    ASSERT_TRUE(unit.waitForLine("could not be read at address")) << unit.out();
    for (int n = 0; n < 10; ++n) unit.waitForNext("key ICPM = ", 2000);
    run.end(unit);
    sOut = unit.out();
  }
  const std::regex re("chart file CORVAN\\.NV2 could not be read at address ([0-9]+); left out until the card changes");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(sOut, m, re)) << sOut;
  EXPECT_GE(std::stoul(m[1].str()), 1000u);
  EXPECT_EQ(sOut.find("could not be read at address", sOut.find("could not be read at address") + 1), std::string::npos)
      << "logged again";
  run.expectCornerText("view_chart_not_read");
}

INSTANTIATE_TEST_SUITE_P(Zoom, ChartZoomUnitRun,
                         ::testing::Values(ZoomCase{"in_once", 1, 0}, ZoomCase{"in_seven", 7, 0},
                                           ZoomCase{"in_seven_out_seven", 7, 7}),
                         [](const auto &info) { return std::string(info.param.pcName); });

// The sample chart with its land mirrored onto its eastern edge, ten kilometres ahead of the simulator's boat
// (heading east-north-east from column 600 of the chart), and the bird's-eye view: no terrain dataset, so the
// perspective layer shows the highway view of the chart: sky in entry 97 above the horizon rows, ground in entry
// 96 below with the land and grid drawn on it, the compass band and the boat of the navigation overlay, and
// 'IBP3' FALSE. The entries are those of the palette the unit's 'SPAL' installs.
TEST(ChartTaskUnitRun, BirdsEyeViewShowsTheHighwayView) {
  using namespace chart_fixture;
  LayeredChart chart = SampleChart();
  ChartFeature east = chart.layers[0].features[0];
  for (Polyline &part : east.parts) {
    for (auto &pt : part) pt.first = kLayeredWidth - pt.first;
  }
  chart.layers[0].features.push_back(east);
  ChartViewRun run("unit-highway-view", chart, -117220 - 600 * kLayeredMetresPerPixel, "CMNU,CVEW,IBP3,SPAL");
  const std::string sShot = run.sShot;
  std::string sOut;
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    ASSERT_NO_FATAL_FAILURE(run.enterSimulator(unit));
    bool bView = false;
    for (int n = 0; n < 30 && !bView; ++n) {
      bView = unit.out().rfind("key CVEW = 23 ") != std::string::npos &&
              unit.out().rfind("key CVEW = 23 ") >= unit.out().rfind("key CVEW = ");
      if (bView) break;
      run.tap(kView);
      unit.waitForNext("key CVEW = ", 3000);
    }
    ASSERT_TRUE(bView) << unit.out();
    EXPECT_TRUE(unit.waitForLine("total number of folders found in device 0")) << unit.out();
    EXPECT_TRUE(unit.waitForLine("key IBP3 = 0 ")) << unit.out();
    for (int n = 0; n < 3; ++n) unit.waitForNext("key IBP3 = ", 2000);
    run.end(unit);
    sOut = unit.out();
  }
  EXPECT_EQ(sOut.find("key IBP3 = 1 "), std::string::npos);
  // The palette: the last 'SPAL' the unit logged; without one the initial table, which is the white one's.
  U32 u32Palette = 1;
  const std::regex palLine(R"(key SPAL = (\d+) )");
  for (std::sregex_iterator it(sOut.begin(), sOut.end(), palLine), end; it != end; ++it) {
    u32Palette = static_cast<U32>(std::stoul((*it)[1]));
  }
  const COLOR ground = T_CHART_pPaletteNavColours(u32Palette)[96 - CHART_PALETTE_NAV_FIRST];
  const COLOR sky = T_CHART_pPaletteNavColours(u32Palette)[97 - CHART_PALETTE_NAV_FIRST];
  const COLOR *pcolChart = T_CHART_pPaletteChartColours(u32Palette);
  ASSERT_NE(ground, sky);

  EXPECT_EQ(system(("pngcheck -q " + sShot + " > /dev/null").c_str()), 0) << sShot;
  std::vector<COLOR> shot;
  U32 w = 0, h = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h));
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 480u);
  auto at = [&](int x, int y) { return shot[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)]; };
  // Sky: the rows above the horizon's table (rows 385 to 479 counted upward) in entry 97, between the compass
  // band (its labels reach row 420) and the simulator's notice at the top (from row 440).
  int nSkyOff = 0;
  for (int y = 422; y <= 438; y += 4) {
    for (int x = 170; x < 790; x += 20) nSkyOff += at(x, y) != sky;
  }
  EXPECT_LE(nSkyOff, 10) << std::hex << "sky 0x" << sky << "; see " << sShot;
  // Below the horizon: ground in entry 96 the most common colour, with the chart's land (entry 26 of the
  // chart's colours) and the grid (entries 16-18) drawn over it in perspective.
  std::map<COLOR, int> below;
  for (int y = 10; y < 370; y += 3) {
    for (int x = 170; x < 790; x += 3) ++below[at(x, y)];
  }
  const auto most = std::max_element(below.begin(), below.end(),
                                     [](const auto &a, const auto &b) { return a.second < b.second; });
  EXPECT_EQ(most->first, ground) << std::hex << "ground 0x" << ground << "; see " << sShot;
  EXPECT_EQ(below.count(sky), 0u) << "sky below the horizon; see " << sShot;
  const auto count = [&](COLOR c) { return below.count(c) != 0 ? below.at(c) : 0; };
  EXPECT_GE(count(pcolChart[26]), 50) << "the land; see " << sShot;
  EXPECT_GE(count(pcolChart[16]) + (pcolChart[17] != pcolChart[16] ? count(pcolChart[17]) : 0) +
                (pcolChart[18] != pcolChart[16] && pcolChart[18] != pcolChart[17] ? count(pcolChart[18]) : 0),
            20)
      << "the grid; see " << sShot;
  // The navigation overlay on top: the compass band's posts and labels standing in the sky above the horizon,
  // and the boat's wire model around the reference point ahead of the bottom edge.
  int nBand = 0;
  for (int y = 388; y < 420; ++y) {
    for (int x = 200; x < 790; ++x) nBand += at(x, y) != sky;
  }
  EXPECT_GE(nBand, 100) << "the compass band; see " << sShot;
  int nBoat = 0;
  for (int y = 60; y < 150; ++y) {
    for (int x = 470; x < 560; ++x) nBoat += at(x, y) != ground && at(x, y) != sky;
  }
  EXPECT_GE(nBoat, 40) << "the boat model; see " << sShot;
}

}  // namespace

// The generator's sample lake on a card in slot 0 and the sample chart command's chart, centred on the lake, as the
// internal store's test chart: a lake-chart card is not scanned for vector charts, and the view is chosen from the
// built-in charts, the lake drawn into it. The simulator starts at the lake's middle (45 N 93 W).
class LakeViewRun : public ChartViewRun {
 public:
  explicit LakeViewRun(const std::string &sName) : ChartViewRun(sName, 0, 0, "CMNU,CVEW,ICPM,ICLN,ICLT,SNCS,ILAT,ILON") {
    namespace fs = std::filesystem;
    const POSITION pos = {45.0, -93.0};
    nv_DegrToMeter(&pos, &m_ptLake);
    const std::string sDevRoot = sDir + "/devroot";
    fs::remove_all(sDir + "/devroot/slot0");
    fs::create_directories(sDevRoot + "/slot0");
    LAKE_SAMPLE_vWrite(sDevRoot + "/slot0/");
    TEST_vInsertCard(sDevRoot);
    fs::create_directories(sDir + "/DARAVAZO/CHARTS");
    const std::string sCommand = TEST_buildPath(CORVAN_SAMPLE_CHART_COMMAND_IN_BUILD) + " '" + sDir +
                                 "/DARAVAZO/CHARTS/TST55F12.nv2' " + std::to_string(m_ptLake.x) + " " +
                                 std::to_string(m_ptLake.y) + " 17 > /dev/null";
    EXPECT_EQ(std::system(sCommand.c_str()), 0) << sCommand;
  }
  // A first run makes the unit's settings; the simulator's start is then put at the lake's middle, or east of it.
  void startAtTheLake(double dLongitudeEast = 0) {
    if (dLongitudeEast != 0) {
      const POSITION pos = {45.0, -93.0 + dLongitudeEast};
      nv_DegrToMeter(&pos, &m_ptLake);
    }
    {
      UnitProcess unit({"quit_sec", "300"}, sDir);
      ASSERT_NO_FATAL_FAILURE(enterSimulator(unit));
      end(unit);
    }
    ASSERT_TRUE(TEST_bWriteSavedKey(sDir, FCID("SNLT"), static_cast<U32>(m_ptLake.y)));
    ASSERT_TRUE(TEST_bWriteSavedKey(sDir, FCID("SNLN"), static_cast<U32>(m_ptLake.x)));
  }
  // One run from the saved settings: the chart view, zoomed by nSteps (in when negative: 'SNCS' down), its
  // detailed image drawn, then the run ended (its screenshot written). The 'SNCS' the run ends at.
  long long runAtScale(int nSteps) {
    UnitProcess unit({"quit_sec", "300"}, sDir);
    enterChartView(unit, false);
    EXPECT_TRUE(unit.waitForLine("T_CHART: lake-chart source card 0")) << unit.out();
    EXPECT_FALSE(logged(unit.out(), "SNCS").empty()) << unit.out();
    if (logged(unit.out(), "SNCS").empty()) return 0;
    for (int n = 0; n < std::abs(nSteps); ++n) {
      const long long llWant = logged(unit.out(), "SNCS").back() + (nSteps < 0 ? -1 : 1);
      for (int k = 0; k < 5 && logged(unit.out(), "SNCS").back() != llWant; ++k) {
        tap(nSteps < 0 ? kZoomIn : kZoomOut);
        unit.waitForNext("key SNCS = " + std::to_string(llWant) + " ", 3000);
      }
      EXPECT_EQ(logged(unit.out(), "SNCS").back(), llWant) << unit.out();
    }
    for (int n = 0; n < 10; ++n) unit.waitForNext("key ICPM = ", 2000);
    end(unit);
    return logged(unit.out(), "SNCS").back();
  }
  // The lake in the screenshot: its pixels around the screen's centre (480, 240), clear of the boat and its
  // heading line, in the colours of the lake library's own render of the sample (the golden picture, centred on
  // the lake), at least four of them (land, the shallow band, deeper bands, contour lines); the shallow band's
  // ring centred where the lake's middle lies from the boat's last position at the view's scale. The ring's width
  // in screen pixels.
  int expectLakeAtTheCentre(const char *pcWhat) {
    std::vector<COLOR> shot, golden;
    U32 w = 0, h = 0, gw = 0, gh = 0;
    EXPECT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h)) << sShot;
    EXPECT_TRUE(PNG_bReadRgb565(TEST_sourcePath("tests/lakechart/data/render_8m.png").c_str(), &golden, &gw, &gh));
    if (w != 800 || h != 480 || gw != 800 || gh != 480) return 0;
    const std::set<COLOR> lakeColours(golden.begin(), golden.end());
    const COLOR shallow = golden[240 * 800 + 332];  // the western shore's shallow band on the middle row
    std::map<COLOR, int> seen;
    int nAll = 0, nLake = 0;
    for (U32 y = 80; y < 400; ++y) {
      for (U32 x = 320; x < 640; ++x) {
        if (std::abs(static_cast<int>(x) - 480) < 25 && y < 260) continue;  // the boat and its heading line
        const COLOR c = shot[y * 800 + x];
        ++nAll;
        if (lakeColours.count(c) != 0) ++nLake, ++seen[c];
      }
    }
    size_t nColours = 0;
    for (const auto &[c, n] : seen) nColours += n >= 20;
    EXPECT_GE(nLake * 100, nAll * 95) << pcWhat << ": " << nLake << " of " << nAll
                                      << " points in the lake's colours; see " << sShot;
    EXPECT_GE(nColours, 4u) << pcWhat << ": the lake's colours shown; see " << sShot;
    // The ring's box, right of the data boxes and below the mode's label.
    int x0 = 800, x1 = -1, y0 = 480, y1 = -1;
    for (int y = 45; y < 480; ++y) {
      for (int x = 165; x < 800; ++x) {
        if (shot[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] != shallow) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    EXPECT_GT(x1, x0) << pcWhat << ": no shallow band; see " << sShot;
    std::ifstream in(sDir + "/unit.log");
    const std::string sOut((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto ppm = logged(sOut, "ICPM"), lon = logged(sOut, "ILON"), lat = logged(sOut, "ILAT");
    EXPECT_TRUE(!ppm.empty() && !lon.empty() && !lat.empty()) << sOut;
    if (x1 <= x0 || ppm.empty() || lon.empty() || lat.empty()) return 0;
    const double dPixelsPerMM = static_cast<double>(ppm.back()) / (1 << 20);
    EXPECT_NEAR((x0 + x1) / 2.0, 480.0 + (m_ptLake.x - lon.back()) * dPixelsPerMM, 6.0) << pcWhat << "; see " << sShot;
    EXPECT_NEAR((y0 + y1) / 2.0, 240.0 + (lat.back() - m_ptLake.y) * dPixelsPerMM, 6.0) << pcWhat << "; see " << sShot;
    return x1 - x0;
  }
  POINT m_ptLake = {0, 0};
};

// The chart view at the lake shows the lake at the view's centre and scale; ZOOM IN one step draws it twice as
// large (a finer level), ZOOM OUT two steps from there half as large; each run ends at its scale.
// INFO with the cursor on the sample lake's 10-foot contour, east of the middle: the window's lake texts start with
// the contour's depth, and the screenshot shows the window's panel with the position's two lines and the texts.
TEST(ChartTaskUnitRun, LakeInfoAtAContourGivesItsDepthFirst) {
  LakeViewRun run("unit-chart-lake-info");
  // The contour crosses the middle row 369 m east of the middle; the boat 360 m east, the cursor a pixel further.
  ASSERT_NO_FATAL_FAILURE(run.startAtTheLake(0.0045677));
  std::string sOut;
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit, false);
    EXPECT_TRUE(unit.waitForLine("T_CHART: lake-chart source card 0")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.infoRightOfTheBoat(unit, "lake text: "));
    sOut = unit.out();
  }
  std::vector<std::string> texts;
  const std::regex re("lake text: ([^\r\n]*)");
  for (auto it = std::sregex_iterator(sOut.begin(), sOut.end(), re); it != std::sregex_iterator(); ++it) {
    texts.push_back((*it)[1].str());
  }
  ASSERT_FALSE(texts.empty()) << sOut;
  EXPECT_EQ(texts[0], "10 feet ") << sOut;
  run.expectPngClean();
  run.expectInfoPanelLines(texts.size() + 2);  // the cursor's latitude and longitude first
}

// The lake list (Chart > Lake List) of the sample card, in its first order (names A to F): Crane Lake, with its
// county and acres in the details; picking it puts the cursor on it. The run ends with the list open again, its
// details in the screenshot.
TEST(ChartTaskUnitRun, LakeListPickerShowsCountyAndAcresAndPicksALake) {
  LakeViewRun run("unit-chart-lake-list");
  const POSITION posCrane = {45.005, -92.99};
  POINT ptCrane{};
  nv_DegrToMeter(&posCrane, &ptCrane);
  const std::string sDetails = "navmgr: lake 2 details \"90 Acres\" \"Itasca County\"";
  {
    UnitProcess unit({"quit_sec", "300"}, run.sDir);
    run.enterChartView(unit);
    ASSERT_TRUE(unit.waitForLine("T_CHART: lake-chart source card 0")) << unit.out();
    // The list opened and Crane Lake highlighted (down from the sort row when that is highlighted).
    auto openList = [&] {
      ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.tap(u16Key); }, "Chart")) << unit.out();
      ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { run.tap(kDown); }, "Lake List")) << unit.out();
      bool bOpen = false;
      for (int n = 0; n < 5 && !bOpen; ++n) {
        // The menu closes before its action runs: the list comes seconds after the key.
        run.tap(kRight);
        if (!unit.waitForNext("navmgr: lake list open, 1 lakes", 8000)) continue;
        bOpen = unit.waitForNext(sDetails, 1500);
        if (!bOpen) {
          run.tap(kDown);
          bOpen = unit.waitForNext(sDetails, 3000);
        }
      }
      ASSERT_TRUE(bOpen) << unit.out();
    };
    ASSERT_NO_FATAL_FAILURE(openList());
    const size_t nBefore = ChartViewRun::logged(unit.out(), "ICLN").size();
    for (int n = 0; n < 5 && ChartViewRun::logged(unit.out(), "ICLN").size() == nBefore; ++n) {
      run.tap(kRight);
      unit.waitForNext("key ICLN = ", 3000);
    }
    for (int n = 0; n < 3; ++n) unit.waitForNext("key ICLT = ", 1000);
    const std::vector<long long> lon = ChartViewRun::logged(unit.out(), "ICLN");
    const std::vector<long long> lat = ChartViewRun::logged(unit.out(), "ICLT");
    ASSERT_FALSE(lon.empty() || lat.empty()) << unit.out();
    EXPECT_NEAR(lon.back(), ptCrane.x, 2) << "the cursor on Crane Lake";
    EXPECT_NEAR(lat.back(), ptCrane.y, 2) << "the cursor on Crane Lake";
    ASSERT_NO_FATAL_FAILURE(openList());
    for (int n = 0; n < 3; ++n) unit.waitForNext("showing view", 1000);
    run.end(unit);
  }
  run.expectPngClean();
  // The lake's row and its two detail lines, as a run showed them.
  const std::string sGolden = TEST_sourcePath("tests/chart/charttask/data/unit_lake_list.png");
  run.expectSameText(sGolden, 362, 124, 500, 141);  // "Crane Lake"
  run.expectSameText(sGolden, 300, 406, 470, 434);  // "Itasca County"
  run.expectSameText(sGolden, 300, 436, 420, 464);  // "90 Acres"
}

TEST(ChartTaskUnitRun, LakeChartCardShowsTheLakeAtEachScale) {
  LakeViewRun run("unit-chart-lake");
  ASSERT_NO_FATAL_FAILURE(run.startAtTheLake());
  EXPECT_EQ(run.runAtScale(0), 17);
  run.expectPngClean();
  const int nAt17 = run.expectLakeAtTheCentre("scale 17");
  EXPECT_EQ(run.runAtScale(-1), 16);
  const int nAt16 = run.expectLakeAtTheCentre("scale 16");
  EXPECT_EQ(run.runAtScale(2), 18);
  const int nAt18 = run.expectLakeAtTheCentre("scale 18");
  EXPECT_GT(nAt17, 60) << run.sShot;
  EXPECT_NEAR(nAt16, 2 * nAt17, 0.1 * nAt17) << "zoomed in";
  EXPECT_NEAR(nAt18, nAt17 / 2.0, 0.1 * nAt17) << "zoomed out";
}


