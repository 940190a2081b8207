// The buffer's arrays exist only between the reading of a card file and the end of its merge.
#include "navdata/spaces/nav_import_buffer.h"

#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/spaces/nav_data_space.h"

namespace {

WAYPOINT *s_pWaypoint_MMC = nullptr;
ROUTE *s_pRoute_MMC = nullptr;
TRACK_HEADER *s_pTrackHeader_MMC = nullptr;
WENDRIX_HEADER *s_pWendrixHeader_MMC = nullptr;
S32 s_nMaxUsedWaypointIndex_MMC = 0;

template <typename T>
T *pCleared(U32 nCount) {
  void *pv = H_MEMORY_pvMallocNoWait(nCount * static_cast<U32>(sizeof(T)));
  if (pv != nullptr) std::memset(pv, 0, nCount * sizeof(T));
  return static_cast<T *>(pv);
}

template <typename T>
void vRelease(T *&p) {
  H_MEMORY_vFree(p);
  p = nullptr;
}

U16 u16Place(const void *pRecord) {
  if (s_pWaypoint_MMC == nullptr || s_nMaxUsedWaypointIndex_MMC < 0 ||
      s_nMaxUsedWaypointIndex_MMC >= static_cast<S32>(NAV_SPACE_WAYPOINTS)) {
    log_me("nav import: no buffer entry %d for a waypoint or group slot", static_cast<int>(s_nMaxUsedWaypointIndex_MMC));
    return NAV_LINK_NONE;
  }
  std::memcpy(&s_pWaypoint_MMC[s_nMaxUsedWaypointIndex_MMC], pRecord, sizeof(WAYPOINT));
  return static_cast<U16>(s_nMaxUsedWaypointIndex_MMC);
}

// Dates the header and puts it into the lowest free entry, under the store's lock.
template <typename T, typename Free>
U16 u16AddHeader(T *pTable, U32 nEntries, T *pHeader, U32 u32DateTime, Free bFree) {
  NAV_LOCK lock;
  if (pTable == nullptr || pHeader == nullptr) return NAV_LINK_NONE;
  for (U32 n = 0; n < nEntries; ++n) {
    if (bFree(pTable[n])) {
      pHeader->u32DateTime = u32DateTime;
      pTable[n] = *pHeader;
      return static_cast<U16>(n);
    }
  }
  return NAV_LINK_NONE;
}

}  // namespace

BOOLEAN T_NAV_vInitializeImportingBuffer(void) {
  T_NAV_vFreeImportingBuffer();
  s_pWaypoint_MMC = pCleared<WAYPOINT>(NAV_SPACE_WAYPOINTS);
  s_pRoute_MMC = pCleared<ROUTE>(NAV_SPACE_ROUTES);
  s_pTrackHeader_MMC = pCleared<TRACK_HEADER>(NAV_SPACE_TRACKS);
  s_pWendrixHeader_MMC = pCleared<WENDRIX_HEADER>(NAV_SPACE_WENDRIXS);
  if (NAV_bImportingBufferReady()) return TRUE;
  log_me("nav import: no memory for the importing buffer");
  T_NAV_vFreeImportingBuffer();
  return FALSE;
}

void T_NAV_vFreeImportingBuffer(void) {
  s_nMaxUsedWaypointIndex_MMC = 0;
  vRelease(s_pWaypoint_MMC);
  vRelease(s_pRoute_MMC);
  vRelease(s_pTrackHeader_MMC);
  vRelease(s_pWendrixHeader_MMC);
}

BOOLEAN NAV_bImportingBufferReady(void) {
  return s_pWaypoint_MMC != nullptr && s_pRoute_MMC != nullptr && s_pTrackHeader_MMC != nullptr &&
         s_pWendrixHeader_MMC != nullptr;
}

void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 s32Index) { s_nMaxUsedWaypointIndex_MMC = s32Index; }
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(void) { return s_nMaxUsedWaypointIndex_MMC; }

WAYPOINT *T_NAV_pGetWaypointDataSpaceOnMMC(void) { return s_pWaypoint_MMC; }

WAYPOINT *T_NAV_pGetWaypointFromMMC(U32 nIndex) {
  if (s_pWaypoint_MMC == nullptr || nIndex >= NAV_SPACE_WAYPOINTS) return nullptr;
  return &s_pWaypoint_MMC[nIndex];
}

U16 T_NAV_nAddWaypointFromMMC(const WAYPOINT *pWaypoint, BOOLEAN) { return u16Place(pWaypoint); }
U16 T_NAV_nAddGroupFromMMC(const GROUP_SLOT *pGroupSlot, BOOLEAN) { return u16Place(pGroupSlot); }
U16 T_NAV_u16WaypointAddFromMMC(const WAYPOINT *pWaypoint, BOOLEAN) { return u16Place(pWaypoint); }
U16 T_NAV_u16GroupAddFromMMC(const GROUP_SLOT *pGroupSlot, BOOLEAN) { return u16Place(pGroupSlot); }

GROUP_SLOT *T_NAV_pGetGroupSlotFromMMC(U16 slotIndex) {
  if (s_pWaypoint_MMC == nullptr || !NAV_bIsGroupLink(slotIndex)) return nullptr;
  const S32 nEntry = slotIndex == 0xCFFF ? s_nMaxUsedWaypointIndex_MMC : (slotIndex & 0x0FFF);
  if (nEntry < 0 || nEntry >= static_cast<S32>(NAV_SPACE_WAYPOINTS)) return nullptr;
  if (!NAV_bIsGroupSlotStatus(s_pWaypoint_MMC[nEntry].u8Status)) return nullptr;
  return reinterpret_cast<GROUP_SLOT *>(&s_pWaypoint_MMC[nEntry]);
}

GROUP_SLOT *T_NAV_pGetRootSlotFromMMC(void) {
  if (s_pWaypoint_MMC == nullptr) return nullptr;
  const char *pcRoot = NAV_GROUP_pcRootName();
  for (U32 n = 0; n < NAV_SPACE_WAYPOINTS; ++n) {
    auto *pSlot = reinterpret_cast<GROUP_SLOT *>(&s_pWaypoint_MMC[n]);
    if (pSlot->tHeader.u8Status == WP_STATUS_GROUP_HEADER && pSlot->tHeader.u16ParentIndex == NAV_LINK_NONE &&
        std::strncmp(pSlot->tHeader.sName, pcRoot, sizeof pSlot->tHeader.sName) == 0) {
      return pSlot;
    }
  }
  return nullptr;
}

U16 T_NAV_nReplaceRootGroup(const WAYPOINT *pWaypoint, BOOLEAN) {
  if (s_pWaypoint_MMC == nullptr || pWaypoint == nullptr) return NAV_LINK_NONE;
  if (pWaypoint->u8Status != WP_STATUS_GROUP_HEADER && pWaypoint->u8Status != WP_STATUS_GROUP_BODY) {
    return NAV_LINK_NONE;
  }
  s_pWaypoint_MMC[0] = *pWaypoint;
  if (s_nMaxUsedWaypointIndex_MMC < 1) s_nMaxUsedWaypointIndex_MMC = 1;
  return 0;
}

U16 T_NAV_u16ReplaceRootGroup(const WAYPOINT *pGroup, BOOLEAN bImport) { return T_NAV_nReplaceRootGroup(pGroup, bImport); }

ROUTE *T_NAV_pGetRouteFromMMC(U32 nIndex) {
  return s_pRoute_MMC != nullptr && nIndex < NAV_SPACE_ROUTES ? &s_pRoute_MMC[nIndex] : nullptr;
}

U16 T_NAV_u16FindAvailableRouteFromMMC(void) {
  if (s_pRoute_MMC == nullptr) return NAV_LINK_NONE;
  for (U32 n = 0; n < NAV_SPACE_ROUTES; ++n) {
    if (s_pRoute_MMC[n].nCount == 0 && s_pRoute_MMC[n].u32DateTime == 0) return static_cast<U16>(n);
  }
  return NAV_LINK_NONE;
}

void T_NAV_vSaveRouteFromMMC(U32 nIndex, const ROUTE *pRoute, BOOLEAN) {
  ROUTE *pEntry = T_NAV_pGetRouteFromMMC(nIndex);
  if (pEntry != nullptr && pRoute != nullptr) *pEntry = *pRoute;
}

TRACK_HEADER *T_NAV_pGetTrackHeaderFromMMC(U32 nIndex) {
  return s_pTrackHeader_MMC != nullptr && nIndex < NAV_SPACE_TRACKS ? &s_pTrackHeader_MMC[nIndex] : nullptr;
}

U16 T_NAV_nAddTrackFromMMC(TRACK *pTrack, U32 u32DateTime) {
  if (pTrack == nullptr) return NAV_LINK_NONE;
  return u16AddHeader(s_pTrackHeader_MMC, NAV_SPACE_TRACKS, &pTrack->sHeader, u32DateTime,
                      [](const TRACK_HEADER &h) { return h.u16Count == 0; });
}

WENDRIX_HEADER *T_NAV_pGetWendrixHeaderFromMMC(U32 nIndex) {
  return s_pWendrixHeader_MMC != nullptr && nIndex < NAV_SPACE_WENDRIXS ? &s_pWendrixHeader_MMC[nIndex] : nullptr;
}

U16 T_NAV_nAddWendrixHeaderFromMMC(WENDRIX_HEADER *pWendrixHeader, U32 u32DateTime) {
  return u16AddHeader(s_pWendrixHeader_MMC, NAV_SPACE_WENDRIXS, pWendrixHeader, u32DateTime,
                      [](const WENDRIX_HEADER &h) { return h.nCount == 0; });
}
