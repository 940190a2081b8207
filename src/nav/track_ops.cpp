// The user's operations on the current track.
#include "nav/track_ops.h"

#include <cstdio>

#include "draw/icon_data.h"
#include "chart/info/nav_info.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_task_state.h"
#include "chart/views/chart_view.h"
#include "chart/chart3d/chart3d.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/shutdown.h"
#include "kernel/task.h"
#include "kernel/tick.h"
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
#include "nav/snapshot/nav_snapshot.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include "nav/nav_task.h"
#include "nav/nav_notices.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/dialogs/nav_track_dialogs.h"
#include "settings/database.h"
#include "ui/info/format.h"
#include "ui/menu/menu.h"

const ARRAY_OF_STRING_PTRS Start_Tracking = SAME22("Start Tracking");
const ARRAY_OF_STRING_PTRS Track_cleared = SAME22("Track cleared");
const ARRAY_OF_STRING_PTRS Track_Saved = SAME22("Track {XXX} Saved");
const ARRAY_OF_STRING_PTRS No_Tracks = SAME22("No more tracks can be saved. Out of track memory.");

namespace {

const ARRAY_OF_STRING_PTRS *const kRecordingChoices[] = {&Save, &Clear, &Appearance, &Stop_Tracking};
const MENU_FUNCTION kRecordingFunctions[] = {T_NAV_vSaveCurrentTrack, T_NAV_vClearCurrentTrack,
                                             T_NAV_vCurrentTrackAppearance, T_NAV_vStopTrack};
const BOOLEAN kRecordingConfirm[] = {TRUE, TRUE, FALSE, FALSE};
const ARRAY_OF_STRING_PTRS *const kStoppedChoices[] = {&Appearance, &Start_Tracking};
const MENU_FUNCTION kStoppedFunctions[] = {T_NAV_vCurrentTrackAppearance, T_NAV_vStartTrack};
const BOOLEAN kStoppedConfirm[] = {FALSE, FALSE};

void publishEnable(BOOLEAN bEnable) {
  NAV_state().bTrackEnable = bEnable;
  H_DATABASE_bUpdateEverythingBoolean(FCID("CTRE"), bEnable, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// Empties the current track and its ring files; the caller holds RES_NAV_DATA.
void emptyTrackLocked(void) {
  U_NAV_vClearTrack(&NAV_state().tCurrentTrack.sHeader);
  T_NAV_NVRAM_vEraseCurrentTrack();
}

void emptyTrack(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  emptyTrackLocked();
  L_MUTEX_Unlock(RES_NAV_DATA);
}

}  // namespace

void NAV_vRegisterCurrentTrackList(BOOLEAN bRecording) {
  if (bRecording) {
    U_MENU_bRegisterMainActionListMenu(&Current_Track, &Nav, MENU_CURRENT_TRACK, kRecordingChoices,
                                       kRecordingFunctions, 4, M_BASIC, 0, kRecordingConfirm);
  } else {
    U_MENU_bRegisterMainActionListMenu(&Current_Track, &Nav, MENU_CURRENT_TRACK, kStoppedChoices, kStoppedFunctions,
                                       2, M_BASIC, 0, kStoppedConfirm);
  }
}

void NAV_vRegisterTrackQuickItems(const VIEW_AND_SPLIT &v) {
  U_MENU_bRegisterHotActionMenu(&Clear_Current_Track, &clear_icon, MENU_CLEAR_CTRACK, T_NAV_vClearCurrentTrack, TRUE,
                                M_BASIC, v.eView, v.eSplit);
  U_MENU_bRegisterHotActionMenu(&Save_Current_Track, &Save_icon, MENU_SAVE_CTRACK, T_NAV_vSaveCurrentTrack, TRUE,
                                M_BASIC, v.eView, v.eSplit);
}

void T_NAV_vStartTrack(void) {
  U_MENU_bUnregisterMainMenuItem(&Current_Track, &Nav);
  NAV_vRegisterCurrentTrackList(TRUE);
  for (const VIEW_AND_SPLIT &v : s_aNavViews) NAV_vRegisterTrackQuickItems(v);
  publishEnable(TRUE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vStopTrack(void) {
  emptyTrack();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  U_MENU_bUnregisterMainMenuItem(&Current_Track, &Nav);
  NAV_vRegisterCurrentTrackList(FALSE);
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bUnregisterHotMenuItem(&Clear_Current_Track, v.eView, v.eSplit);
    U_MENU_bUnregisterHotMenuItem(&Save_Current_Track, v.eView, v.eSplit);
  }
  T_NAV_vSetNavUINote(&Track_cleared, nullptr, FALSE);
  publishEnable(FALSE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vClearCurrentTrack(void) {
  emptyTrack();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vSaveCurrentTrack(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  TRACK *pTrack = &NAV_state().tCurrentTrack;
  U32 u32Time = 0;
  BOOLEAN bValid = FALSE;
  U16 u16Index;
  if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr) && bValid) {
    char acTime[40] = "", acDate[40] = "", acName[20];
    T_INFO_vFormatTimeAscii(static_cast<time_t>(u32Time), FALSE, TRUE, acTime, acDate, nullptr, FALSE);
    // A track name holds 19 characters: the date and time are cut there.
    std::snprintf(acName, sizeof acName, "%.9s %.9s", acDate, acTime);
    u16Index = T_NAV_nAddTrack(pTrack, u32Time, acName, FALSE);
  } else {
    u16Index = T_NAV_nAddTrack(pTrack, 0, nullptr, FALSE);
  }
  if (u16Index == 0xFFFF) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vSetNavUIError(&No_Tracks);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  const U16 u16Link = u16Index < NAV_TRACKS ? static_cast<U16>(0x8000 | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Index)
                                            : static_cast<U16>(0xFFFF);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Link);
  T_CHART_vReRenderAll();
  emptyTrackLocked();
  L_MUTEX_Unlock(RES_NAV_DATA);
  L_SEMA_Signal(NAV_bNoteRecordSave(NAV_FILE_TRACK, u16Index, &Track_Saved) ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void T_NAV_vCurrentTrackAppearance(void) {
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vTrackDefaults(void) {
  T_NAV_EDIT_vTrackDefaultsSetup();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

BOOLEAN T_NAV_bWipeFlash(void) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  U_VIEW_bRegisterLayer(T_NAV_vBusyFormatNoticeDisplay, CONFIRM_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  T_VIEW_vRequestExpeditedViewUpdate();
  // The notice is on the screen before the work starts, and no key is taken any more.
  L_CLOCK_Sleep(1000);
  L_TASK_Terminate(KBDTASK);
  log_me("nav: formatting the navigation store");
  T_NAV_NVRAM_vErase();
  T_NAV_NVRAM_vInit();
  static const FOURCHARID kKeep[] = {FCID("TVUE"), FCID("TDSP"), 0};
  U_SHUTDOWN_vShutdown(kKeep);
  lm_exit(__FILE__, __LINE__, 5);
}
