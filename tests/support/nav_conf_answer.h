// The navigation task's yes/no boxes seen from the tests: the queued statements, and the front box answered as
// the user does it, with the cursor key right (yes) or left (no).
#pragma once
#include <string>
#include <vector>

#include "nav/conf/nav_conf.h"

inline std::vector<std::string> NAV_CONF_TEST_vStatements(void) {
  std::vector<std::string> statements;
  for (const NAV_CONF_QUEUED &box : NAV_CONF_vQueued()) statements.emplace_back(box.pcStatement);
  return statements;
}

// FALSE when no box is queued.
inline BOOLEAN NAV_CONF_TEST_bAnswerFront(BOOLEAN bYes) {
  if (NAV_CONF_vQueued().empty()) return FALSE;
  MSG_KEY_CHANGE msg{};
  msg.key = KEY_BIT_CURSOR;
  msg.state = KEY_DOWN;
  msg.count = 1;
  msg.cursor = bYes ? CURSOR_EAST : CURSOR_WEST;
  return T_NAV_CONF_bHandleKeys(&msg);
}
