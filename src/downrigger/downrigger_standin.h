// Stand-in of the downrigger task's accessors for the unit link until the downrigger task is written.
#pragma once
#include "corvan/types.h"

// Sends the local downriggers' configurations to the linked unit; with no downrigger task nothing is sent: the
// stand-in logs and counts the call.
void T_DOWNRIGGER_vSyncConfig2Ravendor(void);
U32 DOWNRIGGER_STANDIN_u32SyncCalls(void);
