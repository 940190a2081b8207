// Stand-ins of the navigation task's later parts and of the store services it calls that are not written
// yet: each records its call and does nothing else; answers that a caller branches on come from the test hooks.
#include "nav/nav_calls_standin.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "kernel/log.h"
#include "navmgr/manager/nav_group.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;
U16 s_u16WaypointAnswer = 0xFFFF;
BOOLEAN s_bFollowContourAnswer = FALSE;

void record(const std::string &sCall) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_calls.push_back(sCall);
}
std::string withArgs(const char *pcName, long a, long b = 0, int nArgs = 1) {
  char ac[96];
  if (nArgs == 1) {
    snprintf(ac, sizeof ac, "%s(%ld)", pcName, a);
  } else {
    snprintf(ac, sizeof ac, "%s(%ld,%ld)", pcName, a, b);
  }
  return ac;
}
}  // namespace

#define NAV_STANDIN_RECORD(name) \
  void name(void) { record(#name); }
NAV_STANDIN_RECORD(T_NAV_vStrelloqLastWaypoint)
NAV_STANDIN_RECORD(T_NAV_vViewSnapshot)
NAV_STANDIN_RECORD(T_NAV_VANTREL_vOnSetNewAPHeading)
NAV_STANDIN_RECORD(T_NAV_vStartBusy)
NAV_STANDIN_RECORD(T_NAV_vStopBusy)
#undef NAV_STANDIN_RECORD

void T_NAV_vUpdateCursorWendrix(U32 u32Wendrix) { record(withArgs("T_NAV_vUpdateCursorWendrix", u32Wendrix)); }
void T_NAV_vBusyNoticeDisplay(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}

void T_NAV_VANTREL_vExecuteFTCCmd(const NAV_VANTREL_DATA_MSG *pMsg) {
  record(withArgs("T_NAV_VANTREL_vExecuteFTCCmd", pMsg->eVnSubCmd));
}
void T_NAV_VANTREL_vPlayWaterDepthAlarmSound(BOOLEAN bAlarm) {
  record(withArgs("T_NAV_VANTREL_vPlayWaterDepthAlarmSound", bAlarm));
}
void T_NAV_VANTREL_vCheckForMinDepth(void *) { record("T_NAV_VANTREL_vCheckForMinDepth"); }
BOOLEAN T_NAV_VANTREL_bFollowContour(void *, S32 eCmd, float fOffsetMetres) {
  record(withArgs("T_NAV_VANTREL_bFollowContour", eCmd, static_cast<long>(fOffsetMetres * 100.0f), 2));
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_bFollowContourAnswer;
}
U16 T_NAV_VANTREL_u16GetOrCreateWaypointIdAtPos(POINT pt) {
  record(withArgs("T_NAV_VANTREL_u16GetOrCreateWaypointIdAtPos", pt.x, pt.y, 2));
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_u16WaypointAnswer;
}
void T_NAV_VANTREL_vClearNavWendrixInfo(void) {
  record("T_NAV_VANTREL_vClearNavWendrixInfo");
}

std::vector<std::string> NAV_CALLS_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}
void NAV_CALLS_STANDIN_vSetWaypointAnswer(U16 u16Link) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_u16WaypointAnswer = u16Link;
}
void NAV_CALLS_STANDIN_vSetFollowContourAnswer(BOOLEAN bAnswer) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bFollowContourAnswer = bAnswer;
}

