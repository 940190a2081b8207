// Stand-in of the track dialogs of the navigation data manager, until they are written: the calls are counted.
#pragma once
#include "corvan/types.h"

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);
// Tests: the dialogs asked for since start (appearance, defaults).
U32 NAVMGR_TRACK_STANDIN_u32Appearance(void);
U32 NAVMGR_TRACK_STANDIN_u32Defaults(void);
