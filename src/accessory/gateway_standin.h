// Stand-in of the unit-link gateway task (task 41, mailbox 42) until it is written: it publishes its mailbox,
// records and logs every data message, and frees each message's data block.
#pragma once
#include <vector>

#include "corvan/types.h"

typedef struct {
  U32 u32DataType;
  U32 u32DataSource;
  S32 s32FirstByte;  // -1 without data
} GATEWAY_STANDIN_RECORD;

// Takes the records so far and forgets them.
std::vector<GATEWAY_STANDIN_RECORD> GATEWAY_STANDIN_vTakeRecords(void);
// One message as the task handles it (also for tests): recorded, its data freed, the message released.
void GATEWAY_STANDIN_vHandleMessage(void *pvMsg);
