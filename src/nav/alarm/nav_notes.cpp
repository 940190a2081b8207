// Navigation notes and errors in the alarm task's NAV_UI_ALARM slot. Notes share one text buffer (the request
// carries its address) and are withdrawn after their ticks; an error stays until withdrawn or replaced.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "kernel/log.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_alarm_post.h"

const ARRAY_OF_STRING_PTRS GPS_Fix_Required = SAME22("GPS Fix required for this operation");
const ARRAY_OF_STRING_PTRS Out_Of_Waypoint_Memory = SAME22("No more waypoints can be saved. Out of waypoint memory.");

namespace {

constexpr size_t kNoteChars = 255;  // a composed note keeps its first 254 characters
constexpr S32 kNoteTicks = 5;

std::mutex s_mutex;  // the note buffer and the test's copy; notes come from several tasks
char s_acNote[kNoteChars];
std::string s_sLastForTest;
std::atomic<S32> s_nUINoteCount{0};
std::atomic<S32> s_nUINoteCountdown{0};
std::atomic<BOOLEAN> s_bUIErrorActive{FALSE};

// The text up to "{", the parameter when there is one, then what follows the next "}".
std::string compose(const char *pcText, const char *pcParam) {
  const char *pcOpen = std::strchr(pcText, '{');
  if (pcOpen == nullptr) return pcText;
  std::string s(pcText, static_cast<size_t>(pcOpen - pcText));
  if (pcParam != nullptr) s += pcParam;
  const char *pcClose = std::strchr(pcOpen, '}');
  if (pcClose != nullptr) s += pcClose + 1;
  return s;
}

void sendNote(const std::string &sNote, S32 s32Ticks) {
  log_me("navigation note \"%s\"", sNote.c_str());
  std::lock_guard<std::mutex> lock(s_mutex);
  s_sLastForTest = sNote;
  // The buffer is overwritten only when a request for it can be sent, as the shown note points into it.
  NAV_ALARM_REQUEST t{};
  t.ePriority = NAV_UI_ALARM;
  t.pcText = s_acNote;
  t.pfnCancel = T_NAV_vUINoteCancelled;
  std::string sOld(s_acNote);
  snprintf(s_acNote, sizeof s_acNote, "%s", sNote.c_str());
  if (!NAV_ALARM_bPostSet(t)) {
    snprintf(s_acNote, sizeof s_acNote, "%s", sOld.c_str());
    return;
  }
  ++s_nUINoteCount;
  s_nUINoteCountdown = s32Ticks;
}

}  // namespace

void T_NAV_vSetNavUINoteWithTimeout(const ARRAY_OF_STRING_PTRS *pText, const char *pcParam, S32 s32Ticks,
                                    BOOLEAN) {
  if (pText == nullptr) return;
  sendNote(compose((*pText)[nCurrentLanguage()], pcParam), s32Ticks);
}

void T_NAV_vSetNavUINote(const ARRAY_OF_STRING_PTRS *pText, const char *pcParam, BOOLEAN bParamWyptName) {
  T_NAV_vSetNavUINoteWithTimeout(pText, pcParam, kNoteTicks, bParamWyptName);
}

void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char *pcText, S32 s32Ticks) {
  if (pcText == nullptr) return;
  sendNote(pcText, s32Ticks);
}

void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText) { T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(pcText, kNoteTicks); }

void T_NAV_vSetNavUIError(const ARRAY_OF_STRING_PTRS *pText) {
  if (pText == nullptr) return;
  const char *pcText = (*pText)[nCurrentLanguage()];
  log_me("navigation error \"%s\"", pcText);
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_sLastForTest = pcText;
  }
  if (s_bUIErrorActive.exchange(FALSE)) NAV_ALARM_bPostClear(NAV_UI_ALARM);
  NAV_ALARM_REQUEST t{};
  t.ePriority = NAV_UI_ALARM;
  t.pcText = pcText;
  t.pfnCancel = T_NAV_vUIErrorCancelled;
  NAV_ALARM_bPostSet(t);
  s_bUIErrorActive = TRUE;
}

void T_NAV_vClearNavUIError(void) {
  NAV_ALARM_bPostClear(NAV_UI_ALARM);
  s_bUIErrorActive = FALSE;
}

void T_NAV_vUINoteCancelled(void) {
  if (--s_nUINoteCount == 0) s_nUINoteCountdown = 0;
}

void T_NAV_vUIErrorCancelled(void) { s_bUIErrorActive = FALSE; }

void NAV_NOTES_vTick(void) {
  if (s_nUINoteCountdown == 0) return;
  if (--s_nUINoteCountdown <= 0) {
    NAV_ALARM_bPostClear(NAV_UI_ALARM);
    s_nUINoteCount = 0;
  }
}

void NAV_NOTES_vResetForTest(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_sLastForTest.clear();
  s_acNote[0] = '\0';
  s_nUINoteCount = 0;
  s_nUINoteCountdown = 0;
  s_bUIErrorActive = FALSE;
}

std::string NAV_ALARM_sLastNoteForTest(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_sLastForTest;
}

S32 NAV_ALARM_s32NoteCountdownForTest(void) { return s_nUINoteCountdown; }
BOOLEAN NAV_ALARM_bUIErrorActiveForTest(void) { return s_bUIErrorActive; }
