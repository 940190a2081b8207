// The weather data task with the test playing the bus task: "TACC" names a mailbox the test reads, each request
// is taken from it and answered by hand; notices to the weather task, the alarm task and the accessory task land in
// their mailboxes for the test to read. The test clock moves to the end of each of the task's pauses.
#pragma once
#include <string>
#include <vector>

#include "../accessory/acc_task_fixture.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/tick.h"
#include "task_runner.h"
#include "ui/info/alarm.h"
#include "util/convert.h"
#include "weather/satweather_blocks.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_data.h"
#include "weather/satweather_status.h"

class SatWeatherTest : public FakeBusTest {
 public:
  enum Answer { GOOD, TIMEOUT, BUSY, EXC2, EXC3 };

  static void send(void *pvMsg) { ASSERT_EQ(L_MBOX_Send(M_SATWEATHER_DATA, pvMsg, NORMAL_PRIORITY, 0), 0); }
  static void unitFound(bool bState, U16 u16Version) {
    auto *pMsg = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pMsg->header.Cmd = CMD_ID_UNIT_FOUND;
    pMsg->state = bState ? TRUE : FALSE;
    pMsg->versionSoftware = u16Version;
    send(pMsg);
  }
  static void command(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SATWEATHER_DEBUG)));
    pMsg->Cmd = cmd;
    send(pMsg);
  }

 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    L_MBOX_DefineSema(M_SATWEATHER_DATA, SEMA_MBOX_SATWEATHER_DATA);
    U_CONVERT_vInitialiseConversionUtility();  // the process start does it
    for (MBOX mbox : kOutboxes) drain(mbox);
    start(SATWEATHERDATATASK, FCID("TWDA"), T_SATWEATHER_DATA_bRunningForTest, M_SATWEATHER_DATA,
          SEMA_MBOX_SATWEATHER_DATA);
  }
  void TearDown() override {
    FakeBusTest::TearDown();
    for (MBOX mbox : kOutboxes) drain(mbox);
    L_SEMA_SetPending(SEMA_TIMER_SATWEATHER_DATA);
  }

  static void newData(FOURCHARID key, DB_DATA_TYPE value) {
    auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    pMsg->Header.Cmd = CMD_ID_NEW_DATA;
    pMsg->FourCharId = key;
    pMsg->dbValue = value;
    pMsg->bValid = TRUE;
    send(pMsg);
  }
  static void newS32(FOURCHARID key, S32 s32) {
    DB_DATA_TYPE value{};
    value.s32Val = s32;
    newData(key, value);
  }
  // Everything posted so far has been handled, the pauses of its handling included.
  static void settle() {
    static S32 s_s32Marker = 1000;
    const S32 s32Marker = ++s_s32Marker;
    newS32(FCID("IWPM"), s32Marker);
    TEST_vRunClockUntil(SATWEATHERDATATASK, [&] { return T_SATWEATHER_DATA_s32PixelsPerMMForTest() == s32Marker; });
  }
  // Run-system, and the poll timer of an accepted receiver running.
  void runWith(U16 u16Version) {
    command(CMD_ID_RUN_SYSTEM);
    unitFound(true, u16Version);
    settle();
  }
  // The next request, the test clock following the task's pauses; null when none comes.
  static MSG_SEND_2_ACCESSORY *request() {
    void *pvMsg = nullptr;
    TEST_vRunClockUntil(SATWEATHERDATATASK, [&] { return (pvMsg = L_MBOX_Receive(kBus)) != nullptr; });
    return static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
  }
  static MSG_SEND_2_ACCESSORY *requestIfAny() {
    settle();
    return static_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(kBus));
  }
  static U16 startRegister(const MSG_SEND_2_ACCESSORY *pMsg) {
    return static_cast<U16>(pMsg->pu8Transmit[2] << 8 | pMsg->pu8Transmit[3]);
  }
  static void answerWrite(MSG_SEND_2_ACCESSORY *pMsg) {
    answer(pMsg, std::vector<U8>(pMsg->pu8Transmit, pMsg->pu8Transmit + 6));
  }
  static void answerException(MSG_SEND_2_ACCESSORY *pMsg, U8 u8Code) {
    answer(pMsg, {WEATHERLINK_ADDRESS, static_cast<U8>(pMsg->pu8Transmit[1] | 0x80), u8Code});
  }
  static void answerTimeout(MSG_SEND_2_ACCESSORY *pMsg) { answer(pMsg, {}, ERROR_TIMEOUT); }
  // The poll block: attention, connection, signal, debug, alert, age.
  static void answerPoll(MSG_SEND_2_ACCESSORY *pMsg, U16 u16Attention, U16 u16Connection, U16 u16Alert, U16 u16Age) {
    answer(pMsg, registers(WEATHERLINK_ADDRESS, {u16Attention, u16Connection, 77, 1, u16Alert, u16Age}));
  }
  // One tick of the poll timer; its poll and city read when the link is up.
  static void tick() { advanceMs(1000); }
  // Takes the next request, which has to be of this kind.
  static MSG_SEND_2_ACCESSORY *expect(SATWEATHER_RESPONSE eCode) {
    MSG_SEND_2_ACCESSORY *pMsg = request();
    EXPECT_EQ(pMsg->private1, static_cast<U32>(eCode));
    return pMsg;
  }
  // The tick's poll, answered; the city read taken and answered too.
  static void poll(U16 u16Attention, U16 u16Connection, U16 u16Alert, U16 u16Age) {
    tick();
    MSG_SEND_2_ACCESSORY *pPoll = expect(REQUEST_MISC_REGISTERS);
    MSG_SEND_2_ACCESSORY *pCity = expect(REQUEST_SELECTED_PLACES_DATA);
    answerPoll(pPoll, u16Attention, u16Connection, u16Alert, u16Age);
    answer(pCity, registers(WEATHERLINK_ADDRESS, std::vector<U16>(28, 0)));
    settle();
  }
  static std::vector<void *> takeAll(MBOX mbox) {
    std::vector<void *> messages;
    while (void *pvMsg = L_MBOX_Receive(mbox)) messages.push_back(pvMsg);
    return messages;
  }
  static size_t countAndFree(MBOX mbox) {
    const std::vector<void *> messages = takeAll(mbox);
    for (void *pvMsg : messages) H_MEMORY_vDumpMail(pvMsg);
    return messages.size();
  }
  // The boat's position moved: the block set around it rebuilt.
  static U32 positionNoticesHandled(S32 s32Lat) {
    const U32 u32Before = T_SATWEATHER_DATA_u32BlockSetRebuildsForTest();
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), s32Lat, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    settle();
    return T_SATWEATHER_DATA_u32BlockSetRebuildsForTest() - u32Before;
  }

  static void answerWith(MSG_SEND_2_ACCESSORY *pMsg, Answer eAnswer) {
    switch (eAnswer) {
      case GOOD:
        if (pMsg->pu8Transmit[1] == 16) {
          answerWrite(pMsg);
        } else {
          answer(pMsg, registers(WEATHERLINK_ADDRESS, std::vector<U16>(pMsg->pu8Transmit[5], 0)));
        }
        break;
      case TIMEOUT: answerTimeout(pMsg); break;
      case BUSY: answerException(pMsg, SLAVE_BUSY); break;
      case EXC2: answerException(pMsg, ERROR_ILLEGAL_DATA_ADDRESS); break;
      case EXC3: answerException(pMsg, ERROR_ILLEGAL_DATA_VALUE); break;
    }
  }

  static constexpr MBOX kOutboxes[] = {M_SATWEATHER, M_ALARM, M_ACCESSORY};
};

// A receiver on line and polled, nothing sent to the weather task yet; the boat placed through its position keys.
class SatWeatherRunningTest : public SatWeatherTest {
 protected:
  void SetUp() override {
    SatWeatherTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    runWith(3);
    drain(M_SATWEATHER);
  }
  static POINT meters(double dLat, double dLon) {
    const POSITION pos{dLat, dLon};
    POINT pt{0, 0};
    nv_DegrToMeter(&pos, &pt);
    return pt;
  }
  // Both keys are written, the latitude last; the task may see the new longitude with the old latitude first.
  static void boatAt(double dLat, double dLon) {
    const POINT pt = meters(dLat, dLon);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    settle();
  }
};

// The receiver's packing of a city location into bytes 0 to 2 of its record: whole degrees and thirty-seconds of
// column and row, truncated.
inline void TEST_vPackCityLocation(const POSITION &pos, U8 *pu8Record) {
  const double dColumn = pos.lon + 180.0, dRow = 73.0 - pos.lat;
  const int nColumn = static_cast<int>(dColumn), nRow = static_cast<int>(dRow);
  const int nLon32 = static_cast<int>((dColumn - nColumn) * 32.0), nLat32 = static_cast<int>((dRow - nRow) * 32.0);
  pu8Record[0] = static_cast<U8>(nColumn & 0x7F);
  pu8Record[1] = static_cast<U8>((nLon32 & 0x1F) | ((nLat32 >> 2) << 5));
  pu8Record[2] = static_cast<U8>((nRow & 0x3F) | ((nLat32 & 3) << 6));
}
