// Stand-in of the navigation alarm's ready-made notes: nothing is drawn, the note is logged and kept for tests.
#include "nav/nav_alarm_standin.h"

#include <mutex>
#include <string>

#include "kernel/log.h"

namespace {
std::mutex s_mtx;
std::string s_sLast;
}  // namespace

void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText) {
  log_me("note: %s", pcText);
  std::lock_guard<std::mutex> lock(s_mtx);
  s_sLast = pcText;
}

const char *NAV_ALARM_STANDIN_pcLastNote(void) {
  static std::string s_sCopy;
  std::lock_guard<std::mutex> lock(s_mtx);
  s_sCopy = s_sLast;
  return s_sCopy.c_str();
}

void NAV_ALARM_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mtx);
  s_sLast.clear();
}
