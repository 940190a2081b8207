// The once-a-second update on the test clock: what is evaluated without a fix, the navigation values and their
// thresholds, the alarms' arguments, the times, the man-overboard tick and the cross-track restart.
#include <cmath>

#include <string>

#include "../../nmea/ais_test_util.h"
#include "autopilot/vantrel_task.h"
#include "kernel/tick.h"
#include "nmea/ais/ais_nmea.h"
#include "update_fixture.h"

namespace {

constexpr POINT kBoat{1000000, 3500000};

class NavValuesTest : public UpdateTest {
 protected:
  // A two-leg route: origin 2 → destination 1 → final 3; the boat on the first leg.
  void SetUp() override {
    UpdateTest::SetUp();
    if (IsSkipped()) return;
    boat(kBoat);
    putU32("IDTM", 1000000);
    putU32("INIP", 1);
    putU32("IDWP", 1);
    putU32("IOWP", 2);
    putFloat("SNAA", 10.0f);
    putFloat("SNAO", 0.0f);
    putFloat("ISOG", 2.0f);
    putFloat("IHDG", 0.0f);
    putFloat("ITRK", 0.0f);
    putBool("SNCM", false);
    putBool("CCNC", false);
    route({2, 1, 3});
    waypoint(2, POINT{kBoat.x, kBoat.y - 500});
    dest(POINT{kBoat.x, kBoat.y + 2000});
    waypoint(3, POINT{kBoat.x, kBoat.y + 5000});
  }
  static void route(std::vector<U16> links) {
    ROUTE &r = NAV_state().tCurrentRoute;
    r.nCount = static_cast<U32>(links.size());
    for (size_t i = 0; i < links.size(); ++i) r.anWaypoint[i] = links[i];
  }
  static void dest(POINT pt) { waypoint(1, pt); }
  void tick() { T_NAV_vHandleUpdateTimer(); }
};

TEST_F(UpdateTest, WithoutAValidNonZeroPositionNothingIsEvaluated) {
  putBool("SAIS", true);
  putBool("ICAC", true);
  putS32("ICLT", 5);
  putS32("ICLN", 5);
  putU32("INIP", 1);
  // An AIS target old enough that any walk of the targets drops it.
  T_NMEA_vAisInitPool();
  L_MUTEX_LockWait(RES_AIS_DATA);
  T_NMEA_vDecodeVDM(aisSingle(aisClassA(AisPosition{})).c_str(), 1000);
  L_MUTEX_Unlock(RES_AIS_DATA);
  ASSERT_EQ(T_NMEA_u32GetAisNumOfTargets(), 1u);
  putU32("IDTM", 1000 + AIS_TARGET_TIMEOUT_S);
  const U32 u32AlarmTick = NAV_ALARM_u32TickForTest();
  auto nothingEvaluated = [&](const std::string &sCase) {
    EXPECT_FALSE(has("ICBD")) << sCase;  // no cursor readout
    EXPECT_FALSE(has("IBRG")) << sCase;
    EXPECT_EQ(NAV_ALARM_u32TickForTest(), u32AlarmTick) << sCase;  // no alarm update ran
    EXPECT_TRUE(alarms().empty()) << sCase;
    EXPECT_EQ(T_NMEA_u32GetAisNumOfTargets(), 1u) << sCase;  // no AIS walk
  };
  struct {
    bool bLat, bLon;
    S32 nLat, nLon;
  } cases[] = {{false, false, 0, 0}, {true, false, 100, 0}, {true, true, 0, 100}, {true, true, 100, 0}};
  for (auto c : cases) {
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    H_DATABASE_vDeleteEntry(FCID("ILON"));
    if (c.bLat) putS32("ILAT", c.nLat);
    if (c.bLon) putS32("ILON", c.nLon);
    T_NAV_vHandleUpdateTimer();
    nothingEvaluated(std::to_string(c.nLat) + "," + std::to_string(c.nLon));
  }
  // An invalid position counts as none.
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 100, P_NORMAL, D_UNKNOWN, nullptr, 1);
  putS32("ILON", 100);
  PLATFORM_CLOCK_vAdvanceTestClockMs(5000);
  T_NAV_vHandleUpdateTimer();
  nothingEvaluated("invalid");
  // With a position all of it runs.
  boat(POINT{100, 100});
  T_NAV_vHandleUpdateTimer();
  EXPECT_TRUE(has("ICBD"));
  EXPECT_EQ(NAV_ALARM_u32TickForTest(), u32AlarmTick + 1);
  EXPECT_EQ(T_NMEA_u32GetAisNumOfTargets(), 0u);
  T_NMEA_vAisInitPool();
}

// A path recorded while the fix is lost: one error per loss however many seconds pass, one withdrawal when the fix
// comes back, and a new error at the next loss.
TEST_F(UpdateTest, RecordingWithoutAFixRaisesTheErrorOncePerLoss) {
  auto *pPath = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
  pPath->tHeader.nCount = 1;
  NAV_state().tNavWndxData.pWendrix = pPath;
  NAV_state().tNavWndxData.eWndxType = WENDRIX_TYPE_RECORDING;
  const std::string sSet = "set " + std::to_string(NAV_UI_ALARM), sClear = "clear " + std::to_string(NAV_UI_ALARM);
  const struct {
    bool bFix;
    int nTicks;
    std::vector<std::string> want;
  } steps[] = {
      {false, 30, {sSet}},
      {true, 30, {sClear}},
      {false, 5, {sSet}},
  };
  for (const auto &step : steps) {
    if (step.bFix) {
      boat(POINT{100, 100});
    } else {
      H_DATABASE_vDeleteEntry(FCID("ILAT"));
    }
    for (int i = 0; i < step.nTicks; ++i) T_NAV_vHandleUpdateTimer();
    EXPECT_EQ(alarms(), step.want) << step.bFix;
  }
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  // The recording's end takes the error down with it.
  NAV_vDropHeldWendrix();
  T_NAV_vHandleUpdateTimer();
  EXPECT_EQ(alarms(), std::vector<std::string>{sClear});
}

TEST_F(UpdateTest, ZoomPressPendingLongerThan1799MsSetsHeldWithoutAFix) {
  PLATFORM_CLOCK_vAdvanceTestClockMs(1000);  // a reading of 0 means no press
  NAV_vSetZoomKeyDownTime(H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
  PLATFORM_CLOCK_vAdvanceTestClockMs(1799);
  T_NAV_vHandleUpdateTimer();
  EXPECT_FALSE(has("KZHD"));
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  T_NAV_vHandleUpdateTimer();
  EXPECT_TRUE(b("KZHD"));
}

TEST_F(NavValuesTest, ArrivalIsStrictlyBelowTheLimit) {
  tick();
  const float fDTG = f("IDTG");
  ASSERT_GT(fDTG, 1700.0f);
  for (auto [fLimit, bArrival] : {std::pair{fDTG, false}, std::pair{fDTG + 1.0f, true}}) {
    putFloat("SNAA", fLimit);
    tick();
    EXPECT_EQ(b("IACE"), bArrival) << fLimit;
    EXPECT_EQ(alarms(), bArrival ? std::vector<std::string>{"set 22"} : std::vector<std::string>{});
  }
}

// Updates without a position do not count: the arrival alarm is taken down at the fifth tick with one.
TEST_F(NavValuesTest, TicksWithoutAPositionStretchTheArrivalDelay) {
  putFloat("SNAA", 1e6f);
  tick();
  EXPECT_EQ(alarms(), std::vector<std::string>{"set 22"});
  for (int i = 0; i < 4; ++i) tick();
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_TRUE(alarms().empty());
  EXPECT_EQ(u("INIP"), 1u);
  boat(kBoat);
  tick();
  EXPECT_EQ(alarms(), std::vector<std::string>{"clear 22"});
  EXPECT_EQ(u("INIP"), 2u);  // the arrival advanced the route
}

TEST_F(NavValuesTest, PastTheDestinationFrom90To270Inclusive) {
  dest(POINT{kBoat.x + 3000, kBoat.y});  // due east: bearing 90
  for (auto [fTrk, bPast] : {std::pair{180.0f, true}, std::pair{0.0f, true}, std::pair{179.0f, false},
                             std::pair{1.0f, false}, std::pair{90.0f, false}}) {
    putFloat("ITRK", fTrk);
    tick();
    EXPECT_FLOAT_EQ(f("IBRG"), 90.0f);
    EXPECT_EQ(b("IPPD"), bPast) << fTrk;
  }
}

TEST_F(NavValuesTest, TimesBeyondTheLimitOrWithoutClosingAreUnknown) {
  tick();
  const double dDTG = f("IDTG");
  const double dIDTF = f("IDTF");
  struct {
    float fSog;
    bool bKnown;
  } cases[] = {{0.0f, false}, {-1.0f, false}, {static_cast<float>(dDTG / 359940.0), false},
               {static_cast<float>(dDTG / 359930.0), true}, {2.0f, true}};
  for (auto c : cases) {
    putFloat("ISOG", c.fSog);
    tick();
    if (c.bKnown) {
      EXPECT_EQ(s("ITTG"), std::lrint(dDTG / f("IDCV")));
      EXPECT_EQ(u("IETA"), 1000000u + static_cast<U32>(s("ITTG")));
    } else {
      EXPECT_EQ(s("ITTG"), -1) << c.fSog;
      EXPECT_EQ(u("IETA"), 0xFFFFFFFFu);
      EXPECT_EQ(s("ITTF"), -1);
      EXPECT_EQ(u("IETF"), 0xFFFFFFFFu);
    }
  }
  EXPECT_GT(dIDTF, dDTG + 2500.0);
}

TEST_F(NavValuesTest, OffCourseLimitZeroNeverAndTwoLimitsBehindTheOrigin) {
  // Far right of the track and behind the origin: limit 0 still raises nothing.
  boat(POINT{kBoat.x + 400, kBoat.y - 1500});
  tick();
  EXPECT_GT(f("IXTE"), 0.0f);  // right of the track
  EXPECT_TRUE(alarms().empty());
  // On the desired track, 2 L behind the origin.
  putFloat("SNAO", 100.0f);
  boat(POINT{kBoat.x, kBoat.y - 500 - 2 * 117});  // about 200 ground metres at this latitude
  tick();
  EXPECT_NEAR(f("IXTE"), 0.0f, 0.01f);
  EXPECT_EQ(alarms(), std::vector<std::string>{"set 19"});
  // Just ahead of the origin: on course.
  boat(POINT{kBoat.x, kBoat.y - 400});
  tick();
  EXPECT_EQ(alarms(), std::vector<std::string>{"clear 19"});
}

TEST_F(NavValuesTest, ContinuousNavigationOnTheLastLegLatchesCompleted) {
  putBool("SNCM", true);
  putU32("INIP", 2);
  putU32("IDWP", 3);
  putFloat("SNAA", 1e6f);
  tick();
  EXPECT_TRUE(b("CCNC"));
  EXPECT_FALSE(has("IACE"));
  EXPECT_FALSE(has("IPPD"));
  putFloat("SNAA", 1.0f);
  tick();
  EXPECT_TRUE(b("CCNC"));  // stays latched
  EXPECT_TRUE(alarms().empty());
}

TEST_F(NavValuesTest, AutopilotNavigationUsesItsLimitsAndAlarms) {
  putBool("IPNO", true);
  putFloat("SIOC", 10.0f);
  putFloat("SIAA", 1e6f);  // arrival by the autopilot's limit
  putFloat("SNAA", 1.0f);
  boat(POINT{kBoat.x + 300, kBoat.y});  // off course by the autopilot's limit
  tick();
  EXPECT_EQ(alarms(), std::vector<std::string>{"set 20"});
  EXPECT_FALSE(b("IACE"));  // not on the last leg: the autopilot's alarms take over
  // A missing autopilot limit: not navigating.
  H_DATABASE_vDeleteEntry(FCID("SIOC"));
  tick();
  EXPECT_TRUE(alarms().empty());
}

TEST_F(NavValuesTest, SpeedMadeGoodOnlyAfterFiveSecondsAndFiveMetres) {
  NAV_TASK_STATE &st = NAV_state();
  st.ptOWT = POINT{kBoat.x, kBoat.y - 60};  // about 51 m behind along the leg
  struct {
    U32 u32Age;
    S32 nBack;
    bool bShown;
  } cases[] = {{6, 60, true}, {5, 60, false}, {100, 5, false}, {100, 8, true}};
  for (auto c : cases) {
    st.ptOWT = POINT{kBoat.x, kBoat.y - c.nBack};
    st.u32TimeOWT = 1000000 - c.u32Age;
    tick();
    EXPECT_EQ(has("ISMG"), c.bShown) << c.u32Age << " s, " << c.nBack;
    if (c.bShown) {
      EXPECT_NEAR(f("ISMG") * c.u32Age, c.nBack * 1024.0 / U_NAV_u16ScalingMMPerKm(kBoat.y), 0.5);
    }
  }
}

TEST_F(NavValuesTest, ManOverboardTimesFromTheOriginAndOnlyDrift) {
  NAV_vSetMOBWaypoint(2);
  putFloat("CNDA", 10.0f);
  putS32("IDLT", kBoat.y + 1000);
  putS32("IDLN", kBoat.x);
  NAV_TASK_STATE &st = NAV_state();
  st.u32TimeOWT = 1000000 - 42;
  tick();
  EXPECT_EQ(u("MOBT"), 42u);
  EXPECT_FLOAT_EQ(f("IVMG"), 0.0f);
  EXPECT_EQ(alarms(), std::vector<std::string>{"set 24"});
  st.u32TimeOWT = 1000000 - 359940;
  tick();
  EXPECT_EQ(u("MOBT"), 0xFFFFFFFFu);
  st.u32TimeOWT = 1000000 - 359939;
  tick();
  EXPECT_EQ(u("MOBT"), 359939u);
}

TEST_F(NavValuesTest, MissingWaypointsLeaveTheirPartsOut) {
  tick();
  const float fWhole = f("IDTF");
  ASSERT_TRUE(has("ICMG"));
  H_DATABASE_vDeleteEntry(FCID("ICMG"));
  const float fDTG = f("IDTG");
  EXPECT_GT(fWhole, fDTG + 2500.0f);
  // Entry 2 names an empty slot: the leg from it is left out (and so is the leg into it).
  route({2, 1, 5, 3});
  tick();
  EXPECT_NEAR(f("IDTF"), fDTG, 0.01f);
  route({2, 1, 3, 5});
  tick();
  EXPECT_NEAR(f("IDTF"), fWhole, 0.01f);
  // The leg's origin (entry INIP - 1) missing: the course made good stays unwritten.
  route({0x0FFF, 1, 3});
  H_DATABASE_vDeleteEntry(FCID("ICMG"));
  tick();
  EXPECT_FALSE(has("ICMG"));
}

TEST_F(NavValuesTest, CrossTrackErrorSignAndTheRadarDistance) {
  // Boat right (east) of a northbound leg: positive; left: negative.
  for (auto [nDx, bRight] : {std::pair{300, true}, std::pair{-300, false}}) {
    boat(POINT{kBoat.x + nDx, kBoat.y});
    tick();
    EXPECT_EQ(f("IXTE") > 0, bRight);
    const double dBrg = f("IBRG") * M_PI / 180.0;
    EXPECT_NEAR(f("IXTE"), std::sin(-dBrg) * f("IDTG"), 0.01);
    POINT a{kBoat.x + nDx, kBoat.y}, d{kBoat.x, kBoat.y + 2000};
    EXPECT_FLOAT_EQ(T_NAV_fRadarDistanceBetweenPoints(&a, &d), f("IDTG"));
  }
}

TEST_F(NavValuesTest, ResetXTEAtAStillBoatZeroesTheNextCrossTrackError) {
  boat(POINT{kBoat.x + 300, kBoat.y});
  tick();
  EXPECT_GT(std::fabs(f("IXTE")), 10.0f);
  NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
  pDrawn->nCount = 3;
  pDrawn->nTarget = 1;
  pDrawn->aPoints[1] = POINT{7, 7};
  T_NAV_vResetXTE();
  tick();
  EXPECT_NEAR(f("IXTE"), 0.0f, 0.01f);
  EXPECT_EQ(pDrawn->nCount, 4u);
  EXPECT_EQ(pDrawn->nTarget, 2u);
  EXPECT_EQ(pDrawn->aPoints[1].x, kBoat.x + 300);
  EXPECT_EQ(pDrawn->aPoints[2].x, 7);
  EXPECT_TRUE(pDrawn->bRecalc);
}

}  // namespace
