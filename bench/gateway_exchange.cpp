// One tick's exchange chain of the gateway task with a linked unit that asks for everything this unit shares
// (external GPS with satellites, depth, both temperatures) and shares the same back: the bench plays the bus task
// and a link box that paces 86.8 us per character (115,200 baud at 10 bits) for each request frame and its reply.
// Reported per tick: the bus time of the chain (the paced characters) and its wall time from the tick to the
// attention poll's reply; the satellite ticks carry the 46-register GPS write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/acc_task.h"
#include "accessory/gateway.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "bench_data_dir.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "settings/database.h"

namespace {

constexpr double kUsPerChar = 86.8;
constexpr U16 kLinkedHost = GW_HOST_ON_LINE | GW_HOST_VERSION | 5 << 1 | GW_HOST_EXTERNAL_GPS | GW_HOST_DEPTH |
                            GW_HOST_WATER_TEMPERATURE | GW_HOST_AUX_TEMPERATURE;
constexpr U16 kLinkedRequest = GW_REQ_EXTERNAL_GPS | GW_REQ_SATELLITES | GW_REQ_DEPTH | GW_REQ_WATER_TEMPERATURE |
                               GW_REQ_AUX_TEMPERATURE;

BENCH_DATA_DIR s_dataDir;
std::atomic<double> s_dBusUs{0};
std::atomic<U32> s_u32Polls{0};
bool s_bReady = false;

U16 registerValue(U16 u16Register) {
  switch (u16Register) {
    case GW_REG_CONNECTION_MODE: return 5;
    case GW_REG_HOST_STATUS: return kLinkedHost;
    case GW_REG_DATA_REQUEST: return kLinkedRequest;
    case GW_REG_IDENTIFICATION + 11: return 3;  // shares sensor data
    default: return 0;
  }
}

// The bus task and the link box: every request answered after its characters and the reply's have passed.
void linkBox() {
  for (;;) {
    void *pvMsg = nullptr;
    while ((pvMsg = L_MBOX_Receive(M_ACC_COMM)) == nullptr) L_SEMA_Wait(SEMA_USER_TEST);
    auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
    const U8 *p = pMsg->pu8Transmit;
    const U16 u16Start = static_cast<U16>(p[2] << 8 | p[3]), u16Count = static_cast<U16>(p[4] << 8 | p[5]);
    std::vector<U8> reply;
    U32 u32RequestBytes = 6;
    if (p[1] == 16) {
      u32RequestBytes = 7u + 2u * u16Count;
      reply.assign(p, p + 6);
    } else {
      reply = {p[0], 3, static_cast<U8>(2 * u16Count)};
      for (U16 i = 0; i < u16Count; ++i) {
        const U16 u16 = registerValue(static_cast<U16>(u16Start + i));
        reply.push_back(static_cast<U8>(u16 >> 8));
        reply.push_back(static_cast<U8>(u16));
      }
    }
    // A frame: colon, two hex characters a byte, the LRC's two, CR LF.
    const double dUs = kUsPerChar * static_cast<double>((2 * u32RequestBytes + 5) + (2 * reply.size() + 5));
    std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<long>(dUs * 1000)));
    s_dBusUs = s_dBusUs + dUs;
    std::copy(reply.begin(), reply.end(), pMsg->pu8Receive);
    pMsg->error = ERROR_NO_ERROR;
    if (pMsg->private1 == REQUEST_ATTENTION_POLL) ++s_u32Polls;
    L_MBOX_Send(pMsg->replyMailbox, pMsg, NORMAL_PRIORITY, 0);
  }
}

bool setUp() {
  if (s_bReady) return true;
  setenv("CORVAN_DEVROOT", (s_dataDir.sPath + "/devroot").c_str(), 1);
  H_DATABASE_vInit();
  L_MBOX_DefineSema(M_ACC_COMM, SEMA_USER_TEST);
  L_MBOX_DefineSema(M_GATEWAY, SEMA_MBOX_GATEWAY);
  H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SSEN"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 10.0f, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
  std::thread(linkBox).detach();
  if (L_TASK_Start(GATEWAYTASK) != 0) return false;
  while (!T_GATEWAY_bRunningForTest()) usleep(1000);
  auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
  pRun->Cmd = CMD_ID_RUN_SYSTEM;
  L_MBOX_Send(M_GATEWAY, pRun, NORMAL_PRIORITY, 0);
  auto *pFound = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
  pFound->header.Cmd = CMD_ID_UNIT_FOUND;
  pFound->state = TRUE;
  pFound->versionSoftware = GW_CARRIED_VERSION;
  L_MBOX_Send(M_GATEWAY, pFound, NORMAL_PRIORITY, 0);
  while (T_GATEWAY_StateForTest().eStatus != ACCESSORY_READY) usleep(1000);
  s_bReady = true;
  return true;
}

void BM_GatewayExchangeTick(benchmark::State &state) {
  if (!setUp()) {
    state.SkipWithError("the gateway task did not start");
    return;
  }
  std::vector<double> busUs, wallUs;
  for (auto _ : state) {
    // From one tick to the attention poll's reply that ends its chain.
    const U32 u32Ticks = T_GATEWAY_StateForTest().u32TimerCtr;
    while (T_GATEWAY_StateForTest().u32TimerCtr == u32Ticks) usleep(100);
    const auto tStart = std::chrono::steady_clock::now();
    const double dBusBefore = s_dBusUs;
    const U32 u32Polls = s_u32Polls;
    while (s_u32Polls == u32Polls) usleep(50);
    const double dWall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - tStart).count();
    state.SetIterationTime(dWall / 1e6);
    busUs.push_back(s_dBusUs - dBusBefore);
    wallUs.push_back(dWall);
  }
  if (busUs.empty()) return;
  state.counters["bus_us_mean"] = [&] {
    double d = 0;
    for (double x : busUs) d += x;
    return d / static_cast<double>(busUs.size());
  }();
  state.counters["bus_us_max"] = *std::max_element(busUs.begin(), busUs.end());
  state.counters["wall_us_max"] = *std::max_element(wallUs.begin(), wallUs.end());
  state.counters["tick_budget_pct"] = 100.0 * *std::max_element(wallUs.begin(), wallUs.end()) / 500000.0;
}
BENCHMARK(BM_GatewayExchangeTick)->UseManualTime()->Iterations(12);

}  // namespace
