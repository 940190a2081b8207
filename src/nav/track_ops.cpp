// The user's operations on the current track.
#include "nav/track_ops.h"

#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/nav_calls_standin.h"
#include "nav/nav_menu_standin.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navmgr/navmgr_track_standin.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

const ARRAY_OF_STRING_PTRS Start_Tracking = SAME22("Start Tracking");
const ARRAY_OF_STRING_PTRS Track_cleared = SAME22("Track cleared");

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

// Empties the current track and its ring files.
void emptyTrack(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  U_NAV_vClearTrack(&NAV_state().tCurrentTrack.sHeader);
  T_NAV_NVRAM_vEraseCurrentTrack();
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

void T_NAV_vCurrentTrackAppearance(void) {
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vTrackDefaults(void) {
  T_NAV_EDIT_vTrackDefaultsSetup();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
