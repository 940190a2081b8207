// The navigation task's zoom, INFO and CURSOR keys: taken in the navigation views and panes, given back once on
// leaving them, with -3 read as the current view or split.
#include <string>
#include <vector>

#include "../nav_keys.h"
#include "gtest/gtest.h"
#include "kernel/memory.h"
#include "nav/keys/nav_key_registration.h"
#include "ui/keys/keyboard.h"

namespace {

constexpr MBOX kKeysBox = M_RADAR;

// What entering a navigation view asks the keyboard task for, and what leaving gives back.
const std::vector<std::string> kTaken = {
    "register 96 state 3 repeat 0 accelerate 0 mode 3 class 3",
    "register 512 state 2 repeat 0 accelerate 0 mode 3 class 3",
    "register 16 state 2 repeat 1 accelerate 1 mode 2 class 3",
};
const std::vector<std::string> kReleased = {"release 624"};
const std::vector<std::string> kNothing = {};

class KeyRegistrationTest : public ::testing::Test, protected NavKeys {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    NAV_KEYREG_vResetForTest();
  }
  void TearDown() override {
    sent();
    NAV_KEYREG_vResetForTest();
    H_DATABASE_vEmptyForTest();
  }
  // The requests the keyboard task received since the last call, each from the navigation task's mailbox.
  static std::vector<std::string> sent() {
    std::vector<std::string> out;
    char ac[128];
    while (void *pv = L_MBOX_Receive(kKeysBox)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
        const auto *p = static_cast<const MSG_REGISTER_FOR_KEYS *>(pv);
        snprintf(ac, sizeof ac, "register %u state %u repeat %d accelerate %d mode %u class %u", p->keys,
                 static_cast<unsigned>(p->state), int{p->repeat}, int{p->accelerate},
                 static_cast<unsigned>(p->cursor_mode), static_cast<unsigned>(p->usage));
        EXPECT_EQ(p->mailbox, M_NAV) << ac;
      } else if (pHeader->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
        const auto *p = static_cast<const MSG_UNREGISTER_FOR_KEYS *>(pv);
        snprintf(ac, sizeof ac, "release %u", p->keys);
        EXPECT_EQ(p->mailbox, M_NAV) << ac;
      } else {
        snprintf(ac, sizeof ac, "command %u", static_cast<unsigned>(pHeader->Cmd));
      }
      out.emplace_back(ac);
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
};

TEST_F(KeyRegistrationTest, NavigationViewsAndPanesTakeTheKeys) {
  // Some views count in any pane, some only on the left or the right; the sonar view never.
  struct {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    bool bTaken;
  } cases[] = {
      {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true},
      {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true},
      {SATWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true},
      {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true},
      {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true},
      {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, false},
      {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true},
      {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, false},
      {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true},
      {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false},
      {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true},
      {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false},
      {SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false},
      {NO_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.eView << " split " << c.eSplit);
    T_NAV_vCheckKeyRegistration(c.eView, c.eSplit);
    EXPECT_EQ(sent(), c.bTaken ? kTaken : kNothing);
    EXPECT_EQ(NAV_KEYREG_bRegistered(), c.bTaken ? TRUE : FALSE);
    // Once taken, the same view asks for nothing again.
    T_NAV_vCheckKeyRegistration(c.eView, c.eSplit);
    EXPECT_EQ(sent(), kNothing);
    // Leaving gives back all four keys at once, and only once.
    T_NAV_vCheckKeyRegistration(SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    EXPECT_EQ(sent(), c.bTaken ? kReleased : kNothing);
    T_NAV_vCheckKeyRegistration(SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    EXPECT_EQ(sent(), kNothing);
    EXPECT_FALSE(NAV_KEYREG_bRegistered());
  }
}

TEST_F(KeyRegistrationTest, MinusThreeStandsForTheCurrentViewOrSplit) {
  // As the task calls it: a new view with the current split, a new split with the current view.
  struct {
    const char *pcKey;
    S32 s32Value;
    S32 s32View, s32Split;
    const std::vector<std::string> &sent;
  } steps[] = {
      {"CVAS", SPLIT_RIGHT_WINDOW, UNKNOWN_VIEW, SPLIT_RIGHT_WINDOW, kNothing},
      {"CVEW", CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, UNKNOWN_SPLIT, kNothing},
      {"CVAS", SPLIT_LEFT_WINDOW, UNKNOWN_VIEW, SPLIT_LEFT_WINDOW, kTaken},
      {"CVEW", CHART_VIEW_PRIORITY, CHART_VIEW_PRIORITY, UNKNOWN_SPLIT, kNothing},
      {"CVEW", CHART_PLUS_2D_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY, UNKNOWN_SPLIT, kReleased},
      {"CVAS", SPLIT_RIGHT_WINDOW, UNKNOWN_VIEW, SPLIT_RIGHT_WINDOW, kTaken},
      {"CVAS", SPLIT_LEFT_WINDOW, UNKNOWN_VIEW, SPLIT_LEFT_WINDOW, kReleased},
  };
  int nStep = 0;
  for (const auto &st : steps) {
    SCOPED_TRACE(testing::Message() << "step " << nStep++ << " " << st.pcKey << " = " << st.s32Value);
    putS32(st.pcKey, st.s32Value);
    T_NAV_vCheckKeyRegistration(st.s32View, st.s32Split);
    EXPECT_EQ(sent(), st.sent);
  }
}

}  // namespace
