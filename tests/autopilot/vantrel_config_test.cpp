// Registration and the shared settings: the start-up exchange for newer and older motors, the configuration list
// of the first and later sessions, configuration items from the motor, software versions and screen pictures.
#include "autopilot/vantrel_config.h"
#include "card/mmc.h"
#include "vantrel_task_fixture.h"

namespace {

class VantrelConfig : public VantrelTask {
 protected:
  void registerMotor(U32 u32Version) {
    ETHERNET_DOUBLE_vSetInterface(0x0200A8C0u, TRUE, FALSE);
    seconds(1);
    const tag_GMSG_VANTREL_REGISTER reg = {u32Version, 50945};
    receive(GMSG_ID_VANTREL_REGISTER, &reg, sizeof reg);
  }
  static std::vector<GMSG_ID_TYPE> ids(const std::vector<GMSG_DOUBLE_SENT> &sent) {
    std::vector<GMSG_ID_TYPE> out;
    for (const GMSG_DOUBLE_SENT &s : sent) out.push_back(s.MsgId);
    return out;
  }
  // The keys and values of the start-up configuration list among the sends.
  static std::vector<std::pair<std::string, U32>> configList(const std::vector<GMSG_DOUBLE_SENT> &sent) {
    std::vector<std::pair<std::string, U32>> out;
    for (const GMSG_DOUBLE_SENT &s : sent) {
      if (s.MsgId != GMSG_ID_VANTREL_STARTUP_CONFIG) continue;
      auto *pList = static_cast<tag_MSG_VANTREL_CFGLIST *>(GMSG_DOUBLE_pvRebuild(&DT_VANTREL_CFGLIST, s.whole));
      const auto *pItems = static_cast<const tag_MSG_VANTREL_DBCONFIG *>(pList->daConfigItems.pvElements);
      for (U32 i = 0; i < pList->nNumberConfig; ++i) {
        out.emplace_back(std::string(reinterpret_cast<const char *>(&pItems[i].tConfigId), 4), pItems[i].u32ConfigValu);
      }
      DT_VANTREL_CFGLIST.pfDeallocate(pList, TRUE, &DT_VANTREL_CFGLIST);
    }
    return out;
  }
  static U32 u32(const char (&acKey)[5]) {
    U32 u32Value = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(acKey), &u32Value, nullptr, nullptr);
    return u32Value;
  }
};

TEST_RUN_APART(VantrelConfig);

TEST_F(VantrelConfig, ANewerMotorConnectsAfterItsInitListAndTheFirstSessionSends17ItemsALater8) {
  start();
  const U32 u32Before = T_VANTREL_u32StepsForTest();
  H_DATABASE_bUpdateValueFloat(FCID("SIBT"), 100.5678f, P_NORMAL);
  settle(u32Before + 1);  // the task hears the change
  registerMotor(0x02020000);
  EXPECT_FALSE(T_VANTREL_bIsUnitFound());
  auto sent = TEST_takeSent();
  ASSERT_EQ(ids(sent), (std::vector<GMSG_ID_TYPE>{GMSG_ID_VANTREL_REGISTER_ACK, GMSG_ID_VANTREL_SWUPDATE,
                                                  GMSG_ID_VANTREL_SWUPDATE, GMSG_ID_VNTL_MOTOR_INIT}));
  EXPECT_EQ(*reinterpret_cast<const U32 *>(sent[0].aBody), 514u);
  EXPECT_EQ(reinterpret_cast<const tag_MSG_VANTREL_SWUPD *>(sent[1].aBody)->u8FileId, 'R');
  EXPECT_EQ(reinterpret_cast<const tag_MSG_VANTREL_SWUPD *>(sent[2].aBody)->u8FileId, 'C');
  EXPECT_EQ(reinterpret_cast<const tag_MSG_VANTREL_SWUPD *>(sent[2].aBody)->u16Version, 0xFFFF);
  EXPECT_EQ(*reinterpret_cast<const U32 *>(sent[3].aBody), 0u);

  tag_MSG_VANTREL_DBCONFIG aInit[] = {{FCID("IIMS"), 3}, {FCID("IIPL"), 1}, {FCID("IIMT"), 2}, {FCID("XXXX"), 9}};
  // The count names one item more than the list holds: only the held ones are read.
  const tag_MSG_VANTREL_CFGLIST init = {0, 5, {4, aInit}};
  receiveSerialised(GMSG_ID_VNTL_MOTORINIT_ACK, &DT_VANTREL_CFGLIST, &init);
  ASSERT_TRUE(T_VANTREL_bIsUnitFound());
  EXPECT_EQ(u32("IPMS"), 3u);
  EXPECT_EQ(u32("IPPL"), 1u);
  EXPECT_EQ(u32("IPNE"), 0u) << "the propeller is locked out";
  EXPECT_EQ(T_VANTREL_u32GetMotorType(), 2u);
  const std::vector<std::pair<std::string, U32>> first = configList(TEST_takeSent());
  const std::vector<std::string> kFirstKeys = {"SWID", "SIID", "SIAA", "SIOC", "SINC", "SATO", "SLNG", "SDST", "SLTZ",
                                               "SUDP", "SUDS", "SUTE", "SUSP", "SIDF", "SITF", "SIAP", "SIBT"};
  std::vector<std::string> keys;
  for (const auto &item : first) keys.push_back(item.first);
  EXPECT_EQ(keys, kFirstKeys);
  EXPECT_EQ(first.back().second, 100567u) << "SIBT x 1000, truncated";

  seconds(20);
  ASSERT_FALSE(T_VANTREL_bIsUnitFound());
  TEST_takeSent();
  const tag_GMSG_VANTREL_REGISTER reg = {0x0201FFFF, 50945};
  receive(GMSG_ID_VANTREL_REGISTER, &reg, sizeof reg);
  EXPECT_TRUE(T_VANTREL_bIsUnitFound()) << "an older motor counts as connected at once";
  keys.clear();
  for (const auto &item : configList(TEST_takeSent())) keys.push_back(item.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"SWID", "SIID", "SATO", "SIAA", "SINC", "SIOC", "SIAP", "SIBT"}));
}

// Items from the motor are written without a change notice going back; only the shared keys are taken.
TEST_F(VantrelConfig, ConfigurationFromTheMotorIsStoredWithoutAnEchoAndOnlyForSharedKeys) {
  start();
  connectMotor();
  float fAlarm = 30.25f;
  U32 u32AlarmBits = 0;
  std::memcpy(&u32AlarmBits, &fAlarm, 4);
  const tag_MSG_VANTREL_CFGITEM items[] = {{1001, FCID("SIAA"), u32AlarmBits},
                                           {1002, FCID("SIBT"), 100500},
                                           {1003, FCID("SLNG"), 2},
                                           {1004, FCID("TVN2"), 5}};
  for (const tag_MSG_VANTREL_CFGITEM &item : items) {
    receive(GMSG_ID_VANTREL_CONFIG_ITEM, &item, sizeof item);
    EXPECT_EQ(ids(TEST_takeSent()), (std::vector<GMSG_ID_TYPE>{GMSG_ID_VANTREL_ACK}));
  }
  float f = 0;
  H_DATABASE_bFetchFloat(FCID("SIAA"), &f, nullptr, nullptr);
  EXPECT_EQ(f, 30.25f);
  H_DATABASE_bFetchFloat(FCID("SIBT"), &f, nullptr, nullptr);
  EXPECT_FLOAT_EQ(f, 100.5f);
  EXPECT_EQ(u32("SLNG"), 2u);
  EXPECT_EQ(u32("TVN2"), static_cast<U32>(M_VANTREL)) << "a task mailbox is not the motor's to set";
  EXPECT_EQ(u32("SICT"), 1003u);

  tag_MSG_VANTREL_DBCONFIG aList[] = {{FCID("SIBT"), 2000}, {FCID("SINC"), 3}, {FCID("IPUF"), 0}};
  const tag_MSG_VANTREL_CFGLIST list = {2002, 3, {3, aList}};
  receiveSerialised(GMSG_ID_VANTREL_CONFIG_LIST, &DT_VANTREL_CFGLIST, &list);
  EXPECT_EQ(ids(TEST_takeSent()), (std::vector<GMSG_ID_TYPE>{GMSG_ID_VANTREL_ACK}));
  H_DATABASE_bFetchFloat(FCID("SIBT"), &f, nullptr, nullptr);
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_EQ(u32("SINC"), 3u);
  EXPECT_EQ(u32("IPUF"), 1u);
  EXPECT_EQ(u32("SICT"), 2002u);

  // The notice is back on: the user's next change goes to the motor.
  const U32 u32Before = T_VANTREL_u32StepsForTest();
  H_DATABASE_bUpdateValueU32(FCID("SINC"), 2, P_NORMAL);
  settle(u32Before + 1);
  EXPECT_EQ(ids(TEST_takeSent()), (std::vector<GMSG_ID_TYPE>{GMSG_ID_VANTREL_CONFIG_ITEM}));
}

TEST_F(VantrelConfig, SoftwareVersionsAndARemoteReportingZeroReadsOne) {
  start();
  connectMotor();
  struct Case {
    tag_MSG_VANTREL_SWUPD update;
    U16 u16Controller, u16Remote;
  } cases[] = {{{VANTREL_SWUPD_HAVE_VERSION, 'C', 0x0305}, 0x0305, 0},
               {{VANTREL_SWUPD_HAVE_VERSION, 'R', 0}, 0x0305, 1},
               {{VANTREL_SWUPD_ACK, 'R', 7}, 0x0305, 1},
               {{VANTREL_SWUPD_HAVE_VERSION, 'R', 0x0102}, 0x0305, 0x0102}};
  for (const Case &c : cases) {
    receive(GMSG_ID_VANTREL_SWUPDATE, &c.update, sizeof c.update);
    EXPECT_EQ(T_VANTREL_u16GetVersion(), c.u16Controller);
    EXPECT_EQ(T_VANTREL_u16GetRemoteSwVersion(), c.u16Remote);
  }
  EXPECT_TRUE(TEST_takeSent().empty()) << "versions draw no reply";
}

// Screen pictures: the card task gets exactly the announced bytes; chunks out of order or past the end, pictures
// too big for memory and short ones are dropped.
TEST_F(VantrelConfig, AScreenPictureReachesTheCardTaskWhole) {
  start();
  connectMotor();
  while (void *pv = L_MBOX_Receive(M_MMC)) H_MEMORY_vDumpMail(pv);
  auto chunk = [&](U32 u32SubCmd, U32 u32Offset, std::vector<U8> bytes) {
    const tag_MSG_VANTREL_SCREENSHOT shot = {u32SubCmd, u32Offset,
                                             {static_cast<S32>(bytes.size()), bytes.empty() ? nullptr : bytes.data()}};
    receiveSerialised(GMSG_ID_VANTREL_SCREENSHOT, &DT_VANTREL_SCREENSHOT, &shot);
  };
  auto posted = [] {
    std::vector<std::vector<U8>> out;
    while (void *pv = L_MBOX_Receive(M_MMC)) {
      auto *pMsg = static_cast<MSG_VANTREL_SCREENSHOT *>(pv);
      EXPECT_EQ(pMsg->header.Cmd, CMD_ID_VANTREL_SCREENSHOT);
      out.emplace_back(pMsg->pData, pMsg->pData + pMsg->u32Length);
      H_MEMORY_vFree(pMsg->pData);
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  };
  chunk(0, 6, {});
  chunk(1, 0, {1, 2, 3});
  chunk(1, 0, {9, 9});        // out of order: a repeat
  chunk(1, 3, {4, 5, 6, 7});  // past the announced end
  chunk(1, 3, {4, 5, 6});
  chunk(2, 0, {});
  EXPECT_EQ(posted(), (std::vector<std::vector<U8>>{{1, 2, 3, 4, 5, 6}}));
  chunk(0, 4, {});
  chunk(1, 0, {1, 2});
  chunk(2, 0, {});
  chunk(0, VANTREL_SCREENSHOT_MAX_BYTES + 1, {});
  chunk(1, 0, {1});
  chunk(2, 0, {});
  EXPECT_TRUE(posted().empty());
  EXPECT_TRUE(TEST_takeSent().empty()) << "pictures draw no reply";
}

}  // namespace
