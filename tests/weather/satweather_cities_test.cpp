// The weather data task's cities, point data, summary, alerts and nearest searches, with the test playing the bus
// and the weather task.
#include <cmath>

#include "kernel/mutex.h"
#include "run_apart.h"
#include "satweather_fixture.h"

namespace {

TEST_RUN_APART(SatWeatherCitiesTest);

class SatWeatherCitiesTest : public SatWeatherRunningTest {
 protected:
  // The block reads the move starts are not answered here.
  static void boatAtWithoutReads(double dLat, double dLon) {
    boatAt(dLat, dLon);
    drain(kBus);
  }
  static void alertRadius(float fMeters) {
    DB_DATA_TYPE value{};
    value.fVal = fMeters;
    newData(FCID("SWLA"), value);
    settle();
  }
  // The store with valid records for the given cities, each with its place number (or another).
  static void cities(const std::vector<std::pair<U32, U8>> &places) {
    auto *pMsg = static_cast<MSG_SATWEATHER_PLACE_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SATWEATHER_PLACE_DATA)));
    pMsg->header.Cmd = CMD_ID_SATWEATHER_PLACE_DATA;
    for (const auto &[u32City, u8Place] : places) {
      POSITION pos{0.0, 0.0};
      T_SATWEATHER_DATA_bGetCityLocation(u32City, &pos);
      TEST_vPackCityLocation(pos, pMsg->Data[u32City]);
      pMsg->Data[u32City][3] = u8Place;
      pMsg->Data[u32City][4] = 1;
    }
    send(pMsg);
    settle();
  }
  static S16 word(const MSG_SEND_2_ACCESSORY *pMsg, int nRegister) {
    return static_cast<S16>(pMsg->pu8Transmit[7 + 2 * nRegister] << 8 | pMsg->pu8Transmit[8 + 2 * nRegister]);
  }
  // The answer the weather task receives (message 100 passed on by the data task).
  static MSG_SATWEATHER_INFO_RESPONSE infoResponse() {
    void *pvMsg = nullptr;
    TEST_vRunClockUntil(SATWEATHERDATATASK, [&] { return (pvMsg = L_MBOX_Receive(M_SATWEATHER)) != nullptr; });
    const MSG_SATWEATHER_INFO_RESPONSE copy = *static_cast<MSG_SATWEATHER_INFO_RESPONSE *>(pvMsg);
    EXPECT_EQ(copy.header.Cmd, CMD_ID_SATWEATHER_INFO_RESPONSE);
    H_MEMORY_vDumpMail(pvMsg);
    return copy;
  }
  static MSG_SATWEATHER_INFO_MENU_RESPONSE menuResponse() {
    void *pvMsg = L_MBOX_Receive(M_SATWEATHER);
    EXPECT_NE(pvMsg, nullptr);
    if (pvMsg == nullptr) return {};
    const MSG_SATWEATHER_INFO_MENU_RESPONSE copy = *static_cast<MSG_SATWEATHER_INFO_MENU_RESPONSE *>(pvMsg);
    EXPECT_EQ(copy.header.Cmd, CMD_ID_SATWEATHER_INFO_MENU_RESPONSE);
    H_MEMORY_vDumpMail(pvMsg);
    return copy;
  }
  // Warning types announced since the last call.
  static std::vector<int> warnings() {
    std::vector<int> types;
    for (void *pvMsg : takeAll(M_SATWEATHER)) {
      auto *pMsg = static_cast<MSG_SATWEATHER_WARNING_ALERT *>(pvMsg);
      if (pMsg->header.Cmd == CMD_ID_SATWEATHER_WARNING_ALERT) types.push_back(pMsg->u8AlertType);
      H_MEMORY_vDumpMail(pvMsg);
    }
    return types;
  }
  static bool keyBool(const char (&pcKey)[5]) {
    BOOLEAN b = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID(pcKey), &b, nullptr, nullptr)) << pcKey;
    return b != FALSE;
  }
  static U32 keyU32(const char (&pcKey)[5]) {
    U32 u32 = 0xFFFF;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(pcKey), &u32, nullptr, nullptr)) << pcKey;
    return u32;
  }
};

TEST_F(SatWeatherCitiesTest, TheWalkReadsTheHundredAndFiftySixRecordsInSeventyEightTicks) {
  for (int nTick = 0; nTick < 78; ++nTick) {
    tick();
    MSG_SEND_2_ACCESSORY *pPoll = expect(REQUEST_MISC_REGISTERS);
    MSG_SEND_2_ACCESSORY *pCity = expect(REQUEST_SELECTED_PLACES_DATA);
    ASSERT_EQ(startRegister(pCity), SATREG_CITY + 28 * nTick);
    answerPoll(pPoll, 0, 3, 1, 0);
    // Record k begins with k.
    std::vector<U16> words(28, 0);
    words[0] = static_cast<U16>(2 * nTick << 8);
    words[14] = static_cast<U16>((2 * nTick + 1) << 8);
    answer(pCity, registers(WEATHERLINK_ADDRESS, words));
    settle();
  }
  EXPECT_EQ(T_SATWEATHER_DATA_nCityIndex(), 0);
  for (U32 k : {0u, 1u, 100u, 155u}) {
    U8 au8Record[SATWEATHER_CITY_BYTES];
    T_SATWEATHER_DATA_vCopyCity(k, au8Record);
    EXPECT_EQ(au8Record[0], k);
  }
}

TEST_F(SatWeatherCitiesTest, PointRequestsNameTheCityOrTheCellAndAnswerAsTheReceiverDid) {
  // Of two cities in the search square the higher number; its place number beyond the list names no city.
  cities({{93, 93}, {94, 94}});
  const POINT ptBetween = meters(40.735, -74.05);
  U8 au8Record[SATWEATHER_CITY_BYTES];
  EXPECT_TRUE(T_SATWEATHER_DATA_bLocateCity(SATWEATHER_NO_CITY, &ptBetween, 20000, au8Record));
  EXPECT_EQ(au8Record[3], 94);
  POSITION posCity{0.0, 0.0};
  U_SATWEATHER_vConvertLocation(au8Record, &posCity);
  EXPECT_FALSE(T_SATWEATHER_DATA_bLocateCity(95, &ptBetween, 20000, au8Record));
  const POSITION posBetween{40.735, -74.05};
  T_SATWEATHER_DATA_vRequestInfoData(&ptBetween, &posBetween, 20000);
  MSG_SEND_2_ACCESSORY *pLoad = expect(REQUEST_LOAD_POINT_DATA);
  EXPECT_EQ(word(pLoad, 0), static_cast<S16>(std::floor(posCity.lon * 16)));
  answerWrite(pLoad);
  MSG_SEND_2_ACCESSORY *pRead = expect(REQUEST_READ_POINT_DATA);
  answer(pRead, registers(WEATHERLINK_ADDRESS, {static_cast<U16>(word(pLoad, 0)), static_cast<U16>(word(pLoad, 1)),
                                                0x0C00, 0x1201}));
  MSG_SATWEATHER_INFO_RESPONSE answer1 = infoResponse();
  EXPECT_EQ(answer1.eAction, ACTION_INFO_CITY_INFO);
  EXPECT_EQ(answer1.u16CityPlaceID, 94);
  EXPECT_DOUBLE_EQ(answer1.pos.lat, posCity.lat);
  EXPECT_TRUE(answer1.bValidData);
  EXPECT_EQ(answer1.u16CurrentData, 0x0C00);
  EXPECT_EQ(answer1.u16AdvisoryData, 0x1201);

  cities({{94, 200}});
  T_SATWEATHER_DATA_vRequestInfoData(&ptBetween, &posBetween, 20000);
  pLoad = expect(REQUEST_LOAD_POINT_DATA);
  answerWrite(pLoad);
  pRead = expect(REQUEST_READ_POINT_DATA);
  // An echo of another position leaves the words of no data.
  answer(pRead, registers(WEATHERLINK_ADDRESS, {1, 2, 0x0C00, 0x1201}));
  MSG_SATWEATHER_INFO_RESPONSE answer2 = infoResponse();
  EXPECT_EQ(answer2.eAction, ACTION_INFO_CITY_INFO);
  EXPECT_EQ(answer2.u16CityPlaceID, SATWEATHER_NO_CITY);
  EXPECT_TRUE(answer2.bValidData);
  EXPECT_EQ(answer2.u16CurrentData, SATWEATHER_POINT_NO_DATA);
  EXPECT_EQ(answer2.u16AdvisoryData, SATWEATHER_POINT_NO_ADVISORY);

  // Away from the cities: the cell's north-west corner in sixteenths.
  const struct {
    double dLat, dLon;
    S16 s16Lat16, s16Lon16;
  } kCells[] = {{27.0, -80.5, 432, -1289}, {27.01, -80.03, 433, -1281}, {27.0625, -80, 434, -1280}};
  for (const auto &c : kCells) {
    const POSITION pos{c.dLat, c.dLon};
    const POINT pt = meters(c.dLat, c.dLon);
    T_SATWEATHER_DATA_vRequestInfoData(&pt, &pos, 1000);
    pLoad = expect(REQUEST_LOAD_POINT_DATA);
    EXPECT_EQ(word(pLoad, 0), c.s16Lon16) << c.dLon;
    EXPECT_EQ(word(pLoad, 1), c.s16Lat16) << c.dLat;
    // A read that fails goes to the failure at once: no data, and not reported as valid.
    answerWrite(pLoad);
    answerTimeout(expect(REQUEST_READ_POINT_DATA));
    MSG_SATWEATHER_INFO_RESPONSE failed = infoResponse();
    EXPECT_EQ(failed.eAction, ACTION_INFO_GRID_INFO);
    EXPECT_EQ(failed.u16CityPlaceID, SATWEATHER_NO_CITY);
    EXPECT_FALSE(failed.bValidData);
    EXPECT_EQ(failed.u16CurrentData, SATWEATHER_POINT_NO_DATA);
    EXPECT_EQ(requestIfAny(), nullptr);
  }
}

TEST_F(SatWeatherCitiesTest, TheAreaOfInterestGivesTheSummaryAndTheAlerts) {
  alertRadius(200000.0f);
  boatAtWithoutReads(27.5, -80.5);
  DATA_TILE block{};
  block.u8Resolution = 16;
  block.posStart = {28, -81};
  block.u16Index = 0;
  for (auto &column : block.aData) {
    for (WEATHER_DATA &cell : column) cell = {0x0000, 0x8000};
  }
  block.aData[0][0].u16AdvisoryData = 0x1200;
  block.aData[0][2].u16AdvisoryData = 0x1200;  // the same warning at the next sample: announced once
  block.aData[2][0].u16AdvisoryData = 0x1300;
  block.aData[1][0].u16AdvisoryData = 0x1400;  // an odd column is no sample
  block.aData[4][4] = {0x0C00, 0x8032};        // heavy rain, visibility 3, wind 2
  block.aData[5][5] = {0x2F00, 0x8048};        // lightning, a type of 15, forecast 2 and storm
  block.aData[31][31] = {0x0E00, 0x8000};      // heavy snow beyond the radius
  T_SATWEATHER_DATA_vUpdateAreaOfInterest(&block);
  settle();
  EXPECT_EQ(warnings(), (std::vector<int>{0x12, 0x13}));
  EXPECT_EQ(T_SATWEATHER_DATA_u32AlertCountForTest(), 3u);
  EXPECT_EQ(keyU32("IXCC"), 12u);
  EXPECT_TRUE(keyBool("IXCL"));
  EXPECT_EQ(keyU32("IXCV"), 3u);
  EXPECT_EQ(keyU32("IXCW"), 2u);
  EXPECT_EQ(keyU32("IXFW"), 2u);
  EXPECT_TRUE(keyBool("IXFS"));

  // The iteration sees the three; "none" frees the first and its slot is used again.
  S32 s32Index = -1;
  WEATHER_ALERT_DATA *pAlert = nullptr;
  int nSeen = 0;
  while (T_SATWEATHER_DATA_bScanAlertDisplayList(&s32Index, &pAlert)) ++nSeen;
  EXPECT_EQ(nSeen, 3);
  EXPECT_EQ(s32Index, 3);
  block.aData[0][0].u16AdvisoryData = 0x8000;
  block.aData[0][2].u16AdvisoryData = 0x8000;
  block.aData[2][0].u16AdvisoryData = 0x8000;
  block.aData[0][4].u16AdvisoryData = 0x1500;
  T_SATWEATHER_DATA_vUpdateAreaOfInterest(&block);
  EXPECT_EQ(T_SATWEATHER_DATA_u32AlertCountForTest(), 3u);
  EXPECT_EQ(T_SATWEATHER_DATA_AlertForTest(1).s8AlertType, 0x15);  // the last free slot met
  EXPECT_EQ(warnings(), (std::vector<int>{0x15}));

  // A full list: new warnings dropped, a held one still changes.
  const POINT ptFar = meters(45, -70);
  for (U32 i = 0; i < SATWEATHER_MAX_ALERTS; ++i) {
    T_SATWEATHER_DATA_vSetAlertForTest(i, {{ptFar.x + static_cast<S32>(i), ptFar.y}, 0x20}, SATWEATHER_MAX_ALERTS);
  }
  const POINT ptCell = meters(28, -81);
  T_SATWEATHER_DATA_vSetAlertForTest(7, {ptCell, 0x12}, SATWEATHER_MAX_ALERTS);
  block.aData[0][0].u16AdvisoryData = 0x1600;
  block.aData[0][4].u16AdvisoryData = 0x1700;
  T_SATWEATHER_DATA_vUpdateAreaOfInterest(&block);
  EXPECT_EQ(T_SATWEATHER_DATA_AlertForTest(7).s8AlertType, 0x16);
  EXPECT_EQ(warnings(), (std::vector<int>{0x16}));
  // The radius check frees what lies beyond it.
  T_SATWEATHER_DATA_vVerifyAlertDisplayList();
  s32Index = -1;
  nSeen = 0;
  while (T_SATWEATHER_DATA_bScanAlertDisplayList(&s32Index, &pAlert)) {
    EXPECT_EQ(pAlert->ptMM.x, ptCell.x);
    ++nSeen;
  }
  EXPECT_EQ(nSeen, 1);
}

TEST_F(SatWeatherCitiesTest, TheNearestSearchesTakeTheClosestMatchWithinTheRadius) {
  alertRadius(200000.0f);
  boatAtWithoutReads(27.5, -80.5);
  {
    L_MUTEX_LockWait(RES_SATWEATHER_DATA);
    DATA_TILE *pSlot = T_SATWEATHER_DATA_pCurrentBlock(0);
    pSlot->aData[20][20] = {0x2000, 0x8000};
    pSlot->aData[10][10] = {0x2000, 0x8000};
    pSlot->aData[12][12] = {0x0D00, 0x8000};
    L_MUTEX_Unlock(RES_SATWEATHER_DATA);
  }
  T_SATWEATHER_DATA_vLocateNearestWeather(INFO_MENU_NEAREST_LIGHTNING);
  MSG_SATWEATHER_INFO_MENU_RESPONSE found = menuResponse();
  EXPECT_TRUE(found.bResultFound);
  EXPECT_DOUBLE_EQ(found.posWeatherLocation.lat, 28 - 10.0 / 16);
  EXPECT_DOUBLE_EQ(found.posWeatherLocation.lon, -81 + 10.0 / 16);
  T_SATWEATHER_DATA_vLocateNearestWeather(INFO_MENU_NEAREST_WEATHER);
  found = menuResponse();
  EXPECT_TRUE(found.bResultFound);
  EXPECT_DOUBLE_EQ(found.posWeatherLocation.lat, 28 - 12.0 / 16);
  T_SATWEATHER_DATA_vLocateNearestWeather(INFO_MENU_NEAREST_STORM);
  EXPECT_FALSE(menuResponse().bResultFound);
  T_SATWEATHER_DATA_vLocateNearestWeather(INFO_MENU_NEAREST_CITY);  // not a weather search
  EXPECT_EQ(countAndFree(M_SATWEATHER), 0u);

  // Cities: one at the position itself, the nearest within the radius, none beyond it.
  const struct {
    POSITION pos;
    bool bFound;
    POSITION expected;
  } kCases[] = {{{25.81, -80.34}, true, {25.81, -80.34}},
                {{26.5, -80.2}, true, {26.69, -80.13}},
                {{27.5, -70.0}, false, {0, 0}}};
  for (const auto &c : kCases) {
    T_SATWEATHER_DATA_vLocateNearestCity(c.pos, meters(c.pos.lat, c.pos.lon), nullptr);
    const MSG_SATWEATHER_INFO_MENU_RESPONSE city = menuResponse();
    EXPECT_EQ(city.bResultFound != FALSE, c.bFound) << c.pos.lat;
    EXPECT_DOUBLE_EQ(city.posWeatherLocation.lat, c.expected.lat);
    EXPECT_DOUBLE_EQ(city.posWeatherLocation.lon, c.expected.lon);
  }
}

}  // namespace
