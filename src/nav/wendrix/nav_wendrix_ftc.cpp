#include "nav/wendrix/nav_wendrix_ftc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "accessory/u_ravendor.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_task.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_task_state.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "lakechart/contour/ftc_contour.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/goto/nav_goto.h"
#include "nav/nav_task_internal.h"
#include "nav/route/nav_route.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"
#include "settings/language.h"
#include "sonar/process/depth_alarm.h"
#include "ui/info/alarm.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

namespace {

constexpr U16 kNoLink = 0xFFFF;
constexpr U32 kContourColour = 19;
constexpr S32 kMinDepthTenthsFt = 50;
constexpr U8 kStrelloqIcon = 71;

const ARRAY_OF_STRING_PTRS Shallow_Path = SAME22("The selected path is below #. Do you want to continue?");
const ARRAY_OF_STRING_PTRS No_Choice = SAME22("No");
const ARRAY_OF_STRING_PTRS Yes_Choice = SAME22("Yes");

char s_acFollowedPath[8];
// Built at the first warning, in the language then current.
char s_acWarning[255];

void goodClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void badClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

bool fetchTrue(const char (&acKey)[5]) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(acKey), &b, &bValid, nullptr) && bValid && b;
}

U32 fetchU32Or(const char (&acKey)[5], U32 u32Default) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(FCID(acKey), &u, nullptr, nullptr) ? u : u32Default;
}

U32 contourCount(void) {
  const U32 n = NAV_state().tContourWendrix.tHeader.nCount;
  return n < NAV_WENDRIX_POINTS ? n : NAV_WENDRIX_POINTS;
}

// Hides and empties the drawn contour; the caller holds RES_NAV_DATA.
void hideContour(void) {
  WENDRIX_HEADER &h = NAV_state().tContourWendrix.tHeader;
  h.u32Visible = 0;
  h.nCount = 0;
}

void listenToOffset(BOOLEAN bListen) {
  for (FOURCHARID fcid : {FCID("IPFO"), FCID("IPOT")}) {
    if (bListen) {
      H_DATABASE_bRegisterForDataWithConditions(fcid, M_NAV, TRUE, FALSE, FALSE);
    } else {
      H_DATABASE_vUnregisterMailbox(fcid, M_NAV);
    }
  }
}

// Bounds and date of a record from the motor; its count is not trusted.
void completeRecord(WENDRIX *pWendrix) {
  if (pWendrix->tHeader.nCount > NAV_WENDRIX_POINTS) {
    log_me("contour: a path of %u points from the motor keeps its first %u", pWendrix->tHeader.nCount,
           NAV_WENDRIX_POINTS);
    pWendrix->tHeader.nCount = NAV_WENDRIX_POINTS;
  }
  T_NAV_VANTREL_vCalculateLLURPoints(pWendrix);
  if (pWendrix->tHeader.u32DateTime == 0) {
    H_DATABASE_bFetchU32(FCID("IDTM"), &pWendrix->tHeader.u32DateTime, nullptr, nullptr);
  }
}

void buildWarning(void) {
  if (s_acWarning[0] != '\0') return;
  const char *pcTemplate = Shallow_Path[nCurrentLanguage() % NUMBER_OF_LANGUAGES];
  const char *pcHash = std::strchr(pcTemplate, '#');
  if (pcHash == nullptr || std::strchr(pcHash + 1, '#') != nullptr) {
    std::snprintf(s_acWarning, sizeof s_acWarning, "%s", pcTemplate);
    return;
  }
  std::snprintf(s_acWarning, sizeof s_acWarning, "%.*s%d%s%s", static_cast<int>(pcHash - pcTemplate), pcTemplate, 5,
                "ft", pcHash + 1);
}

bool boatPosition(POINT *pPoint) {
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLatValid, nullptr) || !bLatValid) return false;
  if (!H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLonValid, nullptr) || !bLonValid) return false;
  *pPoint = {s32Lon, s32Lat};
  return true;
}

// Commands 1 and 2: start on the picked contour.
void startFollowing(S32 nOption) {
  NAV_TASK_STATE &s = NAV_state();
  NAV_GOTO_STATE &pick = NAV_GOTO_state();
  float fInternal = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IPFO"), &fInternal, nullptr, nullptr)) fInternal = 0.0f;
  const float fMetres = static_cast<float>(dConvertFromInternal(fInternal, D_DISTANCE, U_METRES));
  const S32 nSign = pick.anDeeperFlag[nOption - 1] > 0 ? 1 : -1;
  std::memcpy(s_acFollowedPath, pick.sMappelinVantrelPath, sizeof s_acFollowedPath);
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  const BOOLEAN bStarted = T_NAV_VANTREL_bFollowContour(s.pContourAddr, nOption, static_cast<float>(nSign) * fMetres);
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  if (!bStarted) {
    badClick();
    return;
  }
  goodClick();
  U_MENU_vClearMenus();
  s.tFTCData.nOffsetSign = nSign;
  s.tFTCData.fCtrOffsetInMeters = fMetres;
  T_NAV_VANTREL_vOnFTCStarted();
}

void reverseFollowing(void) {
  NAV_TASK_STATE &s = NAV_state();
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  if (s.tFTCData.pVantrelStructAddr != nullptr) {
    s.tFTCData.nOffsetSign = -s.tFTCData.nOffsetSign;
    T_NAV_VANTREL_bFollowContour(s.tFTCData.pVantrelStructAddr, NAV_VN_FTC_REVERSE,
                                 static_cast<float>(s.tFTCData.nOffsetSign) * s.tFTCData.fCtrOffsetInMeters);
  }
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
}

void extendFollowing(void) {
  NAV_TASK_STATE &s = NAV_state();
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  BOOLEAN bExtended = FALSE;
  if (s.tFTCData.pVantrelStructAddr != nullptr) {
    bExtended = T_NAV_VANTREL_bFollowContour(s.tFTCData.pVantrelStructAddr, NAV_VN_FTC_EXTEND,
                                             static_cast<float>(s.tFTCData.nOffsetSign) * s.tFTCData.fCtrOffsetInMeters);
  }
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  if (!bExtended) return;
  T_CHART_vReRenderAll();
  L_MUTEX_LockWait(RES_NAV_DATA);
  U_VANTREL_vExtendFTContour(s.tFTCData.astCtrPoints, s.tFTCData.nCtrPoints);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

// Notices 7-11; pWendrix (may be null) is the task's from here on.
void notice(S32 eSubCmd, WENDRIX *pWendrix) {
  NAV_TASK_STATE &s = NAV_state();
  if (pWendrix == nullptr && eSubCmd != NAV_VN_FTC_NOTIFY_END) return;
  if (eSubCmd == NAV_VN_FTC_NOTIFY_END) {
    T_NAV_VANTREL_vEndFTC();
  } else if (eSubCmd == NAV_VN_FTC_NOTIFY_REVERSE) {
    reverseFollowing();
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  NAV_state().tContourWendrix.tHeader.u32Visible = 0;
  T_NAV_VANTREL_vClearNavWendrixInfo();
  ST_NAV_WENDRIX_DATA &nav = s.tNavWndxData;
  switch (eSubCmd) {
    case NAV_VN_FTC_NOTIFY_START:
      if (!s.tFTCData.bInitiatedByMe) {
        L_MUTEX_Unlock(RES_NAV_DATA);
        T_NAV_VANTREL_vEndFTC();  // another unit started it
        L_MUTEX_LockWait(RES_NAV_DATA);
      }
      s.tFTCData.bInitiatedByMe = FALSE;
      [[fallthrough]];
    case NAV_VN_FTC_NOTIFY_EXTEND: {
      POINT ptBoat{};
      nav.bValidBoatPos = boatPosition(&ptBoat) ? TRUE : FALSE;
      nav.ptBoatAtFTCSegStart = ptBoat;
      pWendrix->tHeader.u32ClosestTP = 0;
      nav.u32ClosestTP = 0;
      [[fallthrough]];
    }
    case NAV_VN_FTC_NOTIFY_NEW_OFFSET:
    case NAV_VN_FTC_NOTIFY_REVERSE:
      completeRecord(pWendrix);
      pWendrix->tHeader.u32Style = WENDRIX_STYLE_WIDE_LINE;
      pWendrix->tHeader.u32Color = kContourColour;
      nav.pWendrix = pWendrix;
      nav.eWndxType = WENDRIX_TYPE_FTC;
      pWendrix = nullptr;
      break;
    default:
      break;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (pWendrix != nullptr) H_MEMORY_vFree(pWendrix);
}

}  // namespace

char *NAV_FTC_pcFollowedPath(void) { return s_acFollowedPath; }
const char *NAV_FTC_pcWarningTextForTest(void) { return s_acWarning; }
void NAV_FTC_vResetForTest(void) {
  std::memset(s_acFollowedPath, 0, sizeof s_acFollowedPath);
  std::memset(s_acWarning, 0, sizeof s_acWarning);
}

BOOLEAN T_NAV_VANTREL_bFollowContour(void *pVantrelCntrAddr, S32 nOptionSelected, float fCountourOffset) {
  NAV_TASK_STATE &s = NAV_state();
  FTCDATA_STRUCT &ftc = s.tFTCData;
  // The motor's target index is checked before anything changes: reading past the path is refused.
  U32 t = 0;
  if (nOptionSelected == NAV_VN_FTC_EXTEND) {
    t = T_VANTREL_vGetWendrixTargetIndex();
    if (t >= contourCount()) {
      log_me("contour: target point %u is not on the followed path of %u points", t, contourCount());
      return FALSE;
    }
  }
  s.nOffsetWndxTimeout = -1;
  if (nOptionSelected < 1 || nOptionSelected > 6 || pVantrelCntrAddr == nullptr) return FALSE;

  S32 nKind = nOptionSelected;
  POSITION start{};
  if (nOptionSelected == NAV_VN_FTC_REVERSE) {
    ftc.bReverseFTCData = ftc.bReverseFTCData ? FALSE : TRUE;
  } else if (nOptionSelected != NAV_VN_FTC_OFFSET) {
    const BOOLEAN bWasReversed = ftc.bReverseFTCData;
    ftc.bReverseFTCData = FALSE;
    if (nOptionSelected == NAV_VN_FTC_EXTEND) {
      const U32 n = contourCount();
      if (bWasReversed) t = n - 1 - t;
      if (t + 1 < n) ++t;
      L_MUTEX_LockWait(RES_NAV_DATA);
      nv_MeterToDegr(&s.tContourWendrix.aTrackPoints[t], &start);
      L_MUTEX_Unlock(RES_NAV_DATA);
      nKind = 6;
    }
  }

  T_CHART_vSetVantrelPath(s_acFollowedPath);
  FtcRequest request{};
  request.latitude = nKind == 6 ? start.lat : 0.0;
  request.offset = fCountourOffset;
  request.loopWindow = static_cast<S32>(std::fabs(fCountourOffset) + 1.0f);
  request.smoothing = 0;
  request.wantDepths = 1;
  void *pTrack = TRQVantrelRequestTrack(pVantrelCntrAddr, nKind, nKind == 6 ? start.lon : 0.0, &request);
  // The same handle means nothing new: it stays with its holder rather than being released under it.
  if (pTrack == nullptr || pTrack == pVantrelCntrAddr) return FALSE;
  S32 nPoints = 0;
  const S32 *pPoints = GetFTCTrack(pTrack, &nPoints);
  if (pPoints == nullptr || nPoints <= 0) {
    TRQVantrelClear(pTrack);
    return FALSE;
  }
  if (nPoints > static_cast<S32>(NAV_WENDRIX_POINTS)) {
    log_me("contour: a track of %d points keeps its first %u", nPoints, NAV_WENDRIX_POINTS);
    nPoints = NAV_WENDRIX_POINTS;
  }
  const U32 n = static_cast<U32>(nPoints);

  L_MUTEX_LockWait(RES_NAV_DATA);
  if (nOptionSelected != NAV_VN_FTC_OFFSET) T_NAV_VANTREL_vCheckForMinDepth(pTrack);
  WENDRIX &w = s.tContourWendrix;
  std::memset(&w.tHeader, 0, sizeof w.tHeader);
  w.tHeader.nCount = n;
  std::memcpy(w.tHeader.sName, "CONTOUR WNDX", sizeof w.tHeader.sName);
  H_DATABASE_bFetchU32(FCID("IDTM"), &w.tHeader.u32DateTime, nullptr, nullptr);
  w.tHeader.u32Visible = n > 0 ? 1 : 0;
  for (U32 i = 0; i < n; ++i) {
    const POINT ptDeg{pPoints[2 * i], pPoints[2 * i + 1]};
    ftc.astCtrPoints[ftc.bReverseFTCData ? n - 1 - i : i] = ptDeg;
    const POSITION pos{ptDeg.y * 0.000001, ptDeg.x * 0.000001};
    nv_DegrToMeter(&pos, &w.aTrackPoints[i]);
  }
  T_NAV_VANTREL_vCalculateLLURPoints(&w);
  w.tHeader.u32Color = kContourColour;
  w.tHeader.u32Style = WENDRIX_STYLE_WIDE_LINE;
  T_NAV_VANTREL_vClearNavWendrixInfo();
  ftc.nCtrPoints = n;
  L_MUTEX_Unlock(RES_NAV_DATA);

  if (ftc.pVantrelStructAddr != nullptr && ftc.pVantrelStructAddr != pVantrelCntrAddr) {
    TRQVantrelClear(ftc.pVantrelStructAddr);
  }
  ftc.pVantrelStructAddr = pTrack;
  TRQVantrelEnableSelectedContourHighlight(pTrack, 0, 1);
  if (nOptionSelected != NAV_VN_FTC_REVERSE && nOptionSelected != NAV_VN_FTC_OFFSET) T_CHART_vReRenderAll();
  TRQVantrelClear(pVantrelCntrAddr);
  return TRUE;
}

void T_NAV_VANTREL_vExecuteFTCCmd(const NAV_VANTREL_DATA_MSG *pMsg) {
  switch (pMsg->eVnSubCmd) {
    case NAV_VN_FTC_START_1:
    case NAV_VN_FTC_START_2:
      startFollowing(pMsg->eVnSubCmd);
      break;
    case NAV_VN_FTC_EXTEND:
      extendFollowing();
      break;
    case NAV_VN_FTC_REVERSE:
      reverseFollowing();
      break;
    case NAV_VN_FTC_END:
      T_NAV_VANTREL_vEndFTC();
      break;
    case NAV_VN_FTC_NOTIFY_START:
    case NAV_VN_FTC_NOTIFY_EXTEND:
    case NAV_VN_FTC_NOTIFY_NEW_OFFSET:
    case NAV_VN_FTC_NOTIFY_REVERSE:
    case NAV_VN_FTC_NOTIFY_END:
      notice(pMsg->eVnSubCmd, static_cast<WENDRIX *>(pMsg->pData));
      return;
    default:
      break;
  }
  // Commands carry no record; one sent anyway is not left behind.
  if (pMsg->pData != nullptr) H_MEMORY_vFree(pMsg->pData);
}

void T_NAV_VANTREL_vOnFTCStarted(void) {
  NAV_TASK_STATE &s = NAV_state();
  NAV_GOTO_STATE &pick = NAV_GOTO_state();
  s.pContourAddr = nullptr;  // released by the start
  s.bChartRefreshRequired = FALSE;
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
  H_DATABASE_bUpdateEverythingU32(FCID("ICWP"), kNoLink, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("ICIT"), kNoLink, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  std::memcpy(s.tFTCData.achPickText, pick.achPickText, sizeof s.tFTCData.achPickText);
  s.tFTCData.nPickDepthActual = pick.nPickDepthActual;
  s.tFTCData.bInitiatedByMe = TRUE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U32 n = s.tFTCData.nCtrPoints;
  if (n > 0) {
    const POINT &a = s.tFTCData.astCtrPoints[0], &b = s.tFTCData.astCtrPoints[n - 1];
    log_me("contour: %u points to the autopilot, (%d, %d) to (%d, %d)", n, a.x, a.y, b.x, b.y);
  }
  U_VANTREL_vFollowContour(s.tFTCData.astCtrPoints, s.tFTCData.nCtrPoints, s.tFTCData.achPickText);
  L_MUTEX_Unlock(RES_NAV_DATA);
  listenToOffset(TRUE);
}

void T_NAV_VANTREL_vEndFTC(void) {
  NAV_TASK_STATE &s = NAV_state();
  s.nOffsetWndxTimeout = -1;
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  const bool bFollowing = s.tFTCData.pVantrelStructAddr != nullptr;
  if (bFollowing) {
    T_NAV_VANTREL_vPlayWaterDepthAlarmSound(FALSE);
    T_CHART_vSetVantrelPath(s_acFollowedPath);
    TRQVantrelClear(s.tFTCData.pVantrelStructAddr);
    s.tFTCData.pVantrelStructAddr = nullptr;
  }
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  if (!bFollowing) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  hideContour();
  L_MUTEX_Unlock(RES_NAV_DATA);
  T_CHART_vReRenderAll();
  listenToOffset(FALSE);
}

void T_NAV_vClearContour(void) {
  NAV_TASK_STATE &s = NAV_state();
  NAV_GOTO_STATE &pick = NAV_GOTO_state();
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  if (s.pContourAddr != nullptr) {
    T_CHART_vSetVantrelPath(pick.sMappelinVantrelPath);
    TRQVantrelClear(s.pContourAddr);
    s.pContourAddr = nullptr;
  }
  if (s.bChartRefreshRequired) {
    if (!s.bInGoToContourMenu && s.tFTCData.pVantrelStructAddr != nullptr) {
      TRQVantrelEnableSelectedContourHighlight(s.tFTCData.pVantrelStructAddr, 0, 1);
    }
    T_CHART_vReRenderAll();
  }
  if (fetchTrue("IPNO") && s.tFTCData.pVantrelStructAddr != nullptr) {
    H_DATABASE_bUpdateEverythingFloat(
        FCID("IPFO"), static_cast<float>(dConvertToInternal(s.tFTCData.fCtrOffsetInMeters, D_DISTANCE, U_METRES)),
        P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bRegisterForDataWithConditions(FCID("IPFO"), M_NAV, TRUE, FALSE, FALSE);
  }
  s.bChartRefreshRequired = FALSE;
  s.bInGoToContourMenu = FALSE;
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
}

void T_NAV_VANTREL_vOnTorvalinCardOpen(void) {
  NAV_TASK_STATE &s = NAV_state();
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (s.pContourAddr != nullptr && !s.bInGoToContourMenu) U_MENU_vClearMenus();
  // The pick is forgotten, not released.
  s.pContourAddr = nullptr;
  if (s.tFTCData.pVantrelStructAddr != nullptr && fetchU32Or("IPMD", 0) == 9) {
    T_CHART_vSetVantrelPath(s_acFollowedPath);
    TRQVantrelClear(s.tFTCData.pVantrelStructAddr);
    U_VANTREL_vStopGoto();
    s.tFTCData.pVantrelStructAddr = nullptr;
    hideContour();
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
}

void T_NAV_VANTREL_vCheckForMinDepth(void *pHandle) {
  S32 nDepths = 0;
  const S32 *pDepths = GetFTCTrackDepths(pHandle, &nDepths);
  BOOLEAN bShallow = FALSE;
  for (S32 i = 0; pDepths != nullptr && i < nDepths; ++i) {
    if (pDepths[i] < kMinDepthTenthsFt) bShallow = TRUE;
  }
  T_NAV_VANTREL_vPlayWaterDepthAlarmSound(bShallow);
}

void T_NAV_VANTREL_vPlayWaterDepthAlarmSound(BOOLEAN bAlarmOn) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Mbox, nullptr, nullptr)) return;
  if (!bAlarmOn) {
    auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
    if (pMsg == nullptr) return;
    pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
    pMsg->Priority = FTC_MINDEPTH_ALARM;
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
    return;
  }
  buildWarning();
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  if (pMsg == nullptr) return;
  const U32 u32Language = nCurrentLanguage() % NUMBER_OF_LANGUAGES;
  pMsg->header.Cmd = CMD_ID_SET_EXT_ALARM;
  pMsg->Priority = FTC_MINDEPTH_ALARM;
  pMsg->pMessageString = s_acWarning;
  pMsg->pLeftChoice = No_Choice[u32Language];
  pMsg->pRightChoice = Yes_Choice[u32Language];
  pMsg->pFunctionCbLeftKeyAction = T_NAV_VANTREL_vCancelFTCNavReqFromUser;
  pMsg->pFunctionCbRightKeyAction = T_NAV_VANTREL_vContinueFTCNavReqFromUser;
  pMsg->InitialToneID = TONE_USE_CUSTOM;
  pMsg->pInitialCustomTone = &g_tDepthAlarmTone;
  pMsg->ReminderToneID = TONE_USE_CUSTOM;
  pMsg->pReminderCustomTone = &g_tDepthAlarmReminderTone;
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

void T_NAV_VANTREL_vCancelFTCNavReqFromUser(void) {
  T_NAV_VANTREL_vPlayWaterDepthAlarmSound(FALSE);
  if (fetchU32Or("IPMD", 0) == 9) {
    U_VANTREL_vStopGoto();
    H_DATABASE_bUpdateEverythingBoolean(FCID("IPRP"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}

void T_NAV_VANTREL_vClearNavWendrixInfo(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  NAV_vDropHeldWendrix();
  NAV_vDropJoinWaypoint();
  L_MUTEX_Unlock(RES_NAV_DATA);
}

U16 T_NAV_VANTREL_u16GetOrCreateWaypointIdAtPos(const POINT *ptPosMM) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  for (U32 nBank = 0; nBank < NAV_WAYPOINT_BANKS; ++nBank) {
    const S32 nTop = NAV_pnMaxUsedWaypointIndex()[nBank];
    for (S32 i = 0; i < nTop; ++i) {
      const U32 u32Link = static_cast<U32>(i) | nBank << 12;
      const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Link);
      if (pWaypoint == nullptr || !T_NAV_TWR_bIsLocalWaypoint(u32Link)) continue;
      if (pWaypoint->u8Status < WP_STATUS_NORMAL || pWaypoint->u8Status > 3) continue;
      if (pWaypoint->pt.x == ptPosMM->x && pWaypoint->pt.y == ptPosMM->y) {
        L_MUTEX_Unlock(RES_NAV_DATA);
        return static_cast<U16>(u32Link);
      }
    }
  }
  WAYPOINT w{};
  w.u8Status = WP_STATUS_TEMPORARY;
  w.pt = *ptPosMM;
  float fDepth = 0.0f;
  if (H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, nullptr, nullptr)) {
    const double dCm = dConvertFromInternal(fDepth, D_DEPTH, U_METRES) * 100.0;
    w.u16Depth = dCm <= 0.0 ? 0 : dCm >= 65535.0 ? 65535 : static_cast<U16>(dCm);
  }
  const U16 u16Link = T_NAV_nAddWaypoint(&w, TRUE);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return u16Link;
}

void T_NAV_VANTREL_vOnSetNewAPHeading(void) {
  U_VANTREL_vAdjustAutoPilot(fetchU32Or("IPAO", 0));
  NAV_state().bDisplayAPNewHeadingLine = FALSE;
}

void T_NAV_vStrelloqCursorWaypoint(void) {
  const U32 w = fetchU32Or("ICWP", kNoLink);
  if (!U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(w)) {
    T_NAV_vSetNavUINoteWithTimeout(&Too_Far_For_Vantrel, nullptr, 3, FALSE);
    badClick();
    return;
  }
  U_MENU_vClearMenus();
  if (fetchTrue("IPNE")) {
    U_VANTREL_vGotoWaypoint(w, TRUE);
  } else {
    T_NAV_bWaypointToCurrentRoute(w);
  }
  goodClick();
}

void T_NAV_vStrelloqLastWaypoint(void) {
  const U32 w = fetchU32Or("CLWC", kNoLink);
  if (!U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(w)) {
    T_NAV_vSetNavUINoteWithTimeout(&Too_Far_For_Vantrel, nullptr, 3, FALSE);
    return;
  }
  U_MENU_vClearMenus();
  if (fetchTrue("IPNE")) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    const WAYPOINT *pWaypoint = NAV_bIsWaypointLink(w) ? T_NAV_pGetWaypoint(w) : nullptr;
    const BOOLEAN bStrelloq = pWaypoint != nullptr && pWaypoint->u8Icon == kStrelloqIcon ? TRUE : FALSE;
    L_MUTEX_Unlock(RES_NAV_DATA);
    U_VANTREL_vGotoWaypoint(w, bStrelloq);
  } else if (T_NAV_bWaypointToCurrentRoute(w)) {
    U_RAVENDOR_u16SendAddToTravelRoute(w);
  }
}
