// Man overboard: the waypoint at the boat when GOTO is held, the current route back to it, and the start and
// stop a linked unit reports.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

// GOTO held (only while no man-overboard is in progress).
void T_NAV_vStartMOB(void);
// The linked unit's man-overboard at its waypoint u16MOBIndex; no waypoint is made and nothing is sent back.
void T_NAV_vInitiateMOB(U16 u16MOBIndex);
// The linked unit's cancel: ends the man-overboard without a click and without telling anybody.
void T_NAV_vStopMOB(void);
// "Cancel MOB Navigation" of the quick menu.
void T_NAV_vCancelMOB(void);
// The man-overboard waypoint made the current route; the caller holds RES_NAV_DATA. Nothing in playback.
void T_NAV_vStartMOBNavigation(void);

// The waypoint's name at 'IDTM' with the local-time offsets: the "MOB" text, then month, day, hour and minute.
void NAV_MOB_vName(char *pcName, U32 u32Size);

extern const ARRAY_OF_STRING_PTRS MOB_Text;
extern const ARRAY_OF_STRING_PTRS MOB_navigation_started;
extern const ARRAY_OF_STRING_PTRS Cancel_MOB_Navigation;
