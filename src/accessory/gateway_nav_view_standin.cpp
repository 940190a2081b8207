// Stand-in of the unit link's screens: the feedback texts logged.
#include "accessory/gateway_nav_view_standin.h"

#include <mutex>

#include "kernel/log.h"

namespace {
char s_acMsgBuffer[GATEWAY_MSG_BUFFER_CHARS];
std::mutex s_mutex;
std::vector<std::string> s_alarms;
}  // namespace

char *T_GATEWAY_NAV_vGetGatewayMsgBuffer(void) { return s_acMsgBuffer; }

void T_GATEWAY_NAV_vSetGatewayAlarm(const char *pAlarmText) {
  log_me("link alarm: %s", pAlarmText);
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_alarms.size() < 64) s_alarms.emplace_back(pAlarmText);
}

std::vector<std::string> GATEWAY_NAV_STANDIN_TakeAlarms(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> alarms;
  alarms.swap(s_alarms);
  return alarms;
}
