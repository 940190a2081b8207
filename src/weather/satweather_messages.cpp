// Building and posting the weather tasks' messages.
#include "weather/satweather_messages.h"

#include "kernel/log.h"
#include "kernel/memory.h"

void *T_SATWEATHER_pvNewMessage(CMD_ID cmd, size_t szBytes) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, static_cast<U32>(szBytes)));
  if (pHeader == nullptr) {
    log_me("weather data: no memory for message %d", static_cast<int>(cmd));
    return nullptr;
  }
  pHeader->Cmd = cmd;
  return pHeader;
}

void T_SATWEATHER_vPost(MBOX mbox, void *pvMsg) {
  if (pvMsg == nullptr) return;
  if (L_MBOX_Send(mbox, pvMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) {
    log_me("weather data: mailbox %d refused message %d", static_cast<int>(mbox),
           static_cast<int>(static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd));
    H_MEMORY_vFree(pvMsg);
  }
}
