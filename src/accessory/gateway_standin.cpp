#include "accessory/gateway_standin.h"

#include <mutex>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/task_table.h"
#include "kernel/tasks_standin.h"

namespace {
std::mutex s_mutex;
std::vector<GATEWAY_STANDIN_RECORD> s_records;
constexpr size_t kMaxRecords = 256;  // a long run keeps the latest only
}  // namespace

void GATEWAY_STANDIN_vHandleMessage(void *pvMsg) {
  if (pvMsg == nullptr) return;
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_GATEWAY_DATA) {
    auto *pData = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
    // Every sender's block holds at least one byte.
    const S32 s32First = pData->gwdata != nullptr ? *static_cast<const U8 *>(pData->gwdata) : -1;
    log_me("gateway stand-in: data type %u source %u first byte %d", pData->datatype, pData->datasrc, s32First);
    {
      std::lock_guard<std::mutex> lock(s_mutex);
      if (s_records.size() >= kMaxRecords) s_records.erase(s_records.begin());
      s_records.push_back({pData->datatype, pData->datasrc, s32First});
    }
    if (pData->gwdata != nullptr) H_MEMORY_vFree(pData->gwdata);
    pData->gwdata = nullptr;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

std::vector<GATEWAY_STANDIN_RECORD> GATEWAY_STANDIN_vTakeRecords(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<GATEWAY_STANDIN_RECORD> records;
  records.swap(s_records);
  return records;
}

void T_GATEWAY_vMain(void) {
  STANDIN_vPublishMailbox(FCID("TX03"), M_GATEWAY, P_NORMAL, "Somebody else registered the Gateway Task Mailbox");
  log_me("stand-in running");
  for (;;) GATEWAY_STANDIN_vHandleMessage(L_MBOX_ReceiveWait(M_GATEWAY));
}
