// Marks: a waypoint stored in one step at the boat, or at the cursor when the cursor is active, by the MARK key
// and by the modules that mark snapshots, recordings, anchors and icon choices.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "settings/language.h"

// The MARK key: the default icon ('SWDI'), the store's next default name; 'CLWC' follows the new waypoint.
void T_NAV_vHandleMark(void);
void T_NAV_vHandleNamedMark(const char *sWaypointName);
// ptMark (may be null) receives the mark position; bMarkValid (may be null) whether one was found.
void T_NAV_vHandleNamedMarkWithIcon(const char *sWaypointName, U8 u8Icon, POINT *ptMark, BOOLEAN *bMarkValid);
// Captures the mark position without storing anything; TRUE when one was found.
BOOLEAN T_NAV_vGetPosBeforeMark(POINT *ptMark);
// Marks at the position captured before (the cursor's is taken again while the cursor is active).
void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char *sWaypointName, U8 u8Icon, POINT *ptMark,
                                              BOOLEAN *bMarkValid);

constexpr U8 WAYPOINT_RECORDING_ICON = 28;
constexpr U8 WAYPOINT_SNAPSHOT_ICON = 29;

extern const ARRAY_OF_STRING_PTRS Waypoint_Created;
extern const ARRAY_OF_STRING_PTRS Strelloq_Created;
extern const ARRAY_OF_STRING_PTRS Waypoint_Already_Exists;
