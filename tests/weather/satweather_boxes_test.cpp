// The legends, readout boxes, banner and title box on a bitmap; the info page's lines; the advisory texts and the
// debug toggle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "draw_test_util.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "weather/satweather_boxes.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_data.h"
#include "weather/satweather_diagnostics.h"
#include "weather/satweather_icons.h"
#include "weather/satweather_infopage.h"
#include "weather/satweather_task.h"
#include "weather/satweather_view.h"
#include "weather/u_satweather.h"

namespace {

constexpr COLOR kBackground = 0x0841;

void writeU32(const char (&acKey)[5], U32 u32) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

class SatWeatherBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    T_SATWEATHER_vResetStateForTest();
    writeU32("SIPF", 6);
    cities_ = static_cast<MSG_SATWEATHER_PLACE_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SATWEATHER_PLACE_DATA)));
  }
  void TearDown() override {
    T_SATWEATHER_DATA_vReplaceCities(static_cast<MSG_SATWEATHER_PLACE_DATA *>(
        std::memset(cities_, 0, sizeof(MSG_SATWEATHER_PLACE_DATA))));
    H_MEMORY_vFree(cities_);
    while (void *pvMsg = L_MBOX_Receive(M_SATWEATHER_DATA)) H_MEMORY_vDumpMail(pvMsg);
  }
  void city(U32 u32Index, std::initializer_list<std::pair<int, U8>> bytes) {
    for (auto [n, v] : bytes) cities_->Data[u32Index][n] = v;
    T_SATWEATHER_DATA_vReplaceCities(cities_);
  }
  static std::vector<std::string> page(const MSG_SATWEATHER_INFO_RESPONSE &msg, SAT_WEATHER_FORMAT_STRUCT *pPage,
                                       bool *pbTitled = nullptr) {
    const ARRAY_OF_STRING_PTRS *pTitle = T_SATWEATHER_pFormatInfoPage(&msg, pPage);
    if (pbTitled != nullptr) *pbTitled = pTitle != nullptr;
    return {pPage->sWeatherInfo, pPage->sWeatherInfo + pPage->u32LineCount};
  }
  MSG_SATWEATHER_PLACE_DATA *cities_ = nullptr;
};

MSG_SATWEATHER_INFO_RESPONSE answer(SATWEATHER_DATA_ACTION_SELECTION eAction, U16 u16City, U16 u16Current,
                                    U16 u16Advisory, bool bValid = true) {
  MSG_SATWEATHER_INFO_RESPONSE msg{};
  msg.eAction = eAction;
  msg.pos = {27.5, -80.5};
  msg.bValidData = bValid ? TRUE : FALSE;
  msg.u16CurrentData = u16Current;
  msg.u16AdvisoryData = u16Advisory;
  msg.u16CityPlaceID = u16City;
  return msg;
}

bool startsWith(const std::string &s, const std::string &sPrefix) { return s.rfind(sPrefix, 0) == 0; }

TEST_F(SatWeatherBoxes, LegendsSpanTheirWidthAtTheBottom) {
  const struct {
    void (*pfn)(BITMAP *, WINDOW_SPECIFICATION_POINTER);
    PIXEL left;
  } kCases[] = {{&T_SATWEATHER_vDrawCurrentLegend, 160}, {&T_SATWEATHER_vDrawForecastLegend, 544}};
  for (const auto &c : kCases) {
    TestBitmap bmp(800, 480, kBackground);
    WINDOW_SPECIFICATION window{};
    c.pfn(bmp.p(), &window);
    const Extent frame = extentOf(bmp, gCOLOR_pcolColorTable[131]);
    EXPECT_EQ(frame.left, c.left);
    EXPECT_EQ(frame.right, 799);
    EXPECT_EQ(frame.bottom, 0);
    EXPECT_EQ(frame.top, 25);
    const Extent fillArea = extentOf(bmp, gCOLOR_pcolColorTable[128]);
    EXPECT_EQ(fillArea.left, c.left + 3);
    EXPECT_EQ(fillArea.right, 796);
    EXPECT_EQ(bmp.at(c.left - 1, 10), kBackground);
  }
}

TEST_F(SatWeatherBoxes, TheCurrentLegendShowsTheAlertSquareColourAndTheNoDataHatch) {
  TestBitmap bmp(800, 480, kBackground);
  WINDOW_SPECIFICATION window{};
  T_SATWEATHER_vDrawCurrentLegend(bmp.p(), &window);
  const Extent alert = extentOf(bmp, SATWEATHER_ALERT_SQUARE_COLOR);
  EXPECT_EQ(alert.left, 618);
  EXPECT_EQ(alert.bottom, 7);
  EXPECT_EQ(alert.right - alert.left, 11);
  // Rain's three swatches from x 172, light, moderate, heavy.
  EXPECT_EQ(bmp.at(172, 10), U_SATWEATHER_u32GetWeatherColor(10, SATWEATHER_CURRENT_DATA));
  EXPECT_EQ(bmp.at(185, 10), U_SATWEATHER_u32GetWeatherColor(4, SATWEATHER_CURRENT_DATA));
  EXPECT_EQ(bmp.at(198, 10), U_SATWEATHER_u32GetWeatherColor(12, SATWEATHER_CURRENT_DATA));
  EXPECT_EQ(bmp.at(184, 10), gCOLOR_pcolColorTable[131]);  // the divider between them
  EXPECT_EQ(bmp.at(419, 12), gCOLOR_pcolColorTable[130]);
  EXPECT_EQ(bmp.at(609, 12), gCOLOR_pcolColorTable[130]);
}

TEST_F(SatWeatherBoxes, ReadoutBoxesDrawTheirIconsAndNothingForCodesBeyondTheTables) {
  const auto draw = [](void (*pfn)(BITMAP *, POINT *, VIB_DIRECTION, U32)) {
    TestBitmap bmp(800, 480, kBackground);
    POINT pt{100, 100};
    pfn(bmp.p(), &pt, VIBD_DOWN, 0);
    return bmp.vWords;
  };
  writeU32("IXCV", 0);
  writeU32("IXCW", 0);
  writeU32("IXCL", 0);
  writeU32("IXFS", 0);
  writeU32("IXCC", 99);
  const auto noWeather = draw(&T_SATWEATHER_vRenderSatWeatherCurrentInfoBox);
  for (U32 u32Code : {15u, 200u}) {
    writeU32("IXCC", u32Code);
    EXPECT_EQ(draw(&T_SATWEATHER_vRenderSatWeatherCurrentInfoBox), noWeather) << u32Code;
  }
  writeU32("IXCC", 12);
  EXPECT_NE(draw(&T_SATWEATHER_vRenderSatWeatherCurrentInfoBox), noWeather);
  writeU32("IXFW", 4);
  const auto noForecast = draw(&T_SATWEATHER_vRenderSatWeatherForecastInfoBox);
  writeU32("IXFW", 1);
  EXPECT_NE(draw(&T_SATWEATHER_vRenderSatWeatherForecastInfoBox), noForecast);
  // The box stays inside its 156 x 94 pixels, the title inside its top.
  TestBitmap bmp(800, 480, kBackground);
  POINT pt{100, 100};
  T_SATWEATHER_vRenderSatWeatherCurrentInfoBox(bmp.p(), &pt, VIBD_DOWN, 0);
  for (PIXEL y = 0; y < 480; ++y) {
    for (PIXEL x = 0; x < 800; ++x) {
      if (x >= 100 && x < 256 && y >= 100 && y < 194) continue;
      ASSERT_EQ(bmp.at(x, y), kBackground) << x << "," << y;
    }
  }
}

TEST_F(SatWeatherBoxes, AdvisoryTextsBannerAndReceiverAlertTexts) {
  const struct {
    U32 u32Type;
    const char *pcText;
  } kAdvisories[] = {{0x00, "Tornado Watch"}, {0x53, "Gale"}, {0x7E, "Other Alert"}, {0x80, "None"},
                     {0x02, "Unknown Advisory"}, {0xFF, "Unknown Advisory"}};
  for (const auto &c : kAdvisories) EXPECT_STREQ(T_SATWEATHER_pGetAdvisoryText(c.u32Type), c.pcText);
  char acBanner[SATWEATHER_BANNER_CHARS + 1];
  T_SATWEATHER_vFormatWarningBanner(0x80, acBanner);
  EXPECT_STREQ(acBanner, "Weather Alert: None");
  T_SATWEATHER_vFormatWarningBanner(0x11, acBanner);
  EXPECT_STREQ(acBanner, "Weather Alert: Inland Hurricane Wind");
  EXPECT_STREQ(T_SATWEATHER_pcSatAlertText(SATALERT_SIGNAL), "NO SIGNAL");
  EXPECT_STREQ(T_SATWEATHER_pcSatAlertText(SATALERT_LOADING), "");
  EXPECT_STREQ(T_SATWEATHER_pcSatAlertText(9), "");
}

TEST_F(SatWeatherBoxes, ATitleTooWideForTheLargeFontTakesTheSmallOneInABoxAtLeast384Wide) {
  const std::string sLong(70, 'W');
  const struct {
    std::string sTitle;
    PIXEL boxLeft, boxWidth, textRows;  // rows of the title's glyphs at most
  } kCases[] = {{"NO SIGNAL", (800 - 160 - 384) / 2 + 160, 384, 17},
                {std::string(20, 'W'),
                 (800 - 160 - (static_cast<PIXEL>(G_STRING_u32GetWidth(std_16x17_font_def_ptr.load(),
                                                                        std::string(20, 'W').c_str())) + 39)) / 2 + 160,
                 static_cast<PIXEL>(G_STRING_u32GetWidth(std_16x17_font_def_ptr.load(), std::string(20, 'W').c_str())) + 39,
                 17},
                {sLong, 80, 720, 14}};
  for (const auto &c : kCases) {
    TestBitmap bmp(800, 480, kBackground);
    T_SATWEATHER_vDrawTitleBox(bmp.p(), c.sTitle.c_str());
    const Extent box = extentOf(bmp, gCOLOR_pcolColorTable[128]);
    EXPECT_EQ(box.left, c.boxLeft) << c.sTitle;
    EXPECT_EQ(box.right - box.left + 1, c.boxWidth) << c.sTitle;
    EXPECT_EQ(box.bottom, 370);
    const Extent title = extentIn(bmp, gCOLOR_pcolColorTable[131], box.left + 8, box.right - 8, 376, 413);
    EXPECT_LE(title.top - title.bottom + 1, c.textRows) << c.sTitle;
    EXPECT_GT(title.top - title.bottom + 1, 5) << c.sTitle;
  }
}

TEST_F(SatWeatherBoxes, CityPages) {
  SAT_WEATHER_FORMAT_STRUCT page{};
  // City 3 holds no weather.
  std::vector<std::string> lines = this->page(answer(ACTION_INFO_CITY_INFO, 3, 0, 0x8000), &page);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "City:3");
  EXPECT_EQ(lines[1], "No Weather Data Found");
  EXPECT_EQ(lines[2], " ");
  EXPECT_TRUE(startsWith(lines[3], "Latitude: ")) << lines[3];
  EXPECT_TRUE(startsWith(lines[4], "Longitude: ")) << lines[4];
  // City 4: rain, 81 and 70 F, wind SE without speed, first day rain likely, first night dry; sky code 7 has no
  // text.
  city(4, {{4, 1}, {5, 81}, {6, 70}, {7, 15}, {8, 3 | (2 << 3)}, {9, 7 | (4 << 4)}, {10, 85}, {11, 0x20 | 5 | (1 << 3)},
           {12, 0x80 | (2 << 4) | 2}, {13, 70}, {14, 0}, {15, 0x0F}});
  lines = this->page(answer(ACTION_INFO_CITY_INFO, 4, 0, 0x8000), &page);
  ASSERT_GE(lines.size(), 10u);
  const std::vector<std::string> kHead = {"City:4", "Alerts: None", "Current Conditions:", "    Rain",
                                          "    Temp: 81\xBA" "F", "    Dew Point: 70\xBA" "F",
                                          "    Wind: SE No Data", "    Visibility: 2 miles or less", "     Skies"};
  for (size_t i = 0; i < kHead.size(); ++i) EXPECT_EQ(lines[i], kHead[i]) << i;
  const std::vector<std::string> kDay1 = {" ", "Forecast-Day 1", "    Temp: 85\xBA" "F", "    Clear, T'Storm",
                                          "    Precipitation: 60-70%", "    Wind: E  10mph", " ", "Forecast-Night 1",
                                          "    Temp: 70\xBA" "F", "    No Data ", "    Precipitation: 0-5%",
                                          "    Wind: N No Data"};
  for (size_t i = 0; i < kDay1.size(); ++i) EXPECT_EQ(lines[kHead.size() + i], kDay1[i]) << i;
  EXPECT_EQ(page.pForecastIconDay[0], T_SATWEATHER_pForecastPrecipitationIcon(1));
  EXPECT_EQ(page.pForecastIconNight[0], nullptr);  // probability code 0
  EXPECT_EQ(lines[lines.size() - 3], " ");
  // Not named: the position of the answer.
  lines = this->page(answer(ACTION_INFO_CITY_INFO, SATWEATHER_NO_CITY, 0, 0), &page);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "City Not Specified");
  SAT_WEATHER_FORMAT_STRUCT grid{};
  const std::vector<std::string> gridLines = this->page(answer(ACTION_INFO_GRID_INFO, 0, 0, 0, false), &grid);
  ASSERT_EQ(gridLines.size(), 3u);
  EXPECT_EQ(lines[2], gridLines[1]);  // the same latitude line
  EXPECT_EQ(lines[3], gridLines[2]);
}

TEST_F(SatWeatherBoxes, GridPages) {
  const struct {
    U16 u16Current, u16Advisory;
    std::vector<std::string> lines;  // before the position
  } kCases[] = {
      {0x0700, 0x8000, {"Alerts: ", "    None", "Current Conditions: ", "No Weather Data Found"}},
      // Heavy rain with lightning, heavy wind, visibility marginal, hail now, roads: bits 5-6 = 1 and bit 14 set
      // (index 5, "Ice"), roads closed, 30-minute snow, storm in the cell, advisory gale.
      {0x0C00 | 0x2000 | 0x0004 | 0x0020 | 0x4000 | 0x0010,
       0x5300 | 0x40 | 2 | (3 << 2) | (2 << 4),
       {"Alerts: ", "    Gale", "    Storm in Cell within 30 min", "Current Conditions: ", "    Heavy Rain",
        "    Lightning reported", "    Wind: Heavy/Dangerous", "    Visibility: Marginal", "    Hail/Shear: Possible",
        "    Roads: Ice", "           Major Roads Closed", "30 Minute Forecast:", "    Snow"}},
      // Condition 15 and wind class 3 have no text.
      {0x0F00, 0x8003,
       {"Alerts: ", "    None", "Current Conditions: ", "    ", "    Wind: ", "    Visibility: Good",
        "    Hail/Shear: None", "    Roads: Clear", "30 Minute Forecast:", "    No Precipitation"}},
  };
  for (const auto &c : kCases) {
    SAT_WEATHER_FORMAT_STRUCT page{};
    const std::vector<std::string> lines = this->page(answer(ACTION_INFO_GRID_INFO, 0, c.u16Current, c.u16Advisory), &page);
    ASSERT_EQ(lines.size(), c.lines.size() + 2) << c.u16Current;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[i], c.lines[i]) << i;
    EXPECT_TRUE(startsWith(lines[c.lines.size()], "Latitude: "));
  }
  SAT_WEATHER_FORMAT_STRUCT page{};
  bool bTitled = true;
  EXPECT_TRUE(this->page(answer(ACTION_INFO_MENU_NEAREST_CITY, 0, 0, 0), &page, &bTitled).empty());
  EXPECT_FALSE(bTitled);
}

TEST_F(SatWeatherBoxes, TheDebugToggleAsksForTheOppositeOfTheConfirmation) {
  const struct {
    U8 u8Confirmation;
    BOOLEAN bMode;
  } kCases[] = {{1, FALSE}, {0, TRUE}, {2, FALSE}, {0xFF, FALSE}};
  for (const auto &c : kCases) EXPECT_EQ(T_SATWEATHER_bDebugModeAfter(c.u8Confirmation), c.bMode);
  // Before any reply the receiver reports 0: the toggle asks for debug on.
  ASSERT_TRUE(T_SATWEATHER_bToggleDebug());
  auto *pMsg = static_cast<MSG_SATWEATHER_DEBUG *>(L_MBOX_Receive(M_SATWEATHER_DATA));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->header.Cmd, CMD_ID_SATWEATHER_DIAGNOSTIC_DEBUG);
  EXPECT_EQ(pMsg->bDebugMode, TRUE);
  H_MEMORY_vDumpMail(pMsg);
}

}  // namespace
