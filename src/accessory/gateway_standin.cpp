#include "accessory/gateway_standin.h"

#include <cstdio>
#include <mutex>

#include "accessory/gateway.h"
#include "accessory/gateway_data.h"
#include "kernel/log.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;
constexpr size_t kMaxCalls = 256;  // a long run keeps the latest only

void record(const std::string &sCall) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_calls.size() >= kMaxCalls) s_calls.erase(s_calls.begin());
  s_calls.push_back(sCall);
}
}  // namespace

void GATEWAY_SENSOR_vExchangeCycle(void) { T_GATEWAY_vRequestAttnPoll(); }
void GATEWAY_SENSOR_vSeedDepth(void) {}
void GATEWAY_SENSOR_vTickDepth(void) {}
void GATEWAY_SENSOR_vChooseGps(U16 *) {}

void GATEWAY_SENSOR_vHandleData(GATEWAY_DATA_MESSAGE *pMsg) {
  const unsigned uFirst = pMsg->gwdata != nullptr ? *static_cast<const U8 *>(pMsg->gwdata) : 0u;
  log_me("gateway stand-in: sensor data %u (first byte %u) not shared", static_cast<unsigned>(pMsg->datatype),
         uFirst);
  record("data " + std::to_string(pMsg->datatype));
  GATEWAY_DATA_vDispose(pMsg);
}

void GATEWAY_SENSOR_vSecondaryAttention(const U16 *pu16) {
  char acLine[96];
  std::snprintf(acLine, sizeof acLine, "attention 67=0x%04X 68=0x%04X 69=0x%04X 71=0x%04X 72=0x%04X", pu16[2], pu16[3],
                pu16[4], pu16[6], pu16[7]);
  record(acLine);
}

void GATEWAY_SENSOR_vRemoteStatusChanged(U16 u16Old, U16 u16New, U16 *) {
  char acLine[48];
  std::snprintf(acLine, sizeof acLine, "remote 0x%04X->0x%04X", u16Old, u16New);
  record(acLine);
}

void GATEWAY_SENSOR_vNotice(const MESSAGE_NEW_DATA *, U16 *, U16 *) {}

BOOLEAN GATEWAY_SENSOR_bHandleRx(MSG_SEND_2_ACCESSORY *) { return FALSE; }

std::vector<std::string> GATEWAY_SENSOR_STANDIN_TakeCalls(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> calls;
  calls.swap(s_calls);
  return calls;
}
