// The autopilot link task running as task 68 on the test clock, with the routing double and a fake interface:
// its settings, the silence watch, the service announcement and the notices that become motor commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_task.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/timer.h"
#include "kernel_test_util.h"
#include "net/ethernet_standin.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "settings/database.h"
#include "util/convert.h"
#include "vantrel_support.h"

namespace {

TEST_RUN_APART(VantrelTask);

struct Announcement {
  std::string sLanguage, sUrl, sAttributes;
  U16 u16Lifetime;
};
std::vector<Announcement> s_announcements;

int recordAnnouncement(const char *pcLanguage, const char *pcUrl, U16 u16Lifetime, const char *pcAttributes) {
  s_announcements.push_back({pcLanguage, pcUrl, pcAttributes, u16Lifetime});
  return 0;
}

constexpr U32 kMotor = 0x0700A8C0u;  // 192.168.0.7

class VantrelTask : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    // Death-test children write FATAL.LOG where the parent reads it.
    if (const char *pcDir = getenv("CORVAN_VANTREL_TEST_DIR")) {
      m_sDataDir = pcDir;
    } else {
      m_sDataDir = TEST_dataDirectory();
      setenv("CORVAN_VANTREL_TEST_DIR", m_sDataDir.c_str(), 1);
    }
    setenv("CORVAN_CWD", m_sDataDir.c_str(), 1);
    H_DATABASE_vInit();
    T_VANTREL_vResetForTest();
    s_announcements.clear();
    T_VANTREL_vSetServiceRegistrar(recordAnnouncement);
    TEST_vInstallVantrelTestKey();
    ETHERNET_STANDIN_vSetInterface(0, FALSE, FALSE);
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 777000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    if (m_bStarted) {
      L_TASK_Terminate(VANTRELTASK);
      TEST_vWaitFor([] { return L_TASK_WaitEnd(VANTRELTASK, 0) == 0; });
      while (void *pv = L_MBOX_Receive(M_VANTREL)) H_MEMORY_vDumpMail(pv);
      L_SEMA_SetPending(SEMA_MBOX_VANTREL);
      L_SEMA_SetPending(SEMA_TIMER_VANTREL);
    }
    T_VANTREL_vResetForTest();
    T_VANTREL_vSetServiceRegistrar(nullptr);
    TEST_takeSent();
  }
  void start() {
    m_bStarted = true;
    ERC erc;
    while ((erc = L_TASK_Start(VANTRELTASK)) == -lsTASK_START) usleep(200);
    ASSERT_EQ(erc, 0);
    MBOX mbox = 0;
    TEST_vWaitFor([&] { return H_DATABASE_bFetchMailbox(FCID("TVN2"), &mbox) == TRUE; });
    post(CMD_ID_RUN_SYSTEM);
  }
  // Waits until the task has handled everything sent so far.
  static void settle(U32 u32Steps) {
    TEST_vWaitFor([&] { return T_VANTREL_u32StepsForTest() >= u32Steps; });
  }
  void post(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = cmd;
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    ASSERT_EQ(L_MBOX_Send(M_VANTREL, pMsg, NORMAL_PRIORITY, 0), 0);
    settle(u32Before + 1);
  }
  // Seconds of the 1 s tick, each handled before the next.
  static void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      const U32 u32Before = T_VANTREL_u32StepsForTest();
      PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
      TIMER_vSyncForTest();
      settle(u32Before + 1);
    }
  }
  static void receive(GMSG_ID_TYPE id, const void *pv, U32 u32Size) {
    GMSG_ADDRESS motor;
    GMSG_vMakeSocketAddress(&motor, kMotor, 50945);
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    GMSG_DOUBLE_vInjectReceive(M_VANTREL, &motor, id, pv, u32Size);
    settle(u32Before + 1);
  }
  void connectMotor() {
    ETHERNET_STANDIN_vSetInterface(0x0200A8C0u, TRUE, FALSE);
    seconds(1);  // announced: the map is registered
    const tag_GMSG_VANTREL_REGISTER reg = {0x02010000, 50945};
    receive(GMSG_ID_VANTREL_REGISTER, &reg, sizeof reg);
    ASSERT_TRUE(T_VANTREL_bIsUnitFound());
    TEST_takeSent();
  }
  bool m_bStarted = false;
  std::string m_sDataDir;
};

TEST_F(VantrelTask, StartUpCreatesTheSettingsWithTheirDefaults) {
  start();
  const float fFt = static_cast<float>(dConvertToInternal(1.0, D_DISTANCE, U_FEET));
  struct Case {
    const char *pcKey;
    float fValue;
  } floats[] = {{"SIBT", 528 * fFt}, {"SIAA", 50 * fFt}, {"SIOC", 50 * fFt}};
  for (const Case &c : floats) {
    float f = 0;
    const char acKey[5] = {c.pcKey[0], c.pcKey[1], c.pcKey[2], c.pcKey[3], 0};
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID(acKey), &f, nullptr, nullptr)) << c.pcKey;
    EXPECT_FLOAT_EQ(f, c.fValue) << c.pcKey;
  }
  for (const auto &[pcKey, u32Value] : {std::pair<const char *, U32>{"SICT", 777000}, {"IDWP", 0xFFFF},
                                        {"SATO", 1}, {"SINE", 1}, {"SIUF", 0}, {"IPUF", 0}}) {
    const char acKey[5] = {pcKey[0], pcKey[1], pcKey[2], pcKey[3], 0};
    U32 u32 = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr)) << pcKey;
    EXPECT_EQ(u32, u32Value) << pcKey;
  }
}

TEST_F(VantrelTask, AStatusEvery19SecondsKeepsTheMotorAnd20SilentSecondsLoseIt) {
  start();
  connectMotor();
  const tag_MSG_VANTREL_STATUS status = {2, 0, 0, 1, 4, 90};
  for (int i = 0; i < 3; ++i) {
    seconds(19);
    receive(GMSG_ID_VANTREL_STATUS_REPORT, &status, sizeof status);
    EXPECT_TRUE(T_VANTREL_bIsUnitFound()) << i;
  }
  seconds(19);
  EXPECT_TRUE(T_VANTREL_bIsUnitFound());
  GMSG_ADDRESS gone[4];
  EXPECT_EQ(GMSG_DOUBLE_u32TakeDisconnects(gone, 4), 0u);
  seconds(1);
  EXPECT_FALSE(T_VANTREL_bIsUnitFound());
  ASSERT_EQ(GMSG_DOUBLE_u32TakeDisconnects(gone, 4), 1u);
  EXPECT_EQ(gone[0].uAddr.SocketAddress.u32Address, kMotor);
  U32 u32 = 1;
  H_DATABASE_bFetchU32(FCID("IPUF"), &u32, nullptr, nullptr);
  EXPECT_EQ(u32, 0u);
}

TEST_F(VantrelTask, TheServiceIsAnnouncedOnTheInterfaceOrItsAliasAndAgainWhenTheAddressChanges) {
  start();
  seconds(2);
  EXPECT_TRUE(s_announcements.empty()) << "no interface, no announcement";
  EXPECT_EQ(GMSG_DOUBLE_pMap(M_VANTREL), nullptr);
  struct Case {
    U32 u32Address;
    BOOLEAN bOnAlias;
    const char *pcUrl;  // nullptr: no new announcement
  } cases[] = {{0x0200A8C0u, FALSE, "service:Vantrel.dravemont://192.168.0.2:50944"},
               {0x0200A8C0u, FALSE, nullptr},
               {0x0300A8C0u, TRUE, "service:Vantrel.dravemont://192.168.0.3:50944"},
               {0x0501FEA9u, FALSE, "service:Vantrel.dravemont://169.254.1.5:50944"}};
  for (const Case &c : cases) {
    const size_t szBefore = s_announcements.size();
    ETHERNET_STANDIN_vSetInterface(c.u32Address, TRUE, c.bOnAlias);
    seconds(1);
    if (c.pcUrl == nullptr) {
      EXPECT_EQ(s_announcements.size(), szBefore);
      continue;
    }
    ASSERT_EQ(s_announcements.size(), szBefore + 1) << c.pcUrl;
    const Announcement &a = s_announcements.back();
    EXPECT_EQ(a.sUrl, c.pcUrl);
    EXPECT_EQ(a.u16Lifetime, 0xFFFF);
    EXPECT_EQ(a.sAttributes, "(SupportsOskarne=true)");
    EXPECT_EQ(a.sLanguage, "en");
    EXPECT_EQ(GMSG_DOUBLE_pMap(M_VANTREL), s_VANTREL_MsgMapInfo);
  }
}

TEST_F(VantrelTask, PropellerNoticesBecomeMotorCommands) {
  start();
  connectMotor();
  const U8 au8Key[16] = {9};
  U_VNCRYPT_vSetDataKey(au8Key);
  struct Case {
    const char *pcKey;
    DB_DATA_TYPE value;
    U32 u32Command, u32Param;
  } cases[] = {{"IPPT", {.fVal = 2.5f}, VN_CMD_SET_THRUST, 5},   {"IPPT", {.fVal = 1.25f}, VN_CMD_SET_THRUST, 2},
               {"IPPT", {.fVal = 1.75f}, VN_CMD_SET_THRUST, 4},  {"IPRP", {.u32Val = 0x1FF}, VN_CMD_SET_PROP, 0xFFFFFFFF},
               {"IPRP", {.u32Val = 1}, VN_CMD_SET_PROP, 1}};
  for (const Case &c : cases) {
    const char acKey[5] = {c.pcKey[0], c.pcKey[1], c.pcKey[2], c.pcKey[3], 0};
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    H_DATABASE_bUpdateValue(FCID(acKey), c.value, P_NORMAL);
    settle(u32Before + 1);
    const auto sent = TEST_takeSent();
    ASSERT_EQ(sent.size(), 1u) << c.pcKey;
    EXPECT_EQ(sent[0].MsgId, GMSG_ID_VANTREL_COMMAND);
    EXPECT_EQ(sent[0].Address.uAddr.SocketAddress.u32Address, kMotor);
    auto *pCommand = static_cast<tag_MSG_VANTREL_CMD *>(GMSG_DOUBLE_pvRebuild(&DT_VANTREL_COMMAND, sent[0].whole));
    ASSERT_NE(pCommand, nullptr);
    EXPECT_EQ(pCommand->u32Command, c.u32Command) << c.pcKey;
    EXPECT_EQ(pCommand->u32CmdParam1, c.u32Param) << c.pcKey;
    DT_VANTREL_COMMAND.pfDeallocate(pCommand, TRUE, &DT_VANTREL_COMMAND);
  }
}

class VantrelTaskDeathTest : public VantrelTask {};

TEST_F(VantrelTaskDeathTest, ASecondOwnerOfTheMailboxKeyIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  H_DATABASE_bUpdateEverythingU32(FCID("TVN2"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(T_VANTREL_vStartUp(), ::testing::ExitedWithCode(10), "");
  std::ifstream in(m_sDataDir + "/FATAL.LOG");
  const std::string sLog{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(sLog.find("Somebody else registered the VANTREL Task Mailbox"), std::string::npos) << sLog;
}

}  // namespace

namespace {

// Synchronised settings go to the motor as configuration items, time-stamped with "IDTM".
TEST_F(VantrelTask, SettingChangesBecomeConfigurationItems) {
  start();
  connectMotor();
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), 888000, P_NORMAL);
  float fBits = 12.5f;
  U32 u32Bits = 0;
  memcpy(&u32Bits, &fBits, 4);
  struct Case {
    const char *pcKey;
    DB_DATA_TYPE value;
    U32 u32Sent;
  } cases[] = {{"SIAA", {.fVal = 12.5f}, u32Bits},  {"SATO", {.u32Val = 0x102}, 2},
               {"SIBT", {.fVal = 100.5f}, 100500}, {"SIAU", {.u32Val = 0x101}, 1},
               {"SINC", {.u32Val = 3}, 3}};
  for (const Case &c : cases) {
    const char acKey[5] = {c.pcKey[0], c.pcKey[1], c.pcKey[2], c.pcKey[3], 0};
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    H_DATABASE_bUpdateValue(FCID(acKey), c.value, P_NORMAL);
    settle(u32Before + 1);
    const auto sent = TEST_takeSent();
    ASSERT_EQ(sent.size(), 1u) << c.pcKey;
    const auto *pItem = reinterpret_cast<const tag_MSG_VANTREL_CFGITEM *>(sent[0].aBody);
    EXPECT_EQ(sent[0].MsgId, GMSG_ID_VANTREL_CONFIG_ITEM);
    EXPECT_EQ(pItem->u32TimeStamp, 888000u);
    EXPECT_EQ(pItem->tConfigId, FCID(acKey));
    EXPECT_EQ(pItem->u32ConfigValu, c.u32Sent) << c.pcKey;
  }
  U32 u32Stamp = 0;
  H_DATABASE_bFetchU32(FCID("SICT"), &u32Stamp, nullptr, nullptr);
  EXPECT_EQ(u32Stamp, 888000u);
}

}  // namespace

namespace {

// Requests of other tasks: without a motor only recording is carried out (the others are dropped, their blocks
// freed); with one, stow, deploy and pause go out as commands without parameter.
TEST_F(VantrelTask, RequestsAreGatedByTheConnection) {
  start();
  auto request = [](U32 u32Command) {
    auto *pMsg = static_cast<VANTREL_DATA_MSG *>(H_MEMORY_pvCalloc(1, sizeof(VANTREL_DATA_MSG)));
    pMsg->msg.Cmd = CMD_ID_VANTREL;
    pMsg->eVantrelCmd = u32Command;
    pMsg->pMsgData = H_MEMORY_pvMalloc(32);
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    ASSERT_EQ(L_MBOX_Send(M_VANTREL, pMsg, NORMAL_PRIORITY, 0), 0);
    settle(u32Before + 1);
  };
  for (U32 u32Command : {U32{VN_CMD_GOTO_WAYPOINT}, U32{VN_CMD_STOW_MOTOR}, U32{VN_CMD_QUERY_SW}}) {
    request(u32Command);
    EXPECT_TRUE(TEST_takeSent().empty()) << u32Command;
  }
  connectMotor();
  const U8 au8Key[16] = {3};
  U_VNCRYPT_vSetDataKey(au8Key);
  for (U32 u32Command : {U32{VN_CMD_STOW_MOTOR}, U32{VN_CMD_DEPLOY_MOTOR}, U32{VN_CMD_PAUSE_STOWDEPLOY}}) {
    request(u32Command);
    const auto sent = TEST_takeSent();
    ASSERT_EQ(sent.size(), 1u) << u32Command;
    auto *pCommand = static_cast<tag_MSG_VANTREL_CMD *>(GMSG_DOUBLE_pvRebuild(&DT_VANTREL_COMMAND, sent[0].whole));
    ASSERT_NE(pCommand, nullptr);
    EXPECT_EQ(pCommand->u32Command, u32Command);
    EXPECT_EQ(pCommand->u32CmdParam1, 0u);
    DT_VANTREL_COMMAND.pfDeallocate(pCommand, TRUE, &DT_VANTREL_COMMAND);
  }
}

}  // namespace
