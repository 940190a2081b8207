#include "autopilot/vantrel_contour.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_link_standin.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_task.h"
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
