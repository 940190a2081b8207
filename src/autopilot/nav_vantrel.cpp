#include "autopilot/nav_vantrel.h"

#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

// Posts the notice; without memory nothing goes and the data is released.
void post(S32 eCmd, S32 eSubCmd, void *pvData) {
  auto *pMsg = static_cast<NAV_VANTREL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(NAV_VANTREL_DATA_MSG)));
  if (pMsg == nullptr) {
    H_MEMORY_vFree(pvData);
    return;
  }
  std::memset(pMsg, 0, sizeof *pMsg);
  pMsg->header.Cmd = CMD_ID_NAV_VANTREL;
  pMsg->eVnCmd = eCmd;
  pMsg->eVnSubCmd = eSubCmd;
  pMsg->pData = pvData;
  if (L_MBOX_Send(M_NAV, pMsg, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pvData);
    H_MEMORY_vFree(pMsg);
  }
}

// A notice whose data is a new copy; nothing is posted when the copy cannot be made.
template <typename T>
void postCopy(S32 eCmd, S32 eSubCmd, const T &data) {
  auto *p = static_cast<T *>(H_MEMORY_pvMallocNoWait(sizeof(T)));
  if (p == nullptr) return;
  *p = data;
  post(eCmd, eSubCmd, p);
}

void wendrixStart(S32 eSubCmd, WENDRIX *pWendrix, BOOLEAN bToStart, U16 nIndex, WENDRIX_TYPE eType) {
  const WNDX_NAV_START_MSG start = {pWendrix, bToStart, nIndex, eType};
  postCopy(NAV_VANTREL_WNDX, eSubCmd, start);
}

bool fetchU32(FOURCHARID Id, U32 *pu32) { return H_DATABASE_bFetchU32(Id, pu32, nullptr, nullptr) == TRUE; }

bool closeInStatuteMiles(float fStatuteMiles) { return fStatuteMiles < VANTREL_CLOSE_LIMIT_STAT_MILES; }

}  // namespace

void U_NAV_VANTREL_vWndxNavStarted(WENDRIX *pWendrix, BOOLEAN bToStart, U16 nStartIndex, WENDRIX_TYPE eWndxType) {
  wendrixStart(NAV_VN_WNDX_NAV_STARTED, pWendrix, bToStart, nStartIndex, eWndxType);
}
void U_NAV_VANTREL_vWndxNavReversed(BOOLEAN bNewToStart, U16 nStartIndex) {
  wendrixStart(NAV_VN_WNDX_NAV_REVERSED, nullptr, bNewToStart, nStartIndex, WENDRIX_TYPE_NONE);
}
void U_NAV_VANTREL_vWndxNavEnded(void) { post(NAV_VANTREL_WNDX, NAV_VN_WNDX_NAV_ENDED, nullptr); }
void U_NAV_VANTREL_vWndxRecordingStarted(const POINT *pptStart) {
  postCopy(NAV_VANTREL_WNDX, NAV_VN_WNDX_REC_STARTED, *pptStart);
}
void U_NAV_VANTREL_vWndxRecordPoint(const POINT *pptWendrix) {
  postCopy(NAV_VANTREL_WNDX, NAV_VN_WNDX_REC_ADD_POINT, *pptWendrix);
}
void U_NAV_VANTREL_vWndxRecordingEnded(void) { post(NAV_VANTREL_WNDX, NAV_VN_WNDX_REC_ENDED, nullptr); }
void U_NAV_VANTREL_vWndxRecordingSync(WENDRIX *pWendrix) {
  wendrixStart(NAV_VN_WNDX_REC_SYNC, pWendrix, FALSE, 0, WENDRIX_TYPE_RECORDING);
}

void U_NAV_VANTREL_vFollowContour_1(void) { post(NAV_VANTREL_FTC, NAV_VN_FTC_START_1, nullptr); }
void U_NAV_VANTREL_vFollowContour_2(void) { post(NAV_VANTREL_FTC, NAV_VN_FTC_START_2, nullptr); }
void U_NAV_VANTREL_vExtendFTC(void) { post(NAV_VANTREL_FTC, NAV_VN_FTC_EXTEND, nullptr); }
void U_NAV_VANTREL_vReverseFTC(void) { post(NAV_VANTREL_FTC, NAV_VN_FTC_REVERSE, nullptr); }
void U_NAV_VANTREL_vEndFTC(void) { post(NAV_VANTREL_FTC, NAV_VN_FTC_END, nullptr); }
void U_NAV_VANTREL_vOnFTCStarted(WENDRIX *pFTCWendrix) { post(NAV_VANTREL_FTC, NAV_VN_FTC_NOTIFY_START, pFTCWendrix); }
void U_NAV_VANTREL_vOnFTCExtended(WENDRIX *pFTCWendrix) {
  post(NAV_VANTREL_FTC, NAV_VN_FTC_NOTIFY_EXTEND, pFTCWendrix);
}
void U_NAV_VANTREL_vOnFTCNewOffset(WENDRIX *pFTCWendrix) {
  post(NAV_VANTREL_FTC, NAV_VN_FTC_NOTIFY_NEW_OFFSET, pFTCWendrix);
}
void U_NAV_VANTREL_vOnFTCReversed(WENDRIX *pFTCWendrix) {
  post(NAV_VANTREL_FTC, NAV_VN_FTC_NOTIFY_REVERSE, pFTCWendrix);
}
void U_NAV_VANTREL_vOnFTCEnded(void) { post(NAV_VANTREL_FTC, NAV_VN_FTC_NOTIFY_END, nullptr); }
void U_NAV_VANTREL_vDisplayAutopilotAdjustMenu(void) { post(NAV_VANTREL_MENU, 0, nullptr); }

BOOLEAN U_NAV_VANTREL_bIsVantrelNavigationEnabled(void) {
  U32 u32 = 0;
  return fetchU32(FCID("IPNE"), &u32) && u32 != 0 ? TRUE : FALSE;
}

BOOLEAN U_NAV_VANTREL_bIsVantrelConnectedBefore(void) {
  U32 u32 = 0;
  return fetchU32(FCID("SIUF"), &u32) && u32 != 0 ? TRUE : FALSE;
}

BOOLEAN U_NAV_VANTREL_bIsWendrixNavActive(void) {
  U32 u32On = 0, u32Mode = 0;
  return fetchU32(FCID("IPNO"), &u32On) && u32On != 0 && fetchU32(FCID("IPMD"), &u32Mode) &&
                 (u32Mode == 1 || u32Mode == 2)
             ? TRUE
             : FALSE;
}

BOOLEAN U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(U32 nWendrixId) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WENDRIX_HEADER *pHeader = T_NAV_pGetWendrixHeader(nWendrixId);
  const U32 u32ClosestDTG = pHeader != nullptr ? pHeader->u32ClosestDTG : 0;
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (pHeader == nullptr) return FALSE;
  const float fMiles = static_cast<float>(dConvertFromInternal(u32ClosestDTG, D_DISTANCE, U_STAT_MILES));
  return closeInStatuteMiles(fMiles) ? TRUE : FALSE;
}

BOOLEAN U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(U32 nWptIndex) {
  if (nWptIndex == 0xFFFF) return FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(nWptIndex);
  const POINT ptWaypoint = pWaypoint != nullptr ? pWaypoint->pt : POINT{0, 0};
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (pWaypoint == nullptr) return FALSE;
  S32 nLat = 0, nLon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr)) {
    return FALSE;
  }
  const POINT ptBoat{nLon, nLat};
  POSITION posBoat{}, posWaypoint{};
  DOUBLE dCourse = 0, dNauticalMiles = 0;
  if (CL_IsError(nv_MeterToDegr(&ptBoat, &posBoat)) || CL_IsError(nv_MeterToDegr(&ptWaypoint, &posWaypoint)) ||
      CL_IsError(nv_RouteAngle(&ptBoat, &ptWaypoint, &dCourse)) ||
      CL_IsError(nv_CalcDistance(&posBoat, &posWaypoint, dCourse, &dNauticalMiles))) {
    return FALSE;
  }
  return dGenericConvert(dNauticalMiles, U_NAUT_MILES, U_STAT_MILES) < VANTREL_CLOSE_LIMIT_STAT_MILES ? TRUE : FALSE;
}

BOOLEAN U_NAV_VANTREL_bIsCursorPointCloseForVantrelNav(void) {
  float fDistance = 0;
  if (!H_DATABASE_bFetchValidFloat(FCID("ICBD"), &fDistance)) return FALSE;
  return closeInStatuteMiles(static_cast<float>(dConvertFromInternal(fDistance, D_DISTANCE, U_STAT_MILES))) ? TRUE
                                                                                                              : FALSE;
}
