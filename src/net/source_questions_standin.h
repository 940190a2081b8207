// Stand-in of the network source questions, until they are built: raising and withdrawing a question only
// logs, and is kept for tests ("show <question> 0x%08x", "dismiss <question>").
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

void T_ETHERNET_vShowDialog(U32 eDialogType, U32 u32FaultedMacAddress);
void T_ETHERNET_vDismissDialogByMessage(U32 eDialogEnumLost);
std::vector<std::string> QUESTIONS_STANDIN_asTakeCalls(void);
