// The navigation alarms and notes against a test mailbox standing for the alarm task: the requests sent, the
// edges, the arrival function's single run, the autopilot and AIS alarms, the notes and errors.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../nmea/ais_test_util.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"

namespace {

struct Request {
  S32 cmd;
  S32 priority;
  std::string text;
  TONE_SEQUENCE eInitial;
  const TONE_BURST *pInitial;
  TONE_SEQUENCE eReminder;
  const TONE_BURST *pReminder;
  void (*pfnCancel)(void);
};

// The alarm task as the navigation alarms see it: one request per kind, a replaced request's cancel callback
// called, a withdrawal removing without a callback.
class FakeAlarmTask {
 public:
  std::vector<Request> take() {
    std::vector<Request> sent;
    while (void *pv = L_MBOX_Receive(M_DUMMY)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
      Request r{pHeader->Cmd, 0, "", TONE_USE_CUSTOM, nullptr, TONE_USE_CUSTOM, nullptr, nullptr};
      if (pHeader->Cmd == CMD_ID_SET_ALARM) {
        const auto *p = static_cast<const ALARM_SET_MESSAGE *>(pv);
        EXPECT_FALSE(p->bExtended || p->pLeftIcon || p->pRightIcon || p->pLeftChoice || p->pRightChoice ||
                     p->pFunctionCbLeftKeyAction || p->pFunctionCbRightKeyAction);
        r = {pHeader->Cmd,        p->Priority,    p->pMessageString ? p->pMessageString : "",
             p->InitialToneID,    p->pInitialCustomTone, p->ReminderToneID, p->pReminderCustomTone,
             p->pFunctionAlarmCancel};
        sent.push_back(r);
        auto it = m_shown.find(r.priority);
        if (it != m_shown.end() && it->second.pfnCancel != nullptr) it->second.pfnCancel();
        m_shown[r.priority] = r;
      } else {
        r.priority = static_cast<const ALARM_CLEAR_MESSAGE *>(pv)->Priority;
        sent.push_back(r);
        m_shown.erase(r.priority);
      }
      H_MEMORY_vFree(pv);
    }
    return sent;
  }
  // The user's cancel of a shown alarm.
  void cancel(S32 s32Priority) {
    take();
    auto it = m_shown.find(s32Priority);
    ASSERT_NE(it, m_shown.end()) << s32Priority;
    void (*pfn)(void) = it->second.pfnCancel;
    m_shown.erase(it);
    if (pfn != nullptr) pfn();
  }
  bool shown(S32 s32Priority) {
    take();
    return m_shown.count(s32Priority) != 0;
  }
  std::string text(S32 s32Priority) {
    take();
    return m_shown.count(s32Priority) ? m_shown[s32Priority].text : "";
  }
  void reset() {
    take();
    m_shown.clear();
  }

 private:
  std::map<S32, Request> m_shown;
};

// "set N" / "clear N", in order.
std::vector<std::string> names(const std::vector<Request> &list) {
  std::vector<std::string> out;
  for (const Request &r : list) out.push_back((r.cmd == CMD_ID_SET_ALARM ? "set " : "clear ") + std::to_string(r.priority));
  return out;
}
using Names = std::vector<std::string>;

// The arrival function: counts its runs and keeps the completion to call later.
int s_nArrivalRuns = 0;
void (*s_pfnComplete)(void) = nullptr;
void arrival(void (*pfnComplete)(void)) {
  ++s_nArrivalRuns;
  s_pfnComplete = pfnComplete;
}

class NavAlarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    talr(true);
    NAV_ALARM_vResetForTest();
    task.reset();
    s_nArrivalRuns = 0;
    s_pfnComplete = nullptr;
  }
  static void talr(bool bExists) {
    if (bExists) {
      H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    } else {
      H_DATABASE_vDeleteEntry(FCID("TALR"));
    }
  }
  // One tick of the update: off course, drift, past waypoint, arrival.
  static void tick(bool bOff = false, bool bDrift = false, bool bPast = false, bool bArr = false,
                   NAV_ARRIVAL_FN pfn = arrival) {
    T_NAV_vUpdateAlarms(bOff, bDrift, bPast, bArr, pfn);
  }
  FakeAlarmTask task;
};

TEST_F(NavAlarmTest, RequestsCarryTheTextsTonesAndCallbacks) {
  struct {
    ALARM_PRIORITY e;
    const char *pcText;
    const TONE_BURST *pTone;
    void (*pfnCancel)(void);
  } cases[] = {
      {NAV_OFF_COURSE_ALARM, "Off Course Alarm", &g_tNavOffCourseTone, T_NAV_vOffCourseAlarmCancelled},
      {NAV_VN_OFFCOURSE_ALARM, "Vantrel Off Course Alarm", &g_tNavOffCourseTone, T_NAV_vVnOffCourseAlarmCancelled},
      {NAV_DRIFT_ALARM, "Drift Alarm", &g_tNavOffCourseTone, T_NAV_vDriftAlarmCancelled},
      {NAV_PAST_WAYPOINT_ALARM, "Past Waypoint", nullptr, T_NAV_vPastWaypointAlarmCancelled},
      {NAV_ARRIVAL_ALARM, "Arrival Alarm", nullptr, T_NAV_vArrivalAlarmCancelled},
      {NAV_VN_ARRIVAL_ALARM, "Nearing Vantrel End", nullptr, T_NAV_vVnArrivalAlarmCancelled},
      {AIS_CPA_ALARM, "given text", nullptr, T_NAV_vAisAlarmCancelled},
  };
  for (const auto &c : cases) {
    T_NAV_vSetAlarm(c.e, "given text");
    T_NAV_vClearAlarm(c.e);
    const std::vector<Request> sent = task.take();
    ASSERT_EQ(names(sent), (Names{"set " + std::to_string(c.e), "clear " + std::to_string(c.e)}));
    const Request &r = sent[0];
    EXPECT_EQ(r.text, c.pcText);
    EXPECT_EQ(r.pfnCancel, c.pfnCancel);
    EXPECT_EQ(r.pInitial, c.pTone);
    if (c.pTone != nullptr) {
      EXPECT_EQ(r.eInitial, TONE_USE_CUSTOM);
      EXPECT_EQ(r.eReminder, TONE_USE_CUSTOM);
      EXPECT_EQ(r.pReminder, &g_tNavOffCourseReminderTone);
    } else {
      EXPECT_EQ(r.eInitial, TONE_GENERAL_ALERT);
      EXPECT_EQ(r.eReminder, TONE_USE_CUSTOM);
      EXPECT_EQ(r.pReminder, nullptr);
    }
  }
  // Unknown kinds send nothing.
  T_NAV_vSetAlarm(DEPTH_ALARM, "x");
  EXPECT_TRUE(task.take().empty());
  // The custom tones: 2 pulses at 3600/2600/1600 Hz.
  struct Pulse {
    const TONE_BURST *p;
    U32 i, on, off;
  } pulses[] = {{&g_tNavOffCourseTone, 0, 150, 50},
                {&g_tNavOffCourseTone, 1, 400, 150},
                {&g_tNavOffCourseReminderTone, 0, 400, 150},
                {&g_tNavOffCourseReminderTone, 1, 400, 1500}};
  for (const Pulse &p : pulses) {
    EXPECT_EQ(p.p->u32NumPulses, 2u);
    EXPECT_EQ(p.p->s32RepeatCount, 1);
    EXPECT_EQ(p.p->ticksSpaceBetweenBurstDuration, 0u);
    EXPECT_FLOAT_EQ(p.p->tone[p.i].sFreq.fHigh, 3600.0f);
    EXPECT_FLOAT_EQ(p.p->tone[p.i].sFreq.fNormal, 2600.0f);
    EXPECT_FLOAT_EQ(p.p->tone[p.i].sFreq.fLow, 1600.0f);
    EXPECT_EQ(p.p->tone[p.i].ticksToneDuration, p.on);
    EXPECT_EQ(p.p->tone[p.i].ticksSpaceDuration, p.off);
  }
}

TEST_F(NavAlarmTest, WithoutTheAlarmTaskNothingIsSentAndTheFlagsStillFollow) {
  talr(false);
  tick(true);
  tick(false);
  tick(true);  // raised while no task: active
  T_NAV_vSetNavUIError(&GPS_Fix_Required);
  EXPECT_TRUE(NAV_ALARM_bUIErrorActiveForTest());
  talr(true);
  tick(true);
  EXPECT_TRUE(task.take().empty());  // still the same edge
  tick(false);
  EXPECT_EQ(names(task.take()), (Names{"clear 19"}));
}

// Off course and drift follow their conditions' edges.
TEST_F(NavAlarmTest, OffCourseAndDriftAreEdgeTriggered) {
  struct Case {
    const char *pcName;
    ALARM_PRIORITY e;
    void (*pfnTick)(bool);
  } kinds[] = {{"off course", NAV_OFF_COURSE_ALARM, [](bool b) { tick(b); }},
               {"drift", NAV_DRIFT_ALARM, [](bool b) { tick(false, b); }}};
  for (const Case &k : kinds) {
    SCOPED_TRACE(k.pcName);
    const std::string sSet = "set " + std::to_string(k.e), sClear = "clear " + std::to_string(k.e);
    for (int i = 0; i < 10; ++i) k.pfnTick(true);
    EXPECT_EQ(names(task.take()), (Names{sSet}));
    k.pfnTick(false);
    k.pfnTick(false);
    k.pfnTick(true);
    EXPECT_EQ(names(task.take()), (Names{sClear, sSet}));
    // Cancelled by the user, then back on course: nothing; off again: raised again.
    task.cancel(k.e);
    k.pfnTick(true);
    k.pfnTick(false);
    EXPECT_TRUE(task.take().empty());
    k.pfnTick(true);
    EXPECT_EQ(names(task.take()), (Names{sSet}));
    k.pfnTick(false);
    task.take();
  }
}

TEST_F(NavAlarmTest, PastWaypointWinsAndTheArrivalFunctionRunsOnceAtTheFifthTick) {
  tick(false, false, true, true);
  EXPECT_EQ(names(task.take()), (Names{"set 21"}));
  for (int i = 1; i < 5; ++i) tick(false, false, true, true);
  EXPECT_EQ(s_nArrivalRuns, 0);
  tick(false, false, true, true);  // the fifth tick after the raise
  EXPECT_EQ(names(task.take()), (Names{"clear 21"}));
  EXPECT_EQ(s_nArrivalRuns, 1);
  EXPECT_EQ(s_pfnComplete, T_NAV_vPastWaypointAlarmCancelledComplete);
  // Until the completion, neither alarm is raised again and the function does not run again.
  for (int i = 0; i < 8; ++i) tick(false, false, i % 2 == 0, true);
  EXPECT_TRUE(task.take().empty());
  EXPECT_EQ(s_nArrivalRuns, 1);
  s_pfnComplete();
  tick(false, false, false, true);
  EXPECT_EQ(names(task.take()), (Names{"set 22"}));
}

TEST_F(NavAlarmTest, TheUsersCancelRunsTheArrivalFunctionOnce) {
  struct {
    bool bPast;
    S32 e;
    void (*pfnComplete)(void);
  } cases[] = {{true, NAV_PAST_WAYPOINT_ALARM, T_NAV_vPastWaypointAlarmCancelledComplete},
               {false, NAV_ARRIVAL_ALARM, T_NAV_vArrivalAlarmCancelledComplete}};
  for (const auto &c : cases) {
    SetUp();
    tick(false, false, c.bPast, !c.bPast);
    tick(false, false, c.bPast, !c.bPast);
    task.cancel(c.e);
    EXPECT_EQ(s_nArrivalRuns, 1);
    EXPECT_EQ(s_pfnComplete, c.pfnComplete);
    for (int i = 0; i < 6; ++i) tick(false, false, c.bPast, !c.bPast);
    EXPECT_EQ(s_nArrivalRuns, 1);
    EXPECT_TRUE(task.take().empty());  // no withdrawal after the user's cancel
  }
}

TEST_F(NavAlarmTest, WithoutAnArrivalFunctionTheAlarmReleasesItself) {
  tick(false, false, false, true, nullptr);
  for (int i = 0; i < 5; ++i) tick(false, false, false, true, nullptr);
  EXPECT_EQ(names(task.take()), (Names{"set 22", "clear 22"}));
  tick(false, false, false, true, nullptr);  // a later arrival is raised again
  EXPECT_EQ(names(task.take()), (Names{"set 22"}));
  task.cancel(NAV_ARRIVAL_ALARM);
  tick(false, false, true, false, nullptr);
  EXPECT_EQ(names(task.take()), (Names{"set 21"}));
}

TEST_F(NavAlarmTest, AutopilotAlarmsShowFiveTicksAndRepeatTheWithdrawal) {
  struct {
    S32 e;
    bool bArrival;
  } cases[] = {{NAV_VN_ARRIVAL_ALARM, true}, {NAV_VN_OFFCOURSE_ALARM, false}};
  for (const auto &c : cases) {
    SetUp();
    const std::string sSet = "set " + std::to_string(c.e), sClear = "clear " + std::to_string(c.e);
    std::vector<std::string> perTick;
    for (int i = 0; i < 8; ++i) {
      T_NAV_vUpdateVantrelAlarms(c.bArrival, !c.bArrival);
      tick();
      const Names n = names(task.take());
      perTick.push_back(n.empty() ? "-" : n[0]);
    }
    EXPECT_EQ(perTick, (Names{sSet, "-", "-", "-", "-", sClear, sClear, sClear}));
    T_NAV_vUpdateVantrelAlarms(FALSE, FALSE);
    EXPECT_EQ(names(task.take()), (Names{sClear}));
    // Cancelled by the user: no withdrawal while it lasts nor at its end; the next edge raises again.
    T_NAV_vUpdateVantrelAlarms(c.bArrival, !c.bArrival);
    task.cancel(c.e);
    for (int i = 0; i < 7; ++i) {
      tick();
      T_NAV_vUpdateVantrelAlarms(c.bArrival, !c.bArrival);
    }
    T_NAV_vUpdateVantrelAlarms(FALSE, FALSE);
    EXPECT_TRUE(task.take().empty());
    T_NAV_vUpdateVantrelAlarms(c.bArrival, !c.bArrival);
    EXPECT_EQ(names(task.take()), (Names{sSet}));
  }
}

class NavAisAlarmTest : public NavAlarmTest {
 protected:
  void SetUp() override {
    NavAlarmTest::SetUp();
    T_NMEA_vAisInitPool();
  }
  void TearDown() override { T_NMEA_vAisInitPool(); }
  static ais_DeviceInfo *target(U32 u32Mmsi) {
    AisPosition p;
    p.nMMSI = u32Mmsi;
    L_MUTEX_LockWait(RES_AIS_DATA);
    T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 1000);
    ais_DeviceInfo *pInfo = nullptr;
    T_NMEA_bScanAisPoints(T_NMEA_s32GetAisIndex(u32Mmsi), &pInfo);
    L_MUTEX_Unlock(RES_AIS_DATA);
    return pInfo;
  }
};

TEST_F(NavAisAlarmTest, TheLongestMmsiFitsTheText) {
  ais_DeviceInfo *p = target(1073741823);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->aisInfo.MMSI, 1073741823u);
  T_NAV_vUpdateAisAlarm(TRUE, p);
  EXPECT_EQ(task.text(AIS_CPA_ALARM), "AIS Alarm for <1073741823>");
  T_NAV_vUpdateAisAlarm(FALSE, p);
  EXPECT_FALSE(task.shown(AIS_CPA_ALARM));
}

TEST_F(NavAisAlarmTest, ASecondTargetReplacesTheFirstAndNeitherEndWithdraws) {
  target(244000001);
  target(244000002);
  ais_DeviceInfo *pA = target(244000001), *pB = target(244000002);
  ASSERT_TRUE(pA != nullptr && pB != nullptr && pA != pB);
  T_NAV_vUpdateAisAlarm(TRUE, pA);
  EXPECT_EQ(task.text(AIS_CPA_ALARM), "AIS Alarm for <244000001>");
  T_NAV_vUpdateAisAlarm(TRUE, pB);
  EXPECT_EQ(task.text(AIS_CPA_ALARM), "AIS Alarm for <244000002>");  // the alarm task cancelled the first
  EXPECT_TRUE(pA->bAisAlarmCleared && pB->bAisAlarmCleared);
  T_NAV_vUpdateAisAlarm(FALSE, pA);
  T_NAV_vUpdateAisAlarm(FALSE, pB);
  EXPECT_TRUE(task.take().empty());
  EXPECT_TRUE(task.shown(AIS_CPA_ALARM));  // until the user cancels it
  EXPECT_FALSE(pA->bAisAlarmCleared || pB->bAisAlarmCleared);
}

const ARRAY_OF_STRING_PTRS Route_Saved_Test = SAME22("Route {XXX} Saved");
const ARRAY_OF_STRING_PTRS Open_Brace_Test = SAME22("Left {XXX and the rest");
const ARRAY_OF_STRING_PTRS Plain_Test = SAME22("Plain {} text } here");
const ARRAY_OF_STRING_PTRS No_Brace_Test = SAME22("Nothing to replace }");

TEST_F(NavAlarmTest, NotesReplaceTheBracedPart) {
  struct {
    const ARRAY_OF_STRING_PTRS *p;
    const char *pcParam;
    const char *pcNote;
  } cases[] = {{&Route_Saved_Test, "R1", "Route R1 Saved"},   {&Route_Saved_Test, nullptr, "Route  Saved"},
               {&Route_Saved_Test, "", "Route  Saved"},       {&No_Brace_Test, "R1", "Nothing to replace }"},
               {&Open_Brace_Test, "R1", "Left R1"},           {&Plain_Test, "x", "Plain x text } here"}};
  for (const auto &c : cases) {
    T_NAV_vSetNavUINote(c.p, c.pcParam, FALSE);
    const std::vector<Request> sent = task.take();
    ASSERT_EQ(names(sent), (Names{"set 25"}));
    EXPECT_EQ(sent[0].text, c.pcNote);
    EXPECT_EQ(sent[0].eInitial, TONE_USE_CUSTOM);
    EXPECT_EQ(sent[0].pInitial, nullptr);
    EXPECT_EQ(sent[0].pReminder, nullptr);
    EXPECT_EQ(sent[0].pfnCancel, T_NAV_vUINoteCancelled);
  }
  // A long composition keeps its first 254 characters.
  const std::string sLong(300, 'x');
  T_NAV_vSetNavUINote(&Route_Saved_Test, sLong.c_str(), FALSE);
  EXPECT_EQ(task.text(NAV_UI_ALARM), ("Route " + sLong).substr(0, 254));
}

TEST_F(NavAlarmTest, NoteCountdownRestartsAndEndsSilentlyWhenCancelled) {
  T_NAV_vSetNavUINoteWithTimeout(&Route_Saved_Test, "A", 3, FALSE);
  tick();
  tick();
  T_NAV_ALARM_vSetNavUIRawNoteWithTimeout("second", 2);  // restarts with its own ticks
  EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 2);
  tick();
  EXPECT_TRUE(task.shown(NAV_UI_ALARM));
  tick();
  EXPECT_FALSE(task.shown(NAV_UI_ALARM));
  // Two notes, both cancelled by hand: no countdown left.
  T_NAV_ALARM_vSetNavUIRawNote("one");
  task.take();
  T_NAV_ALARM_vSetNavUIRawNote("two");
  task.cancel(NAV_UI_ALARM);
  EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 0);
  for (int i = 0; i < 6; ++i) tick();
  EXPECT_TRUE(task.take().empty());
}

TEST_F(NavAlarmTest, AnErrorReplacesANoteAndStaysUntilWithdrawn) {
  T_NAV_ALARM_vSetNavUIRawNote("a note");
  T_NAV_vSetNavUIError(&GPS_Fix_Required);
  EXPECT_EQ(task.text(NAV_UI_ALARM), "GPS Fix required for this operation");  // the note counted as cancelled
  EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 0);
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_TRUE(task.shown(NAV_UI_ALARM));
  EXPECT_TRUE(NAV_ALARM_bUIErrorActiveForTest());
  // A second error withdraws the first before it is shown.
  T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
  EXPECT_EQ(names(task.take()), (Names{"clear 25", "set 25"}));
  T_NAV_vClearNavUIError();
  EXPECT_FALSE(task.shown(NAV_UI_ALARM));
  EXPECT_FALSE(NAV_ALARM_bUIErrorActiveForTest());
  T_NAV_vSetNavUIError(&GPS_Fix_Required);
  task.cancel(NAV_UI_ALARM);
  EXPECT_FALSE(NAV_ALARM_bUIErrorActiveForTest());
}

}  // namespace
