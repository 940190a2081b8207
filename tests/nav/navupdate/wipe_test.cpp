// The wipe of the navigation store, in a child process: the formatting notice, the keyboard task ended after one
// second, the store directories made again empty, the tasks shut down but the view and display tasks, status 5.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/task.h"
#include "kernel_test_util.h"
#include "nav/nav_notices.h"
#include "nav/track_ops.h"
#include "navdata/files/nav_nvram.h"
#include "platform/datadir.h"
#include "update_fixture.h"

namespace {

namespace fs = std::filesystem;

// Mailboxes no task of the unit uses in a test process.
constexpr MBOX kViewBox = M_SOCKET, kDisplayBox = M_XID, kOtherBox = M_SLPCLIENT2, kNvramBox = M_MSSUPDATER,
               kKeyboardBox = M_MSS_CONTROL;
const char *const kStoreDirs[] = {"wpts", "routes", "tracks", "cr_track", "wendrixs"};

std::atomic<bool> s_bOtherTold{false}, s_bNvramTold{false};
std::string s_sReport;

fs::path dataDir() { return fs::path(L_UTILS_cpGetPathnamePtr()); }

void publish(const char *pcKey, MBOX mbox) {
  H_DATABASE_bUpdateEverythingU32(NAV_fcid(pcKey), static_cast<U32>(mbox), P_NORMAL, D_MAILBOX, nullptr,
                                  DB_NO_TIMEOUT);
}

void acknowledging(MBOX mbox, std::atomic<bool> *pbTold) {
  for (;;) {
    void *pv = L_MBOX_ReceiveWait(mbox);
    if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_SHUTDOWN) *pbTold = true;
    H_MEMORY_vDumpMail(pv);
  }
}
void otherTask() { acknowledging(kOtherBox, &s_bOtherTold); }
void nvramTask() { acknowledging(kNvramBox, &s_bNvramTold); }
void keyboardTask() {
  for (;;) L_MBOX_ReceiveWait(kKeyboardBox);
}

// What a mailbox holds: "layer N by-all notice" per register message, "shutdown" per shut-down.
std::string held(MBOX mbox) {
  std::string s;
  while (void *pv = L_MBOX_Receive(mbox)) {
    const auto *pMsg = static_cast<GENERIC_MESSAGE *>(pv);
    if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
      const auto *p = static_cast<const MSG_REGISTER_LAYER *>(pv);
      s += "layer " + std::to_string(p->layer) + (p->where_used == USED_BY_ALL ? " by-all" : "") +
           (p->pDrawFunction == T_NAV_vBusyFormatNoticeDisplay ? " notice" : "") + ";";
    } else if (pMsg->Cmd == CMD_ID_SHUTDOWN) {
      s += "shutdown;";
    } else {
      s += "cmd " + std::to_string(pMsg->Cmd) + ";";
    }
  }
  return s;
}

// Runs last in the child, at the process end: what the wipe left, into the report file.
void report() {
  std::ostringstream os;
  os << s_sReport;
  os << "view: " << held(kViewBox) << "\n";
  os << "display: " << held(kDisplayBox) << "\n";
  os << "keyboard: " << held(kKeyboardBox) << (L_TASK_WaitEnd(KBDTASK, 0) == 0 ? " ended" : " running") << "\n";
  os << "other told: " << s_bOtherTold.load() << ", nvram told: " << s_bNvramTold.load() << "\n";
  for (const char *pc : kStoreDirs) {
    const fs::path dir = dataDir() / pc;
    os << pc << ": " << (fs::is_directory(dir) ? (fs::is_empty(dir) ? "empty" : "not empty") : "missing") << "\n";
  }
  std::ofstream(dataDir() / "wipe-report.txt") << os.str();
}

void startTask(TASK task, void (*pfnEntry)(void)) {
  TEST_vSetEntry(task, pfnEntry);
  ASSERT_EQ(L_TASK_Start(task), 0);
}

void wipeInChild() {
  publish("TVUE", kViewBox);
  publish("TDSP", kDisplayBox);
  publish("TKBD", kKeyboardBox);
  publish("TNVR", kNvramBox);
  publish("TOTH", kOtherBox);
  publish("TALR", kOtherBox);  // the fixture's dummy alarm box would never acknowledge the shut-down
  startTask(KBDTASK, keyboardTask);
  startTask(MSSBCASTTASK, otherTask);
  startTask(MSSUPDATERTASK, nvramTask);
  LOG_vAddExitHook(report);
  TEST_vSetEntry(NAVTASK, [] { T_NAV_bWipeFlash(); });
  ASSERT_EQ(L_TASK_Start(NAVTASK), 0);
  TEST_vWaitFor([] { return TASK_u64SleepingUntilForTest(NAVTASK) != 0; });
  struct timespec tNow{};
  PLATFORM_CLOCK_vNow(&tNow);
  const U64 u64Now = static_cast<U64>(tNow.tv_sec) * 1000000000ull + static_cast<U64>(tNow.tv_nsec);
  s_sReport += "sleeps ms: " + std::to_string((TASK_u64SleepingUntilForTest(NAVTASK) - u64Now) / 1000000) + "\n";
  s_sReport += std::string("keyboard while the notice shows: ") +
               (L_TASK_WaitEnd(KBDTASK, 0) == 0 ? "ended" : "running") + "\n";
  std::error_code ec;
  s_sReport += std::string("store kept while sleeping: ") +
               (fs::exists(dataDir() / "tracks" / "3", ec) ? "yes" : "no") + "\n";
  PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
  for (;;) pause();  // the wipe ends the process
}

TEST_F(UpdateTest, WipeFormatsTheStoreAndEndsWithStatus5) {
  for (const char *pc : kStoreDirs) fs::remove_all(dataDir() / pc);
  fs::remove(dataDir() / "wipe-report.txt");
  T_NAV_NVRAM_vInit();
  std::ofstream(dataDir() / "tracks" / "3") << "a saved track";
  std::ofstream(dataDir() / "cr_track" / "track.2") << "ring";
  EXPECT_EXIT(wipeInChild(), ::testing::ExitedWithCode(5), "");
  std::ifstream in(dataDir() / "wipe-report.txt");
  const std::string sReport((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(sReport,
            "sleeps ms: 1000\n"
            "keyboard while the notice shows: running\n"
            "store kept while sleeping: yes\n"
            "view: layer 293 by-all notice;\n"
            "display: \n"
            "keyboard:  ended\n"
            "other told: 1, nvram told: 1\n"
            "wpts: empty\nroutes: empty\ntracks: empty\ncr_track: empty\nwendrixs: empty\n");
}

}  // namespace
