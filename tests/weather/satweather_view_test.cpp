// The weather task's own work without its thread: the map area and its shifts, the screen tiles and their
// requests, filling, the colour grid and symbols on a bitmap, loop playback, the alert ring and run-system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessory/acc_task.h"
#include "golden.h"
#include "kernel/timer.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "util/convert.h"
#include "weather/satweather_tiles.h"
#include "weather/satweather_view.h"
#include "weather/u_satweather.h"

namespace {

constexpr S32 kPpm = 1 << 12;  // 256 metres a pixel
constexpr S32 kM = (1 << 20) / kPpm;
constexpr S32 kT = 128 * kM;

void writeS32(const char (&acKey)[5], S32 s32) {
  H_DATABASE_bUpdateEverythingS32(FCID(acKey), s32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void writeU32(const char (&acKey)[5], U32 u32) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

template <typename MSG>
MSG *message(CMD_ID cmd) {
  auto *pMsg = static_cast<MSG *>(H_MEMORY_pvCalloc(1, sizeof(MSG)));
  reinterpret_cast<GENERIC_MESSAGE *>(pMsg)->Cmd = cmd;
  return pMsg;
}

void handle(void *pvMsg) {
  T_SATWEATHER_vHandleMessage(pvMsg);
  H_MEMORY_vDumpMail(pvMsg);
}

void newU32(const char (&acKey)[5], U32 u32) {
  auto *pMsg = message<MESSAGE_NEW_DATA>(CMD_ID_NEW_DATA);
  pMsg->FourCharId = FCID(acKey);
  pMsg->dbValue.u32Val = u32;
  pMsg->bValid = TRUE;
  handle(pMsg);
}

void key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) {
  auto *pMsg = message<MSG_KEY_CHANGE>(CMD_ID_KEY_CHANGE);
  pMsg->key = u32Key;
  pMsg->cursor = eCursor;
  pMsg->count = 1;
  handle(pMsg);
}

class SatWeatherView : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    U_CONVERT_vInitialiseConversionUtility();
    T_SATWEATHER_vResetStateForTest();
    T_SATWEATHER_vResetViewForTest();
    drain();
    writeU32("SNCW", 12);
    writeS32("IWPM", kPpm);
    writeS32("ILAT", 3000000);
    writeS32("ILON", -9000000);
  }
  void TearDown() override { drain(); }
  static void drain() {
    for (MBOX mbox : {M_SATWEATHER_DATA, M_SATWEATHER}) {
      while (void *pvMsg = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(pvMsg);
    }
  }
  // The tile requests posted to the data task, taken.
  static std::vector<MSG_SATWEATHER_OVERLAY_DATA_REQUEST> requests() {
    std::vector<MSG_SATWEATHER_OVERLAY_DATA_REQUEST> v;
    while (void *pvMsg = L_MBOX_Receive(M_SATWEATHER_DATA)) {
      if (static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd == CMD_ID_SATWEATHER_OVERLAY_DATA_REQUEST) {
        v.push_back(*static_cast<MSG_SATWEATHER_OVERLAY_DATA_REQUEST *>(pvMsg));
      }
      H_MEMORY_vDumpMail(pvMsg);
    }
    return v;
  }
  static SATWEATHER_OVERLAY_TILE &live(int i) { return g_aSatWeatherTileSets[SATWEATHER_LIVE_SET][i]; }
  static const SATWEATHER_TASK_STATE &state() { return g_SatWeather; }
};

TEST_F(SatWeatherView, TheMapAreaShiftsByWholeTiles) {
  const POINT c{1000000, 2000000};
  ASSERT_TRUE(T_SATWEATHER_bSetMapBorders(c, 800, kM, TRUE));
  EXPECT_EQ(state().s32WeatherMapLeftBorder, c.x - 512 * kM);
  EXPECT_EQ(state().s32WeatherMapRightBorder, c.x + 512 * kM);
  EXPECT_EQ(state().s32WeatherMapUpperBorder, c.y + 256 * kM);
  EXPECT_EQ(state().s32WeatherMapLowerBorder, c.y - 256 * kM);
  const S32 s32Left = state().s32WeatherMapLeftBorder, s32Upper = state().s32WeatherMapUpperBorder;
  const struct {
    S32 dx, dy;
    BOOLEAN bChanged;
    S32 nTilesEast, nTilesNorth;
  } kCases[] = {
      {50 * kM, 10 * kM, FALSE, 0, 0},  // inside the area
      {3 * kT, 0, TRUE, 3, 0},
      {-kT, 0, TRUE, -1, 0},
      {0, kT / 2, TRUE, 0, 1},
      {0, -kT, TRUE, 0, -1},
  };
  for (const auto &k : kCases) {
    T_SATWEATHER_bSetMapBorders(c, 800, kM, TRUE);
    EXPECT_EQ(T_SATWEATHER_bSetMapBorders({c.x + k.dx, c.y + k.dy}, 800, kM, FALSE), k.bChanged) << k.dx << " " << k.dy;
    EXPECT_EQ(state().s32WeatherMapLeftBorder, s32Left + k.nTilesEast * kT);
    EXPECT_EQ(state().s32WeatherMapRightBorder - state().s32WeatherMapLeftBorder, 1024 * kM);
    EXPECT_EQ(state().s32WeatherMapUpperBorder, s32Upper + k.nTilesNorth * kT);
    EXPECT_EQ(state().s32WeatherMapUpperBorder - state().s32WeatherMapLowerBorder, 512 * kM);
  }
}

TEST_F(SatWeatherView, InitialisationCentresOnTheCursorInTheWeatherViewAndOnTheBoatWithout) {
  writeU32("SNCW", 7);
  EXPECT_FALSE(T_SATWEATHER_bInitWeatherData());
  EXPECT_TRUE(requests().empty());
  writeU32("SNCW", 12);
  writeU32("CVEW", SATWEATHER_VIEW_PRIORITY);
  writeS32("ICLT", 3500000);
  writeS32("ICLN", -8000000);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  ASSERT_TRUE(T_SATWEATHER_bInitWeatherData());
  EXPECT_EQ(state().s32WeatherMapLeftBorder, -8000000 - 512 * kM);
  const std::vector<MSG_SATWEATHER_OVERLAY_DATA_REQUEST> all = requests();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].u8NumberOfTiles, 32);
  EXPECT_EQ(all[0].u32DataSource, 3u);
  // Tile 4 x column + row: column 1, row 2.
  EXPECT_EQ(live(6).Header.ptULMM.x, state().s32WeatherMapLeftBorder + kT);
  EXPECT_EQ(live(6).Header.ptULMM.y, state().s32WeatherMapUpperBorder - 2 * kT);
  EXPECT_EQ(live(6).aWeather[8][0], SATWEATHER_TYPE_NO_DATA);  // hatched
  EXPECT_EQ(live(6).aWeather[8][1], 0);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  newU32("ICAC", 0);
  EXPECT_EQ(state().s32WeatherMapLeftBorder, -9000000 - 512 * kM);
}

TEST_F(SatWeatherView, PanningOneTileMovesOnlyTheColumnOrRowThatLeft) {
  const POINT c{-9000000, 3000000};
  const struct {
    S32 dx, dy;
    int nColumn, nRow;  // the tiles that move: a column or a row
  } kCases[] = {{kT, 0, 0, -1}, {-kT, 0, 7, -1}, {0, kT, -1, 3}, {0, -kT, -1, 0}};
  for (const auto &k : kCases) {
    ASSERT_TRUE(T_SATWEATHER_bInitWeatherData());
    requests();
    SATWEATHER_DATA_HEADER before[32];
    for (int i = 0; i < 32; ++i) before[i] = live(i).Header;
    const POINT moved{c.x + k.dx, c.y + k.dy};
    MSG_SATWEATHER_VIEW_MOVED msg{};
    msg.ptCenterMM = moved;
    msg.s32Width = 800;
    msg.s32MMPerPixel = kM;
    msg.s32PixelsPerMM = kPpm;
    msg.s32Left = moved.x - 400 * kM;
    msg.s32Right = moved.x + 400 * kM;
    msg.s32Top = moved.y + 240 * kM;
    msg.s32Bottom = moved.y - 240 * kM;
    T_SATWEATHER_vHandleViewMoved(&msg);
    const std::vector<MSG_SATWEATHER_OVERLAY_DATA_REQUEST> asked = requests();
    std::string sAsked;
    for (const auto &r : asked) sAsked += std::to_string(r.aTileIdx[0]) + " ";
    ASSERT_EQ(asked.size(), k.nColumn >= 0 ? 4u : 8u) << k.dx << " " << k.dy << ": " << sAsked;
    for (int i = 0; i < 32; ++i) {
      const bool bShouldMove = i / 4 == k.nColumn || i % 4 == k.nRow;
      const bool bMoved = before[i].ptULMM.x != live(i).Header.ptULMM.x || before[i].ptULMM.y != live(i).Header.ptULMM.y;
      EXPECT_EQ(bMoved, bShouldMove) << i;
      if (bMoved) {
        EXPECT_EQ(live(i).Header.ptULMM.x - before[i].ptULMM.x, k.dx * 8);
        EXPECT_EQ(live(i).Header.ptULMM.y - before[i].ptULMM.y, k.dy * 4);
      }
    }
    for (const auto &r : asked) {
      ASSERT_EQ(r.u8NumberOfTiles, 1);
      const int i = r.aTileIdx[0];
      EXPECT_TRUE(i / 4 == k.nColumn || i % 4 == k.nRow) << i;
      EXPECT_EQ(r.ptULMM[0].x, live(i).Header.ptULMM.x);
    }
  }
}

TEST_F(SatWeatherView, FillingKeepsTheHatchForNoDataAndDropsAnswersForMovedTiles) {
  ASSERT_TRUE(T_SATWEATHER_bInitWeatherData());
  requests();
  DATA_DETAIL noData{};
  noData.au8Weather[SATWEATHER_TYPE_NO_DATA] = 5;
  DATA_DETAIL rain{};
  rain.au8Weather[4] = 2;
  rain.au8Weather[12] = 2;  // heavy rain, equal value: the more severe wins
  rain.bLightning = TRUE;
  rain.u8Wind = 2;
  T_SATWEATHER_DATA_vSetPixelForTest(0, 0, noData);
  T_SATWEATHER_DATA_vSetPixelForTest(1, 0, rain);
  SATWEATHER_DATA_HEADER header = live(5).Header;
  T_SATWEATHER_DATA_vSetTileHeaderForTest(header);
  auto *pMsg = message<MSG_SATWEATHER_OVERLAY_TILE_RESPONSE>(CMD_ID_SATWEATHER_OVERLAY_TILE_RESPONSE);
  pMsg->u8TileIdx = 5;
  pMsg->u32DataSource = 3;
  pMsg->eSelection = SATWEATHER_CURRENT_DATA;
  pMsg->ptNewDataEnd = {2, 1};
  T_SATWEATHER_vFillTile(pMsg);
  EXPECT_EQ(live(5).aWeather[0][0], SATWEATHER_TYPE_NO_DATA);  // the hatch stays
  EXPECT_EQ(live(5).aWeather[1][0], 12);
  EXPECT_EQ(live(5).aIcons[1][0], 0x01 | (2 << 5));
  // The data task worked for a tile that has moved since.
  header.ptULMM.x += kT;
  T_SATWEATHER_DATA_vSetTileHeaderForTest(header);
  pMsg->u8TileIdx = 6;
  T_SATWEATHER_vFillTile(pMsg);
  EXPECT_EQ(live(6).aWeather[1][0], 0);
  H_MEMORY_vFree(pMsg);
}

TEST_F(SatWeatherView, TheConditionIsTheLargestValueThenTheMoreSevereThenTheEarlier) {
  const auto choose = [](std::vector<std::pair<int, U8>> values, SATWEATHER_DATA_SELECTION e) {
    U8 au8[SATWEATHER_CURRENT_TYPES] = {};
    for (auto [z, v] : values) au8[z] = v;
    return T_SATWEATHER_u8ChooseCondition(au8, e);
  };
  EXPECT_EQ(choose({}, SATWEATHER_CURRENT_DATA), 0);
  EXPECT_EQ(choose({{4, 1}, {2, 3}}, SATWEATHER_CURRENT_DATA), 2);
  EXPECT_EQ(choose({{7, 2}}, SATWEATHER_CURRENT_DATA), 7);
  // Equal values: the higher severity; equal severities: the earlier index.
  for (SATWEATHER_DATA_SELECTION e : {SATWEATHER_CURRENT_DATA, SATWEATHER_FORECAST_DATA}) {
    const U8 n = e == SATWEATHER_CURRENT_DATA ? SATWEATHER_CURRENT_TYPES : SATWEATHER_FORECAST_TYPES;
    for (U8 a = 0; a < n; ++a) {
      for (U8 b = static_cast<U8>(a + 1); b < n; ++b) {
        const U8 sa = U_SATWEATHER_u8GetWeatherSeverity(a, e), sb = U_SATWEATHER_u8GetWeatherSeverity(b, e);
        EXPECT_EQ(choose({{a, 3}, {b, 3}}, e), sb > sa ? b : a) << int(a) << " " << int(b);
      }
    }
  }
}

TEST_F(SatWeatherView, BlendingIsPerFiveSixFiveChannel) {
  EXPECT_EQ(T_SATWEATHER_colBlend(0xF800, 0x07FF, 0), 0xF800);
  const COLOR c = 0xF81F, o = 0x07E0;
  const U8 a = 86;
  const U32 r = (31u * (256 - a) + 0u * a) >> 8, g = (0u * (256 - a) + 63u * a) >> 8, b = (31u * (256 - a)) >> 8;
  EXPECT_EQ(T_SATWEATHER_colBlend(c, o, a), static_cast<COLOR>(r << 11 | g << 5 | b));
  EXPECT_EQ(T_SATWEATHER_colBlend(0x1234, 0x1234, 140), 0x1234);
}

WINDOW_SPECIFICATION window(LAYER_ID view, SPLIT_WINDOW_TYPE eSplit, S32 left, S32 right) {
  WINDOW_SPECIFICATION ws{};
  ws.currentLayer = view;
  ws.drawWindowType = eSplit;
  ws.drawWindow.s32ClipLeft = left;
  ws.drawWindow.s32ClipRight = right;
  ws.drawWindow.s32ClipBottom = 0;
  ws.drawWindow.s32ClipTop = 479;
  return ws;
}

TEST_F(SatWeatherView, TheColourGridAndSymbolsLandAtTheirPixels) {
  WINDOW_SPECIFICATION full = window(SATWEATHER_VIEW_PRIORITY, NO_SPLIT_WINDOW, 0, 799);
  EXPECT_EQ(T_SATWEATHER_ptCenterPixel(&full).x, 480);
  WINDOW_SPECIFICATION right = window(CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, 320, 799);
  EXPECT_EQ(T_SATWEATHER_ptCenterPixel(&right).x, 320 + 240);
  EXPECT_EQ(T_SATWEATHER_ptCenterPixel(&right).y, 240);

  // One tile whose upper-left corner is 100 pixels west and 50 north of the centre.
  for (auto &tile : g_aSatWeatherTileSets[SATWEATHER_LIVE_SET]) tile.Header.bValid = FALSE;
  SATWEATHER_OVERLAY_TILE &tile = live(0);
  std::memset(&tile, 0, sizeof tile);
  const POINT c{0, 0};
  tile.Header = {{-100 * kM, 50 * kM}, {28 * kM, -78 * kM}, kPpm, TRUE};
  tile.aWeather[3][5] = 12;
  tile.aIcons[3][5] = 0x01;
  TestBitmap bmp(800, 480, 0x0000);
  bmp.bitmap.s32ClipLeft = 0, bmp.bitmap.s32ClipRight = 799;
  const POINT ptPixel{400, 240};
  T_SATWEATHER_vDrawColorGrid(bmp.p(), &full, SATWEATHER_LIVE_SET, c, ptPixel, kPpm, 0);
  const COLOR heavyRain = U_SATWEATHER_pGetWeatherPalette(SATWEATHER_CURRENT_DATA)[12];
  EXPECT_EQ(bmp.at(400 - 100 + 3, 240 - 78 + 5), heavyRain);
  EXPECT_EQ(bmp.points(heavyRain).size(), 1u);
  // The lightning symbol centred on the pixel, fully visible and with the tile across the left clip edge.
  TestBitmap fullyVisible(800, 480, 0x0000), clipped(800, 480, 0x0000);
  T_SATWEATHER_vDrawIcons(fullyVisible.p(), &full, c, ptPixel, kPpm);
  WINDOW_SPECIFICATION narrow = window(SATWEATHER_VIEW_PRIORITY, NO_SPLIT_WINDOW, 200, 799);
  T_SATWEATHER_vDrawIcons(clipped.p(), &narrow, c, ptPixel, kPpm);
  const auto placed = fullyVisible.points(0xFFE0);
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed, clipped.points(0xFFE0));
  for (auto [x, y] : placed) {
    EXPECT_LE(std::abs(x - (303)), 8);
    EXPECT_LE(std::abs(y - (167)), 9);
  }
}

TEST_F(SatWeatherView, PlaybackShowsEachCapturedFrameTwiceThenTheLiveSetThrice) {
  const auto run = [](std::vector<U32> frames, int nDraws) {
    T_SATWEATHER_vResetStateForTest();
    g_SatWeather.bWeatherLoopPlayback = TRUE;
    for (U32 f : frames) g_SatWeather.au32LoopPlaybackImageTimestamp[f] = 1000 + f;
    g_SatWeather.nNextLoopPlaybackImageCaptureIdx = frames.size() == 3 ? 0 : 1;
    std::vector<U32> shown;
    for (int i = 0; i < nDraws; ++i) {
      shown.push_back(T_SATWEATHER_u32ShownSet());
      T_SATWEATHER_vPlaybackStep();
    }
    return shown;
  };
  // The loop starts as playback was switched on (the live set at frame step 0), then cycles from the oldest frame.
  const auto tail = [](std::vector<U32> v, size_t n) { return std::vector<U32>(v.begin() + static_cast<long>(n), v.end()); };
  const std::vector<U32> one = run({0}, 16);
  EXPECT_EQ(tail(one, 6), (std::vector<U32>{0, 0, 3, 3, 3, 0, 0, 3, 3, 3})) << ::testing::PrintToString(one);
  const std::vector<U32> three = run({0, 1, 2}, 19);
  EXPECT_EQ(tail(three, 10), (std::vector<U32>{0, 0, 1, 1, 2, 2, 3, 3, 3})) << ::testing::PrintToString(three);
  EXPECT_EQ(run({}, 5), (std::vector<U32>{3, 3, 3, 3, 3}));
}

TEST_F(SatWeatherView, SwitchingPlaybackOnRebuildsTheCapturedFramesOnce) {
  ASSERT_TRUE(T_SATWEATHER_bInitWeatherData());
  requests();
  g_SatWeather.au32LoopPlaybackImageTimestamp[0] = 77;
  g_SatWeather.au32LoopPlaybackImageTimestamp[2] = 78;
  g_SatWeather.nPlaybackLoopIdx = 1;
  newU32("SWLP", 1);
  const std::vector<MSG_SATWEATHER_OVERLAY_DATA_REQUEST> asked = requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].u32DataSource, 0u);
  EXPECT_EQ(asked[1].u32DataSource, 2u);
  EXPECT_EQ(state().nPlaybackLoopIdx, 3);
  newU32("SWLP", 1);
  EXPECT_TRUE(requests().empty());
}

TEST_F(SatWeatherView, TheAlertRingQueuesEachWaitingTypeOnceAndWraps) {
  const auto alert = [](U8 u8Type) {
    auto *pMsg = message<MSG_SATWEATHER_WARNING_ALERT>(CMD_ID_SATWEATHER_WARNING_ALERT);
    pMsg->u8AlertType = u8Type;
    handle(pMsg);
  };
  alert(3);
  alert(3);
  alert(5);
  EXPECT_TRUE(state().bWarningBannerInUse);
  EXPECT_EQ(state().u32NextWarningAndAlertIdx, 2u);
  key(0x8);  // EXIT: the second alert shows
  EXPECT_TRUE(state().bWarningBannerInUse);
  EXPECT_EQ(state().as8WarningAndAlertType[state().u32CurrentWarningAndAlertIdx], 5);
  key(0x8);
  EXPECT_FALSE(state().bWarningBannerInUse);
  // 51 distinct alerts: the last overwrites the oldest waiting slot.
  T_SATWEATHER_vResetStateForTest();
  for (int i = 0; i < 51; ++i) alert(static_cast<U8>(i));
  EXPECT_EQ(state().as8WarningAndAlertType[0], 50);
  EXPECT_EQ(state().as8WarningAndAlertType[1], 1);
  EXPECT_EQ(state().u32NextWarningAndAlertIdx, 1u);
}

TEST_F(SatWeatherView, ReceiverAlertBoxAndDiagnosticsKeys) {
  const struct {
    U32 u32Value;
    BOOLEAN bShown;
  } kAlerts[] = {{1, TRUE}, {2, TRUE}, {3, FALSE}, {4, TRUE}, {0, FALSE}, {5, TRUE}, {6, FALSE}};
  for (const auto &k : kAlerts) {
    newU32("SWXA", k.u32Value);
    EXPECT_EQ(state().bSatAlertMessageDisplayed, k.bShown) << k.u32Value;
  }
  g_SatWeather.eDiagnosticInfo = SATD_MMI_VER;
  key(0x10, CURSOR_SOUTH);
  EXPECT_EQ(state().eDiagnosticInfo, 17u);
  g_SatWeather.eDiagnosticInfo = SATD_MMI_VER;
  key(0x10, CURSOR_NORTH);
  EXPECT_EQ(state().eDiagnosticInfo, 15u);
  g_SatWeather.eDiagnosticInfo = SATD_SIGNAL_STRENGTH;
  key(0x10, CURSOR_NORTH);
  EXPECT_EQ(state().eDiagnosticInfo, 1u);
  g_SatWeather.eDiagnosticInfo = SATD_SYNC;
  key(0x10, CURSOR_SOUTH);
  EXPECT_EQ(state().u8TopLine, 15);
  EXPECT_EQ(state().eDiagnosticInfo, 10u);
  key(0x8);
  EXPECT_EQ(state().eDiagnosticInfo, 0u);
}

void unitFound(BOOLEAN bState) {
  auto *pMsg = message<MSG_UNIT_FOUND>(CMD_ID_UNIT_FOUND);
  pMsg->state = bState;
  handle(pMsg);
}

void releaseTimers() {
  for (TIMER_INFO **pp : {&g_SatWeather.pSatUpdateTimer, &g_SatWeather.pSatLoopPlaybackTimer}) {
    if (*pp == nullptr) continue;
    L_TIMER_Stop(*pp);
    L_TIMER_Release(*pp);
    *pp = nullptr;
  }
}

TEST_F(SatWeatherView, AReceiverReportBeforeRunSystemIsAppliedOnceAtRunSystem) {
  unitFound(TRUE);
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(state().pSatUpdateTimer, nullptr);
  handle(message<GENERIC_MESSAGE>(CMD_ID_RUN_SYSTEM));
  const std::vector<MSG_SATWEATHER_OVERLAY_DATA_REQUEST> asked = requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].u8NumberOfTiles, 32);
  EXPECT_NE(state().pSatUpdateTimer, nullptr);
  EXPECT_NE(state().pSatLoopPlaybackTimer, nullptr);
  EXPECT_FALSE(state().bPOS_mode);
  releaseTimers();
}

TEST_F(SatWeatherView, ThePointOfSaleDemonstrationShowsTheStoredPictureWithoutLegendOrAlerts) {
  writeU32("CCST", 6);
  unitFound(TRUE);
  handle(message<GENERIC_MESSAGE>(CMD_ID_RUN_SYSTEM));
  EXPECT_TRUE(state().bPOS_mode);
  U32 u32Legend = 1;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SWLL"), &u32Legend, nullptr, nullptr));
  EXPECT_EQ(u32Legend, 0u);
  EXPECT_TRUE(requests().empty());  // the receiver is not used for the view
  EXPECT_EQ(state().pSatUpdateTimer, nullptr);
  auto *pAlert = message<MSG_SATWEATHER_WARNING_ALERT>(CMD_ID_SATWEATHER_WARNING_ALERT);
  pAlert->u8AlertType = 4;
  handle(pAlert);
  EXPECT_FALSE(state().bWarningBannerInUse);
  EXPECT_EQ(state().u32NextWarningAndAlertIdx, 0u);
}

}  // namespace
