#include "autopilot/vantrel_waypoint.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "autopilot/unicode.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_task.h"
#include "autopilot/vantrel_wendrix.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/route/nav_route.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_visible.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

constexpr U8 VANTREL_STRELLOQ_ICON = 71;
constexpr U32 kQuerySlots = 7;
constexpr U32 kListStep = 60;

struct VN_WAYPT_ENTRY {
  U16 u16Index, u16Bearing, u16Distance, u16extra;
};
struct RMT_QUERY_INFO {
  U32 u32WayptCount = 0;
  VN_WAYPT_ENTRY *pWayptList = nullptr;
  U32 u32WayptListSize = 0;
};
RMT_QUERY_INFO s_aRmtQuery[kQuerySlots];

void reply(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, const G_DATA_TYPE *pType, const void *pv) {
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, eId, pType, pv, pMsgInfo->pMsgHeader->u64Token);
}
void replyWaypoint(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, U32 u32Result) {
  tag_GMSG_VNTL_U_WAYPOINT body = *static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  body.u32commFlags = u32Result;
  reply(Mailbox, pMsgInfo, eId, &DT_VNTL_U_WAYPOINT, &body);
}

U32 slotOf(const GMSG_INFO *pMsgInfo) {
  const U32 u32Slot = static_cast<U32>(pMsgInfo->pMsgHeader->u64Token) & 0xFF;
  return u32Slot < kQuerySlots ? u32Slot : 0;
}

// Visible, in the default group and highlighted, as a waypoint the user made.
void showAsOwn(U16 u16Link) {
  T_NAV_GROUP_vSetWaypointVisible(u16Link);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Link > 2999 ? 0xFFFF : u16Link);
  T_NAV_GROUP_vSetCurrentHighlight(u16Link);
}

// A slot holding a waypoint (not free, not a group's).
bool isWaypoint(const WAYPOINT *pWaypt) {
  return pWaypt != nullptr && pWaypt->u8Status >= WP_STATUS_NORMAL && pWaypt->u8Status <= WP_STATUS_MOB;
}

bool isNamedPoint(const char *pcName) { return std::strncmp(pcName, "Point", 12) == 0; }


int byDistance(const void *pa, const void *pb) {
  const auto *a = static_cast<const VN_WAYPT_ENTRY *>(pa);
  const auto *b = static_cast<const VN_WAYPT_ENTRY *>(pb);
  return static_cast<int>(a->u16Distance) - static_cast<int>(b->u16Distance);
}
int byName(const void *pa, const void *pb) {
  const WAYPOINT *a = T_NAV_pGetWaypoint(static_cast<const VN_WAYPT_ENTRY *>(pa)->u16Index);
  const WAYPOINT *b = T_NAV_pGetWaypoint(static_cast<const VN_WAYPT_ENTRY *>(pb)->u16Index);
  return std::strncmp(a->sName, b->sName, sizeof a->sName);
}
int byDateNewestFirst(const void *pa, const void *pb) {
  const U32 a = T_NAV_pGetWaypoint(static_cast<const VN_WAYPT_ENTRY *>(pa)->u16Index)->u32DateTime;
  const U32 b = T_NAV_pGetWaypoint(static_cast<const VN_WAYPT_ENTRY *>(pb)->u16Index)->u32DateTime;
  return a > b ? -1 : (a < b ? 1 : 0);
}

bool append(RMT_QUERY_INFO &slot, const VN_WAYPT_ENTRY &entry) {
  if (slot.u32WayptCount >= slot.u32WayptListSize) {
    const U32 u32New = slot.u32WayptCount + kListStep;
    auto *p = static_cast<VN_WAYPT_ENTRY *>(H_MEMORY_pvMallocNoWait(u32New * sizeof(VN_WAYPT_ENTRY)));
    if (p == nullptr) return false;
    if (slot.pWayptList != nullptr) std::memcpy(p, slot.pWayptList, slot.u32WayptCount * sizeof(VN_WAYPT_ENTRY));
    H_MEMORY_vFree(slot.pWayptList);
    slot.pWayptList = p;
    slot.u32WayptListSize = u32New;
  }
  slot.pWayptList[slot.u32WayptCount++] = entry;
  return true;
}

U32 query(const tag_GMSG_VANTREL_QUERY &q, RMT_QUERY_INFO &slot) {
  slot.u32WayptCount = 0;
  POINT ptQuery{};
  if (!T_VANTREL_bConvertLL2MM(&ptQuery, q.s32coordY, q.s32coordX)) return 0;
  POSITION posQuery{};
  if (CL_IsError(nv_MeterToDegr(&ptQuery, &posQuery))) return 0;
  const S32 s32Threshold = static_cast<S32>((static_cast<U32>(q.u16range) * U_NAV_u16ScalingMMPerKm(ptQuery.y)) >> 10);
  S32 nIndex = 0xFFFF;
  WAYPOINT *pWaypt = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypt, FALSE)) {
    const bool bStatus = pWaypt->u8Status == WP_STATUS_NORMAL ||
                         (pWaypt->u8Status == WP_STATUS_TEMPORARY && nIndex <= 0xFFF);
    if (!bStatus) continue;
    const bool bAnchor = pWaypt->u8Icon == VANTREL_STRELLOQ_ICON;
    if (!((q.u8typeMask & 1) != 0 && bAnchor) && !((q.u8typeMask & 2) != 0 && !bAnchor)) continue;
    if (!U_NAV_bDistanceLessThanOrEqual(POINT{pWaypt->pt.x - ptQuery.x, pWaypt->pt.y - ptQuery.y}, s32Threshold)) {
      continue;
    }
    DOUBLE dCourse = 0, dMiles = 0;
    POSITION posWaypt{};
    nv_RouteAngle(&ptQuery, &pWaypt->pt, &dCourse);
    if (!CL_IsError(nv_MeterToDegr(&pWaypt->pt, &posWaypt))) nv_CalcDistance(&posQuery, &posWaypt, dCourse, &dMiles);
    VN_WAYPT_ENTRY entry{};
    entry.u16Index = static_cast<U16>(nIndex);
    entry.u16Bearing = static_cast<U16>(dCourse + 0.5);
    entry.u16Distance = static_cast<U16>(dGenericConvert(dMiles, U_NAUT_MILES, U_FEET));
    if (!append(slot, entry)) {
      log_me("autopilot: no memory for a longer waypoint list; the query stops at %u", slot.u32WayptCount);
      break;
    }
  }
  if (slot.u32WayptCount > 0) {
    int (*pfCompare)(const void *, const void *) = byDistance;
    if (q.u8SortOrder == VANTREL_SORT_NAME) pfCompare = byName;
    if (q.u8SortOrder == VANTREL_SORT_CREATE_TIME) pfCompare = byDateNewestFirst;
    std::qsort(slot.pWayptList, slot.u32WayptCount, sizeof(VN_WAYPT_ENTRY), pfCompare);
  }
  return slot.u32WayptCount;
}

}  // namespace

BOOLEAN T_VANTREL_bGmsgToWaypoint(const tag_GMSG_VNTL_U_WAYPOINT *pGmsg, WAYPOINT *pWaypt) {
  *pWaypt = WAYPOINT{};
  T_VANTREL_vNameFromUnicode(pWaypt->sName, pGmsg->uName);
  pWaypt->u32DateTime = pGmsg->u32DateTime;
  pWaypt->u8Status = pGmsg->u8status & 0x3F;
  pWaypt->u8Icon = pGmsg->u8icon;
  pWaypt->u16Depth = pGmsg->u16depth;
  return T_VANTREL_bConvertLL2MM(&pWaypt->pt, pGmsg->s32coordY, pGmsg->s32coordX);
}

BOOLEAN T_VANTREL_bSaveGmsgWaypoint(const tag_GMSG_VNTL_U_WAYPOINT *pGmsgWaypt, BOOLEAN bNewWaypt) {
  VANTREL_STATE &s = T_VANTREL_rState();
  WAYPOINT w;
  if (!T_VANTREL_bGmsgToWaypoint(pGmsgWaypt, &w)) {
    log_me("autopilot: a waypoint from the motor is refused: its position (%d, %d) has no chart position",
           pGmsgWaypt->s32coordY, pGmsgWaypt->s32coordX);
    return FALSE;
  }
  if ((pGmsgWaypt->u8status & 3) == 0) w.u8Status = WP_STATUS_TEMPORARY;
  if (bNewWaypt) {
    float fDepth = 0.0f;
    BOOLEAN bValid = FALSE;
    w.u16Depth = H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, &bValid, nullptr) && bValid
                     ? static_cast<U16>(std::lround(fDepth * 100.0f))
                     : 0;
  }
  s.u16TempWaypt = 0xFFFF;
  s.u16LastSavedWaypt = T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE);
  if (s.u16LastSavedWaypt != NAV_LINK_NONE) return TRUE;  // already held here
  const U16 u16Link = T_NAV_u16SaveWaypointFromVantrel(&w);
  if (u16Link == NAV_LINK_NONE) {
    log_me("autopilot: the waypoint store refused a waypoint from the motor");
    T_VANTREL_vUploadFailed(TRUE);
    return FALSE;
  }
  s.u16LastSavedWaypt = s.u16TempWaypt = u16Link;
  T_VANTREL_vUploadStored(TRUE, u16Link);
  return TRUE;
}

void T_VANTREL_vSaveTempWaypoint(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (s.u16TempWaypt != 0xFFFF) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    if (const WAYPOINT *pStored = T_NAV_pGetWaypoint(s.u16TempWaypt); isWaypoint(pStored)) {
      WAYPOINT w = *pStored;
      w.u8Status = WP_STATUS_NORMAL;
      T_NAV_vSaveWaypoint(s.u16TempWaypt, &w, TRUE, FALSE);
      showAsOwn(s.u16TempWaypt);
    }
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  s.u16TempWaypt = 0xFFFF;
  T_VANTREL_vRemoveSaveStrelloqItems();
}

void T_VANTREL_vSendQueryList(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId,
                              const tag_QUERY_LIST_DATA *pList, U32 u32Count) {
  G_DYNAMIC_ARRAY list{};
  list.nCount = static_cast<S32>(u32Count);
  list.pvElements = u32Count != 0 ? const_cast<tag_QUERY_LIST_DATA *>(pList) : nullptr;
  reply(Mailbox, pMsgInfo, eId, &DT_VNTL_U_QUERY_LIST, &list);
}

void T_VANTREL_vResetWaypointsForTest(void) {
  for (RMT_QUERY_INFO &slot : s_aRmtQuery) {
    H_MEMORY_vFree(slot.pWayptList);
    slot = RMT_QUERY_INFO{};
  }
}

BOOLEAN T_VANTREL_bGmsgStoreWaypoint(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  const BOOLEAN bStored = T_VANTREL_bSaveGmsgWaypoint(pBody, TRUE);
  replyWaypoint(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_STORE_WP_ACK, bStored ? VN_STATUS_SUCCESS : VN_STATUS_FAIL);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgUploadWaypoint(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  const BOOLEAN bStored = T_VANTREL_bSaveGmsgWaypoint(pBody, FALSE);
  replyWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_UPLOAD_WP_ACK, bStored ? VN_STATUS_SUCCESS : VN_STATUS_FAIL);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgUpdateWaypoint(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  WAYPOINT scratch;
  const WAYPOINT *pStored = T_NAV_pGetWaypoint(s.u16LastSavedWaypt);
  // Without a go-to, a position or the waypoint it names, nothing is changed.
  if (!s.bNavigationActive || !T_VANTREL_bGmsgToWaypoint(pBody, &scratch) || !isWaypoint(pStored)) {
    replyWaypoint(Mailbox, pMsgInfo, GMSG_ID_VNTL_UPDATE_WAYPOINT_ACK, VN_STATUS_FAIL);
    return TRUE;
  }
  const U16 u16Link = s.u16LastSavedWaypt;
  if (s.bRouteIsTemporary || scratch.u8Status == WP_STATUS_TEMPORARY) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    WAYPOINT *pSlot = T_NAV_pGetWaypoint(u16Link);
    pSlot->u8Status = WP_STATUS_TEMPORARY;
    pSlot->u8Icon = scratch.u8Icon;
    pSlot->u32DateTime = scratch.u32DateTime;
    pSlot->pt = scratch.pt;
    if (isNamedPoint(pSlot->sName)) std::memcpy(scratch.sName, pSlot->sName, sizeof scratch.sName);
    L_MUTEX_Unlock(RES_NAV_DATA);
  } else {
    if (isNamedPoint(scratch.sName)) std::memcpy(scratch.sName, pStored->sName, sizeof scratch.sName);
    scratch.u8Status = pStored->u8Status;
    scratch.bHide = pStored->bHide;
    scratch.bWpNotShared = pStored->bWpNotShared;
    scratch.u32DateTime = pStored->u32DateTime;
    T_NAV_vSaveWaypoint(u16Link, &scratch, TRUE, FALSE);
    L_MUTEX_LockWait(RES_NAV_DATA);
    showAsOwn(u16Link);
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  T_NAV_bUpdateCurrentGoToWayPt(&scratch, u16Link);
  replyWaypoint(Mailbox, pMsgInfo, GMSG_ID_VNTL_UPDATE_WAYPOINT_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgDeleteWaypoint(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr) return TRUE;
  WAYPOINT w;
  if (T_VANTREL_bGmsgToWaypoint(pBody, &w)) {
    const U16 u16Link = T_NAV_TWR_u16FindWaypoint(&w);
    if (u16Link != NAV_LINK_NONE) T_NAV_bDeleteWaypoint(u16Link, TRUE);
  }
  replyWaypoint(Mailbox, pMsgInfo, GMSG_ID_VANTREL_DELETE_WAYPT_ACK, VN_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgGoToWaypoint(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pBody = static_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(pMsgInfo->pStructMsg);
  if (pBody == nullptr || !s.bNavAllowed) return TRUE;
  if ((pBody->u32commFlags & 0x4000) != 0 && s.bNavigationActive) return TRUE;  // that go-to runs here already
  WAYPOINT w;
  if (!T_VANTREL_bGmsgToWaypoint(pBody, &w)) return TRUE;
  POINT ptOrigin{};
  if (T_VANTREL_bConvertLL2MM(&ptOrigin, pBody->s32OriginPtY, pBody->s32OriginPtX)) s.tNavOriginPt = ptOrigin;
  const U16 u16Found = T_NAV_TWR_u16FindWaypoint(&w);
  if (u16Found == NAV_LINK_NONE) {
    w.u8Status = WP_STATUS_TEMPORARY;
    s.u16TempWaypt = T_NAV_u16SaveWaypointFromVantrel(&w);
    if (s.u16TempWaypt != NAV_LINK_NONE) {
      s.u16LastSavedWaypt = s.u16TempWaypt;
      T_VANTREL_vStatusChange(VANTREL_STATUS_GOWAYPT, s.u16TempWaypt);
    }
  } else {
    s.u16TempWaypt = 0xFFFF;
    s.u16LastSavedWaypt = u16Found;
    T_VANTREL_vStatusChange(VANTREL_STATUS_GOWAYPT, u16Found);
  }
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgGetWaypointData(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pu32Value = static_cast<const U32 *>(pMsgInfo->pStructMsg);
  const U32 u32Link = static_cast<U32>(pMsgInfo->pMsgHeader->u64Token) >> 16;
  tag_GMSG_VNTL_U_WAYPOINT body{};
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pWaypt = T_NAV_pGetWaypoint(u32Link);
  if (isWaypoint(pWaypt)) {
    if (!T_VANTREL_bWaypointToGmsg(pWaypt, &body)) body.s32coordX = body.s32coordY = 0;
    body.u32commFlags = pu32Value != nullptr ? *pu32Value : 0;
  } else {
    body.u8icon = 0xFF;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  reply(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_GOTO_WAYPOINT, &DT_VNTL_U_WAYPOINT, &body);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgQueryWaypoints(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pQuery = static_cast<const tag_GMSG_VANTREL_QUERY *>(pMsgInfo->pStructMsg);
  RMT_QUERY_INFO &slot = s_aRmtQuery[slotOf(pMsgInfo)];
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U32 u32Found = pQuery != nullptr ? query(*pQuery, slot) : (slot.u32WayptCount = 0);
  L_MUTEX_Unlock(RES_NAV_DATA);
  reply(Mailbox, pMsgInfo, GMSG_ID_VANTREL_WAYPOINT_INFO, &DT_UNSIGNED32, &u32Found);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgGetWaypoints(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pu32Value = static_cast<const U32 *>(pMsgInfo->pStructMsg);
  const U32 u32Value = pu32Value != nullptr ? *pu32Value : 0;
  const U32 u32First = u32Value >> 16, u32Wanted = u32Value & 0xFFFF;
  const RMT_QUERY_INFO &slot = s_aRmtQuery[slotOf(pMsgInfo)];
  L_MUTEX_LockWait(RES_NAV_DATA);
  U32 n = u32First < slot.u32WayptCount ? slot.u32WayptCount - u32First : 0;
  if (n > u32Wanted) n = u32Wanted;
  tag_QUERY_LIST_DATA *pList = nullptr;
  if (n != 0) {
    pList = static_cast<tag_QUERY_LIST_DATA *>(H_MEMORY_pvMallocNoWait(n * sizeof(tag_QUERY_LIST_DATA)));
    if (pList == nullptr) n = 0;
  }
  U32 u32Listed = 0;
  for (U32 i = 0; i < n; ++i) {
    const VN_WAYPT_ENTRY &entry = slot.pWayptList[u32First + i];
    const WAYPOINT *pWaypt = T_NAV_pGetWaypoint(entry.u16Index);
    if (!isWaypoint(pWaypt)) continue;  // deleted since the query
    tag_QUERY_LIST_DATA &e = pList[u32Listed++];
    e = tag_QUERY_LIST_DATA{};
    tag_GMSG_VNTL_U_WAYPOINT body;
    T_VANTREL_bWaypointToGmsg(pWaypt, &body);
    std::memcpy(e.uName, body.uName, sizeof e.uName);
    e.u32CreationTime = e.u32LastUsed = pWaypt->u32DateTime;
    e.u16Distance = entry.u16Distance;
    e.u16Bearing = entry.u16Bearing;
    e.u16Index = entry.u16Index;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  T_VANTREL_vSendQueryList(Mailbox, pMsgInfo, GMSG_ID_VNTL_U_WAYPOINT_LIST, pList, u32Listed);
  H_MEMORY_vFree(pList);
  return TRUE;
}
