#include "autopilot/vantrel_contour.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_task.h"
#include "autopilot/vantrel_wendrix.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS Contour_Name = SAME22("Contour");

// The contour's points in the motor's unit (degrees x 6,000,000) as a path body with the flags; false when it has no
// points or the array cannot be had. The caller frees daPoints.pvElements.
bool contourBody(const WENDRIX *pContour, U32 u32Flags, tag_GMSG_VNTL_U_WENDRIX *pBody) {
  if (pContour == nullptr || pContour->tHeader.nCount == 0) return false;
  if (!T_VANTREL_bWendrixToGmsg(pBody, pContour, TRUE, FALSE)) return false;
  auto *ps32 = static_cast<S32 *>(pBody->daPoints.pvElements);
  for (S32 i = 0; i < pBody->daPoints.nCount; ++i) ps32[i] *= 6;
  pBody->u32commFlags = u32Flags;
  return true;
}

bool sendContour(const WENDRIX *pContour, U32 u32Flags) {
  tag_GMSG_VNTL_U_WENDRIX body{};
  const bool bBody = contourBody(pContour, u32Flags, &body);
  if (bBody) {
    T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_FOLLOW_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  } else {
    log_me("autopilot: contour request %u not sent: no points or no memory", u32Flags);
  }
  H_MEMORY_vFree(body.daPoints.pvElements);
  return bBody;
}

// The motor's contour as a new record, its name the active target's (11 characters); null (logged) without memory
// or when the body does not convert.
WENDRIX *contourRecord(const tag_GMSG_VNTL_U_WENDRIX *pBody, const char *pcWhat) {
  auto *pWendrix = static_cast<WENDRIX *>(H_MEMORY_pvMallocNoWait(sizeof(WENDRIX)));
  if (pWendrix == nullptr || !T_VANTREL_bGmsgToWendrix(pBody, pWendrix)) {
    log_me("autopilot: the motor's %s is refused: no memory, or more points than a path holds", pcWhat);
    H_MEMORY_vFree(pWendrix);
    return nullptr;
  }
  char acName[12] = {};
  std::memcpy(acName, pWendrix->tHeader.sName, 11);
  T_VANTREL_vSetActiveName(acName);
  return pWendrix;
}

}  // namespace

void T_VANTREL_vStartFollowContourData(const WENDRIX *pContour) {
  if (!sendContour(pContour, 16)) return;
  // The name holds 12 characters without a terminator when all are used.
  char acName[13] = {};
  std::memcpy(acName, pContour->tHeader.sName, sizeof pContour->tHeader.sName);
  char *pcEnd = acName;
  const long nNumber = std::strtol(acName, &pcEnd, 10);
  const long nShown = pcEnd != acName ? nNumber : static_cast<long>(pContour->tHeader.nCount);
  char acActive[12] = {};
  std::snprintf(acActive, sizeof acActive, "%s %ld", Contour_Name[nCurrentLanguage()], nShown);
  T_VANTREL_vSetActiveName(acActive);
  T_VANTREL_vRemoveBackTrackItems();
  T_VANTREL_rState().bFTCInitiatedByMe = TRUE;
}

void T_VANTREL_vUpdateFollowContour(const WENDRIX *pContour, U32 u32Flags) { sendContour(pContour, u32Flags); }

BOOLEAN T_VANTREL_bGmsgFollowContour(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WENDRIX *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  if (!s.bNavAllowed) {
    T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  // The motor goes on with the contour this unit already follows.
  if ((pBody->u32commFlags & 0x4000) != 0 && s.bFTContourActive) {
    T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK, VN_STATUS_SUCCESS);
    return TRUE;
  }
  WENDRIX *pWendrix = contourRecord(pBody, "contour");
  if (pWendrix == nullptr) {
    T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  // The record becomes the navigation task's: the target is taken first.
  T_VANTREL_vTakeFollowedTarget(pWendrix, pBody->u32commFlags);
  U_NAV_VANTREL_vOnFTCStarted(pWendrix);
  T_VANTREL_vStatusChange(VANTREL_STATUS_FTCONTOUR, 0);
  T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgUpdateContour(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WENDRIX *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  if (!T_VANTREL_rState().bNavAllowed) {
    T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_UPDATE_CONTOUR_ACK, VN_STATUS_SUCCESS);
    return TRUE;
  }
  WENDRIX *pWendrix = contourRecord(pBody, "contour change");
  if (pWendrix == nullptr) {
    T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_UPDATE_CONTOUR_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  const U32 u32Flags = pBody->u32commFlags;
  if ((u32Flags & 0x80) != 0) {
    U_NAV_VANTREL_vOnFTCReversed(pWendrix);
  } else if ((u32Flags & 0x20) != 0) {
    U_NAV_VANTREL_vOnFTCExtended(pWendrix);
  } else if ((u32Flags & 0x40) != 0) {
    U_NAV_VANTREL_vOnFTCNewOffset(pWendrix);
  } else {
    H_MEMORY_vFree(pWendrix);
  }
  T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_UPDATE_CONTOUR_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}
