#include "autopilot/vantrel_request.h"

#include <algorithm>
#include <cstring>

#include "autopilot/vantrel_config.h"
#include "kernel/memory.h"

namespace {

void post(U32 eCmd, U32 u32ItemIndex = 0, U32 u32Flags = 0, U32 u32SubIndex = 0, void *pvData = nullptr) {
  auto *pMsg = static_cast<VANTREL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(VANTREL_DATA_MSG)));
  if (pMsg == nullptr) {  // the caller is not told
    H_MEMORY_vFree(pvData);
    return;
  }
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->msg.Cmd = CMD_ID_VANTREL;
  pMsg->eVantrelCmd = eCmd;
  pMsg->u32ItemIndex = u32ItemIndex;
  pMsg->u32flags = u32Flags;
  pMsg->u32SubIndex = u32SubIndex;
  pMsg->pMsgData = pvData;
  if (L_MBOX_Send(M_VANTREL, pMsg, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pvData);
    H_MEMORY_vFree(pMsg);
  }
}

// A copy of the record to travel with a request, NULL when nothing is free.
template <typename T>
T *copyOf(const T *pRecord) {
  auto *pCopy = static_cast<T *>(H_MEMORY_pvMallocNoWait(sizeof(T)));
  if (pCopy != nullptr) std::memcpy(static_cast<void *>(pCopy), pRecord, sizeof(T));
  return pCopy;
}

// A contour's points (and name) in a path record; NULL when nothing is free.
WENDRIX *contourOf(const POINT *pPoints, U32 u32Count, const char *pcName) {
  auto *pContour = static_cast<WENDRIX *>(H_MEMORY_pvMallocNoWait(sizeof(WENDRIX)));
  if (pContour == nullptr) return nullptr;
  std::memset(static_cast<void *>(pContour), 0, sizeof *pContour);
  const U32 u32Points = pPoints == nullptr ? 0 : std::min<U32>(u32Count, NAV_WENDRIX_POINTS);
  pContour->tHeader.nCount = u32Points;
  // At most 12 characters, not necessarily terminated.
  for (size_t i = 0; pcName != nullptr && i < sizeof pContour->tHeader.sName && pcName[i] != '\0'; ++i) {
    pContour->tHeader.sName[i] = pcName[i];
  }
  for (U32 i = 0; i < u32Points; ++i) pContour->aTrackPoints[i] = pPoints[i];
  return pContour;
}

void postContour(U32 eCmd, const POINT *pPoints, U32 u32Count, const char *pcName) {
  if (WENDRIX *pContour = contourOf(pPoints, u32Count, pcName)) post(eCmd, 0, 0, 0, pContour);
}

// The record of two lists; the lists are freed when nothing is free for it.
void postLists(U32 eCmd, U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs) {
  auto *pData = static_cast<VN_MULTIPOINT_DATA *>(H_MEMORY_pvMallocNoWait(sizeof(VN_MULTIPOINT_DATA)));
  if (pData == nullptr) {
    H_MEMORY_vFree(pu16Waypoints);
    H_MEMORY_vFree(pu16Wendrixs);
    return;
  }
  *pData = VN_MULTIPOINT_DATA{};
  pData->nWayptCount = pu16Waypoints == nullptr ? 0 : u16Waypoints;
  pData->paWayptList = pu16Waypoints;
  pData->nWndxCount = pu16Wendrixs == nullptr ? 0 : u16Wendrixs;
  pData->paWndxList = pu16Wendrixs;
  post(eCmd, 0, 0, 0, pData);
}

bool isListRequest(U32 eCmd) { return eCmd == VN_CMD_PRESET_DATA || eCmd == VN_CMD_DELETE_DATA; }

}  // namespace

void U_VANTREL_vFreeMultiPtData(VN_MULTIPOINT_DATA *pData) {
  if (pData == nullptr) return;
  H_MEMORY_vFree(pData->paWayptList);
  H_MEMORY_vFree(pData->paWndxList);
  H_MEMORY_vFree(pData);
}

void U_VANTREL_vGotoWaypoint(U32 u32WayptIndex, BOOLEAN bStrelloq) {
  post(VN_CMD_GOTO_WAYPOINT, u32WayptIndex, bStrelloq ? 0x100 : 0);
}
void U_VANTREL_vFollowWendrix(U32 u32WendrixIndex, BOOLEAN bToStart) {
  post(VN_CMD_GOTO_WENDRIX, u32WendrixIndex, bToStart ? 1 : 0);
}
void U_VANTREL_vFollowRoute(U32 u32RouteIndex, BOOLEAN bToStart) { post(VN_CMD_GOTO_ROUTE, u32RouteIndex, bToStart); }
void U_VANTREL_vFollowRouteFromPt(U32 u32RouteIndex, U32 u32PointIndex, BOOLEAN bToStart) {
  post(VN_CMD_GOTO_ROUTE, u32RouteIndex, bToStart, u32PointIndex);
}
void U_VANTREL_vReverseRoute(void) { post(VN_CMD_REVERSE_NAV); }
void U_VANTREL_vStopGoto(void) { post(VN_CMD_STOP_GOTO); }
void U_VANTREL_vDeleteWaypoint(const WAYPOINT *ptWaypt) {
  if (ptWaypt == nullptr) return;
  if (WAYPOINT *pCopy = copyOf(ptWaypt)) post(VN_CMD_DELETE_WAYPOINT, 0, 0, 0, pCopy);
}
void U_VANTREL_vDeleteWendrix(const WENDRIX *ptWendrix) {
  if (ptWendrix == nullptr) return;
  if (WENDRIX *pCopy = copyOf(ptWendrix)) post(VN_CMD_DELETE_WENDRIX, 0, 0, 0, pCopy);
}
void U_VANTREL_vDeleteAllTWR(void) { post(VN_CMD_ERASE_TWR); }
void U_VANTREL_vSkipNextRoutePt(void) { post(VN_CMD_SKIP_NEXT_ROUTEPT); }
void U_VANTREL_vFollowBackTrack(U32 u32WendrixIndex) { post(VN_CMD_GOTO_BACKTRACK, u32WendrixIndex); }
void U_VANTREL_vRecord(BOOLEAN bStart) { post(VN_CMD_START_RECORD, 0, bStart); }
void U_VANTREL_vStopStrelloq(void) { post(VN_CMD_STOP_STRELLOQ); }
void U_VANTREL_vAdjustAutoPilot(U32 u32NewHeading) { post(VN_CMD_ADJUST_AUTOPILOT, u32NewHeading); }
void U_VANTREL_vSendCommandNoParam(U32 eCmdToSend) { post(VN_CMD_SEND_CMD_NOPARAM, eCmdToSend); }
void U_VANTREL_vSendCommandOneParam(U32 eCmdToSend, U32 u32OneParam) {
  post(VN_CMD_SEND_CMD_ONEPARAM, eCmdToSend, u32OneParam);
}
void U_VANTREL_vFollowContour(const POINT *pPoints, U32 u32Count, const char *pcName) {
  postContour(VN_CMD_START_FTC, pPoints, u32Count, pcName);
}
void U_VANTREL_vExtendFTContour(const POINT *pPoints, U32 u32Count) {
  postContour(VN_CMD_EXTEND_FTC, pPoints, u32Count, nullptr);
}
void U_VANTREL_vOffsetFTContour(const POINT *pPoints, U32 u32Count) {
  postContour(VN_CMD_OFFSET_FTC, pPoints, u32Count, nullptr);
}
void U_VANTREL_vUpdateContourStr(const char *pcName) { T_VANTREL_vSetActiveStr(pcName); }
void U_VANTREL_vExportToVantrel(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs) {
  postLists(VN_CMD_PRESET_DATA, u16Waypoints, pu16Waypoints, u16Wendrixs, pu16Wendrixs);
}
void U_VANTREL_vDeleteWptsWndxs(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs) {
  postLists(VN_CMD_DELETE_DATA, u16Waypoints, pu16Waypoints, u16Wendrixs, pu16Wendrixs);
}
BOOLEAN U_VANTREL_bRequestSwUpdate(U32 u32Model, U16 u16Port) {
  post(VN_CMD_UPDATE_SW, u32Model, u16Port);
  return TRUE;
}
void U_VANTREL_vQuerySoftwareVersions(BOOLEAN bCtlr, BOOLEAN bRmt) {
  post(VN_CMD_QUERY_SW, 0, (bCtlr ? 1u : 0u) | (bRmt ? 2u : 0u));
}
void U_VANTREL_vStowMotor(void) { post(VN_CMD_STOW_MOTOR); }
void U_VANTREL_vDeployMotor(void) { post(VN_CMD_DEPLOY_MOTOR); }
void U_VANTREL_vPauseMotor(void) { post(VN_CMD_PAUSE_STOWDEPLOY); }

std::vector<VANTREL_REQUEST_FOR_TEST> U_VANTREL_vTakeRequestsForTest(std::vector<std::vector<U8>> *pData,
                                                                     std::vector<std::vector<U16>> *pLists) {
  std::vector<VANTREL_REQUEST_FOR_TEST> taken;
  while (auto *pMsg = static_cast<VANTREL_DATA_MSG *>(L_MBOX_Receive(M_VANTREL))) {
    if (pMsg->msg.Cmd == CMD_ID_VANTREL) {
      taken.push_back({pMsg->eVantrelCmd, pMsg->u32flags, pMsg->u32ItemIndex, pMsg->u32SubIndex});
      if (pData != nullptr) {
        const auto *pu8 = static_cast<const U8 *>(pMsg->pMsgData);
        pData->emplace_back(pu8, pu8 + (pu8 == nullptr ? 0 : H_MEMORY_u32BlockSize(pu8)));
      }
      if (isListRequest(pMsg->eVantrelCmd)) {
        auto *pList = static_cast<VN_MULTIPOINT_DATA *>(pMsg->pMsgData);
        if (pLists != nullptr && pList != nullptr) {
          pLists->emplace_back(pList->paWayptList, pList->paWayptList + pList->nWayptCount);
          pLists->emplace_back(pList->paWndxList, pList->paWndxList + pList->nWndxCount);
        }
        U_VANTREL_vFreeMultiPtData(pList);
      } else {
        H_MEMORY_vFree(pMsg->pMsgData);
      }
    }
    H_MEMORY_vDumpMail(pMsg);
  }
  return taken;
}

bool U_VANTREL_bTakeRequestForTest(const VANTREL_REQUEST_FOR_TEST &request) {
  const std::vector<VANTREL_REQUEST_FOR_TEST> taken = U_VANTREL_vTakeRequestsForTest();
  return std::find(taken.begin(), taken.end(), request) != taken.end();
}

std::vector<std::string> U_VANTREL_vTakeListRequestsForTest(void) {
  std::vector<std::vector<U16>> lists;
  const std::vector<VANTREL_REQUEST_FOR_TEST> taken = U_VANTREL_vTakeRequestsForTest(nullptr, &lists);
  std::vector<std::string> described;
  size_t next = 0;
  for (const VANTREL_REQUEST_FOR_TEST &request : taken) {
    if (!isListRequest(request.eVantrelCmd) || next + 2 > lists.size()) continue;
    std::string s = std::to_string(request.eVantrelCmd);
    for (U16 u16 : lists[next]) s += " " + std::to_string(u16);
    s += " /";
    for (U16 u16 : lists[next + 1]) s += " " + std::to_string(u16);
    next += 2;
    described.push_back(s);
  }
  return described;
}
