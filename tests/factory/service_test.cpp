// The service commands: the status line, the version, the chart check's latch, shell commands on the host, and
// the clearing of the owner and navigation data and of the whole settings store.
#include <filesystem>
#include <fstream>
#include <string>

#include "../navdata/group_fixture.h"
#include "factory/inlinetest_service.h"
#include "factory/inlinetest_state.h"
#include "factory_fixture.h"
#include "kernel/memory.h"
#include "kernel/task.h"
#include "platform/shell.h"
#include "run_apart.h"
#include "settings/nvram_task.h"
#include "settings/version.h"
#include "task_runner.h"

TEST_RUN_APART(FactoryClear);
TEST_RUN_APART(FactoryErase);

namespace {

namespace fs = std::filesystem;

struct Buffer {
  U8 au8[INLINETEST_BUFFER_SIZE] = {};
  explicit Buffer(const std::string &sData = "") { std::snprintf(text(), sizeof au8, "%s", sData.c_str()); }
  char *text() { return reinterpret_cast<char *>(au8); }
};

std::string run(TEST_FUNCTION *pfn, const std::string &sData = "") {
  Buffer buffer(sData);
  EXPECT_TRUE(pfn(buffer.au8));
  return buffer.text();
}

class FactoryService : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    T_INLINETEST_vResetState();
    H_SHELL_vClearRecord();
    unsetenv("CORVAN_FACTORY_SHELL");
  }
  static std::string statusLine() { return T_INLINETEST_pState()->acStartingTest; }
};

TEST_F(FactoryService, DisplayMessageShowsAtMost199CharactersAndEchoesAll) {
  const std::string sLong(300, 'x');
  EXPECT_EQ(run(T_INLINETEST_bDisplayMsg, sLong), sLong);
  EXPECT_EQ(statusLine(), sLong.substr(0, 199));
  EXPECT_FALSE(taken(SEMA_VIEW_UPDATE));  // shown at the next redraw
  EXPECT_EQ(run(T_INLINETEST_bDisplayMsg, ""), "");
  EXPECT_EQ(statusLine(), "Waiting for Test Command");
}

TEST_F(FactoryService, VersionAndGraphicsCore) {
  const char *pcVersion = reinterpret_cast<const char *>(VERSION_pversion_infoGetCurrentVersion()->version);
  EXPECT_EQ(run(T_INLINETEST_bReturnSoftwareVersion), std::string(pcVersion) + "\n\r");
  // The host's kernel log never names the unit's graphics core: the probe is recorded, not run.
  EXPECT_EQ(run(T_INLINETEST_bLinuxGPUCheck), "No GPU\n\r");
  EXPECT_STREQ(H_SHELL_pcRecorded(0), "dmesg | grep sgx");
}

TEST_F(FactoryService, ChartCheckAnswersAloneAndRunsNothingOnceVerified) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(T_INLINETEST_bChecksumMaps), "\n\r");
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("md5sum"), std::string::npos);
  // Not verified and no list: the check fails, the answer is the same and 'SNMV' stays FALSE.
  H_DATABASE_bUpdateValueBoolean(FCID("SNMV"), FALSE, P_NORMAL);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(T_INLINETEST_bChecksumMaps), "\n\r");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("md5sum -c"), std::string::npos);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SNMV"), 7), 0u);
}

TEST_F(FactoryService, ShellCommandRunsOnlyWhenTheHostAllowsIt) {
  const std::string sFile = data("touched");
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(T_INLINETEST_bLinuxCommand, "touch " + sFile), "Error in system command!\n\r");
  const std::string sOut = testing::internal::GetCapturedStdout();
  EXPECT_NE(sOut.find("Trying system command touch " + sFile), std::string::npos);
  EXPECT_NE(sOut.find("shell (not run on the host): touch " + sFile), std::string::npos);
  EXPECT_FALSE(fs::exists(sFile));
  EXPECT_EQ(H_SHELL_u32RecordedCount(), 1u);

  setenv("CORVAN_FACTORY_SHELL", "1", 1);
  EXPECT_EQ(run(T_INLINETEST_bLinuxCommand, "exit 1"), "Error in system command!\n\r");
  EXPECT_EQ(run(T_INLINETEST_bLinuxCommand, "touch " + sFile), "Command Completed Successfully!\n\r");
  EXPECT_TRUE(fs::exists(sFile));
  EXPECT_EQ(H_SHELL_u32RecordedCount(), 1u);
  unsetenv("CORVAN_FACTORY_SHELL");
}

// Starts the real settings task on this process's data directory.
void bootSettingsTask() {
  L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
  ASSERT_EQ(L_TASK_Start(NVRTASK), 0);
  while (!H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr)) usleep(1000);
}

// The owner data as the settings task keeps it.
PERSONALIZATION_DATA_BLOCK ownerData(CMD_ID cmd, const char *pcWrite = "") {
  static PERSONALIZATION_DATA_BLOCK s_block;
  s_block = PERSONALIZATION_DATA_BLOCK{};
  std::memcpy(&s_block, pcWrite, std::strlen(pcWrite));
  auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(H_MEMORY_pvMalloc(sizeof(MSG_READ_PERSONALIZED)));
  pMsg->Header.Cmd = cmd;
  pMsg->pPersonData = &s_block;
  EXPECT_EQ(L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_PERSONAL_DATA), 0);
  EXPECT_TRUE(pMsg->bSuccess);
  H_MEMORY_vFree(pMsg);
  return s_block;
}

class FactoryClear : public GroupTreeTest {
 protected:
  void SetUp() override {
    FACTORYTEST_sEnvironment();
    H_DATABASE_vInit();
    GroupTreeTest::SetUp();
  }
};

TEST_F(FactoryClear, ClearTwiceAcknowledgesAndEmptiesTheOwnerAndNavigationData) {
  bootSettingsTask();
  ownerData(CMD_ID_WRITE_PERSONALIZED, "Ann, Quay 4");
  buildRoot();
  ASSERT_NE(addWaypoint("Alpha", 100), NAV_LINK_NONE);
  std::string asReply[2];
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([&] {
    for (std::string &sReply : asReply) sReply = run(T_INLINETEST_bClearUserInfo);
  });
  EXPECT_EQ(asReply[0], "#ACK\n\r");
  EXPECT_EQ(asReply[1], "#ACK\n\r");
  const PERSONALIZATION_DATA_BLOCK block = ownerData(CMD_ID_READ_PERSONALIZED);
  const PERSONALIZATION_DATA_BLOCK empty{};
  EXPECT_EQ(std::memcmp(&block, &empty, sizeof block), 0);
  for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; n++) {
    if (slot(n).u8Status == WP_STATUS_NORMAL) ADD_FAILURE() << "waypoint " << n << " " << slot(n).sName;
  }
}

TEST_F(FactoryClear, ClearWithoutTheSettingsTaskStillEmptiesTheNavigationData) {
  buildRoot();
  ASSERT_NE(addWaypoint("Alpha", 100), NAV_LINK_NONE);
  std::string sReply;
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([&] { sReply = run(T_INLINETEST_bClearUserInfo); });
  EXPECT_EQ(sReply, "#ACK\n\r");
  for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; n++) EXPECT_NE(slot(n).u8Status, WP_STATUS_NORMAL) << n;
}

class FactoryErase : public FactoryTest {};

TEST_F(FactoryErase, EraseLeavesFreshSettingsAndEmptyStores) {
  bootSettingsTask();
  H_DATABASE_bUpdateEverythingU32(FCID("SXYZ"), 42, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  ownerData(CMD_ID_WRITE_PERSONALIZED, "Ann");
  SONAR_DATA_BLOCK sonar{};
  sonar.data[0] = 30;
  ASSERT_TRUE(U_INLINETEST_bWriteSonarData(&sonar));
  T_NAV_NVRAM_vInit();
  std::ofstream(data("wpts/3")) << "a saved waypoint";
  // The view and display tasks stay; this task's key too.
  H_DATABASE_bUpdateEverythingU32(FCID("TTST"), M_INLINETEST, P_TESTMODE, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  T_INLINETEST_pState()->eCurrentTest = TESTING_SPEED;
  ASSERT_TRUE(fs::exists(data("sonar.dat")));
  ASSERT_TRUE(fs::exists(data("personal.dat")));

  std::string sReply = "unset";
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([&] { sReply = run(T_INLINETEST_bHandleScratchNVR); });
  EXPECT_EQ(sReply, "");
  EXPECT_FALSE(fs::exists(data("sonar.dat")));
  EXPECT_FALSE(fs::exists(data("personal.dat")));
  EXPECT_TRUE(fs::exists(data("nvr_statbit.dat")));
  EXPECT_TRUE(fs::exists(data("nvr_entries.dat")));
  for (const char *pc : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
    EXPECT_TRUE(fs::is_directory(data(pc))) << pc;
    EXPECT_TRUE(fs::is_empty(data(pc))) << pc;
  }
  EXPECT_STREQ(T_INLINETEST_pState()->acStartingTest, "NVR Erased");
  EXPECT_EQ(T_INLINETEST_pState()->eCurrentTest, WAITING_FOR_TEST);
  EXPECT_TRUE(taken(SEMA_VIEW_UPDATE));
}

}  // namespace
