// A full send ("Keep Data on this Unit") of 2,950 shared waypoints by the link's sync run against the link-box
// twin (tests/accessory/linkbox_twin.py) over its pseudo-terminal. The run's 70 ms tick is driven here, not waited
// for, and the twin answers as fast as it can; the wire is modelled: every character of a request and of its
// reply takes 86.8 us (115,200 baud), a write waits for the next tick of the run's period. The figure is the host
// time of the whole run (twin included); the counters give the model: wire_s (characters alone), model_s (wire
// and ticks), and the transactions, ticks and characters it counted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_sync.h"
#include "accessory/u_accessory.h"
#include "bench_data_dir.h"
#include "bench_waypoint.h"
#include "kernel/memory.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"

namespace {

BENCH_DATA_DIR s_dataDir;

constexpr U16 kWaypoints = 2950;
constexpr double kCharSeconds = 86.8e-6;

// The twin as a child: its log drained by a thread (it prints every request), endpoint A opened raw.
class Twin {
 public:
  Twin() {
    int anOut[2], anIn[2];
    if (pipe(anOut) != 0 || pipe(anIn) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(anOut[1], 1);
      dup2(anIn[0], 0);
      for (int nFd : {anOut[0], anOut[1], anIn[0], anIn[1]}) close(nFd);
      execl("/usr/bin/python3", "/usr/bin/python3", CORVAN_LINKBOX_TWIN, static_cast<char *>(nullptr));
      _exit(127);
    }
    close(anOut[1]);
    close(anIn[0]);
    m_nInput = anIn[1];
    FILE *pOut = fdopen(anOut[0], "r");
    char acLine[512];
    std::string sPty;
    while (sPty.empty() && std::fgets(acLine, sizeof acLine, pOut) != nullptr) {
      if (std::strncmp(acLine, "pty A ", 6) == 0) sPty.assign(acLine + 6, std::strcspn(acLine + 6, "\n"));
    }
    m_drain = std::thread([pOut] {
      char ac[4096];
      while (std::fgets(ac, sizeof ac, pOut) != nullptr) {
      }
      fclose(pOut);
    });
    if (sPty.empty()) return;
    m_nFd = open(sPty.c_str(), O_RDWR | O_NOCTTY);
    struct termios t;
    if (m_nFd >= 0 && tcgetattr(m_nFd, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(m_nFd, TCSANOW, &t);
    }
  }
  ~Twin() {
    if (m_nFd >= 0) close(m_nFd);
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_nInput >= 0) close(m_nInput);
    if (m_drain.joinable()) m_drain.join();
  }
  bool ready() const { return m_nFd >= 0; }
  // One request (address, function, fields); the reply's bytes without its LRC (empty when none came), and the
  // characters on the wire both ways.
  std::vector<U8> transact(const std::vector<U8> &request, U64 *pu64Chars) {
    char acFrame[2 * ACC_COMM_MAX_REQUEST + 8];
    const U32 u32Chars = ACC_COMM_u32FormatFrame(request.data(), static_cast<U32>(request.size()), acFrame);
    if (write(m_nFd, acFrame, u32Chars) != static_cast<ssize_t>(u32Chars)) return {};
    std::string sLine;
    while (sLine.empty() || sLine.back() != '\n') {
      struct pollfd tPoll = {m_nFd, POLLIN, 0};
      char ac[512];
      if (poll(&tPoll, 1, 60000) != 1) return {};
      const ssize_t n = read(m_nFd, ac, sizeof ac);
      if (n <= 0) return {};
      sLine.append(ac, static_cast<size_t>(n));
    }
    *pu64Chars += u32Chars + sLine.size();
    std::vector<U8> bytes;
    for (size_t i = 1; i + 4 < sLine.size(); i += 2) bytes.push_back(static_cast<U8>(std::stoul(sLine.substr(i, 2), nullptr, 16)));
    return bytes;
  }

 private:
  pid_t m_pid = -1;
  int m_nFd = -1, m_nInput = -1;
  std::thread m_drain;
};

struct Request {
  U32 u32Code;
  bool bWrite;
  U16 u16First;
  std::vector<U16> values;  // written values, or the count read
};
std::deque<Request> s_queue;
U32 s_u32PeriodMs = 500;

const GW_SYNC_PORT kPort = {
    .pfnRead = [](U32 u32Code, U32, U16 u16First, int nCount) {
      s_queue.push_back({u32Code, false, u16First, {static_cast<U16>(nCount)}});
    },
    .pfnWrite = [](U32 u32Code, U32, U16 u16First, const U16 *pu16, int nCount) {
      s_queue.push_back({u32Code, true, u16First, std::vector<U16>(pu16, pu16 + nCount)});
    },
    .pfnSendBuffer = [](U8 *pu8, U32 u32Code, U32) {
      std::vector<U16> values;
      for (int i = 0; i < pu8[5]; ++i) values.push_back(U_ACCESSORY_vExtractRegister(pu8 + 4, i));
      s_queue.push_back({u32Code, true, static_cast<U16>(pu8[2] << 8 | pu8[3]), values});
      H_MEMORY_vFree(pu8);
    },
    .pfnTimer = [](U32, U32 u32PeriodMs) { s_u32PeriodMs = u32PeriodMs; },
    .pfnSetLinkHeld = nullptr,
    .pfnStorageMessage = nullptr,
    .pfnTakeStorageStatus = nullptr,
    .pfnRemoteRouteRoom = [] { return 50; },
    .pfnRemoteOnLine = []() -> BOOLEAN { return FALSE; },
    .pfnRemoteParticipating = []() -> BOOLEAN { return FALSE; },
    .pfnLocalConnection = []() -> U32 { return NAVLINK_CONNECT_FULL; },
    .pfnEndParticipation = nullptr,
    .pfnConfirmFull = nullptr,
    .pfnRemoteSyncOver = nullptr,
};

bool bFillStore() {
  NAV_vClearTables();
  NAV_GROUP_vReset();
  T_NAV_NVRAM_vInit();
  T_NAV_TWR_vStatisticWaypointStore(FALSE);  // every slot open to shared waypoints
  for (U16 i = 0; i < kWaypoints; ++i) {
    const WAYPOINT w = BENCH_tWaypoint(i);
    if (T_NAV_u16WaypointAdd(&w, FALSE, FALSE) == 0xFFFF) return false;
  }
  return true;
}

void BM_LinkFullSend2950Waypoints(benchmark::State &state) {
  if (system("/usr/bin/python3 -c 'import pymodbus' 2> /dev/null") != 0) {
    state.SkipWithError("pymodbus is not installed");
    return;
  }
  if (!bFillStore()) {
    state.SkipWithError("the store refused a waypoint");
    return;
  }
  GW_SYNC_vSetPort(&kPort);
  GATEWAY_NAV_vSetParticipatingForTest(TRUE);
  U64 u64Chars = 0, u64Transactions = 0, u64Ticks = 0, u64WaypointWrites = 0;
  double dModel = 0;
  bool bFailed = false;
  std::unique_ptr<Twin> pTwin;
  for (auto _ : state) {
    state.PauseTiming();
    pTwin.reset();
    pTwin = std::make_unique<Twin>();
    Twin &twin = *pTwin;
    if (!twin.ready()) {
      state.SkipWithError("the twin did not start");
      break;
    }
    GW_SYNC_vResetForTest();
    s_queue.clear();
    u64Chars = u64Transactions = u64Ticks = u64WaypointWrites = 0;
    dModel = 0;
    state.ResumeTiming();

    T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_SEND);
    GW_SYNC_vTick();  // the start is taken up at a tick
    for (int nIdle = 0; nIdle < 3 && !bFailed;) {
      if (s_queue.empty()) {
        if (!T_GATEWAY_NAV_bLocalSyncInProgress()) break;
        // The next step waits for the run's next tick.
        const double dPeriod = s_u32PeriodMs / 1000.0;
        dModel = (std::floor(dModel / dPeriod + 1e-9) + 1) * dPeriod;
        ++u64Ticks;
        GW_SYNC_vTick();
        nIdle = s_queue.empty() ? nIdle + 1 : 0;
        continue;
      }
      const Request r = s_queue.front();
      s_queue.pop_front();
      const U64 u64Before = u64Chars;
      std::vector<U8> request = {GATEWAY_ADDRESS, static_cast<U8>(r.bWrite ? 16 : 3), static_cast<U8>(r.u16First >> 8),
                                 static_cast<U8>(r.u16First)};
      if (r.bWrite) {
        request.insert(request.end(), {0, static_cast<U8>(r.values.size()), static_cast<U8>(2 * r.values.size())});
        for (U16 u16 : r.values) request.insert(request.end(), {static_cast<U8>(u16 >> 8), static_cast<U8>(u16)});
      } else {
        request.insert(request.end(), {0, static_cast<U8>(r.values[0])});
      }
      const std::vector<U8> reply = twin.transact(request, &u64Chars);
      ++u64Transactions;
      dModel += static_cast<double>(u64Chars - u64Before) * kCharSeconds;
      if (r.bWrite && r.u16First == 369) ++u64WaypointWrites;
      if (reply.size() < 2 || reply[1] != request[1]) {
        bFailed = true;
        break;
      }
      std::vector<U16> registers;
      for (int i = 0; !r.bWrite && i < r.values[0] && 3u + 2u * i + 1 < reply.size(); ++i) {
        registers.push_back(U_ACCESSORY_vExtractRegister(reply.data(), i));
      }
      GW_SYNC_vReplyForTest(r.u32Code, registers);
    }
  }
  pTwin.reset();
  RAVENDOR_SYNC_RESULTS t{};
  if (bFailed || T_GATEWAY_NAV_bLocalSyncInProgress() || !T_GATEWAY_NAV_bGetSyncResults(&t) ||
      u64WaypointWrites != kWaypoints) {
    state.SkipWithError("the run did not send every waypoint");
  }
  state.counters["transactions"] = static_cast<double>(u64Transactions);
  state.counters["waypoint_writes"] = static_cast<double>(u64WaypointWrites);
  state.counters["ticks"] = static_cast<double>(u64Ticks);
  state.counters["chars"] = static_cast<double>(u64Chars);
  state.counters["wire_s"] = static_cast<double>(u64Chars) * kCharSeconds;
  state.counters["model_s"] = dModel;
  GW_SYNC_vResetForTest();
  GW_SYNC_vSetPort(nullptr);
  GATEWAY_NAV_vSetParticipatingForTest(FALSE);
}
BENCHMARK(BM_LinkFullSend2950Waypoints)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
