// Starting, stopping, clearing and saving the current track: the track and its ring files, the menus, the notes,
// the stored track and its group link, 'CTRE' and the clicks.
#include <filesystem>
#include <memory>

#include "../../navdata/nav_fixture.h"
#include "chart/view/chart_task_state.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "nav/nav_titles.h"
#include "nav/track_ops.h"
#include "navdata/files/nav_nvram.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/nav_edit.h"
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
    std::filesystem::remove_all(data / "tracks");
    T_NAV_NVRAM_vInit();
    T_NAV_NVRAM_vEraseCurrentTrack();
    NAV_GROUP_vReset();
    m_u16Root = NAVTEST_u16BuildRoot();
    T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN);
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
  static bool inDefaultGroup(U16 u16Link) {
    U32 u32Loops = 0;
    return T_NAV_GROUP_DATA_bIsInGroup(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Link, &u32Loops) == TRUE;
  }
  U16 m_u16Root = 0;
};

TEST_F(TrackOpsTest, StopEmptiesTheTrackAndSwitchesTheMenus) {
  record();
  ASSERT_EQ(ringCount(), 5);  // the ring files keep the first point too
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
  T_NAV_vCurrentTrackAppearance();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_CURRENT_TRACK_APPEARANCE);
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  T_NAV_vTrackDefaults();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_TRACK_DEFAULT);
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  T_NAV_EDIT_vResetState();
}

// 1213461000 is 14 June 2008, 16:30:00 UTC.
struct SaveCase {
  const char *pcName;
  bool bTime;       // 'IDTM' written and valid
  U32 u32Format;    // 'SITF': 4 is 24 hours
  S32 s32Zone;      // 'SLTZ' minutes
  const char *pcStored;
};

class TrackSaveTest : public TrackOpsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(TrackSaveTest, StoresLinksAndEmptiesTheTrack) {
  const SaveCase &c = GetParam();
  putU32("SITF", c.u32Format);
  putS32("SLTZ", c.s32Zone);
  putS32("SDST", 0);
  putU32("SIDF", 0);
  if (c.bTime) putU32("IDTM", 1213461000);
  record();
  const TRACK_HEADER before = NAV_state().tCurrentTrack.sHeader;
  T_NAV_vSaveCurrentTrack();
  const TRACK_HEADER *pStored = T_NAV_pGetTrackHeader(0);
  ASSERT_NE(pStored, nullptr);
  EXPECT_EQ(pStored->u16Count, before.u16Count);
  EXPECT_EQ(pStored->ptFirst.x, before.ptFirst.x);
  EXPECT_EQ(pStored->ptLast.x, before.ptLast.x);
  EXPECT_EQ(pStored->u32DateTime, c.bTime ? 1213461000u : 0u);
  EXPECT_STREQ(pStored->sName, c.pcStored);
  EXPECT_LE(std::strlen(pStored->sName), 19u);
  // The store takes no track without a date into a group.
  EXPECT_EQ(inDefaultGroup(static_cast<U16>(0x8000 | T_NAV_GROUP_DATA_u16Getu7UnitID() | 0)), c.bTime);
  EXPECT_TRUE(T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN));
  EXPECT_EQ(NAV_state().tCurrentTrack.sHeader.u16Count, 0);
  EXPECT_EQ(ringCount(), 0);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Track " + std::string(pStored->sName) + " Saved");
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_FALSE(takeSignal(SEMA_KEYCLICK_BAD));

  // The next save takes the next slot and link (a minute later: the group refuses a twin).
  if (c.bTime) putU32("IDTM", 1213461060);
  record();
  T_NAV_vSaveCurrentTrack();
  ASSERT_NE(T_NAV_pGetTrackHeader(1), nullptr);
  EXPECT_EQ(inDefaultGroup(static_cast<U16>(0x8000 | T_NAV_GROUP_DATA_u16Getu7UnitID() | 1)), c.bTime);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TrackSaveTest,
    ::testing::Values(SaveCase{"TwelveHours", true, 0, 0, "06/14/08 4:30 PM"},
                      SaveCase{"TwentyFourHoursLocal", true, 4, -300, "06/14/08 11:30"},
                      SaveCase{"NoTime", false, 4, 0, "01"}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.pcName); });

TEST_F(TrackOpsTest, SaveWithEveryTrackSlotUsedKeepsTheTrack) {
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    record();
    T_NAV_vSaveCurrentTrack();
  }
  while (takeSignal(SEMA_KEYCLICK_GOOD)) {
  }
  record();
  const TRACK_HEADER before = NAV_state().tCurrentTrack.sHeader;
  const U16 u16Ring = ringCount();
  T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN);
  T_NAV_vSaveCurrentTrack();
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more tracks can be saved. Out of track memory.");
  EXPECT_TRUE(NAV_ALARM_bUIErrorActiveForTest());
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(NAV_state().tCurrentTrack.sHeader.u16Count, before.u16Count);
  EXPECT_EQ(NAV_state().tCurrentTrack.sHeader.ptLast.x, before.ptLast.x);
  EXPECT_EQ(ringCount(), u16Ring);
  EXPECT_FALSE(T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN));
}

}  // namespace
