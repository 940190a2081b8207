// The notices the navigation task shows over every view: the formatting notice while the navigation store is
// wiped, and the warning that the current track is nearly full.
#pragma once
#include "settings/language.h"
#include "view/view.h"

void T_NAV_vBusyFormatNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_NAV_vTrackMemoryWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

extern const ARRAY_OF_STRING_PTRS Format_Wait_Warning;
extern const ARRAY_OF_STRING_PTRS TrackMemoryWarning;
