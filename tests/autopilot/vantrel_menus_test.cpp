// The autopilot's menu entries as the session changes: navigation allowed or not, the motor lost, the heading
// autopilot on.
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_state.h"
#include "menu_model.h"
#include "view/view.h"
#include "vantrel_task_fixture.h"

namespace {

using M = std::vector<std::string>;

// The chart views and splits that carry the quick entries.
const std::vector<std::string> kViews = {
    MenuModel::view(28, 1),  MenuModel::view(23, 1), MenuModel::view(104, 3), MenuModel::view(35, 3),
    MenuModel::view(25, 2),  MenuModel::view(25, 3), MenuModel::view(26, 3),  MenuModel::view(26, 2),
    MenuModel::view(29, 2),  MenuModel::view(106, 2), MenuModel::view(106, 3), MenuModel::view(66, 2)};

class VantrelMenus : public VantrelTask {
 protected:
  void SetUp() override {
    VantrelTask::SetUp();
    if (IsSkipped()) return;
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_FENWISP, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    m_menus.take();
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    VantrelTask::TearDown();
  }
  void setting(const char (&acKey)[5], U32 u32Value) {
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    H_DATABASE_bUpdateValueU32(FCID(acKey), u32Value, P_NORMAL);
    settle(u32Before + 1);
  }
  void statusChange(U32 u32Code, U32 u32Param) {
    const U32 u32Word = u32Code << 16 | u32Param;
    receive(GMSG_ID_VANTREL_STATUS_CHANGE, &u32Word, sizeof u32Word);
    TEST_takeSent();
  }
  MenuModel m_menus{M_FENWISP};
};

TEST_RUN_APART(VantrelMenus);

TEST_F(VantrelMenus, TheSessionDecidesTheEntries) {
  start();
  connectMotor();
  ASSERT_TRUE(T_VANTREL_bIsNavAllowed());
  const M quick = {"BackTrack", "AutoPilot", "Strelloq At Vessel", "Mark Strelloq"};
  for (const std::string &sView : kViews) EXPECT_EQ(m_menus.at(sView), quick) << sView;
  // Each entry posted once per view, and nothing removed that was never there: the session's start rebuilds the
  // entries twice, and posting every entry each time flooded the menu task.
  EXPECT_EQ(m_menus.viewMessages(), std::make_pair(quick.size() * kViews.size(), size_t{0}));
  const M full = {"Vantrel Navigation",       "Auto upload Data",       "Vantrel Pre-Arrival Alarm",
                  "Vantrel Off Course Alarm", "AutoPilot Mode",         "Prop Auto On",
                  "AutoPilot Heading Line",   "Arrival Mode",           "BackTrack Distance"};
  EXPECT_EQ(m_menus.at("Vantrel"), full);
  EXPECT_EQ(m_menus.at("Accessories"), (M{"Vantrel", "Record Wendrix"}));
  const M_SLIDER_PARAMETERS &backTrack = m_menus.descriptor("BackTrack Distance").parameters.slider;
  ASSERT_NE(backTrack.pLimits, nullptr);
  const MENU_LIMITS *pFeet = backTrack.pLimits;
  while (pFeet->Units != U_FEET && pFeet->Units != U_NONE) ++pFeet;
  EXPECT_EQ(pFeet->Units, U_FEET);
  EXPECT_EQ(pFeet->fMinimum, 528.0f);
  EXPECT_EQ(pFeet->fMaximum, 10560.0f);
  EXPECT_EQ(pFeet->fIncrement, 528.0f);

  // The heading autopilot on: "AutoPilot" gives way to its cancel and adjust entries everywhere.
  statusChange(VANTREL_STATUS_AUTOPILOT, 1);
  for (const std::string &sView : kViews) {
    EXPECT_EQ(m_menus.at(sView), (M{"BackTrack", "Strelloq At Vessel", "Mark Strelloq", "Cancel AutoPilot",
                                    "AutoPilot Adjust"}))
        << sView;
  }
  statusChange(VANTREL_STATUS_AUTOPILOT, 0);
  for (const std::string &sView : kViews) {
    EXPECT_EQ(m_menus.at(sView), (M{"BackTrack", "Strelloq At Vessel", "Mark Strelloq", "AutoPilot"})) << sView;
  }

  // The cursor on no waypoint offers the anchor there; track recording offers the back-track; a fix the record item.
  setting("ICWP", 0xFFFF);
  EXPECT_EQ(m_menus.at(kViews[0]), (M{"BackTrack", "Strelloq At Vessel", "Mark Strelloq", "AutoPilot",
                                      "Strelloq At Cursor"}));
  setting("ICWP", 3);
  setting("CTRE", 0);
  EXPECT_EQ(m_menus.at(kViews[0]), (M{"Strelloq At Vessel", "AutoPilot"}));
  setting("ICAC", 1);
  setting("CTRE", 1);
  EXPECT_EQ(m_menus.at(kViews[0]), (M{"Strelloq At Vessel", "AutoPilot", "Strelloq At Cursor", "BackTrack"}));
  setting("ICAC", 0);
  setting("IPFI", 0);
  EXPECT_EQ(m_menus.at("Accessories"), M{"Vantrel"});
  setting("IPFI", 1);
  EXPECT_EQ(m_menus.at("Accessories"), (M{"Vantrel", "Record Wendrix"}));

  // Navigation switched off by the user.
  setting("SINE", 0);
  ASSERT_FALSE(T_VANTREL_bIsNavAllowed());
  EXPECT_EQ(m_menus.at("Vantrel"), (M{"Vantrel Navigation", "Auto upload Data"}));
  const M nav = m_menus.at("Nav");
  EXPECT_NE(std::find(nav.begin(), nav.end(), "Continuous Navigation Mode"), nav.end());
  for (const std::string &sView : kViews) EXPECT_EQ(m_menus.at(sView), M{"Mark Strelloq"}) << sView;
  setting("SINE", 1);
  EXPECT_EQ(m_menus.at(kViews[0]), (M{"Mark Strelloq", "BackTrack", "AutoPilot", "Strelloq At Vessel"}));
  EXPECT_EQ(m_menus.at("Vantrel"), full);
  EXPECT_EQ(m_menus.at("Nav"), M{});

  // An anchor with a navigation paused: its entries go with the motor.
  statusChange(VANTREL_STATUS_STRELLOQ_RESUME, 1);
  EXPECT_EQ(m_menus.at(kViews[0]), (M{"Mark Strelloq", "BackTrack", "AutoPilot", "Resume Navigation"}));
  seconds(20);
  ASSERT_FALSE(T_VANTREL_bIsUnitFound());
  EXPECT_EQ(m_menus.at("Vantrel"), M{"Vantrel Navigation"});
  EXPECT_EQ(m_menus.at("Accessories"), M{"Vantrel"});
  for (const std::string &sView : kViews) EXPECT_EQ(m_menus.at(sView), M{"Mark Strelloq"}) << sView;
  EXPECT_EQ(m_menus.at(MenuModel::view(USED_BY_ALL, SPLIT_FULL_WINDOW)), M{});
}

}  // namespace
