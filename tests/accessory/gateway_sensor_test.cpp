// The gateway task's sensor exchange against the link-box twin: the task runs here with the test playing the bus
// task, every request of this unit (unit 1) goes to the twin's endpoint A and its reply comes back; the test plays
// the linked unit (unit 2) at endpoint B with register reads and writes of its own. The test clock drives the
// ticks, each tick's requests are served until the task waits again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "acc_task_fixture.h"
#include "accessory/gateway.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_regs.h"
#include "accessory/gateway_sensor.h"
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "kernel/task.h"
#include "linkbox_twin.h"
#include "nmea/nmea_task.h"
#include "platform/shell.h"
#include "settings/model.h"
#include "task_runner.h"

namespace {

struct Req {
  U32 u32Code;
  bool bWrite;
  U16 u16Start;
  std::vector<U16> values;  // a write's values
  int nCount;
  float fAt(U16 u16Register) const {
    const U16 au16[2] = {values.at(u16Register - u16Start), values.at(u16Register - u16Start + 1)};
    return GW_REGS_fGetFloat(au16);
  }
};

// A key named at run time.
FOURCHARID key(const char *pc) {
  char ac[5] = {pc[0], pc[1], pc[2], pc[3], 0};
  return FCID(ac);
}

constexpr U16 kOnLine = GW_HOST_ON_LINE | GW_HOST_VERSION | 5 << 1;

class SensorExchange : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!Slave::bAvailable()) GTEST_SKIP() << "pymodbus is not installed";
    m_pTwin = std::make_unique<LinkBoxTwin>();
    ASSERT_TRUE(m_pTwin->ready()) << m_pTwin->out();
    for (int i = 0; i < 2; ++i) {
      m_anFd[i] = TWIN_nOpenEndpoint(m_pTwin->pty(i));
      ASSERT_GE(m_anFd[i], 0);
    }
    L_MBOX_DefineSema(M_GATEWAY, SEMA_MBOX_GATEWAY);
    DOWNRIGGER_vResetState();
    for (MBOX mbox : {M_ACCESSORY, M_GATEWAY_NAV, M_DOWNRIGGER}) drain(mbox);
    for (const char *pcKey : {"SFEF", "NLEF", "NLSS", "NLUF", "SSEN", "GPSE", "SGPP", "SRDE", "SRTE", "SRXE", "SRCE",
                           "IDEP", "YSDA", "CRDA", "CGPS", "IHDG", "IDTM", "SBAO", "SBPA", "AC01", "AC04", "IDER"}) {
      H_DATABASE_vDeleteEntry(key(pcKey));
    }
    H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), MODEL_DEFAULT, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    if (m_bStarted) {
      post(M_GATEWAY, CMD_ID_SHUTDOWN);
      settle();
      endTask(GATEWAYTASK, M_GATEWAY, SEMA_MBOX_GATEWAY);
    }
    L_SEMA_SetPending(SEMA_TIMER_GATEWAY);
    for (MBOX mbox : {M_ACCESSORY, M_GATEWAY_NAV, M_DOWNRIGGER}) drain(mbox);
    for (int nFd : m_anFd) {
      if (nFd >= 0) close(nFd);
    }
    FakeBusTest::TearDown();
  }

  // ---- The twin's endpoints ----

  std::vector<U8> transact(int nEndpoint, const U8 *pu8Request, U32 u32Bytes) {
    return TWIN_transact(m_anFd[nEndpoint], pu8Request, u32Bytes);
  }
  // Unit 2's own requests.
  void writeB(U16 u16First, const std::vector<U16> &values) {
    std::vector<U8> request = {GATEWAY_ADDRESS, 16, static_cast<U8>(u16First >> 8), static_cast<U8>(u16First), 0,
                               static_cast<U8>(values.size()), static_cast<U8>(2 * values.size())};
    for (U16 u16 : values) {
      request.push_back(static_cast<U8>(u16 >> 8));
      request.push_back(static_cast<U8>(u16));
    }
    ASSERT_EQ(transact(1, request.data(), static_cast<U32>(request.size())).size(), 6u);
  }
  void writeFloatB(U16 u16First, float f) {
    U16 au16[2];
    GW_REGS_vPutFloat(au16, f);
    writeB(u16First, {au16[0], au16[1]});
  }
  // Unit 2's read as its bus reply.
  std::vector<U8> readRawB(U16 u16First, U16 u16Count) {
    const U8 au8[] = {GATEWAY_ADDRESS, 3, static_cast<U8>(u16First >> 8), static_cast<U8>(u16First), 0,
                      static_cast<U8>(u16Count)};
    return transact(1, au8, sizeof au8);
  }
  std::vector<U16> readB(U16 u16First, U16 u16Count) {
    const std::vector<U8> reply = readRawB(u16First, u16Count);
    std::vector<U16> values(u16Count);
    if (reply.size() != 3u + 2u * u16Count) return values;
    for (int i = 0; i < u16Count; ++i) values[i] = U_ACCESSORY_vExtractRegister(reply.data(), i);
    return values;
  }
  // Unit 2 introduces itself as a unit that shares sensor data, with its host status and data request.
  void linkedUnit(U16 u16HostStatus, U16 u16Request) {
    std::vector<U16> id(GW_IDENTIFICATION_REGISTERS);
    id[11] = 3;  // capabilities, register 43
    writeB(GW_REG_IDENTIFICATION, id);
    writeB(GW_REG_HOST_STATUS, {u16HostStatus, u16Request});
  }

  // ---- This unit's task ----

  // Until the task waits for its mailbox with nothing in it; the test clock is carried through the task's pause
  // before a retry, which would otherwise never end.
  static void settle() {
    TEST_vRunClockUntil(GATEWAYTASK, [] {
      return L_MBOX_u32Count(M_GATEWAY) == 0 && L_SEMA_GetWaitingTaskID(SEMA_MBOX_GATEWAY) == GATEWAYTASK;
    });
  }
  // Serves every request until the task waits with none left; returns them.
  std::vector<Req> serveAll() {
    std::vector<Req> served;
    for (;;) {
      settle();
      void *pvMsg = L_MBOX_Receive(kBus);
      if (pvMsg == nullptr) return served;
      auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
      const U8 *p = pMsg->pu8Transmit;
      Req r{pMsg->private1, p[1] == 16, static_cast<U16>(p[2] << 8 | p[3]), {}, p[4] << 8 | p[5]};
      if (r.bWrite) {
        for (int i = 0; i < r.nCount; ++i) r.values.push_back(static_cast<U16>(p[7 + 2 * i] << 8 | p[8 + 2 * i]));
      }
      served.push_back(r);
      if (m_fnRefuse && m_fnRefuse(r)) {
        answer(pMsg, {}, ERROR_TIMEOUT);  // the link box did not answer
        continue;
      }
      const U32 u32Bytes = r.bWrite ? 7u + 2u * r.nCount : 6u;
      answer(pMsg, transact(0, p, u32Bytes));
    }
  }
  // Start-up through the link box, unit 2 as the twin holds it.
  void startUp() {
    m_bStarted = true;
    drain(kBus);
    startTask(GATEWAYTASK, FCID("TX03"), T_GATEWAY_bRunningForTest);
    post(M_GATEWAY, CMD_ID_RUN_SYSTEM);
    auto *pFound = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pFound->header.Cmd = CMD_ID_UNIT_FOUND;
    pFound->state = TRUE;
    pFound->versionSoftware = GW_CARRIED_VERSION;
    ASSERT_EQ(L_MBOX_Send(M_GATEWAY, pFound, NORMAL_PRIORITY, 0), 0);
    serveAll();
    ASSERT_EQ(T_GATEWAY_StateForTest().eStatus, ACCESSORY_READY);
    m_bFirstTick = true;
  }
  // One tick and everything it starts; the tick count after it is T_GATEWAY_StateForTest().u32TimerCtr.
  std::vector<Req> tick() {
    const U32 u32Before = T_GATEWAY_StateForTest().u32TimerCtr;
    advanceMs(m_bFirstTick ? 3000 : 500);
    m_bFirstTick = false;
    TEST_vWaitFor([&] { return T_GATEWAY_StateForTest().u32TimerCtr != u32Before; });
    return serveAll();
  }
  // Ticks until one of them makes a request of the code at the register, at most nTicks; that tick's requests.
  std::vector<Req> tickUntil(U32 u32Code, U16 u16Start, int nTicks = 8) {
    for (int n = 0; n < nTicks; ++n) {
      std::vector<Req> reqs = tick();
      if (find(reqs, u32Code, u16Start) != nullptr) return reqs;
    }
    return {};
  }
  static const Req *find(const std::vector<Req> &reqs, U32 u32Code, int nStart = -1) {
    for (const Req &r : reqs) {
      if (r.u32Code == u32Code && (nStart < 0 || r.u16Start == nStart)) return &r;
    }
    return nullptr;
  }
  static bool touches(const std::vector<Req> &reqs, U16 u16Register) {
    for (const Req &r : reqs) {
      if (u16Register >= r.u16Start && u16Register < r.u16Start + r.nCount) return true;
    }
    return false;
  }
  static void setU32(const char *pcKey, U32 u32Value) {
    H_DATABASE_bUpdateEverythingU32(key(pcKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void setFloat(const char *pcKey, float fValue) {
    H_DATABASE_bUpdateEverythingFloat(key(pcKey), fValue, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static float getFloat(const char *pcKey) { return H_DATABASE_fValidOr(key(pcKey), -1.0f); }
  static U32 getU32(const char *pcKey) { return H_DATABASE_u32ValidOr(key(pcKey), 0xFFFF); }
  // The priority the key was last written with: the highest (largest) one a write is taken at.
  static U32 priorityOf(const char *pcKey) {
    const U32 u32Value = getU32(pcKey);
    for (U32 u32P = P_UNOWNED; u32P > 0; --u32P) {
      H_DATABASE_bUpdateValueU32(key(pcKey), 0xBEEF, u32P);
      if (getU32(pcKey) == 0xBEEF) {
        H_DATABASE_bUpdateValueU32(key(pcKey), u32Value, u32P);
        return u32P;
      }
    }
    return 0;
  }
  static void item(U32 u32DataId, const void *pvPayload, U32 u32Bytes) {
    ASSERT_TRUE(GATEWAY_DATA_bPost(M_GATEWAY, u32DataId, 0, pvPayload, u32Bytes, "test"));
  }
  // The ids of the items that reached the downrigger task's mailbox; its own commands as 0x4400 + on/off.
  static std::vector<U32> downriggerItems() {
    std::vector<U32> ids;
    while (void *pvMsg = L_MBOX_Receive(M_DOWNRIGGER)) {
      auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
      if (pHeader->Cmd == CMD_ID_GATEWAY_DATA) {
        auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
        ids.push_back(pMsg->datatype);
        GATEWAY_DATA_vDispose(pMsg);
        continue;
      }
      struct OnOff {
        GENERIC_MESSAGE header;
        BOOLEAN bOnOffLine;
      };
      ids.push_back(static_cast<U32>(pHeader->Cmd) + (static_cast<OnOff *>(pvMsg)->bOnOffLine ? 1 : 0));
      H_MEMORY_vDumpMail(pvMsg);
    }
    return ids;
  }

  std::unique_ptr<LinkBoxTwin> m_pTwin;
  // Requests the link box leaves unanswered, as the test decides; the others go to the twin.
  std::function<bool(const Req &)> m_fnRefuse;
  int m_anFd[2] = {-1, -1};
  bool m_bStarted = false;
  bool m_bFirstTick = true;
};

TEST_F(SensorExchange, DepthGoesOutOnEvenTicksTheAlarmFirstWhenItChanged) {
  setU32("SSEN", 1);
  setFloat("IDEP", 10.0f);
  setFloat("YSDA", 5.0f);
  linkedUnit(kOnLine, GW_REQ_DEPTH);
  startUp();
  // The linked unit began to ask for depth: the alarm goes with the first write; later ones carry the average.
  struct Row {
    float fNewDepth;  // written before the tick, 0 for none
    float fNewAlarm;  // the user's change before the tick, 0 for none
    int nFirst;       // the depth write's first register on the tick, 0 for none
    float fValue;
  } const kRows[] = {
      {0, 0, 0, 0}, {0, 0, 801, 10.0f}, {12.0f, 0, 0, 0}, {0, 0, 803, 11.0f},
      {0, 6.0f, 0, 0}, {0, 0, 801, 11.0f}, {0, 0, 0, 0}, {0, 0, 803, 11.0f},
  };
  for (const Row &row : kRows) {
    if (row.fNewDepth != 0) setFloat("IDEP", row.fNewDepth);
    if (row.fNewAlarm != 0) setFloat("YSDA", row.fNewAlarm);
    settle();
    const std::vector<Req> reqs = tick();
    const U32 u32Tick = T_GATEWAY_StateForTest().u32TimerCtr;
    SCOPED_TRACE("tick " + std::to_string(u32Tick));
    const Req *pDepth = find(reqs, RESPONSE_SEND_DEPTH);
    if (row.nFirst == 0) {
      EXPECT_EQ(pDepth, nullptr);
      continue;
    }
    ASSERT_NE(pDepth, nullptr);
    EXPECT_EQ(pDepth->u16Start, row.nFirst);
    EXPECT_EQ(pDepth->u16Start + pDepth->nCount - 1, 804);
    EXPECT_EQ(pDepth->fAt(803), row.fValue);
    if (row.nFirst == 801) {
      EXPECT_EQ(pDepth->fAt(801), getFloat("YSDA"));
    }
    // What this unit wrote the linked unit reads as its remote depth.
    const std::vector<U16> seen = readB(803, 2);
    EXPECT_EQ(GW_REGS_fGetFloat(seen.data()), row.fValue);
  }
}

TEST_F(SensorExchange, TheLinkedUnitsChangeOfTheDepthAlarmIsTakenAndNotSentBack) {
  setU32("SSEN", 1);
  setFloat("IDEP", 10.0f);
  setFloat("YSDA", 5.0f);
  linkedUnit(kOnLine, GW_REQ_DEPTH);
  startUp();
  tickUntil(RESPONSE_SEND_DEPTH, 801);  // the first alarm write is done
  writeFloatB(805, 7.5f);               // unit 2 sets this unit's alarm
  const std::vector<Req> reqs = tickUntil(RESPONSE_RECV_DEPTH, 801);
  const Req *pRead = find(reqs, RESPONSE_RECV_DEPTH);
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->nCount, 2);  // this unit does not ask for the remote depth
  const Req *pClear = find(reqs, RESPONSE_CLEAR_DP_ATTENTION);
  ASSERT_NE(pClear, nullptr);
  EXPECT_EQ(pClear->values, std::vector<U16>{0x01});
  EXPECT_EQ(getFloat("YSDA"), 7.5f);
  settle();
  EXPECT_EQ(GATEWAY_SENSOR_StateForTest().u16DatabaseFlags & 0x0100, 0);  // the notice took the echo bit
  for (int n = 0; n < 3; ++n) {
    const std::vector<Req> later = tick();
    const Req *pSend = find(later, RESPONSE_SEND_DEPTH);
    if (pSend != nullptr) {
      EXPECT_EQ(pSend->u16Start, 803);
    }
  }
}

TEST_F(SensorExchange, ACancelledRemoteAlarmEndsTheWriteAt807AndARemoteSensorNeedsTheOtherUnit) {
  setU32("SSEN", 1);
  setU32("SRDE", 1);
  setU32("SRTE", 1);  // the linked unit has no water temperature sensor
  setFloat("CRDA", 20.0f);
  // Each unit has depth and asks for the other's: the send phase runs while the linked unit asks for something.
  linkedUnit(kOnLine | GW_HOST_DEPTH, GW_REQ_DEPTH);
  startUp();
  EXPECT_EQ(T_GATEWAY_StateForTest().u16LocalDataRequest & (GW_REQ_DEPTH | GW_REQ_WATER_TEMPERATURE), GW_REQ_DEPTH);
  tickUntil(RESPONSE_SEND_DEPTH, 801);  // the first write with this unit's alarm
  const U8 u8One = 1;
  item(GW_DP_Cancel_Remote_Depth_Alarm, &u8One, 1);
  const std::vector<Req> reqs = tickUntil(RESPONSE_SEND_DEPTH, 803);
  const Req *pSend = find(reqs, RESPONSE_SEND_DEPTH);
  ASSERT_NE(pSend, nullptr);
  ASSERT_EQ(pSend->u16Start + pSend->nCount - 1, 807);
  EXPECT_EQ(pSend->fAt(805), 20.0f);
  EXPECT_EQ(pSend->values.back(), ALARM_MANUALLY_CANCELLED);
  EXPECT_EQ(readB(800, 1)[0], ALARM_MANUALLY_CANCELLED);  // the other unit's own alarm state
  for (int n = 0; n < 4; ++n) EXPECT_FALSE(touches(tick(), 883));
  const std::vector<Req> next = tickUntil(RESPONSE_SEND_DEPTH, 803);  // the flag went with the good write
  const Req *pNext = find(next, RESPONSE_SEND_DEPTH);
  ASSERT_NE(pNext, nullptr);
  EXPECT_EQ(pNext->u16Start + pNext->nCount - 1, 804);
}

// A position block as the linked unit writes it at 816-837.
std::vector<U16> positionBlock(U16 u16Fix, U32 u32Time, float fCourse) {
  GATEWAY_GPS_POSITION_DATA pos{};
  GATEWAY_SATELLITE_DATA sats{};
  pos.Time = u32Time;
  pos.FixType = u16Fix;
  pos.Latitude = 45.5f;
  pos.Longitude = -122.5f;
  pos.SpeedOvrGnd = 5.0f;
  pos.CourseOvrGnd = fCourse;
  U16 au16[GW_GPS_BLOCK_REGISTERS];
  GW_REGS_vEncodeGps(&pos, &sats, au16);
  return std::vector<U16>(au16, au16 + GW_GPS_POSITION_REGISTERS);
}

TEST_F(SensorExchange, TheChosenGpsSourceSetsTheRequestAndThePriorityOfReceivedPositions) {
  struct Row {
    const char *pcName;
    U32 u32Choice;        // "SGPP"
    U32 u32LocalExternal;  // "GPSE"
    U16 u16RemoteGps;     // host status bits of unit 2
    bool bBoxReceiver;    // a receiver on the link box
    U16 u16Request;
    U32 u32Source, u32Priority;
  } const kRows[] = {
      {"chosen remote external", ID_REMOTE_EXTERNAL_GPS, 0, GW_HOST_EXTERNAL_GPS, false, GW_REQ_EXTERNAL_GPS,
       ID_REMOTE_EXTERNAL_GPS, P_SELECTED_GPS_OVERRIDE},
      {"automatic, box before own", ID_AUTO_SELECT, 1, GW_HOST_EXTERNAL_GPS, true, GW_REQ_BOX_GPS,
       ID_GATEWAY_ATTACHED_GPS, P_GATEWAY_ATTACHED_GPS},
      {"automatic, remote internal", ID_AUTO_SELECT, 0, GW_HOST_INTERNAL_GPS, false, GW_REQ_INTERNAL_GPS,
       ID_REMOTE_INTERNAL_GPS, P_REMOTE_INTERNAL_GPS},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcName);
    if (m_bStarted) {
      TearDown();
      SetUp();
    }
    setU32("SGPP", row.u32Choice);
    setU32("GPSE", row.u32LocalExternal);
    linkedUnit(kOnLine | row.u16RemoteGps, 0);
    writeB(GW_REG_GPS_POSITION, positionBlock(1, 1800000000u, 45.0f));
    startUp();
    if (row.bBoxReceiver) {
      ASSERT_TRUE(m_pTwin->command("A raise 67 0x4000"));
      tick();
      settle();
    }
    EXPECT_EQ(T_GATEWAY_StateForTest().u16LocalDataRequest & 0x0007, row.u16Request);
    EXPECT_EQ(GATEWAY_SENSOR_StateForTest().u32GpsOverride, row.u32Source);
    ASSERT_NE(find(tickUntil(RESPONSE_RECV_GPS_POS, GW_REG_GPS_POSITION), RESPONSE_RECV_GPS_POS), nullptr);
    EXPECT_EQ(getU32("CGPS"), row.u32Source);
    EXPECT_EQ(priorityOf("CGPS"), row.u32Priority);
  }
}

TEST_F(SensorExchange, APositionBlockSetsTheClockOnlyWithAFixAndACourseOf00001IsNoCourse) {
  setU32("SGPP", ID_REMOTE_EXTERNAL_GPS);
  linkedUnit(kOnLine | GW_HOST_EXTERNAL_GPS, 0);
  startUp();
  struct Row {
    U16 u16Fix;
    U32 u32Time;
    float fCourse;
    bool bClockSet;
    float fHeading;
  } const kRows[] = {
      {0, 1700000000u, 45.0f, false, 45.0f},    // no fix: the time is written, the clock left alone
      {1, 1700000000u, 0.0001f, true, 45.0f},   // a fix an hour or more away sets it; no course keeps the heading
      {1, 1700000000u, 0.0002f, false, 0.0002f},  // the same time again: within the hour
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.u16Fix);
    writeB(GW_REG_GPS_POSITION, positionBlock(row.u16Fix, row.u32Time, row.fCourse));
    H_SHELL_vClearRecord();
    ASSERT_NE(find(tickUntil(RESPONSE_RECV_GPS_POS, GW_REG_GPS_POSITION), RESPONSE_RECV_GPS_POS), nullptr);
    EXPECT_EQ(getU32("IDTM"), row.u32Time);
    bool bDate = false;
    for (U32 i = 0; i < H_SHELL_u32RecordedCount(); ++i) bDate |= std::string(H_SHELL_pcRecorded(i)).rfind("date ", 0) == 0;
    EXPECT_EQ(bDate, row.bClockSet);
    EXPECT_FLOAT_EQ(getFloat("IHDG"), row.fHeading);
  }
}

TEST_F(SensorExchange, ARemoteBarometerIsUsedOnlyWithoutOneHere) {
  for (bool bOwn : {true, false}) {
    SCOPED_TRACE(bOwn ? "own barometer" : "none here");
    if (m_bStarted) {
      TearDown();
      SetUp();
    }
    linkedUnit(kOnLine, 0);
    startUp();
    const U8 u8Own = bOwn ? 1 : 0;
    item(GW_BP_Unit_OnOffLine, &u8Own, 1);
    tick();
    writeB(GW_REG_HOST_STATUS, {kOnLine | GW_HOST_BAROMETER});
    std::vector<Req> reqs = tick();
    for (int n = 0; n < 2; ++n) {
      const std::vector<Req> more = tick();
      reqs.insert(reqs.end(), more.begin(), more.end());
    }
    EXPECT_EQ(T_GATEWAY_StateForTest().u16RemoteHostStatus & GW_HOST_BAROMETER, GW_HOST_BAROMETER);
    EXPECT_EQ(GATEWAY_SENSOR_StateForTest().bRemoteBarometer, bOwn ? FALSE : TRUE);
    EXPECT_EQ(getU32("AC01"), bOwn ? 0u : 1u);
    EXPECT_FALSE(touches(reqs, GW_REG_BAROMETER_TREND));
  }
}

TEST_F(SensorExchange, BarometerAttentionIsServedOneBitAtATime) {
  linkedUnit(kOnLine | GW_HOST_BAROMETER, 0);
  startUp();
  writeFloatB(322, 1.5f);  // altitude offset
  writeFloatB(326, 2.5f);  // pressure alarm
  std::vector<Req> reqs = tickUntil(51, 322);
  ASSERT_NE(find(reqs, 51), nullptr);
  EXPECT_EQ(find(reqs, 54), nullptr);
  const Req *pAck = find(reqs, RESPONSE_CLEAR_BP_ATTENTION);
  ASSERT_NE(pAck, nullptr);
  EXPECT_EQ(pAck->values, std::vector<U16>{0x0004});
  EXPECT_FLOAT_EQ(getFloat("SBAO"), 1.5f);
  reqs = tickUntil(54, 326);
  ASSERT_NE(find(reqs, 54), nullptr);
  EXPECT_FLOAT_EQ(getFloat("SBPA"), 2.5f);
  settle();
  EXPECT_EQ(GATEWAY_SENSOR_StateForTest().u16DatabaseFlags & (0x0001 | 0x0020), 0);  // echoes taken, none sent back
  for (int n = 0; n < 2; ++n) {
    const std::vector<Req> later = tick();
    EXPECT_EQ(find(later, RESPONSE_NEW_BAROMETER_DATA), nullptr);
  }
}

// A barometer read the link box leaves unanswered is dropped at once and logged; its attention bit, not
// acknowledged, brings the read again.
TEST_F(SensorExchange, AnUnansweredBarometerReadIsLoggedAndServedAtALaterAttention) {
  linkedUnit(kOnLine | GW_HOST_BAROMETER, 0);
  startUp();
  const float fBefore = getFloat("SBAO");
  ASSERT_NE(fBefore, 1.5f);
  writeFloatB(322, 1.5f);  // altitude offset
  bool bRefused = false;
  m_fnRefuse = [&](const Req &r) { return r.u32Code == 51 && !std::exchange(bRefused, true); };
  testing::internal::CaptureStdout();
  std::vector<Req> reqs = tickUntil(51, 322);
  const std::string sLog = testing::internal::GetCapturedStdout();
  ASSERT_NE(find(reqs, 51), nullptr);
  EXPECT_EQ(std::count_if(reqs.begin(), reqs.end(), [](const Req &r) { return r.u32Code == 51; }), 1);
  EXPECT_EQ(find(reqs, RESPONSE_CLEAR_BP_ATTENTION), nullptr);
  EXPECT_NE(sLog.find("gateway: read of 2 registers at 322 failed for good"), std::string::npos) << sLog;
  EXPECT_EQ(getFloat("SBAO"), fBefore);  // not taken
  reqs = tickUntil(51, 322);
  const Req *pAck = find(reqs, RESPONSE_CLEAR_BP_ATTENTION);
  ASSERT_NE(pAck, nullptr);
  EXPECT_EQ(pAck->values, std::vector<U16>{0x0004});
  EXPECT_FLOAT_EQ(getFloat("SBAO"), 1.5f);
}

TEST_F(SensorExchange, DownriggerAttentionReadsEachFlaggedConfigurationThenAcknowledges) {
  linkedUnit(kOnLine, 0);
  startUp();
  ASSERT_TRUE(m_pTwin->command("A raise 69 0x0014"));
  std::vector<Req> reqs;
  for (int n = 0; n < 4 && find(reqs, RESPONSE_CLEAR_DL_ATTENTION, GW_REG_DOWNRIGGER_ATTENTION) == nullptr; ++n) {
    const std::vector<Req> more = tick();
    reqs.insert(reqs.end(), more.begin(), more.end());
  }
  std::vector<U16> reads;
  for (const Req &r : reqs) {
    if (r.u32Code == RESPONSE_RECV_DR_CONFIG) reads.push_back(r.u16Start);
  }
  EXPECT_EQ(reads, (std::vector<U16>{562, 562 + 34}));
  const Req *pAck = find(reqs, RESPONSE_CLEAR_DL_ATTENTION);
  ASSERT_NE(pAck, nullptr);
  EXPECT_EQ(pAck->values, std::vector<U16>{0x00FC});
  EXPECT_EQ(downriggerItems(), (std::vector<U32>{GW_DL_Unit1Config, GW_DL_Unit3Config}));
}

TEST_F(SensorExchange, OperatingDataBringTheSensorModuleOnlyWhenThereIsOne) {
  for (U16 u16Modules : {0, 2}) {
    SCOPED_TRACE(u16Modules);
    if (m_bStarted) {
      TearDown();
      SetUp();
    }
    setU32("SRCE", 1);
    linkedUnit(kOnLine | GW_HOST_DOWNRIGGER, 0);
    std::vector<U16> op(GW_DOWNRIGGER_OPDATA_REGISTERS);
    op[0] = 2;
    op[1] = u16Modules;
    writeB(GW_REG_DOWNRIGGER_OPDATA, op);
    startUp();
    downriggerItems();
    const std::vector<Req> reqs = tickUntil(RESPONSE_RECV_DR_OPDATA, GW_REG_DOWNRIGGER_OPDATA);
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(touches(reqs, GW_REG_DOWNRIGGER_SENSOR), u16Modules != 0);
    std::vector<U32> expected = {GW_DL_OpData};
    if (u16Modules != 0) expected.push_back(GW_DL_Korvex);
    EXPECT_EQ(downriggerItems(), expected);
    EXPECT_EQ(GATEWAY_SENSOR_StateForTest().bKorvexEnable, u16Modules != 0 ? TRUE : FALSE);
  }
}

TEST_F(SensorExchange, TheRemoteDownriggerSwitchedOffIsAskedForButNotUsed) {
  setU32("SRCE", 0);
  linkedUnit(kOnLine | GW_HOST_DOWNRIGGER, 0);
  startUp();
  EXPECT_EQ(T_GATEWAY_StateForTest().u16LocalDataRequest & GW_REQ_DOWNRIGGER, GW_REQ_DOWNRIGGER);
  EXPECT_FALSE(GATEWAY_SENSOR_StateForTest().bRemoteDownrigger);
  EXPECT_EQ(getU32("AC04"), 0u);
  EXPECT_EQ(downriggerItems(), std::vector<U32>{0x4400});  // told: no remote downrigger
}

// A downrigger record of this unit with every field of the configuration block distinct.
DOWNRIGGER_CONTROL drRecord(int n) {
  DOWNRIGGER_CONTROL r{};
  const U32 u32Base = 100 * static_cast<U32>(n + 1);
  r.u32Mode = n % 3 + 1;
  r.u32SpeedUp = u32Base + 1;
  r.u32SpeedDown = u32Base + 2;
  r.u32CycleTimeSeconds = u32Base + 3;
  r.u32Wave = u32Base + 4;
  r.u32PosIonCtrlVoltsX10 = u32Base + 5;
  r.u32Reel = u32Base + 6;
  r.u32ParkDepth = u32Base + 7;
  r.u32Offset = u32Base + 8;
  r.u32MaxDepth = u32Base + 9;
  r.u32UpperLimit = u32Base + 10;
  r.u32LowerLimit = u32Base + 11;
  r.u32ManualDepth = u32Base + 12;
  r.bDownriggerActive = n != 1;
  r.bCommsPowerLoss = n == 2;
  r.u8LinkNo = static_cast<U8>(n % 3);
  r.u8TabNo = static_cast<U8>(n);
  r.u32MaxBottom = u32Base + 13;
  return r;
}

// The fields the linked unit takes over (it lays out its own tabs).
bool sameConfig(const DOWNRIGGER_CONTROL &a, const DOWNRIGGER_CONTROL &b) {
  return a.u32Mode == b.u32Mode && a.u32SpeedUp == b.u32SpeedUp && a.u32SpeedDown == b.u32SpeedDown &&
         a.u32CycleTimeSeconds == b.u32CycleTimeSeconds && a.u32Wave == b.u32Wave &&
         a.u32PosIonCtrlVoltsX10 == b.u32PosIonCtrlVoltsX10 && a.u32Reel == b.u32Reel &&
         a.u32ParkDepth == b.u32ParkDepth && a.u32Offset == b.u32Offset && a.u32MaxDepth == b.u32MaxDepth &&
         a.u32UpperLimit == b.u32UpperLimit && a.u32LowerLimit == b.u32LowerLimit &&
         a.u32ManualDepth == b.u32ManualDepth && (a.bDownriggerActive != 0) == (b.bDownriggerActive != 0) &&
         (a.bCommsPowerLoss != 0) == (b.bCommsPowerLoss != 0) && a.u8LinkNo == b.u8LinkNo &&
         a.u32MaxBottom == b.u32MaxBottom;
}

TEST_F(SensorExchange, DownriggerConfigurationsGoAcrossFirstRecordAlwaysThenTheMarkedOnes) {
  constexpr int kDownriggers = 3;
  s_dr.s_u8NumDownRiggers = kDownriggers;
  for (int n = 0; n < kDownriggers; ++n) s_dr.s_aDownrigger[n] = drRecord(n);
  linkedUnit(kOnLine, GW_REQ_DOWNRIGGER);  // the linked unit newly asks: every record is marked
  startUp();
  struct Case {
    std::vector<int> marked;  // marked before GW_DL_SyncConfig; empty: as the start-up left them
    std::vector<U16> writes;
  };
  const Case cases[] = {
      {{}, {562, 579, 596}},
      {{2}, {562, 596}},
      {{0}, {562}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.writes.size());
    if (!c.marked.empty()) {
      for (int n = 0; n < kDownriggers; ++n) s_dr.s_aDownrigger[n].bSyncPending = FALSE;
      for (int n : c.marked) s_dr.s_aDownrigger[n].bSyncPending = TRUE;
      item(GW_DL_SyncConfig, nullptr, 0);
      settle();
    }
    const std::vector<Req> reqs = tickUntil(RESPONSE_SEND_DR_CONFIG, GW_REG_DOWNRIGGER_CONFIG);
    std::vector<U16> writes;
    for (const Req &r : reqs) {
      if (r.u32Code == RESPONSE_SEND_DR_CONFIG) writes.push_back(r.u16Start);
    }
    EXPECT_EQ(writes, c.writes);
    for (int n = 0; n < kDownriggers; ++n) EXPECT_FALSE(s_dr.s_aDownrigger[n].bSyncPending) << n;
    EXPECT_EQ(T_GATEWAY_pSensorFlags()->u16DownriggerAttn & 0x1000, 0);
  }
  // The active word carries the power loss in its high byte, then link and tab.
  EXPECT_EQ(readB(596 + 13, 3), (std::vector<U16>{0x5501, 2, 2}));
  // What the linked unit reads is what its downrigger task takes in.
  for (int n = 0; n < kDownriggers; ++n) {
    SCOPED_TRACE(n);
    const DOWNRIGGER_CONTROL sent = s_dr.s_aDownrigger[n];
    const std::vector<U8> reply = readRawB(static_cast<U16>(562 + 17 * n), 17);
    ASSERT_EQ(reply.size(), 3u + 34u);
    s_dr.s_aDownrigger[n] = DOWNRIGGER_CONTROL{};
    T_DOWNRIGGER_vProcessRemoteConfigData(n, reply.data());
    EXPECT_TRUE(sameConfig(s_dr.s_aDownrigger[n], sent));
  }
}

// The link box leaves configuration writes unanswered: each write that fails for good is logged, the cycle goes on
// to the attention poll, the record stays marked and the flag set, and a later cycle sends it again, the command
// queued meanwhile after it.
TEST_F(SensorExchange, AConfigurationWriteThatFailsForGoodIsLoggedAndSentAgainLater) {
  constexpr int kDownriggers = 2;
  s_dr.s_u8NumDownRiggers = kDownriggers;
  for (int n = 0; n < kDownriggers; ++n) s_dr.s_aDownrigger[n] = drRecord(n);
  linkedUnit(kOnLine, GW_REQ_DOWNRIGGER);  // every record marked, the configurations due
  startUp();
  const U16 u16Command = 0x0042;
  item(GW_DL_Command, &u16Command, sizeof u16Command);
  settle();
  struct Row {
    const char *pcName;
    U16 u16Refused;  // the register whose next writes go unanswered
    int nRefusals;
    std::vector<U16> writes;  // the configuration writes of the cycle
    int nFailures;           // of those, failed for good
    bool bFlagAfter;
    std::vector<bool> pendingAfter;
  } const kRows[] = {
      {"the first record never acknowledged", 562, 100, {562, 562, 562}, 1, true, {true, true}},
      {"the second record never acknowledged", 579, 100, {562, 579, 579, 579}, 1, true, {false, true}},
      {"one answer lost, then good", 562, 1, {562, 562, 579}, 0, false, {false, false}},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcName);
    int nLeft = row.nRefusals;
    m_fnRefuse = [&](const Req &r) {
      return r.u32Code == RESPONSE_SEND_DR_CONFIG && r.u16Start == row.u16Refused && nLeft-- > 0;
    };
    testing::internal::CaptureStdout();
    const std::vector<Req> reqs = tickUntil(RESPONSE_SEND_DR_CONFIG, GW_REG_DOWNRIGGER_CONFIG);
    const std::string sLog = testing::internal::GetCapturedStdout();
    m_fnRefuse = nullptr;
    std::vector<U16> writes;
    for (const Req &r : reqs) {
      if (r.u32Code == RESPONSE_SEND_DR_CONFIG) writes.push_back(r.u16Start);
    }
    EXPECT_EQ(writes, row.writes);
    EXPECT_EQ(find(reqs, RESPONSE_SEND_DR_COMMAND), nullptr);  // the configurations go first
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs.back().u32Code, static_cast<U32>(REQUEST_ATTENTION_POLL));  // the cycle went on to its end
    const std::string sFailed = "gateway: write of 17 registers at " + std::to_string(row.u16Refused) + " failed";
    size_t szFailures = 0;
    for (size_t at = sLog.find(sFailed); at != std::string::npos; at = sLog.find(sFailed, at + 1)) ++szFailures;
    EXPECT_EQ(szFailures, static_cast<size_t>(row.nFailures)) << sLog;
    EXPECT_EQ((T_GATEWAY_pSensorFlags()->u16DownriggerAttn & 0x1000) != 0, row.bFlagAfter);
    for (int n = 0; n < kDownriggers; ++n) {
      EXPECT_EQ(s_dr.s_aDownrigger[n].bSyncPending != FALSE, row.pendingAfter[n]) << n;
    }
  }
  // The configurations gone, the command follows.
  const std::vector<Req> reqs = tickUntil(RESPONSE_SEND_DR_COMMAND, GW_REG_DOWNRIGGER_COMMAND);
  const Req *pCommand = find(reqs, RESPONSE_SEND_DR_COMMAND);
  ASSERT_NE(pCommand, nullptr);
  EXPECT_EQ(pCommand->values, std::vector<U16>{u16Command});
  EXPECT_EQ(readB(GW_REG_DOWNRIGGER_COMMAND, 1), std::vector<U16>{u16Command});
}

TEST_F(SensorExchange, OperatingDataGoAcrossWithTheSensorModuleOnlyWhenThereIsOne) {
  for (U8 u8Modules : {0, 1}) {
    SCOPED_TRACE(u8Modules);
    if (m_bStarted) {
      TearDown();
      SetUp();
    }
    s_dr.s_u8NumDownRiggers = 2;
    s_dr.s_u8ActiveKvxs = u8Modules;
    s_dr.s_aDownrigger[0].u32CurrentDepthFtX4 = 0x10040;
    s_dr.s_aDownrigger[0].u32ReportedMode = 3;
    s_dr.s_aDownrigger[1].u32CurrentDepthFtX4 = 88;
    s_dr.s_aDownrigger[1].u32ReportedMode = 1;
    s_dr.s_aKvxModules[0] = KVX_CONTROL{253, 1875, 42, 99, 121};
    linkedUnit(kOnLine, GW_REQ_DOWNRIGGER);
    startUp();
    const std::vector<Req> reqs = tickUntil(RESPONSE_SEND_DR_OPDATA, GW_REG_DOWNRIGGER_OPDATA);
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(touches(reqs, GW_REG_DOWNRIGGER_SENSOR), u8Modules != 0);
    EXPECT_EQ(GATEWAY_SENSOR_StateForTest().bKorvexEnable, u8Modules != 0 ? TRUE : FALSE);
    // Mode before depth per downrigger, the low 16 bits.
    EXPECT_EQ(readB(GW_REG_DOWNRIGGER_OPDATA, GW_DOWNRIGGER_OPDATA_REGISTERS),
              (std::vector<U16>{2, u8Modules, 3, 0x0040, 1, 88, 0, 0, 0, 0, 0, 0, 0, 0}));
    if (u8Modules != 0) {
      EXPECT_EQ(readB(GW_REG_DOWNRIGGER_SENSOR, GW_DOWNRIGGER_SENSOR_REGISTERS),
                (std::vector<U16>{253, 1875, 42, 99, 121}));
    }
  }
}

}  // namespace
