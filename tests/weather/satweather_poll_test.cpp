// The weather data task's one-second poll and its messages: the attention word's reads, the connection alert
// 'SWXA', the receiver alarms, the data-age message, the alert radius, the stale-block scan and the readers of the
// status record the replies fill.
#include <cstring>

#include "run_apart.h"
#include "kernel/mutex.h"
#include "satweather_fixture.h"
#include "util/convert.h"
#include "view/buffers.h"
#include "weather/satweather_blocks.h"

namespace {

// Each test starts the weather data task with its own state and clock.
TEST_RUN_APART(SatWeatherPollTest);

constexpr FOURCHARID kSWXA = FCID("SWXA");

class SatWeatherPollTest : public SatWeatherRunningTest {
 protected:
  // 'SWXA' writes noticed since the last call (the weather task's mailbox stands in for a reader).
  static std::vector<U32> swxaWrites() {
    std::vector<U32> values;
    for (void *pvMsg : takeAll(M_SATWEATHER)) {
      auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(pvMsg);
      if (pMsg->Header.Cmd == CMD_ID_NEW_DATA && pMsg->FourCharId == kSWXA) values.push_back(pMsg->dbValue.u32Val);
      H_MEMORY_vDumpMail(pvMsg);
    }
    return values;
  }
  // Draws the data-age layer into a cleared screen; the pixels it changed.
  static size_t drawDataAge() {
    std::vector<U32> words(800 * 480 / 2, 0);
    BITMAP bitmap{};
    G_BUFFERS_pCreateBitmap(800, 480, &bitmap, words.data());
    T_SATWEATHER_DATA_vDrawDataAge(&bitmap, nullptr);
    size_t szChanged = 0;
    for (U32 w : words) szChanged += w != 0 ? 1 : 0;
    return szChanged;
  }
};

TEST_F(SatWeatherPollTest, TheConnectionAlertFollowsTheStatusAndIsWrittenOnlyOnAChange) {
  // The weather task keeps the item; the data task writes its value.
  H_DATABASE_bUpdateEverythingU32(kSWXA, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bRegisterForDataWithConditions(kSWXA, M_SATWEATHER, FALSE, FALSE, TRUE);
  const struct {
    U16 u16Connection;
    int nAlert;  // -1: not written
  } kCases[] = {{1, 3}, {1, -1}, {2, 3}, {9, 3},  {12, 3}, {3, 0},  {4, 2}, {5, 1},     {5, -1},
                {6, 4}, {7, 4},  {8, 4}, {10, 5}, {11, 5}, {13, 0}, {0, 0}, {0xFFFF, 0}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u16Connection);
    poll(0, c.u16Connection, 1, 0);
    const std::vector<U32> writes = swxaWrites();
    if (c.nAlert < 0) {
      EXPECT_TRUE(writes.empty());
    } else {
      ASSERT_EQ(writes.size(), 1u);
      EXPECT_EQ(writes[0], static_cast<U32>(c.nAlert));
    }
    EXPECT_EQ(T_SATWEATHER_DATA_eFetchConnectionStatus(), static_cast<CONNECTION_STATUS>(c.u16Connection));
  }
}

TEST_F(SatWeatherPollTest, AlertStatusesRaiseTheirAlarmOncePerChange) {
  const struct {
    U16 u16Alert;
    S32 s32Alarm;  // 0: none
    const char *pcText;
  } kCases[] = {{2, 59, "Check Weather Antenna"},
                {2, 0, nullptr},
                {3, 58, "CHECK WEATHER ANTENNA"},
                {1, 0, nullptr},
                {4, 60, "Skyvane NVM Clear Successful"},
                {5, 61, "Skyvane NVM Clear Failed"},
                {6, 0, nullptr},
                {9, 0, nullptr},
                {2, 59, "Check Weather Antenna"}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u16Alert);
    poll(0, 3, c.u16Alert, 0);
    const std::vector<void *> alarms = takeAll(M_ALARM);
    if (c.s32Alarm == 0) {
      EXPECT_TRUE(alarms.empty());
      continue;
    }
    ASSERT_EQ(alarms.size(), 1u);
    const auto *pAlarm = static_cast<ALARM_SET_MESSAGE *>(alarms[0]);
    EXPECT_EQ(pAlarm->header.Cmd, CMD_ID_SET_ALARM);
    EXPECT_EQ(pAlarm->Priority, c.s32Alarm);
    EXPECT_EQ(pAlarm->InitialToneID, TONE_GENERAL_ALERT);
    EXPECT_EQ(pAlarm->ReminderToneID, 0u);
    EXPECT_STREQ(pAlarm->pMessageString, c.pcText);
    EXPECT_EQ(pAlarm->pLeftIcon, nullptr);
    EXPECT_EQ(pAlarm->pFunctionAlarmCancel, nullptr);
    H_MEMORY_vDumpMail(alarms[0]);
  }
}

TEST_F(SatWeatherPollTest, TheAttentionWordAsksForItsRecordsInOrderThenIsCleared) {
  const U16 u16Attention = 0x7D;
  tick();
  MSG_SEND_2_ACCESSORY *pPoll = expect(REQUEST_MISC_REGISTERS);
  release(expect(REQUEST_SELECTED_PLACES_DATA));
  answerPoll(pPoll, u16Attention, 3, 1, 0);
  const struct {
    SATWEATHER_RESPONSE eCode;
    U16 u16Start;
    U16 u16Count;
  } kReads[] = {{REQUEST_POWER_UP_CFM, 48, 13},
                {REQUEST_ENHANCED_SIGNAL_QUALITY, 80, 29},
                {REQUEST_SOFTWARE_VERSION, 112, 9},
                {REQUEST_HARDWARE_VERSION, 128, 2},
                {REQUEST_SOFTWARE_MODULE_VERSION, 144, 4}};
  for (const auto &read : kReads) {
    MSG_SEND_2_ACCESSORY *pRead = expect(read.eCode);
    EXPECT_EQ(startRegister(pRead), read.u16Start);
    EXPECT_EQ(pRead->pu8Transmit[5], read.u16Count);
    EXPECT_EQ(pRead->private2, 0u);
    release(pRead);
  }
  MSG_SEND_2_ACCESSORY *pClear = expect(RESPONSE_CLEAR_ATTENTION);
  EXPECT_EQ(startRegister(pClear), SATREG_CLEAR_ATTENTION);
  EXPECT_EQ(pClear->pu8Transmit[7] << 8 | pClear->pu8Transmit[8], u16Attention);
  release(pClear);

  // Without the pending bit the other bits ask for nothing.
  poll(0x7C, 3, 1, 0);
  EXPECT_EQ(requestIfAny(), nullptr);
}

TEST_F(SatWeatherPollTest, TheDataAgeMessageShowsForFiveTicks) {
  // A data age of 15 minutes shows the message; its count runs down over five ticks.
  poll(0, 3, 1, 15);
  EXPECT_TRUE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
  EXPECT_EQ(T_SATWEATHER_DATA_nDataAgeTicksForTest(), 5);
  EXPECT_GT(drawDataAge(), 1000u);
  for (int i = 0; i < 4; ++i) poll(0, 3, 1, 15);
  EXPECT_TRUE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
  poll(0, 3, 1, 15);
  EXPECT_FALSE(T_SATWEATHER_DATA_bDataAgeLayersForTest());

  // A weather view shows it again; another view removes it at once.
  for (S32 s32View : {105, 106}) {
    newS32(FCID("CVEW"), s32View);
    settle();
    EXPECT_TRUE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
    EXPECT_EQ(T_SATWEATHER_DATA_nDataAgeTicksForTest(), 5);
    newS32(FCID("CVEW"), 100);
    settle();
    EXPECT_FALSE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
    EXPECT_EQ(T_SATWEATHER_DATA_nDataAgeTicksForTest(), 0);
  }

  // Younger data: the layers come with the view, but nothing is drawn; ages that are no multiple of 15 show nothing.
  poll(0, 3, 1, 14);
  EXPECT_FALSE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
  newS32(FCID("CVEW"), 105);
  settle();
  EXPECT_EQ(drawDataAge(), 0u);
  newS32(FCID("CVEW"), 100);
  poll(0, 3, 1, 29);
  EXPECT_FALSE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
  poll(0, 3, 1, 30);
  EXPECT_TRUE(T_SATWEATHER_DATA_bDataAgeLayersForTest());
}

TEST_F(SatWeatherPollTest, TheAlertRadiusIsNeverBelowSixtyStatuteMiles) {
  const float fMin = static_cast<float>(dConvertToInternal(60.0, D_DISTANCE, U_STAT_MILES));
  const struct {
    float fOffered;
    float fKept;
  } kCases[] = {{10000.0f, fMin}, {200000.0f, 200000.0f}, {200000.0f, 200000.0f}, {fMin, fMin}, {0.0f, fMin}};
  for (const auto &c : kCases) {
    DB_DATA_TYPE value{};
    value.fVal = c.fOffered;
    newData(FCID("SWLA"), value);
    settle();
    EXPECT_FLOAT_EQ(T_SATWEATHER_DATA_fAlertRadiusForTest(), c.fKept) << c.fOffered;
  }
}

TEST_F(SatWeatherPollTest, TheTickStartsTheReadOfTheHighestStaleBlock) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  const struct {
    U32 u32Slot;
    U8 u8Resolution;
    bool bUpdate;
    U32 u32Age;
  } kSlots[] = {{3, 16, true, 0}, {10, 16, false, 90001}, {20, 16, false, 1000}, {30, 0, true, 0}};
  {
    L_MUTEX_LockWait(RES_SATWEATHER_DATA);
    for (const auto &c : kSlots) {
      DATA_TILE *pSlot = T_SATWEATHER_DATA_pCurrentBlock(c.u32Slot);
      pSlot->u8Resolution = c.u8Resolution;
      pSlot->bUpdate = c.bUpdate ? 1 : 0;
      pSlot->bValid = 1;
      pSlot->u16Index = static_cast<U16>(c.u32Slot);
      pSlot->posStart = {28, -82};
      pSlot->u32Timestamp = u32Now - c.u32Age;
    }
    L_MUTEX_Unlock(RES_SATWEATHER_DATA);
  }
  tick();
  MSG_SEND_2_ACCESSORY *pPoll = expect(REQUEST_MISC_REGISTERS);
  MSG_SEND_2_ACCESSORY *pCity = expect(REQUEST_SELECTED_PLACES_DATA);
  // Slot 10 is read: its update flag set by the age and cleared by the start, its time stamp new.
  MSG_SEND_2_ACCESSORY *pLoad = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  EXPECT_EQ(T_SATWEATHER_DATA_pReadBlockControl()->psStorePointer, T_SATWEATHER_DATA_pCurrentBlock(10));
  EXPECT_FALSE(T_SATWEATHER_DATA_CopyBlockForTest(3, 10).bUpdate);
  EXPECT_FALSE(T_SATWEATHER_DATA_CopyBlockForTest(3, 20).bUpdate);
  EXPECT_TRUE(T_SATWEATHER_DATA_CopyBlockForTest(3, 3).bUpdate);
  for (MSG_SEND_2_ACCESSORY *pMsg : {pPoll, pCity, pLoad}) release(pMsg);
}

TEST_F(SatWeatherPollTest, MessagesOfTheDiagnosticsAndTheWeatherTask) {
  // 108 and 109: the debug mode and the memory clearing written.
  auto *pDebug = static_cast<MSG_SATWEATHER_DEBUG *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SATWEATHER_DEBUG)));
  pDebug->header.Cmd = CMD_ID_SATWEATHER_DIAGNOSTIC_DEBUG;
  pDebug->bDebugMode = TRUE;
  send(pDebug);
  MSG_SEND_2_ACCESSORY *pWrite = expect(RESPONSE_SET_DIAGNOSTIC_MODE);
  EXPECT_EQ(startRegister(pWrite), SATREG_DEBUG_MODE);
  EXPECT_EQ(pWrite->pu8Transmit[8], 1);
  EXPECT_EQ(pWrite->private2, 1u);
  release(pWrite);
  command(CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM);
  pWrite = expect(RESPONSE_CLEAR_NVM);
  EXPECT_EQ(startRegister(pWrite), SATREG_CLEAR_NVM);
  EXPECT_EQ(pWrite->pu8Transmit[7] << 8 | pWrite->pu8Transmit[8], SAT_CLEAR_NVM_VALUE);
  release(pWrite);

  // 98: the city store replaced whole.
  auto *pCities = static_cast<MSG_SATWEATHER_PLACE_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SATWEATHER_PLACE_DATA)));
  pCities->header.Cmd = CMD_ID_SATWEATHER_PLACE_DATA;
  for (U32 i = 0; i < SATWEATHER_CITIES; ++i)
    std::memset(pCities->Data[i], static_cast<int>(i % 251), SATWEATHER_CITY_BYTES);
  send(pCities);
  settle();
  for (U32 i : {0u, 255u, 511u}) {
    U8 au8City[SATWEATHER_CITY_BYTES];
    T_SATWEATHER_DATA_vCopyCity(i, au8City);
    EXPECT_EQ(au8City[0], i % 251);
    EXPECT_EQ(au8City[SATWEATHER_CITY_BYTES - 1], i % 251);
  }

  // 100: passed on to the weather task as it came.
  auto *pInfo = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, 64));
  pInfo->Cmd = CMD_ID_SATWEATHER_INFO_RESPONSE;
  send(pInfo);
  settle();
  const std::vector<void *> passed = takeAll(M_SATWEATHER);
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0], pInfo);
  H_MEMORY_vDumpMail(passed[0]);

  // Shut-down: the poll timer stops, the loop keeps handling messages.
  command(CMD_ID_SHUTDOWN);
  settle();
  EXPECT_FALSE(T_SATWEATHER_DATA_bPollTimerRunningForTest());
  tick();
  EXPECT_EQ(requestIfAny(), nullptr);
}

// ---- The status record ----

TEST_F(SatWeatherPollTest, AnEnhancedSignalReplyFillsTheRecordAroundRegisterSixHalf) {
  // Registers 80..108 with bytes 0x10, 0x11, ... in order: 80 is the age.
  std::vector<U16> values;
  for (int i = 0; i < SATREG_ENH_SIGNAL_COUNT; ++i)
    values.push_back(static_cast<U16>((0x10 + 2 * i) << 8 | (0x11 + 2 * i)));
  T_SATWEATHER_DATA_vRequestEnhancedSignalQuality(0);
  MSG_SEND_2_ACCESSORY *pRead = expect(REQUEST_ENHANCED_SIGNAL_QUALITY);
  answer(pRead, registers(WEATHERLINK_ADDRESS, values));
  settle();
  const SAT_STATUS status = T_SATWEATHER_DATA_GetStatusForTest();
  const auto *pu8Record = reinterpret_cast<const U8 *>(&status.sEnhSigQual);
  EXPECT_EQ(status.u16EnhSigQualAge, 0x1011);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pu8Record[i], 0x12 + i) << i;
  EXPECT_EQ(pu8Record[10], 0x1C);  // register 86's high byte; 0x1D is dropped
  for (int i = 11; i < 55; ++i) EXPECT_EQ(pu8Record[i], 0x1E + (i - 11)) << i;

  // Readers over the record.
  U16 au16Nco[2] = {0xAAAA, 0xBBBB};
  for (U8 u8Selector : {0, 4}) {
    T_SATWEATHER_DATA_vReadSatStatus_NCO(u8Selector, au16Nco);
    EXPECT_EQ(au16Nco[0], 0xAAAA);
    EXPECT_EQ(au16Nco[1], 0xBBBB);
  }
  const struct {
    U8 u8Selector;
    int nFirst;  // byte index of the msb of its NCO status 1
  } kNco[] = {{1, 41}, {2, 45}, {3, 37}};
  for (const auto &c : kNco) {
    T_SATWEATHER_DATA_vReadSatStatus_NCO(c.u8Selector, au16Nco);
    EXPECT_EQ(au16Nco[0], pu8Record[c.nFirst] << 8 | pu8Record[c.nFirst + 1]);
    EXPECT_EQ(au16Nco[1], pu8Record[c.nFirst + 2] << 8 | pu8Record[c.nFirst + 3]);
  }
  U8 au8Cn[2] = {1, 2};
  T_SATWEATHER_DATA_vReadSatStatus_CNValues(3, au8Cn);
  EXPECT_EQ(au8Cn[0], 1);
  T_SATWEATHER_DATA_vReadSatStatus_CNValues(2, au8Cn);
  EXPECT_EQ(au8Cn[0], status.sEnhSigQual.sat1_cn_2);
  EXPECT_EQ(au8Cn[1], status.sEnhSigQual.sat2_cn_2);
}

TEST_F(SatWeatherPollTest, TheHardwareIdFillsTheCallersBufferWithoutATerminator) {
  const struct {
    const char *pcId;
    const char *pcRead;
  } kCases[] = {{"SKY12345", "SKY12345"}, {"AB", "AB"}};
  for (const auto &c : kCases) {
    // Power-up record: 17 bytes before the identifier, 8 bytes of it.
    U8 au8Record[26] = {};
    au8Record[17] = static_cast<U8>(std::strlen(c.pcId));
    std::memcpy(au8Record + 18, c.pcId, std::strlen(c.pcId));
    std::vector<U16> values;
    for (int i = 0; i < 13; ++i) values.push_back(static_cast<U16>(au8Record[2 * i] << 8 | au8Record[2 * i + 1]));
    T_SATWEATHER_DATA_vRequestPowerUpConfirm(0);
    answer(expect(REQUEST_POWER_UP_CFM), registers(WEATHERLINK_ADDRESS, values));
    settle();
    char acId[9] = "        ";
    T_SATWEATHER_DATA_vReadSatStatus_HWid(acId);
    EXPECT_STREQ(acId, c.pcRead);
  }
  // A reply shorter than the record is refused, the record kept.
  T_SATWEATHER_DATA_vRequestPowerUpConfirm(0);
  answer(expect(REQUEST_POWER_UP_CFM), registers(WEATHERLINK_ADDRESS, {0x5858}));
  settle();
  char acId[9] = "        ";
  T_SATWEATHER_DATA_vReadSatStatus_HWid(acId);
  EXPECT_STREQ(acId, "AB");
}

}  // namespace
