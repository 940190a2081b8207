#include "accessory/gateway_data.h"

#include <cstring>
#include <mutex>

#include "kernel/log.h"
#include "kernel/memory.h"

namespace {

constexpr U32 replyOf(U32 u32Registers) { return 2 * u32Registers + 7; }

struct Row {
  U32 u32Bytes;
  MBOX mbox;
};

// Indexed by id; the payload sizes are those the senders have always used.
constexpr Row kRows[GW_LAST_DATAID] = {
    {0, 0},                                                        // 0 GW_NO_DATA
    {32, M_GATEWAY},  {26, M_GATEWAY},  {48, M_GATEWAY},  {20, M_GATEWAY},  // 1-4 GPS blocks
    {1, M_GATEWAY},   {22, M_GATEWAY},  {2, M_GATEWAY},   {1, M_GATEWAY},   // 5-8 barometer
    {104, M_GATEWAY}, {100, M_GATEWAY},                                   // 9-10
    {1, M_GATEWAY},   {1, M_GATEWAY},                                     // 11-12 downrigger presence, sync
    {replyOf(17), M_DOWNRIGGER}, {replyOf(17), M_DOWNRIGGER}, {replyOf(17), M_DOWNRIGGER},  // 13-18
    {replyOf(17), M_DOWNRIGGER}, {replyOf(17), M_DOWNRIGGER}, {replyOf(17), M_DOWNRIGGER},
    {2, M_GATEWAY},                                                       // 19 (to 38: a 1-register reply)
    {replyOf(14), M_DOWNRIGGER}, {replyOf(5), M_DOWNRIGGER},              // 20-21
    {2, M_GATEWAY_NAV}, {1, M_GATEWAY_NAV},                               // 22-23
    {1, M_GATEWAY}, {1, M_GATEWAY}, {1, M_GATEWAY}, {1, M_GATEWAY}, {1, M_GATEWAY}, {1, M_GATEWAY},  // 24-29
    {1, M_GATEWAY}, {1, M_GATEWAY}, {1, M_GATEWAY},                       // 30-32
    {2, M_GWNAVDATA}, {1, M_GWNAVDATA}, {1, M_GWNAVDATA},                 // 33-35
    {28, M_GWNAVDATA}, {56, M_GWNAVDATA}, {28, M_GWNAVDATA}, {28, M_GWNAVDATA},  // 36-39
    {28, M_GWNAVDATA}, {28, M_GWNAVDATA}, {28, M_GWNAVDATA},              // 40-42
    {128, M_GWNAVDATA}, {256, M_GWNAVDATA}, {256, M_GWNAVDATA}, {128, M_GWNAVDATA}, {128, M_GWNAVDATA},  // 43-47
    {0, 0},                                                               // 48 never sent
    {4, M_GWNAVDATA},                                                     // 49
    {1, M_GATEWAY}, {1, M_GATEWAY}, {1, M_GATEWAY_NAV},                   // 50-52
    {12, M_GATEWAY}, {4, M_GATEWAY}, {4, M_GATEWAY}, {8, M_GATEWAY},      // 53-56
};

// One waiter at a time on the acknowledgement semaphore: the kernel refuses a second waiter at once, and a
// shared semaphore would wake one sender for another's item.
std::mutex s_waitLock;

GATEWAY_DATA_MESSAGE *newItem(U32 u32DataId, U32 u32Source, const void *pvPayload, U32 u32Bytes) {
  auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  void *pvBlock = H_MEMORY_pvMalloc(u32Bytes > 0 ? u32Bytes : 1);
  if (pMsg == nullptr || pvBlock == nullptr) {
    if (pMsg != nullptr) H_MEMORY_vFree(pMsg);
    if (pvBlock != nullptr) H_MEMORY_vFree(pvBlock);
    return nullptr;
  }
  if (u32Bytes > 0) std::memcpy(pvBlock, pvPayload, u32Bytes);
  pMsg->header.Cmd = CMD_ID_GATEWAY_DATA;
  pMsg->datatype = u32DataId;
  pMsg->datasrc = u32Source;
  pMsg->completioncode = 0;
  pMsg->gwdata = pvBlock;
  return pMsg;
}

void freeItem(GATEWAY_DATA_MESSAGE *pMsg) {
  if (pMsg->gwdata != nullptr) H_MEMORY_vFree(pMsg->gwdata);
  H_MEMORY_vFree(pMsg);
}

}  // namespace

U32 GATEWAY_DATA_u32PayloadBytes(U32 u32DataId) { return u32DataId < GW_LAST_DATAID ? kRows[u32DataId].u32Bytes : 0; }

MBOX GATEWAY_DATA_mboxReceiver(U32 u32DataId) { return u32DataId < GW_LAST_DATAID ? kRows[u32DataId].mbox : 0; }

BOOLEAN GATEWAY_DATA_bPost(MBOX mbox, U32 u32DataId, U32 u32Source, const void *pvPayload, U32 u32Bytes,
                           const char *pcWho) {
  GATEWAY_DATA_MESSAGE *pMsg = newItem(u32DataId, u32Source, pvPayload, u32Bytes);
  if (pMsg == nullptr) {
    log_me("%s: no memory for the gateway data %u", pcWho, static_cast<unsigned>(u32DataId));
    return FALSE;
  }
  if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) {
    log_me("%s: gateway data %u not sent", pcWho, static_cast<unsigned>(u32DataId));
    freeItem(pMsg);
    return FALSE;
  }
  return TRUE;
}

ERC GATEWAY_DATA_erSendWait(MBOX mbox, U32 u32DataId, const void *pvPayload, U32 u32Bytes, U16 *pu16Completion) {
  GATEWAY_DATA_MESSAGE *pMsg = newItem(u32DataId, 0, pvPayload, u32Bytes);
  if (pMsg == nullptr) return -lsMBOX_INVALID;
  ERC erc;
  {
    std::lock_guard<std::mutex> lock(s_waitLock);
    erc = L_MBOX_SendWait(mbox, pMsg, NORMAL_PRIORITY, SEMA_GWNAVDATA_ACK);
  }
  if (erc == -lsMBOX_INVALID) {
    freeItem(pMsg);  // never queued
    return erc;
  }
  if (erc != lsSUCCESS) {
    // Queued but not waited for: the receiver still owns it.
    log_me("gateway data %u: waiting for its completion failed (%d)", static_cast<unsigned>(u32DataId), erc);
    return erc;
  }
  if (pu16Completion != nullptr) *pu16Completion = static_cast<U16>(pMsg->completioncode);
  H_MEMORY_vFree(pMsg);  // the receiver freed the block
  return lsSUCCESS;
}

void GATEWAY_DATA_vDispose(GATEWAY_DATA_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  if (pMsg->gwdata != nullptr) H_MEMORY_vFree(pMsg->gwdata);
  pMsg->gwdata = nullptr;
  H_MEMORY_vDumpMail(pMsg);
}
