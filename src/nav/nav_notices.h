// The notices the navigation task shows over every view: the busy notice while the data manager works through
// the store, the formatting notice while the navigation store is wiped, and the warning that the current track
// is nearly full.
#pragma once
#include "settings/language.h"
#include "view/view.h"

void T_NAV_vBusyFormatNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_NAV_vTrackMemoryWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_NAV_vBusyNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// The busy notice over every view: shown, with an expedited frame, one second before the caller's work starts
// (the caller's task sleeps for it); removed again.
void T_NAV_vStartBusy(void);
void T_NAV_vStopBusy(void);
// Between the two.
BOOLEAN T_NAV_bProcessingData(void);

extern const ARRAY_OF_STRING_PTRS Format_Wait_Warning;
extern const ARRAY_OF_STRING_PTRS TrackMemoryWarning;
extern const ARRAY_OF_STRING_PTRS Processing_wait;
