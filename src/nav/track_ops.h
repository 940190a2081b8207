// The user's operations on the current track: start and stop recording, clear, save, the appearance and default
// dialogs, the wipe of the navigation store, and the two forms of the "Current Track" list with the quick items that go with recording.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"
#include "view/view.h"

void T_NAV_vStartTrack(void);
void T_NAV_vStopTrack(void);
void T_NAV_vClearCurrentTrack(void);
void T_NAV_vSaveCurrentTrack(void);
void T_NAV_vCurrentTrackAppearance(void);
void T_NAV_vTrackDefaults(void);
// Wipes the navigation store and ends the process with status 5; does not return.
BOOLEAN T_NAV_bWipeFlash(void);

// The "Current Track" list in its recording (TRUE) or stopped form.
void NAV_vRegisterCurrentTrackList(BOOLEAN bRecording);
// "Clear Current Track" and "Save Current Track" in one navigation window.
void NAV_vRegisterTrackQuickItems(const VIEW_AND_SPLIT &v);

extern const ARRAY_OF_STRING_PTRS Start_Tracking;
extern const ARRAY_OF_STRING_PTRS Track_cleared;
extern const ARRAY_OF_STRING_PTRS Track_Saved;
extern const ARRAY_OF_STRING_PTRS No_Tracks;
