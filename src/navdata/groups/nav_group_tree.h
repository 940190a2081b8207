// The group tree inside the own waypoint bank: group slots (claim, write, free, clear, card load), room checks
// and counts, group create/change/delete, the default group, the unit id, and the membership queries.
#pragma once
#include "navdata/records/nav_records.h"

constexpr U16 NAV_GROUP_LOCKED_BODY = 0xCFFF;  // slot 2999, first body of the root's locked chain
constexpr U32 NAV_GROUP_QUERY_STEPS = 99999;

U16 T_NAV_GROUP_DATA_nGetRootGroup(void);
U16 T_NAV_GROUP_DATA_vGetRootGroupIndex(void);
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void);
U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void);
// The slot a group link names (status 16, 17 or 63), else NULL; the caller holds RES_NAV_DATA.
GROUP_SLOT *T_NAV_pGetGroupSlot(U16 slotIndex);
BOOLEAN T_NAV_bGroupCompare(const GROUP_HEADER *pGroup1, const GROUP_HEADER *pGroup2);

// Slots; the caller holds RES_NAV_DATA.
U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared);
BOOLEAN T_NAV_bSetGroupSlot(U16 slotIndex, const GROUP_SLOT *pGroupSlot);
void T_NAV_vFreeGroupSlot(U16 slotIndex);
void T_NAV_vDeleteGpWpSlot(U16 slotIndex);
// pSlotData: 28 bytes in the big-endian card form.
void T_NAV_vSaveGpWpSlot(U16 slotIndex, const U8 *pSlotData);
BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bWpNotShared);
BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared);
int T_NAV_TWR_nGetGroupTotalCount(void);
int T_NAV_TWR_nGetGroupVisibleCount(void);

U16 T_NAV_GROUP_DATA_nNewGroup(const GROUP_HEADER *pNewGroup);
BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 indexGroup, const GROUP_HEADER *pGroup);
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 indexGroup);
BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 groupID);
BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u7UnitID);
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 indexWaypoint);
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 indexWaypoint);
BOOLEAN T_NAV_GROUP_DATA_bIsInGroup(U16 uidGroup, U16 indexWaypoint, U32 *pu32InfiniteLoopDetectCnt);
BOOLEAN T_NAV_GROUP_DATA_bIsInVisibleGroup(U16 uidGroup, U16 indexWaypoint, U32 *pu32InfiniteLoopDetectCnt);
BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(U16 uidGroup, U16 u7UnitID, U32 *pu32InfiniteLoopDetectCnt);
// Integrity hook of the consistency checks: logged, nothing shown.
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char *pFileName, U32 nLine);
U32 T_NAV_GROUP_DATA_nGetGroupChildList(U16 groupLink, U16 firstChild, U16 *pList, U32 nListLength);
BOOLEAN T_NAV_GROUP_DATA_bRemoveLinks(U16 groupLink, const U16 *pLinks, U32 nCount);

// Start-up of the tree: the root found or built, the default group from 'SNDG' (else the root, stored), and the
// unit id from 'SUID' (else computed from 'SMDL' and 'SENU', stored).
void NAV_GROUP_vSetRootGroup(U16 u16Root);
void NAV_GROUP_vInitDefaultGroup(void);
void NAV_GROUP_vInitUnitID(void);
// ((model << 32 | serial) mod 31 + 1) << 6, in 64 bits.
U16 NAV_GROUP_u16ComputeUnitID(U32 u32Model, U32 u32Serial);
// Waypoints that moved to another slot: every group place naming an old link takes the new one.
void NAV_GROUP_vRemapMovedWaypoints(const U16 *pau16Old, const U16 *pau16New, U32 nMoves);
// Back to the state before start-up (tests and a fresh load).
void NAV_GROUP_vReset(void);
