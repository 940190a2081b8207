// Stand-in of the unit link's screens until they are written: the link's feedback texts.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

enum { GATEWAY_MSG_BUFFER_CHARS = 257 };
// The buffer in which the gateway task composes link feedback texts.
char *T_GATEWAY_NAV_vGetGatewayMsgBuffer(void);
// Shows a link event; the stand-in logs "link alarm: TEXT" and keeps the text.
void T_GATEWAY_NAV_vSetGatewayAlarm(const char *pAlarmText);
// Tests: the texts shown so far, taken.
std::vector<std::string> GATEWAY_NAV_STANDIN_TakeAlarms(void);
