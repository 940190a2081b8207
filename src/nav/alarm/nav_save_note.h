// What the user is told after an action stored a navigation record. A record the flash refused waits to be
// written again (a full flash): it is shown as not saved, never as saved or created.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

// u8FileType, u16Index: the record as the flash store names it (NAV_FILE_*, its table index; a group is the
// waypoint slot of its header). TRUE when the record is on flash: pSavedNote (may be null) is shown with its name.
// FALSE when its write waits: "Waypoint NAME Not Saved" (Route, Track, Wendrix, Group) is shown instead.
BOOLEAN NAV_bNoteRecordSave(U8 u8FileType, U16 u16Index, const ARRAY_OF_STRING_PTRS *pSavedNote = nullptr);
