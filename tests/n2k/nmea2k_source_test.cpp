// The NMEA 2000 source lists and value store: source types and selection, item keys per instance, heading wrap,
// staleness, data and gateway liveness and the lost-source check, all on the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/tick.h"
#include "n2k/nmea2k_source.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "settings/database.h"
#include "test_environment.h"
#include "ui/info/alarm.h"

namespace {

const char *const kDepthA = "DEV\nPVK,DPT200,Instance 0\n1000";
const char *const kDepthA1 = "DEV\nPVK,DPT200,Instance 1\n1000";
const char *const kEngineA = "ENG\nPVK,ENG9,Instance 0\n2000";
const char *const kEngineA1 = "ENG\nPVK,ENG9,Instance 1\n2000";
const char *const kEngineC = "ENG\nPVK,ENG9,Instance 2\n2000";

U32 asWord(float f) {
  U32 u;
  std::memcpy(&u, &f, 4);
  return u;
}
float asFloat(U32 u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

struct Saved {
  BOOLEAN bNew;
  U32 u32Index;
  U8 u8Instance;
};

// One item as the broadcast receiver hands it over.
Saved receive(U32 u32Id, const char *pcSource, U32 u32Value, U32 u32Type = D_FLOAT) {
  char ac[N2K_SOURCE_INFO] = {};
  std::strncpy(ac, pcSource, sizeof ac - 1);
  Saved s = {FALSE, 99, 99};
  if (NMEA2kSource_bCheckNMEA2KGateway(u32Id, u32Value, ac)) return s;
  s.bNew = NMEA2kSource_bSaveSource(u32Id, ac, &s.u32Index, &s.u8Instance);
  NMEA2kSource_bUpdateData(s.u32Index, s.u8Instance, u32Id, u32Type, u32Value);
  NMEA2kSource_bDataRefresh(H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
  return s;
}

// The value read for an id; the read's result in *pbRead.
U32 read(U32 u32Id, BOOLEAN *pbRead = nullptr) {
  DB_DATA_TYPE v = {};
  v.u32Val = 12345;
  const BOOLEAN b = DataMgr_bGetData(u32Id, &v, nullptr);
  if (pbRead != nullptr) *pbRead = b;
  return v.u32Val;
}

std::vector<S32> takeClears() {
  std::vector<S32> a;
  while (void *pv = L_MBOX_Receive(M_DUMMY)) {
    auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(pv);
    if (p->header.Cmd == CMD_ID_CLEAR_ALARM) a.push_back(p->Priority);
    H_MEMORY_vFree(pv);
  }
  return a;
}

TEST_RUN_APART(N2kStore);

class N2kStore : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bIsTestClock() && !PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull)) {
      GTEST_SKIP() << "the clock was read before this test; run it in a process of its own";
    }
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingBoolean(FCID("CSIM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    NMEA2kSource_vRemoveAllSouceList();
    DataMgr_vRemoveAllData();
    NMEA2kSource_bInit();
    takeClears();
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);  // a stamp of 0 means "never"
  }
  void TearDown() override { takeClears(); }
};

TEST_F(N2kStore, SourceTypesFollowTheMembershipListsInOrder) {
  const struct {
    U32 u32Id;
    E_SOURCE_TYPE eType;
  } kCases[] = {
      {2, e_NMEA2kSourceGPS},      {129, e_NMEA2kSourceGPS},      {332, e_NMEA2kSourceGPS},
      {42, e_NMEA2kSourceEngine},  {201, e_NMEA2kSourceEngine},   {60, e_NMEA2kSourceEngine},
      {46, e_NMEA2kSourceTank},    {1, e_NMEA2kSourceSpeed},      {12, e_NMEA2kSourceDepth},
      {133, e_NMEA2kSourceAttitude}, {131, e_NMEA2kSourceHeading}, {159, e_NMEA2kSourceTempAir},
      {154, e_NMEA2kSourceTempWater}, {160, e_NMEA2kSourceHumidity}, {158, e_NMEA2kSourcePressure},
      {161, e_NMEA2kSourceWind},   {177, e_NMEA2kSourceWind},     {43, e_NMEA2kSourceMAX},
      {0, e_NMEA2kSourceMAX},      {333, e_NMEA2kSourceMAX},      {9, e_NMEA2kSourceMAX},
  };
  for (const auto &c : kCases) EXPECT_EQ(NMEA2kSource_eSourceType(c.u32Id), c.eType) << c.u32Id;
}

TEST_F(N2kStore, TheHeartbeatMarksTheGatewayAndIsNeitherSourceNorValue) {
  char ac[N2K_SOURCE_INFO] = "GW";
  EXPECT_TRUE(NMEA2kSource_bCheckNMEA2KGateway(DI_MAX, N2K_HEARTBEAT_VALUE, ac));
  EXPECT_TRUE(NMEA2kSource_bIsNMEA2kGatewayConnected());
  EXPECT_FALSE(NMEA2kSource_bCheckNMEA2KGateway(DI_MAX, 7, ac));
  const Saved s = receive(DI_MAX, "GW", 7);  // id 333 with another value: no type, nothing kept
  EXPECT_FALSE(s.bNew);
  EXPECT_EQ(s.u8Instance, 0);
  for (U32 t = 0; t < e_NMEA2kSourceMAX; ++t) {
    EXPECT_EQ(NMEA2kSource_u32GetSourceCount(static_cast<E_SOURCE_TYPE>(t)), t <= e_NMEA2kSourceWind ? 1u : 0u);
  }
  EXPECT_EQ(read(DI_MAX), 12345u);
}

TEST_F(N2kStore, FirstSourcesAreSelectedAndSecondInstanceItemsReadUnderTheNextId) {
  const Saved depth = receive(DI_DEPTH, kDepthA, asWord(3.5f));
  EXPECT_TRUE(depth.bNew);
  EXPECT_EQ(depth.u8Instance, 1);
  EXPECT_EQ(asFloat(read(DI_DEPTH)), 3.5f);  // readable at once
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SNID"), 0), 1u);

  const Saved e1 = receive(DI_ENGINE0_RPM, "ENG\nPVK,A\n1", 1000);
  const Saved e2 = receive(DI_ENGINE0_RPM, "ENG\nPVK,B\n2", 2000);
  const Saved e3 = receive(DI_ENGINE0_RPM, "ENG\nPVK,C\n3", 3000);
  EXPECT_EQ(e1.u8Instance, 1);
  EXPECT_EQ(e2.u8Instance, 2);
  EXPECT_EQ(e3.u8Instance, 0);
  EXPECT_EQ(NMEA2kSource_u32GetEngineCount(), 3u);
  // Each newer source moved the older ones up a place; their values are stored under the new place when next
  // received.
  EXPECT_EQ(read(DI_ENGINE0_RPM), N2K_INVALID_VALUE);
  receive(DI_ENGINE0_RPM, "ENG\nPVK,A\n1", 1000);
  receive(DI_ENGINE0_RPM, "ENG\nPVK,B\n2", 2000);
  EXPECT_EQ(read(DI_ENGINE0_RPM), 1000u);
  EXPECT_EQ(read(DI_ENGINE1_RPM), 2000u);  // the second engine's rpm arrives under 42
  // An item under the second instance's own id has no type and is dropped.
  const Saved s43 = receive(DI_ENGINE1_RPM, "ENG\nPVK,B\n2", 9999);
  EXPECT_EQ(s43.u8Instance, 0);
  EXPECT_EQ(read(DI_ENGINE1_RPM), 2000u);
  // The GPS list has no "None": its first source is not selected, its second is.
  EXPECT_EQ(receive(DI_POSITION_1, "GPS\nA\n1", 1).u8Instance, 0);
  EXPECT_EQ(receive(DI_POSITION_1, "GPS\nB\n2", 1).u8Instance, 1);
}

TEST_F(N2kStore, OnlyTheInstanceFieldOfASingleInstanceKindIsIgnored) {
  receive(DI_DEPTH, kDepthA, 1);
  receive(DI_DEPTH, kDepthA1, 2);
  EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceDepth), 2u);  // "None" and one
  char aac[2][N2K_SOURCE_INFO] = {};
  NMEA2kSource_u32GetSourceInfo(e_NMEA2kSourceDepth, 1, aac);
  EXPECT_STREQ(aac[0], "DEV\nPVK,DPT200\n1000");
  EXPECT_STREQ(aac[1], "PVK\nNone");
  receive(DI_DEPTH, "DEV\nPVK,DPT300,Instance 0\n1000", 3);  // another model is another source
  EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceDepth), 3u);
  receive(DI_ENGINE0_RPM, kEngineA, 1);
  receive(DI_ENGINE0_RPM, kEngineA1, 2);
  EXPECT_EQ(NMEA2kSource_u32GetEngineCount(), 2u);
}

TEST_F(N2kStore, HeadingsWrapIntoOneTurnAndNonNumbersAreNotStored) {
  const struct {
    float fIn, fOut;
  } kCases[] = {{370, 10}, {-10, 350}, {359.95f, 0}, {720, 0}, {-370, 350}, {1e30f, std::fmod(1e30f, 360.0f)}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.fIn);
    receive(DI_HEADING_TRUE, "HDG\nPVK,H\n1", asWord(c.fIn));
    const float f = asFloat(read(DI_HEADING_TRUE));
    EXPECT_NEAR(f, c.fOut, 1e-3);
    EXPECT_TRUE(f >= 0 && f < 360);
  }
  receive(DI_HEADING_TRUE, "HDG\nPVK,H\n1", asWord(NAN));
  EXPECT_NEAR(asFloat(read(DI_HEADING_TRUE)), std::fmod(1e30f, 360.0f), 1e-3);  // the last one kept
}

TEST_F(N2kStore, AValueOlderThanTenSecondsReadsInvalidWhileTheReadSucceeds) {
  receive(DI_SPEED_THROUGH_WATER, "SPD\nPVK,S\n1", 77);
  BOOLEAN bRead = FALSE;
  PLATFORM_CLOCK_vAdvanceTestClockMs(10000);
  EXPECT_EQ(read(DI_SPEED_THROUGH_WATER, &bRead), 77u);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  EXPECT_EQ(read(DI_SPEED_THROUGH_WATER, &bRead), N2K_INVALID_VALUE);
  EXPECT_TRUE(bRead);
  EXPECT_EQ(read(DI_DEPTH, &bRead), N2K_INVALID_VALUE);  // no depth source
  EXPECT_FALSE(bRead);
  EXPECT_FALSE(DataMgr_bGetData(DI_NULL, nullptr, nullptr));
}

TEST_F(N2kStore, AnOlderSourceMovesUpAPositionAndItsValuesFollow) {
  EXPECT_EQ(receive(DI_DEPTH, kDepthA, 10).u32Index, 0u);
  EXPECT_EQ(receive(DI_DEPTH, "DEV\nPVK,OTHER\n9", 20).u32Index, 0u);
  const Saved again = receive(DI_DEPTH, kDepthA, 30);
  EXPECT_EQ(again.u32Index, 1u);
  EXPECT_EQ(again.u8Instance, 1);
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceDepth, 1), 1u);
  EXPECT_EQ(read(DI_DEPTH), 30u);
  // The user picks the newer source: its values are read from now on.
  EXPECT_TRUE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceDepth, 1, 0));
  receive(DI_DEPTH, "DEV\nPVK,OTHER\n9", 40);
  EXPECT_EQ(read(DI_DEPTH), 40u);
}

TEST_F(N2kStore, SelectingMovesOneBitAndTheSelectedSourceChangesNothing) {
  receive(DI_ENGINE0_RPM, kEngineA, 1);
  receive(DI_ENGINE0_RPM, kEngineA1, 2);
  receive(DI_ENGINE0_RPM, kEngineC, 3);  // positions: C 0, A1 1 (instance 2), A 2 (instance 1), None 3
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceEngine, 1), 2u);
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceEngine, 2), 1u);
  EXPECT_TRUE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceEngine, 1, 2));
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceEngine, 1), 2u);
  EXPECT_TRUE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceEngine, 1, 0));
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceEngine, 1), 0u);
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceEngine, 2), 1u);
  // One past the last only clears; further is refused, as are type 13 and instance bits other than 1 and 2.
  EXPECT_TRUE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceEngine, 1, 4));
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceEngine, 1), 4u);
  EXPECT_FALSE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceEngine, 1, 5));
  EXPECT_FALSE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceMAX, 1, 0));
  EXPECT_FALSE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceEngine, 3, 0));
}

TEST_F(N2kStore, DataAndGatewayFallSilentAfterFiveSeconds) {
  char ac[N2K_SOURCE_INFO] = "GW";
  NMEA2kSource_bCheckNMEA2KGateway(DI_MAX, N2K_HEARTBEAT_VALUE, ac);
  receive(DI_DEPTH, kDepthA, 1);
  PLATFORM_CLOCK_vAdvanceTestClockMs(4000);
  NMEA2kSource_bCheckNMEA2KGateway(DI_MAX, N2K_HEARTBEAT_VALUE, ac);
  PLATFORM_CLOCK_vAdvanceTestClockMs(1001);
  NMEA2kSource_bDataRefresh(0);
  EXPECT_FALSE(NMEA2kSource_bIsSourceValid());
  EXPECT_TRUE(NMEA2kSource_bIsNMEA2kGatewayConnected());  // its heartbeat is 1 s old
  PLATFORM_CLOCK_vAdvanceTestClockMs(4000);
  NMEA2kSource_bDataRefresh(0);
  EXPECT_FALSE(NMEA2kSource_bIsNMEA2kGatewayConnected());
  receive(DI_DEPTH, kDepthA, 1);
  EXPECT_TRUE(NMEA2kSource_bIsSourceValid());
}

TEST_F(N2kStore, ALostSourceIsReportedOnceAndItsReturnClearedOnce) {
  auto lost = [](U8 u8Instance = 1, E_SOURCE_TYPE e = e_NMEA2kSourceDepth) {
    return NMEA2kSource_bIsSourceLost(e, u8Instance, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) == TRUE;
  };
  EXPECT_FALSE(lost());  // no source
  receive(DI_DEPTH, kDepthA, 5);
  PLATFORM_CLOCK_vAdvanceTestClockMs(10);
  EXPECT_FALSE(lost());
  EXPECT_EQ(takeClears(), std::vector<S32>{DATASOURCE_ALARM_DEPTH});  // present: its alarm cleared once
  EXPECT_FALSE(lost());
  EXPECT_TRUE(takeClears().empty());
  PLATFORM_CLOCK_vAdvanceTestClockMs(60000);  // 60.01 s silent
  EXPECT_TRUE(lost());
  EXPECT_FALSE(lost());  // once
  PLATFORM_CLOCK_vAdvanceTestClockMs(10000);
  EXPECT_FALSE(lost());
  receive(DI_DEPTH, kDepthA, 6);
  PLATFORM_CLOCK_vAdvanceTestClockMs(10);
  EXPECT_FALSE(lost());
  EXPECT_EQ(takeClears(), std::vector<S32>{DATASOURCE_ALARM_DEPTH});
  // The second engine has marks of its own.
  receive(DI_ENGINE0_RPM, kEngineA, 1);
  receive(DI_ENGINE0_RPM, kEngineA1, 1);
  PLATFORM_CLOCK_vAdvanceTestClockMs(10);
  EXPECT_FALSE(lost(2, e_NMEA2kSourceEngine));
  EXPECT_EQ(takeClears(), std::vector<S32>{DATASOURCE_ALARM_ENGINE2});
  PLATFORM_CLOCK_vAdvanceTestClockMs(60001);
  EXPECT_TRUE(lost(2, e_NMEA2kSourceEngine));
  EXPECT_FALSE(lost(0, e_NMEA2kSourceEngine));
}

TEST_F(N2kStore, NoPathHoldsBothLocks) {
  L_MUTEX_vClearOrderChecks();
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_NMEASRC_MGR, RES_NMEADATA_MGR));
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_NMEADATA_MGR, RES_NMEASRC_MGR));
  receive(DI_ENGINE0_RPM, kEngineA, 1);
  receive(DI_ENGINE0_RPM, kEngineA1, 2);
  read(DI_ENGINE1_RPM);
  PLATFORM_CLOCK_vAdvanceTestClockMs(61000);
  NMEA2kSource_bIsSourceLost(e_NMEA2kSourceEngine, 1, H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_NMEASRC_MGR, RES_NMEADATA_MGR), 0u);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_NMEADATA_MGR, RES_NMEASRC_MGR), 0u);
  L_MUTEX_vClearOrderChecks();
}

TEST_F(N2kStore, ATypeKeepsAtMost256Sources) {
  for (U32 i = 0; i < 255; ++i) receive(DI_DEPTH, ("DEV\nM\n" + std::to_string(i)).c_str(), i);
  EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceDepth), 256u);
  const Saved s = receive(DI_DEPTH, "DEV\nM\nlast", 1);
  EXPECT_FALSE(s.bNew);
  EXPECT_EQ(s.u8Instance, 0);
  EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceDepth), 256u);
}

}  // namespace
