// Stand-in of the navigation services the menu task calls: notes and go-to requests are only remembered.
#include "nav/nav_menu_standin.h"

#include <atomic>
#include <mutex>
#include <string>

#include "kernel/log.h"

namespace {
std::atomic<const ARRAY_OF_STRING_PTRS *> s_pLastNote{nullptr};
std::atomic<U32> s_u32GoTo{0};
std::mutex s_mutex;
std::string s_sLastParam;

void note(const ARRAY_OF_STRING_PTRS *pText, const char *pcParam) {
  // The note box is a later part; the log keeps the text meanwhile.
  log_me("navigation note \"%s\" (%s)", (*pText)[0], pcParam != nullptr ? pcParam : "");
  std::lock_guard<std::mutex> lock(s_mutex);
  s_sLastParam = pcParam != nullptr ? pcParam : "";
  s_pLastNote = pText;
}
}  // namespace

void T_NAV_vGoToWaypointInMenu(void) { ++s_u32GoTo; }
void T_NAV_vSetNavUINoteWithTimeout(const ARRAY_OF_STRING_PTRS *pText, const char *pcParam, U32, BOOLEAN) {
  note(pText, pcParam);
}
void T_NAV_vSetNavUINote(const ARRAY_OF_STRING_PTRS *pText, const char *pcParam, BOOLEAN) { note(pText, pcParam); }

const ARRAY_OF_STRING_PTRS *NAV_STANDIN_pLastNote(void) { return s_pLastNote; }
std::string NAV_STANDIN_sLastNoteParam(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_sLastParam;
}
U32 NAV_STANDIN_u32GoToCount(void) { return s_u32GoTo; }
void NAV_STANDIN_vResetMenuCalls(void) {
  s_pLastNote = nullptr;
  s_u32GoTo = 0;
}
