// Stand-in declarations of the AIS actions of the navigation task's later part; the real header replaces this one.
#pragma once
#include <vector>
#include <string>

// "CPA Limits" and "Target List" of the AIS submenu: recorded, then the dialog opens (the list only with targets).
void T_NAV_vAisCPALimit(void);
void T_NAV_vAisTargetList(void);

// Tests: the calls recorded so far, taken.
std::vector<std::string> NAV_AIS_STANDIN_vTake(void);
