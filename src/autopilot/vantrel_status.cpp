#include "autopilot/vantrel_status.h"

#include <cstring>

#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_effects.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_task.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

constexpr U32 kAccepted = 0x80000000u;
constexpr U32 kNoDepth = 4095, kMaxDepth = 4094;
constexpr U32 kNoTemperature = 127, kMaxTemperature = 126;
constexpr U32 kExtAccepted = 0x20000001, kExtDepth = 0x20000002, kExtTemperature = 0x20000003,
              kExtHeading = 0x20000004;
constexpr U32 kPropRunning = 0x40000001, kPropThrust = 0x40000002, kMotorHeading = 0x40000003,
              kTrimPosition = 0x40000004;

struct STATUS {
  U8 u8PropThrust = 0;
  U16 u16MotorHeading = 0;
  U8 u8NgTrimPosition = 0;
  U16 u16StatusParam = 0;
  U32 u32ResumeHeading = 0;
};
STATUS st;

void writeU32(FOURCHARID Id, U32 u32Value) { H_DATABASE_bUpdateValueU32(Id, u32Value, P_NORMAL); }
U32 fetchU32(FOURCHARID Id) {
  U32 u32 = 0;
  H_DATABASE_bFetchU32(Id, &u32, nullptr, nullptr);
  return u32;
}

// A reading rounded to a whole number of the unit (negative gives 0), or nothing when it is not valid.
bool reading(FOURCHARID Id, DATA_TYPE eType, UNIT_TYPE eUnit, U32 *pu32) {
  float f = 0;
  if (!H_DATABASE_bFetchValidFloat(Id, &f)) return false;
  const double d = dConvertFromInternal(f, eType, eUnit) + 0.5;
  *pu32 = d > 0 ? static_cast<U32>(d) : 0;
  return true;
}

// The propeller settings the motor reports: the task's own notice is off during the write, else the value would
// go back to the motor as a command.
void writePropeller(FOURCHARID Id, DB_DATA_TYPE value) {
  H_DATABASE_vUnregisterMailbox(Id, M_VANTREL);
  H_DATABASE_bUpdateValue(Id, value, P_NORMAL);
  H_DATABASE_bRegisterForDataWithConditions(Id, M_VANTREL, TRUE, FALSE, FALSE);
}
void propRunning(U32 u32Running) { writePropeller(FCID("IPRP"), DB_DATA_TYPE{.u32Val = u32Running != 0 ? 1u : 0u}); }
void propThrust(U8 u8Thrust) {
  st.u8PropThrust = u8Thrust;
  writePropeller(FCID("IPPT"), DB_DATA_TYPE{.fVal = u8Thrust * 0.5f});
}

bool accepting() {
  const VANTREL_STATE &s = T_VANTREL_rState();
  return s.bUnitFound || s.bStartUp;
}

void reply(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, const G_DATA_TYPE *pType, const void *pv) {
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, eId, pType, pv, pMsgInfo->pMsgHeader->u64Token);
}

// Everything a session's navigation leaves behind when it ends at once (lost motor, navigation cancelled).
void endEverything(U32 u32Code) {
  VANTREL_STATE &s = T_VANTREL_rState();
  std::memset(s.acActiveNameStr, 0, sizeof s.acActiveNameStr);
  writeU32(FCID("IPMD"), 0);
  s.bNavigationPaused = FALSE;
  s.bRouteActive = FALSE;
  s.bStrelloqActive = FALSE;
  s.bPlayBackActive = FALSE;
  s.bFTContourActive = FALSE;
  s.bRecordActive = FALSE;
  s.bNavigationActive = FALSE;
  writeU32(FCID("IPRA"), 0);
  s.bAutoPilotActive = FALSE;
  writeU32(FCID("IPAH"), 0);
  if (u32Code == VANTREL_STATUS_DISCONNECTED) {
    s.bCruiseControlActive = FALSE;
    writeU32(FCID("IPCA"), 0);
  }
}

}  // namespace

U32 T_VANTREL_u32StatusAckWord(void) {
  U32 u32Depth = kNoDepth, u32Temperature = kNoTemperature;
  if (reading(FCID("IDEP"), D_DEPTH, U_FEET, &u32Depth) && u32Depth > kMaxDepth) u32Depth = kMaxDepth;
  if (reading(FCID("ITMP"), D_TEMPERATURE, U_FAHRENHEIT, &u32Temperature) && u32Temperature > kMaxTemperature) {
    u32Temperature = kMaxTemperature;
  }
  return kAccepted | u32Temperature << 16 | u32Depth;
}

void T_VANTREL_vSendGmsgCmdNoParam(U32 u32Command) { T_VANTREL_bSendCommand(u32Command, 0, 0); }
void T_VANTREL_vSendGmsgCmdOneParam(U32 u32Command, U32 u32Param) { T_VANTREL_bSendCommand(u32Command, u32Param, 0); }
void T_VANTREL_vEraseVantrelData(void) { T_VANTREL_bSendCommand(VN_CMD_ERASE_TWR, 0, 0); }

BOOLEAN T_VANTREL_bGmsgStatusReport(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  U32 u32Word = 0;
  const auto *pStatus = static_cast<const tag_MSG_VANTREL_STATUS *>(pMsgInfo->pStructMsg);
  if (pStatus != nullptr && accepting()) {
    propRunning(pStatus->u8PropStatus);
    propThrust(pStatus->u8PropThrust);
    st.u16MotorHeading = pStatus->u16MotorHeading;
    u32Word = T_VANTREL_u32StatusAckWord();
    T_VANTREL_vResetTimeout();
  }
  reply(Mailbox, pMsgInfo, GMSG_ID_VANTREL_STATUS_ACK, &DT_UNSIGNED32, &u32Word);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgExtStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  T_VANTREL_vResetTimeout();
  tag_MSG_VANTREL_DBCONFIG aItems[4] = {{kExtAccepted, 0}};
  U32 u32Count = 1;
  const auto *pList = static_cast<const tag_MSG_VANTREL_CFGLIST *>(pMsgInfo->pStructMsg);
  if (accepting()) {
    if (pList != nullptr) {
      const U32 n = VANTREL_u32ListItems(pList);
      const auto *pIn = static_cast<const tag_MSG_VANTREL_DBCONFIG *>(pList->daConfigItems.pvElements);
      for (U32 i = 0; i < n; ++i) {
        const U32 u32Value = pIn[i].u32ConfigValu;
        switch (pIn[i].tConfigId) {
          case kPropRunning:
            propRunning(u32Value);
            break;
          case kPropThrust:
            propThrust(static_cast<U8>(u32Value));
            break;
          case kMotorHeading:
            st.u16MotorHeading = static_cast<U16>(u32Value);
            break;
          case kTrimPosition:
            st.u8NgTrimPosition = static_cast<U8>(u32Value);
            break;
          default:
            break;
        }
      }
    }
    aItems[0].u32ConfigValu = 1;
    U32 u32 = 0;
    if (reading(FCID("IDEP"), D_DEPTH, U_FEET, &u32)) aItems[u32Count++] = {kExtDepth, u32};
    if (reading(FCID("ITMP"), D_TEMPERATURE, U_FAHRENHEIT, &u32)) aItems[u32Count++] = {kExtTemperature, u32};
    if (reading(FCID("IHDM"), D_HEADING, U_DEG_MAGNETIC, &u32)) aItems[u32Count++] = {kExtHeading, u32};
  }
  const tag_MSG_VANTREL_CFGLIST ack = {0, u32Count, {static_cast<S32>(u32Count), aItems}};
  reply(Mailbox, pMsgInfo, GMSG_ID_VANTREL_EXT_STATUS_ACK, &DT_VANTREL_CFGLIST, &ack);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgStatusChange(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pu32Word = static_cast<const U32 *>(pMsgInfo->pStructMsg);
  const U32 u32Word = pu32Word != nullptr ? *pu32Word : 0;
  T_VANTREL_vStatusChange(u32Word >> 16, u32Word & 0xFFFF);
  const U32 u32Ack = VN_STATUS_SUCCESS;
  reply(Mailbox, pMsgInfo,
        (u32Word >> 16) == VANTREL_STATUS_START_UPLOAD ? GMSG_ID_VANTREL_START_UPLOAD_ACK : GMSG_ID_VANTREL_ACK,
        &DT_UNSIGNED32, &u32Ack);
  return TRUE;
}

// The motor's own commands are always acknowledged; those with an action are carried out by later pieces.
BOOLEAN T_VANTREL_bGmsgCommand(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  if (const auto *pCommand = static_cast<const tag_MSG_VANTREL_CMD *>(pMsgInfo->pStructMsg)) {
    T_VANTREL_vMotorCommand(pCommand->u32Command, pCommand->u32CmdParam1);
  }
  const U32 u32Ack = VN_STATUS_SUCCESS;
  reply(Mailbox, pMsgInfo, GMSG_ID_VANTREL_ACK, &DT_UNSIGNED32, &u32Ack);
  return TRUE;
}

void T_VANTREL_vStatusChange(U32 u32Code, U32 u32Param) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (u32Code == VANTREL_STATUS_none && u32Param == st.u16StatusParam) return;
  const BOOLEAN bWasActive = s.bNavigationActive;
  // 0xFFFD stands for the last waypoint saved as the anchor point.
  if ((u32Code == VANTREL_STATUS_STRELLOQ || u32Code == VANTREL_STATUS_STRELLOQ_RESUME) && u32Param == 0xFFFD) {
    u32Param = s.u16LastSavedWaypt;
  }
  // What the navigation task, the quick menus and the other pieces do about it.
  T_VANTREL_vStatusChangeElsewhere(u32Code, u32Param, bWasActive);
  switch (u32Code) {
    case VANTREL_STATUS_GOWAYPT:
    case VANTREL_STATUS_GOSTRELLOQ:
      s.bPlayBackActive = FALSE;
      s.bNavigationActive = TRUE;
      writeU32(FCID("IPMD"), u32Code == VANTREL_STATUS_GOWAYPT ? 5 : 6);
      break;
    case VANTREL_STATUS_GOWAYPT_CANCEL:
      s.tNavOriginPt = POINT{};
      s.bNavigationActive = FALSE;
      break;
    case VANTREL_STATUS_STRELLOQ:
      if (bWasActive) s.bRouteActive = FALSE;
      s.bPlayBackActive = FALSE;
      s.bStrelloqActive = TRUE;
      s.bNavigationActive = TRUE;
      writeU32(FCID("IPMD"), 3);
      break;
    case VANTREL_STATUS_STRELLOQ_CANCEL:
      s.bNavigationPaused = FALSE;
      s.bStrelloqActive = FALSE;
      s.bNavigationActive = FALSE;
      break;
    case VANTREL_STATUS_WENDRIX_TO_START:
    case VANTREL_STATUS_WENDRIX_TO_END: {
      const bool bToStart = u32Code == VANTREL_STATUS_WENDRIX_TO_START;
      s.bPlayBackActive = TRUE;
      s.bNavigationActive = TRUE;
      s.tWendrixEndPt = bToStart ? s.tWendrixFirstPt : s.tWendrixLastPt;
      writeU32(FCID("IPMD"), bToStart ? 1 : 2);
      break;
    }
    case VANTREL_STATUS_WENDRIX_CANCEL:
      s.bNavigationActive = FALSE;
      s.bPlayBackActive = FALSE;
      s.bNavigationPaused = FALSE;
      break;
    case VANTREL_STATUS_WENDRIX_REVERSE: {
      const bool bWasToEnd = fetchU32(FCID("IPMD")) == 2;
      s.tWendrixEndPt = bWasToEnd ? s.tWendrixFirstPt : s.tWendrixLastPt;
      writeU32(FCID("IPMD"), bWasToEnd ? 1 : 2);
      break;
    }
    case VANTREL_STATUS_ROUTE_TO_START:
    case VANTREL_STATUS_ROUTE_TO_END:
      s.bRouteActive = TRUE;
      s.bNavigationActive = TRUE;
      writeU32(FCID("IPMD"), u32Code == VANTREL_STATUS_ROUTE_TO_START ? 8 : 7);
      break;
    case VANTREL_STATUS_ROUTE_REVERSE:
      writeU32(FCID("IPMD"), fetchU32(FCID("IPMD")) == 7 ? 8 : 7);
      break;
    case VANTREL_STATUS_ROUTE_CANCEL:
      writeU32(FCID("INIP"), 0);
      s.bRouteActive = FALSE;
      s.bNavigationActive = FALSE;
      s.bNavigationPaused = FALSE;
      break;
    case VANTREL_STATUS_FTCONTOUR:
      s.bFTContourActive = TRUE;
      s.bNavigationActive = TRUE;
      writeU32(FCID("IPMD"), 9);
      break;
    case VANTREL_STATUS_FTCONTOUR_REVERSE:
      writeU32(FCID("IPMD"), 9);
      break;
    case VANTREL_STATUS_FTCONTOUR_CANCEL:
      s.bNavigationPaused = FALSE;
      s.bFTContourActive = FALSE;
      s.bNavigationActive = FALSE;
      break;
    case VANTREL_STATUS_RECORDING:
      s.bRecordActive = (u32Param & 0xFF) != 0 ? TRUE : FALSE;
      if (s.bRecordActive) {
        s.bNavigationActive = FALSE;
      } else {
        s.bNavigationPaused = FALSE;
      }
      writeU32(FCID("IPRA"), s.bRecordActive);
      break;
    case VANTREL_STATUS_AUTOPILOT: {
      // The heading autopilot counts as on when the low byte is set; "IPAH" keeps the whole parameter.
      if (!s.bNavAllowed) u32Param = 0;
      const BOOLEAN bOn = (u32Param & 0xFF) != 0 ? TRUE : FALSE;
      if (bOn && !s.bAutoPilotActive && bWasActive) {
        std::memset(s.acActiveNameStr, 0, sizeof s.acActiveNameStr);
        writeU32(FCID("IPMD"), 0);
        s.bNavigationPaused = s.bRouteActive = s.bPlayBackActive = s.bNavigationActive = FALSE;
      }
      s.bAutoPilotActive = bOn;
      writeU32(FCID("IPAH"), u32Param);
      if (bOn) writeU32(FCID("IPAO"), u32Param - 1);
      break;
    }
    case VANTREL_STATUS_AUTOPILOT_RECORD:
      s.bAutoPilotActive = TRUE;
      s.bRecordActive = TRUE;
      writeU32(FCID("IPMD"), 4);
      break;
    case VANTREL_STATUS_CRUISECONTROL:
      s.bCruiseControlActive = (u32Param & 0xFF) != 0 ? TRUE : FALSE;
      writeU32(FCID("IPCA"), u32Param & 0xFF);
      break;
    case VANTREL_STATUS_DISCONNECTED:
    case VANTREL_STATUS_NAVIGATION_CANCELLED:
      endEverything(u32Code);
      break;
    case VANTREL_STATUS_STRELLOQ_RESUME:
      if (u32Param != 0) {
        if (s.bAutoPilotActive) {
          st.u32ResumeHeading = fetchU32(FCID("IPAH"));
          writeU32(FCID("IPAH"), 0);
        }
        s.bNavigationPaused = TRUE;
        s.bStrelloqActive = TRUE;
      } else {
        s.bNavigationPaused = FALSE;
        if (s.bAutoPilotActive) writeU32(FCID("IPAH"), st.u32ResumeHeading);
      }
      break;
    case VANTREL_STATUS_PROP_LOCKOUT:
      T_VANTREL_vSetPropLockout((u32Param & 0xFF) != 0 ? TRUE : FALSE);
      break;
    case VANTREL_STATUS_COMMAND_LOCKOUT:
      T_VANTREL_vSetCmdLockout((u32Param & 0xFF) != 0 ? TRUE : FALSE);
      break;
    case VANTREL_STATUS_MOTOR_STATE:
      T_VANTREL_vSetMotorState(u32Param);
      break;
    case VANTREL_STATUS_TWR_ERASED:
      T_VANTREL_vPresetNext();
      break;
    default:
      break;
  }
  writeU32(FCID("IPNO"), s.bNavigationActive);
  T_VANTREL_vUpdateRecordMenuItems(u32Code);
  if (s.bNavigationActive && !bWasActive) {
    s.u32ActiveStartTime = fetchU32(FCID("IDTM"));
    H_DATABASE_bUpdateValueS32(FCID("IETM"), 0, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("IDST"), 0.0f, P_NORMAL);
  } else if (!s.bNavigationActive) {
    writeU32(FCID("IPMD"), 0);
  }
  st.u16StatusParam = static_cast<U16>(u32Param);
}

U16 T_VANTREL_u16StatusParamForTest(void) { return st.u16StatusParam; }
void T_VANTREL_vResetStatusForTest(void) { st = STATUS{}; }
