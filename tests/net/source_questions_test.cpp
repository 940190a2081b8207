// The questions raised when a chosen source is lost or a tab without a source gets one, and their answers.
#include "net/source_questions.h"

#include <gtest/gtest.h>

#include <string>

#include "net/netsource_lists.h"
#include "net/source_connections.h"
#include "net/source_selection.h"
#include "selection_keys.h"
#include "settings/database.h"
#include "ui/startup/startup.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr U32 kOwn = 0x000002;
constexpr U32 kAlpha = 0x120003;
constexpr U32 kBravo = 0x120004;

void addSonar(const char *pcName, U32 u32Id) { T_ETHERNET_vAddNetSource(pcName, 11, 1, 1, u32Id, SONAR_SOURCE_2D, FALSE); }

NETSOURCE_ITEM *entry(U32 u32Tab, U32 u32Id) {
  for (NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(u32Tab)->pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->id == u32Id) return p;
  }
  return nullptr;
}

// "message / question" of tab n's pending question; "" when none is pending.
std::string pending(U32 u32Tab) {
  const ETH_DIALOG_CTRL *p = T_ETHERNET_psDialogCtrl(u32Tab);
  return p->bShown ? std::string(p->sText1) + " / " + p->sText2 : "";
}

class SourceQuestions : public ::testing::Test {
 protected:
  void SetUp() override {
    T_ETHERNET_vResetSourcesForTest();
    T_ETHERNET_vResetSelectionForTest();
    T_ETHERNET_vResetQuestions();
    for (const char *pc : kSelectionKeys) H_DATABASE_vDeleteEntry(key(pc));
    for (const char *pc : {"SSFB", "SSEN", "ITXD", "SSTS"}) H_DATABASE_vDeleteEntry(key(pc));
    writeU32("SMAC", kOwn);
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, FALSE);
  }
  void TearDown() override { T_STARTUP_vResetForTest(STATE_NORMAL_RUN, FALSE); }
  // Alpha's 2-D source is the chosen one.
  void chooseAlpha() {
    addSonar("Alpha", kAlpha);
    ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, entry(0, kAlpha), FALSE));
  }
};

TEST_F(SourceQuestions, ALostSourceOffersTheOnlyOtherUnitThisUnitsTransducerOrTurningOff) {
  const struct {
    const char *pcWhat;
    bool bBravo, bOwn, bTransducer;
    std::string sQuestion;
    U32 u32ChosenOnYes;
  } kCases[] = {
      {"another unit offers 2-D sonar", true, false, false, "Switch to Bravo?", kBravo},
      // Listed first, this unit's sonar without a transducer is neither offered nor named.
      {"this unit has no transducer", true, true, false, "Switch to Bravo?", kBravo},
      {"this unit has a transducer", true, true, true, "Switch to Local?", kOwn},
      {"nothing else", false, false, false, "Turn Off", kAlpha},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    SetUp();
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, c.bTransducer ? TRUE : FALSE);
    chooseAlpha();
    if (c.bBravo) addSonar("Bravo", kBravo);
    if (c.bOwn) addSonar("Able", kOwn);
    T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, kAlpha);
    EXPECT_TRUE(entry(0, kAlpha)->bGrayed);
    EXPECT_EQ(pending(0), "2D Sonar Source lost. / " + c.sQuestion);
    EXPECT_EQ(T_ETHERNET_eNetDialogState(), static_cast<U32>(NET_DIALOG_SHOWN));
    T_ETHERNET_vHandleNetworkDialog(TRUE);
    EXPECT_EQ(fetch("SN2D"), c.u32ChosenOnYes);
    EXPECT_EQ(pending(0), "");
    EXPECT_EQ(T_ETHERNET_eNetDialogState(), static_cast<U32>(NET_DIALOG_HIDDEN));
  }
  // After "Turn Off" the next 2-D source announced raises the not-found question about it.
  addSonar("Charlie", 0x120005);
  EXPECT_EQ(pending(0), "2D Sonar Source not found. / Switch to Charlie?");
}

TEST_F(SourceQuestions, PendingQuestionsAreAnsweredInTabOrderAndAnAnsweredOneStaysHiddenUntilAChoice) {
  chooseAlpha();
  T_ETHERNET_vShowDialog(DIA_GPS_SOURCE_LOST, 0xFFFFFFFF);
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, kAlpha);
  EXPECT_NE(pending(NET_GPS_TAB), "");
  T_ETHERNET_vHandleNetworkDialog(FALSE);  // the 2-D one first
  EXPECT_EQ(pending(0), "");
  EXPECT_EQ(pending(NET_GPS_TAB), "GPS Source lost. / Turn Off");
  EXPECT_EQ(fetch("SN2D"), kAlpha);  // "No" chooses nothing
  T_ETHERNET_vHandleNetworkDialog(FALSE);
  EXPECT_EQ(pending(NET_GPS_TAB), "");
  EXPECT_EQ(T_ETHERNET_eNetDialogState(), static_cast<U32>(NET_DIALOG_HIDDEN));
  // Answered: raised again it stays hidden, until a source is chosen on the tab.
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, kAlpha);
  EXPECT_EQ(pending(0), "");
  addSonar("Bravo", kBravo);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, entry(0, kBravo), FALSE));
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, kBravo);
  EXPECT_EQ(pending(0), "2D Sonar Source lost. / Turn Off");
  // Withdrawn when the connection is back; kinds outside 1 to 18 do nothing.
  T_ETHERNET_vDismissDialogByMessage(DIA_SONAR_2D_SOURCE_LOST);
  EXPECT_EQ(pending(0), "");
  T_ETHERNET_vShowDialog(19, 0xFFFFFFFF);
  T_ETHERNET_vShowDialog(0, 0xFFFFFFFF);
  for (U32 t = 0; t <= NET_GPS_TAB; ++t) EXPECT_EQ(pending(t), "") << t;
}

}  // namespace
