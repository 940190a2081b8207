#include "autopilot/vantrel_wendrix.h"

#include <algorithm>
#include <cstring>

#include "autopilot/crc32_words.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/unicode.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_task.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/lists/nav_sorted_lists.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"
#include "navdata/groups/nav_group_tree.h"
#include "settings/database.h"
#include "settings/language.h"
#include "util/convert.h"

namespace {

constexpr double kWireScale = 6000000.0;

void reply(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, const G_DATA_TYPE *pType, const void *pv) {
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, eId, pType, pv, pMsgInfo->pMsgHeader->u64Token);
}

WENDRIX *newRecord() { return static_cast<WENDRIX *>(H_MEMORY_pvMallocNoWait(sizeof(WENDRIX))); }

// The automatic upload's lists, grown as the motor sends more than they hold.
U16 s_u16WayptCapacity = 0, s_u16WndxCapacity = 0;
constexpr U16 kUploadListStep = 16;

bool append(U16 *&paList, U16 &nSent, U16 &u16Capacity, U16 u16Link) {
  if (nSent >= u16Capacity) {
    const U16 u16New = static_cast<U16>(u16Capacity + kUploadListStep);
    auto *pa = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(u16New * sizeof(U16)));
    if (pa == nullptr) return false;
    if (paList != nullptr) std::memcpy(pa, paList, nSent * sizeof(U16));
    H_MEMORY_vFree(paList);
    paList = pa;
    u16Capacity = u16New;
  }
  paList[nSent++] = u16Link;
  return true;
}

// Store or upload: TRUE when stored or already held, the answer otherwise 2.
U32 storeWendrix(const tag_GMSG_VNTL_U_WENDRIX *pBody) {
  WENDRIX *pWendrix = newRecord();
  if (pWendrix == nullptr || !T_VANTREL_bGmsgToWendrix(pBody, pWendrix)) {
    H_MEMORY_vFree(pWendrix);
    log_me("autopilot: a path from the motor is refused (no memory or more points than a path holds)");
    return VN_STATUS_FAIL;
  }
  U32 u32Result = VN_STATUS_SUCCESS;
  if (T_NAV_u16FindWendrixTrackPoints(pWendrix) == NAV_LINK_NONE) {
    const U16 u16Index = T_NAV_u16SaveWendrixFromVantrel(pWendrix);
    if (u16Index == NAV_LINK_NONE) {
      u32Result = VN_STATUS_FAIL;
      T_VANTREL_vUploadFailed(FALSE);
    } else {
      T_VANTREL_vUploadStored(FALSE, u16Index);
    }
  }
  H_MEMORY_vFree(pWendrix);
  return u32Result;
}

bool sameUidOrPointsStored(const WENDRIX *pWendrix) {
  return (pWendrix->tHeader.u64UID != 0 && T_NAV_u16FindWendrixByUid(pWendrix->tHeader.u64UID) != NAV_LINK_NONE) ||
         T_NAV_u16FindWendrixTrackPoints(pWendrix) != NAV_LINK_NONE;
}

}  // namespace

BOOLEAN T_VANTREL_bConvertLL2MM(POINT *pMM, S32 s32Lat, S32 s32Lon) {
  const POSITION pos = {s32Lat / kWireScale, s32Lon / kWireScale};
  return CL_IsError(nv_DegrToMeter(&pos, pMM)) ? FALSE : TRUE;
}

void T_VANTREL_vReplyWithoutPoints(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, U32 u32Result) {
  tag_GMSG_VNTL_U_WENDRIX body = *static_cast<const tag_GMSG_VNTL_U_WENDRIX *>(pMsgInfo->pStructMsg);
  body.daPoints = G_DYNAMIC_ARRAY{};
  body.u32commFlags = u32Result;
  reply(Mailbox, pMsgInfo, eId, &DT_VNTL_U_WENDRIX, &body);
}

void T_VANTREL_vNameFromUnicode(char (&acName)[12], const U16 (&auName)[12]) {
  UCHAR16 auFull[13] = {};
  std::memcpy(auFull, auName, sizeof auName);
  char acFull[13] = {};
  U_UNICODE_vToQV(acFull, auFull, 13, nCurrentLanguage());
  std::memcpy(acName, acFull, sizeof acName);
}

U32 T_VANTREL_u32PointsHash(const WENDRIX *pWendrix) {
  U32 u32Crc = 0xFFFFFFFF;
  const U32 u32Points = std::min<U32>(pWendrix->tHeader.nCount, NAV_WENDRIX_POINTS);
  for (U32 i = 0; i < u32Points; ++i) {
    POSITION pos{};
    U32 au32[2] = {0, 0};
    if (!CL_IsError(nv_MeterToDegr(&pWendrix->aTrackPoints[i], &pos))) {
      au32[0] = static_cast<U32>(static_cast<S32>(pos.lon * kWireScale));
      au32[1] = static_cast<U32>(static_cast<S32>(pos.lat * kWireScale));
    }
    u32Crc = U_CRCST_u32Calc(u32Crc, au32, 2);
  }
  return u32Crc;
}

BOOLEAN T_VANTREL_bGmsgToWendrix(const tag_GMSG_VNTL_U_WENDRIX *pGmsg, WENDRIX *pWendrix) {
  if (pWendrix == nullptr) return FALSE;
  std::memset(static_cast<void *>(pWendrix), 0, sizeof(WENDRIX));
  const U32 u32Words = pGmsg->daPoints.nCount > 0 ? static_cast<U32>(pGmsg->daPoints.nCount) : 0;
  const U32 u32Points = u32Words / 2;
  if (u32Points > NAV_WENDRIX_POINTS) return FALSE;  // more than a path holds: nothing is written past its end
  WENDRIX_HEADER &h = pWendrix->tHeader;
  T_VANTREL_vNameFromUnicode(h.sName, pGmsg->uName);
  h.nCount = u32Points;
  h.u64UID = (static_cast<U64>(pGmsg->u32UID_H) << 32) | pGmsg->u32UID_L;
  h.u32DateTime = pGmsg->u32DateTime;
  h.u32DateTimeLastUsed = pGmsg->u32LastUsed;
  h.u32TotalLengthFt = pGmsg->u32TotalLength;
  h.u32Style = pGmsg->u32Style;
  h.u32Color = pGmsg->u32Color;
  h.u32ClosestTP = pGmsg->u32ClosestPt;
  h.u32Visible = 1;
  h.ptOriginPt = POINT{pGmsg->s32OriginPtX, pGmsg->s32OriginPtY};
  h.u32ClosestDTG = pGmsg->u16distance / 10u;
  h.u32ClosestBRG = pGmsg->u16bearing / 10u;
  const auto *ps32 = static_cast<const S32 *>(pGmsg->daPoints.pvElements);
  if (u32Points == 0 || ps32 == nullptr) return TRUE;
  h.u32PointsHash = U_CRCST_u32Calc(0xFFFFFFFF, reinterpret_cast<const U32 *>(ps32), static_cast<int>(2 * u32Points));
  for (U32 i = 0; i < u32Points; ++i) {
    POINT &pt = pWendrix->aTrackPoints[i];
    T_VANTREL_bConvertLL2MM(&pt, ps32[2 * i + 1], ps32[2 * i]);
    if (i == 0) {
      h.ptLowerLeft = h.ptUpperRight = pt;
    } else {
      h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, pt.x);
      h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, pt.y);
      h.ptUpperRight.x = std::max(h.ptUpperRight.x, pt.x);
      h.ptUpperRight.y = std::max(h.ptUpperRight.y, pt.y);
    }
  }
  return TRUE;
}

// ---- automatic upload ----

void T_VANTREL_vStartAutoUpload(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  T_VANTREL_vReleaseMultiPtData();
  auto *pData = static_cast<VN_MULTIPOINT_DATA *>(H_MEMORY_pvMallocNoWait(sizeof(VN_MULTIPOINT_DATA)));
  if (pData == nullptr) {
    log_me("autopilot: no memory for the automatic upload");
    return;
  }
  *pData = VN_MULTIPOINT_DATA{};
  pData->paWayptList = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(kUploadListStep * sizeof(U16)));
  pData->paWndxList = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(kUploadListStep * sizeof(U16)));
  s_u16WayptCapacity = pData->paWayptList != nullptr ? kUploadListStep : 0;
  s_u16WndxCapacity = pData->paWndxList != nullptr ? kUploadListStep : 0;
  T_VANTREL_vTakeMultiPtData(pData);
  s.bPreloadActive = s.bMultiDeleteActive = FALSE;
  s.bUploadActive = TRUE;
  T_VANTREL_bSendCommand(VN_CMD_START_AUTOUPLOAD, 0, 0);
}

BOOLEAN T_VANTREL_bIsUploadActive(void) { return T_VANTREL_rState().bUploadActive; }

void T_VANTREL_vUploadStored(BOOLEAN bWaypoint, U16 u16Link) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (!s.bUploadActive || s.pMultiPtData == nullptr) return;
  VN_MULTIPOINT_DATA &list = *s.pMultiPtData;
  const bool bKept = bWaypoint ? append(list.paWayptList, list.nWayptSent, s_u16WayptCapacity, u16Link)
                               : append(list.paWndxList, list.nWndxSent, s_u16WndxCapacity, u16Link);
  if (!bKept) log_me("autopilot: no memory to keep uploaded item %u in the upload's list", u16Link);
}

void T_VANTREL_vUploadFailed(BOOLEAN bWaypoint) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (!s.bUploadActive || s.pMultiPtData == nullptr) return;
  ++(bWaypoint ? s.pMultiPtData->nWayptCount : s.pMultiPtData->nWndxCount);
}

void T_VANTREL_vStopAutoUpload(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (!s.bUploadActive) return;
  if (VN_MULTIPOINT_DATA *pList = s.pMultiPtData) {
    if (pList->nWayptCount != 0 || pList->nWndxCount != 0) {
      log_me("autopilot: the upload had %u waypoint and %u path failures: what it stored is deleted again",
             pList->nWayptCount, pList->nWndxCount);
      for (U16 i = 0; i < pList->nWayptSent; ++i) T_NAV_bDeleteWaypoint(pList->paWayptList[i], TRUE);
      for (U16 i = 0; i < pList->nWndxSent; ++i) T_NAV_bDeleteWendrix(pList->paWndxList[i], TRUE);
    }
  }
  T_VANTREL_vReleaseMultiPtData();
  s_u16WayptCapacity = s_u16WndxCapacity = 0;
  s.bUploadActive = FALSE;
}

// ---- the motor's path messages ----

BOOLEAN T_VANTREL_bGmsgStoreWendrix(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WENDRIX *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  const U32 u32Result = T_VANTREL_rState().bNavEnabled ? storeWendrix(pBody) : VN_STATUS_SUCCESS;
  T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_STORE_WENDRIX_ACK, u32Result);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgUploadWendrix(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WENDRIX *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VANTREL_UPLOAD_QW_ACK, storeWendrix(pBody));
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgDeleteWendrix(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WENDRIX *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  WENDRIX *pScratch = newRecord();
  if (pScratch != nullptr && T_VANTREL_bGmsgToWendrix(pBody, pScratch)) {
    U16 u16Index = T_NAV_u16FindWendrixByUid(pScratch->tHeader.u64UID);
    if (u16Index == NAV_LINK_NONE) u16Index = T_NAV_u16FindWendrix(pScratch);
    if (u16Index != NAV_LINK_NONE) {
      T_NAV_bDeleteWendrix(u16Index, TRUE);
      L_MUTEX_LockWait(RES_NAV_DATA);
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(),
                                               static_cast<U16>(NAV_LINK_WENDRIX | u16Index));
      U32 u32Cursor = 0xFFFF;
      if (H_DATABASE_bFetchU32(FCID("ICIT"), &u32Cursor, nullptr, nullptr) && u32Cursor == u16Index) {
        T_NAV_vUpdateCursorWendrix(0xFFFF);
      }
      L_MUTEX_Unlock(RES_NAV_DATA);
    }
  }
  H_MEMORY_vFree(pScratch);
  tag_GMSG_VNTL_U_WENDRIX body = *pBody;
  body.daPoints = G_DYNAMIC_ARRAY{};
  body.u32commFlags = VN_STATUS_SUCCESS;
  reply(Mailbox, pMsgInfo, GMSG_ID_VANTREL_DELETE_WENDRIX_ACK, &DT_VNTL_U_WENDRIX, &body);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgGetWendrixData(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pu32Value = static_cast<const U32 *>(pMsgInfo->pStructMsg);
  const U32 u32Index = static_cast<U32>(pMsgInfo->pMsgHeader->u64Token) >> 16;
  tag_GMSG_VNTL_U_WENDRIX body{};
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WENDRIX *pWendrix = T_NAV_pGetWendrix(u32Index);
  bool bBody = pWendrix != nullptr && pWendrix->tHeader.nCount != 0 && T_VANTREL_bWendrixToGmsg(&body, pWendrix, TRUE, TRUE);
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bBody) {
    body.u32commFlags = pu32Value != nullptr ? *pu32Value : 0;
  } else {
    H_MEMORY_vFree(body.daPoints.pvElements);
    body = tag_GMSG_VNTL_U_WENDRIX{};
    body.u8Type = 0xFF;
  }
  reply(Mailbox, pMsgInfo, GMSG_ID_VANTREL_WENDRIX_DATA, &DT_VNTL_U_WENDRIX, &body);
  H_MEMORY_vFree(body.daPoints.pvElements);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgQueryWendrixs(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pQuery = static_cast<const tag_GMSG_VANTREL_QUERY *>(pMsgInfo->pStructMsg);
  tag_QUERY_LIST_DATA aList[NAV_WENDRIXS];
  U32 u32Listed = 0;
  POINT ptQuery{};
  if (pQuery != nullptr && T_VANTREL_bConvertLL2MM(&ptQuery, pQuery->s32coordY, pQuery->s32coordX)) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vSetAllWendrixClosest2Pos(ptQuery);
    U16 au16Indexes[NAV_WENDRIXS];
    U32 u32Count = 0;
    T_NAV_vGetWendrixs(&u32Count, au16Indexes);
    for (U32 i = 0; i < u32Count; ++i) {
      const WENDRIX_HEADER *pH = T_NAV_pGetWendrixHeader(au16Indexes[i]);
      if (pH == nullptr || pH->u32ClosestDTG > pQuery->u16range) continue;
      tag_QUERY_LIST_DATA &e = aList[u32Listed++];
      e = tag_QUERY_LIST_DATA{};
      T_VANTREL_vNameToUnicode(e.uName, pH->sName);
      e.u32UID_L = static_cast<U32>(pH->u64UID);
      e.u32UID_H = static_cast<U32>(pH->u64UID >> 32);
      e.u32CreationTime = pH->u32DateTime;
      e.u32LastUsed = pH->u32DateTimeLastUsed;
      e.u16Distance = static_cast<U16>(dConvertFromInternal(pH->u32ClosestDTG, D_DISTANCE, U_FEET));
      e.u16Bearing = static_cast<U16>(pH->u32ClosestBRG);
      e.u16Index = au16Indexes[i];
    }
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  T_VANTREL_vSendQueryList(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_WENDRIX_LIST, aList, u32Listed);
  return TRUE;
}

void T_VANTREL_vTakeFollowedTarget(const WENDRIX *pWendrix, U32 u32Flags) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const WENDRIX_HEADER &h = pWendrix->tHeader;
  T_VANTREL_bConvertLL2MM(&s.tNavOriginPt, h.ptOriginPt.y, h.ptOriginPt.x);
  const U32 u32Last = h.nCount != 0 ? h.nCount - 1 : 0;
  s.u16WendrixTargetIndex = static_cast<U16>(h.u32ClosestTP);
  // A target index past the last point (the motor's word) stands for the last point.
  const U32 u32Target = std::min<U32>(s.u16WendrixTargetIndex, u32Last);
  s.tWendrixTargetPt = pWendrix->aTrackPoints[u32Target];
  s.tWendrixStartPt = (u32Flags & 0x4000) != 0 && u32Target > 0 ? pWendrix->aTrackPoints[u32Target - 1] : s.tNavOriginPt;
  s.tWendrixCurrentPt = s.tWendrixStartPt;
  const float fBearing = static_cast<float>(dConvertToInternal(h.u32ClosestBRG, D_HEADING, U_DEG_TRUE));
  H_DATABASE_bUpdateEverythingFloat(FCID("IBRG"), fBearing, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("ITRK"), fBearing, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("IXTE"), 0.0f, P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
}

BOOLEAN T_VANTREL_bGmsgFollowWendrix(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WENDRIX *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  if (!s.bNavAllowed) {
    T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK, VN_STATUS_SUCCESS);
    return TRUE;
  }
  const U32 u32Flags = pBody->u32commFlags;
  WENDRIX *pWendrix = newRecord();
  const bool bBusy = (u32Flags & 0x4000) != 0 && (s.bPlayBackActive || s.bRecordActive);
  if (pWendrix == nullptr || bBusy || !T_VANTREL_bGmsgToWendrix(pBody, pWendrix)) {
    H_MEMORY_vFree(pWendrix);
    T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  std::memset(s.acActiveNameStr, 0, sizeof s.acActiveNameStr);
  std::memcpy(s.acActiveNameStr, pWendrix->tHeader.sName, 11);
  if ((u32Flags & 0x5000) == 0x5000) {
    // The path the motor records so far: the navigation task holds it as the recording.
    U_NAV_VANTREL_vWndxRecordingSync(pWendrix);
    T_VANTREL_vStatusChange(VANTREL_STATUS_RECORDING, 1);
  } else {
    WENDRIX_HEADER &h = pWendrix->tHeader;
    if (!sameUidOrPointsStored(pWendrix)) {
      WENDRIX *pCopy = newRecord();
      if (pCopy != nullptr) {
        std::memcpy(static_cast<void *>(pCopy), pWendrix, sizeof(WENDRIX));
        T_NAV_u16SaveWendrixFromVantrel(pCopy);
      }
      H_MEMORY_vFree(pCopy);
    }
    T_VANTREL_vTakeFollowedTarget(pWendrix, u32Flags);
    h.ptOriginPt = s.tNavOriginPt;
    s.tWendrixFirstPt = pWendrix->aTrackPoints[0];
    s.tWendrixLastPt = pWendrix->aTrackPoints[h.nCount != 0 ? h.nCount - 1 : 0];
    s.u32DistRemaining = h.u32TotalLengthFt;
    H_DATABASE_bUpdateEverythingFloat(FCID("IDTG"),
                                      static_cast<float>(dConvertToInternal(s.u32DistRemaining, D_DISTANCE, U_FEET)),
                                      P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
    T_NAV_vUpdateVantrelOWT(&s.tWendrixStartPt, TRUE);
    const BOOLEAN bToStart = (u32Flags & 1) != 0 ? TRUE : FALSE;
    U_NAV_VANTREL_vWndxNavStarted(pWendrix, bToStart, s.u16WendrixTargetIndex, WENDRIX_TYPE_REGULAR);
    T_VANTREL_vStatusChange(bToStart ? VANTREL_STATUS_WENDRIX_TO_START : VANTREL_STATUS_WENDRIX_TO_END, 0);
  }
  T_VANTREL_vReplyWithoutPoints(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgFollowWendrixAck(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }
