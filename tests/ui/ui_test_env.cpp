#include "ui_test_env.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/sema.h"

namespace {
// Before main: fatal errors write FATAL.LOG into a directory of this process, never into /usr/corvan. It goes at
// exit: thousands of test runs would otherwise leave as many directories behind.
struct UiTestDirectory {
  std::string dir;
  pid_t owner = getpid();
  UiTestDirectory() {
    char acTemplate[] = "/tmp/corvan-ui-test-XXXXXX";
    const char *pcDir = mkdtemp(acTemplate);
    if (pcDir == nullptr) std::abort();
    dir = pcDir;
    setenv("CORVAN_CWD", pcDir, 1);
    setenv("CORVAN_TMP", (dir + "/scratch").c_str(), 1);
  }
  ~UiTestDirectory() {
    // A forked child shares this object: only the process that made the directory removes it.
    if (getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};
const UiTestDirectory s_directory;
}  // namespace

bool UI_bTakeSignal(int sema) {
  if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
  L_SEMA_Wait(sema);
  return true;
}
