// Stand-in of the record streams: no records are built or stored, so an upload's end says so in the log. The
// bytes of the last complete upload are kept in memory and are what the next download sends, as the store's
// records would come back.
#include "navdata/files/navdata_stream_standin.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"

namespace {

constexpr size_t kBlockBytes = 1024;

std::mutex s_lock;  // the test side reads what the stream's task wrote
std::string s_sOutgoing, s_sIncoming, s_sBlocks;
size_t s_szSent = 0;
bool s_bFillOpen = false, s_bSaveOpen = false;
int s_nResult = -1;

U32 fill(U8 *pu8Buffer) {
  std::lock_guard<std::mutex> guard(s_lock);
  if (!s_bFillOpen) return 0;
  const size_t szCount = std::min(kBlockBytes, s_sOutgoing.size() - s_szSent);
  if (szCount == 0) {
    s_bFillOpen = false;
    L_MUTEX_Unlock(RES_NAV_DATA);
    return 0;
  }
  std::memcpy(pu8Buffer, s_sOutgoing.data() + s_szSent, szCount);
  s_szSent += szCount;
  return static_cast<U32>(szCount);
}

}  // namespace

void T_NAV_DATA_vFillBufferInit(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  std::lock_guard<std::mutex> guard(s_lock);
  s_szSent = 0;
  s_bFillOpen = true;
}

U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void *) { return fill(pu8Buffer); }
U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void *) { return fill(pu8Buffer); }

void T_NAV_DATA_vFillBufferEnd(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  if (!s_bFillOpen) return;
  s_bFillOpen = false;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_DATA_vSaveBufferInit(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  std::lock_guard<std::mutex> guard(s_lock);
  s_sIncoming.clear();
  s_sBlocks.clear();
  s_nResult = -1;
  s_bSaveOpen = true;
}

void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void *) {
  if (u32Count == 0 || pu8Buffer == nullptr) return;
  std::lock_guard<std::mutex> guard(s_lock);
  if (!s_bSaveOpen) return;
  const size_t szCount = std::min<size_t>(u32Count, kBlockBytes);
  s_sIncoming.append(reinterpret_cast<const char *>(pu8Buffer), szCount);
  s_sBlocks += (s_sBlocks.empty() ? "" : ",") + std::to_string(szCount);
}

void T_NAV_DATA_vSaveBufferFree(BOOLEAN bSuccess) {
  std::lock_guard<std::mutex> guard(s_lock);
  if (!s_bSaveOpen) return;
  s_bSaveOpen = false;
  s_nResult = bSuccess ? 1 : 0;
  if (bSuccess) s_sOutgoing = s_sIncoming;
  // FNV-1a, so a test can tell the bytes apart without a dump of them.
  U32 u32Hash = 2166136261u;
  for (char c : s_sIncoming) u32Hash = (u32Hash ^ static_cast<U8>(c)) * 16777619u;
  log_me("navigation data stand-in: upload of %zu bytes (hash %08X, blocks %s) ended %s; no records stored",
         s_sIncoming.size(), static_cast<unsigned>(u32Hash), s_sBlocks.c_str(), bSuccess ? "complete" : "failed");
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void NAVDATA_STANDIN_vSetOutgoing(const std::string &sBytes) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_sOutgoing = sBytes;
}
std::string NAVDATA_STANDIN_sIncoming(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  return s_sIncoming;
}
std::string NAVDATA_STANDIN_sIncomingBlocks(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  return s_sBlocks;
}
int NAVDATA_STANDIN_nIncomingResult(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  return s_nResult;
}
