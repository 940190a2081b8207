// Stand-in of the navigation task's current breadcrumb track until the task records one; the real header
// replaces this one.
#pragma once
#include "navdata/records/nav_records.h"

// The current track, or NULL while none is recorded.
TRACK *T_NAV_pGetCurrentTrackPtr(void);
// Tests: the track the stand-in answers (NULL for none); the caller keeps it alive.
void NAV_TRACK_STANDIN_vSetCurrentTrack(TRACK *pTrack);
