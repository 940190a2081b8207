#include "nav/alarm/nav_save_note.h"

#include <cstring>
#include <string>

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/records/nav_records.h"

const ARRAY_OF_STRING_PTRS Waypoint_Not_Saved = SAME22("Waypoint {XXX} Not Saved");
const ARRAY_OF_STRING_PTRS Route_Not_Saved = SAME22("Route {XXX} Not Saved");
const ARRAY_OF_STRING_PTRS Track_Not_Saved = SAME22("Track {XXX} Not Saved");
const ARRAY_OF_STRING_PTRS Wendrix_Not_Saved = SAME22("Wendrix {XXX} Not Saved");
const ARRAY_OF_STRING_PTRS Group_Not_Saved = SAME22("Group {XXX} Not Saved");

namespace {

template <size_t N>
std::string nameOf(const char (&acName)[N]) {
  return std::string(acName, strnlen(acName, N));
}

// The record's name and the text that says it is not saved; the name is empty for a record no longer there.
const ARRAY_OF_STRING_PTRS *notSaved(U8 u8FileType, U16 u16Index, std::string *pName) {
  switch (u8FileType) {
    case NAV_FILE_ROUTE:
      if (const ROUTE *p = T_NAV_pGetRoute(u16Index)) *pName = nameOf(p->sName);
      return &Route_Not_Saved;
    case NAV_FILE_TRACK:
      if (const TRACK_HEADER *p = T_NAV_pGetTrackHeader(u16Index)) *pName = nameOf(p->sName);
      return &Track_Not_Saved;
    case NAV_FILE_WENDRIX:
      if (const WENDRIX_HEADER *p = T_NAV_pGetWendrixHeader(u16Index)) *pName = nameOf(p->sName);
      return &Wendrix_Not_Saved;
    default:
      break;
  }
  const WAYPOINT *p = u16Index < NAV_WAYPOINT_SLOTS ? T_NAV_pGetWaypoint(u16Index) : nullptr;
  if (p == nullptr) return &Waypoint_Not_Saved;
  *pName = nameOf(p->sName);  // a group header keeps its name where a waypoint does
  return p->u8Status == WP_STATUS_GROUP_HEADER ? &Group_Not_Saved : &Waypoint_Not_Saved;
}

}  // namespace

BOOLEAN NAV_bNoteRecordSave(U8 u8FileType, U16 u16Index, const ARRAY_OF_STRING_PTRS *pSavedNote) {
  const BOOLEAN bSaved = NAV_NVRAM_bWritePending(u8FileType, u16Index) ? FALSE : TRUE;
  if (bSaved && pSavedNote == nullptr) return TRUE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  std::string sName;
  const ARRAY_OF_STRING_PTRS *pNotSaved = notSaved(u8FileType, u16Index, &sName);
  L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vSetNavUINote(bSaved ? pSavedNote : pNotSaved, sName.c_str(), TRUE);
  return bSaved;
}
