// How long a unit takes to see a second one: two `corvan` processes in two network namespaces, the first
// running and holding its own "client" service, then the second started; the time from that start to the line
// of the first that reports the second's "client" service appeared in its directory.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "namespaces.h"

namespace {

const char *const kAddress[2] = {"198.18.0.2", "198.18.0.3"};

std::string appeared(int n) {
  return "service directory: appeared (service=client),(instance=base),(address=" + std::string(kAddress[n]) + ")";
}

pid_t startUnit(NetNamespaces &spaces, int n, const std::string &sDir) {
  const std::string sData = sDir + "/unit" + std::to_string(n);
  mkdir(sData.c_str(), 0755);
  setenv("CORVAN_CWD", sData.c_str(), 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_NET_ADDRESS", kAddress[n], 1);
  setenv("CORVAN_TRANSDUCER", "0", 1);
  const pid_t pid = spaces.start(n, {CORVAN_BINARY, "nodisclaimer"}, sDir + "/out" + std::to_string(n));
  for (const char *pc : {"CORVAN_CWD", "CORVAN_HEADLESS", "CORVAN_NET_ADDRESS", "CORVAN_TRANSDUCER"}) unsetenv(pc);
  return pid;
}

void BM_SecondUnitSeenByTheFirst(benchmark::State &state) {
  for (auto _ : state) {
    NetNamespaces spaces;
    if (!spaces.ready() || !spaces.address(0, kAddress[0]) || !spaces.address(1, kAddress[1])) {
      state.SkipWithError(("no namespaces: " + spaces.error()).c_str());
      return;
    }
    char acDir[] = "/tmp/corvan-discovery-bench-XXXXXX";
    if (mkdtemp(acDir) == nullptr) {
      state.SkipWithError("no directory");
      return;
    }
    const std::string sDir = acDir;
    Child first{startUnit(spaces, 0, sDir)};
    std::string sText;
    if (!awaitText(sDir + "/out0", appeared(0), first.pid, &sText, 120)) {
      state.SkipWithError("the first unit never held its own service");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    Child second{startUnit(spaces, 1, sDir)};
    if (!awaitText(sDir + "/out0", appeared(1), first.pid, &sText, 120)) {
      state.SkipWithError("the first unit never saw the second");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (Child *pChild : {&second, &first}) {
      kill(pChild->pid, SIGTERM);
      pChild->finished();
    }
    std::filesystem::remove_all(sDir);
  }
}
BENCHMARK(BM_SecondUnitSeenByTheFirst)->UseManualTime()->Iterations(20)->Unit(benchmark::kSecond);

}  // namespace
