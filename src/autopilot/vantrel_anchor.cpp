#include "autopilot/vantrel_anchor.h"

#include <cstdio>

#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_record.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_task.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_wendrix.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/marks/nav_mark.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"

namespace {

constexpr U8 VANTREL_STRELLOQ_ICON = 71;
constexpr U32 kContinues = 0x4000, kResumes = 0x200;

U32 fetchU32(const char (&acKey)[5], U32 u32Default) {
  U32 u32 = u32Default;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FCID(acKey), &u32, &bValid, nullptr) && bValid ? u32 : u32Default;
}

void command(U32 u32Command, U32 u32Param = 0) {
  T_VANTREL_bSendCommand(u32Command, u32Param, 0);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

bool cursorActive() { return fetchU32("ICAC", 0) != 0; }

// An anchor waypoint of the unit: "QZ" and the next waypoint number, icon 71, at the cursor or the boat.
void markAnchorHere() {
  const U32 u32Id = fetchU32("SWID", 0) + 1;
  H_DATABASE_bUpdateEverythingU32(FCID("SWID"), u32Id, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  char acName[12] = {};
  std::snprintf(acName, sizeof acName, "QZ%03u", u32Id % 1000);
  T_NAV_vHandleNamedMarkWithIcon(acName, VANTREL_STRELLOQ_ICON, nullptr, nullptr);
}

void answerWaypoint(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, U32 u32Result) {
  tag_GMSG_VNTL_U_WAYPOINT body = *static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  body.u32commFlags = u32Result;
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, eId, &DT_VNTL_U_WAYPOINT, &body,
                         pMsgInfo->pMsgHeader->u64Token);
}

// A route the motor followed ends when it anchors; a changed route is offered for saving.
void endRouteForAnchor() {
  VANTREL_STATE &s = T_VANTREL_rState();
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 0, P_NORMAL);
  if (!s.bUnifiedRoute && !s.bRouteIsTemporary) s.u16ActiveRouteNdx = 0xFFFF;
  T_NAV_vSaveChangedRouteAndEndNav(TRUE, nullptr, s.u16ActiveRouteNdx, s.bRouteIsTemporary);
  s.bUnifiedRoute = s.bRouteIsTemporary = FALSE;
  s.u16ActiveRouteNdx = 0xFFFF;
}

// The anchor waypoint: the one held at that place (a temporary one made permanent for the anchor's time, its icon
// the anchor's until it ends), else the motor's stored. 0xFFFF when there is none.
U16 takeAnchorWaypoint(WAYPOINT *pAnchor) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const U16 u16Link = T_NAV_nFindWaypointAtPosition(pAnchor->pt.x, pAnchor->pt.y, FALSE);
  if (u16Link == NAV_LINK_NONE) {
    const U16 u16New = T_NAV_u16SaveWaypointFromVantrel(pAnchor);
    if (u16New != NAV_LINK_NONE && pAnchor->u8Status == WP_STATUS_TEMPORARY) s.u16TempWaypt = u16New;
    return u16New;
  }
  WAYPOINT held{};
  T_NAV_vCopyWaypoint(u16Link, &held);
  if (held.u8Status == WP_STATUS_TEMPORARY) {
    s.u32StrelloqStatusRestore = WP_STATUS_TEMPORARY;
    T_NAV_vMakeWaypointPermanent(u16Link);
    s.u16TempWaypt = u16Link;
  }
  if (held.u8Icon != VANTREL_STRELLOQ_ICON) {
    s.u8StrelloqIconRestore = static_cast<U8>(held.u8Icon + 1);
    L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_pGetWaypoint(u16Link)->u8Icon = VANTREL_STRELLOQ_ICON;  // in memory only: given back at the end
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  return u16Link;
}

}  // namespace

BOOLEAN T_VANTREL_bCheckNavAllowed(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const BOOLEAN bAllowed =
      s.bUnitFound && s.bNavEnabled && !s.bInCmdLockout && !s.bInPropLockout ? TRUE : FALSE;
  if (bAllowed == s.bNavAllowed) return FALSE;
  s.bNavAllowed = bAllowed;
  H_DATABASE_bUpdateValueU32(FCID("IPNE"), bAllowed, P_NORMAL);
  T_VANTREL_vSetupDynamicMenuItems();
  if (bAllowed) {
    if (!s.bStartUp) T_VANTREL_vSetConfigItem(FCID("IPNE"), 1);
    if (fetchU32("INIP", 0) != 0) {
      T_NAV_vEndNavigationNow();
    } else if (s.bRecordActive && s.bFFrecord) {
      T_VANTREL_vRecordConfirmation(POSTREC_JUST_CONFIRM, TRUE);
    }
  } else {
    T_VANTREL_vSetConfigItem(FCID("IPNE"), 0);
  }
  H_DATABASE_bUpdateValueU32(FCID("SNNE"), bAllowed ? 0 : 1, P_NORMAL);
  return TRUE;
}

void T_VANTREL_vCancelNavigationPause(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  WAYPOINT restored{};
  bool bIconBack = false;
  const U16 u16Anchor = s.u16LastSavedWaypt;
  if (s.bStrelloqActive) {
    s.bStrelloqActive = s.bNavigationPaused = FALSE;
    s.tNavOriginPt = POINT{};
    H_DATABASE_bUpdateValueU32(FCID("IPSL"), 0xFFFF, P_NORMAL);
    if (s.bNavAllowed) T_VANTREL_vRegister_StrelloqNow_Zephrin(FALSE);
    T_VANTREL_vRemoveSaveStrelloqItems();
    T_VANTREL_vRegister_ResumeNav_Zephrin(TRUE);
    if (s.u8StrelloqIconRestore != 0) {
      L_MUTEX_LockWait(RES_NAV_DATA);
      if (WAYPOINT *p = T_NAV_pGetWaypoint(u16Anchor); p != nullptr && p->u8Status != WP_STATUS_FREE) {
        p->u8Icon = static_cast<U8>(s.u8StrelloqIconRestore - 1);
        restored = *p;
        bIconBack = true;
      }
      L_MUTEX_Unlock(RES_NAV_DATA);
      s.u8StrelloqIconRestore = 0;
    }
  }
  if (s.u16TempWaypt != 0xFFFF && s.u32StrelloqStatusRestore != 0) {
    const U16 u16Temp = s.u16TempWaypt;
    const U8 u8Status = static_cast<U8>(s.u32StrelloqStatusRestore);
    s.u16TempWaypt = 0xFFFF;
    s.u32StrelloqStatusRestore = 0;
    if (u8Status == WP_STATUS_TEMPORARY) {
      // The anchor's own waypoint goes, not whatever the motor targeted last, which can be one of the user's. It
      // was made permanent for the anchor's time, so it is deleted as a stored one: nothing of it stays behind.
      T_NAV_bDeleteWaypoint(u16Temp, TRUE);
      return;
    }
    L_MUTEX_LockWait(RES_NAV_DATA);
    if (WAYPOINT *p = T_NAV_pGetWaypoint(u16Temp); p != nullptr && p->u8Status != WP_STATUS_FREE) {
      p->u8Status = u8Status;
    }
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  if (bIconBack) T_NAV_vSaveWaypoint(u16Anchor, &restored, TRUE, FALSE);
}

void T_VANTREL_vStartStrelloq(void) { command(VN_CMD_START_STRELLOQ); }
void T_VANTREL_vSaveStrelloq(void) {
  T_VANTREL_rState().u32StrelloqStatusRestore = 0;  // kept: nothing is given back at the end
  T_VANTREL_vSaveTempWaypoint();
  command(VN_CMD_SAVE_STRELLOQ);
}
void T_VANTREL_vCancelAutoPilot(void) { command(VN_CMD_STOP_AUTOPILOT); }
void T_VANTREL_vResumeNavigation(void) { command(VN_CMD_RESUME_NAV); }
void T_VANTREL_vReverseNavigation(void) { command(VN_CMD_REVERSE_NAV); }
void T_VANTREL_vCancelNavigation(void) {
  command(T_VANTREL_bIsStrelloqActive() ? VN_CMD_STOP_STRELLOQ : VN_CMD_STOP_GOTO);
}
void T_VANTREL_vBluetoothRemoteStrelloq(void) {
  command(T_VANTREL_bIsStrelloqActive() ? VN_CMD_STOP_STRELLOQ : VN_CMD_START_STRELLOQ);
}

void T_VANTREL_vStartAutoPilot(void) {
  float fBearing = 0.0f;
  BOOLEAN bValid = FALSE;
  if (cursorActive() && H_DATABASE_bFetchFloat(FCID("ICBH"), &fBearing, &bValid, nullptr) && bValid) {
    command(VN_CMD_START_AP_HEADING, static_cast<U32>(static_cast<S32>(fBearing)));
    T_NAV_vMakeCursorInactive();
    return;
  }
  command(VN_CMD_START_AUTOPILOT);
}

void T_VANTREL_vStrelloqHere(void) {
  U32 u32Link = fetchU32("ICWP", 0xFFFF);
  if (u32Link == 0xFFFF) {
    markAnchorHere();
    u32Link = fetchU32("ICWP", 0xFFFF);
  }
  tag_GMSG_VNTL_U_WAYPOINT body{};
  bool bBody = false;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pWaypt = u32Link != 0xFFFF ? T_NAV_pGetWaypoint(u32Link) : nullptr;
  bBody = pWaypt != nullptr && pWaypt->u8Status != WP_STATUS_FREE && T_VANTREL_bWaypointToGmsg(pWaypt, &body);
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (!bBody) {
    log_me("autopilot: no waypoint at the cursor to anchor at");
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  body.u32commFlags = 0x8100;  // from the unit; anchor on arrival
  T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_GOTO_WAYPOINT, &DT_VNTL_U_WAYPOINT, &body);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_VANTREL_vMarkStrelloq(void) {
  if (cursorActive() || !T_VANTREL_bIsUnitFound()) {
    markAnchorHere();
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    return;
  }
  command(VN_CMD_MARK_STRELLOQ);
}

BOOLEAN T_VANTREL_bGmsgStartStrelloq(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  if ((pBody->u32commFlags & kContinues) != 0 && s.bStrelloqActive) {
    answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_START_QZ_ACK, VN_STATUS_SUCCESS);
    return TRUE;
  }
  WAYPOINT anchor;
  const BOOLEAN bConverts = T_VANTREL_bGmsgToWaypoint(pBody, &anchor);
  if (!bConverts) {
    log_me("autopilot: the motor's anchor at (%d, %d) has no chart position; refused", pBody->s32coordY,
           pBody->s32coordX);
    answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_START_QZ_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  s.u8StrelloqIconRestore = 0;
  s.u32StrelloqStatusRestore = 0;
  s.u16LastSavedWaypt = s.u16TempWaypt = 0xFFFF;
  if (s.bRouteActive) endRouteForAnchor();
  s.u16LastSavedWaypt = takeAnchorWaypoint(&anchor);
  if (s.u16LastSavedWaypt == 0xFFFF) {
    log_me("autopilot: the waypoint store refused the motor's anchor");
    answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_START_QZ_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  H_DATABASE_bUpdateValueU32(FCID("IPSL"), s.u16LastSavedWaypt, P_NORMAL);
  if ((pBody->u32commFlags & kResumes) != 0) {
    T_VANTREL_vStatusChange(VANTREL_STATUS_STRELLOQ_RESUME, s.u16TempWaypt);
  } else {
    T_NAV_vUpdateVantrelOWT(&anchor.pt, TRUE);
    T_VANTREL_vStatusChange(VANTREL_STATUS_STRELLOQ, s.u16TempWaypt);
    if (s.u16TempWaypt != 0xFFFF) T_VANTREL_vRegister_SaveStrelloq_Zephrin(FALSE);
  }
  answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_START_QZ_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgGoToStrelloq(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  if ((pBody->u32commFlags & kContinues) != 0 && s.bNavigationActive) {
    answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_GOTO_QZ_ACK, VN_STATUS_SUCCESS);
    return TRUE;
  }
  WAYPOINT w;
  if (!T_VANTREL_bGmsgToWaypoint(pBody, &w)) {
    log_me("autopilot: the motor's anchor spot at (%d, %d) has no chart position; refused", pBody->s32coordY,
           pBody->s32coordX);
    answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_GOTO_QZ_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  POINT ptOrigin{};
  s.tNavOriginPt = T_VANTREL_bConvertLL2MM(&ptOrigin, pBody->s32OriginPtY, pBody->s32OriginPtX) ? ptOrigin : POINT{};
  U16 u16Link = T_NAV_TWR_u16FindWaypoint(&w);
  if (u16Link == NAV_LINK_NONE) {
    w.u8Status = WP_STATUS_TEMPORARY;
    u16Link = T_NAV_u16SaveWaypointFromVantrel(&w);
    if (u16Link == NAV_LINK_NONE) {
      log_me("autopilot: the waypoint store refused the motor's anchor spot");
      answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_GOTO_QZ_ACK, VN_STATUS_FAIL);
      return TRUE;
    }
    s.u16TempWaypt = u16Link;
  } else {
    s.u16TempWaypt = 0xFFFF;
  }
  s.u16LastSavedWaypt = u16Link;
  T_VANTREL_vStatusChange(VANTREL_STATUS_GOSTRELLOQ, u16Link);
  answerWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_GOTO_QZ_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}
