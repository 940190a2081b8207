// Host overhead of one accessory bus transaction: a client posts a one-register read, the bus task sends its frame
// on a pseudo-terminal, a twin thread answers at once, the UART task queues the reply and the bus task returns the
// message to the client's mailbox. Reported as mean and 99th percentile beside the wire time of the same two
// frames at 115,200 baud (10 bits a character). The bus task's 5 ms gap after each result is left out of the
// timing.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/u_accessory.h"
#include "bench_data_dir.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "nmea/uart_task.h"
#include "settings/database.h"

namespace {

constexpr const char *kRequest = ":010300100001EB\r\n";
constexpr const char *kReply = ":0103021234B4\r\n";
constexpr MBOX kReplyMbox = M_ACCESSORY;

BENCH_DATA_DIR s_dataDir;
int s_nMaster = -1;
bool s_bReady = false;

// The accessory: answers every frame that ends in LF with the canned reply.
void twin() {
  std::string sFrame;
  char acBuf[64];
  for (;;) {
    const ssize_t n = read(s_nMaster, acBuf, sizeof(acBuf));
    if (n <= 0) return;
    sFrame.append(acBuf, static_cast<size_t>(n));
    if (sFrame.find('\n') != std::string::npos) {
      sFrame.clear();
      if (write(s_nMaster, kReply, std::strlen(kReply)) < 0) return;
    }
  }
}

bool setUp() {
  if (s_bReady) return true;
  setenv("CORVAN_DEVROOT", (s_dataDir.sPath + "/devroot").c_str(), 1);
  for (U8 u8Port = 0; u8Port < UART_CHANNELS; ++u8Port) {
    int nMaster = -1, nSlave = -1;
    char acName[128];
    if (openpty(&nMaster, &nSlave, acName, nullptr, nullptr) != 0) return false;
    close(nSlave);
    setenv(("CORVAN_SERIAL" + std::to_string(u8Port)).c_str(), acName, 1);
    if (u8Port == 1) s_nMaster = nMaster;
  }
  H_DATABASE_vInit();
  L_MBOX_DefineSema(M_COM1A, SEMA_MBOX_COM1A);
  L_MBOX_DefineSema(kReplyMbox, SEMA_USER_TEST);
  L_TASK_Start(UARTTASK);
  while (T_UART_bInitPeriodForTest()) usleep(1000);
  L_TASK_Start(ACCCOMM);
  while (!T_ACC_COMM_bRunningForTest() || !T_UART_bChannelIsOwned(1)) usleep(1000);
  std::thread(twin).detach();
  s_bReady = true;
  return true;
}

void BM_AccessoryTransaction(benchmark::State &state) {
  if (!setUp()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const MBOX mboxBus = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  std::vector<double> latenciesUs;
  U32 u32Errors = 0;
  for (auto _ : state) {
    const U64 u64Start = L_CLOCK_qwGetTimeInNans();
    U_ACCESSORY_vSendReceiveMessage(0, 0, mboxBus, kReplyMbox, 0x10, 1, BAROMETER_ADDRESS);
    void *pvMsg = nullptr;
    while ((pvMsg = L_MBOX_Receive(kReplyMbox)) == nullptr) L_SEMA_Wait(SEMA_USER_TEST);
    const double dUs = static_cast<double>(L_CLOCK_qwGetTimeInNans() - u64Start) / 1000.0;
    state.SetIterationTime(dUs / 1e6);
    latenciesUs.push_back(dUs);
    auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
    if (pMsg->error != ERROR_NO_ERROR) ++u32Errors;
    U_ACCESSORY_vReleaseReply(pMsg);
    while (TASK_u64SleepingUntilForTest(ACCCOMM) != 0 || L_SEMA_GetWaitingTaskID(SEMA_MBOX_ACC_COMM) != ACCCOMM) {
      usleep(200);  // the bus task's gap, outside the timing
    }
  }
  std::sort(latenciesUs.begin(), latenciesUs.end());
  double dSum = 0;
  for (double d : latenciesUs) dSum += d;
  if (!latenciesUs.empty()) {
    state.counters["mean_us"] = dSum / static_cast<double>(latenciesUs.size());
    state.counters["p99_us"] = latenciesUs[latenciesUs.size() * 99 / 100];
  }
  state.counters["wire_us"] = (std::strlen(kRequest) + std::strlen(kReply)) * 10 * 1e6 / 115200.0;
  state.counters["errors"] = u32Errors;
}
BENCHMARK(BM_AccessoryTransaction)->UseManualTime()->Iterations(2000);

}  // namespace
