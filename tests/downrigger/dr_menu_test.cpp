// The setup menu's data without the task: tabs from the saved masks, the link grid, the limits of every setting in
// feet and metres, value texts, the group commands and the depth alarm's message.
#include <array>
#include <cmath>

#include "dr_fixture.h"
#include "draw/string.h"

namespace {

class DownriggerMenu : public DownriggerTest {
 protected:
  void SetUp() override {
    DownriggerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    useFeet();
    DOWNRIGGER_vResetState();
    clicks();
  }
  static void units(UNIT_TYPE u) {
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  // nCount downriggers with masks; every record numbered, in Manual, reel 400 ft, max depth 380 ft.
  static void records(int nCount, std::array<U8, 4> masks) {
    s_dr.s_u8NumDownRiggers = static_cast<U8>(nCount);
    for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
      DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[n];
      r = DOWNRIGGER_CONTROL{};
      r.u8DrNo = static_cast<U8>(n);
      r.u32Mode = DL_MODE_MANUAL;
      r.u32Reel = 1600;
      r.u32MaxDepth = 1520;
      r.u32ManualDepth = 40 + 4 * n;
      r.u32UpperLimit = 20;
      r.u32LowerLimit = 80;
      r.u32CycleTimeSeconds = 20;
      r.u32PosIonCtrlVoltsX10 = 7;
      r.u32SpeedUp = r.u32SpeedDown = 3;
      r.u32MaxBottom = 1200;
    }
    std::memcpy(s_dr.au8LinkMask, masks.data(), 4);
    s_DLMenuCtrl.u8ValidNumLinks = static_cast<U8>(nCount / 2);
  }
  static std::vector<std::string> tabNames() {
    std::vector<std::string> names = {"Links"};
    for (int t = 1; t < s_DLMenuCtrl.u8NumTabs; ++t) names.push_back(s_aMenuTabs[t].tabName);
    return names;
  }
};

TEST_F(DownriggerMenu, TabsComeFromTheSavedMasksWithTheAllTabLast) {
  const struct {
    int nCount;
    std::array<U8, 4> masks;
    std::vector<std::string> names;
  } rows[] = {
      {6, {0x3F, 0, 0, 0}, {"Links", "1", "2", "3", "4", "5", "6", "All"}},
      {6, {0, 0x28, 0x11, 0x06}, {"Links", "13", "26", "45", "All"}},
      {6, {0x17, 0x28, 0, 0}, {"Links", "13", "2", "4", "5", "6", "All"}},
      {3, {0x3F, 0, 0, 0}, {"Links", "1", "2", "3", "All"}},    // bits 2 to 0 stand for no downrigger
      {3, {0x17, 0x28, 0, 0}, {"Links", "13", "2", "All"}},
      {0, {0x3F, 0, 0, 0}, {"Links", "All"}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.names.size());
    records(row.nCount, row.masks);
    T_DOWNRIGGER_vUpdateTabs(FALSE);
    EXPECT_EQ(tabNames(), row.names);
    EXPECT_EQ(s_DLMenuCtrl.u8NumTabs, row.names.size());
  }
  // Link members carry the first member's settings under their own numbers.
  records(6, {0, 0x28, 0x11, 0x06});
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  EXPECT_EQ(s_dr.s_aDownrigger[2].u32ManualDepth, s_dr.s_aDownrigger[0].u32ManualDepth);
  EXPECT_EQ(s_dr.s_aDownrigger[2].u8DrNo, 2);
  EXPECT_EQ(s_dr.s_aDownrigger[5].u8TabNo, 2);
}

TEST_F(DownriggerMenu, TheLinkGridTogglesAndSavesIntoTheMasks) {
  records(3, {0x3F, 0, 0, 0});
  T_DOWNRIGGER_vInitLinks();
  EXPECT_EQ(s_DLMenuCtrl.u8ValidNumLinks, 1);
  EXPECT_EQ(s_eLinks[0].eLinkStatus[2], NOT_IN_LINK);
  EXPECT_EQ(s_eLinks[0].eLinkStatus[3], DISABLED);  // not found
  EXPECT_EQ(s_eLinks[1].eLinkStatus[0], DISABLED);  // Link B unusable with three
  T_DOWNRIGGER_vUpdateLinks(0, 0);
  T_DOWNRIGGER_vUpdateLinks(0, 2);
  EXPECT_EQ(s_eLinks[0].eLinkStatus[0], IN_LINK);
  T_DOWNRIGGER_vSaveLinks();
  EXPECT_EQ(s_dr.au8LinkMask[1], 0x28);
  EXPECT_EQ(s_dr.au8LinkMask[0], 0x28 ^ 0x3F);
  EXPECT_EQ(s_dr.s_aDownrigger[0].u8LinkNo, 1);
  EXPECT_EQ(s_dr.s_aDownrigger[2].u8LinkNo, 1);
  EXPECT_EQ(s_dr.s_aDownrigger[1].u8LinkNo, 0);
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"Links", "13", "2", "All"}));
  // Toggling a member off frees its column in every usable row.
  T_DOWNRIGGER_vInitLinks();
  T_DOWNRIGGER_vUpdateLinks(0, 2);
  EXPECT_EQ(s_eLinks[0].eLinkStatus[2], NOT_IN_LINK);
}

struct LimitStep {
  DL_EDIT_STATE e;
  bool bUp;
  U32 u32Step;
  bool bChanged;
  float fAfter;
};

float valueOf(DL_EDIT_STATE e) {
  const DL_MENU_TAB &t = s_aMenuTabs[1];
  switch (e) {
    case EDIT_MODE: return static_cast<float>(t.dlTempSettings.u32Mode);
    case EDIT_MANUAL_DEPTH: return t.fManualDepth;
    case EDIT_UPPER_LIMIT: return t.fUpperLimit;
    case EDIT_LOWER_LIMIT: return t.fLowerLimit;
    case EDIT_CYCLE_TIME: return static_cast<float>(t.dlTempSettings.u32CycleTimeSeconds);
    case EDIT_PIC: return static_cast<float>(t.dlTempSettings.u32PosIonCtrlVoltsX10);
    case EDIT_SPEED_UP: return static_cast<float>(t.dlTempSettings.u32SpeedUp);
    case EDIT_PARK: return t.fParkDepth;
    case EDIT_REEL: return t.fReel;
    default: return -1;
  }
}

TEST_F(DownriggerMenu, SettingsStopAtTheirLimitsInFeetAndMetres) {
  const float fTenFeetInMetres = static_cast<float>(dGenericConvert(10, U_FEET, U_METRES));
  const struct {
    UNIT_TYPE unit;
    U32 u32MaxDepth;     // quarter feet
    U32 u32StartManual;  // quarter feet
    std::vector<LimitStep> steps;
  } rows[] = {
      {U_FEET, 40, 32, {{EDIT_MANUAL_DEPTH, true, 5, true, 10}, {EDIT_MANUAL_DEPTH, true, 1, false, 10}}},
      {U_METRES, 40, 0, {{EDIT_MANUAL_DEPTH, true, 2, true, 2}, {EDIT_MANUAL_DEPTH, true, 5, true, fTenFeetInMetres},
                         {EDIT_MANUAL_DEPTH, true, 1, false, fTenFeetInMetres}}},
      {U_FEET, 1520, 40,
       {{EDIT_MODE, false, 1, false, 1}, {EDIT_MODE, true, 1, true, 2}, {EDIT_MODE, true, 1, true, 3},
        {EDIT_MODE, true, 1, false, 3}, {EDIT_MODE, false, 1, true, 2}}},
      {U_FEET, 1520, 40,
       {{EDIT_UPPER_LIMIT, false, 10, true, 3}, {EDIT_UPPER_LIMIT, false, 1, false, 3},
        {EDIT_LOWER_LIMIT, false, 50, true, 4}, {EDIT_LOWER_LIMIT, false, 1, false, 4},
        {EDIT_UPPER_LIMIT, true, 5, true, 8}, {EDIT_LOWER_LIMIT, true, 0, true, 9}}},
      {U_METRES, 1520, 40,
       {{EDIT_UPPER_LIMIT, false, 10, true, 1}, {EDIT_LOWER_LIMIT, false, 50, true, 2},
        {EDIT_LOWER_LIMIT, false, 1, false, 2}}},
      {U_FEET, 1520, 40,
       {{EDIT_CYCLE_TIME, true, 976, true, 996}, {EDIT_CYCLE_TIME, true, 5, true, 999},
        {EDIT_CYCLE_TIME, true, 1, false, 999}, {EDIT_CYCLE_TIME, false, 1000, true, 5},
        {EDIT_CYCLE_TIME, false, 1, false, 5}, {EDIT_PIC, true, 10, true, 12}, {EDIT_PIC, true, 1, false, 12},
        {EDIT_PIC, false, 20, true, 2}, {EDIT_SPEED_UP, true, 10, true, 4}, {EDIT_SPEED_UP, true, 10, true, 5},
        {EDIT_SPEED_UP, true, 1, false, 5}, {EDIT_PARK, true, 60, true, 50}, {EDIT_PARK, true, 1, false, 50}}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.unit);
    units(row.unit);
    records(1, {0x3F, 0, 0, 0});
    s_dr.s_aDownrigger[0].u32MaxDepth = row.u32MaxDepth;
    s_dr.s_aDownrigger[0].u32ManualDepth = row.u32StartManual;
    T_DOWNRIGGER_vUpdateTabs(FALSE);
    s_DLMenuCtrl.u8activeMenuTab = 1;
    int i = 0;
    for (const LimitStep &s : row.steps) {
      SCOPED_TRACE(i++);
      const BOOLEAN bChanged = s.bUp ? T_DOWNRIGGER_bIncrementCtrlSetting(s.u32Step, 1, s.e)
                                     : T_DOWNRIGGER_bDecrementCtrlSetting(s.u32Step, 1, s.e);
      EXPECT_EQ(bChanged != FALSE, s.bChanged);
      EXPECT_NEAR(valueOf(s.e), s.fAfter, 1e-3);
    }
  }
  // The limits stay apart: raising the upper limit to the lower one pushes the lower one below it.
  units(U_FEET);
  records(1, {0x3F, 0, 0, 0});
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  ASSERT_TRUE(T_DOWNRIGGER_bIncrementCtrlSetting(20, 1, EDIT_UPPER_LIMIT));
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fUpperLimit, 25);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fLowerLimit, 26);
  ASSERT_TRUE(T_DOWNRIGGER_bDecrementCtrlSetting(10, 1, EDIT_LOWER_LIMIT));
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fLowerLimit, 16);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fUpperLimit, 15);
}

TEST_F(DownriggerMenu, TheReelBoundsMaximumDepthAndBottom) {
  records(1, {0x3F, 0, 0, 0});
  s_dr.s_aDownrigger[0].u32Reel = 205 * 4;
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  ASSERT_TRUE(T_DOWNRIGGER_bDecrementCtrlSetting(5, 1, EDIT_REEL));
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fReel, 200);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fMax, 190);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fMaxBottom, 190);
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32MaxDepth, 760u);
  // Raising the reel raises only the maximum depth.
  ASSERT_TRUE(T_DOWNRIGGER_bIncrementCtrlSetting(100, 1, EDIT_REEL));
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32MaxDepth, 1140u);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fMaxBottom, 190);
}

TEST_F(DownriggerMenu, SavingWritesEveryMemberUnderItsOwnKeysInWholeFeet) {
  units(U_METRES);
  records(6, {0x17, 0x28, 0, 0});
  s_dr.s_bAccessoryUnit = true;
  s_dr.s_bGwReady = true;
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  s_aMenuTabs[1].fManualDepth = 3.05f;  // 10.006 ft: whole feet, then quarters
  s_DLMenuCtrl.u8MenuVertPos = 3;
  T_DOWNRIGGER_vSaveSettings(1);
  for (int n : {0, 2}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s_dr.s_aDownrigger[n].u32ManualDepth, 40u);
    U32 u32Saved = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(DOWNRIGGER_SavedKey(n, 11), &u32Saved, nullptr, nullptr));
    EXPECT_EQ(u32Saved, 40u);
    EXPECT_TRUE(s_dr.s_aDownrigger[n].bSyncPending);
    EXPECT_TRUE(s_dr.s_aDownrigger[n].bConfigChanged);
  }
  EXPECT_FALSE(s_dr.s_aDownrigger[1].bConfigChanged);
  EXPECT_EQ(s_dr.s_nPendingSequence & DR_SEQ_CONFIG, DR_SEQ_CONFIG);
  EXPECT_EQ(gatewayItems(), (std::vector<std::string>{"12"}));
  EXPECT_EQ(s_DLMenuCtrl.u8MenuVertPos, 0);
  // Whole feet first: 7 quarters are 1 ft.
  units(U_FEET);
  EXPECT_FLOAT_EQ(DOWNRIGGER_fToDisplay(7), 1.0f);
  EXPECT_EQ(DOWNRIGGER_u32ToStored(2.5f), 12u);  // halves up
}

TEST_F(DownriggerMenu, ValueTextsAndTheWidestTextOfEachSetting) {
  const std::string ft = H_DATABASE_pcUnitsString(U_FEET, 0);
  const std::string volts = H_DATABASE_pcUnitsString(U_VOLTS, 0);
  auto w = [](const std::string &s) { return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, s.c_str())); };
  const struct {
    float fValue;
    DL_EDIT_STATE e;
    BOOLEAN bUnits;
    std::string text;
    S32 s32Width;
  } rows[] = {
      {0, EDIT_PARK, TRUE, "0" + ft, w("-50" + ft)},
      {12, EDIT_PARK, TRUE, "-12" + ft, w("-50" + ft)},
      {7, EDIT_PIC, TRUE, "0.7" + volts, w("1.2" + volts)},
      {12.4f, EDIT_MANUAL_DEPTH, TRUE, "12" + ft, w("800" + ft)},
      {-2.5f, EDIT_OFFSET, FALSE, "-3", w("-400")},
      {30, EDIT_CYCLE_TIME, TRUE, "30sec", w("999sec")},
      {3, EDIT_SPEED_UP, FALSE, "3", w("10")},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.text);
    char ac[32] = "";
    EXPECT_EQ(T_DOWNRIGGER_s32FormatValueString(row.fValue, ac, row.e, row.bUnits), row.s32Width);
    EXPECT_EQ(std::string(ac), row.text);
  }
}

TEST_F(DownriggerMenu, GroupCommandsRequestTheirSequencesAndTellTheLinkedUnit) {
  records(2, {0x3F, 0, 0, 0});
  s_dr.s_bGwReady = true;
  T_DOWNRIGGER_vStopAllMenuCmd();
  EXPECT_EQ(s_dr.s_nPendingSequence, DR_SEQ_STOP_ALL);
  EXPECT_EQ(gatewayItems(), (std::vector<std::string>{"19:1"}));
  EXPECT_EQ(clicks(), "G");
  s_dr.s_nPendingSequence = 0;
  T_DOWNRIGGER_vParkAllMenuCmd();
  EXPECT_EQ(s_dr.s_nPendingSequence, DR_SEQ_PARK_ALL);
  EXPECT_EQ(gatewayItems(), (std::vector<std::string>{"19:2"}));
  EXPECT_EQ(clicks(), "G");
  // One passes (Manual below reel and max depth), one is Off: both flagged, the message and a bad click.
  s_dr.s_nPendingSequence = 0;
  s_dr.s_aDownrigger[1].u32Mode = DL_MODE_OFF;
  s_dr.s_eAccesoryStatus = ACCESSORY_READY;
  T_DOWNRIGGER_vActivateAllMenuCmd();
  EXPECT_TRUE(s_dr.s_aDownrigger[0].bModeChanged);
  EXPECT_TRUE(s_dr.s_aDownrigger[1].bModeChanged);
  EXPECT_EQ(s_dr.s_nPendingSequence, DR_SEQ_MODE_CHANGE);
  EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_DEPTH_TOO_SHALLOW);
  EXPECT_EQ(gatewayItems(), (std::vector<std::string>{"19:9"}));
  EXPECT_EQ(clicks(), "B");
  // Without the link box nothing goes to the gateway.
  s_dr.s_bGwReady = false;
  T_DOWNRIGGER_vStopAllMenuCmd();
  EXPECT_TRUE(gatewayItems().empty());
}

TEST_F(DownriggerMenu, QuickMenusFollowTheCountAndTheAccessoryMenuTheSuperUser) {
  const struct {
    int nCount;
    std::set<std::string> items;
  } rows[] = {
      {0, {}},
      {1, {"Stop All in 103", "Park All in 103", "Activate All in 103", "Stop All in 104", "Park All in 104",
           "Activate All in 104"}},
      {3, {"Stop All in 103", "Park All in 103", "Activate All in 103", "Park Single in 103 (3)",
           "Activate Single in 103 (3)", "Stop All in 104", "Park All in 104", "Activate All in 104",
           "Park Single in 104 (3)", "Activate Single in 104 (3)"}},
      {1, {"Stop All in 103", "Park All in 103", "Activate All in 103", "Stop All in 104", "Park All in 104",
           "Activate All in 104"}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.nCount);
    s_dr.s_u8NumDownRiggers = static_cast<U8>(row.nCount);
    T_DOWNRIGGER_vSetupMenus();
    EXPECT_EQ(menuItems(), row.items);
  }
  s_dr.s_u8NumDownRiggers = 0;
  T_DOWNRIGGER_vSetupMenus();
  menuItems();
  for (bool bSuperUser : {false, true}) {
    SCOPED_TRACE(bSuperUser);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), bSuperUser, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_DOWNRIGGER_vSetupAccessoryMenu(TRUE);
    std::set<std::string> expected = {"BrellikLink in Accessories", "Downrigger Setup in BrellikLink",
                                      "Mode Display in BrellikLink"};
    if (bSuperUser) expected.insert("/Control POS Downriggers in BrellikLink");
    EXPECT_EQ(menuItems(), expected);
    T_DOWNRIGGER_vSetupAccessoryMenu(FALSE);
    EXPECT_EQ(menuItems(), (std::set<std::string>{"Mode Display in BrellikLink"}));
    m_menu.clear();
  }
  H_DATABASE_vDeleteEntry(FCID("SMSU"));
}

TEST_F(DownriggerMenu, TheDepthAlarmCarriesItsTextAndTwoCustomTones) {
  T_DOWNRIGGER_vPostDownRiggerAlarm(TRUE);
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(L_MBOX_Receive(M_ALARM));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->Priority, DOWNRIGGER_DEPTH_ALARM);
  EXPECT_STREQ(pMsg->pMessageString, "Downrigger Depth Alarm");
  EXPECT_EQ(pMsg->InitialToneID, TONE_USE_CUSTOM);
  for (const TONE_BURST *p : {pMsg->pInitialCustomTone, pMsg->pReminderCustomTone}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->u32NumPulses, 1u);
    EXPECT_FLOAT_EQ(p->tone[0].sFreq.fHigh, 3500);
    EXPECT_FLOAT_EQ(p->tone[0].sFreq.fNormal, 2500);
    EXPECT_FLOAT_EQ(p->tone[0].sFreq.fLow, 1500);
    EXPECT_EQ(p->tone[0].ticksToneDuration, 400u);
  }
  EXPECT_EQ(pMsg->pInitialCustomTone->tone[0].ticksSpaceDuration, 50u);
  EXPECT_EQ(pMsg->pReminderCustomTone->tone[0].ticksSpaceDuration, 1500u);
  EXPECT_EQ(pMsg->pInitialCustomTone->s32RepeatCount, 2);
  // Dismissing it tells the linked unit.
  s_dr.s_bGwReady = true;
  pMsg->pFunctionAlarmCancel();
  EXPECT_TRUE(s_dr.s_bAlarmCleared);
  EXPECT_EQ(gatewayItems(), (std::vector<std::string>{"19:16"}));
  H_MEMORY_vDumpMail(pMsg);
}

}  // namespace
