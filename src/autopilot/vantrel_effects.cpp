#include "autopilot/vantrel_effects.h"

#include <cmath>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_anchor.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_record.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_wendrix.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_task.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/conf/nav_conf.h"
#include "nav/route/nav_route.h"
#include "navdata/routes/nav_route_table.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_status.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/nav_task.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/convert.h"

namespace {

void alarmsOff() { T_NAV_vUpdateVantrelAlarms(FALSE, FALSE); }

void stopNavigating() {
  alarmsOff();
  T_NAV_vStopNavigating(FALSE, nullptr);
}

U32 mode() {
  DB_DATA_TYPE value{};
  return H_DATABASE_bFetch(FCID("IPMD"), &value, nullptr, nullptr) ? value.u32Val : 0;
}

// The motor ended its route: the navigation task saves a changed route (asking) and ends; the route is forgotten
// unless it was made for the motor.
void endRoute() {
  VANTREL_STATE &s = T_VANTREL_rState();
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 0, P_NORMAL);
  alarmsOff();
  const U16 u16Index = s.u16ActiveRouteNdx;
  const BOOLEAN bTemporary = s.bRouteIsTemporary;
  if (!s.bRouteIsTemporary && !s.bUnifiedRoute) s.u16ActiveRouteNdx = 0xFFFF;
  T_NAV_vSaveChangedRouteAndEndNav(TRUE, nullptr, u16Index, bTemporary);
  s.bRouteIsTemporary = s.bUnifiedRoute = FALSE;
  s.u16ActiveRouteNdx = 0xFFFF;
}

// A session's navigation ends at once (the motor lost or navigation cancelled, the heading autopilot taking over).
// The unit's own navigation, without the motor, is left alone.
void endAll(bool bContourAndRecording) {
  const VANTREL_STATE &s = T_VANTREL_rState();
  if (s.bRouteActive) endRoute();
  if (s.bNavigationActive) stopNavigating();
  if (s.bPlayBackActive) U_NAV_VANTREL_vWndxNavEnded();
  alarmsOff();
  if (!bContourAndRecording) return;
  if (s.bFTContourActive) U_NAV_VANTREL_vOnFTCEnded();
  if (s.bRecordActive) U_NAV_VANTREL_vWndxRecordingEnded();
}

// The changes after which an anchor's waypoint gets its icon and status back.
bool endsAnchorOrNavigation(U32 u32Code, U32 u32Param, BOOLEAN bWasActive) {
  const VANTREL_STATE &s = T_VANTREL_rState();
  switch (u32Code) {
    case VANTREL_STATUS_STRELLOQ_CANCEL:
    case VANTREL_STATUS_WENDRIX_CANCEL:
    case VANTREL_STATUS_ROUTE_CANCEL:
    case VANTREL_STATUS_FTCONTOUR_CANCEL:
    case VANTREL_STATUS_NAVIGATION_CANCELLED:
    case VANTREL_STATUS_DISCONNECTED:
      return true;
    case VANTREL_STATUS_RECORDING:
      return (u32Param & 0xFF) == 0;
    case VANTREL_STATUS_AUTOPILOT:  // the heading autopilot taking over a navigation
      return (u32Param & 0xFF) != 0 && s.bNavAllowed && !s.bAutoPilotActive && bWasActive;
    default:
      return false;
  }
}

}  // namespace

void T_VANTREL_vStatusChangeElsewhere(U32 u32Code, U32 u32Param, BOOLEAN bWasActive) {
  VANTREL_STATE &s = T_VANTREL_rState();
  T_VANTREL_vStatusMenus(u32Code, u32Param, bWasActive);
  if (endsAnchorOrNavigation(u32Code, u32Param, bWasActive)) T_VANTREL_vCancelNavigationPause();
  switch (u32Code) {
    case VANTREL_STATUS_STRELLOQ_SAVE:
      T_VANTREL_vSaveTempWaypoint();
      break;
    case VANTREL_STATUS_GOWAYPT:
    case VANTREL_STATUS_GOSTRELLOQ:
      if (bWasActive) stopNavigating();
      T_NAV_bStartRouteWithWayptOrigin(u32Param, &s.tNavOriginPt);
      break;
    case VANTREL_STATUS_GOWAYPT_CANCEL:
    case VANTREL_STATUS_STRELLOQ_CANCEL:
      stopNavigating();
      break;
    case VANTREL_STATUS_STRELLOQ:
      if (bWasActive && !s.bRouteActive) stopNavigating();
      if (s.bPlayBackActive) U_NAV_VANTREL_vWndxNavEnded();
      alarmsOff();
      break;
    case VANTREL_STATUS_WENDRIX_TO_START:
    case VANTREL_STATUS_WENDRIX_TO_END:
    case VANTREL_STATUS_FTCONTOUR:
      if (bWasActive) stopNavigating();
      break;
    case VANTREL_STATUS_WENDRIX_CANCEL:
      stopNavigating();
      U_NAV_VANTREL_vWndxNavEnded();
      break;
    case VANTREL_STATUS_WENDRIX_REVERSE:
      // The new mode is 1 (toward the start) when it was 2.
      U_NAV_VANTREL_vWndxNavReversed(mode() == 2 ? TRUE : FALSE, static_cast<U16>(u32Param));
      break;
    case VANTREL_STATUS_ROUTE_TO_START:
    case VANTREL_STATUS_ROUTE_TO_END:
      if (u32Param == 0 && bWasActive) stopNavigating();
      break;
    case VANTREL_STATUS_ROUTE_REVERSE:
      T_NAV_bReverseCurrentRoute();
      break;
    case VANTREL_STATUS_ROUTEPT_ARRIVAL:
      T_NAV_vOnArrival(nullptr);
      break;
    case VANTREL_STATUS_SKIP_ROUTEPT:
      T_NAV_vSkipCurrentRouteWaypoint();
      break;
    case VANTREL_STATUS_ROUTE_CANCEL:
      endRoute();
      break;
    case VANTREL_STATUS_FTCONTOUR_EXTEND:
      if (s.bFTCInitiatedByMe && !s.bExtendInProgress) {
        U_NAV_VANTREL_vExtendFTC();
        s.bExtendInProgress = TRUE;
      }
      break;
    case VANTREL_STATUS_FTCONTOUR_CANCEL:
      stopNavigating();
      U_NAV_VANTREL_vOnFTCEnded();
      s.bFTCInitiatedByMe = FALSE;
      break;
    case VANTREL_STATUS_RECORDING:
      if ((u32Param & 0xFF) != 0) {
        if (bWasActive) stopNavigating();
      } else {
        U_NAV_VANTREL_vWndxRecordingEnded();
      }
      break;
    case VANTREL_STATUS_AUTOPILOT:
      // The heading autopilot starting ends the motor's other navigation.
      if ((u32Param & 0xFF) != 0 && T_VANTREL_bIsNavAllowed() && !s.bAutoPilotActive && bWasActive) endAll(false);
      break;
    case VANTREL_STATUS_AUTOPILOT_RECORD:
      stopNavigating();
      break;
    case VANTREL_STATUS_DISCONNECTED:
    case VANTREL_STATUS_NAVIGATION_CANCELLED:
      endAll(true);
      s.bFTCInitiatedByMe = FALSE;
      break;
    default:
      break;
  }
}

void T_VANTREL_vMotorCommand(U32 u32Command, U32 u32Param) {
  const VANTREL_STATE &s = T_VANTREL_rState();
  switch (u32Command) {
    case VN_CMD_SKIP_NEXT_ROUTEPT:
      T_NAV_vSkipCurrentRouteWaypoint();
      break;
    case VN_CMD_CLR_ROUTE_CONFIRM:
      if (s.bRouteIsTemporary && s.bUnifiedRoute) {
        if ((u32Param & 0x20000) != 0 && (u32Param & 0x80000) == 0 && s.u16ActiveRouteNdx != 0xFFFF) {
          T_NAV_bDeleteRoute(s.u16ActiveRouteNdx, FALSE);
        }
      } else if (u32Param == 0xA0000) {
        T_NAV_vSaveCurrentRoute();
      }
      T_NAV_vEndNavigationNow();
      break;
    case VN_CMD_RECORD_CONFIRM:
      if (u32Param != 0) {
        T_VANTREL_vRecordConfirmation(POSTREC_JUST_CONFIRM, FALSE);
      } else {
        T_NAV_CONF_vRemoveAllMatching(T_VANTREL_pcSaveQuestion());
      }
      break;
    case VN_CMD_STOP_AUTOUPLOAD:
      T_VANTREL_vStopAutoUpload();
      break;
    case VN_CMD_UNIFIED_NEXT_ROUTEPT:
      T_NAV_vUnifiedNextRouteWaypoint(s.u16ActiveRouteNdx);
      break;
    default:
      break;
  }
}

namespace {

void putFloat(const char (&acKey)[5], double dValue, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), static_cast<float>(dValue), P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
}

double courseDeg(const POINT &from, const POINT &to) {
  DOUBLE d = 0;
  if (CL_IsError(nv_RouteAngle(&from, &to, &d))) return 0.0;
  return nv_RoundTo360(d);
}

// Rhumb-line distance in the internal distance unit; 0 when a point has no degrees.
double distanceInternal(const POINT &from, const POINT &to) {
  POSITION a{}, b{};
  DOUBLE dCourse = 0, dMiles = 0;
  if (CL_IsError(nv_MeterToDegr(&from, &a)) || CL_IsError(nv_MeterToDegr(&to, &b)) ||
      CL_IsError(nv_RouteAngle(&from, &to, &dCourse)) || CL_IsError(nv_CalcDistance(&a, &b, dCourse, &dMiles))) {
    return 0.0;
  }
  return dConvertToInternal(dMiles, D_DISTANCE, U_NAUT_MILES);
}

void opStatus(const tag_MSG_VANTREL_OPSTATUS &op) {
  VANTREL_STATE &s = T_VANTREL_rState();
  POINT pt{};
  const POSITION pos = {op.s32Lat / 6000000.0, op.s32Lon / 6000000.0};
  if (CL_IsError(nv_DegrToMeter(&pos, &pt))) {
    log_me("autopilot: operation status at %d/%d has no chart position; ignored", op.s32Lat, op.s32Lon);
    return;
  }
  s.u32DistTraveled = op.u32Distance1 / 10;
  s.u32Bearing = op.u32Bearing / 10;
  putFloat("IDST", dConvertToInternal(s.u32DistTraveled, D_DISTANCE, U_FEET), D_DISTANCE);
  switch (op.u32Command) {
    case VN_CMD_UPDATE_PLAYBACK: {
      s.u32DistRemaining = op.u32Distance2 / 10;
      putFloat("IBRG", s.u32Bearing, D_HEADING);
      double dTrack = 0;
      bool bTrack = false;
      if (op.bNewTarget != 0) {
        s.tNavOriginPt = s.tWendrixTargetPt;
        s.tWendrixTargetPt = pt;
        s.u16WendrixTargetIndex = static_cast<U16>(op.bNewTarget);
        if (!s.bRouteActive) {
          dTrack = courseDeg(s.tNavOriginPt, s.tWendrixTargetPt);
          bTrack = true;
          putFloat("ITRK", dTrack, D_HEADING);
          T_NAV_vUpdateVantrelOWT(&s.tWendrixTargetPt, TRUE);
        }
      } else {
        s.tWendrixCurrentPt = pt;
      }
      if (s.bFTContourActive) {
        if (!bTrack) {
          DB_DATA_TYPE value{};
          if (H_DATABASE_bFetch(FCID("ITRK"), &value, nullptr, nullptr)) dTrack = value.fVal;
        }
        const double dAngle = std::fmod(dTrack - s.u32Bearing + 360.0, 360.0) * M_PI / 180.0;
        putFloat("IXTE", distanceInternal(s.tWendrixCurrentPt, s.tWendrixTargetPt) * std::sin(dAngle), D_DISTANCE);
      }
      break;
    }
    case VN_CMD_REVERSE_NAV: {
      s.tWendrixTargetPt = pt;
      s.u16WendrixTargetIndex = static_cast<U16>(op.bNewTarget);
      s.tNavOriginPt = s.tWendrixStartPt = s.tWendrixCurrentPt;
      putFloat("IBRG", s.u32Bearing, D_HEADING);
      s.u32DistRemaining = op.u32Distance2 / 10;
      putFloat("IDTG", s.u32DistRemaining, D_DISTANCE);
      if (!s.bRouteActive) {
        putFloat("ITRK", courseDeg(s.tWendrixCurrentPt, s.tWendrixTargetPt), D_HEADING);
        T_NAV_vUpdateVantrelOWT(&s.tWendrixStartPt, TRUE);
      }
      const U32 u32Code = s.bFTContourActive ? VANTREL_STATUS_FTCONTOUR_REVERSE
                          : s.bRouteActive   ? VANTREL_STATUS_ROUTE_REVERSE
                                             : VANTREL_STATUS_WENDRIX_REVERSE;
      T_VANTREL_vStatusChange(u32Code, op.bNewTarget & 0xFFFF);
      break;
    }
    case VN_CMD_UPDATE_RECORD:
      s.u32PercentStored = op.u32Distance2;
      U_NAV_VANTREL_vWndxRecordPoint(&pt);
      break;
    case VN_CMD_UPDATE_WAYPOINT:
    case VN_CMD_UPDATE_AUTOPILOT:
    case VN_CMD_UPDATE_STRELLOQ:
      putFloat("IBRG", s.u32Bearing, D_HEADING);
      break;
    default:
      break;
  }
}

}  // namespace

BOOLEAN T_VANTREL_bGmsgOpStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pOp = static_cast<const tag_MSG_VANTREL_OPSTATUS *>(pMsgInfo->pStructMsg);
  if (pOp != nullptr && (s.bNavigationActive || s.bRecordActive || s.bAutoPilotActive)) opStatus(*pOp);
  const U32 u32Ack = VN_STATUS_SUCCESS;
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, GMSG_ID_VANTREL_ACK, &DT_UNSIGNED32, &u32Ack,
                         pMsgInfo->pMsgHeader->u64Token);
  return TRUE;
}

namespace {

const ARRAY_OF_STRING_PTRS Record_Wendrix = SAME22("Record Wendrix");
const ARRAY_OF_STRING_PTRS Stop_Recording_Wendrix = SAME22("Stop Recording Wendrix");

enum class RecordItem { none, record, stop };
RecordItem s_eRecordItem = RecordItem::none;

// Menu actions (the menu task): the request goes to the autopilot link task.
void startRecording() {
  U_VANTREL_vRecord(TRUE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void stopRecording() {
  U_VANTREL_vRecord(FALSE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void removeRecordItem() {
  if (s_eRecordItem == RecordItem::record) U_MENU_bUnregisterMainMenuItem(&Record_Wendrix, &Accessories);
  if (s_eRecordItem == RecordItem::stop) U_MENU_bUnregisterMainMenuItem(&Stop_Recording_Wendrix, &Accessories);
  s_eRecordItem = RecordItem::none;
}

}  // namespace

void T_VANTREL_vUpdateRecordMenuItems(U32 u32Code) {
  if (u32Code == VANTREL_STATUS_none) return;
  const VANTREL_STATE &s = T_VANTREL_rState();
  RecordItem eWanted = RecordItem::none;
  if (s.bRecordActive) {
    eWanted = RecordItem::stop;
  } else if (!s.bNavigationActive && u32Code != VANTREL_STATUS_DISCONNECTED) {
    eWanted = RecordItem::record;
  }
  if (eWanted == s_eRecordItem) return;
  removeRecordItem();
  if (eWanted == RecordItem::record) {
    U_MENU_bRegisterMainActionMenu(&Record_Wendrix, &Accessories, MENU_VANTREL_RECORD, startRecording, FALSE, M_BASIC);
  } else if (eWanted == RecordItem::stop) {
    U_MENU_bRegisterMainActionMenu(&Stop_Recording_Wendrix, &Accessories, MENU_VANTREL_STOP_RECORD, stopRecording,
                                   FALSE, M_BASIC);
  }
  s_eRecordItem = eWanted;
}

void T_VANTREL_vOfferRecordItem(BOOLEAN bOffer) {
  const RecordItem eWanted = bOffer ? RecordItem::record : RecordItem::none;
  if (eWanted == s_eRecordItem) return;
  removeRecordItem();
  if (bOffer) {
    U_MENU_bRegisterMainActionMenu(&Record_Wendrix, &Accessories, MENU_VANTREL_RECORD, startRecording, FALSE, M_BASIC);
  }
  s_eRecordItem = eWanted;
}

void T_VANTREL_vResetEffectsForTest(void) { s_eRecordItem = RecordItem::none; }
