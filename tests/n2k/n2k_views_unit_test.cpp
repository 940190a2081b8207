// The running unit fed by the gateway script shows the boat's instruments in its four NMEA 2000 views: VIEW steps
// through them, and each picture shows the values the script sent, converted to the user's units as GNU units
// converts them, drawn where and as large as the unit's own readout windows draw them.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../sonar/unit_picture.h"
#include "draw/truetype.h"
#include "gnu_units.h"
#include "n2k/n2k_data.h"
#include "n2k/n2k_views.h"
#include "n2k_unit_run.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"
#include "unit_settings.h"
#include "view/view.h"

namespace {

constexpr unsigned short kExit = 30, kView = 28, kDown = 108, kRight = 49;

// What the gateway sends: each sender's description and its items, a value in the unit the wire carries for it
// (in GNU units' notation, %g the value).
struct Item {
  DATA_ID id;
  double dValue;
  const char *pcWire;
};
struct Sender {
  const char *pcName, *pcSource;
  double dEvery;
  std::vector<Item> items;
};
const Sender kBoat[] = {
    {"depth", "GATEWAY\\nPVK,DPT200,Instance 0\\n1011020061", 1.0, {{DI_DEPTH, 12.5, "%g m"}}},
    {"temperature", "GATEWAY\\nPVK,TMP100,Instance 0\\n1011020062", 1.0,
     {{DI_SEA_TEMPERATURE, 18, "tempC(%g)"}, {DI_AIR_TEMPERATURE_OUTSIDE, 22, "tempC(%g)"}}},
    {"log", "GATEWAY\\nPVK,SPD2000,Instance 0\\n1011020060", 1.0, {{DI_SPEED_THROUGH_WATER, 18, "%g km/hr"}}},
    {"gps", "GATEWAY\\nPVK,GPS150,Instance 0\\n1011020067", 1.0,
     {{DI_SPEED_OVER_GROUND_GPS_SPEED, 20, "%g km/hr"}, {DI_COURSE_OVER_GROUND_TRUE, 45, "%g degree"}}},
    {"compass", "GATEWAY\\nPVK,CMP10,Instance 0\\n1011020068", 1.0, {{DI_HEADING_TRUE, 45, "%g degree"}}},
    {"engine1", "GATEWAY\\nPVK,ENG500,Instance 0\\n1011020063", 0.5,
     {{DI_ENGINE0_RPM, 3500, "%g rpm"}, {DI_ENGINE0_OIL_PRESSURE, 300, "%g kPa"},
      {DI_ENGINE0_TEMPERATURE, 85, "tempC(%g)"}}},
    // The second engine's sender sends the first engine's ids: the unit files them under the next ones.
    {"engine2", "GATEWAY\\nPVK,ENG500,Instance 1\\n1011020064", 0.5,
     {{DI_ENGINE0_RPM, 2100, "%g rpm"}, {DI_ENGINE0_OIL_PRESSURE, 320, "%g kPa"},
      {DI_ENGINE0_TEMPERATURE, 88, "tempC(%g)"}}},
    {"tank1", "GATEWAY\\nPVK,TNK10,Instance 0\\n1011020065", 2.0, {{DI_TANK_FUEL0_LEVEL, 0.25, "%g"}}},
    {"tank2", "GATEWAY\\nPVK,TNK10,Instance 1\\n1011020066", 2.0, {{DI_TANK_FUEL0_LEVEL, 0.75, "%g"}}},
};

// The scenario file gateway.py plays (all values single-precision floats).
std::string scenarioJson() {
  std::string s = R"({"heartbeat": 1.0, "senders": [)";
  for (const Sender &sender : kBoat) {
    if (&sender != kBoat) s += ", ";
    char ac[160];
    std::snprintf(ac, sizeof ac, R"({"name": "%s", "source": "%s", "every": %g, "items": [)", sender.pcName,
                  sender.pcSource, sender.dEvery);
    s += ac;
    for (const Item &item : sender.items) {
      if (&item != sender.items.data()) s += ", ";
      std::snprintf(ac, sizeof ac, R"({"id": %u, "value": %.9g, "float": true, "type": 28})", item.id, item.dValue);
      s += ac;
    }
    s += "]}";
  }
  return s + "]}";
}

// The value the sender of that name sent for the id, in its wire unit ("12.5 m").
std::string sentQuantity(const char *pcSender, DATA_ID id) {
  for (const Sender &sender : kBoat) {
    if (std::string(sender.pcName) != pcSender) continue;
    for (const Item &item : sender.items) {
      if (item.id != id) continue;
      char ac[64];
      std::snprintf(ac, sizeof ac, item.pcWire, item.dValue);
      return ac;
    }
  }
  return "";
}

// The unit's own readout windows, here in the test: they draw a text where and as large as the unit draws it.
struct Windows {
  Windows() {
    G_TRUETYPE_bInit();
    U_FONTS_vSelectFontSet(static_cast<LANGUAGE>(0));  // the English the unit starts in
    CNMEA2kData::pGetInstance()->vInitiaze();
    // A first frame makes each view's windows (with nothing to show).
    for (CView *p : std::initializer_list<CView *>{&gauge, &engine, &one}) {
      TestBitmap b(800, 480);
      p->Draw(b.p(), 0, 0);
    }
  }
  CDigitalWnd &of(U32 u32Layer) {
    switch (u32Layer) {
      case N2K_GAUGE_VIEW_LAYER: return gauge.m_DigitalWnd;
      case N2K_ENGINE_VIEW_LAYER: return engine.m_DigitalWnd;
      case N2K_ONE_ENGINE_VIEW_LAYER: return one.m_DigitalWnd;
      default: return data.m_DigitalWnd;
    }
  }
  CMarunNMEA2KGaugeView gauge;
  CMarunNMEA2KEngineView engine;
  CMarunNMEA2KOneEngineView one;
  CMarunNMEA2KDataView data;
};

// How well the screen shows a text the window draws: the share of the text's solid pixels (those the text alone
// paints in its colour) the screen shows in that colour, and the share of the untouched pixels around it (within
// a pixel of the text) the screen shows in it. The right text gives 1 and 0, but for what is drawn over it (the
// compass cards' marks cover part of the gauge view's temperature units: 0.93); a digit off strays by some 4 % or
// more (12.6 or 12.3 for 12.5: about 0.9 and 0.04).
struct Likeness {
  double dSolid = 0, dStray = 1;
  bool shown() const { return dSolid >= 0.9 && dStray <= 0.01; }
};
Likeness likeness(const std::vector<COLOR> &screen, const std::function<void(BITMAP *)> &draw) {
  constexpr COLOR kPaper = 0xF81F;
  TestBitmap text(800, 480, kPaper);
  draw(text.p());
  std::map<COLOR, size_t> colours;
  PIXEL x0 = 800, x1 = -1, y0 = 480, y1 = -1;
  for (PIXEL y = 0; y < 480; ++y) {
    for (PIXEL x = 0; x < 800; ++x) {
      if (text.at(x, y) == kPaper) continue;
      ++colours[text.at(x, y)];
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  Likeness l;
  if (colours.empty()) return l;
  const COLOR ink = std::max_element(colours.begin(), colours.end(), [](auto &a, auto &b) {
                      return a.second < b.second;
                    })->first;
  size_t nSolid = 0, nSolidShown = 0, nAround = 0, nStray = 0;
  for (PIXEL y = std::max<PIXEL>(0, y0 - 1); y <= std::min<PIXEL>(479, y1 + 1); ++y) {
    for (PIXEL x = std::max<PIXEL>(0, x0 - 1); x <= std::min<PIXEL>(799, x1 + 1); ++x) {
      const bool bInk = screen[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)] == ink;
      if (text.at(x, y) == ink) {
        ++nSolid;
        nSolidShown += bInk;
      } else if (text.at(x, y) == kPaper) {
        ++nAround;
        nStray += bInk;
      }
    }
  }
  l.dSolid = static_cast<double>(nSolidShown) / static_cast<double>(nSolid);
  l.dStray = nAround == 0 ? 0 : static_cast<double>(nStray) / static_cast<double>(nAround);
  return l;
}

// A text a view must show: a value (the item a sender sent, in the user's unit, as printf formats it) or a unit.
struct Shown {
  U32 u32Layer, u32Slot;
  enum { VALUE, UNIT, FITTED_UNIT } kind;
  const char *pcSender;
  DATA_ID id;
  const char *pcUnit;  // GNU units' name of the user's unit, or the unit text
  const char *pcFormat;
  std::string text() const {
    if (kind != VALUE) return pcUnit;
    const double d = TEST_gnuUnits(sentQuantity(pcSender, id), pcUnit);
    char ac[32];
    std::snprintf(ac, sizeof ac, pcFormat, d);
    return ac;
  }
  std::function<void(BITMAP *)> drawing(Windows &w) const {
    CDigitalWnd &wnd = w.of(u32Layer);
    const std::string s = text();
    const U32 u32Slot = this->u32Slot;
    switch (kind) {
      case VALUE: return [&wnd, s, u32Slot](BITMAP *p) { wnd.DrawValue(p, s.c_str(), 0u, u32Slot); };
      case UNIT: return [&wnd, s, u32Slot](BITMAP *p) { wnd.DrawUnit(p, s.c_str(), u32Slot); };
      default: break;
    }
    // The data view fits title and unit together.
    char acTitle[CNMEA2kData::UNIT_TEXT_SIZE] = {};
    CNMEA2kData::pGetInstance()->bGetName(id, acTitle);
    const std::string sTitle = acTitle;
    return [&wnd, s, sTitle, u32Slot](BITMAP *p) {
      U32 u32T = 0, u32U = 0;
      wnd.CalcFontSize(u32Slot, sTitle.c_str(), s.c_str(), &u32T, &u32U);
      wnd.DrawUnit(p, s.c_str(), u32Slot, u32U);
    };
  }
};

constexpr U32 kData = N2K_DATA_VIEW_LAYER, kGauge = N2K_GAUGE_VIEW_LAYER, kEngine = N2K_ENGINE_VIEW_LAYER,
              kOne = N2K_ONE_ENGINE_VIEW_LAYER;
const Shown kMetric[] = {
    {kData, 0, Shown::VALUE, "depth", DI_DEPTH, "m", "%.1f"},
    {kData, 0, Shown::FITTED_UNIT, "depth", DI_DEPTH, "m", nullptr},
    {kData, 1, Shown::VALUE, "temperature", DI_AIR_TEMPERATURE_OUTSIDE, "tempC", "%.1f"},
    {kData, 1, Shown::FITTED_UNIT, "temperature", DI_AIR_TEMPERATURE_OUTSIDE, "\xBA" "C", nullptr},
    {kData, 5, Shown::VALUE, "log", DI_SPEED_THROUGH_WATER, "km/hr", "%.1f"},
    {kGauge, 5, Shown::VALUE, "log", DI_SPEED_THROUGH_WATER, "km/hr", "%.1f"},
    {kGauge, 7, Shown::VALUE, "temperature", DI_SEA_TEMPERATURE, "tempC", "%.1f"},
    {kGauge, 7, Shown::UNIT, "temperature", DI_SEA_TEMPERATURE, "\xBA" "C", nullptr},
    {kGauge, 9, Shown::VALUE, "compass", DI_HEADING_TRUE, "degree", "%.1f"},
    {kEngine, 6, Shown::VALUE, "engine1", DI_ENGINE0_RPM, "rpm", "%.0f"},
    {kEngine, 7, Shown::VALUE, "engine2", DI_ENGINE0_RPM, "rpm", "%.0f"},
    {kEngine, 3, Shown::VALUE, "engine1", DI_ENGINE0_TEMPERATURE, "tempC", "%.1f"},
    {kEngine, 4, Shown::VALUE, "engine2", DI_ENGINE0_TEMPERATURE, "tempC", "%.1f"},
    {kOne, 6, Shown::VALUE, "engine1", DI_ENGINE0_RPM, "rpm", "%.0f"},
};
// With 'SUTE' in Fahrenheit and the depth in feet.
const Shown kImperial[] = {
    {kData, 0, Shown::VALUE, "depth", DI_DEPTH, "ft", "%.1f"},
    {kData, 0, Shown::FITTED_UNIT, "depth", DI_DEPTH, "ft", nullptr},
    {kData, 1, Shown::VALUE, "temperature", DI_AIR_TEMPERATURE_OUTSIDE, "tempF", "%.1f"},
    {kGauge, 7, Shown::VALUE, "temperature", DI_SEA_TEMPERATURE, "tempF", "%.1f"},
    {kGauge, 7, Shown::UNIT, "temperature", DI_SEA_TEMPERATURE, "\xBA" "F", nullptr},
};

// The engine views' left bar (the first tank) filled to its level + 0.072 of its 234 rows from row 198 up.
std::string barFault(const std::vector<COLOR> &screen, double dLevel) {
  constexpr COLOR kBarBlue = 0x2254;
  auto blue = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < 300; ++x) n += screen[static_cast<size_t>(479 - y) * 800 + x] == kBarBlue;
    }
    return n;
  };
  const int top = 198 + static_cast<int>((dLevel + 0.072) * 234);
  if (blue(top - 3, top) == 0) return "the bar stops below row " + std::to_string(top);
  if (blue(top, 432) != 0) return "the bar passes row " + std::to_string(top);
  return "";
}

// What the picture of the layer fails to show ("" when it shows all).
std::string pictureFault(const std::string &sPicture, U32 u32Layer, Windows &w, const Shown *pBegin,
                         const Shown *pEnd) {
  const std::vector<COLOR> pixels = screen(sPicture);
  std::string sFault;
  for (const Shown *p = pBegin; p != pEnd; ++p) {
    if (p->u32Layer != u32Layer) continue;
    const Likeness l = likeness(pixels, p->drawing(w));
    if (!l.shown()) {
      sFault += "slot " + std::to_string(p->u32Slot) + " lacks \"" + p->text() + "\" (solid " +
                std::to_string(l.dSolid) + ", stray " + std::to_string(l.dStray) + "); ";
    }
  }
  if (u32Layer == kEngine || u32Layer == kOne) {
    const double dLevel = TEST_gnuUnits(sentQuantity("tank1", DI_TANK_FUEL0_LEVEL), "1");
    const std::string s = barFault(pixels, dLevel);
    if (!s.empty()) sFault += s + "; ";
  }
  return sFault.empty() ? "" : sFault + "in " + sPicture;
}

// The layer the view task last said it shows; -1 before any.
int shownLayer(const UnitProcess &unit) {
  const size_t at = unit.out().rfind("showing view ");
  return at == std::string::npos ? -1 : std::atoi(unit.out().c_str() + at + 13);
}

// VIEW pressed until the view task shows the layer; each press waits for its answer, a lost one is pressed again.
bool stepTo(UnitProcess &unit, Keypad &keypad, U32 u32Layer) {
  for (int n = 0; n < 40 && shownLayer(unit) != static_cast<int>(u32Layer); ++n) {
    const size_t before = unit.lines("showing view ");
    keypad.tap(kView);
    unit.waitForLines("showing view ", before + 1, TEST_scaledMs(5000));
  }
  return shownLayer(unit) == static_cast<int>(u32Layer);
}

// EXIT pressed until the quick set-up a first start opens over the view is gone (it takes the keys till then).
bool closeQuickSetup(UnitProcess &unit, Keypad &keypad) {
  // A slow unit (a sanitizer build) opens it seconds after the data come: it is waited for, then its screen.
  if (!unit.waitForLines("key CMNU = 1 ", 1, TEST_scaledMs(60000))) return false;
  for (int n = 0; n < 10 && !TEST_bLastScreenHas(unit.out(), QUICK_CONFIGURE_LAYER); ++n) {
    unit.waitForNext("showing view", TEST_scaledMs(1500));
  }
  for (int n = 0; n < 20 && TEST_bLastScreenHas(unit.out(), QUICK_CONFIGURE_LAYER); ++n) {
    keypad.tap(kExit);
    while (unit.waitForNext("showing view", TEST_scaledMs(1500))) {
      if (!TEST_bLastScreenHas(unit.out(), QUICK_CONFIGURE_LAYER)) return true;
    }
  }
  return !TEST_bLastScreenHas(unit.out(), QUICK_CONFIGURE_LAYER);
}

// The view shown in VIEW's rotation: its "Views" row set to "Visible" unless the unit has made it so (the data and
// gauge views are visible by default once the data have come, which may be before or after this looks).
bool makeVisible(UnitProcess &unit, Keypad &keypad, const char *pcTitle, const std::string &sKey) {
  const std::string sMark = "key " + sKey + " = ";
  auto visible = [&] {
    const size_t at = unit.out().rfind(sMark);
    return at != std::string::npos && unit.out().compare(at + sMark.size(), 2, "1 ") == 0;
  };
  auto press = [&](unsigned short u16Key) { keypad.tap(u16Key); };
  bool bOpened = false;
  // A row registered while the tab shows can leave a press unanswered: the tab is opened again.
  for (int n = 0; n < 3 && !visible(); ++n) {
    bOpened = TEST_openMainMenuTab(unit, press, "Views") || bOpened;
    if (bOpened && TEST_stepMenuTo(unit, [&] { press(kDown); }, pcTitle)) {
      keypad.tapUntil(unit, kRight, sMark + "1 ", TEST_scaledMs(3000), 2);
    }
  }
  const bool bVisible = visible();
  return (!bOpened || keypad.tapUntil(unit, kExit, "key CMNU = 0 ", TEST_scaledMs(3000), 6)) && bVisible;
}

// Pictures of the current view until one shows everything (the senders' first values take a few seconds to
// arrive), bounded; the last fault when none does.
std::string showsAll(UnitProcess &unit, U32 u32Layer, Windows &w, const Shown *pBegin, const Shown *pEnd) {
  std::string sFault = "no picture";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(30000));
  for (int n = 0; n < 20 && std::chrono::steady_clock::now() < deadline; ++n) {
    const std::string sPicture = unit.picture();
    if (sPicture.empty()) return "no picture written: " + unit.out();
    sFault = pictureFault(sPicture, u32Layer, w, pBegin, pEnd);
    if (sFault.empty()) return "";
    // A few more frames: the sonar model's commands come several times a second.
    for (int i = 0; i < 4; ++i) unit.waitForNext("sonar model: command", 5000);
  }
  return sFault;
}

TEST(UnitN2kViews, VIEWStepsThroughTheFourViewsAndEachShowsTheSentValuesInTheUsersUnits) {
  if (std::isnan(TEST_gnuUnits("1 m", "ft"))) GTEST_SKIP() << "GNU units is not installed (scripts/install-deps.sh)";
  Windows w;
  // The windows here draw the texts as the unit does: a wrong value or unit looks unlike the right one.
  {
    TestBitmap b(800, 480, 0xFFFF);
    w.data.m_DigitalWnd.DrawValue(b.p(), "12.5", 0u, 0);
    std::vector<COLOR> pixels(800 * 480);
    std::copy_n(G_BITMAP_pcolPixels(b.p()), pixels.size(), pixels.begin());
    EXPECT_TRUE(likeness(pixels, [&](BITMAP *p) { w.data.m_DigitalWnd.DrawValue(p, "12.5", 0u, 0); }).shown());
    EXPECT_FALSE(likeness(pixels, [&](BITMAP *p) { w.data.m_DigitalWnd.DrawValue(p, "12.6", 0u, 0); }).shown());
    EXPECT_FALSE(likeness(pixels, [&](BITMAP *p) { w.data.m_DigitalWnd.DrawValue(p, "13.5", 0u, 0); }).shown());
    EXPECT_FALSE(likeness(pixels, [&](BITMAP *p) { w.data.m_DigitalWnd.DrawValue(p, "12.3", 0u, 0); }).shown());
  }

  const std::string sName = "unit-n2k-views";
  setenv("CORVAN_SCREENSHOT", (TEST_dataDirectory() + "/" + sName + "/views.png").c_str(), 1);
  N2kUnitRun run(sName, "SNID,SVNE,SVNG,SVND,IERD,CMNU", "900");
  unsetenv("CORVAN_SCREENSHOT");
  if (!run.skip().empty()) GTEST_SKIP() << run.skip();
  ASSERT_TRUE(run.started()) << run.error();
  const std::string sScenario = run.dir() + "/boat.json";
  std::ofstream(sScenario) << scenarioJson();
  const pid_t gateway = run.gateway({"--scenario", sScenario, "--seconds", "900"});
  ASSERT_GT(gateway, 0) << run.error();

  // In metres and Celsius (the international model's defaults): each view in turn, the run ended on the last.
  {
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("key SNID = 1")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key SVNE = 1")) << unit.out();
    ASSERT_TRUE(closeQuickSetup(unit, run.keypad())) << unit.out();
    ASSERT_TRUE(makeVisible(unit, run.keypad(), "NMEA2K Gauge View", "SVNG")) << unit.out();
    ASSERT_TRUE(makeVisible(unit, run.keypad(), "NMEA2K Data Box", "SVND")) << unit.out();
    for (U32 u32Layer : {kGauge, kEngine, kOne, kData}) {
      SCOPED_TRACE("view " + std::to_string(u32Layer));
      ASSERT_TRUE(stepTo(unit, run.keypad(), u32Layer)) << unit.out();
      EXPECT_EQ(showsAll(unit, u32Layer, w, std::begin(kMetric), std::end(kMetric)), "");
    }
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2) << unit.err();
    EXPECT_EQ(pictureFault(run.dir() + "/views.png", kData, w, std::begin(kMetric), std::end(kMetric)), "");
  }

  // 'SUTE' switched to Fahrenheit and the depth to feet; the unit starts again.
  ASSERT_TRUE(TEST_bWriteSavedKey(run.dir(), FCID("SUDP"), U_FEET));
  ASSERT_TRUE(TEST_bWriteSavedKey(run.dir(), FCID("SUTE"), U_FAHRENHEIT));
  run.start("900");
  ASSERT_TRUE(run.started());
  UnitProcess &unit = run.unit();
  // The NMEA 2000 views are hidden at the start until the data come again.
  ASSERT_TRUE(unit.waitForNext("key SNID = 0", TEST_scaledMs(180000))) << unit.out();
  ASSERT_TRUE(unit.waitForNext("key SNID = 1", TEST_scaledMs(180000))) << unit.out();
  for (U32 u32Layer : {kData, kGauge}) {
    SCOPED_TRACE("view " + std::to_string(u32Layer) + " in Fahrenheit and feet");
    ASSERT_TRUE(stepTo(unit, run.keypad(), u32Layer)) << unit.out();
    EXPECT_EQ(showsAll(unit, u32Layer, w, std::begin(kImperial), std::end(kImperial)), "");
  }
  run.stopGateway(gateway);
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2) << unit.err();
}

}  // namespace
