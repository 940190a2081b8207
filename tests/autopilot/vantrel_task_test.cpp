// The autopilot link task running as task 68 on the test clock, with the routing double and a fake interface:
// its settings, the silence watch, the service announcement and the notices that become motor commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_state.h"
#include "chartlib/nav/nv_navig.h"
#include "nav/alarm/nav_alarm.h"
#include "navdata/records/nav_records.h"
#include "vantrel_task_fixture.h"

namespace {

TEST_RUN_APART(VantrelTask);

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
    ETHERNET_DOUBLE_vSetInterface(c.u32Address, TRUE, c.bOnAlias);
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
    ASSERT_FALSE(sent.empty()) << c.pcKey;
    // Switching the automatic upload on also starts one.
    EXPECT_EQ(sent.back().MsgId, FCID(acKey) == FCID("SIAU") ? GMSG_ID_VANTREL_COMMAND : GMSG_ID_VANTREL_CONFIG_ITEM);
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

namespace {

// The settings come in the order of the autopilot's table, each with its data type.
TEST_F(VantrelTask, SettingsAreCreatedInTableOrderWithTheirDataTypes) {
  start();
  static const char *const kOrder[] = {"IDWP", "IPSL", "ITRK", "IPAH", "IPAO", "IPCA", "IPFO", "IPNE", "IPMD", "IPMS",
                                       "IPNO", "IPPL", "IPPT", "IPRA", "IPRP", "IPUF", "SATO", "SICT", "SIAU", "SIHL",
                                       "SIID", "SINC", "SINE", "SIUF", "SIAA", "SIOC", "SIAP", "SIBT"};
  const FOURCHARID *pKeys = nullptr;
  const U32 u32Count = T_VANTREL_u32CreatedSettingsForTest(&pKeys);
  std::vector<std::string> created;
  for (U32 i = 0; i < u32Count; ++i) created.push_back(std::string(reinterpret_cast<const char *>(&pKeys[i]), 4));
  EXPECT_EQ(created, std::vector<std::string>(std::begin(kOrder), std::end(kOrder)));
  for (const char *pcKey : kOrder) {
    const char acKey[5] = {pcKey[0], pcKey[1], pcKey[2], pcKey[3], 0};
    DB_ATTRIBUTES attributes{};
    ASSERT_TRUE(H_DATABASE_bFetch(FCID(acKey), nullptr, nullptr, &attributes)) << pcKey;
    const std::string sKey = pcKey;
    const DATA_TYPE eExpected = sKey == "ITRK" ? D_HEADING
                                : (sKey == "IPFO" || sKey == "SIAA" || sKey == "SIOC" || sKey == "SIBT") ? D_DISTANCE
                                                                                                          : D_UNKNOWN;
    EXPECT_EQ(attributes.DataType, eExpected) << pcKey;
  }
}

// The "Vantrel" sub-menu comes with the first motor and stays after it; "Auto upload Data" only while connected;
// a factory reset without a motor takes the sub-menu away (the session's other entries: VantrelMenus).
TEST_F(VantrelTask, TheVantrelSubMenuFollowsTheMotor) {
  constexpr MBOX kMenuBox = M_FENWISP;
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  auto menus = [&] {
    auto text = [](MENU_TITLE p) { return std::string(p == nullptr ? "-" : (*p)[0]); };
    auto ours = [&](MENU_TITLE p) {
      const std::string s = text(p);
      return s == "Vantrel" || s == "Vantrel Navigation" || s == "Auto upload Data";
    };
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(kMenuBox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM && ours(static_cast<const MSG_ADD_MENU_ITEM *>(pv)->descriptor.pMenuName)) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        std::string s = "+" + text(p->descriptor.pMenuName) + " in " +
                        text(p->pSubMenuName != nullptr ? p->pSubMenuName : p->pTabName) +
                        " p=" + std::to_string(p->descriptor.menuPriority);
        if (p->descriptor.control == M_SELECTION_BOX) {
          const M_SELECTION_BOX_PARAMETERS &sel = p->descriptor.parameters.selector;
          s += " k=" + std::string(reinterpret_cast<const char *>(&sel.FourCharId), 4);
          for (U32 i = 0; i < sel.numberSelections; ++i) {
            s += " " + text(sel.pSelectionList[i]) + "=" + std::to_string(sel.pSelectionValueArray[i]);
          }
        }
        out.push_back(s);
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM && ours(static_cast<const MSG_REMOVE_MENU *>(pv)->pMenuName)) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        out.push_back("-" + text(p->pMenuName) + " in " +
                      text(p->pSubMenuName != nullptr ? p->pSubMenuName : p->pTabName));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  };
  start();
  EXPECT_TRUE(menus().empty()) << "no motor seen yet";
  connectMotor();
  const std::string sSubMenu = "+Vantrel in Accessories p=235";
  const std::string sNavigation = "+Vantrel Navigation in Vantrel p=236 k=SINE Off=0 On=1";
  EXPECT_EQ(menus(), (std::vector<std::string>{sSubMenu, sNavigation,
                                               "+Auto upload Data in Vantrel p=237 k=SIAU Off=0 On=1"}));
  seconds(20);
  ASSERT_FALSE(T_VANTREL_bIsUnitFound());
  EXPECT_EQ(menus(), (std::vector<std::string>{sSubMenu, sNavigation, "-Auto upload Data in Vantrel"}));
  post(CMD_ID_RESET_POS);
  EXPECT_EQ(menus(), (std::vector<std::string>{"-Vantrel Navigation in Vantrel", "-Vantrel in Accessories"}));
  U32 u32 = 1;
  H_DATABASE_bFetchU32(FCID("SIUF"), &u32, nullptr, nullptr);
  EXPECT_EQ(u32, 0u);
  H_DATABASE_vDeleteEntry(FCID("TMNU"));
}

}  // namespace

namespace {

// Requests that are motor commands go out while navigation is allowed; saving and ending a route forgets the
// go-to's temporary waypoint; the stop of the anchor has no effect.
TEST_F(VantrelTask, CommandRequestsBecomeMotorCommands) {
  start();
  connectMotor();
  const U8 au8Key[16] = {5};
  U_VNCRYPT_vSetDataKey(au8Key);
  ASSERT_TRUE(T_VANTREL_bIsNavAllowed());
  struct Case {
    U32 u32Request, u32Item, u32Flags;
    std::vector<std::vector<U32>> sent;
  } cases[] = {{VN_CMD_SKIP_NEXT_ROUTEPT, 0, 0, {{6, 0, 0}}},
               {VN_CMD_REVERSE_NAV, 0, 0, {{11, 0, 0}}},
               {VN_CMD_STOP_GOTO, 0, 0, {{12, 0, 0}}},
               {VN_CMD_ADJUST_AUTOPILOT, 271, 0, {{25, 271, 0}}},
               {VN_CMD_ERASE_TWR, 0, 0, {{27, 0, 0}}},
               {VN_CMD_SEND_CMD_NOPARAM, 33, 9, {{33, 0, 0}}},
               {VN_CMD_SEND_CMD_ONEPARAM, VN_CMD_CLR_ROUTE_CONFIRM, 0, {{45, 0, 0}}},
               {VN_CMD_STOP_STRELLOQ, 0, 0, {}},
               {VN_CMD_SET_THRUST, 0, 0, {}}};
  VANTREL_STATE &state = T_VANTREL_rState();
  state.u16TempWaypt = 0x0123;
  for (const Case &c : cases) {
    request(c.u32Request, c.u32Item, c.u32Flags);
    EXPECT_EQ(commands(), c.sent) << c.u32Request;
  }
  EXPECT_EQ(state.u16TempWaypt, 0x0123);
  request(VN_CMD_SEND_CMD_ONEPARAM, VN_CMD_CLR_ROUTE_CONFIRM, 0x80000);
  EXPECT_EQ(commands(), (std::vector<std::vector<U32>>{{45, 0x80000, 0}}));
  EXPECT_EQ(state.u16TempWaypt, 0xFFFF);
  // Not while navigation is not allowed.
  const U32 u32Before = T_VANTREL_u32StepsForTest();
  H_DATABASE_bUpdateValueU32(FCID("SINE"), 0, P_NORMAL);
  settle(u32Before + 1);
  request(VN_CMD_STOP_GOTO);
  EXPECT_TRUE(commands().empty());
}

}  // namespace

namespace {

std::vector<GMSG_ID_TYPE> sentIds(const std::vector<GMSG_DOUBLE_SENT> &sent) {
  std::vector<GMSG_ID_TYPE> ids;
  for (const GMSG_DOUBLE_SENT &s : sent) ids.push_back(s.MsgId);
  return ids;
}

U16 *listOf(std::initializer_list<U16> values) {
  auto *pu16 = static_cast<U16 *>(H_MEMORY_pvMalloc(static_cast<U32>(values.size() * sizeof(U16))));
  std::copy(values.begin(), values.end(), pu16);
  return pu16;
}

// An export erases the motor's data, then sends one item per acknowledgement: waypoints first, passing over one
// that is gone at once (it draws no acknowledgement), then the paths, then the success note.
TEST_F(VantrelTask, AnExportSendsOneItemPerAcknowledgement) {
  start();
  connectMotor();
  const U8 au8Key[16] = {7};
  U_VNCRYPT_vSetDataKey(au8Key);
  POINT ptAt{};
  const POSITION pos = {45.0, -93.0};
  ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &ptAt)));
  for (U16 u16Slot : {U16{5}, U16{6}}) {
    WAYPOINT &w = *T_NAV_pGetWaypoint(u16Slot);
    w = WAYPOINT{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u8Icon = 9;
    w.pt = ptAt;
    std::snprintf(w.sName, sizeof w.sName, "WP%u", u16Slot);
  }
  *T_NAV_pGetWaypoint(7) = WAYPOINT{};  // gone
  WENDRIX &path = *T_NAV_pGetWendrix(3);
  std::memset(static_cast<void *>(&path), 0, sizeof path);
  path.tHeader.nCount = 2;
  path.aTrackPoints[0] = path.aTrackPoints[1] = ptAt;

  const U32 u32Before = T_VANTREL_u32StepsForTest();
  U_VANTREL_vExportToVantrel(3, listOf({5, 7, 6}), 1, listOf({3}));
  settle(u32Before + 1);
  EXPECT_EQ(commands(), (std::vector<std::vector<U32>>{{VN_CMD_ERASE_TWR, 0, 0}}));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Exporting nav data to Vantrel. Please wait.");

  const U32 u32Erased = VANTREL_STATUS_TWR_ERASED << 16;
  receive(GMSG_ID_VANTREL_STATUS_CHANGE, &u32Erased, sizeof u32Erased);
  std::vector<GMSG_DOUBLE_SENT> sent = TEST_takeSent();
  std::erase_if(sent, [](const GMSG_DOUBLE_SENT &s) { return s.MsgId == GMSG_ID_VANTREL_ACK; });
  ASSERT_EQ(sentIds(sent), std::vector<GMSG_ID_TYPE>{GMSG_ID_VNTL_U_STORE_WAYPOINT});
  const auto *pBody = reinterpret_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(sent[0].aBody);
  EXPECT_EQ(pBody->uName[0], 'W');
  EXPECT_EQ(pBody->uName[2], '5');
  EXPECT_EQ(pBody->u8icon, 9);
  EXPECT_EQ(pBody->u8status, WP_STATUS_NORMAL);
  EXPECT_NEAR(pBody->s32coordX, -93 * 6000000, 60);  // longitude as X, within the metre of the store
  EXPECT_NEAR(pBody->s32coordY, 45 * 6000000, 60);

  tag_GMSG_VNTL_U_WAYPOINT ack{};
  receive(GMSG_ID_VNTL_U_STORE_WP_ACK, &ack, sizeof ack);
  sent = TEST_takeSent();
  ASSERT_EQ(sentIds(sent), std::vector<GMSG_ID_TYPE>{GMSG_ID_VNTL_U_STORE_WAYPOINT});
  EXPECT_EQ(reinterpret_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(sent[0].aBody)->uName[2], '6');
  receive(GMSG_ID_VNTL_U_STORE_WP_ACK, &ack, sizeof ack);
  EXPECT_EQ(sentIds(TEST_takeSent()), std::vector<GMSG_ID_TYPE>{GMSG_ID_VNTL_U_STORE_WENDRIX});
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Exporting nav data to Vantrel. Please wait.");
  receive(GMSG_ID_VNTL_U_STORE_WP_ACK, &ack, sizeof ack);
  EXPECT_TRUE(TEST_takeSent().empty());
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Nav data successfully exported to Vantrel.");
  EXPECT_EQ(T_VANTREL_rState().pMultiPtData, nullptr);
  // A later acknowledgement sends nothing.
  receive(GMSG_ID_VNTL_U_STORE_WP_ACK, &ack, sizeof ack);
  EXPECT_TRUE(TEST_takeSent().empty());
  for (U16 u16Slot : {U16{5}, U16{6}}) *T_NAV_pGetWaypoint(u16Slot) = WAYPOINT{};
  std::memset(static_cast<void *>(&path), 0, sizeof path);
}

// A multi-delete's list becomes the task's and replaces a running export's; a held request waits for the answer to
// the save question of a recording; a record request is carried out without a motor.
TEST_F(VantrelTask, ListsAndRecordingHoldRequests) {
  start();
  // Without a motor the unit records itself.
  VANTREL_STATE &state = T_VANTREL_rState();
  U32 u32Before = T_VANTREL_u32StepsForTest();
  U_VANTREL_vRecord(TRUE);
  settle(u32Before + 1);
  EXPECT_TRUE(state.bRecordActive && state.bFFrecord);
  state.bRecordActive = state.bFFrecord = FALSE;
  connectMotor();
  u32Before = T_VANTREL_u32StepsForTest();
  U_VANTREL_vExportToVantrel(1, listOf({5}), 0, nullptr);
  settle(u32Before + 1);
  ASSERT_NE(state.pMultiPtData, nullptr);
  EXPECT_TRUE(state.bPreloadActive);
  // The multi-delete marks each item on the motor and deletes it here, one per acknowledgement, passing over what
  // is gone; then the motor hears the end.
  const U8 au8Key[16] = {4};
  U_VNCRYPT_vSetDataKey(au8Key);
  TEST_takeSent();
  WAYPOINT &w = *T_NAV_pGetWaypoint(8);
  w = WAYPOINT{};
  w.u8Status = WP_STATUS_NORMAL;
  std::snprintf(w.sName, sizeof w.sName, "GONE SOON");
  WENDRIX &path = *T_NAV_pGetWendrix(2);
  std::memset(static_cast<void *>(&path), 0, sizeof path);
  path.tHeader.nCount = 1;
  path.tHeader.u64UID = 0x1122334455667788ull;
  u32Before = T_VANTREL_u32StepsForTest();
  U_VANTREL_vDeleteWptsWndxs(2, listOf({9, 8}), 2, listOf({1, 2}));
  settle(u32Before + 1);
  EXPECT_FALSE(state.bPreloadActive);
  std::vector<GMSG_DOUBLE_SENT> sent = TEST_takeSent();
  ASSERT_EQ(sentIds(sent), std::vector<GMSG_ID_TYPE>{GMSG_ID_VNTL_U_MARKFOR_WAYPOINT});
  EXPECT_EQ(w.u8Status, WP_STATUS_FREE);
  const U64 u64Ack = 0;
  receive(GMSG_ID_VANTREL_MARKFOR_UID_ACK, &u64Ack, sizeof u64Ack);
  sent = TEST_takeSent();
  ASSERT_EQ(sentIds(sent), std::vector<GMSG_ID_TYPE>{GMSG_ID_VANTREL_MARKFOR_QW_UID});
  U64 u64Sent = 0;
  std::memcpy(&u64Sent, sent[0].aBody, sizeof u64Sent);
  EXPECT_EQ(u64Sent, 0x1122334455667788ull);
  EXPECT_EQ(path.tHeader.nCount, 0u);
  receive(GMSG_ID_VANTREL_MARKFOR_UID_ACK, &u64Ack, sizeof u64Ack);
  EXPECT_EQ(commands(), (std::vector<std::vector<U32>>{{VN_CMD_DELETE_DATA, 0, 0}}));
  EXPECT_EQ(state.pMultiPtData, nullptr);
  receive(GMSG_ID_VANTREL_MARKFOR_UID_ACK, &u64Ack, sizeof u64Ack);
  EXPECT_TRUE(TEST_takeSent().empty());
  // Recording: the go-to is remembered, not sent.
  T_VANTREL_vSetRecordActiveForTest(TRUE);
  request(VN_CMD_GOTO_ROUTE, 4, 1);
  EXPECT_EQ(state.u32ConfirmIndex, 4u);
  EXPECT_EQ(state.u32ConfirmFlags, 1u);
  u32Before = T_VANTREL_u32StepsForTest();
  U_VANTREL_vFollowContour(nullptr, 0, "C");
  settle(u32Before + 1);
  EXPECT_NE(state.pvConfirmContour, nullptr);
  EXPECT_TRUE(TEST_takeSent().empty());
  T_VANTREL_vSetRecordActiveForTest(FALSE);
}

// A go-to goes out with its flags and 0x8000, not for a waypoint that is gone, and waits while a path is recorded;
// a deleted waypoint goes out from the copy that travelled with the request; paths are followed either way.
TEST_F(VantrelTask, GoToAndDeleteRequestsSendTheWaypoint) {
  start();
  connectMotor();
  POINT ptAt{};
  const POSITION pos = {45.0, -93.0};
  ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &ptAt)));
  WAYPOINT &w = *T_NAV_pGetWaypoint(5);
  w = WAYPOINT{};
  w.u8Status = WP_STATUS_NORMAL;
  w.pt = ptAt;
  std::snprintf(w.sName, sizeof w.sName, "HOME");
  *T_NAV_pGetWaypoint(6) = WAYPOINT{};
  auto sent = [] {
    std::vector<std::pair<GMSG_ID_TYPE, U32>> out;
    for (const GMSG_DOUBLE_SENT &s : TEST_takeSent()) {
      if (s.MsgId != GMSG_ID_VNTL_U_FOLLOW_WENDRIX) {
        out.emplace_back(s.MsgId, reinterpret_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(s.aBody)->u32commFlags);
        continue;
      }
      auto *p = static_cast<tag_GMSG_VNTL_U_WENDRIX *>(GMSG_DOUBLE_pvRebuild(&DT_VNTL_U_WENDRIX, s.whole));
      out.emplace_back(s.MsgId, p == nullptr ? 0xDEAD : p->u32commFlags);
      if (p != nullptr) DT_VNTL_U_WENDRIX.pfDeallocate(p, TRUE, &DT_VNTL_U_WENDRIX);
    }
    return out;
  };
  using S = std::vector<std::pair<GMSG_ID_TYPE, U32>>;
  auto post = [](auto fn) {
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    fn();
    settle(u32Before + 1);
  };
  post([] { U_VANTREL_vGotoWaypoint(5, TRUE); });
  EXPECT_EQ(sent(), (S{{GMSG_ID_VNTL_U_GOTO_WAYPOINT, 0x8100}}));
  post([] { U_VANTREL_vGotoWaypoint(6, FALSE); });
  EXPECT_EQ(sent(), S{});
  post([&] { U_VANTREL_vDeleteWaypoint(&w); });
  EXPECT_EQ(sent(), (S{{GMSG_ID_VNTL_U_DELETE_WAYPOINT, 0}}));
  // A path toward its start, then as a back-track; the path gets its points' hash on the first follow.
  const U8 au8Key[16] = {9};
  U_VNCRYPT_vSetDataKey(au8Key);
  WENDRIX &path = *T_NAV_pGetWendrix(3);
  std::memset(static_cast<void *>(&path), 0, sizeof path);
  path.tHeader.nCount = 2;
  path.aTrackPoints[0] = path.aTrackPoints[1] = ptAt;
  post([] { U_VANTREL_vFollowWendrix(3, TRUE); });
  post([] { U_VANTREL_vFollowBackTrack(3); });
  EXPECT_EQ(sent(), (S{{GMSG_ID_VNTL_U_FOLLOW_WENDRIX, 1}, {GMSG_ID_VNTL_U_FOLLOW_WENDRIX, 8}}));
  EXPECT_NE(path.tHeader.u32PointsHash, 0u);
  std::memset(static_cast<void *>(&path), 0, sizeof path);
  T_VANTREL_vSetRecordActiveForTest(TRUE);
  post([] { U_VANTREL_vGotoWaypoint(5, FALSE); });
  EXPECT_EQ(sent(), S{});
  EXPECT_EQ(T_VANTREL_rState().u32ConfirmIndex, 5u);
  T_VANTREL_vSetRecordActiveForTest(FALSE);
  w = WAYPOINT{};
}

}  // namespace

namespace {

// A route follow sends the stored route as its waypoints' bodies, toward the start (flags 1) or end, from a route
// point (target point + 1); nothing for an empty route or one whose waypoint is gone or off the chart.
TEST_F(VantrelTask, RouteRequestsSendTheStoredRoutesWaypoints) {
  start();
  connectMotor();
  const U8 au8Key[16] = {7};
  U_VNCRYPT_vSetDataKey(au8Key);
  const POSITION aPos[2] = {{45.0, -93.0}, {45.01, -92.99}};
  for (U16 i = 0; i < 2; ++i) {
    WAYPOINT &w = *T_NAV_pGetWaypoint(5 + i);
    w = WAYPOINT{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u8Icon = static_cast<U8>(3 + i);
    w.u32DateTime = 100 + i;
    ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&aPos[i], &w.pt)));
    std::snprintf(w.sName, sizeof w.sName, "WP%u", i);
  }
  WAYPOINT &off = *T_NAV_pGetWaypoint(8);  // beyond the chart's latitudes: no degrees
  off = WAYPOINT{};
  off.u8Status = WP_STATUS_NORMAL;
  off.pt = POINT{0, 0x7FFFFFFF};
  *T_NAV_pGetWaypoint(7) = WAYPOINT{};
  auto route = [](U32 u32Index, const char *pcName, std::initializer_list<U16> links) {
    ROUTE &r = *T_NAV_pGetRoute(u32Index);
    r = ROUTE{};
    r.nCount = static_cast<U32>(links.size());
    r.u32DateTime = 4321;
    std::memcpy(r.sName, pcName, std::min<size_t>(std::strlen(pcName), sizeof r.sName));
    std::copy(links.begin(), links.end(), r.anWaypoint);
  };
  route(2, "TWENTY LETTER ROUTE!", {5, 6, 5});
  route(3, "GONE", {5, 7});
  route(4, "EMPTY", {});
  route(9, "OFF CHART", {5, 8});
  struct Case {
    U32 u32Route, u32Point;
    BOOLEAN bToStart;
    bool bSent;
    U32 u32Flags, u32Target;
  } cases[] = {{2, 0, FALSE, true, 0, 0}, {2, 1, TRUE, true, 1, 2}, {3, 0, FALSE, false, 0, 0},
               {4, 0, FALSE, false, 0, 0}, {9, 0, TRUE, false, 0, 0}, {30, 0, FALSE, false, 0, 0}};
  for (const Case &c : cases) {
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    if (c.u32Point == 0) {
      U_VANTREL_vFollowRoute(c.u32Route, c.bToStart);
    } else {
      U_VANTREL_vFollowRouteFromPt(c.u32Route, c.u32Point, c.bToStart);
    }
    settle(u32Before + 1);
    const std::vector<GMSG_DOUBLE_SENT> sent = TEST_takeSent();
    ASSERT_EQ(sent.size(), c.bSent ? 1u : 0u) << c.u32Route;
    if (!c.bSent) continue;
    ASSERT_EQ(sent[0].MsgId, GMSG_ID_VNTL_U_FOLLOW_ROUTE);
    auto *p = static_cast<tag_GMSG_VNTL_U_ROUTE *>(GMSG_DOUBLE_pvRebuild(&DT_VNTL_U_ROUTE, sent[0].whole));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->u32commFlags, c.u32Flags);
    EXPECT_EQ(p->u32TargetPt, c.u32Target);
    EXPECT_EQ(p->u32DateTime, 4321u);
    EXPECT_EQ(p->u32LastUsed, 4321u);
    EXPECT_EQ(std::string(p->uName, p->uName + 20), "TWENTY LETTER ROUTE!");
    ASSERT_EQ(p->u32Count, 3u);
    ASSERT_EQ(p->daWaypts.nCount, 3);
    const auto *pw = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(p->daWaypts.pvElements);
    for (int i = 0; i < 3; ++i) {
      const POSITION &pos = aPos[i == 1 ? 1 : 0];
      EXPECT_EQ(pw[i].u8icon, i == 1 ? 4 : 3);
      EXPECT_NEAR(pw[i].s32coordY, pos.lat * 6000000.0, 30.0) << i;
      EXPECT_NEAR(pw[i].s32coordX, pos.lon * 6000000.0, 30.0) << i;
      EXPECT_EQ(pw[i].u32UID_H | pw[i].u32UID_L | static_cast<U32>(pw[i].s32OriginPtX | pw[i].s32OriginPtY), 0u);
    }
    DT_VNTL_U_ROUTE.pfDeallocate(p, TRUE, &DT_VNTL_U_ROUTE);
  }
  for (U32 u32Index : {2u, 3u, 4u, 9u}) *T_NAV_pGetRoute(u32Index) = ROUTE{};
  for (U32 u32Link : {5u, 6u, 8u}) *T_NAV_pGetWaypoint(u32Link) = WAYPOINT{};
}

}  // namespace

namespace {

// A contour goes out as a path body in degrees x 6,000,000: the start with flags 16, naming the active target
// "Contour" and the number that starts the contour's name, or its count of points; extensions and offsets with 32
// and 64, the name left. Nothing goes out for a contour without points.
TEST_F(VantrelTask, ContourRequestsSendThePointsInTheMotorsUnit) {
  start();
  connectMotor();
  const U8 au8Key[16] = {3};
  U_VNCRYPT_vSetDataKey(au8Key);
  std::vector<POINT> points;
  for (S32 i = 0; i < 40; ++i) points.push_back(POINT{-93000000 + 100 * i, 45000000 - 7 * i});
  struct Case {
    U32 u32Request;
    const char *pcName;
    U32 u32Count;
    U32 u32Flags;  // 0: nothing sent
    const char *pcActive;
  } cases[] = {{VN_CMD_START_FTC, "12", 40, 16, "Contour 12"},
               {VN_CMD_START_FTC, "abc", 40, 16, "Contour 40"},
               {VN_CMD_START_FTC, "7 ft deep", 3, 16, "Contour 7"},
               // All 12 characters, no terminator: the number is read from them alone, the name cut to 11.
               {VN_CMD_START_FTC, "123456789012", 2, 16, "Contour 123"},
               {VN_CMD_EXTEND_FTC, nullptr, 5, 32, "Contour 123"},
               {VN_CMD_OFFSET_FTC, nullptr, 40, 64, "Contour 123"},
               {VN_CMD_START_FTC, "EMPTY", 0, 0, "Contour 123"}};
  VANTREL_STATE &state = T_VANTREL_rState();
  for (const Case &c : cases) {
    state.bFTCInitiatedByMe = FALSE;
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    if (c.u32Request == VN_CMD_START_FTC) {
      U_VANTREL_vFollowContour(points.data(), c.u32Count, c.pcName);
    } else if (c.u32Request == VN_CMD_EXTEND_FTC) {
      U_VANTREL_vExtendFTContour(points.data(), c.u32Count);
    } else {
      U_VANTREL_vOffsetFTContour(points.data(), c.u32Count);
    }
    settle(u32Before + 1);
    const std::vector<GMSG_DOUBLE_SENT> sent = TEST_takeSent();
    EXPECT_STREQ(std::string(state.acActiveNameStr, sizeof state.acActiveNameStr).c_str(), c.pcActive);
    EXPECT_EQ(state.bFTCInitiatedByMe, c.u32Flags == 16 ? TRUE : FALSE) << c.u32Count;
    ASSERT_EQ(sent.size(), c.u32Flags != 0 ? 1u : 0u) << c.u32Count;
    if (sent.empty()) continue;
    ASSERT_EQ(sent[0].MsgId, GMSG_ID_VNTL_U_FOLLOW_WENDRIX);
    auto *p = static_cast<tag_GMSG_VNTL_U_WENDRIX *>(GMSG_DOUBLE_pvRebuild(&DT_VNTL_U_WENDRIX, sent[0].whole));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->u32commFlags, c.u32Flags);
    ASSERT_EQ(p->daPoints.nCount, static_cast<S32>(2 * c.u32Count));
    const auto *ps32 = static_cast<const S32 *>(p->daPoints.pvElements);
    for (U32 i = 0; i < c.u32Count; ++i) {
      EXPECT_EQ(ps32[2 * i], points[i].x * 6) << i;
      EXPECT_EQ(ps32[2 * i + 1], points[i].y * 6) << i;
    }
    DT_VNTL_U_WENDRIX.pfDeallocate(p, TRUE, &DT_VNTL_U_WENDRIX);
  }
}

}  // namespace
