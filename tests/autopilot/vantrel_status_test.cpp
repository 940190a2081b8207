// The motor's status: the acknowledgement word of a status report from the unit's depth and water temperature,
// the propeller settings taken without an echo, and status changes turned into the task's state and settings.
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_status.h"
#include "chartlib/nav/nv_navig.h"
#include "nav/nav_task.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "vantrel_task_fixture.h"

namespace {

class VantrelStatus : public VantrelTask {
 protected:
  static U32 u32(const char (&acKey)[5]) {
    U32 u32Value = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(acKey), &u32Value, nullptr, nullptr);
    return u32Value;
  }
  // The status change's reply id; the navigation-allowed items told to the motor beside it go to s_ipne.
  static GMSG_ID_TYPE change(U32 u32Code, U32 u32Param) {
    const U32 u32Word = u32Code << 16 | u32Param;
    receive(GMSG_ID_VANTREL_STATUS_CHANGE, &u32Word, sizeof u32Word);
    std::vector<GMSG_DOUBLE_SENT> sent;
    for (GMSG_DOUBLE_SENT &one : TEST_takeSent()) {
      const auto *pItem = reinterpret_cast<const tag_MSG_VANTREL_CFGITEM *>(one.aBody);
      if (one.MsgId == GMSG_ID_VANTREL_CONFIG_ITEM && pItem->tConfigId == FCID("IPNE")) {
        s_ipne.push_back(pItem->u32ConfigValu);
      } else {
        sent.push_back(one);
      }
    }
    EXPECT_EQ(sent.size(), 1u) << u32Code;
    return sent.empty() ? GMSG_ID_DEFAULT_UNKNOWN : sent[0].MsgId;
  }
  static inline std::vector<U32> s_ipne;
};

TEST_RUN_APART(VantrelStatus);

TEST_F(VantrelStatus, TheReportIsAnsweredWithDepthAndTemperatureThroughTheUnitTable) {
  start();
  const tag_MSG_VANTREL_STATUS status = {2, 0, 0, 1, 5, 90};
  auto ack = [&] {
    receive(GMSG_ID_VANTREL_STATUS_REPORT, &status, sizeof status);
    const auto sent = TEST_takeSent();
    EXPECT_EQ(sent.size(), 1u) << "the acknowledgement only: no propeller command echoed";
    EXPECT_EQ(sent.empty() ? 0u : static_cast<U32>(sent[0].MsgId), GMSG_ID_VANTREL_STATUS_ACK);
    return sent.empty() ? 0u : *reinterpret_cast<const U32 *>(sent[0].aBody);
  };
  ETHERNET_DOUBLE_vSetInterface(0x0200A8C0u, TRUE, FALSE);
  seconds(1);
  EXPECT_EQ(ack(), 0u) << "no motor, no start-up";
  connectMotor();
  const float fFeet = static_cast<float>(dConvertToInternal(1.0, D_DEPTH, U_FEET));
  struct Case {
    float fDepth, fCelsius;  // NaN: not written
    U32 u32Word;
  } cases[] = {{3.4f * fFeet, 17.500002f, 0x80400003}, {3.4f * fFeet, 17.5f, 0x803F0003},
               {NAN, NAN, 0x807F0FFF},                 {5000 * fFeet, NAN, 0x807F0FFE},
               {-2.0f, static_cast<float>(dConvertToInternal(130.0, D_TEMPERATURE, U_FAHRENHEIT)), 0x807E0000}};
  for (const Case &c : cases) {
    H_DATABASE_vDeleteEntry(FCID("IDEP"));
    H_DATABASE_vDeleteEntry(FCID("ITMP"));
    if (!std::isnan(c.fDepth)) {
      H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), c.fDepth, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
    }
    if (!std::isnan(c.fCelsius)) {
      H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), c.fCelsius, P_NORMAL, D_TEMPERATURE, nullptr, DB_NO_TIMEOUT);
    }
    EXPECT_EQ(ack(), c.u32Word) << c.fDepth << " " << c.fCelsius;
  }
  float fThrust = 0;
  H_DATABASE_bFetchFloat(FCID("IPPT"), &fThrust, nullptr, nullptr);
  EXPECT_EQ(fThrust, 2.5f);
  EXPECT_EQ(u32("IPRP"), 1u);
}

TEST_F(VantrelStatus, StatusChangesSetTheStateAndSettings) {
  start();
  connectMotor();
  VANTREL_STATE &s = T_VANTREL_rState();
  EXPECT_EQ(change(VANTREL_STATUS_START_UPLOAD, 0), GMSG_ID_VANTREL_START_UPLOAD_ACK);
  EXPECT_EQ(change(VANTREL_STATUS_RECORDING, 1), GMSG_ID_VANTREL_ACK);
  EXPECT_EQ(u32("IPRA"), 1u);
  EXPECT_TRUE(T_VANTREL_bIsWendrixRecordActive());
  change(VANTREL_STATUS_RECORDING, 0);
  EXPECT_EQ(u32("IPRA"), 0u);

  // The anchor at the last saved waypoint (0xFFFD) keeps that waypoint as the parameter.
  s.u16LastSavedWaypt = 7;
  change(VANTREL_STATUS_STRELLOQ, 0xFFFD);
  EXPECT_EQ(T_VANTREL_u16StatusParamForTest(), 7);
  EXPECT_EQ(u32("IPMD"), 3u);
  EXPECT_EQ(u32("IPNO"), 1u);
  change(VANTREL_STATUS_STRELLOQ_CANCEL, 0);
  EXPECT_EQ(u32("IPNO"), 0u);
  EXPECT_EQ(u32("IPMD"), 0u);

  // A path toward its start, reversed: toward its end, to the last point.
  s.tWendrixFirstPt = {1, 2};
  s.tWendrixLastPt = {30, 40};
  change(VANTREL_STATUS_WENDRIX_TO_START, 0);
  EXPECT_EQ(u32("IPMD"), 1u);
  change(VANTREL_STATUS_WENDRIX_REVERSE, 0);
  EXPECT_EQ(u32("IPMD"), 2u);
  POINT pt{};
  T_VANTREL_vGetWendrixEndPt(&pt);
  EXPECT_EQ(pt.x, 30);
  EXPECT_EQ(pt.y, 40);

  // Code 0 with the parameter unchanged does nothing; with another it runs the common steps.
  H_DATABASE_bUpdateValueU32(FCID("IPNO"), 5, P_NORMAL);
  change(VANTREL_STATUS_none, 0);
  EXPECT_EQ(u32("IPNO"), 5u);
  change(VANTREL_STATUS_none, 1);
  EXPECT_EQ(u32("IPNO"), 1u);

  // The heading autopilot: the whole parameter in "IPAH", the heading less one in "IPAO".
  change(VANTREL_STATUS_AUTOPILOT, 91);
  EXPECT_EQ(u32("IPAH"), 91u);
  EXPECT_EQ(u32("IPAO"), 90u);
  change(VANTREL_STATUS_CRUISECONTROL, 0x101);
  EXPECT_EQ(u32("IPCA"), 1u);
  change(VANTREL_STATUS_DISCONNECTED, 0);
  EXPECT_EQ(u32("IPAH"), 0u);
  EXPECT_EQ(u32("IPCA"), 0u);
  EXPECT_EQ(u32("IPMD"), 0u);
}

TEST_F(VantrelStatus, LockoutsAndMotorState) {
  start();
  connectMotor();
  EXPECT_EQ(u32("IPNE"), 1u);
  struct Case {
    U32 u32Code, u32Param, u32Ippl, u32Ipne;
  } cases[] = {{VANTREL_STATUS_PROP_LOCKOUT, 1, 1, 0},
               {VANTREL_STATUS_COMMAND_LOCKOUT, 1, 1, 0},
               {VANTREL_STATUS_COMMAND_LOCKOUT, 0, 1, 0},
               {VANTREL_STATUS_PROP_LOCKOUT, 0x100, 0, 1},
               {VANTREL_STATUS_COMMAND_LOCKOUT, 1, 1, 0},
               {VANTREL_STATUS_COMMAND_LOCKOUT, 0, 0, 1}};
  // A change of navigation allowed is mirrored, negated, in "SNNE" and told to the motor; while the session's
  // start-up runs, the motor is not told that navigation is allowed again.
  ASSERT_TRUE(T_VANTREL_bIsStartUp());
  for (const Case &c : cases) {
    const U32 u32Before = u32("IPNE");
    s_ipne.clear();
    change(c.u32Code, c.u32Param);
    EXPECT_EQ(u32("IPPL"), c.u32Ippl) << c.u32Code << " " << c.u32Param;
    EXPECT_EQ(u32("IPNE"), c.u32Ipne) << c.u32Code << " " << c.u32Param;
    EXPECT_EQ(u32("SNNE"), 1 - c.u32Ipne) << c.u32Code << " " << c.u32Param;
    EXPECT_EQ(s_ipne, u32Before == 1 && c.u32Ipne == 0 ? std::vector<U32>{0} : std::vector<U32>{})
        << c.u32Code << " " << c.u32Param;
  }
  change(VANTREL_STATUS_MOTOR_STATE, 4);
  EXPECT_EQ(u32("IPMS"), 4u);
}

}  // namespace

namespace {

TEST_F(VantrelStatus, TheMotorsCommandsAreAlwaysAcknowledged) {
  start();
  connectMotor();
  for (U32 u32Command : {U32{VN_CMD_SET_PROP}, U32{VN_CMD_RECORD_CONFIRM}}) {
    const tag_MSG_VANTREL_CMD command = {u32Command, 1, 0};
    receive(GMSG_ID_VANTREL_COMMAND, &command, sizeof command);
    const auto sent = TEST_takeSent();
    ASSERT_EQ(sent.size(), 1u) << u32Command;
    EXPECT_EQ(sent[0].MsgId, GMSG_ID_VANTREL_ACK);
    EXPECT_EQ(*reinterpret_cast<const U32 *>(sent[0].aBody), 1u);
  }
}

}  // namespace

namespace {

// Status changes tell the navigation task: ended paths, contours and recordings as notices (mailbox 16), an
// extension only when this unit started the contour and none runs; a lost motor leaves the unit's own
// navigation alone when the motor navigated nothing.
TEST_F(VantrelStatus, StatusChangesSendTheNavigationTaskItsNotices) {
  start();
  connectMotor();
  auto notices = [] {
    std::vector<std::pair<S32, S32>> out;
    while (void *pv = L_MBOX_Receive(M_NAV)) {
      const auto *pMsg = static_cast<const NAV_VANTREL_DATA_MSG *>(pv);
      if (pMsg->header.Cmd == CMD_ID_NAV_VANTREL) {
        out.emplace_back(pMsg->eVnCmd, pMsg->eVnSubCmd);
        H_MEMORY_vFree(pMsg->pData);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  };
  notices();
  using N = std::vector<std::pair<S32, S32>>;
  VANTREL_STATE &state = T_VANTREL_rState();
  change(VANTREL_STATUS_WENDRIX_TO_END, 0);
  EXPECT_EQ(notices(), N{});
  change(VANTREL_STATUS_WENDRIX_CANCEL, 0);
  EXPECT_EQ(notices(), (N{{NAV_VANTREL_WNDX, NAV_VN_WNDX_NAV_ENDED}}));
  change(VANTREL_STATUS_RECORDING, 1);
  change(VANTREL_STATUS_RECORDING, 0);
  EXPECT_EQ(notices(), (N{{NAV_VANTREL_WNDX, NAV_VN_WNDX_REC_ENDED}}));
  // Extension: only for this unit's contour, once until the extension is sent.
  change(VANTREL_STATUS_FTCONTOUR_EXTEND, 0);
  EXPECT_EQ(notices(), N{});
  state.bFTCInitiatedByMe = TRUE;
  change(VANTREL_STATUS_FTCONTOUR_EXTEND, 1);
  change(VANTREL_STATUS_FTCONTOUR_EXTEND, 2);
  EXPECT_EQ(notices(), (N{{NAV_VANTREL_FTC, NAV_VN_FTC_EXTEND}}));
  EXPECT_TRUE(state.bExtendInProgress);
  change(VANTREL_STATUS_FTCONTOUR, 0);
  change(VANTREL_STATUS_FTCONTOUR_CANCEL, 0);
  EXPECT_EQ(notices(), (N{{NAV_VANTREL_FTC, NAV_VN_FTC_NOTIFY_END}}));
  EXPECT_FALSE(state.bFTCInitiatedByMe);
  // Navigation cancelled while following a path and recording: both end.
  change(VANTREL_STATUS_WENDRIX_TO_START, 0);
  change(VANTREL_STATUS_RECORDING, 1);
  change(VANTREL_STATUS_NAVIGATION_CANCELLED, 0);
  EXPECT_EQ(notices(), (N{{NAV_VANTREL_WNDX, NAV_VN_WNDX_NAV_ENDED}, {NAV_VANTREL_WNDX, NAV_VN_WNDX_REC_ENDED}}));
}

}  // namespace

namespace {

// Operation status: acknowledged always, taken only while the motor navigates, records or steers by heading.
TEST_F(VantrelStatus, OperationStatusMovesTheTargetAndTheReadouts) {
  start();
  connectMotor();
  auto op = [](U32 u32Command, double dLat, double dLon, U32 bNewTarget, U32 u32Dist1, U32 u32Dist2) {
    const tag_MSG_VANTREL_OPSTATUS status = {u32Command, static_cast<S32>(dLat * 6000000), static_cast<S32>(dLon * 6000000),
                                             bNewTarget, u32Dist1, u32Dist2, 905};
    receive(GMSG_ID_VANTREL_OPERATION_STATUS, &status, sizeof status);
    const auto sent = TEST_takeSent();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.empty() ? 0u : static_cast<U32>(sent[0].MsgId), GMSG_ID_VANTREL_ACK);
  };
  auto point = [](double dLat, double dLon) {
    POINT pt{};
    const POSITION pos = {dLat, dLon};
    nv_DegrToMeter(&pos, &pt);
    return pt;
  };
  VANTREL_STATE &state = T_VANTREL_rState();
  op(VN_CMD_UPDATE_PLAYBACK, 45.0, -93.0, 0, 1234, 50);
  EXPECT_EQ(state.u32DistTraveled, 0u) << "nothing navigates";
  change(VANTREL_STATUS_WENDRIX_TO_END, 0);
  op(VN_CMD_UPDATE_PLAYBACK, 45.0, -93.0, 0, 1234, 50);
  EXPECT_EQ(state.u32DistTraveled, 123u);
  EXPECT_EQ(state.u32Bearing, 90u);
  EXPECT_EQ(state.u32DistRemaining, 5u);
  EXPECT_EQ(state.tWendrixCurrentPt.x, point(45.0, -93.0).x);
  const POINT ptOldTarget = state.tWendrixTargetPt;
  op(VN_CMD_UPDATE_PLAYBACK, 45.01, -93.0, 5, 1300, 40);
  EXPECT_EQ(state.tWendrixTargetPt.y, point(45.01, -93.0).y);
  EXPECT_EQ(state.tNavOriginPt.y, ptOldTarget.y);
  EXPECT_EQ(state.u16WendrixTargetIndex, 5u);
  float fTrack = -1;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ITRK"), &fTrack, nullptr, nullptr));
  // Reversed by the motor: the target moves back and the path's reversal follows ("IPMD" 2 becomes 1).
  op(VN_CMD_REVERSE_NAV, 45.0, -93.0, 2, 1300, 70);
  EXPECT_EQ(state.u16WendrixTargetIndex, 2u);
  EXPECT_EQ(u32("IPMD"), 1u);
}

}  // namespace

namespace {

// The record items of the "Accessories" tab follow recording and navigation; a lost motor takes them away.
TEST_F(VantrelStatus, TheRecordItemsFollowRecordingAndNavigation) {
  constexpr MBOX kMenuBox = M_FENWISP;
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  auto menus = [&] {
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(kMenuBox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        const std::string sName = (*p->descriptor.pMenuName)[0];
        if (sName.find("Record") != std::string::npos && p->pTabName != nullptr) {
          out.push_back("+" + sName + " p=" + std::to_string(p->descriptor.menuPriority));
        }
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        const std::string sName = (*p->pMenuName)[0];
        if (sName.find("Record") != std::string::npos && p->pTabName != nullptr) out.push_back("-" + sName);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  };
  start();
  connectMotor();
  using M = std::vector<std::string>;
  EXPECT_EQ(menus(), M{"+Record Wendrix p=233"}) << "offered with the motor and navigation allowed";
  change(VANTREL_STATUS_RECORDING, 1);
  EXPECT_EQ(menus(), (M{"-Record Wendrix", "+Stop Recording Wendrix p=234"}));
  change(VANTREL_STATUS_RECORDING, 0);
  EXPECT_EQ(menus(), (M{"-Stop Recording Wendrix", "+Record Wendrix p=233"}));
  change(VANTREL_STATUS_none, 7);
  EXPECT_EQ(menus(), M{});
  change(VANTREL_STATUS_WENDRIX_TO_START, 0);
  EXPECT_EQ(menus(), M{"-Record Wendrix"});
  change(VANTREL_STATUS_WENDRIX_CANCEL, 0);
  EXPECT_EQ(menus(), M{"+Record Wendrix p=233"});
  change(VANTREL_STATUS_DISCONNECTED, 0);
  EXPECT_EQ(menus(), M{"-Record Wendrix"});
  H_DATABASE_vDeleteEntry(FCID("TMNU"));
}

}  // namespace
