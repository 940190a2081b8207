// The network source menu, the question box and the unit-name editor: their keys (through the Ethernet task's
// key handling) and their drawing (golden pictures; CORVAN_UPDATE_GOLDEN=1 rewrites them).
#include "net/network_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "kernel/sema.h"
#include "net/ethernet_names.h"
#include "net/netsource_lists.h"
#include "net/network_menu_draw.h"
#include "net/source_connections.h"
#include "net/source_questions.h"
#include "net/source_selection.h"
#include "net/unit_name_editor.h"
#include "selection_keys.h"
#include "ui/startup/startup.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr U32 kOwn = 0x000002;
constexpr U32 kAlpha = 0x120003;
constexpr U32 kBravo = 0x120004;
constexpr COLOR kBackground = 0x1234;

enum Key { UP, RIGHT, DOWN, LEFT, EXIT, INFO };

// Sends one key-down to the Ethernet task's handling; 'G' accepted, 'B' refused.
char press(Key eKey) {
  MSG_KEY_CHANGE k{};
  k.header.Cmd = CMD_ID_KEY_CHANGE;
  k.state = KEY_DOWN;
  k.count = 1;
  const CURSOR_POSITION kDirection[] = {CURSOR_NORTH, CURSOR_EAST, CURSOR_SOUTH, CURSOR_WEST};
  if (eKey <= LEFT) {
    k.key = KEY_BIT_CURSOR;
    k.cursor = kDirection[eKey];
  } else {
    k.key = eKey == EXIT ? KEY_BIT_EXIT : KEY_BIT_INFO;
  }
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  T_ETHERNET_vHandleKeys(&k);
  const bool bGood = L_SEMA_bDone(SEMA_KEYCLICK_GOOD), bBad = L_SEMA_bDone(SEMA_KEYCLICK_BAD);
  return bGood && !bBad ? 'G' : bBad && !bGood ? 'B' : '?';
}

NETSOURCE_ITEM *entry(U32 u32Tab, U32 u32Id) {
  for (NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(u32Tab)->pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->id == u32Id) return p;
  }
  return nullptr;
}

std::string activeName() {
  const NETSOURCE_ITEM *p = T_ETHERNET_psActiveItem();
  return p != nullptr ? p->sourceName : "";
}

U32 state() { return T_ETHERNET_psSetupCtrl()->eEthMenuState; }
int shownTab() { return T_ETHERNET_psSetupCtrl()->activeTab; }

class NetworkMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    T_ETHERNET_vResetSourcesForTest();
    T_ETHERNET_vResetSelectionForTest();
    T_ETHERNET_vResetQuestions();
    T_ETHERNET_vResetNetworkMenu();
    for (const char *pc : kSelectionKeys) H_DATABASE_vDeleteEntry(key(pc));
    for (const char *pc : {"SSFB", "SSEN", "ITXD", "SSTS"}) H_DATABASE_vDeleteEntry(key(pc));
    writeU32("SMAC", kOwn);
    T_ETHERNET_vSaveUnitName("Home Boat", P_NORMAL, THIS_UNIT_NAME);
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, FALSE);
  }
  void TearDown() override {
    T_ETHERNET_vResetNetworkMenu();
    T_ETHERNET_vResetQuestions();
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, FALSE);
  }
  // Two peers' 2-D sonar, a peer's GPS and a peer's temperature sensor.
  static void peers() {
    T_ETHERNET_vAddNetSource("Alpha", 11, 1, 1, kAlpha, SONAR_SOURCE_2D, FALSE);
    T_ETHERNET_vAddNetSource("Bravo", 11, 1, 1, kBravo, SONAR_SOURCE_2D, FALSE);
    T_ETHERNET_vAddNetSource("Alpha", 11, 1, 1, kAlpha, GPS_SOURCE, FALSE);
    T_ETHERNET_vAddNetSource("Bravo", 11, 0, 0, kBravo, TEMP_SOURCE, FALSE);
  }
  static TestBitmap draw(void (*pfDraw)(BITMAP *, WINDOW_SPECIFICATION_POINTER)) {
    TestBitmap bmp(800, 480, kBackground);
    WINDOW_SPECIFICATION spec{};
    pfDraw(bmp.p(), &spec);
    return bmp;
  }
};

TEST_F(NetworkMenu, KeysMoveBetweenTabsAndRowsAndChooseTheHighlightedEntry) {
  peers();
  T_ETHERNET_vNetworkSourceSetup();
  ASSERT_EQ(state(), static_cast<U32>(TAB_SELECT));
  ASSERT_EQ(shownTab(), static_cast<int>(NET_STATUS_TAB));
  const struct {
    Key eKey;
    char cClick;
    U32 eState;
    int nTab;
    const char *pcRow;  // the highlighted entry
    int nTop;           // the status page's first row
  } kSteps[] = {
      {UP, 'B', TAB_SELECT, 9, "", 0},                   // the status page at its top
      {DOWN, 'G', TAB_SELECT, 9, "", 1},                 // scrolls one row per press,
      {DOWN, 'G', TAB_SELECT, 9, "", 2},                 // twice at most
      {DOWN, 'B', TAB_SELECT, 9, "", 2},
      {UP, 'G', TAB_SELECT, 9, "", 1},
      {INFO, 'B', TAB_SELECT, 9, "", 1},
      {RIGHT, 'G', TAB_SELECT, 0, "Alpha", 1},           // tab 0: 2-D sources exist
      {DOWN, 'G', NET_SOURCE_SELECT, 0, "Alpha", 1},
      {DOWN, 'G', NET_SOURCE_SELECT, 0, "Bravo", 1},
      {DOWN, 'B', NET_SOURCE_SELECT, 0, "Bravo", 1},     // the last entry
      {LEFT, 'B', NET_SOURCE_SELECT, 0, "Bravo", 1},
      {UP, 'G', NET_SOURCE_SELECT, 0, "Alpha", 1},
      {UP, 'G', TAB_SELECT, 0, "Alpha", 1},              // the first row back to the tab row
      {RIGHT, 'G', TAB_SELECT, 4, "Bravo", 1},           // the next active tab: temperature 1
      {RIGHT, 'G', TAB_SELECT, 8, "Alpha", 1},           // GPS
      {RIGHT, 'G', TAB_SELECT, 9, "", 1},                // wraps to the status tab
      {LEFT, 'G', TAB_SELECT, 8, "Alpha", 1},
      {DOWN, 'G', NET_SOURCE_SELECT, 8, "Alpha", 1},
      {EXIT, 'G', TAB_SELECT, 8, "Alpha", 1},            // EXIT in a row back to the tab row
      {EXIT, 'G', ETH_MENU_NONE, 8, "Alpha", 1},         // EXIT on the tab row closes
  };
  int nStep = 0;
  for (const auto &s : kSteps) {
    SCOPED_TRACE("step " + std::to_string(nStep++));
    EXPECT_EQ(press(s.eKey), s.cClick);
    EXPECT_EQ(state(), s.eState);
    EXPECT_EQ(shownTab(), s.nTab);
    EXPECT_EQ(activeName(), s.pcRow);
    EXPECT_EQ(T_ETHERNET_u8StatusTopItem(), s.nTop);
  }
  EXPECT_FALSE(T_ETHERNET_bKeysRegistered());
}

TEST_F(NetworkMenu, RightOrInfoChoosesAndUnchoosesSonarAndTogglesTemperatureEvenWhenGreyed) {
  peers();
  T_ETHERNET_vDeleteNetSource(kBravo, 1, SONAR_SOURCE_2D);  // greyed, still listed
  ASSERT_TRUE(entry(0, kBravo)->bGrayed);
  T_ETHERNET_vNetworkSourceSetup();
  EXPECT_EQ(press(RIGHT), 'G');
  EXPECT_EQ(press(DOWN), 'G');
  EXPECT_EQ(press(DOWN), 'G');
  EXPECT_EQ(press(RIGHT), 'G');  // a greyed entry can be chosen
  EXPECT_TRUE(entry(0, kBravo)->bSelected);
  EXPECT_EQ(fetch("SN2D"), kBravo);
  EXPECT_EQ(press(INFO), 'G');  // on the chosen entry: the choice goes
  EXPECT_FALSE(entry(0, kBravo)->bSelected);
  EXPECT_EQ(fetch("SN2D"), 0xFFFFFFFFu);
  EXPECT_EQ(press(EXIT), 'G');
  EXPECT_EQ(press(RIGHT), 'G');  // temperature 1
  ASSERT_EQ(shownTab(), 4);
  EXPECT_EQ(press(DOWN), 'G');
  for (const bool bChosen : {true, false}) {
    EXPECT_EQ(press(RIGHT), 'G');
    EXPECT_EQ(entry(4, kBravo)->bSelected != FALSE, bChosen);
  }
}

TEST_F(NetworkMenu, AQuestionTakesTheKeysFirstEvenWithTheMenuOpen) {
  peers();
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, entry(0, kAlpha), FALSE));
  T_ETHERNET_vNetworkSourceSetup();
  EXPECT_EQ(press(RIGHT), 'G');  // tab 0
  EXPECT_EQ(press(DOWN), 'G');
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, kAlpha);
  ASSERT_EQ(T_ETHERNET_eNetDialogState(), static_cast<U32>(NET_DIALOG_SHOWN));
  EXPECT_TRUE(T_ETHERNET_bKeysRegistered());
  EXPECT_EQ(press(UP), 'B');
  EXPECT_EQ(press(DOWN), 'B');
  EXPECT_EQ(state(), static_cast<U32>(NET_SOURCE_SELECT));
  EXPECT_EQ(press(RIGHT), 'G');  // "Yes": Bravo, the only other unit
  EXPECT_EQ(fetch("SN2D"), kBravo);
  EXPECT_EQ(T_ETHERNET_eNetDialogState(), static_cast<U32>(NET_DIALOG_HIDDEN));
  EXPECT_EQ(state(), static_cast<U32>(NET_SOURCE_SELECT));  // the menu stays open with its keys
  EXPECT_TRUE(T_ETHERNET_bKeysRegistered());
  // Without the menu, "No" by EXIT releases the keys.
  EXPECT_EQ(press(EXIT), 'G');
  EXPECT_EQ(press(EXIT), 'G');
  T_ETHERNET_vShowDialog(DIA_GPS_SOURCE_LOST, kAlpha);
  EXPECT_TRUE(T_ETHERNET_bKeysRegistered());
  EXPECT_EQ(press(EXIT), 'G');
  EXPECT_FALSE(T_ETHERNET_bKeysRegistered());
  EXPECT_EQ(T_ETHERNET_eNetDialogState(), static_cast<U32>(NET_DIALOG_HIDDEN));
}

TEST_F(NetworkMenu, TheUnitNameEditorMovesEditsAndAsksBeforeLeavingWithAChange) {
  T_ETHERNET_vAddNetSource("", 11, 1, 1, kOwn, SONAR_SOURCE_2D, FALSE);  // this unit's own entry
  T_ETHERNET_vUnitNameSetup();
  ASSERT_EQ(state(), static_cast<U32>(UNIT_EDIT_NONE));
  const ETH_UNIT_NAME_MENU_CTRL &e = *T_ETHERNET_psUnitNameCtrl();
  EXPECT_EQ(press(UP), 'B');
  EXPECT_EQ(press(EXIT), 'G');  // unchanged: closes at once
  EXPECT_EQ(state(), static_cast<U32>(ETH_MENU_NONE));
  T_ETHERNET_vUnitNameSetup();
  EXPECT_EQ(press(RIGHT), 'G');
  EXPECT_EQ(state(), static_cast<U32>(UNIT_EDIT_NAME));
  EXPECT_EQ(press(LEFT), 'G');  // left from 0: back to "Name"
  EXPECT_EQ(state(), static_cast<U32>(UNIT_EDIT_NONE));
  EXPECT_EQ(press(RIGHT), 'G');
  for (int n = 0; n < 11; ++n) EXPECT_EQ(press(RIGHT), 'G');
  EXPECT_EQ(e.nPosition, 11);
  EXPECT_EQ(press(UP), 'G');  // past the name's end: the alphabet's first character
  EXPECT_EQ(e.sName[11], 'A');
  EXPECT_EQ(press(RIGHT), 'G');  // right from 11: "Save"
  EXPECT_EQ(state(), static_cast<U32>(UNIT_EDIT_SAVE));
  EXPECT_EQ(press(LEFT), 'B');  // no question yet
  EXPECT_EQ(press(EXIT), 'G');  // changed: asks
  EXPECT_TRUE(e.bConfirm);
  EXPECT_EQ(press(EXIT), 'B');
  EXPECT_EQ(press(LEFT), 'G');  // discards
  EXPECT_EQ(state(), static_cast<U32>(ETH_MENU_NONE));
  char acName[ETH_NAME_LENGTH + 1] = {};
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
  EXPECT_STREQ(acName, "Home Boat");
  // Again, saved by "Save" this time: the keys and this unit's own entries take the new name, the gap before
  // the character added past the end filled with spaces, so that the name is not cut there.
  T_ETHERNET_vUnitNameSetup();
  EXPECT_EQ(press(RIGHT), 'G');
  EXPECT_EQ(press(DOWN), 'G');  // 'H' back to 'G'
  for (int n = 0; n < 11; ++n) press(RIGHT);
  EXPECT_EQ(press(UP), 'G');
  EXPECT_EQ(press(RIGHT), 'G');
  EXPECT_EQ(press(RIGHT), 'G');
  EXPECT_EQ(state(), static_cast<U32>(ETH_MENU_NONE));
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
  EXPECT_STREQ(acName, "Gome Boat  A");
  EXPECT_STREQ(entry(0, kOwn)->sourceName, "Gome Boat  A");
  EXPECT_FALSE(T_ETHERNET_bKeysRegistered());
}

TEST_F(NetworkMenu, TheMenuTheQuestionAndTheEditorAsDrawn) {
  peers();
  T_ETHERNET_vDeleteNetSource(kBravo, 1, SONAR_SOURCE_2D);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, entry(0, kAlpha), FALSE));
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(8, entry(8, kAlpha), FALSE));
  T_ETHERNET_vNetworkSourceSetup();
  TestBitmap status = draw(T_ETHERNET_vDrawNetSourceMenu);
  vExpectGolden(status.p(), "net_menu_status");
  press(RIGHT);
  press(DOWN);
  press(DOWN);  // Bravo, greyed, highlighted
  TestBitmap sonar = draw(T_ETHERNET_vDrawNetSourceMenu);
  vExpectGolden(sonar.p(), "net_menu_2d");
  for (const Key k : {EXIT, RIGHT}) press(k);  // temperature 1
  TestBitmap temp = draw(T_ETHERNET_vDrawNetSourceMenu);
  vExpectGolden(temp.p(), "net_menu_temp1");
  press(EXIT);
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, kAlpha);
  TestBitmap question = draw(T_ETHERNET_vDrawDialogMenu);
  vExpectGolden(question.p(), "net_question");
  press(LEFT);
  // With nothing pending the box goes at its next drawing and draws nothing.
  T_ETHERNET_vShowDialog(DIA_GPS_SOURCE_LOST, 0xFFFFFFFF);
  T_ETHERNET_vDismissDialogByMessage(DIA_GPS_SOURCE_LOST);
  TestBitmap none = draw(T_ETHERNET_vDrawDialogMenu);
  EXPECT_TRUE(none.points(kBackground).size() == 800u * 480u);
  EXPECT_EQ(T_ETHERNET_eNetDialogState(), static_cast<U32>(NET_DIALOG_HIDDEN));
  T_ETHERNET_vUnitNameSetup();
  for (const Key k : {RIGHT, RIGHT, UP}) press(k);
  TestBitmap editing = draw(T_ETHERNET_vDrawEditUnitName);
  vExpectGolden(editing.p(), "net_unit_name");
  press(EXIT);
  TestBitmap asking = draw(T_ETHERNET_vDrawEditUnitName);
  vExpectGolden(asking.p(), "net_unit_name_confirm");
}

}  // namespace
