// The weather views' predicates, the city marks' placement over the chart, and the INFO key of a weather view.
#include <gtest/gtest.h>

#include <string>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "chartlib/nav/nv_navig.h"
#include "golden.h"
#include "settings/database.h"
#include "weather/satweather_cities.h"
#include "ui/menu/menu.h"
#include "weather/satweather_nav.h"

namespace {

void putS32(const char (&acKey)[5], S32 s32) {
  H_DATABASE_bUpdateEverythingS32(FCID(acKey), s32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void putFloat(const char (&acKey)[5], float f) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

bool takeSignal(SEMA sema) {
  if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
  L_SEMA_Wait(sema);
  return true;
}
std::string clicks() {
  std::string s;
  if (takeSignal(SEMA_KEYCLICK_GOOD)) s += 'G';
  if (takeSignal(SEMA_KEYCLICK_BAD)) s += 'B';
  return s;
}

class SatWeatherNav : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), static_cast<U32>(M_MENU), P_NORMAL, D_MAILBOX, nullptr,
                                    DB_NO_TIMEOUT);
    drain();
    clicks();
  }
  void TearDown() override { drain(); }
  static void drain() {
    for (MBOX mbox : {M_MENU, M_SATWEATHER_DATA}) {
      while (void *pvMsg = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(pvMsg);
    }
  }
  static std::string infoMenuOpened() {
    std::string s;
    while (void *pv = L_MBOX_Receive(M_MENU)) {
      const auto *pMsg = static_cast<const MSG_ACTIVATE_INFO_MENU *>(pv);
      if (pMsg->header.Cmd == CMD_ID_ACTIVATE_INFO_MENU) {
        s = std::string((*pMsg->pInfoMenuName)[0]) + "/" + std::to_string(pMsg->u8numActiveMenus);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return s;
  }
};

TEST_F(SatWeatherNav, WeatherViewsAreView105AndTheRightPaneOf106) {
  const struct {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    BOOLEAN bWeather;
  } kCases[] = {{105, SPLIT_FULL_WINDOW, TRUE},  {106, SPLIT_RIGHT_WINDOW, TRUE}, {106, 2, FALSE},
                {106, SPLIT_FULL_WINDOW, FALSE}, {1, SPLIT_RIGHT_WINDOW, FALSE}};
  for (const auto &c : kCases) {
    putS32("CVEW", c.eView);
    putS32("CVAS", c.eSplit);
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherView(UNKNOWN_VIEW), c.bWeather) << c.eView << " " << c.eSplit;
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, UNKNOWN_VIEW), c.bWeather) << c.eView;
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherCursorView(c.eView, c.eSplit), c.bWeather) << c.eView;
  }
}

TEST_F(SatWeatherNav, CitiesWithin800PixelsAreDrawnAcrossTheDateLineToo) {
  constexpr S32 kPpm = 1 << 12;          // 256 metres a pixel
  constexpr S32 kLimit = 838860800 / kPpm;  // 800 pixels
  const POINT centre{20000000, 1000000};
  const struct {
    POINT ptCity;
    BOOLEAN bDrawn;
    POINT offset;
  } kCases[] = {
      {{centre.x + kLimit - 1, centre.y}, TRUE, {kLimit - 1, 0}},
      {{centre.x + kLimit, centre.y}, FALSE, {}},
      {{centre.x, centre.y - kLimit}, FALSE, {}},
      {{centre.x - kLimit, centre.y}, FALSE, {}},
      // 100 pixels east across the date line: x wraps from +20,038,300 to -20,038,300.
      {{centre.x + 100 * 256 - 40076600, centre.y + 256}, TRUE, {100 * 256, 256}},
  };
  for (const auto &c : kCases) {
    POINT offset{-1, -1};
    EXPECT_EQ(T_NAV_WEATHER_bCityOffset(c.ptCity, centre, kPpm, &offset), c.bDrawn) << c.ptCity.x;
    if (c.bDrawn) {
      EXPECT_EQ(offset.x, c.offset.x);
      EXPECT_EQ(offset.y, c.offset.y);
    }
  }
}

TEST_F(SatWeatherNav, TheOverlayMarksACityAtItsPlace) {
  constexpr S32 kPpm = 1 << 12;
  putS32("IWPM", kPpm);
  POSITION pos{};
  ASSERT_TRUE(T_SATWEATHER_DATA_bGetCityLocation(0, &pos));
  POINT ptCity{};
  nv_DegrToMeter(&pos, &ptCity);
  TestBitmap bmp(800, 480, 0x0841);
  NAV_VIEW_INFO nvi{};
  nvi.pBitmap = bmp.p();
  nvi.ptCenterMM = {ptCity.x - 100 * 256, ptCity.y};  // the city 100 pixels east of the centre
  nvi.CenterOffset = {400, 240};
  nvi.RotContext.IntCosAngle = 1024;
  T_NAV_WEATHER_vRenderWeatherNavOverlay(&nvi);
  EXPECT_EQ(bmp.at(500, 240), 0xFFFF);  // the mark's white inside
  EXPECT_EQ(bmp.at(496, 237), 0x0000);  // its lower-left corner
  EXPECT_EQ(bmp.at(495, 240), 0x0841);
}

TEST_F(SatWeatherNav, InfoOpensTheWeatherMenuWithoutACursorAndAsksAtAValidCursor) {
  // No cursor: the four-item menu.
  T_NAV_WEATHER_vHandleSatWeatherInfo();
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(infoMenuOpened(), "Weather Info/4");
  // A cursor whose position is not valid: only the bad click.
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  putS32("IWPM", 1 << 12);
  putS32("ICLT", 3000000);
  putS32("ICLN", -9000000);
  putFloat("ICTD", 27.0f);  // no longitude in degrees
  T_NAV_WEATHER_vHandleSatWeatherInfo();
  EXPECT_EQ(clicks(), "B");
  EXPECT_TRUE(infoMenuOpened().empty());
  EXPECT_EQ(L_MBOX_Receive(M_SATWEATHER_DATA), nullptr);
}

}  // namespace
