// Starting, stopping and clearing the current track: the track and its ring files, the menus, the note,
// 'CTRE' and the clicks.
#include <filesystem>
#include <memory>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "nav/nav_menu_standin.h"
#include "nav/nav_titles.h"
#include "nav/track_ops.h"
#include "navdata/files/nav_nvram.h"
#include "navmgr/navmgr_track_standin.h"
#include "platform/datadir.h"
#include "ui/menu/menu.h"
#include "update_fixture.h"

namespace {

constexpr MBOX kMenuBox = M_FENWISP;

struct Seen {
  U32 nListChoices = 0;  // of the last "Current Track" list registered
  int nHotAdded = 0, nHotRemoved = 0, nListRemoved = 0;
};

class TrackOpsTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    if (IsSkipped()) return;
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    const std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    std::filesystem::remove_all(data / "cr_track");
    putU32("CCST", 3);
    T_NAV_NVRAM_vInit();
    T_NAV_NVRAM_vEraseCurrentTrack();
    menus();
    while (takeSignal(SEMA_KEYCLICK_GOOD)) {
    }
  }
  static Seen menus() {
    Seen seen;
    while (void *pv = L_MBOX_Receive(kMenuBox)) {
      auto *pMsg = static_cast<GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        auto *p = static_cast<MSG_ADD_MENU_ITEM *>(pv);
        if (p->descriptor.menuPriority == MENU_CURRENT_TRACK) {
          seen.nListChoices = p->descriptor.parameters.actionList.numberChoices;
        } else if (p->descriptor.menuPriority == MENU_CLEAR_CTRACK || p->descriptor.menuPriority == MENU_SAVE_CTRACK) {
          ++seen.nHotAdded;
        }
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        auto *p = static_cast<MSG_REMOVE_MENU *>(pv);
        const std::string sTitle = (*p->pMenuName)[0];
        if (sTitle == "Current Track") ++seen.nListRemoved;
        if (sTitle == "Clear Current Track" || sTitle == "Save Current Track") ++seen.nHotRemoved;
      }
      H_MEMORY_vDumpMail(pv);
    }
    return seen;
  }
  // A recorded track, also in the ring files.
  static void record() {
    TRACK *pTrack = &NAV_state().tCurrentTrack;
    for (S32 i = 0; i < 5; ++i) {
      U_NAV_vAddTrackPoint(pTrack, POINT{1000 + 100 * i, 2000}, 0, FALSE);
      if (i > 0) {
        const U16 u16Last = static_cast<U16>(pTrack->sHeader.u16Count - 2);
        T_NAV_NVRAM_vAddCurrentTrackPoint(pTrack, u16Last, u16Last, FALSE);
      }
    }
  }
  static U16 ringCount() {
    auto p = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&p->sHeader);
    T_NAV_NVRAM_vScanCurrentTrack(p.get());
    return p->sHeader.u16Count;
  }
};

TEST_F(TrackOpsTest, StopEmptiesTheTrackAndSwitchesTheMenus) {
  record();
  ASSERT_EQ(ringCount(), 4);
  T_NAV_vStopTrack();
  EXPECT_EQ(NAV_state().tCurrentTrack.sHeader.u16Count, 0);
  EXPECT_EQ(ringCount(), 0);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Track cleared");
  EXPECT_FALSE(b("CTRE"));
  EXPECT_FALSE(NAV_state().bTrackEnable);
  const Seen seen = menus();
  EXPECT_EQ(seen.nListRemoved, 1);
  EXPECT_EQ(seen.nListChoices, 2u);  // "Appearance", "Start Tracking"
  EXPECT_EQ(seen.nHotRemoved, 26);   // two items in each of the 13 navigation views
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));  // the two clicks meet in one binary semaphore

  T_NAV_vStartTrack();
  EXPECT_TRUE(b("CTRE"));
  EXPECT_TRUE(NAV_state().bTrackEnable);
  const Seen again = menus();
  EXPECT_EQ(again.nListChoices, 4u);
  EXPECT_EQ(again.nHotAdded, 26);
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
}

TEST_F(TrackOpsTest, ClearEmptiesTheTrackAndItsFilesAndDialogsOpen) {
  record();
  T_NAV_vClearCurrentTrack();
  EXPECT_EQ(NAV_state().tCurrentTrack.sHeader.u16Count, 0);
  EXPECT_EQ(ringCount(), 0);
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  const U32 u32Appearance = NAVMGR_TRACK_STANDIN_u32Appearance(), u32Defaults = NAVMGR_TRACK_STANDIN_u32Defaults();
  T_NAV_vCurrentTrackAppearance();
  T_NAV_vTrackDefaults();
  EXPECT_EQ(NAVMGR_TRACK_STANDIN_u32Appearance(), u32Appearance + 1);
  EXPECT_EQ(NAVMGR_TRACK_STANDIN_u32Defaults(), u32Defaults + 1);
}

}  // namespace
